// Part seed sizes the mesher cannot use are refused before any meshing:
// sizes that are not finite or not positive when set, and again at the
// generator (a size put on the model's seeds directly); sizes whose element
// estimate exceeds what the machine's memory holds, with the estimate in
// the message. Sizes the machine can mesh still mesh, and edge counts taken
// from sizes never overflow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "mem_Capacity.h"
#include "mgr_GeneratorFixtures.h"
#include "mgt_MeshPart.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "prtF_ImportGeometry.h"
#include "ptoK_Part.h"
#include "tst_Geometry.h"
#include "tst_Model.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

namespace {

class PartSeedLimits : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mut_GetMeshOutcome()->Reset();
    part_ = &dynamic_cast<ptoK_Part&>(tst_AddPart(mdb_, "Bracket"));
    bas_WorkingScope scope(mdb_);
    prtF_ImportGeometry(part_->GetFeatureList(), cow_String(tst_DataPath("prt_LBracket.step")));
    handle_ = std::make_unique<mgt_MeshPart>(part_);
    ASSERT_NE(Model(), nullptr);
  }
  void TearDown() override {
    handle_.reset();
    mut_GetMeshOutcome()->Reset();
    tst_ModelFixture::TearDown();
  }
  gml_GeometricModel* Model() const { return const_cast<gml_GeometricModel*>(handle_->ConstGetGM()); }
  std::unique_ptr<msh_Mesh> Generate() {
    bas_WorkingScope scope(mdb_);
    mgr_MeshGenerator generator(*handle_);
    return std::unique_ptr<msh_Mesh>(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
  }
  // The message of what Generate throws ("" when it throws nothing).
  std::string Refusal() {
    try {
      Generate();
    } catch (nex_TextException const& e) {
      return e.AsString().Text();
    }
    return "";
  }

  bas_Mdb mdb_ = bas_Basis::Fetch();
  ptoK_Part* part_ = nullptr;
  std::unique_ptr<mgt_MeshPart> handle_;
};

TEST_F(PartSeedLimits, SizesThatAreNotFinitePositiveNumbersAreRefusedWhenSetAndWhenMeshed) {
  double const inf = std::numeric_limits<double>::infinity();
  struct Row {
    double size;
    char const* shown;
  } const rows[] = {{std::nan(""), "nan"}, {inf, "inf"}, {-inf, "-inf"}, {0.0, "0"}, {-0.0, "-0"}, {-1.5, "-1.5"}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.shown);
    std::string const text = std::string("The seed size must be a finite number greater than 0, not ") + row.shown;
    EXPECT_THROW_TEXT(dns_SetPartSeeds(Model(), row.size), nex_TextException, text);
    EXPECT_EQ(Model()->FindAttrib(dns_PartSeeds::Type), nullptr) << "a refused size was set";
    // Put on the model's seeds another way, the generator refuses it too.
    dns_SetPartSeeds(Model(), 1.0);
    static_cast<dns_PartSeeds*>(Model()->FindAttrib(dns_PartSeeds::Type))->SetSize(row.size);
    EXPECT_EQ(Refusal(), text);
    dns_RemovePartSeeds(Model());
  }
}

TEST_F(PartSeedLimits, SizesBeyondTheMachinesMemoryAreRefusedWithTheEstimate) {
  double const volume = Model()->Volume();
  ASSERT_GT(volume, 0.0);
  double const room = double(mem_UsableBytes()) / 2048.0;
  for (double size : {5e-324, 1e-300, 1e-9, 1e-5}) {
    SCOPED_TRACE(size);
    dns_SetPartSeeds(Model(), size);
    std::string const text = Refusal();
    char start[64];
    std::snprintf(start, sizeof start, "The seed size %.6g would give about ", size);
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    EXPECT_NE(text.find(" elements on part Bracket, more than this machine can hold (about "), std::string::npos) << text;
    // The estimate is at least the volume over the size's cube.
    double estimate = std::strtod(text.c_str() + std::strlen(start), nullptr);
    double const cubes = volume / (size * size * size);
    EXPECT_GE(estimate, std::isfinite(cubes) ? 0.999 * cubes : std::numeric_limits<double>::max()) << text;
    EXPECT_EQ(ftr_ConstGetGmeMesh(part_->GetFeatureList(), ftr_OWNER_ID), nullptr);
  }
  // The bracket at a size of 0.003: refused exactly where the machine
  // cannot hold its estimate.
  dns_SetPartSeeds(Model(), 0.003);
  double const estimate = volume / (0.003 * 0.003 * 0.003);
  if (estimate > room) EXPECT_NE(Refusal().find("would give about"), std::string::npos);
  dns_RemovePartSeeds(Model());
}

// The estimate read from the text of a refusal at `size`.
double EstimateIn(std::string const& text, double size) {
  char start[64];
  std::snprintf(start, sizeof start, "The seed size %.6g would give about ", size);
  if (text.rfind(start, 0) != 0) return -1.0;
  return std::strtod(text.c_str() + std::strlen(start), nullptr);
}

// The estimate is the body's own after a run has measured it and after
// another body was measured: a mesh at a size the machine holds, then a
// refusal, then a second part of another body refused at the same size,
// then the first again; each estimate is the larger of the body's volume
// over the size's cube and its area over the size's square (to the three
// digits the message gives).
TEST_F(PartSeedLimits, EachBodysEstimateIsItsOwnAcrossRuns) {
  double const size = 1e-5;
  auto expected = [size](gml_GeometricModel const& m) {
    return std::max(m.Volume() / (size * size * size), m.Area() / (size * size));
  };
  dns_SetPartSeeds(Model(), Model()->BBox().Size() / 8.0);
  for (int i = 1; i <= Model()->NumberOfCells(); ++i) mgr_UseTet(Model()->GetCell(i));
  ASSERT_NE(Generate(), nullptr);
  dns_SetPartSeeds(Model(), size);
  double const bracket = EstimateIn(Refusal(), size);
  EXPECT_NEAR(bracket, expected(*Model()), 5e-3 * bracket);

  auto& other = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb_, "Box"));
  {
    bas_WorkingScope scope(mdb_);
    prtF_ImportGeometry(other.GetFeatureList(), cow_String(tst_DataPath("mgn_BoxWithHole.step")));
  }
  mgt_MeshPart box(&other);
  auto* gm = const_cast<gml_GeometricModel*>(box.ConstGetGM());
  ASSERT_NE(gm, nullptr);
  dns_SetPartSeeds(gm, size);
  std::string text;
  try {
    bas_WorkingScope scope(mdb_);
    mgr_MeshGenerator generator(box);
    generator.GenerateMesh(mgr_GenerateOptions::SystemOrder());
  } catch (nex_TextException const& e) {
    text = e.AsString().Text();
  }
  double const boxed = EstimateIn(text, size);
  EXPECT_NEAR(boxed, expected(*gm), 5e-3 * boxed) << text;
  EXPECT_GT(std::fabs(boxed - bracket), 1e-2 * bracket);
  EXPECT_EQ(EstimateIn(Refusal(), size), bracket);
  dns_RemovePartSeeds(Model());
}

TEST_F(PartSeedLimits, SizesTheMachineHoldsStillMesh) {
  double const diagonal = Model()->BBox().Size();
  dns_SetPartSeeds(Model(), diagonal / 8.0);
  for (int i = 1; i <= Model()->NumberOfCells(); ++i) mgr_UseTet(Model()->GetCell(i));
  std::unique_ptr<msh_Mesh> mesh = Generate();
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->NumElements(), 0);
}

TEST(SeedCounts, CountsFromSizesStayInRange) {
  double const tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(dns_CountForSize(10.0, tiny), dns_MaxEdgeElements);
  EXPECT_EQ(dns_CountForSize(10.0, 1e-300), dns_MaxEdgeElements);
  EXPECT_EQ(dns_CountForSize(1e300, 1e-300), dns_MaxEdgeElements);
  EXPECT_EQ(dns_CountForSize(10.0, std::nan("")), 1);
  EXPECT_EQ(dns_CountForSize(std::nan(""), 1.0), 1);
  EXPECT_EQ(dns_CountForSize(10.0, 0.0), 1);
  EXPECT_EQ(dns_CountForSize(10.0, 3.0), 3);
  EXPECT_EQ(dns_CountForSize(10.0, 4.0), 3);  // 2.5 rounds away from zero
  EXPECT_EQ(dns_CountForSize(0.1, 3.0), 1);
  EXPECT_EQ(dns_ClampCount(std::numeric_limits<double>::infinity()), dns_MaxEdgeElements);
  EXPECT_EQ(dns_ClampCount(-5.0), 1);
}

}  // namespace
