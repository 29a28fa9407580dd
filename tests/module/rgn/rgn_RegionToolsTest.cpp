// The region tools beneath the commands, on the fixture model: connectivity
// of regions, gathering regions into a set, label and surface codes,
// internal names, regions by name, and region queries.
#include <gtest/gtest.h>

#include "bas_Mdb.h"
#include "ftr_CmdClient.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "modC_Step.h"
#include "ome_Mesh.h"
#include "rgnK_Connectivity.h"
#include "rgnK_MeshSets.h"
#include "rgnK_RegionArgs.h"
#include "rgnK_RegionQueries.h"
#include "rgnK_RegionToSet.h"
#include "rgnK_Utils.h"
#include "tst_Mesh.h"
#include "tst_Region.h"

namespace {

rgnF_GeomEntry Entry(int kind, int index) {
  rgnF_GeomEntry e;
  e.kind = kind;
  e.index = index;
  e.sideCode = gdy_NO_SIDE;
  return e;
}

class RegionToolsTest : public tst_RegionFixture {
protected:
  int FaceSet(cow_String const& name, std::vector<int> faces, int flags = rgnC_GEOMETRY) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags);
    for (int f : faces) s->AddEntity(1000, Entry(gml_FaceKind, f));
    return AddSet("Part-1", s);
  }
  int ElementSet(cow_String const& name, std::vector<int> elements, cow_String const& object = "Mesh-1") {
    auto* s = new rgnF_MeshSet(nullptr, name, rgnC_ELEMENTS);
    for (int e : elements) s->AddRecord(rgnF_MeshRecord{1003, 1000, e, 116});
    return AddSet(object, s);
  }
  rgnK_Region On(cow_String const& object, cow_String const& name) {
    ftr_FeatureList const& list = bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(object)->ConstGetFeatureList();
    rgnF_Set const* set = rgnF_Utils::GetSet(list, name);
    return rgnK_Region(list, object, set ? set : rgnF_Utils::GetSurface(list, name));
  }
  // Face indices (1-based) of the box around face 1: a neighbour and the
  // opposite one.
  std::pair<int, int> NeighbourAndOpposite() {
    gml_FaceGI const* f = BoxModel().GetFace(1);
    int neighbour = 0, opposite = 0;
    for (int g = 2; g <= 6; ++g) {
      bool shares = false;
      for (gml_EdgeGI const* e : BoxModel().GetFace(g)->Edges())
        for (gml_EdgeGI const* fe : f->Edges()) shares = shares || e == fe;
      (shares ? neighbour : opposite) = g;
    }
    return {neighbour, opposite};
  }
};

TEST_F(RegionToolsTest, GeometricConnectivityGoesThroughSharedBoundaries) {
  auto [neighbour, opposite] = NeighbourAndOpposite();
  gml_GeometricModel const& gm = BoxModel();
  auto disjoint = [&](std::vector<gml_GeometricComponent*> gcs) {
    omu_Varray<gml_GeometricComponent*> list;
    for (auto* gc : gcs) list.Add(gc);
    rgnK_Entities e;
    e.SetData(&gm, list);
    return e.IsDisjoint();
  };
  EXPECT_FALSE(disjoint({gm.GetFace(1), gm.GetFace(neighbour)}));
  EXPECT_TRUE(disjoint({gm.GetFace(1), gm.GetFace(opposite)}));
  EXPECT_FALSE(disjoint({gm.GetFace(1)}));
  EXPECT_FALSE(disjoint({}));
  // Two edges of one face share a vertex at least for some pair.
  std::vector<gml_EdgeGI*> edges = gm.GetFace(1)->Edges();
  EXPECT_FALSE(disjoint({gm.EdgeToCoedge(edges[0]), gm.EdgeToCoedge(edges[1])}));
  omu_Varray<gml_GeometricComponent*> mixed;
  mixed.Add(gm.GetCell(1));
  mixed.Add(gm.GetFace(1));
  rgnK_Entities e;
  EXPECT_THROW_TEXT(e.SetData(&gm, mixed), nex_TextException, "Cannot handle non-homogeneous regions");
}

TEST_F(RegionToolsTest, MeshConnectivityOfElementsAndNodes) {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(MeshPart().ConstGetFeatureList(), 1000);
  ASSERT_NE(mesh, nullptr);
  auto hits = [](int kind, std::vector<int> numbers) {
    gdy_CompositeHitSet s;
    for (int n : numbers) s.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_SET_HITREC, kind, gdy_NO_SIDE, 1000), n);
    return s;
  };
  rgnK_Entities elements;
  elements.SetData(mesh, hits(gdy_ELEMENT_HIT, {0, 1}));
  EXPECT_FALSE(elements.IsDisjoint());
  // Nodes 0 and 1 are joined by an element edge; nodes 0 and 4 (diagonal of
  // the bottom face of a 2 x 1 x 1 block) are not.
  rgnK_Entities edgeNodes, diagonal;
  edgeNodes.SetData(mesh, hits(gdy_NODE_HIT, {0, 1}));
  diagonal.SetData(mesh, hits(gdy_NODE_HIT, {0, 4}));
  EXPECT_FALSE(edgeNodes.IsDisjoint());
  EXPECT_TRUE(diagonal.IsDisjoint());
  gdy_CompositeHitSet mixed = hits(gdy_ELEMFACE_HIT, {3});
  mixed.AddCompositeHitSet(hits(gdy_NODE_HIT, {0}));
  rgnK_Entities bad;
  EXPECT_THROW_TEXT(bad.SetData(mesh, mixed), nex_TextException, "Cannot handle non-homogeneous regions");
  rgnK_Entities cells;
  EXPECT_THROW_TEXT(cells.SetData(mesh, hits(gdy_CELL_HIT, {1})), nex_TextException,
                    "Disjoint region query NYI for given region");
  EXPECT_EQ(rgnK_MessageMap::LabelString(rgnK_NO_ERRORS).Std(), "No errors.");
  EXPECT_EQ(rgnK_MessageMap::LabelString(rgnK_MessageEnum(7)).Std(), "0");
}

TEST_F(RegionToolsTest, RegionDisjointnessAndChecks) {
  auto [neighbour, opposite] = NeighbourAndOpposite();
  FaceSet("Near", {1, neighbour});
  FaceSet("Far", {1, opposite});
  EXPECT_FALSE(On("Part-1", "Near").IsDisjoint());
  EXPECT_TRUE(On("Part-1", "Far").IsDisjoint());
  EXPECT_TRUE(On("Part-1", "Near").OriginalPartInstancesStillExist());
  EXPECT_FALSE(On("Part-1", "Near").IsDoubleSided());
}

TEST_F(RegionToolsTest, GatheringRegionsRefusesMixingAndAnEmptyBuilderMakesNothing) {
  FaceSet("F", {1, 2});
  ElementSet("E", {0}, "Part-1");
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Part-1")->GetFeatureList();
  rgnK_RegionToSet empty(&list, false);
  int count = list.Count();
  EXPECT_EQ(empty.ConstructSet("None", false), -1);
  EXPECT_EQ(list.Count(), count);
  rgnK_RegionToSet sets(&list, false);
  sets.AppendRegion(rgnK_Region(list, "Part-1", rgnF_Utils::GetSet(list, "F")));
  EXPECT_THROW_TEXT(sets.AppendRegion(rgnK_Region(list, "Part-1", rgnF_Utils::GetSet(list, "E"))), nex_TextException,
                    "Cannot merge the selected sets. All sets must contain either geometry or mesh exclusively.");
  rgnK_RegionToSet surfaces(&list, true);
  surfaces.AppendRegion(rgnK_Region(list, "Part-1", rgnF_Utils::GetSet(list, "E")));
  EXPECT_THROW_TEXT(surfaces.AppendRegion(rgnK_Region(list, "Part-1", rgnF_Utils::GetSet(list, "F"))),
                    nex_TextException,
                    "Cannot merge the selected surfaces. All surfaces must contain either geometry or mesh exclusively.");
  // The gathered faces still make a set.
  int id = sets.ConstructSet("Copy", true);
  ASSERT_GT(id, 0);
  rgnF_Set const* copy = rgnF_Utils::GetSetById(list, id);
  EXPECT_TRUE(copy->IsInternal());
  EXPECT_EQ(dynamic_cast<rgnF_GeomSet const*>(copy)->RecoverInput(1000).Length(), 2);
}

TEST_F(RegionToolsTest, ExcludedEdgesStayExcludedInASetAndAreDroppedFromASurface) {
  auto* s = new rgnF_GeomSet(nullptr, "X", rgnC_GEOMETRY);
  s->AddEntity(1000, Entry(gml_FaceKind, 1));
  std::vector<gml_EdgeGI*> edges = BoxModel().GetFace(1)->Edges();
  rgnF_GeomEntry x = Entry(gml_CoedgeKind, BoxModel().EdgeToCoedge(edges[0])->GetGCIndex());
  x.sideCode = rgnK_MakeSideCode(gdy_NO_SIDE, true);
  s->AddEntity(1000, x);
  AddSet("Part-1", s);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Part-1")->GetFeatureList();
  rgnK_Region region(list, "Part-1", rgnF_Utils::GetSet(list, "X"));
  rgnK_RegionToSet set(&list, false);
  set.AppendRegion(region);
  std::unique_ptr<rgnF_Set> made(set.GetNewSet("Y", false));
  cow_List<rgnF_GeomEntry> entries = static_cast<rgnF_GeomSet*>(made.get())->RecoverInput(1000);
  ASSERT_EQ(entries.Length(), 2);
  EXPECT_TRUE(rgnK_IsExcludedLowerDimEntity(entries[1].sideCode));
  rgnK_RegionToSet surface(&list, true);
  surface.AppendRegion(region);
  std::unique_ptr<rgnF_Set> surf(surface.GetNewSet("Z", false));
  EXPECT_EQ(static_cast<rgnF_GeomSet*>(surf.get())->RecoverInput(1000).Length(), 1);
}

TEST_F(RegionToolsTest, FaceAndEdgeCodesOfEncodedSurfaces) {
  EXPECT_EQ(rgnK_EncodedSurface(103, 5, false).Code(), 43);
  EXPECT_EQ(rgnK_EncodedSurface(103, 5, false).CType(), 1002);
  EXPECT_EQ(rgnK_EncodedSurface::Edge(103, 5, 3, 2).Code(), 174);
  EXPECT_EQ(rgnK_EncodedSurface::Edge(103, 5, 3, 2).CType(), 1001);
  // A two-dimensional element's side is an edge of its one face.
  EXPECT_EQ(rgnK_EncodedSurface(102, 5, true).Code(), (5 * 8 + 0) * 4 + 2);
  EXPECT_EQ(rgnK_RemoveQuotes("\"Part-1-1\"").Std(), "Part-1-1");
}

TEST_F(RegionToolsTest, LabelSetsCreateFromWhatIsFoundAndReplaceOnlyWhenSomethingIs) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& mesh = *mdb.GetModel("Model-1")->GetPart("Mesh-1");
  int id = 0;
  EXPECT_EQ(rgnK_CreateMeshSet(mesh, nullptr, rgnC_NODE_SET, "N", cow_List<int>{101, 102, 999}, id, false, false),
            rgnC_INCOMPLETE);
  ASSERT_GT(id, 0);
  rgnK_LabelMap map;
  map.Set("", cow_List<int>{103});
  EXPECT_EQ(rgnK_CreateMeshSet(mesh, nullptr, rgnC_NODE_SET, "N", map, id, true, false), rgnC_COMPLETE);
  auto const* set = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSet(mesh.ConstGetFeatureList(), "N"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetNumEntities(), 3);  // kept data and the new node
  EXPECT_EQ(rgnK_CreateMeshSet(mesh, nullptr, rgnC_NODE_SET, "N", cow_List<int>{999}, id, false, false),
            rgnC_NOT_CREATED);
  EXPECT_EQ(id, 0);
  EXPECT_NE(rgnF_Utils::GetSet(mesh.ConstGetFeatureList(), "N"), nullptr);
  // A surface of nothing keeps an old surface of the name.
  rgnK_SurfaceMap none;
  none.Set("", cow_List<rgnK_EncodedSurface>{rgnK_EncodedSurface(100, 999, false)});
  EXPECT_EQ(rgnK_CreateMeshSurface(mesh, nullptr, "S", none, true, false), 0);
}

TEST_F(RegionToolsTest, InternalNamesGetACounterWhileTheNameIsInUse) {
  auto next = [&] { return Part().ConstGetFeatureList().NextId(); };
  EXPECT_EQ(rgnK_UniqueInternalSetName("_G", Part().ConstGetFeatureList()).Std(), "_G" + std::to_string(next()));
  // A set named after the id the list gives next but one: once it is in,
  // that name is the candidate and is taken.
  std::string taken = "_G" + std::to_string(next() + 1);
  FaceSet(taken.c_str(), {1});
  EXPECT_EQ(rgnK_UniqueInternalSetName("_G", Part().ConstGetFeatureList()).Std(), taken + "-1");
  FaceSet((taken + "-1").c_str(), {2});
  std::string again = "_G" + std::to_string(next());
  EXPECT_EQ(rgnK_UniqueInternalSetName("_G", Part().ConstGetFeatureList()).Std(), again);
  // A surface of the candidate name counts as in use too.
  std::string surface = "_PickedSurf" + std::to_string(next() + 1);
  FaceSet(surface.c_str(), {3}, rgnC_GEOMETRY | rgnC_SURFACE);
  EXPECT_EQ(rgnK_UniqueInternalSetName("_PickedSurf", Part().ConstGetFeatureList()).Std(), surface + "-1");
}

TEST_F(RegionToolsTest, RegionsByNameAndInstancePaths) {
  FaceSet("F", {1});
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
  cow_List<cow_String> path;
  rgnK_Region own = rgnK_GetRegion(Part(), "Part-1", 0, "F", path);
  EXPECT_TRUE(own.IsValid());
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_FALSE(rgnK_GetRegion(Part(), "Part-1", 0, "", path).IsValid());
  rgnK_Region through = rgnK_GetRegion(Assembly(), "Assembly", 0, "Part-1-1.F", path);
  EXPECT_EQ(path, (cow_List<cow_String>{"dummy-part-name", "Part-1-1"}));
  EXPECT_TRUE(through.IsValid());
  EXPECT_EQ(through.InstanceIds(true), cow_List<int>::Of(instance1));
  EXPECT_EQ(rgnK_InstancePathFromName("a.b.c"), (cow_List<cow_String>{"dummy-part-name", "a"}));
}

TEST_F(RegionToolsTest, QueriesOnRegionsAndSets) {
  cow_Map<int, cow_List<int>> ids, unique;
  ids.Set(1000, cow_List<int>{5, 3, 5, 1});
  ids.Set(7, cow_List<int>{2});
  EXPECT_EQ(rgnK_GetUniqueIds(ids, unique), 4);
  EXPECT_EQ(*unique.Find(1000), (cow_List<int>{1, 3, 5}));
  EXPECT_EQ(rgnK_GetRegionParentDim(&Part().ConstGetFeatureList(), cow_List<int>::Of(1000), true), rgnK_DIM_SOLID);
  EXPECT_EQ(rgnK_GetRegionParentDim(&MeshPart().ConstGetFeatureList(), cow_List<int>::Of(1000), false),
            rgnK_DIM_SOLID);
  ElementSet("E", {0});
  rgnK_CoordTable coords = rgnK_GetNodalCoords(On("Mesh-1", "E"), MeshPart(), false);
  ASSERT_EQ(coords.Count(), 1);
  EXPECT_EQ(coords.Find(1000)->Rows(), 8);
  FaceSet("_In", {1}, rgnC_GEOMETRY);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Part-1")->GetFeatureList();
  static_cast<rgnF_Set*>(list.Get(list.GetId("_In")))->SetInternalMark(1);
  EXPECT_EQ(rgnK_GetInternalSetNamesWithPrefix(list, "_I", cow_List<cow_String>{"_In", "_In", "Other"}),
            cow_List<cow_String>::Of("_In"));
  rgnK_CoordTable centroids = rgnK_GetElementCentroids(On("Mesh-1", "E"), MeshPart(), 1003, false, false);
  ASSERT_EQ(centroids.Find(1000)->Rows(), 1);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(MeshPart().ConstGetFeatureList(), 1000);
  double expected[3] = {0, 0, 0};
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 3; ++c) expected[c] += mesh->ConstGetNodeData().Coords(mesh->ConstGetElementData().Connectivity(0)[k])[c] / 8;
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(centroids.Find(1000)->ConstAt(0, c), expected[c]);
  EXPECT_EQ(rgnK_SideIndexFromName("E3", true), 2);
  EXPECT_EQ(rgnK_SideIndexFromName("E1", true), 0);
  EXPECT_EQ(rgnK_SideIndexFromName("S6", false), 5);
  int rgb[3] = {255, 0, 0};
  EXPECT_EQ(rgnK_CreateColorSet(&list, "Red", rgb), 0);
  EXPECT_FALSE(rgnK_SingleInstance(nullptr, 0));
}

gdy_CompositeHitSet Picks(int kind, int instance, std::vector<int> numbers) {
  gdy_CompositeHitSet hits;
  for (int n : numbers) hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance), n);
  return hits;
}

TEST_F(RegionToolsTest, SelectionChecksFollowTheRegionType) {
  Change("", [](ftr_FeatureList& l, int id) {
    ftr_Theory t = l.GetTheory(id);
    t.type = ftr_Theory::ANALYTIC_RIGID;
    l.SetTheory(id, t);
  }, instance1);
  ftr_FeatureList const& list = Assembly().ConstGetFeatureList();
  EXPECT_FALSE(rgnK_AnalyticalRigidSelection(nullptr, list));
  EXPECT_TRUE(rgnK_ValidSelectionForRegionType(nullptr, list, 1));
  modC_PickStep deformable(nullptr, 1);
  deformable.AddPrevSelections(Picks(gdy_FACE_HIT, instance2, {1}));
  EXPECT_FALSE(rgnK_AnalyticalRigidSelection(&deformable, list));
  modC_PickStep rigidFace(nullptr, 2);
  rigidFace.AddPrevSelections(Picks(gdy_FACE_HIT, instance1, {1}));
  EXPECT_TRUE(rgnK_AnalyticalRigidSelection(&rigidFace, list));
  modC_PickStep rigidEdge(nullptr, 3);
  rigidEdge.AddPrevSelections(Picks(gdy_EDGE_HIT, instance1, {1}));
  EXPECT_TRUE(rgnK_AnalyticalRigidSelection(&rigidEdge, list));
  modC_PickStep twoInstances(nullptr, 4);
  twoInstances.AddPrevSelections(Picks(gdy_EDGE_HIT, instance1, {1}));
  twoInstances.AddPrevSelections(Picks(gdy_EDGE_HIT, instance2, {2}));
  struct Case {
    modC_PickStep const* step;
    unsigned type;
    bool valid;
  } const cases[] = {
      {&rigidFace, 1, false}, {&rigidFace, 2, false}, {&rigidFace, 7, false}, {&rigidFace, 5, true},
      {&rigidEdge, 1, true},  {&deformable, 1, true}, {&rigidFace, 3, true},  {&twoInstances, 3, false},
      {&twoInstances, 4, true},
  };
  for (Case const& c : cases)
    EXPECT_EQ(rgnK_ValidSelectionForRegionType(c.step, list, c.type), c.valid) << "type " << c.type;
}

TEST_F(RegionToolsTest, LabelMapsCreateWhatIsFoundAndKeepTheTypeCodeOfAKeptSet) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& mesh = *mdb.GetModel("Model-1")->GetPart("Mesh-1");
  rgnK_LabelMap map;
  map.Set("", cow_List<int>{101, 102, 999});
  int id = 0;
  EXPECT_EQ(rgnK_CreateMeshSet(mesh, nullptr, rgnC_NODE_SET, "N", map, id, false, false), rgnC_INCOMPLETE);
  ASSERT_GT(id, 0);
  rgnF_Set const* set = rgnF_Utils::GetSet(mesh.ConstGetFeatureList(), "N");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(dynamic_cast<rgnF_MeshSet const*>(set)->GetNumEntities(), 2);
  // An unknown instance (quotes removed before the lookup) is skipped.
  rgnK_LabelMap unknown;
  unknown.Set("\"Nowhere\"", cow_List<int>{101});
  EXPECT_EQ(rgnK_CreateMeshSet(mesh, nullptr, rgnC_NODE_SET, "U", unknown, id, false, false), rgnC_NOT_CREATED);
  EXPECT_EQ(id, 0);
  // Keeping an old set of the kind keeps its data and its type code.
  static_cast<rgnF_Set*>(mesh.GetFeatureList().Get(mesh.GetFeatureList().GetId("N")))->SetTypeCode(6);
  EXPECT_EQ(rgnK_CreateMeshSet(mesh, nullptr, rgnC_NODE_SET, "N", cow_List<int>{103}, id, true, false),
            rgnC_COMPLETE);
  set = rgnF_Utils::GetSet(mesh.ConstGetFeatureList(), "N");
  EXPECT_EQ(dynamic_cast<rgnF_MeshSet const*>(set)->GetNumEntities(), 3);
  EXPECT_EQ(set->GetTypeCode(), 6);
  // An element import does not keep a node set.
  EXPECT_EQ(rgnK_CreateMeshSet(mesh, nullptr, rgnC_ELEMENT_SET, "N", cow_List<int>{101}, id, true, false),
            rgnC_COMPLETE);
  set = rgnF_Utils::GetSet(mesh.ConstGetFeatureList(), "N");
  EXPECT_EQ(dynamic_cast<rgnF_MeshSet const*>(set)->GetNumEntities(), 1);
  EXPECT_EQ(set->GetTypeCode(), 0);
}

TEST_F(RegionToolsTest, GasketFacesAreStoredOnTheirPlainFacesElementByElement) {
  // Element 0 is a plain brick, element 1 a gasket on the same nodes.
  std::unique_ptr<ome_Mesh> mixed = tst_HexBlock(1, 1, 1);
  bme_ElementData& ed = mixed->GetElementData();
  std::vector<int> row(ed.Connectivity(0), ed.Connectivity(0) + 8);
  ed.AddClass(bme_ElementClass::ConstructObject(1, "GK3D8", row));
  ASSERT_EQ(ed.NumElements(), 2);
  struct Case {
    int side, element, stored;
  } const cases[] = {{107, 0, 107}, {107, 1, 100}, {106, 1, 101}, {106, 0, 106}, {103, 1, 103}, {107, 1, 100}};
  cow_List<rgnK_EncodedSurface> faces;
  for (Case const& c : cases) faces.Append(rgnK_EncodedSurface(c.side, c.element, false));
  omu_Varray<int> data;
  rgnK_CreateMeshSurfacePickData(faces, 1000, mixed.get(), data);
  ASSERT_EQ(data.Length(), 4 * int(std::size(cases)));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    EXPECT_EQ(data[4 * i], 1002) << i;
    EXPECT_EQ(data[4 * i + 2], faces[i].Code()) << i;
    EXPECT_EQ(data[4 * i + 3], cases[i].stored) << i;
  }
  // Nothing is written without a mesh.
  omu_Varray<int> none;
  rgnK_CreateMeshSurfacePickData(faces, 1000, nullptr, none);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(RegionToolsTest, MergingMeshSetsAndsTheirTypeCodes) {
  int a = ElementSet("A", {0});
  int b = ElementSet("B", {1});
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Mesh-1")->GetFeatureList();
  static_cast<rgnF_Set*>(list.Get(a))->SetTypeCode(3);
  static_cast<rgnF_Set*>(list.Get(b))->SetTypeCode(6);
  rgnK_RegionToSet merge(&list, false);
  merge.AppendRegion(rgnK_Region(list, "Mesh-1", rgnF_Utils::GetSet(list, "A")));
  merge.AppendRegion(rgnK_Region(list, "Mesh-1", rgnF_Utils::GetSet(list, "B")));
  EXPECT_EQ(merge.GetContent(), rgnK_RegionToSet::MESH);
  int id = merge.ConstructSet("AB", false);
  ASSERT_GT(id, 0);
  rgnF_Set const* made = rgnF_Utils::GetSetById(list, id);
  EXPECT_EQ(made->GetTypeCode(), 2);
  EXPECT_EQ(dynamic_cast<rgnF_MeshSet const*>(made)->GetNumEntities(), 2);
}

TEST_F(RegionToolsTest, FaceCentroidsOfAMeshSurfaceFollowTheirSideNames) {
  auto* s = new rgnF_MeshSet(nullptr, "Faces", rgnC_ELEMENTS | rgnC_SURFACE);
  s->AddRecord(rgnF_MeshRecord{1002, 1000, 0 * 8 + 1, 101});
  s->AddRecord(rgnF_MeshRecord{1002, 1000, 1 * 8 + 4, 104});
  AddSet("Mesh-1", s);
  rgnK_CoordTable centroids = rgnK_GetElementCentroids(On("Mesh-1", "Faces"), MeshPart(), 1002, false, false);
  ASSERT_EQ(centroids.Count(), 1);
  ASSERT_EQ(centroids.Find(1000)->Rows(), 2);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(MeshPart().ConstGetFeatureList(), 1000);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  int const rows[2][2] = {{0, 1}, {1, 4}};  // element, face
  for (int r = 0; r < 2; ++r) {
    int element = rows[r][0], face = rows[r][1];
    shp_Topology const& t = ed.Topology(element);
    double expected[3] = {0, 0, 0};
    for (int k = 0; k < t.NumFaceNodes(face); ++k)
      for (int c = 0; c < 3; ++c)
        expected[c] += mesh->ConstGetNodeData().Coords(ed.Connectivity(element)[t.FaceNodes(face)[k]])[c] /
                       t.NumFaceNodes(face);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(centroids.Find(1000)->ConstAt(r, c), expected[c], 1e-12) << r;
  }
}

TEST_F(RegionToolsTest, AMeshSetFromRegionsGathersTheirEntitiesAndAndsTheirTypeCodes) {
  int a = ElementSet("A", {0});
  int b = ElementSet("B", {0, 1});
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& mesh = *mdb.GetModel("Model-1")->GetPart("Mesh-1");
  ftr_FeatureList& list = mesh.GetFeatureList();
  static_cast<rgnF_Set*>(list.Get(a))->SetTypeCode(3);
  static_cast<rgnF_Set*>(list.Get(b))->SetTypeCode(6);
  rgnC_Region out;
  EXPECT_FALSE(rgnK_CreateMeshSet(mesh, "Mesh-1", "None", "Model-1", cow_List<rgnC_Region>(), out, false));
  EXPECT_EQ(list.ConstGet("None"), nullptr);
  cow_List<rgnC_Region> regions;
  regions.Append(rgnK_Region(list, "Mesh-1", rgnF_Utils::GetSet(list, "A")).GetDescription());
  regions.Append(rgnK_Region(list, "Mesh-1", rgnF_Utils::GetSet(list, "B")).GetDescription());
  ASSERT_TRUE(rgnK_CreateMeshSet(mesh, "Mesh-1", "AB", "Model-1", regions, out, true));
  rgnF_Set const* made = rgnF_Utils::GetSet(list, "AB");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsInternal());
  EXPECT_EQ(made->GetTypeCode(), 2);
  EXPECT_EQ(dynamic_cast<rgnF_MeshSet const*>(made)->GetNumEntities(), 2);
  EXPECT_TRUE(rgnK_Region(list, "Mesh-1", made).IsValid());
  EXPECT_EQ(out.GetSpace(), 2);
}

}  // namespace
