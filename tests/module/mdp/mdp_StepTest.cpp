// Seed propagation on parts read back from STEP files written of them.
#include <gtest/gtest.h>

#include "mdp_TestPart.h"

// The kernel's STEP translators keep session data that they never free
// (allocated through the kernel's allocator); this executable holds only
// the STEP round trips, so the other seed tests keep full leak checks.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}

namespace {

using namespace mdpTest;

class mdpStepPart : public ::testing::TestWithParam<mdpPartKind> {};

TEST_P(mdpStepPart, ImportedFromStepPropagatesAndMeshes) { ExpectPropagatedAndMeshed(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Parts, mdpStepPart, ::testing::Values(mdpBox, mdpLBracket, mdpBlock), PartTestName);

}  // namespace
