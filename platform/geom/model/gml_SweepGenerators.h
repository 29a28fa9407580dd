#pragma once
// The generator types of the faces a sweep of a profile made: the faces it
// generated from the profile's edges are its sides, those of its first
// shape start it, those of its last shape end it.
#include <utility>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "cax_GeneratorType.h"

class BRepBuilderAPI_MakeShape;

using gml_SweepGeneratorFaces = std::vector<std::pair<TopoDS_Shape, cax_GeneratorType>>;

// Appends the faces of the sweep, with their types, to `faces`.
void gml_AddSweepGenerators(BRepBuilderAPI_MakeShape& sweep, TopoDS_Shape const& first, TopoDS_Shape const& last,
                            TopoDS_Shape const& profile, gml_SweepGeneratorFaces& faces);
