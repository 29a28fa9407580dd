#pragma once
// Cells turned about an axis, made in code with the kernel: planar
// profiles of the xz plane (x the distance from the axis) revolved about
// the z axis, or about a line parallel to it.
#include <array>
#include <vector>

#include "mms_SweepFixtures.h"

// The polygon (x, z) of the plane y = 0 turned through `degrees` about the
// line through (ax, 0, 0) along +z (or -z with `reversedAxis`).
mms_SweepSolid mms_RevolvedPolygon(std::vector<std::array<double, 2>> const& xz, double degrees, double ax = 0.0,
                                   bool reversedAxis = false);
// The rectangle x0..x1, z0..z1 of the plane y = 0 turned about z.
mms_SweepSolid mms_RevolvedRectangle(double x0, double x1, double z0, double z1, double degrees);
// The unit square with an edge on the axis turned through `degrees`, its
// first end face split at z = 0.5 into two faces.
mms_SweepSolid mms_RevolvedSplitRectangle(double degrees);
// The rectangle x 1..2, t 0..1 of the plane through the x axis tilted by
// `tilt` degrees from the xz plane, turned 90 degrees about z: its side
// faces revolve, its end faces do not contain the axis direction.
mms_SweepSolid mms_RevolvedTiltedRectangle(double tilt);
// The triangle of (1, 0), (sqrt 3, -1) and (sqrt 3, 1) of the xz plane
// whose outer side is an arc of the circle of radius 2 about the origin,
// turned a full revolution about z: two cones and a sphere zone.
mms_SweepSolid mms_RevolvedSphereZone();
// The rectangle 1..2 x 0..1 turned 90 degrees, its first end face given an
// extra loop without coedges.
mms_SweepSolid mms_RevolvedRectangleWithEmptyLoop();
// The circle of radius 1 about (3, 0, 0) of the xz plane turned a full
// revolution about z: a torus of one face.
mms_SweepSolid mms_RevolvedCircle();

// The rectangle x 1..2, z 0..1 of the plane y = 0 turned 180 degrees about
// z and cut at 90 degrees (the plane x = 0): `first` turns from 0 to 90
// degrees, `second` from 90 to 180, and they share `shared`.
struct mms_RevolvedHalves {
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* first = nullptr;
  gml_CellGI* second = nullptr;
  gml_FaceGI* shared = nullptr;
};
mms_RevolvedHalves mms_RevolvedRingHalves();

// The torus about z of radii 2 and 0.5 bounded by its top and bottom
// parallels only: an outer and an inner face of two circle loops each, no
// meridian seam. Every edge is a circle about the axis.
mms_SweepSolid mms_TorusOfParallels();
