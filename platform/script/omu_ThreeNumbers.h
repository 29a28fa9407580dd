#pragma once
// Reading a value given as three numbers, such as a point (x, y, z).
class omu_Primitive;

// The numbers of `value` when it is a tuple (or list) of exactly three numbers
// (integers or reals, any kind); false, `out` untouched, for anything else.
// Finiteness is the caller's to check: its messages differ.
bool omu_ReadThreeNumbers(omu_Primitive const* value, double out[3]);
