#pragma once
// The kernel's process-wide state around persistent ids: the current
// persistent-attribute context, the modelling operation that new ids are
// given for with the four global counters of the last ids given (face,
// coedge, vertex, cell), and the user's interruption flag.
#include "cax_Body.h"
#include "gml_BodyTables.h"

int cax_PersAttrib_GetCurrentContext();
void cax_PersAttrib_SetContext(int context);

// The feature whose operation gives the ids that follow.
void cax_ModOp_Set(int featureId);
int cax_ModOp_Get();
void cax_ModOp_SetGlobalCounts(int const counts[4]);
void cax_ModOp_GetGlobalCounts(int counts[4]);

// Gives every cell, face, edge and vertex of the body that carries no
// persistent id ("VXM_PERS_ID") the next id of its kind's counter.
void cax_Modeling_AddPersIds(cax_BODY body, int, int);
// The same with the body's shapes already numbered (`tables` made from its
// shape as it is now).
void cax_Modeling_AddPersIds(cax_BODY body, gml_BodyTables const& tables);

// True when the user asked to stop the running kernel operation.
bool cax_Interrupted();
void cax_SetInterrupted(int on);

// Counts and measures of a body: its vertices; the area of its faces.
int cax_Body_GetNumberOfVertices(cax_BODY body);
// The area of the body's faces to the relative accuracy; false for no body.
bool cax_Entity_GetArea(cax_BODY body, double& area, double accuracy);
