// Meshability attributes and the effective mesh controls of components.
#include <gtest/gtest.h>

#include "gml_Construct.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_TestRegion.h"
#include "mut_MesherOptions.h"
#include "omi_Singleton.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {
class MeshControls : public testing::Test {
protected:
  void SetUp() override { omi_Singleton<mut_MesherOptions>::Instance()->Reset(); }
  void TearDown() override { omi_Singleton<mut_MesherOptions>::Instance()->Reset(); }
};

gml_FaceGI* SharedFace(gml_GeometricModel const& model) {
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (model.GetFace(i)->PtrFrontCell() && model.GetFace(i)->PtrBackCell()) return model.GetFace(i);
  return nullptr;
}
}  // namespace

// No stored controls and no tested attribute: a face gets technique 1 and
// topology 0; an edge always reports topology 1.
TEST_F(MeshControls, UntestedComponents) {
  auto model = tst_Model(tst_Cylinder);
  gml_FaceGI* face = model->GetFace(1);
  cax_MeshControls c = mms_GetMeshControls(face);
  EXPECT_EQ(c.Technique(), 1);
  EXPECT_EQ(c.Topology(), 0);
  EXPECT_EQ(c.AllowStructAlg(), 1);
  EXPECT_EQ(mms_GetMeshTopology(model->GetEdge(1)), 1);
  gml_SetMeshControlData(model->GetEdge(1), cax_MeshControls(7, 2, 1, 1, 0));
  EXPECT_EQ(mms_GetMeshTopology(model->GetEdge(1)), 1);
  // Free quadrilaterals take the default algorithm.
  omi_Singleton<mut_MesherOptions>::Instance()->SetDefaultAlgorithm(3);
  gml_SetMeshControlData(face, cax_MeshControls(3, 1, 1, 0, 0));
  EXPECT_EQ(mms_GetMeshAlgorithm(face), 3);
  omi_Singleton<mut_MesherOptions>::Instance()->SetAllowStructuredByDefault(false);
  EXPECT_EQ(mms_GetAllowStructAlg(face), 2);
  // A swept cell of hexahedra takes it too; of wedges it stays unset.
  gml_SetMeshControlData(model->GetCell(1), cax_MeshControls(7, 3, 1, 1, 0));
  EXPECT_EQ(mms_GetMeshAlgorithm(model->GetCell(1)), 3);
  gml_SetMeshControlData(model->GetCell(1), cax_MeshControls(6, 3, 1, 1, 0));
  EXPECT_EQ(mms_GetMeshAlgorithm(model->GetCell(1)), 0);
}

// A stored technique the attribute rules out is replaced: a cell by its
// active technique, a face by free meshing.
TEST_F(MeshControls, ImpossibleTechniqueIsReplaced) {
  auto model = tst_Model(tst_TwoCellBlock);
  gml_CellGI* cell = model->GetCell(1);
  gml_SetMeshControlData(cell, cax_MeshControls(7, 2, 2, 1, 0.5));
  auto* cellAttr = att_MakeOnChain<mms_MeshabilityAttribs>(cell);
  cellAttr->SetCanBeMapped(false);
  cellAttr->SetActiveMeshTech(3);
  cax_MeshControls c = mms_GetMeshControls(cell);
  EXPECT_EQ(c.Technique(), 3);
  EXPECT_EQ(c.Topology(), 7);
  EXPECT_EQ(c.Transition(), 2);
  EXPECT_DOUBLE_EQ(c.Real(), 0.5);
  cellAttr->SetCanBeMapped(true);
  EXPECT_EQ(mms_GetMeshTechnique(cell), 2);

  gml_FaceGI* face = SharedFace(*model);
  gml_SetMeshControlData(face, cax_MeshControls(3, 2, 1, 1, 0));
  auto* faceAttr = att_MakeOnChain<mms_MeshabilityAttribs>(face);
  faceAttr->SetCanBeMapped(false);
  EXPECT_EQ(mms_GetMeshTechnique(face), 1);
  EXPECT_EQ(faceAttr->GetActiveMeshTech(), 4);

  // No stored topology: the defaults of the mesher options.
  gml_FaceGI* other = model->GetFace(1);
  auto* otherAttr = att_MakeOnChain<mms_MeshabilityAttribs>(other);
  otherAttr->SetCanBeSwept(false);
  omi_Singleton<mut_MesherOptions>::Instance()->SetDefaultCellTopology(5);
  omi_Singleton<mut_MesherOptions>::Instance()->SetAllowTransitionByDefault(false);
  c = mms_GetMeshControls(other);
  EXPECT_EQ(c.Technique(), 1);
  EXPECT_EQ(c.Topology(), 2);
  EXPECT_EQ(c.Transition(), 2);
  EXPECT_EQ(mms_GetMeshTransType(other), 4);
}

struct TransCase {
  int topology, transition, expected;
};
class TransType : public testing::TestWithParam<TransCase> {};
TEST_P(TransType, FromTopologyAndTransition) {
  auto model = tst_Model(tst_Box);
  gml_SetMeshControlData(model->GetCell(1), cax_MeshControls(GetParam().topology, 1, GetParam().transition, 1, 0));
  EXPECT_EQ(mms_GetMeshTransType(model->GetCell(1)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, TransType,
                         testing::Values(TransCase{2, 0, 4}, TransCase{5, 1, 4}, TransCase{3, 2, 1}, TransCase{7, 1, 2},
                                         TransCase{7, 0, 0}, TransCase{4, 1, 3}, TransCase{8, 2, 3},
                                         TransCase{6, 1, 5}, TransCase{0, 1, 0}, TransCase{1, 1, 0}),
    [](auto const& i) { return tst_RowName("topology", i.param.topology, "transition", i.param.transition); });

TEST_F(MeshControls, MeshabilityFlags) {
  auto model = tst_Model(tst_Box);
  auto* a = att_MakeOnChain<mms_MeshabilityAttribs>(model->GetCell(1));
  EXPECT_FALSE(a->MeshabilityTested());
  a->SetSystemPreventsTrans(true);
  a->SetSystemPreventsUniform(false);
  EXPECT_TRUE(a->SystemPreventsTrans());
  a->SetSystemPreventsUniform(true);
  EXPECT_FALSE(a->SystemPreventsTrans());
  a->SetCanBeRevldDegen(true);
  EXPECT_TRUE(a->MeshabilityTested());
  EXPECT_TRUE(a->CanBeHexMeshed());
  EXPECT_FALSE(a->CanBeAllHexMeshed());
  a->SetCanBeRevldNoDegen(true);
  EXPECT_TRUE(a->CanBeAllHexMeshed());
  a->SetActiveMeshTech(2);
  EXPECT_EQ(a->GetActiveMeshTech(), 2);
  a->InitMeshability();
  EXPECT_FALSE(a->CanBeRevolved());
  EXPECT_EQ(a->GetActiveMeshTech(), 0);
}

// A copy onto a face replaces the face's attribute; onto a cell it is a
// second one, and the lookup answers the first.
TEST_F(MeshControls, CopyingMeshability) {
  auto model = tst_Model(tst_Box);
  auto* source = att_MakeOnChain<mms_MeshabilityAttribs>(model->GetFace(1));
  source->SetCanBeMapped(true);
  source->SetActiveMeshTech(2);
  auto* old = att_MakeOnChain<mms_MeshabilityAttribs>(model->GetFace(2));
  (void)old;
  mms_MeshabilityAttribs* copy = source->CopyToComponent(model->GetFace(2));
  EXPECT_EQ(mms_GetMeshabilityAttribs(model->GetFace(2)), copy);
  EXPECT_EQ(model->GetFace(2)->NumAttribs(), 1);
  EXPECT_TRUE(copy->CanBeMapped());

  auto* first = att_MakeOnChain<mms_MeshabilityAttribs>(model->GetCell(1));
  mms_MeshabilityAttribs* second = source->CopyToComponent(model->GetCell(1));
  EXPECT_EQ(model->GetCell(1)->NumAttribs(), 2);
  EXPECT_EQ(mms_GetMeshabilityAttribs(model->GetCell(1)), first);
  EXPECT_EQ(second->GetActiveMeshTech(), 0);
}

TEST_F(MeshControls, GeometryAcceptanceCacheKeepsTheFirst) {
  auto model = tst_Model(tst_Box);
  auto* first = att_MakeOnChain<mms_GeomAcceptAttrib>(model->GetFace(1));
  first->Set(mms_GeomAcceptAttrib::NotAcceptable, 150);
  mms_GeomAcceptAttrib second(model->GetFace(1));
  EXPECT_EQ(mms_FindGeomAcceptAttrib(model->GetFace(1)), first);
  EXPECT_EQ(second.GetState(), 0);
  EXPECT_EQ(model->GetFace(1)->NumAttribs(), 1);
}

// System mappability: by the attribute, by a structured or sweep region of
// a cell beside the face, never for a two-sided face.
TEST_F(MeshControls, FaceIsSystemMappable) {
  auto model = tst_Model(tst_TwoCellBlock);
  gml_FaceGI* face = SharedFace(*model);
  EXPECT_FALSE(mms_FaceIsSystemMappable(face));
  auto* sweep = new mms_TestRegion(face->PtrBackCell(), true, true, true, mms_MRT_Sweep, mms_CN_MRSweep2D);
  EXPECT_FALSE(mms_FaceIsSystemMappable(face));
  sweep->sideFaces.push_back(face);
  EXPECT_TRUE(mms_FaceIsSystemMappable(face));
  delete sweep;
  new mms_TestRegion(face->PtrFrontCell(), true, true, true, mms_MRT_TopHex, mms_CN_MRTopHex);
  EXPECT_TRUE(mms_FaceIsSystemMappable(face));

  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(1, 1));
  gml_FaceGI* sheet = plate->GetFace(1);
  EXPECT_FALSE(mms_FaceIsSystemMappable(sheet));
  (att_MakeOnChain<mms_MeshabilityAttribs>(sheet))->SetSystemMappable(true);
  EXPECT_TRUE(mms_FaceIsSystemMappable(sheet));
}

// The pieces of a split face become system mappable.
TEST_F(MeshControls, ChildFacesOfASplitFace) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  int id = top->PersistentId();
  ASSERT_TRUE(gml_Split::FaceByPlane(model.get(), {top}, gsl_Point(0.5, 1, 3), gsl_Vector(1, 0, 0)));
  mms_SetMappabilityOfChildFaces(model.get(), id);
  std::vector<gml_GeometricComponent*> pieces = gml_GetSplitGCs(model.get(), gml_FaceKind, id);
  ASSERT_EQ(pieces.size(), 2u);
  for (auto* piece : pieces) {
    ASSERT_NE(mms_GetMeshabilityAttribs(piece), nullptr);
    EXPECT_TRUE(mms_GetMeshabilityAttribs(piece)->SystemMappable());
    EXPECT_TRUE(mms_FaceIsSystemMappable(static_cast<gml_FaceGI*>(piece)));
  }
}
