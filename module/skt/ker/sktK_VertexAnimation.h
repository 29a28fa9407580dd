#pragma once
// The animation of the sketch object's vertex methods: how many steps a
// sketch of so many geometries shows, and the eased share of the whole
// change that each intermediate step takes.
#include <vector>

// 9, 7, 5 or 3 steps below 50, 100, 200 geometries and above; halved
// (rounding down) while the session paints.
int sktK_AnimationSteps(int geoms, bool painting);
// For `steps` a > 1: the a - 1 shares t(1 - t) / S at t = 1/a, 2/a, ...
// (S their sum), slow at both ends; empty for a < 2.
std::vector<double> sktK_EasedShares(int steps);
