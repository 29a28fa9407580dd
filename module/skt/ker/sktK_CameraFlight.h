#pragma once
// The step plan of a camera flight into or out of the sketch plane: after
// step `step` of `count`, at `fraction` of the way and `elapsed` seconds
// into a flight meant to take `total` seconds, the new step count: the same
// before 0.2 s have passed or near the end, the next step as the last when
// far too slow, as many as fit in the time at the measured pace when more
// than twice as slow as planned, one fewer when a little behind, one more
// when ahead.
int sktK_AdjustStepCount(double fraction, int step, double elapsed, double total, int count);
