#pragma once
// For test programs that run command text in an interpreter embedded in the
// program (they link pybind11::embed). Register the environment once per
// program:
//
//   ::testing::Environment* const environment =
//       ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);
//
// The interpreter lives for the whole program (allocating with malloc and
// never finalised, so the leak checker sees its objects as reachable).
#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include <cstdlib>

class tst_InterpreterEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    setenv("PYTHONMALLOC", "malloc", 1);
    if (!Py_IsInitialized()) pybind11::initialize_interpreter();
  }
};

// A Python class standing for host objects the tests do not model (the
// viewport, display groups, a part reached by a bare name): every
// attribute, item, sum and call answers the object itself.
inline char const* const tst_StubHostClass =
    "class _TstAny:\n"
    "    def __getattr__(self, name): return self\n"
    "    def __getitem__(self, key): return self\n"
    "    def __delitem__(self, key): pass\n"
    "    def __add__(self, other): return self\n"
    "    def __call__(self, *args, **kwargs): return self\n";
