#pragma once
// Solids for the sweep regions, made in code with the kernel: prisms over
// polygons, a tube and a cylinder (their side faces closed by seams), a box
// with a slit face inside, a prism whose top is split in two, a ring
// frustum whose side face has two loops and no seam, and a few solids that
// cannot be swept. Extrusions record the generator types of their faces.
#include <array>
#include <memory>
#include <vector>

#include "gml_GeometricModel.h"

struct mms_SweepSolid {
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* cell = nullptr;
  // The model's face nearest the point (by centroid).
  gml_FaceGI* FaceNear(double x, double y, double z) const;
  gml_VertexGI* VertexAt(double x, double y, double z) const;
};

// The polygon (counter-clockwise in z = 0) extruded by `height` along z.
mms_SweepSolid mms_ExtrudedPolygon(std::vector<std::array<double, 2>> const& points, double height);
// Unit square, 0 <= z <= height.
mms_SweepSolid mms_SquarePrism(double height = 1.0);
// The L profile (0,0) (3,0) (3,1) (1,1) (1,3) (0,3), 0 <= z <= 2.
mms_SweepSolid mms_LPrism();
// A regular n-gon of circumradius 1 about the z axis, 0 <= z <= 1.
mms_SweepSolid mms_NGonPrism(int n);
// Radius 1 about z, 0 <= z <= 2: its side face one loop with the seam
// used twice.
mms_SweepSolid mms_ExtrudedCylinder();
// The annulus 1 <= r <= 2 extruded to z = 1.
mms_SweepSolid mms_Tube();
// The box 0..2 x 0..1 x 0..1 with a slit face at x = 1 inside it, between
// y = 0.25 and 0.75 and from z = 0 up to `top` (1: bottom to top).
mms_SweepSolid mms_BoxWithSlit(double top);
// The unit square prism of height 1 whose top is split at x = 0.5 into two
// faces (the generator types carried through the split).
mms_SweepSolid mms_PrismWithSplitTop();
// A frustum about z from radius r0 at z = 0 to r1 at z = h whose side face
// (a cylinder when the radii agree, else a cone) has two circle loops and
// no seam; the end disks have one circle each. The top circle's vertex is
// turned by `turn` radians about z from the bottom one's.
mms_SweepSolid mms_RingFrustum(double r0, double r1, double h, double turn = 0.0);
// The right triangle (1, 0), (2, 0), (1, 1) of the xz plane revolved about
// z: an annulus, a cone and a cylinder, each touching the other two.
mms_SweepSolid mms_RevolvedTriangle();
// A pyramid over the regular pentagon of circumradius 1 in z = 0, apex at
// (0, 0, 1).
mms_SweepSolid mms_PentagonPyramid();
// A unit square of a Bezier surface whose middle rises by `deviation`,
// extruded to z = 1.
mms_SweepSolid mms_SplineEndPrism(double deviation);
// The 4 x 2 x 1 plate with two holes of radius 0.5 through it along z, at
// (1, 1) and (3, 1): its top and bottom have three loops.
mms_SweepSolid mms_PlateWithTwoHoles();
// The unit cube whose wall y = 0 lies on a plane whose parameter axes are
// turned by 30 degrees against the cube's edges.
mms_SweepSolid mms_CubeWithTurnedWall();
// The wedge between z = 0 and the plane through the x axis and (0, 1, 1):
// bottom and slanted top share the edge y = z = 0, the wall y = 1 joins
// them, and two triangles close the ends.
mms_SweepSolid mms_Wedge();
// The unit cube whose top has six vertices: its edges y = 0 and y = 1 are
// split at x = 0.5.
mms_SweepSolid mms_CubeWithSixVertexTop();
// The unit cube whose bottom and top are each split at x = 0.5 into two
// faces.
mms_SweepSolid mms_CubeWithSplitEnds();
// A solid sewn from planar polygons.
mms_SweepSolid mms_SewnSweepSolid(std::vector<std::vector<std::array<double, 3>>> const& faces);
