#pragma once
// How a face came out of a sweep of a profile (an extrusion, a revolution or
// a sweep along a path): the face the sweep starts from, a face swept from
// an edge of the profile, or the face where the sweep ends. Faces made any
// other way have none.
enum cax_GeneratorType { cax_GT_None = 0, cax_GT_SweepStart = 6, cax_GT_SweepSide = 7, cax_GT_SweepEnd = 9 };
