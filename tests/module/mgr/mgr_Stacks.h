#pragma once
// Partitioned solids for the meshability graph: stacks of prisms along z
// (n cells, one per unit of height, each cell's top face the next one's
// bottom) and blocks of nx x ny unit boxes.
#include <array>
#include <memory>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "gml_GeometricModel.h"

// The polygon (counter-clockwise in z = 0) swept up through n unit layers:
// the compound of the n solids, and its model.
TopoDS_Shape mgr_PrismStackShape(std::vector<std::array<double, 2>> const& profile, int n);
std::unique_ptr<gml_GeometricModel> mgr_PrismStack(std::vector<std::array<double, 2>> const& profile, int n);
// n unit cubes stacked along z.
std::unique_ptr<gml_GeometricModel> mgr_BoxStack(int n);
// The unit square and the regular pentagon of circumradius 1.
std::vector<std::array<double, 2>> mgr_Square();
std::vector<std::array<double, 2>> mgr_Pentagon();
// n regular pentagonal prisms of circumradius 1 stacked along z.
std::unique_ptr<gml_GeometricModel> mgr_PentagonStack(int n);
// nx x ny unit boxes of height 1 side by side in a block.
std::unique_ptr<gml_GeometricModel> mgr_BoxGrid(int nx, int ny);
// The cell that contains the point.
gml_CellGI* mgr_CellAt(gml_GeometricModel const& model, double x, double y, double z);
// The face both cells bound, or null.
gml_FaceGI* mgr_SharedFace(gml_CellGI const* a, gml_CellGI const* b);
