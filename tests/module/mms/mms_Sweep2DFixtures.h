#pragma once
// Solids for the swept cell region beside those of the sweep fixtures: a
// disk swept a quarter turn round an axis, prisms whose top edge is an arc
// a given fraction longer than the edge beneath it, a prism with a path
// edge split in three, a prism whose side face's loop starts in the middle
// of its bottom chain, a cube with a split bottom, a hollow box and half a
// ball.
#include "mms_SweepFixtures.h"

// A quarter of the torus of radii 2 and 0.5 about z (a disk swept along a
// circular arc): two end disks and a torus face closed by a seam.
mms_SweepSolid mms_QuarterTorus();
// The triangle (0, 0), (1, 0), (0, 1) extruded to z = 1, its top edge over
// (0, 0)-(1, 0) an arc in z = 1 bulging to negative y whose length is
// 1 + excess; the side face beneath is ruled.
mms_SweepSolid mms_ArcTopPrism(double excess);
// The triangle prism of height 1 whose vertical edge at (0, 0) runs as
// three edges, split at z = 1/3 and 5/6.
mms_SweepSolid mms_SplitPathPrism();
// The triangle prism of height 1 whose edges over (0, 0)-(1, 0) are split
// at x = 0.5, the side face y = 0 given from (0.5, 0, 0).
mms_SweepSolid mms_MidStartPrism();
// The unit cube whose bottom is split at x = 0.5 into two faces; its top
// is one face of six vertices.
mms_SweepSolid mms_CubeWithSplitBottom();
// The box 0..2 cubed with a spherical hollow inside: one cell, two shells.
mms_SweepSolid mms_HollowBox();
// Half a ball: a sphere face and a disk.
mms_SweepSolid mms_HalfBall();
// The cell's source faces meshed by the advancing front, which maps a
// four-sided face without the auxiliary model.
void mms_UseAdvancingFront(gml_CellGI const* cell);
// The number of mesh regions on the component's chain.
int mms_RegionsOn(gml_GeometricComponent const* component);
