#pragma once
// The check that every mesh a meshing run hands out as made passes in the
// generator's tests.
#include <gtest/gtest.h>

#include <memory>

#include "msh_Mesh.h"
#include "tst_Mesh.h"

// A mesh the generator hands out as made holds no inverted solid element,
// by a check of the tests' own: the test fails otherwise. The mesh passes
// through.
inline msh_Mesh* mgr_Checked(msh_Mesh* made) {
  if (made) {
    EXPECT_EQ(tst_InvertedSolids(*made), "") << "a mesh reported as made";
  }
  return made;
}
inline std::unique_ptr<msh_Mesh> mgr_Checked(std::unique_ptr<msh_Mesh> made) {
  mgr_Checked(made.get());
  return made;
}
