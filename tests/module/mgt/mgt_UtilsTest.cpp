// The status utilities of the mesh tools.
#include <string>
#include <vector>

#include "asoF_PartInstance.h"
#include "gdy_CompositeHit.h"
#include "mgt_Fixture.h"
#include "mgt_MeshPart.h"
#include "mgt_Utils.h"
#include "rgnF_Set.h"

namespace {

class mgt_UtilsTest : public mgt_Fixture {
protected:
  cow_List<gml_InstanceGC> OnBlock(std::vector<gml_GeometricComponent*> const& gcs) const {
    cow_List<gml_InstanceGC> list;
    for (gml_GeometricComponent* gc : gcs) list.Append(gml_InstanceGC(ftr_OWNER_ID, gc));
    return list;
  }
  // The block's cells: the first meshed, the second not.
  gml_CellGI* Cell(int i) const { return BlockModel().GetCell(i); }
  // A face of one cell only.
  gml_FaceGI* OuterFace(int cell) const {
    for (gml_FaceGI* f : Cell(cell)->Faces())
      if (!(f->PtrFrontCell() && f->PtrBackCell())) return f;
    return nullptr;
  }
  gml_CoedgeGI* CoedgeOf(gml_EdgeGI* edge) const { return BlockModel().EdgeToCoedge(edge); }
  // An edge of the shared face, and one on the second cell's far end.
  gml_EdgeGI* SharedEdge() const { return SharedFace()->Edges().front(); }
  gml_EdgeGI* FarEdge() const {
    for (gml_EdgeGI* e : OuterFace(2)->Edges()) {
      bool onShared = false;
      for (gml_FaceGI* f : e->Faces()) onShared = onShared || f == SharedFace();
      bool onFirst = false;
      for (gml_FaceGI* f : e->Faces())
        for (gml_FaceGI* g : Cell(1)->Faces()) onFirst = onFirst || f == g;
      if (!onShared && !onFirst) return e;
    }
    return nullptr;
  }
  rgnF_GeomSet* AssemblySet(cow_String const& name, std::vector<int> const& instances) {
    auto* s = new rgnF_GeomSet(nullptr, name);
    for (int instance : instances) s->AddEntity(instance, tst_GeomEntry(gml_FaceKind, 1));
    return s;
  }
};

TEST_F(mgt_UtilsTest, PartialMeshingOfTwoCellsSharingAFace) {
  ftr_PrimaryObject const* block = &PartNamed("Block");
  ASSERT_NE(SharedFace(), nullptr);
  ASSERT_NE(FarEdge(), nullptr);
  struct Case {
    char const* name;
    std::vector<gml_GeometricComponent*> gcs;
    bool partial;
  };
  std::vector<Case> const cases = {
      {"SharedFace", {SharedFace()}, true},
      {"BothCells", {Cell(1), Cell(2)}, true},
      {"MeshedCellAlone", {Cell(1)}, false},
      {"UnmeshedCellAlone", {Cell(2)}, false},
      {"FaceOfMeshedCellOnly", {OuterFace(1)}, false},
      {"FacesOfEachCell", {OuterFace(1), OuterFace(2)}, true},
      {"EdgeOfTheSharedFace", {CoedgeOf(SharedEdge())}, true},
      {"EdgeOfTheUnmeshedCellOnly", {CoedgeOf(FarEdge())}, false},
      {"VertexOfTheSharedFace", {SharedEdge()->StartVertex()}, true},
      {"NothingListed", {}, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mgt_PartiallyMeshed(block, OnBlock(c.gcs)), c.partial);
  }
  bool meshed = true;
  msh_Mesh const* mesh = mgt_MeshPart(block, 1000).ConstGetNativeMesh();
  EXPECT_TRUE(mgt_FacePartiallyMeshed(mesh, SharedFace(), meshed));
  EXPECT_TRUE(meshed);
  EXPECT_FALSE(mgt_FacePartiallyMeshed(mesh, OuterFace(2), meshed));
  EXPECT_FALSE(meshed);
  EXPECT_FALSE(mgt_FacePartiallyMeshed(nullptr, SharedFace(), meshed));
  EXPECT_TRUE(mgt_CoedgesArePartiallyMeshed(mgt_MeshPart(block, 1000), CoedgeOf(SharedEdge()), meshed));
  EXPECT_FALSE(mgt_CoedgesArePartiallyMeshed(mgt_MeshPart(block, 1000), Cell(1), meshed));
  // Components of a part without a native mesh are neither.
  gml_GeometricModel const* bare = mgt_MeshPart(&PartNamed("Bare"), 1000).ConstGetGM();
  cow_List<gml_InstanceGC> onBare;
  onBare.Append(gml_InstanceGC(ftr_OWNER_ID, bare->GetCell(1)));
  onBare.Append(gml_InstanceGC(ftr_OWNER_ID, bare->GetFace(1)));
  EXPECT_FALSE(mgt_PartiallyMeshed(&PartNamed("Bare"), onBare));
  EXPECT_FALSE(mgt_GCsMeshed(&PartNamed("Bare"), onBare));
  // Meshed components of the block.
  EXPECT_TRUE(mgt_GCsMeshed(block, OnBlock({Cell(2), Cell(1)})));
  EXPECT_FALSE(mgt_GCsMeshed(block, OnBlock({Cell(2)})));
  EXPECT_TRUE(mgt_RegionsHaveMesh(block, OnBlock({Cell(1)}), false));
  EXPECT_FALSE(mgt_RegionsHaveMesh(block, OnBlock({Cell(2)}), false));
  EXPECT_FALSE(mgt_RegionsHaveMesh(nullptr, OnBlock({Cell(1)}), false));
}

TEST_F(mgt_UtilsTest, PicksConvertToComponentsOfTheirInstances) {
  gdy_CompositeHitSet hits;
  hits.AddHit(gdy_CompositeHitCTX(gdy_SINGLE, gdy_GEOM_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, instance1), 3);
  hits.AddHit(gdy_CompositeHitCTX(gdy_SINGLE, gdy_GEOM_HITREC, gdy_VERTEX_HIT, gdy_NO_SIDE, instance2), 2);
  hits.AddHit(gdy_CompositeHitCTX(gdy_SINGLE, gdy_GEOM_HITREC, gdy_CELL_HIT, gdy_NO_SIDE, instance1), 1);
  cow_List<gml_InstanceGC> gcs;
  mgt_GetGCs(&Assembly(), &hits, gcs);
  ASSERT_EQ(gcs.Length(), 3);
  EXPECT_EQ(gcs[0].Owner(), instance1);
  EXPECT_EQ(gcs[0].GC(), BoxModel().EdgeToCoedge(BoxModel().GetEdge(3)));
  EXPECT_EQ(gcs[1].GC(), BoxModel().GetVertex(2));
  EXPECT_EQ(mgt_GetCoedge(&Assembly(), &hits), BoxModel().EdgeToCoedge(BoxModel().GetEdge(3)));
  EXPECT_EQ(mgt_GetVertex(&Assembly(), &hits), BoxModel().GetVertex(2));
  EXPECT_TRUE(mgt_GCsMeshed(&Assembly(), &hits));
  EXPECT_FALSE(mgt_PartiallyMeshed(&Assembly(), &hits));
  omu_Varray<int> ids{instance2};
  mgt_GetInstanceIds(gcs, ids);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{instance2, instance1}));
  EXPECT_EQ(mgt_GetCoedge(&Assembly(), nullptr), nullptr);
  gdy_CompositeHitSet meshHits;
  meshHits.AddHit(gdy_CompositeHitCTX(gdy_SINGLE, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, gdy_NO_SIDE, instance1), 3);
  EXPECT_EQ(mgt_GetVertex(&Assembly(), &meshHits), nullptr);
}

TEST_F(mgt_UtilsTest, ObjectLevelTests) {
  EXPECT_TRUE(mgt_POHasMesh(&Part()));
  EXPECT_TRUE(mgt_POHasNativeMesh(&Part()));
  EXPECT_FALSE(mgt_POHasNativeMesh(&MeshPart()));
  bool native = false, orphan = false;
  EXPECT_TRUE(mgt_POHasMesh(&MeshPart(), native, orphan));
  EXPECT_FALSE(native);
  EXPECT_TRUE(orphan);
  native = orphan = false;
  EXPECT_TRUE(mgt_POHasMesh(&Assembly(), native, orphan));
  EXPECT_TRUE(native && orphan);
  native = orphan = false;
  EXPECT_FALSE(mgt_POHasMesh(&PartNamed("Bare"), native, orphan));
  EXPECT_EQ(mgt_NumberOfPartsInPO(&Assembly()), 4);
  EXPECT_EQ(mgt_NumberOfPartsInPO(&Part()), 1);
  EXPECT_EQ(mgt_NumberOfCellsInPO(&Assembly()), 3);  // three instances of the one-cell box
  EXPECT_EQ(mgt_NumberOfCellsInPO(&PartNamed("Block")), 2);
  EXPECT_EQ(mgt_NumberOfRegionsInPO(&PartNamed("Block")), 2);
  EXPECT_EQ(mgt_NumberOfRegionsInGM(nullptr), 0);
  EXPECT_TRUE(mgt_HasCells(&Part()));
  EXPECT_FALSE(mgt_HasCells(&MeshPart()));
  EXPECT_FALSE(mgt_HasVirtualTopology(&Assembly()));
  EXPECT_FALSE(mgt_POHasBoundaryMesh(&Assembly()));
  EXPECT_FALSE(mgt_AllowMeshTechBndrFaces(&Part()));
  EXPECT_TRUE(mgt_POIsFullyLoaded(*bas_Basis::Current().ConstGetModel("Model-1"), Assembly()));
  EXPECT_TRUE(mgt_POIsFullyLoaded(*bas_Basis::Current().ConstGetModel("Model-1"), Part()));
  EXPECT_EQ(mgt_GetPartInstanceId(&Assembly(), "Part-1-2"), unsigned(instance2));
  // A name that is no active instance: 0 (and no fault).
  EXPECT_EQ(mgt_GetPartInstanceId(&Assembly(), "Part-9"), 0u);
  EXPECT_EQ(mgt_GetPartInstanceId(nullptr, "Part-1-1"), 0u);
}

TEST_F(mgt_UtilsTest, ShellFacesOfGeometryAndOfOrphanMeshes) {
  EXPECT_FALSE(mgt_HasShellFaces(&Part(), true));
  EXPECT_FALSE(mgt_HasShellFaces(&MeshPart(), true));  // hexahedra only
  EXPECT_TRUE(mgt_HasShellFaces(&PartNamed("Shell-1"), true));
  EXPECT_FALSE(mgt_HasShellFaces(&PartNamed("Shell-1"), false));
}

TEST_F(mgt_UtilsTest, AnAssemblyOfOneSuppressedInstanceIsEmpty) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  for (int id : {instance2, meshInstance, bareInstance}) ASSERT_TRUE(list.Delete(id));
  ASSERT_TRUE(list.Suppress(instance1));
  bas_Basis::Replace(mdb);
  ftr_PrimaryObject const* po = &Assembly();
  bool native = false, orphan = false;
  unsigned id = 77;
  EXPECT_FALSE(mgt_POHasMesh(po));
  EXPECT_FALSE(mgt_POHasMesh(po, native, orphan));
  EXPECT_FALSE(mgt_POHasNativeMesh(po));
  EXPECT_EQ(mgt_NumberOfPartsInPO(po), 0);
  EXPECT_EQ(mgt_NumberOfCellsInPO(po), 0);
  EXPECT_EQ(mgt_NumberOfRegionsInPO(po), 0);
  EXPECT_EQ(mgt_GetSingleCell(po, id), nullptr);
  EXPECT_EQ(id, 77u);
  EXPECT_FALSE(mgt_HasCells(po));
  EXPECT_FALSE(mgt_HasShellFaces(po, true));
  EXPECT_FALSE(mgt_HasVirtualTopology(po));
  EXPECT_FALSE(mgt_POHasBoundaryMesh(po));
  EXPECT_FALSE(mgt_AllowMeshTechBndrFaces(po));
  EXPECT_EQ(mgt_GetPartInstanceId(po, "Part-1-1"), 0u);
}

TEST_F(mgt_UtilsTest, SingleCell) {
  unsigned id = 0;
  EXPECT_EQ(mgt_GetSingleCell(&Part(), id), BoxModel().GetCell(1));
  EXPECT_EQ(id, 1000u);
  // Two instances of the one-cell box: no single cell.
  id = 0;
  EXPECT_EQ(mgt_GetSingleCell(&Assembly(), id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(mgt_GetSingleCell(&PartNamed("Block"), id), nullptr);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  for (int i : {instance1, instance2, meshInstance}) ASSERT_TRUE(list.Delete(i));
  bas_Basis::Replace(mdb);
  EXPECT_NE(mgt_GetSingleCell(&Assembly(), id), nullptr);
  EXPECT_EQ(id, unsigned(bareInstance));
}

TEST_F(mgt_UtilsTest, DeleteMeshIfNeeded) {
  AddSet("", AssemblySet("OnPart11", {instance1}));
  AddSet("", AssemblySet("OnBare", {bareInstance}));
  AddSet("", AssemblySet("OnMesh", {meshInstance}));
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_WorkingScope working(mdb);
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  auto const* bare = ftr_Accessor<asoF_PartInstance>::ConstGet(assembly.ConstGetFeatureList(), bareInstance, false);
  double stamp = bare->GetTimeStamp(ftr_TS_MESH);
  // An instance without a mesh has its mesh deleted all the same.
  mgt_DeleteMeshIfNeeded("Model-1", assembly, rgnC_Region("OnBare", "Assembly", 0, rgnC_GEOMETRY, false));
  bare = ftr_Accessor<asoF_PartInstance>::ConstGet(assembly.ConstGetFeatureList(), bareInstance, false);
  EXPECT_GT(bare->GetTimeStamp(ftr_TS_MESH), stamp);
  // An orphan mesh is never deleted here.
  mgt_DeleteMeshIfNeeded("Model-1", assembly, rgnC_Region("OnMesh", "Assembly", 0, rgnC_GEOMETRY, false));
  EXPECT_TRUE(mgt_MeshPart(&assembly, unsigned(meshInstance)).HasMesh());
  // A native mesh on the region's faces goes; the other instance keeps its own.
  mgt_DeleteMeshIfNeeded("Model-1", assembly, rgnC_Region("OnPart11", "Assembly", 0, rgnC_GEOMETRY, false));
  EXPECT_FALSE(mgt_MeshPart(&assembly, unsigned(instance1)).HasMesh());
  EXPECT_TRUE(mgt_MeshPart(&assembly, unsigned(instance2)).HasMesh());
}

TEST_F(mgt_UtilsTest, InstanceComponentsOfRegions) {
  AddSet("", AssemblySet("Both", {instance1, instance2}));
  AddSet("", AssemblySet("First", {instance1}));
  rgnC_Region both("Both", "Assembly", 0, rgnC_GEOMETRY, false), first("First", "Assembly", 0, rgnC_GEOMETRY, false);
  mgt_GCArray out;
  mgt_GetInstGCs(cow_List<rgnC_Region>{both, first}, &Assembly(), "Model-1", unsigned(instance1), out);
  EXPECT_TRUE(out.IsEmpty());  // the region of two instances ends the walk
  mgt_GetInstGCs(cow_List<rgnC_Region>{first, both}, &Assembly(), "Model-1", unsigned(instance1), out);
  ASSERT_EQ(out.Length(), 1);
  EXPECT_EQ(out[0], BoxModel().GetFace(1));
  out.Clear();
  mgt_GetInstGCs(cow_List<rgnC_Region>{first}, &Assembly(), "Model-1", unsigned(instance2), out);
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(mgt_UtilsTest, ReinforcementNamesAndIds) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = ptoK_GetPartRepos(mdb, "Model-1").Get("Part-1");
  part.GetReinfManager()->AppendReinforcement(&part, 41, "Skin-1", true);
  part.GetReinfManager()->AppendReinforcement(&part, 42, "Stringer-1", false);
  bas_Basis::Replace(mdb);
  EXPECT_EQ(mgt_GetReinfIdFromName(&Part(), 1000, "Skin-1", true), 41u);
  EXPECT_EQ(mgt_GetReinfIdFromName(&Part(), 1000, "Skin-1", false), 0u);
  EXPECT_EQ(mgt_GetReinfIdFromName(&Part(), 1000, "Stringer-1", false), 42u);
  EXPECT_EQ(mgt_GetReinfIdFromName(nullptr, 1000, "Skin-1", true), 0u);
  EXPECT_EQ(mgt_GetReinfIdFromName(&Assembly(), 1000, "Skin-1", true), 0u);  // no manager
  bool skin = false;
  EXPECT_EQ(mgt_GetReinfNameFromId(&Part(), 1000, 41, skin).Std(), "Skin-1");
  EXPECT_TRUE(skin);
  EXPECT_EQ(mgt_GetReinfNameFromId(&Part(), 1000, 42, skin).Std(), "Stringer-1");
  EXPECT_FALSE(skin);
  skin = true;
  EXPECT_TRUE(mgt_GetReinfNameFromId(&Part(), 1000, 43, skin).IsEmpty());
  EXPECT_TRUE(skin);  // unchanged
}

TEST_F(mgt_UtilsTest, EntirePartSelected) {
  gml_GeometricModel const& box = BoxModel();
  gml_GeometricComponent const* cell = box.GetCell(1);
  gml_GeometricComponent const* face = box.GetFace(1);
  EXPECT_TRUE(mgt_EntirePartSelected(&cell, 1));
  EXPECT_FALSE(mgt_EntirePartSelected(&face, 1));
  // None given: false instead of reading a first component.
  EXPECT_FALSE(mgt_EntirePartSelected(&cell, 0));
  cow_List<gml_InstanceGC> list;
  EXPECT_TRUE(mgt_EntirePartSelected(&Assembly(), list));
  list.Append(gml_InstanceGC(instance1, box.GetCell(1)));
  EXPECT_TRUE(mgt_EntirePartSelected(&Assembly(), list));
  list.Append(gml_InstanceGC(instance2, box.GetFace(2)));
  EXPECT_TRUE(mgt_EntirePartSelected(&Assembly(), list));  // the cell is listed, whatever its instance
  EXPECT_FALSE(mgt_EntirePartSelected(&PartNamed("Block"), OnBlock({Cell(1)})));
  EXPECT_TRUE(mgt_EntirePartSelected(&PartNamed("Block"), OnBlock({Cell(2), Cell(1)})));
}

TEST_F(mgt_UtilsTest, RegionsOfComponents) {
  mgt_GCArray out;
  mgt_GetRegionsOfGCs(mgt_GCArray{SharedFace(), OuterFace(1)}, out);
  ASSERT_EQ(out.Length(), 2);
  EXPECT_EQ(out[0], SharedFace()->PtrFrontCell());
  EXPECT_EQ(out[1], SharedFace()->PtrBackCell());
  out.Clear();
  mgt_GetRegionsOfGCs(mgt_GCArray{SharedEdge()->StartVertex()}, out);
  EXPECT_EQ(out.Length(), 2);
  out.Clear();
  mgt_GetRegionsOfGCs(mgt_GCArray{CoedgeOf(FarEdge())}, out);
  ASSERT_EQ(out.Length(), 1);
  EXPECT_EQ(out[0], Cell(2));
}

TEST_F(mgt_UtilsTest, ManualDiscreteCoedgesAreOrderedAgain) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = ptoK_GetPartRepos(mdb, "Model-1").Get("Part-1");
  gml_GeometricModel const* gm = ptoK_ConstGetGM(part);
  gml_CoedgeGI const* coedge = gm->EdgeToCoedge(gm->GetEdge(1));
  msh_Mesh* mesh = const_cast<msh_Mesh*>(mgt_MeshPart(&part, 1000).ConstGetNativeMesh());
  msh_DCoedge* d = mesh->GetDiscreteCoedge(coedge);
  ASSERT_NE(d, nullptr);
  d->SetManual(true);
  mgt_UpdateManualDiscreteCoedgesAtCoedge(&part, 1000, coedge->Partner() ? coedge->Partner() : coedge);
  EXPECT_TRUE(d->OrderKnown());
  msh_DCoedge* other = mesh->GetDiscreteCoedge(gm->EdgeToCoedge(gm->GetEdge(2)));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->OrderKnown());  // not marked manual
  d->InitIsOrdered();
  mgt_UpdateManualDiscreteCoedgesAtVertex(&part, 1000, gm->GetEdge(1)->StartVertex());
  EXPECT_TRUE(d->OrderKnown());
}

struct OverlapCase {
  char const* name;
  double a0, a1, b0, b1;
  bool overlap;
};

class mgt_IntervalsTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(mgt_IntervalsTest, ClosedIntervalsShareAPoint) {
  OverlapCase const& c = GetParam();
  EXPECT_EQ(mgt_IntervalsOverlap(c.a0, c.a1, c.b0, c.b1), c.overlap);
  EXPECT_EQ(mgt_IntervalsOverlap(c.b0, c.b1, c.a0, c.a1), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(Intervals, mgt_IntervalsTest,
                         ::testing::Values(OverlapCase{"TouchingEnds", 0, 1, 1, 2, true},
                                           OverlapCase{"Apart", 0, 1, 2, 3, false},
                                           OverlapCase{"Inside", 0, 3, 1, 2, true},
                                           OverlapCase{"Crossing", 0, 2, 1, 3, true},
                                           OverlapCase{"Same", 1, 1, 1, 1, true},
                                           OverlapCase{"JustApart", 0, 1, 1.000001, 2, false}),
                         [](::testing::TestParamInfo<OverlapCase> const& info) { return std::string(info.param.name); });

TEST(mgt_MinMax, OrdersTwoValues) {
  double lo = 0, hi = 0;
  mgt_MinMax(3, -1, lo, hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 3);
  mgt_MinMax(2, 2, lo, hi);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 2);
}

TEST(mgt_CountPreviewElements, CountsThePreviewFacesOfANativeMesh) {
  std::unique_ptr<ome_Mesh> quads = tst_QuadBlock(3, 1);
  msh_Mesh2D mesh(1000, std::make_unique<bme_NodeData>(quads->ConstGetNodeData()),
                  std::make_unique<bme_ElementData>(quads->ConstGetElementData()));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* preview = dfl->Append(std::make_unique<msh_DFace>(nullptr));
  preview->SetPreview(true);
  preview->Append(0);
  preview->Append(2);
  dfl->Append(std::make_unique<msh_DFace>(nullptr))->Append(1);
  mesh.SetDfl(std::move(dfl));
  int tri = 5, quad = 1;
  mgt_CountPreviewElements(&mesh, tri, quad);
  EXPECT_EQ(tri, 0);
  EXPECT_EQ(quad, 3);  // added onto the count given
  EXPECT_TRUE(mesh.ContainsPreviewElems());
  tri = 5;
  quad = 0;
  mgt_CountPreviewElements(quads.get(), tri, quad);  // an orphan mesh has no preview
  EXPECT_EQ(tri, 0);
  EXPECT_EQ(quad, 0);
}

}  // namespace
