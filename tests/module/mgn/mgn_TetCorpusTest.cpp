// Solids made with OpenCASCADE, written as BREP and as STEP files, meshed
// with tetrahedra through generateMesh at every seed size of the sweep,
// each mesh checked by independent code.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "mgn_TetCorpus.h"
#include "tst_Geometry.h"
#include "tst_Model.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees;
// Gmsh's HXT keeps work arrays after a failed run.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libgmsh.so\n";
}

namespace {

using Row = std::tuple<std::string, std::string, int>;

class TetCorpus : public tst_ModelFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(TetCorpus, MeshesAndPassesEveryCheck) {
  auto const& [name, format, divisor] = GetParam();
  tetcorpus::Known const* known = tetcorpus::KnownFailure(name, format, divisor);
  if (known && known->endsProcess) GTEST_SKIP() << known->why;
  TopoDS_Shape shape = tetcorpus::Build(name);
  ASSERT_FALSE(shape.IsNull());
  tst_TempDir dir;
  std::string path = dir.File(name + "." + format);
  tetcorpus::Write(shape, format, path);
  tetcorpus::ExpectMeshes(path, name, known, divisor);
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (tetcorpus::Part const& p : tetcorpus::Corpus()) out.push_back(p.name);
  return out;
}

auto RowName = [](auto const& info) {
  return tst_RowName(std::get<0>(info.param), std::get<1>(info.param), "diagonal over", std::get<2>(info.param));
};

INSTANTIATE_TEST_SUITE_P(Sweep, TetCorpus,
                         ::testing::Combine(::testing::ValuesIn(Names()), ::testing::Values("brep", "step"),
                                            ::testing::ValuesIn(tetcorpus::Divisors())),
                         RowName);

}  // namespace
