// The real CAD parts meshed with tetrahedra through generateMesh at every
// seed size of the sweep, each mesh checked by independent code.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "mgn_TetCorpus.h"
#include "tst_Model.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees;
// Gmsh's HXT keeps work arrays after a failed run.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libgmsh.so\n";
}

namespace {

using Row = std::tuple<std::string, int>;

class TetRealPart : public tst_ModelFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(TetRealPart, MeshesAndPassesEveryCheck) {
  auto const& [file, divisor] = GetParam();
  tetcorpus::Known const* known = tetcorpus::KnownFailure(file, "", divisor);
  if (known && known->endsProcess) GTEST_SKIP() << known->why;
  TST_REAL_PART_OR_SKIP(path, file);
  tetcorpus::ExpectMeshes(path, file, known, divisor);
}

INSTANTIATE_TEST_SUITE_P(Sweep, TetRealPart,
                         ::testing::Combine(::testing::Values("screw.step", "linkrods.step", "mal_tige.brep"),
                                            ::testing::ValuesIn(tetcorpus::Divisors())),
                         [](auto const& info) {
                           return tst_RowName(std::get<0>(info.param), "diagonal over", std::get<1>(info.param));
                         });

}  // namespace
