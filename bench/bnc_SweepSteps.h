#pragma once
// The benchmarks' preparation of a solid sweep region: the steps the mesh
// generator drives it through, with an element size and a layer count.
#include <benchmark/benchmark.h>

#include <string>

#include "mms_SweepDriver.h"

// True when every step ran; otherwise the benchmark is skipped with the
// name of the step that failed.
inline bool bnc_RunSweepSteps(benchmark::State& state, mms_MRBasicSweep2D& region, double size, int layers) {
  mms_SweepDriverOptions options;
  options.elementSize = size;
  options.pathDensity = layers;
  std::string const failed = mms_RunSweepSteps(region, options);
  if (failed.empty()) return true;
  state.SkipWithError(failed.c_str());
  return false;
}
