#pragma once
// The seam-crack mark of a face or an edge: a cut the mesh is opened along.
// Stored on the component (with its other properties, cax_MeshControls.cpp);
// the mark travels with copies. A coedge stands for its edge.
class gml_GeometricComponent;

bool gml_GCIsSeamCrack(gml_GeometricComponent const* gc);
void gml_SetGCSeamCrack(gml_GeometricComponent const* gc, bool on);
