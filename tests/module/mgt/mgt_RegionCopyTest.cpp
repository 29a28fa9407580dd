// Sets and surfaces carried over to the part made by merging the meshes of
// two instances of the meshed box (1 x 2 x 3 hexahedra, both at one place):
// every copied entity is checked against the merged mesh by its position,
// not through the merger's maps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "asoF_PartInstance.h"
#include "gdy_CompositeHit.h"
#include "mgt_Fixture.h"
#include "mgt_MergeOperations.h"
#include "mgt_MeshMerger.h"
#include "mgt_RegionCopy.h"
#include "ome_Mesh.h"
#include "ptoC_PartAttribute.h"
#include "rgnF_Set.h"

namespace {

mgt_MeshMergerCache& Cache() { return *omi_Singleton<mgt_MeshMergerCache>::Instance(); }

struct Point {
  double x, y, z;
  bool operator<(Point const& o) const {
    return std::tie(x, y, z) < std::tie(o.x, o.y, o.z);
  }
  bool operator==(Point const& o) const { return x == o.x && y == o.y && z == o.z; }
};

Point NodeAt(gme_Mesh const& mesh, int node) {
  double const* xyz = mesh.ConstGetNodeData().Coords(node);
  return Point{xyz[0], xyz[1], xyz[2]};
}

// The centroid of an element.
Point CentreOf(gme_Mesh const& mesh, int element) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  int const n = ed.GetClass(element)->NumNodesPerElement();
  Point c{0, 0, 0};
  for (int k = 0; k < n; ++k) {
    Point const p = NodeAt(mesh, ed.Connectivity(element)[k]);
    c.x += p.x / n;
    c.y += p.y / n;
    c.z += p.z / n;
  }
  return c;
}

class RegionCopyTest : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    Cache().ClearData();
  }
  void TearDown() override {
    Cache().ClearData();
    mgt_Fixture::TearDown();
  }

  asoF_PartInstance const* Instance(int id) const {
    return ftr_Accessor<asoF_PartInstance>::ConstGet(Assembly().ConstGetFeatureList(), id, false);
  }
  gme_Mesh const& BoxMesh() const { return *Instance(instance1)->ConstGetMesh(); }

  // Merges the two instances (all nodes, duplicates kept: the second
  // instance's elements follow the first's), makes part "Merged" of the
  // result and copies the regions onto it.
  void MergeAndCopy() {
    asoF_PartInstance const* both[] = {Instance(instance1), Instance(instance2)};
    ASSERT_NE(both[1], nullptr);
    std::shared_ptr<gme_Mesh const> merged(mgt_MergeMeshes(both, 2, 1e-6, false, gme_MERGE_ALL_NODES).release());
    ASSERT_EQ(merged->NumNodes(), BoxMesh().NumNodes());
    ASSERT_EQ(merged->NumElements(), 2 * BoxMesh().NumElements());
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "Merged", ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), merged)));
    bas_NewModel* model = mdb.GetModel("Model-1");
    auto* target = dynamic_cast<ptoK_Part*>(model->GetPart("Merged"));
    ASSERT_NE(target, nullptr);
    mgt_CopyRgnsFromAssyToPart(&model->ConstGetRootAssembly(), target, *model);
    bas_Basis::Replace(mdb);
  }
  ftr_FeatureList const& MergedList() const { return PartNamed("Merged").ConstGetFeatureList(); }
  gme_Mesh const& MergedMesh() const { return *ftr_ConstGetGmeMesh(MergedList(), ftr_OWNER_ID); }
  rgnF_MeshSet const* Copied(char const* name, bool surface = false) const {
    return dynamic_cast<rgnF_MeshSet const*>(surface ? rgnF_Utils::GetSurface(MergedList(), name)
                                                     : rgnF_Utils::GetSet(MergedList(), name));
  }
  std::vector<std::string> SetNames() const {
    std::vector<std::string> out;
    for (cow_String const& n : rgnF_Utils::GetSetNames(MergedList(), false, true)) out.push_back(n.Std());
    return out;
  }
  void AssemblyMeshSet(char const* name, int flags, std::vector<rgnF_MeshRecord> const& records) {
    auto* s = new rgnF_MeshSet(nullptr, name, flags);
    for (rgnF_MeshRecord const& r : records) s->AddRecord(r);
    ASSERT_GT(AddSet("", s), 0);
  }
  void AssemblyGeomSet(char const* name, int flags, int instance, std::vector<rgnF_GeomEntry> const& entries) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags);
    for (rgnF_GeomEntry const& e : entries) s->AddEntity(instance, e);
    ASSERT_GT(AddSet("", s), 0);
  }
  // The box's own nodes on the plane z = 3 (its top), by position.
  std::set<Point> TopNodes() const {
    std::set<Point> out;
    for (int n = 0; n < BoxMesh().NumNodes(); ++n)
      if (std::abs(NodeAt(BoxMesh(), n).z - 3) < 1e-9) out.insert(NodeAt(BoxMesh(), n));
    return out;
  }
};

TEST_F(RegionCopyTest, SideCodesOfEveryNamedSide) {
  struct Row {
    char const* name;
    int code;
  } const rows[] = {{"S1", 100}, {"S2", 101}, {"S3", 102},   {"S4", 103},   {"S5", 104}, {"S6", 105},
                    {"SPOS", 106}, {"SNEG", 107}, {"END1", 108}, {"END2", 109}, {"", 111},  {"E1", 112},
                    {"E2", 113}, {"E3", 114},   {"E4", 115},   {"S7", -1},    {"s1", -1}};
  for (Row const& r : rows) EXPECT_EQ(mgt_SideCodeOfName(r.name), r.code) << r.name;
}

TEST_F(RegionCopyTest, AnAssemblyNodeSetIsRenamedAndRenumberedMergedNodesTwice) {
  // The same node of both instances, and a second node of the first; a
  // record of an instance outside the merge is left out.
  int const corner = 0, other = BoxMesh().NumNodes() - 1;
  AssemblyMeshSet("Top.Nodes", rgnC_NODES,
                  {{1000, instance1, corner, 116}, {1000, instance2, corner, 116}, {1000, instance1, other, 116},
                   {1000, meshInstance, 0, 116}});
  AssemblyMeshSet("Outside", rgnC_NODES, {{1000, meshInstance, 0, 116}});
  MergeAndCopy();
  rgnF_MeshSet const* set = Copied("Top_Nodes");
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->GetNumEntities(), 3);
  cow_List<rgnF_MeshRecord> const& r = set->Records();
  EXPECT_EQ(r[0].code, r[1].code);  // merged nodes give one number twice
  for (rgnF_MeshRecord const& rec : r) {
    EXPECT_EQ(rec.entityClass, 1000);
    EXPECT_EQ(rec.instanceId, 1000);
    EXPECT_EQ(rec.sideType, 116);
  }
  EXPECT_EQ(NodeAt(MergedMesh(), r[0].code).z, NodeAt(BoxMesh(), corner).z);
  EXPECT_TRUE(NodeAt(MergedMesh(), r[2].code) == NodeAt(BoxMesh(), other));
  EXPECT_EQ(Copied("Outside"), nullptr);  // none of its hits lies on a merged instance
}

TEST_F(RegionCopyTest, AGeometricSetGivesItsNodesAndElementsAndAVertexSetOnlyNodes) {
  AssemblyGeomSet("G", rgnC_GEOMETRY, instance2, {tst_GeomEntry(gml_FaceKind, tst_BoxTopFace)});
  AssemblyGeomSet("V", rgnC_GEOMETRY, instance1, {tst_GeomEntry(gml_VertexKind, 1)});
  MergeAndCopy();
  rgnF_MeshSet const* nodes = Copied("G_N");
  rgnF_MeshSet const* elements = Copied("G_E");
  ASSERT_NE(nodes, nullptr);
  ASSERT_NE(elements, nullptr);
  std::set<Point> got;
  for (rgnF_MeshRecord const& r : nodes->Records()) got.insert(NodeAt(MergedMesh(), r.code));
  EXPECT_EQ(got, TopNodes());
  // The top layer of the second instance: the merged mesh's second half.
  ASSERT_EQ(elements->GetNumEntities(), 2);
  for (rgnF_MeshRecord const& r : elements->Records()) {
    EXPECT_EQ(r.entityClass, 1003);
    EXPECT_GE(r.code, BoxMesh().NumElements());
    EXPECT_GT(CentreOf(MergedMesh(), r.code).z, 2.0);
  }
  ASSERT_NE(Copied("V_N"), nullptr);
  EXPECT_EQ(Copied("V_N")->GetNumEntities(), 1);
  EXPECT_EQ(Copied("V_E"), nullptr);
}

TEST_F(RegionCopyTest, AGeometricSurfaceBecomesAMeshSurfaceOnEverySideOfTheBox) {
  std::vector<rgnF_GeomEntry> faces;
  for (int f = 1; f <= 6; ++f) faces.push_back(tst_GeomEntry(gml_FaceKind, f));
  AssemblyGeomSet("Skin.All", rgnC_GEOMETRY | rgnC_SURFACE, instance1, faces);
  MergeAndCopy();
  rgnF_MeshSet const* surface = Copied("Skin_All", true);
  ASSERT_NE(surface, nullptr);
  // 2 (1 x 2) + 2 (1 x 2) + 6 (1 x 3, twice) + 12 (2 x 3, twice) faces.
  EXPECT_EQ(surface->GetNumEntities(), 2 * (1 * 2 + 1 * 3 + 2 * 3));
  std::set<int> sides;
  for (rgnF_MeshRecord const& r : surface->Records()) {
    EXPECT_EQ(r.entityClass, 1002);
    int const element = r.code / 8, face = r.code % 8;
    EXPECT_LT(element, BoxMesh().NumElements());  // the first instance's elements
    EXPECT_EQ(r.sideType, 100 + face);
    sides.insert(r.sideType);
  }
  EXPECT_EQ(sides, (std::set<int>{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(Copied("Skin_All_N"), nullptr);  // a surface gives no node set
}

TEST_F(RegionCopyTest, InstancePartSetsArePrefixedAndKeepTheirSectionAssignments) {
  auto* web = new rgnF_MeshSet(nullptr, "Web", rgnC_ELEMENTS);
  web->AddRecord(rgnF_MeshRecord{1003, 1000, 1, 116});
  ASSERT_GT(AddSet("Part-1", web), 0);
  auto* pick = new rgnF_MeshSet(nullptr, "_Pick", rgnC_NODES, 1);
  pick->AddRecord(rgnF_MeshRecord{1000, 1000, 2, 116});
  ASSERT_GT(AddSet("Part-1", pick), 0);
  auto* geom = new rgnF_GeomSet(nullptr, "Geom", rgnC_GEOMETRY);
  geom->AddEntity(1000, tst_GeomEntry(gml_FaceKind, tst_BoxTopFace));
  ASSERT_GT(AddSet("Part-1", geom), 0);
  {
    bas_Mdb mdb = bas_Basis::Fetch();
    auto* p = dynamic_cast<ptoK_Part*>(mdb.GetModel("Model-1")->GetPart("Part-1"));
    ASSERT_NE(p, nullptr);
    p->GetSectionAssignments().Append(
        std::make_unique<ptoC_SectionAssignment>(rgnC_Region("Web", "Part-1", 0, rgnC_ELEMENTS, false), "Steel", 2.0));
    bas_Basis::Replace(mdb);
  }
  MergeAndCopy();
  cow_String const first = Instance(instance1)->GetName(), second = Instance(instance2)->GetName();
  rgnF_MeshSet const* web1 = Copied((first + "_Web").Std().c_str());
  rgnF_MeshSet const* web2 = Copied((second + "_Web").Std().c_str());
  ASSERT_NE(web1, nullptr);
  ASSERT_NE(web2, nullptr);
  EXPECT_EQ(web1->Records()[0].code, 1);
  EXPECT_EQ(web2->Records()[0].code, BoxMesh().NumElements() + 1);
  rgnF_MeshSet const* pick1 = Copied((cow_String("_") + first + "_Pick").Std().c_str());
  ASSERT_NE(pick1, nullptr);
  EXPECT_TRUE(pick1->IsInternal());
  EXPECT_TRUE(NodeAt(MergedMesh(), pick1->Records()[0].code) == NodeAt(BoxMesh(), 2));
  for (std::string const& n : SetNames()) EXPECT_EQ(n.find("Geom"), std::string::npos) << n;
  // Each copy of Web carries Web's assignment.
  ptoC_PartAttributeList const& sections =
      ptoK_ConstGetPart("Model-1", "Merged")->ConstGetSectionAssignments();
  ASSERT_EQ(sections.Length(), 2);
  std::set<std::string> regions;
  for (int i = 0; i < sections.Length(); ++i) {
    auto const& s = dynamic_cast<ptoC_SectionAssignment const&>(sections.ConstGet(i));
    EXPECT_EQ(s.SectionName(), "Steel");
    EXPECT_EQ(s.Value(), 2.0);
    regions.insert(s.Region().GetName().Std());
  }
  EXPECT_EQ(regions, (std::set<std::string>{(first + "_Web").Std(), (second + "_Web").Std()}));
}

TEST_F(RegionCopyTest, NamesThatMeetGetANumberSoNoSetIsLost) {
  AssemblyMeshSet("A.B", rgnC_NODES, {{1000, instance1, 0, 116}});
  AssemblyMeshSet("A_B", rgnC_NODES, {{1000, instance1, 1, 116}, {1000, instance1, 2, 116}});
  MergeAndCopy();
  ASSERT_NE(Copied("A_B"), nullptr);
  ASSERT_NE(Copied("A_B-1"), nullptr);
  EXPECT_EQ(Copied("A_B")->GetNumEntities() + Copied("A_B-1")->GetNumEntities(), 3);
}

TEST_F(RegionCopyTest, NothingIsCopiedWithoutAMergerInTheCache) {
  AssemblyMeshSet("N", rgnC_NODES, {{1000, instance1, 0, 116}});
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = tst_AddPart(mdb, "Empty", ftr_ORPHAN_MESH_PART_KIND);
  bas_NewModel* model = mdb.GetModel("Model-1");
  mgt_CopyRgnsFromAssyToPart(&model->ConstGetRootAssembly(), dynamic_cast<ptoK_Part*>(&part), *model);
  EXPECT_TRUE(rgnF_Utils::GetRegionIds(part.GetFeatureList(), true, true).IsEmpty());
}

}  // namespace
