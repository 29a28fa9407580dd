#pragma once
// The library started as the host starts it, with the Python interpreter
// embedded in the benchmark program (it links pybind11::embed): once per
// program, the work-in-progress echo off. The interpreter allocates with
// malloc and is never finalised.
#include <pybind11/embed.h>

#include <cstdlib>

#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"

inline void bnc_StartWithInterpreter() {
  static bool const started = [] {
    setenv("PYTHONMALLOC", "malloc", 1);
    pybind11::initialize_interpreter();
    int count = 0;
    CAE_Trevlin_initialize(count);
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
    return true;
  }();
  (void)started;
}
