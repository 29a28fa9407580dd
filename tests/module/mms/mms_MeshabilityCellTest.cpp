// The meshability manager on cells: which candidate each mesh topology
// chooses, what the attribute records, the regions left on the cell, the
// sweep-path property, the conversion after new mesh controls and the
// model-wide calls, on boxes, L-brackets, cylinders and partitioned blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cax_MeshControls.h"
#include "gml_SweepPathProp.h"
#include "mms_MRAutoTet.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep2D.h"
#include "mms_MRTopHex.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mms_SweepFixtures.h"
#include "mms_ThrownText.h"
#include "tst_Geometry.h"

namespace {

char const* const kCorrupt = "mms_MeshabilityMgr:Error: Data corruption detected";

void SetTopology(gml_GeometricComponent const* gc, int topology, int technique = 0) {
  gml_SetMeshControlData(gc, cax_MeshControls(topology, technique, 0, 0, 0));
}

int CountRegions(gml_GeometricComponent const* gc, mms_MeshRegionType type) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r))
    if (r->RegionType() == type) ++n;
  return n;
}

int CountActive(gml_GeometricComponent const* gc) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r))
    if (r->IsActive()) ++n;
  return n;
}

mms_MeshabilityAttribs const& Attr(gml_GeometricComponent const* gc) {
  mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(gc);
  if (!a) throw std::runtime_error("no meshability attribute");
  return *a;
}

// ---- choice by topology

struct TopologyCase {
  char const* name;
  int topology;
  int technique;          // active technique afterwards
  bool structuredActive;  // the block region on the cell is the active one
};

class CellTopology : public ::testing::TestWithParam<TopologyCase> {};

TEST_P(CellTopology, BoxChoosesByItsTopology) {
  TopologyCase const& c = GetParam();
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  SetTopology(cell, c.topology);
  mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, true);
  mms_MeshabilityAttribs const& a = Attr(cell);
  EXPECT_TRUE(a.MeshabilityTested());
  EXPECT_TRUE(a.CanBeMapped());
  EXPECT_EQ(a.GetActiveMeshTech(), c.technique);
  mms_MeshRegion* hex = mms_GetMeshRegionByType(cell, mms_MRT_TopHex);
  ASSERT_NE(hex, nullptr);  // kept on the cell either way
  EXPECT_EQ(hex->IsActive(), c.structuredActive);
  EXPECT_EQ(mms_GetMeshRegion(cell), c.structuredActive ? hex : nullptr);
  EXPECT_EQ(CountRegions(cell, mms_MRT_Revolve), 0);  // an invalid revolve is deleted
}

INSTANTIATE_TEST_SUITE_P(Topologies, CellTopology,
                         ::testing::Values(TopologyCase{"Tetrahedra", 5, 1, false},
                                           TopologyCase{"Hexahedra", 7, 2, true},
                                           TopologyCase{"HexDominated", 8, 2, true}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(MeshabilityOfCell, TetrahedralCellChoosesNothingEvenWhenOnlyFreeFits) {
  // The L-bracket is no block: nothing is mapped, the technique is free and
  // no region is active.
  auto model = tst_Model(tst_LBracket);
  gml_CellGI const* cell = model->GetCell(1);
  SetTopology(cell, 5);
  mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, true);
  EXPECT_EQ(Attr(cell).GetActiveMeshTech(), 1);
  EXPECT_FALSE(Attr(cell).CanBeMapped());
  EXPECT_EQ(CountActive(cell), 0);
}

TEST(MeshabilityOfCell, ClearRegionsDecidesWhetherOldRegionsStay) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  auto* tet = att_MakeOnChain<mms_MRAutoTet>(cell);
  tet->SetActive(false);
  mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, false);
  EXPECT_EQ(mms_GetMeshRegionByType(cell, mms_MRT_AutoTet), tet);
  mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, true);
  EXPECT_EQ(mms_GetMeshRegionByType(cell, mms_MRT_AutoTet), nullptr);
  EXPECT_EQ(CountRegions(cell, mms_MRT_TopHex), 1);  // the old block made way for the new one
}

TEST(MeshabilityOfCell, AttributeStartsOverEachTime) {
  auto model = tst_Model(tst_LBracket);
  gml_CellGI const* cell = model->GetCell(1);
  auto* a = att_MakeOnChain<mms_MeshabilityAttribs>(cell);
  a->SetCanBeMapped(true);
  a->SetCanBeSwept(true);
  a->SetActiveMeshTech(2);
  mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, true);
  EXPECT_EQ(mms_GetMeshabilityAttribs(cell), a);  // the same attribute
  EXPECT_TRUE(a->MeshabilityTested());
  EXPECT_FALSE(a->CanBeMapped());
}

// ---- the structured candidate

TEST(MeshabilityOfCell, SixFacedCellThatOnlySubdividesWithTheFlagIsTriedAsABlockWithout) {
  // A stale verdict cached on one face (not a rectangle) makes the block
  // fail while the flag is set; midpoint subdivision does not read it.
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  gml_FaceGI const* face = model->GetFace(tst_BoxTopFace);
  auto stale = [&] { (att_MakeOnChain<mms_GeomAcceptAttrib>(face))->Set(mms_GeomAcceptAttrib::NotAcceptable, 200.0); };
  stale();
  {
    auto* hex = att_MakeOnChain<mms_MRTopHex>(cell, true);
    ASSERT_FALSE(hex->IsValid());
    delete hex;
    auto* midpoint = att_MakeOnChain<mms_MRMidPtSub3D>(cell, true);
    ASSERT_TRUE(midpoint->IsValid());
    delete midpoint;
  }
  mms_ClearMeshRegions(cell);
  delete mms_FindGeomAcceptAttrib(face);
  stale();
  SetTopology(cell, 7);
  mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, true);
  mms_MeshRegion* r = mms_GetMeshRegion(cell);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->DynTypeId(), mms_MRTopHex::TypeId());
  EXPECT_EQ(CountRegions(cell, mms_MRT_MidPtSub3D), 0);
  EXPECT_EQ(Attr(cell).GetActiveMeshTech(), 2);
}

TEST(MeshabilityOfCell, WithoutTheFlagTheMidpointRegionIsKept) {
  // Five faces: no block; the convex prism subdivides at its corners.
  mms_SweepSolid s = mms_ExtrudedPolygon({{0, 0}, {2, 0}, {0, 2}}, 1);
  SetTopology(s.cell, 7);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, false, true);
  mms_MeshRegion* r = mms_GetMeshRegion(s.cell);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->DynTypeId(), mms_MRMidPtSub3D::TypeId());
  EXPECT_TRUE(Attr(s.cell).CanBeMapped());
}

// ---- the sweep-path property

TEST(MeshabilityOfCell, SweepPathNoSweptRegionCanFollowIsRemoved) {
  // The L-bracket's path along x: its end face is a side wall, which no
  // sweep of the bracket can start from.
  mms_SweepSolid s = mms_LPrism();
  gml_FaceGI const* bottom = s.FaceNear(1, 1, 0);
  gml_CoedgeGI const* path = nullptr;
  for (gml_CoedgeGI const* c : bottom->Coedges())
    if (c->StartVertex() == s.VertexAt(0, 0, 0) || c->EndVertex() == s.VertexAt(0, 0, 0))
      if (c->StartVertex() == s.VertexAt(3, 0, 0) || c->EndVertex() == s.VertexAt(3, 0, 0)) path = c;
  ASSERT_NE(path, nullptr);
  gml_SetSweepPathProp(s.cell, path, true);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  EXPECT_FALSE(gml_GcHasASweepPathProp(s.cell));
}

// ---- the swept candidates

TEST(MeshabilityOfCell, WedgeTopologyPrismChoosesTheSweepOverTheBlock) {
  mms_SweepSolid s = mms_SquarePrism(2.0);
  SetTopology(s.cell, 6);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  mms_MeshabilityAttribs const& a = Attr(s.cell);
  EXPECT_TRUE(a.CanBeMapped());
  EXPECT_TRUE(a.CanBeSwept());
  EXPECT_EQ(a.GetActiveMeshTech(), 3);
  mms_MeshRegion* hex = mms_GetMeshRegionByType(s.cell, mms_MRT_TopHex);
  ASSERT_NE(hex, nullptr);
  EXPECT_FALSE(hex->IsActive());
  mms_MeshRegion* sweep = mms_GetMeshRegion(s.cell);
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->DynTypeId(), mms_MRSweep2D::TypeId());
  EXPECT_EQ(CountActive(s.cell), 1);
}

TEST(MeshabilityOfCell, TetrahedralPrismRecordsTheSweepButKeepsItOff) {
  mms_SweepSolid s = mms_LPrism();
  SetTopology(s.cell, 5);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  EXPECT_TRUE(Attr(s.cell).CanBeSwept());
  EXPECT_EQ(Attr(s.cell).GetActiveMeshTech(), 1);
  EXPECT_EQ(CountActive(s.cell), 0);
  EXPECT_NE(mms_GetMeshRegionByType(s.cell, mms_MRT_Sweep), nullptr);
}

// Sets or clears the environment variable for the scope.
class GenSweepOnly {
 public:
  GenSweepOnly() { setenv("ZTR_CAE_GENSWEEP", "1", 1); }
  ~GenSweepOnly() { unsetenv("ZTR_CAE_GENSWEEP"); }
};

TEST(MeshabilityOfCell, WithGenSweepSetTheGroupSweepIsNeverBuilt) {
  mms_SweepSolid s = mms_LPrism();
  SetTopology(s.cell, 8);
  {
    GenSweepOnly only;
    mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
    for (mms_MeshRegion* r = mms_GetFirstMeshRegion(s.cell); r; r = mms_GetNextMeshRegion(r))
      EXPECT_NE(r->DynTypeId(), mms_MRSweep2D::TypeId());
  }
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  mms_MeshRegion* sweep = mms_GetMeshRegion(s.cell);
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->DynTypeId(), mms_MRSweep2D::TypeId());
}

TEST(MeshabilityOfCell, SweepPathAlongTheSweepStaysAndDecidesTheSource) {
  mms_SweepSolid s = mms_LPrism();
  SetTopology(s.cell, 8);
  gml_FaceGI const* bottom = s.FaceNear(1, 1, 0);
  gml_FaceGI const* top = s.FaceNear(1, 1, 2);
  // A vertical coedge of a wall, run upwards or downwards.
  for (bool up : {true, false}) {
    SCOPED_TRACE(up);
    gml_CoedgeGI const* path = nullptr;
    for (gml_CoedgeGI const* c : s.FaceNear(1.5, 0, 1)->Coedges()) {
      gsl_Point const a = c->StartVertex()->Point(), b = c->EndVertex()->Point();
      if (std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9) path = c;
    }
    ASSERT_NE(path, nullptr);
    gml_SetSweepPathProp(s.cell, path, up);
    mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
    ASSERT_TRUE(gml_GcHasASweepPathProp(s.cell));
    auto* sweep = dynamic_cast<mms_MRBasicSweep2D*>(mms_GetMeshRegion(s.cell));
    ASSERT_NE(sweep, nullptr);
    EXPECT_TRUE(sweep->IsFaceSource(bottom) || sweep->IsFaceSource(top));
    EXPECT_EQ(Attr(s.cell).GetActiveMeshTech(), 3);
    EXPECT_EQ(CountActive(s.cell), 1);
  }
}

// ---- conversion after new controls

TEST(NewControlsConvertRegion, EveryTechniqueOfABox) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  mms_MeshabilityMgr manager;
  SetTopology(cell, 7);
  manager.SetMeshabilityOfCell(cell, true, true);
  mms_MeshRegion* hex = mms_GetMeshRegion(cell);
  ASSERT_NE(hex, nullptr);
  mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(cell);

  // Technique 4: nothing active afterwards.
  a->SetActiveMeshTech(4);
  SetTopology(cell, 7, 4);
  manager.NewControls_ConvertRegion(cell, true);
  EXPECT_EQ(CountActive(cell), 0);

  // Structured again: the block on the cell is reactivated, not rebuilt.
  SetTopology(cell, 7, 2);
  manager.NewControls_ConvertRegion(cell, true);
  EXPECT_EQ(mms_GetMeshRegion(cell), hex);

  // Free with tetrahedra: a free tetrahedral region, the second mesher for
  // algorithm 3; converting again reuses it.
  cax_MeshControls tet(5, 1, 0, 0, 0);
  tet.SetAlgorithm(3);
  gml_SetMeshControlData(cell, tet);
  manager.NewControls_ConvertRegion(cell, true);
  auto* autoTet = dynamic_cast<mms_MRAutoTet*>(mms_GetMeshRegion(cell));
  ASSERT_NE(autoTet, nullptr);
  EXPECT_TRUE(autoTet->UseSecondMesher());
  EXPECT_FALSE(hex->IsActive());
  tet.SetAlgorithm(1);
  gml_SetMeshControlData(cell, tet);
  manager.NewControls_ConvertRegion(cell, true);
  EXPECT_EQ(mms_GetMeshRegion(cell), autoTet);
  EXPECT_FALSE(autoTet->UseSecondMesher());
  EXPECT_EQ(CountActive(cell), 1);
}

TEST(NewControlsConvertRegion, BottomUpTechniqueMakesOrReactivatesTheBottomUpRegion) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  mms_MeshabilityMgr manager;
  SetTopology(cell, 7);
  manager.SetMeshabilityOfCell(cell, true, true);
  SetTopology(cell, 7, 6);
  manager.NewControls_ConvertRegion(cell, true);
  mms_MeshRegion* bottomUp = mms_GetMeshRegion(cell);
  ASSERT_NE(bottomUp, nullptr);
  EXPECT_EQ(bottomUp->DynTypeId(), mms_MRBottomUp3D::TypeId());
  EXPECT_FALSE(bottomUp->IsValid());  // no builder yet
  SetTopology(cell, 7, 2);
  manager.NewControls_ConvertRegion(cell, true);
  EXPECT_FALSE(bottomUp->IsActive());
  SetTopology(cell, 7, 6);
  manager.NewControls_ConvertRegion(cell, true);
  EXPECT_EQ(mms_GetMeshRegion(cell), bottomUp);
  EXPECT_EQ(CountRegions(cell, mms_MRT_BottomUp), 1);
}

struct ConvertFailure {
  char const* name;
  int topology, technique;
  bool tested;
};

class ConvertFails : public ::testing::TestWithParam<ConvertFailure> {};

TEST_P(ConvertFails, WithTheManagersMessageAndNothingActive) {
  ConvertFailure const& c = GetParam();
  auto model = tst_Model(tst_LBracket);  // no block, no midpoint cell, no sweep yet
  gml_CellGI const* cell = model->GetCell(1);
  mms_MeshabilityMgr manager;
  if (c.tested) manager.SetMeshabilityOfCell(cell, true, true);
  SetTopology(cell, c.topology, c.technique);
  if (mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(cell)) a->SetActiveMeshTech(c.technique);
  EXPECT_EQ(mms_ThrownText([&] { manager.NewControls_ConvertRegion(cell, true); }), kCorrupt);
  EXPECT_EQ(CountActive(cell), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertFails,
                         ::testing::Values(ConvertFailure{"Untested", 5, 1, false},
                                           ConvertFailure{"FreeWithoutTetrahedra", 7, 1, true},
                                           ConvertFailure{"StructuredWithoutBlock", 7, 2, true},
                                           ConvertFailure{"UnknownTechnique", 7, 9, true}),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- model-wide calls

TEST(MeshabilityOfSolid, OnlyCellsThatNeedItAreJudged) {
  auto model = tst_Model(tst_TwoCellBlock);
  gml_CellGI const* a = model->GetCell(1);
  gml_CellGI const* b = model->GetCell(2);
  mms_MeshabilityMgr manager;
  manager.SetMeshability(model.get());
  mms_MeshRegion* ra = mms_GetMeshRegion(a);
  mms_MeshRegion* rb = mms_GetMeshRegion(b);
  ASSERT_NE(ra, nullptr);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(ra->DynTypeId(), mms_MRTopHex::TypeId());
  // A judged cell with an active region is left as it is; a cell whose
  // region was switched off is judged again.
  rb->SetActive(false);
  manager.SetMeshabilityOfSolid(model.get(), true);
  EXPECT_EQ(mms_GetMeshRegion(a), ra);
  ASSERT_NE(mms_GetMeshRegion(b), nullptr);
  EXPECT_EQ(CountRegions(b, mms_MRT_TopHex), 1);
}

// ---- the revolved cell region as the manager sees it

TEST(MRRevolve2D, IdentityAndAnswersBeforeTheAxisIsFound) {
  mms_SweepSolid s = mms_ExtrudedCylinder();
  auto* r = att_MakeOnChain<mms_MRRevolve2D>(s.cell, true);
  EXPECT_EQ(mms_MRRevolve2D::TypeId(), 52690959u);
  EXPECT_EQ(r->DynTypeId(), 52690959u);
  EXPECT_EQ(r->RegionType(), mms_MRT_Revolve);
  EXPECT_TRUE(r->IsActive());
  EXPECT_TRUE(r->IsAttached());
  EXPECT_EQ(r->AxisDirection(), nullptr);
  EXPECT_EQ(r->AxisPoint(), nullptr);
  EXPECT_EQ(r->Angle(), 0.0);
  EXPECT_TRUE(r->SplitWithMedialAxis());
  EXPECT_FALSE(r->IsValid());
  EXPECT_EQ(r->MakeRegionTargetToSource(), nullptr);
  r->CopyToComponent(s.cell->Faces()[0]);  // not a cell: nothing
  EXPECT_EQ(CountRegions(s.cell->Faces()[0], mms_MRT_Revolve), 0);
  mms_SweepSolid other = mms_ExtrudedCylinder();
  r->CopyToComponent(other.cell);
  EXPECT_EQ(CountRegions(other.cell, mms_MRT_Revolve), 1);
  delete r;
  EXPECT_EQ(mms_GetFirstMeshRegion(s.cell), nullptr);
}

}  // namespace
