#pragma once
// What "projectReferencesOntoSketch" asks of the sketch engine: every edge
// of the list's geometry (each instance as placed), or only those lying in
// the sketch's plane, added to the sketch as reference geometry tied to its
// edge, so that the sketch follows the part. An older sketch goes through
// the sketcher session's projection; a constrained sketch takes the edges
// that show in it as lines, circles, arcs or ellipses, and any other edge
// not seen edge-on as a NURBS curve, as the older road does.
class ftr_FeatureList;
class gml_BaseSketch;

// The number of reference curves added; -1 for a kind of sketch that takes
// no projection.
int sptK_ProjectEdges(gml_BaseSketch& sketch, ftr_FeatureList const& list, bool coplanarOnly);
