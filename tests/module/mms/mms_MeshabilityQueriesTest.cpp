// Region and selection queries: previewable boundaries, coedges of free
// meshes, adaptivity, virtual topology made on the part or the assembly,
// picked faces against a cell, and the entities of reinforcements; and the
// bottom-up cell region before it has a builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_ScopedGCBitVect.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRRevolve2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mms_ChoiceQueries.h"
#include "mms_Utils.h"
#include "tst_Geometry.h"

namespace {

// The face the two cells of the block share.
gml_FaceGI const* SharedFace(gml_GeometricModel const& model) {
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (model.GetFace(i)->PtrFrontCell() && model.GetFace(i)->PtrBackCell()) return model.GetFace(i);
  return nullptr;
}

enum Kind { None, Tet, Swept, BottomUp };

void Give(gml_CellGI const* cell, Kind kind) {
  if (kind == Tet) att_MakeOnChain<mms_MRAutoTet>(cell);
  if (kind == Swept) att_MakeOnChain<mms_MRRevolve2D>(cell, true);
  if (kind == BottomUp) att_MakeOnChain<mms_MRBottomUp3D>(cell, true);
}

// ---- previewable boundaries

struct PreviewCase {
  char const* name;
  Kind front, back;
  bool anyPreviewable, expected;
};

class Previewable : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(Previewable, FaceBetweenTwoCells) {
  PreviewCase const& c = GetParam();
  auto model = tst_Model(tst_TwoCellBlock);
  gml_FaceGI const* face = SharedFace(*model);
  ASSERT_NE(face, nullptr);
  Give(face->PtrFrontCell(), c.front);
  Give(face->PtrBackCell(), c.back);
  EXPECT_EQ(mms_OnBoundaryOfPreviewableRegion(face, c.anyPreviewable), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Previewable,
                         ::testing::Values(PreviewCase{"TetTet", Tet, Tet, true, true},
                                           PreviewCase{"TetSwept", Tet, Swept, true, false},
                                           PreviewCase{"SweptTet", Swept, Tet, true, false},
                                           PreviewCase{"TetTetFlagClear", Tet, Tet, false, false},
                                           PreviewCase{"BottomUpBottomUpFlagClear", BottomUp, BottomUp, false, true},
                                           PreviewCase{"BottomUpTetFlagClear", BottomUp, Tet, false, false},
                                           PreviewCase{"TetAloneFlagClear", Tet, None, false, true},
                                           PreviewCase{"SweptAlone", None, Swept, true, false},
                                           PreviewCase{"NoRegions", None, None, true, false}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Previewable, OnlyFacesAnswer) {
  auto model = tst_Model(tst_TwoCellBlock);
  Give(model->GetCell(1), Tet);
  Give(model->GetCell(2), Tet);
  EXPECT_FALSE(mms_OnBoundaryOfPreviewableRegion(model->GetCell(1), true));
  EXPECT_FALSE(mms_OnBoundaryOfPreviewableRegion(model->GetEdge(1), true));
  EXPECT_FALSE(mms_OnBoundaryOfPreviewableRegion(nullptr, true));
  // An outer face has one cell: its region alone decides.
  for (int i = 1; i <= model->NumberOfFaces(); ++i)
    if (model->GetFace(i) != SharedFace(*model)) {
      EXPECT_TRUE(mms_OnBoundaryOfPreviewableRegion(model->GetFace(i), false));
    }
}

// ---- coedges of free meshes

TEST(CoedgeBoundFreeTriTetAF, ShellFaceByItsMappedChoice) {
  auto sheet = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI* face = sheet->GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(4);
  gml_CoedgeGI const* coedge = face->Coedges()[0];
  EXPECT_FALSE(mms_CoedgeBoundFreeTriTetAF(coedge));  // no region
  auto* tri = att_MakeOnChain<mms_MRAutoTri>(face, true);
  EXPECT_TRUE(mms_CoedgeBoundFreeTriTetAF(coedge));
  tri->SetAllowStructAlg(true);  // the mapped triangle pattern is chosen
  ASSERT_TRUE(tri->MappedChosen());
  for (gml_CoedgeGI const* c : face->Coedges()) EXPECT_FALSE(mms_CoedgeBoundFreeTriTetAF(c));
  delete tri;
  att_MakeOnChain<mms_MRQuadMorph>(face, true);
  EXPECT_TRUE(mms_CoedgeBoundFreeTriTetAF(coedge));
  EXPECT_FALSE(mms_CoedgeBoundFreeTriTetAF(nullptr));
}

TEST(CoedgeBoundFreeTriTetAF, FaceOfASolidByItsTetrahedralCell) {
  auto box = tst_Model(tst_Box);
  gml_FaceGI const* face = box->GetFace(tst_BoxTopFace);
  gml_CoedgeGI const* coedge = face->Coedges()[0];
  EXPECT_FALSE(mms_CoedgeBoundFreeTriTetAF(coedge));
  att_MakeOnChain<mms_MRAutoTet>(box->GetCell(1));
  EXPECT_TRUE(mms_CoedgeBoundFreeTriTetAF(coedge));  // structured algorithms not allowed: nothing mapped
}

// ---- adaptivity

TEST(AllRegionsSupportAdaptivity, OverTheTouchingRegionsOfHighestDimension) {
  auto block = tst_Model(tst_TwoCellBlock);
  gml_FaceGI* shared = const_cast<gml_FaceGI*>(SharedFace(*block));
  cow_List<gml_InstanceGC> entities;
  entities.Append(gml_InstanceGC(1000, shared));
  bool allowStructured = true;
  EXPECT_TRUE(mms_AllRegionsSupportAdaptivity(entities, allowStructured));  // no regions
  EXPECT_FALSE(allowStructured);
  att_MakeOnChain<mms_MRAutoTet>(block->GetCell(1));
  gml_SetMeshControlData(block->GetCell(1), cax_MeshControls(5, 1, 0, 1, 0));
  auto* other = att_MakeOnChain<mms_MRBottomUp3D>(block->GetCell(2), true);
  EXPECT_FALSE(mms_AllRegionsSupportAdaptivity(entities, allowStructured));  // the bottom-up cell does not
  delete other;
  EXPECT_EQ(mms_AllRegionsSupportAdaptivity(entities, allowStructured),
            mms_GetMeshRegion(block->GetCell(1))->SupportsAdaptivity());
  // A sheet's face is its own region of highest dimension, and so is the
  // face of its edge.
  auto sheet = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI* face = sheet->GetFace(1);
  auto* tri = att_MakeOnChain<mms_MRAutoTri>(face, true);
  cow_List<gml_InstanceGC> edge;
  edge.Append(gml_InstanceGC(1000, face->Coedges()[0]));
  EXPECT_EQ(mms_AllRegionsSupportAdaptivity(edge, allowStructured), tri->SupportsAdaptivity());
}

// ---- virtual topology on the part or the assembly

class CombinedIntegrator : public gml_VirtualCompIntegrator {
 public:
  CombinedIntegrator(gml_FaceGI* face, gml_EdgeGI* edge, gml_FaceGI* other) : face_(face), edge_(edge), other_(other) {}
  bool HasVirtualComps() const override { return true; }
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
    if (gc == face_ || gc == edge_) return {other_};
    return {};
  }
  void CombinedOn(gml_GeometricComponent const* gc, bool& onPart, bool& onAssembly) const override {
    onPart = gc == face_;
    onAssembly = gc == edge_;
  }

 private:
  gml_FaceGI* face_;
  gml_EdgeGI* edge_;
  gml_FaceGI* other_;
};

TEST(AssyEntityCombinedOnPartOrAssy, FacesAndCellsCollectTheirVirtualParts) {
  auto box = tst_Model(tst_Box);
  gml_FaceGI* top = box->GetFace(tst_BoxTopFace);
  gml_EdgeGI* edge = top->Edges()[0];
  gml_FaceGI* face = nullptr;  // a face of the box away from the top
  for (gml_FaceGI* f : box->GetCell(1)->Faces()) {
    bool touches = false;
    for (gml_EdgeGI* e : f->Edges())
      for (gml_EdgeGI* t : top->Edges()) touches = touches || e == t;
    if (!touches && f != top) face = f;
  }
  ASSERT_NE(face, nullptr);
  bool onPart = true, onAssembly = true;
  mms_AssyEntityCombinedOnPartOrAssy(top, onPart, onAssembly);  // no virtual topology
  EXPECT_FALSE(onPart);
  EXPECT_FALSE(onAssembly);
  box->SetVirtualCompIntegrator(std::make_unique<CombinedIntegrator>(top, edge, face));
  mms_AssyEntityCombinedOnPartOrAssy(top, onPart, onAssembly);
  EXPECT_TRUE(onPart);
  EXPECT_TRUE(onAssembly);
  mms_AssyEntityCombinedOnPartOrAssy(face, onPart, onAssembly);  // nothing virtual on it
  EXPECT_FALSE(onPart);
  EXPECT_FALSE(onAssembly);
  mms_AssyEntityCombinedOnPartOrAssy(box->GetCell(1), onPart, onAssembly);
  EXPECT_TRUE(onPart);
  EXPECT_TRUE(onAssembly);
  mms_AssyEntityCombinedOnPartOrAssy(edge, onPart, onAssembly);  // other kinds: nothing
  EXPECT_FALSE(onPart);
  EXPECT_FALSE(onAssembly);
}

// ---- picked faces

struct Part {
  ftr_PrimaryObject object{cow_String("Part-1"), 129};
  std::shared_ptr<gml_GeometricModel> own = tst_Model(tst_TwoCellBlock);
  std::shared_ptr<gml_GeometricModel> instance = tst_Model(tst_TwoCellBlock);
  Part() {
    brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, own);
    brp_SetGM(object.GetFeatureList().EvaluatedRep(), 7, instance);
  }
};

void PickFace(gdy_CompositeHitSet& hits, int instance, int face) {
  hits.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_FACE_HIT, 116, instance, face));
}

std::vector<int> FaceNumbersOf(gml_CellGI const* cell) {
  std::vector<int> n;
  for (gml_FaceGI const* f : cell->Faces()) n.push_back(f->GetGCIndex());
  return n;
}

TEST(ConsistentFacesWithCell, FacesOfOneInstanceAndOneCell) {
  Part part;
  gml_CellGI const* cell = part.own->GetCell(1);
  std::vector<int> const faces = FaceNumbersOf(cell);
  cow_List<gml_InstanceGC> offenders;
  gdy_CompositeHitSet hits;
  EXPECT_TRUE(mms_ConsistentFacesWithCell(&part.object, &hits, cell, offenders));  // no picks
  PickFace(hits, 1000, faces[0]);
  PickFace(hits, 1000, faces[1]);
  EXPECT_TRUE(mms_ConsistentFacesWithCell(&part.object, &hits, cell, offenders));
  EXPECT_EQ(offenders.Length(), 0);
  // A face of the other cell.
  int foreign = 0;
  for (int i : FaceNumbersOf(part.own->GetCell(2)))
    if (std::find(faces.begin(), faces.end(), i) == faces.end()) foreign = i;
  gdy_CompositeHitSet other = hits;
  PickFace(other, 1000, foreign);
  EXPECT_FALSE(mms_ConsistentFacesWithCell(&part.object, &other, cell, offenders));
  ASSERT_EQ(offenders.Length(), 1);
  EXPECT_EQ(offenders[0].Component(), part.own->GetFace(foreign));
}

TEST(ConsistentFacesWithCell, SecondFaceOfAnotherInstanceIsListed) {
  Part part;
  gml_CellGI const* cell = part.own->GetCell(1);
  std::vector<int> const faces = FaceNumbersOf(cell);
  gdy_CompositeHitSet hits;
  PickFace(hits, 1000, faces[0]);
  PickFace(hits, 7, faces[1]);
  cow_List<gml_InstanceGC> offenders;
  EXPECT_FALSE(mms_ConsistentFacesWithCell(&part.object, &hits, cell, offenders));
  ASSERT_GE(offenders.Length(), 1);
  for (int i = 0; i < offenders.Length(); ++i) {
    EXPECT_EQ(offenders[i].Owner(), 7);
    EXPECT_EQ(offenders[i].Component(), part.instance->GetFace(faces[1]));
  }
}

TEST(GetFaces, OnlyTheFacesInHitOrder) {
  Part part;
  gdy_CompositeHitSet hits;
  EXPECT_TRUE(mms_GetFaces(&part.object, &hits).empty());
  EXPECT_TRUE(mms_GetFaces(&part.object, nullptr).empty());
  PickFace(hits, 1000, 3);
  hits.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_EDGE_HIT, 116, 1000, 2));
  PickFace(hits, 7, 1);
  std::vector<gml_FaceGI const*> const faces = mms_GetFaces(&part.object, &hits);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0], part.own->GetFace(3));
  EXPECT_EQ(faces[1], part.instance->GetFace(1));
}

// ---- reinforcements

class Provider : public ftr_ReinfManager {
 public:
  explicit Provider(gml_GeometricModel const* model) : model_(model) {}
  void GetReinforcementNamesAndIds(ftr_PrimaryObject const*, cow_List<cow_String>& skinNames, cow_List<int>& skinIds,
                                   cow_List<cow_String>& stringerNames, cow_List<int>& stringerIds, bool,
                                   int selector) const override {
    selectors.push_back(selector);
    skinNames.Append(cow_String("Skin-1"));
    skinIds.Append(11);
    stringerNames.Append(cow_String("Stringer-1"));
    stringerIds.Append(12);
  }
  void GetReinforcementComps(ftr_PrimaryObject const*, int id, omu_BaseVarray* out, int selector) const override {
    selectors.push_back(selector);
    auto* comps = dynamic_cast<omu_Varray<gml_GeometricComponent*>*>(out);
    if (!comps) return;
    if (id == 11) comps->Add(model_->GetFace(1));
    if (id == 12) {
      comps->Add(model_->GetEdge(1));
      comps->Add(model_->GetEdge(2));
    }
  }
  mutable std::vector<int> selectors;

 private:
  gml_GeometricModel const* model_;
};

class ReinforcedPart : public ftr_PrimaryObject {
 public:
  explicit ReinforcedPart(gml_GeometricModel const* model)
      : ftr_PrimaryObject(cow_String("Part-1"), 129), provider(model) {}
  ftr_ReinfManager const* ConstGetReinfManager() const override { return &provider; }
  Provider provider;
};

TEST(GetReinforcementGCs, EveryEntityUnderItsReinforcement) {
  auto box = tst_Model(tst_Box);
  ReinforcedPart part(box.get());
  gml_ScopedGCBitVect result;
  mms_GetReinforcementGCs(&part, 3, result);
  EXPECT_EQ(result.Count(), 3);
  EXPECT_TRUE(result.Contains(box->GetFace(1), 11));
  EXPECT_TRUE(result.Contains(box->GetEdge(1), 12));
  EXPECT_TRUE(result.Contains(box->GetEdge(2), 12));
  EXPECT_FALSE(result.Contains(box->GetFace(1), 12));
  EXPECT_EQ(part.provider.selectors, (std::vector<int>{3, 3, 3}));
  // No part, or a part without a provider: nothing.
  gml_ScopedGCBitVect none;
  mms_GetReinforcementGCs(nullptr, 3, none);
  ftr_PrimaryObject plain(cow_String("Part-2"), 129);
  mms_GetReinforcementGCs(&plain, 3, none);
  EXPECT_TRUE(none.IsEmpty());
}

// ---- the bottom-up cell region without builder

TEST(MRBottomUp3D, IdentityAndTheNoBuilderAnswers) {
  auto box = tst_Model(tst_Box);
  gml_CellGI const* cell = box->GetCell(1);
  auto* r = att_MakeOnChain<mms_MRBottomUp3D>(cell, true);
  EXPECT_EQ(mms_MRBottomUp3D::TypeId(), (804u << 16) | 20u);
  EXPECT_EQ(r->DynTypeId(), mms_MRBottomUp3D::TypeId());
  EXPECT_EQ(r->RegionType(), mms_MRT_BottomUp);
  EXPECT_EQ(mms_GetMeshRegion(cell), r);
  EXPECT_EQ(r->Cell(), cell);
  EXPECT_FALSE(r->IsValid());
  EXPECT_TRUE(r->IsPreviewable());
  EXPECT_FALSE(r->UsesMedialAxis());
  EXPECT_FALSE(r->NeedsAuxSubdivision());
  EXPECT_FALSE(r->SupportsAdaptivity());
  EXPECT_TRUE(r->IsAuxGMReusable());
  EXPECT_FALSE(r->EdgeSeedConforming());
  EXPECT_EQ(r->NumSmoothingIterations(), 20);
  EXPECT_EQ(r->GenerateMesh(), nullptr);
  EXPECT_FALSE(r->NeedsAutoPartition());
  EXPECT_EQ(r->GetNumLayers(), 0);
  int count = 7;
  EXPECT_TRUE(r->GetVirtualPaths(count).empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r->GetMappingNewNodesToPartNodes(), nullptr);
  EXPECT_TRUE(r->GetGCsForIntPro().empty());
  EXPECT_EQ(r->UnMeshedSourceFaces(), nullptr);
  EXPECT_EQ(r->GetMeshedBndrFaces(), nullptr);
  cow_List<int> ids;
  r->GetBndr2DElem(ids);
  EXPECT_EQ(ids.Length(), 0);
  // AutoPartition resets the outcome even without a builder.
  r->Outcome().SetFailure(mms_RegionMeshOutcome::TechniqueFailed);
  r->AutoPartition();
  EXPECT_TRUE(r->Outcome().IsSuccess());
  // The copy keeps the cell, is on no chain and inactive.
  mms_MRBottomUp3D copy(*r);
  EXPECT_EQ(copy.Cell(), cell);
  EXPECT_FALSE(copy.IsAttached());
  EXPECT_EQ(copy.RegionType(), mms_MRT_BottomUp);
  mms_MRBottomUp3D empty;
  EXPECT_EQ(empty.Cell(), nullptr);
  EXPECT_EQ(empty.RegionType(), mms_MRT_BottomUp);
}

TEST(MRBottomUp3D, FacesGetTheRegionsOfTheirControls) {
  auto box = tst_Model(tst_Box);
  gml_CellGI const* cell = box->GetCell(1);
  std::vector<gml_FaceGI*> const faces = cell->Faces();
  gml_SetMeshControlData(faces[0], cax_MeshControls(2, 1, 0, 0, 0));
  auto* r = att_MakeOnChain<mms_MRBottomUp3D>(cell, true);
  for (gml_FaceGI const* f : faces) {
    ASSERT_NE(mms_GetMeshRegion(f), nullptr);
    EXPECT_TRUE(mms_GetMeshabilityAttribs(f)->MeshabilityTested());
  }
  EXPECT_EQ(mms_GetMeshRegion(faces[0])->DynTypeId(), mms_MRAutoTri::TypeId());
  // Switched on again, only faces without an active region are redone.
  mms_MeshRegion* kept = mms_GetMeshRegion(faces[1]);
  mms_GetMeshRegion(faces[2])->SetActive(false);
  r->SetActive(false);
  EXPECT_EQ(mms_GetMeshRegion(faces[1]), kept);
  r->SetActive(true);
  EXPECT_EQ(mms_GetMeshRegion(faces[1]), kept);
  EXPECT_NE(mms_GetMeshRegion(faces[2]), nullptr);
}

TEST(MRBottomUp3D, CopiesGoOntoCellsOnly) {
  auto box = tst_Model(tst_Box);
  auto other = tst_Model(tst_Box);
  mms_MRBottomUp3D* r = att_MakeOnChain<mms_MRBottomUp3D>(box->GetCell(1), true);
  r->CopyToComponent(other->GetFace(1));
  EXPECT_EQ(mms_GetMeshRegionByType(other->GetFace(1), mms_MRT_BottomUp), nullptr);
  r->CopyToComponent(other->GetCell(1));
  mms_MeshRegion* copy = mms_GetMeshRegion(other->GetCell(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DynTypeId(), mms_MRBottomUp3D::TypeId());
  EXPECT_TRUE(copy->IsAttached());
  EXPECT_FALSE(copy->IsValid());
}

}  // namespace
