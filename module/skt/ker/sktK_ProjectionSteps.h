#pragma once
// The model pick steps both sketchers' projection procedures take their
// picks with: edges of the part shown, several at a time, with the toggle
// "Constrain to background"; or its edges and vertices as references.
#include "psl_PickStep.h"

// The editor of the current scene, where the part is picked (null when
// there is no scene).
gdy_Editor* sktK_ProjectionEditor();
// The toggle's name on the edge step.
inline constexpr char sktK_CONSTRAIN_TOGGLE[] = "pickStep";
// Sets up a step made for edges (its prompt, the kinds it takes and the
// toggle, on or off).
void sktK_SetUpProjectEdgesStep(psl_BasicPickStep& step, bool constrainToBackground);
// Sets up a step made for references.
void sktK_SetUpProjectReferencesStep(psl_BasicPickStep& step);
// The toggle's state on an edge step.
bool sktK_ConstrainToBackground(psl_BasicPickStep& step);
