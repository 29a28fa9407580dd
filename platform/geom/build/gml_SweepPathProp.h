#pragma once
// The user's sweep-path property of a cell or face: a path coedge and
// whether the sweep runs along it. Stored as an attribute of the component.
class gml_CoedgeGI;
class gml_GeometricComponent;

// Puts the property on the component in place of any earlier one.
void gml_SetSweepPathProp(gml_GeometricComponent const* gc, gml_CoedgeGI const* coedge, bool sameSense);
bool gml_GcHasASweepPathProp(gml_GeometricComponent const* gc);
// The path coedge and its sense; false (coedge null) without the property.
bool gml_GetSweepPathFromProp(gml_GeometricComponent const* gc, gml_CoedgeGI const*& coedge, bool& sameSense);
void gml_ClearSweepPathProp(gml_GeometricComponent const* gc);
