// Instance regeneration: what a dependent instance shares and an
// independent one copies, datums, theory, stamps and the change tests,
// suppression, deletion and a missing part.
#include "aso_Fixture.h"

#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "geu_GeomDescriptor.h"
#include "gml_GeometricModel.h"
#include "gme_MeshUndo.h"
#include "msh_Mesh.h"
#include "ptoK_EvaluatedData.h"
#include "tst_Mesh.h"

namespace {

class aso_RegenerationTest : public aso_Fixture {
protected:
  // The part P: a box with a hex mesh of origin `meshOrigin` (none below 0)
  // and a datum recorded by its feature.
  ptoK_Part& BoxPart(bas_Mdb& mdb, int meshOrigin = -1) {
    ptoK_Part& p = aso_AddPart(mdb, "P", tst_Model(tst_Box));
    ftr_EvaluatedRep& rep = p.GetFeatureList().EvaluatedRep();
    ftr_GetEvalDatum(ftr_OWNER_ID, rep)->Add(1, std::make_shared<dtu_DatumCsys>());
    if (meshOrigin == gme_Mesh::Orphan) ptoK_SetMesh(p, std::shared_ptr<gme_Mesh>(tst_HexBlock(1, 2, 3).release()));
    if (meshOrigin > 0) ptoK_SetMesh(p, std::make_shared<gme_Mesh>(meshOrigin));
    return p;
  }
  static gml_GeometricModel const* PartModel(bas_Mdb& mdb) { return ptoK_ConstGetGM(aso_PartOf(mdb, "P")); }
  static asoF_PartInstance* Get(bas_Mdb& mdb, int id) {
    return dynamic_cast<asoF_PartInstance*>(aso_Assembly(mdb).Get(id));
  }
};

TEST_F(aso_RegenerationTest, ADependentInstanceSharesThePartsModelAndMesh) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, gme_Mesh::Orphan);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  EXPECT_TRUE(Get(mdb, id)->IsLightweight());
  EXPECT_EQ(brp_ConstGetGM(list.ConstEvaluatedRep(), id), PartModel(mdb));
  EXPECT_EQ(ftr_ConstGetGmeMesh(list, id), ptoK_ConstGetMesh(aso_PartOf(mdb, "P")));
  EXPECT_EQ(Get(mdb, id)->GetGM(), nullptr);
  ASSERT_TRUE(aso_Regenerate(mdb));
  EXPECT_EQ(brp_ConstGetGM(list.ConstEvaluatedRep(), id), PartModel(mdb));
}

// An independent instance borrows the part's model until it takes it for
// change (then it holds a copy of its own), and holds a copy of the mesh.
TEST_F(aso_RegenerationTest, AnIndependentInstanceHoldsACopyOfTheModelOnceItChangesAndOfTheMesh) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, gme_Mesh::Orphan);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  EXPECT_TRUE(Get(mdb, id)->BorrowsModel());
  EXPECT_EQ(brp_ConstGetGM(list.ConstEvaluatedRep(), id), PartModel(mdb));
  EXPECT_EQ(PartModel(mdb)->TimeValue(), 0.0);
  ASSERT_NE(ftr_ConstGetGmeMesh(list, id), nullptr);
  EXPECT_NE(ftr_ConstGetGmeMesh(list, id), ptoK_ConstGetMesh(aso_PartOf(mdb, "P")));
  EXPECT_EQ(ftr_ConstGetGmeMesh(list, id)->NumElements(), 6);
  gml_GeometricModel* own = Get(mdb, id)->GetGM();
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(Get(mdb, id)->BorrowsModel());
  EXPECT_EQ(brp_ConstGetGM(list.ConstEvaluatedRep(), id), own);
  EXPECT_NE(own, PartModel(mdb));
  tst_ExpectSameBody(*own, *PartModel(mdb));
  EXPECT_EQ(Get(mdb, id)->GetGM(), own);
  EXPECT_TRUE(Get(mdb, id)->HasGmComponents());
  // A regeneration borrows the part's model again.
  ASSERT_TRUE(aso_Regenerate(mdb));
  EXPECT_EQ(brp_ConstGetGM(list.ConstEvaluatedRep(), id), PartModel(mdb));
}

TEST_F(aso_RegenerationTest, ThePartsWritableModelIsLentToNoInstance) {
  // The part's model taken for change in place: the independent instances
  // that borrow it hold copies of their own first, with the same body.
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, gme_Mesh::Orphan);
  int first = aso_Instance(mdb, "I1", "P", false)->GetId();
  int second = aso_Instance(mdb, "I2", "P", false)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  ASSERT_TRUE(Get(mdb, first)->BorrowsModel());
  ASSERT_TRUE(Get(mdb, second)->BorrowsModel());
  bas_WorkingScope working(mdb);
  gml_GeometricModel* changed = ptoK_GetGM(aso_PartOf(mdb, "P"));
  ASSERT_NE(changed, nullptr);
  for (int id : {first, second}) {
    EXPECT_FALSE(Get(mdb, id)->BorrowsModel()) << id;
    gml_GeometricModel const* own = brp_ConstGetGM(list.ConstEvaluatedRep(), id);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, changed);
    tst_ExpectSameBody(*own, *changed);
  }
}

TEST_F(aso_RegenerationTest, AnIndependentInstanceKeepsItsMeshWhenThePartMeshIsNotAnOrphanMesh) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, 1);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  std::shared_ptr<gme_Mesh const> own(tst_HexBlock(2, 2, 2).release());
  Get(mdb, id)->SetMesh(own);
  ASSERT_TRUE(aso_Regenerate(mdb));
  EXPECT_EQ(ftr_ConstGetGmeMesh(aso_Assembly(mdb), id), own.get());
}

TEST_F(aso_RegenerationTest, DatumsTheoryAndStampsFollowThePart) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& p = BoxPart(mdb);
  p.SetTwistDof(true);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(id, list.ConstEvaluatedRep());
  ASSERT_NE(datums, nullptr);
  EXPECT_NE(datums->Find(1), nullptr);
  // The datum data is found under both of its names.
  EXPECT_NE(list.ConstEvaluatedRep().GetGeom(id, "brp_EvaluatedDatum"), nullptr);
  EXPECT_NE(list.ConstEvaluatedRep().GetGeom(id, "ftr_EvaluatedDatum"), nullptr);
  EXPECT_TRUE(list.GetTheory(id) == p.GetTheory());
  EXPECT_TRUE(Get(mdb, id)->HasTwistDof());
  for (int k = 0; k < ftr_TS_COUNT; ++k) EXPECT_EQ(Get(mdb, id)->GetPartTimeStamp(k), p.Timestamp(k));
  EXPECT_EQ(Get(mdb, id)->GetSceneUpdateTimeStamp(), p.Timestamp(ftr_TS_ALL));
  EXPECT_EQ(Get(mdb, id)->GetLastPartFeature(), p.ConstGetFeatureList().LastActiveId());
}

TEST_F(aso_RegenerationTest, AnInstanceIsOutOfDateOnceThePartsOverallStampIsNewer) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  bas_WorkingScope working(mdb);
  asoF_PartInstance* instance = Get(mdb, id);
  EXPECT_FALSE(instance->IsOutOfDate());
  EXPECT_FALSE(instance->IsSceneUpdateTimeStampOutOfDate());
  aso_PartOf(mdb, "P").GetFeatureList().SetTimeStamp(ftr_TS_ALL, ftr_NextTimeStamp());
  EXPECT_TRUE(instance->IsOutOfDate());
  EXPECT_TRUE(instance->IsSceneUpdateTimeStampOutOfDate());
  instance->SyncSceneUpdateTimeStamp();
  EXPECT_FALSE(instance->IsSceneUpdateTimeStampOutOfDate());
  // Without a running command nothing is out of date.
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(cow_String());
  EXPECT_FALSE(instance->IsOutOfDate());
}

// An instance made of a database-locked part that has been unlocked since:
// once out of date, descriptors no longer trust their stored indices.
TEST_F(aso_RegenerationTest, AnUnlockedPartRaisesTheDescriptorsOverrideIndex) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  aso_PartOf(mdb, "P").SetDatabaseLocked();
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  geu_GeomDescriptor::SetOverRideIndex(0);
  bas_WorkingScope working(mdb);
  ASSERT_TRUE(Get(mdb, id)->PartDatabaseLocked());
  aso_PartOf(mdb, "P").GetFeatureList().SetTimeStamp(ftr_TS_ALL, ftr_NextTimeStamp());
  EXPECT_TRUE(Get(mdb, id)->IsOutOfDate());
  EXPECT_EQ(geu_GeomDescriptor::GetOverRideIndex(), 0);  // still locked
  aso_PartOf(mdb, "P").GetFeatureList().Unlock(ftr_OWNER_ID, 1);  // the database lock
  EXPECT_TRUE(Get(mdb, id)->IsOutOfDate());
  EXPECT_EQ(geu_GeomDescriptor::GetOverRideIndex(), 1);
  geu_GeomDescriptor::SetOverRideIndex(0);
}

TEST_F(aso_RegenerationTest, AChangedPartTheoryMakesTheInstanceOutOfDate) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  bas_WorkingScope working(mdb);
  aso_PartOf(mdb, "P").SetAnalysis(ftr_Theory::EULERIAN);
  EXPECT_TRUE(Get(mdb, id)->IsOutOfDate());
}

TEST_F(aso_RegenerationTest, OnlyAGranularityChangeIsNoGeometryChange) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  bas_WorkingScope working(mdb);
  asoF_PartInstance* instance = Get(mdb, id);
  ftr_FeatureList& partList = aso_PartOf(mdb, "P").GetFeatureList();
  partList.SetTimeStamp(ftr_TS_GRANULARITY, ftr_NextTimeStamp());
  partList.SetTimeStamp(ftr_TS_ALL, ftr_NextTimeStamp());
  EXPECT_FALSE(instance->hasGeometryChanged());
  EXPECT_TRUE(instance->hasGranularityChanged());
  EXPECT_TRUE(instance->IsOnlyGranularityChanged());
  EXPECT_FALSE(instance->WillRegenerateChangeGeometry());
  bool geometry, aspect2, aspect3, mesh, granularity;
  instance->hasChanged(geometry, aspect2, aspect3, mesh, granularity);
  EXPECT_FALSE(geometry || aspect2 || aspect3 || mesh);
  EXPECT_TRUE(granularity);
  // A geometry change is one.
  partList.SetTimeStamp(ftr_TS_GEOMETRY, ftr_NextTimeStamp());
  EXPECT_TRUE(instance->hasGeometryChanged());
  EXPECT_FALSE(instance->IsOnlyGranularityChanged());
  EXPECT_TRUE(instance->WillRegenerateChangeGeometry());
}

TEST_F(aso_RegenerationTest, WithoutItsPartAnUnsuppressedInstanceHasChangedEverywhere) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ASSERT_TRUE(ptoK_GetPartRepos(mdb, "Model-1").Remove("P"));
  bas_WorkingScope working(mdb);
  asoF_PartInstance* instance = Get(mdb, id);
  bool flags[5];
  instance->hasChanged(flags[0], flags[1], flags[2], flags[3], flags[4]);
  for (bool f : flags) EXPECT_TRUE(f);
  EXPECT_TRUE(instance->IsOutOfDate());
  EXPECT_TRUE(instance->hasGeometryChanged());
  EXPECT_FALSE(instance->hasGranularityChanged());
  instance->Suppress();
  instance->hasChanged(flags[0], flags[1], flags[2], flags[3], flags[4]);
  for (bool f : flags) EXPECT_FALSE(f);
  EXPECT_FALSE(instance->IsOutOfDate());
}

TEST_F(aso_RegenerationTest, AMissingPartFailsTheRegenerationAndDeletesTheMesh) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, gme_Mesh::Orphan);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  ASSERT_TRUE(aso_Assembly(mdb).MeshExists(id));
  ASSERT_TRUE(ptoK_GetPartRepos(mdb, "Model-1").Remove("P"));
  EXPECT_FALSE(aso_Regenerate(mdb));
  EXPECT_TRUE(Get(mdb, id)->IsFailed());
  EXPECT_FALSE(Get(mdb, id)->IsOk());
  EXPECT_FALSE(aso_Assembly(mdb).MeshExists(id));
}

TEST_F(aso_RegenerationTest, SuppressingUpdatesTheAssemblysMeshStampFirst) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  double before = list.GetTimeStamp(ftr_TS_MESH);
  Get(mdb, id)->Suppress();
  EXPECT_GT(list.GetTimeStamp(ftr_TS_MESH), before);
  EXPECT_TRUE(Get(mdb, id)->IsSuppressed());
  EXPECT_EQ(Get(mdb, id)->ConstGetMesh(), nullptr);
  EXPECT_FALSE(Get(mdb, id)->MeshExists());
}

TEST_F(aso_RegenerationTest, PreDeleteRemovesTheGeometryDatumAndMeshData) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, gme_Mesh::Orphan);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  ftr_EvaluatedRep const& rep = aso_Assembly(mdb).ConstEvaluatedRep();
  ASSERT_NE(rep.GetGeom(id, "brp_EvaluatedGeom"), nullptr);
  ASSERT_NE(rep.GetGeom(id, "mes_EvaluatedData"), nullptr);
  Get(mdb, id)->PreDelete();
  for (char const* kind : {"brp_EvaluatedGeom", "brp_EvaluatedDatum", "mes_EvaluatedData"})
    EXPECT_EQ(rep.GetGeom(id, kind), nullptr) << kind;
}

TEST_F(aso_RegenerationTest, ResumingAnInstanceResumesItsCollector) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  ASSERT_TRUE(list.Suppress(id));
  EXPECT_TRUE(list.ConstGet(asoF_Instance::CollectorIdOf(id))->IsSuppressed());
  Get(mdb, id)->Resume();
  EXPECT_FALSE(list.ConstGet(asoF_Instance::CollectorIdOf(id))->IsSuppressed());
}

TEST_F(aso_RegenerationTest, AGeneratedMeshStaysOnUnchangedGeometryAndGoesOtherwise) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  Get(mdb, id)->SetMesh(std::make_shared<gme_Mesh>(gme_Mesh::Native));
  Get(mdb, id)->DeleteOrRewireMesh(false);
  EXPECT_TRUE(list.MeshExists(id));
  list.UpdateInstanceTimeStamp(id);
  Get(mdb, id)->DeleteOrRewireMesh(true);
  EXPECT_TRUE(list.MeshExists(id));
  list.UpdateInstanceTimeStamp(id);
  Get(mdb, id)->DeleteOrRewireMesh(false);
  EXPECT_FALSE(list.MeshExists(id));
}

// A mesh generated on the part's box, its discrete vertices and faces on
// the part's components.
std::shared_ptr<msh_Mesh> MeshOnModel(gml_GeometricModel const& model) {
  std::unique_ptr<ome_Mesh> hex = tst_HexBlock(1, 2, 3);
  auto mesh = std::make_shared<msh_Mesh3D>(1000, std::make_unique<bme_NodeData>(hex->ConstGetNodeData()),
                                           std::make_unique<bme_ElementData>(hex->ConstGetElementData()));
  auto vertices = std::make_unique<msh_DVertexArray>();
  for (int i = 1; i <= model.NumberOfVertices(); ++i)
    vertices->Append(std::make_unique<msh_DVertex>(i - 1, model.GetVertex(i)));
  mesh->SetDvl(std::move(vertices));
  auto faces = std::make_unique<msh_DFaceArray>();
  faces->Append(std::make_unique<msh_DFace>(model.GetFace(2)));
  mesh->SetDfl(std::move(faces));
  return mesh;
}

// Kept on unchanged geometry, or when asked, a generated mesh is tied to
// the instance's own components and stored anew; without the instance's
// geometry it cannot follow and goes.
TEST_F(aso_RegenerationTest, AGeneratedMeshIsRewiredOntoTheInstancesGeometry) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  // A generated mesh set on the instance gives it a model of its own.
  Get(mdb, id)->SetMesh(MeshOnModel(*PartModel(mdb)));
  gml_GeometricModel const* own = brp_ConstGetGM(list.ConstEvaluatedRep(), id);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, PartModel(mdb));
  double stored = dynamic_cast<ptoK_EvaluatedMesh const*>(list.ConstGetMesh(id))->Stamp();
  for (bool force : {false, true}) {
    SCOPED_TRACE(force);
    Get(mdb, id)->DeleteOrRewireMesh(force);
    auto const* data = dynamic_cast<ptoK_EvaluatedMesh const*>(list.ConstGetMesh(id));
    ASSERT_NE(data, nullptr);
    auto const* mesh = dynamic_cast<msh_Mesh const*>(data->ConstMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(data->Stamp(), stored);
    stored = data->Stamp();
    ASSERT_EQ(mesh->Dvl()->NumDEntities(), own->NumberOfVertices());
    for (int i = 0; i < mesh->Dvl()->NumDEntities(); ++i)
      EXPECT_EQ(mesh->Dvl()->Get(i).GVertex(), own->GetVertex(i + 1));
    EXPECT_EQ(mesh->Dfl()->Get(0).GFace(), own->GetFace(2));
    EXPECT_EQ(mesh->NumElements(), 6);
  }
  // Without geometry under the instance's id the mesh cannot be tied again.
  list.EvaluatedRep().Remove(id, "brp_EvaluatedGeom");
  Get(mdb, id)->DeleteOrRewireMesh(true);
  EXPECT_FALSE(list.MeshExists(id));
}

// Through an undo wrapper the instance's mesh change is one step of the
// mesh undo history; a null mesh is stored plainly and records nothing.
TEST_F(aso_RegenerationTest, SettingTheMeshThroughAWrapperRecordsAnUndoStep) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, gme_Mesh::Orphan);
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  gme_Mesh const* before = Get(mdb, id)->ConstGetMesh();
  ASSERT_NE(before, nullptr);
  std::shared_ptr<gme_Mesh const> finer(tst_HexBlock(2, 2, 2).release());
  double stamp = Get(mdb, id)->GetTimeStamp(ftr_TS_MESH);
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<gme_MeshReplaceUndo>());
  Get(mdb, id)->SetMesh(finer, &undo);
  EXPECT_FALSE(undo.HoldsRecord());
  EXPECT_EQ(Get(mdb, id)->ConstGetMesh(), finer.get());
  EXPECT_GT(Get(mdb, id)->GetTimeStamp(ftr_TS_MESH), stamp);
  gme_MeshUndoStack& history = *gme_MeshUndoHistory::Instance();
  cow_List<int> scope({id});
  ASSERT_TRUE(history.HasUndo(list, scope));
  EXPECT_FALSE(history.HasUndo(list, cow_List<int>({ftr_OWNER_ID})));
  ASSERT_TRUE(history.Undo(list, scope));
  EXPECT_EQ(Get(mdb, id)->ConstGetMesh()->NumElements(), 6);
  ASSERT_TRUE(history.Redo(list, scope));
  EXPECT_EQ(Get(mdb, id)->ConstGetMesh()->NumElements(), 8);

  undo.Set(std::make_unique<gme_MeshReplaceUndo>());
  Get(mdb, id)->SetMesh(nullptr, &undo);
  EXPECT_FALSE(Get(mdb, id)->MeshExists());
  EXPECT_TRUE(undo.HoldsRecord());
  EXPECT_FALSE(history.HasRedo(list, scope));
  ASSERT_TRUE(history.HasUndo(list, scope));
  ASSERT_TRUE(history.Undo(list, scope));  // the earlier step: the first mesh again
  EXPECT_EQ(Get(mdb, id)->ConstGetMesh()->NumElements(), 6);
}

TEST_F(aso_RegenerationTest, SyncingTheMeshStampTakesThePartsMeshOverAndKeepsThePlacement) {
  bas_Mdb mdb = bas_Basis::Fetch();
  BoxPart(mdb, gme_Mesh::Orphan);
  gsl_Matrix placed = gsl_Matrix::Translation(gsl_Vector(0, 4, 0));
  int id = aso_Instance(mdb, "I1", "P", true, placed)->GetId();
  std::shared_ptr<gme_Mesh> finer(tst_HexBlock(2, 2, 2).release());
  ptoK_SetMesh(aso_PartOf(mdb, "P"), finer);
  aso_PartOf(mdb, "P").GetFeatureList().SetTimeStamp(ftr_TS_MESH, ftr_NextTimeStamp());
  bas_WorkingScope working(mdb);
  Get(mdb, id)->SyncTimeStamp(ftr_TS_MESH);
  EXPECT_EQ(ftr_ConstGetGmeMesh(aso_Assembly(mdb), id), finer.get());
  EXPECT_EQ(Get(mdb, id)->GetTransform()(1, 3), 4.0);
  EXPECT_EQ(Get(mdb, id)->GetPartTimeStamp(ftr_TS_MESH), aso_PartOf(mdb, "P").Timestamp(ftr_TS_MESH));
}

}  // namespace
