#pragma once
// Solids for the general sweep, made in code with the kernel: tapered
// blocks and prisms whose source and target differ in size, a square duct
// bent round a rounded corner, a box with a hole through it, a block whose
// source is two faces meeting at an angle, blocks whose walls are stacked
// faces turning towards the top, and a box with a void inside (two shells).
#include <vector>

#include "mms_SweepFixtures.h"

// The square of half-width b at z = 0 to the square of half-width t at
// z = h, about the z axis.
mms_SweepSolid mms_TaperedBlock(double b = 1.0, double t = 0.5, double h = 1.0);
// The regular n-gon of circumradius r0 at z = 0 to the one of radius r1 at
// z = h.
mms_SweepSolid mms_TaperedPrism(int n, double r0 = 1.0, double r1 = 0.8, double h = 1.0);
// The square 0.5 x 0.5 swept up the z axis to z = 2, round a quarter circle
// of radius 1 to the x direction, and on to x = 3.
mms_SweepSolid mms_BentDuct();
// The box 0..2 x 0..2 x 0..1 with a hole of radius 0.5 through it along z.
mms_SweepSolid mms_HoledBox();
// A block over 0..2 x 0..1 whose top is z = 2 and whose bottom is two
// faces meeting along x = 1 at `angleDegrees` between their normals (a
// valley).
mms_SweepSolid mms_TwoFaceSourceBlock(double angleDegrees);
// The square 0..2 x 0..2 at z = 0 and walls in stacked layers: the first
// vertical and 1 high, each further one 0.15 high and turned inwards by the
// next angle (degrees) beyond the one below; the top closes the last layer. Faces in
// the order bottom, walls layer by layer, top.
mms_SweepSolid mms_StackedWalls(std::vector<double> const& turnsDegrees);
// The box 0..2 x 0..2 x 0..2 with the void 0.5..1.5 cubed inside it.
mms_SweepSolid mms_BoxWithVoid();
// A ball of radius 1: one face.
mms_SweepSolid mms_Ball();
// A frustum about z from radius r0 at z = 0 to r1 at z = h (r0 and r1
// apart) whose cone face has two loops of four quarter arcs each and no
// seam: a ring of the structured kind.
mms_SweepSolid mms_RingFrustumOfArcs(double r0, double r1, double h);
// The tube 1 <= r <= 2, 0 <= z <= h, whose two bands are each one face of
// two circle loops without a seam. With `periodicBands` the bands lie on
// extrusions of circles (periodic: rings); without, on extrusions of the
// same circles as clamped splines, closed but not periodic. The end
// annuli are planar faces of two loops.
mms_SweepSolid mms_TubeOfTwoLoopBands(bool periodicBands, double h = 1.0);
// mms_HoledBox whose wall y = 0 holds, besides its own loop, an empty one.
mms_SweepSolid mms_HoledBoxWithEmptyLoop();
