// The region value on the box part, its assembly of two instances and the
// orphan mesh: kinds, validity, counts, copies, single points, deletion,
// instances, hit records, node and element ids, comparison, disjointness,
// visibility and highlighting.
#include <gtest/gtest.h>

#include <memory>

#include "bas_Mdb.h"
#include "brp_HitRecord.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "ptoK_utils.h"
#include "rgnK_Entities.h"
#include "rgnK_Region.h"
#include "rgnK_RegionQueries.h"
#include "rgnK_Utils.h"
#include "tst_Geometry.h"
#include "tst_Region.h"

namespace {

rgnF_GeomEntry Entry(int kind, int index, int sideCode = gdy_NO_SIDE, cow_List<cow_String> names = {}) {
  rgnF_GeomEntry e;
  e.kind = kind;
  e.index = index;
  e.sideCode = sideCode;
  e.sideNames = names;
  return e;
}

std::vector<int> Values(cow_List<int> const& l) { return l.ToVector(); }

class RegionTest : public tst_RegionFixture {
protected:
  // A geometric set of the part with the given entities.
  rgnF_GeomSet* GeomSet(cow_String const& name, std::vector<rgnF_GeomEntry> const& entries,
                        int flags = rgnC_GEOMETRY, unsigned char internal = 0) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags, internal);
    for (rgnF_GeomEntry const& e : entries) s->AddEntity(1000, e);
    return s;
  }
  rgnK_Region OnPart(cow_String const& name, int flags = rgnC_GEOMETRY) {
    return rgnK_Region(Part(), "Model-1", rgnC_Region(name, "Part-1", 0, flags, false));
  }
  int Coedge(int edge) { return BoxModel().EdgeToCoedge(BoxModel().GetEdge(edge))->GetGCIndex(); }
  // Every cell, face, edge and vertex of the box.
  std::vector<rgnF_GeomEntry> WholeBox() {
    std::vector<rgnF_GeomEntry> all{Entry(gml_CellKind, 1)};
    for (int f = 1; f <= 6; ++f) all.push_back(Entry(gml_FaceKind, f));
    for (int e = 1; e <= 12; ++e) all.push_back(Entry(gml_CoedgeKind, Coedge(e)));
    for (int v = 1; v <= 8; ++v) all.push_back(Entry(gml_VertexKind, v));
    return all;
  }
};

TEST_F(RegionTest, FixtureHasTheBoxTwoReferencePointsAndTwoInstances) {
  EXPECT_EQ(BoxModel().NumberOfCells(), 1);
  EXPECT_EQ(BoxModel().NumberOfFaces(), 6);
  EXPECT_EQ(BoxModel().NumberOfEdges(), 12);
  EXPECT_EQ(BoxModel().NumberOfVertices(), 8);
  EXPECT_NE(refPoint1, 0);
  EXPECT_NE(refPoint2, 0);
  EXPECT_TRUE(brp_ConstGetGM(Assembly().ConstGetFeatureList().ConstEvaluatedRep(), instance1));
  EXPECT_TRUE(brp_ConstGetGM(Assembly().ConstGetFeatureList().ConstEvaluatedRep(), instance2));
}

TEST_F(RegionTest, CountsOfAWholeBoxSetAddUpToItsComponents) {
  AddSet("Part-1", GeomSet("All", WholeBox()));
  rgnK_Region r = OnPart("All");
  ASSERT_TRUE(r.IsValid());
  EXPECT_TRUE(r.IsGeomRegion());
  EXPECT_FALSE(r.IsMeshRegion());
  EXPECT_FALSE(r.IsSurfaceRegion());
  EXPECT_EQ(r.NumCells(), 1);
  EXPECT_EQ(r.NumFaces(), 6);
  EXPECT_EQ(r.NumEdges(), 12);
  EXPECT_EQ(r.NumVertices(), 8);
  EXPECT_EQ(r.NumCells() + r.NumFaces() + r.NumEdges() + r.NumVertices(), r.GetComponents().Length());
  EXPECT_EQ(r.GetSideCodes().Length(), r.GetComponents().Length());
  EXPECT_EQ(r.NumRefPoints(), 0);
  EXPECT_FALSE(r.IsSinglePoint());
  EXPECT_FALSE(r.IsBodySet());
  // Every element of the 1 x 2 x 3 mesh lies in the cell; the faces add
  // their elements too.
  EXPECT_GE(r.NumMeshElements(), 6);
  EXPECT_EQ(Values(r.InstanceIds(true)), std::vector<int>{1000});
  bool some = false;
  EXPECT_TRUE(r.GCsAssociatedWithMesh(some));
  // The box has no attachments: every component is another one.
  int others = 0;
  EXPECT_EQ(r.NumAttachments(others), 0);
  EXPECT_EQ(others, r.GetComponents().Length());
  EXPECT_EQ(r.GetParentDim(), rgnK_GetRegionParentDim(&Part().ConstGetFeatureList(), r.InstanceIds(true), true));
  EXPECT_NE(r.GetParentDim() & rgnK_DIM_SOLID, 0);
}

// Two edges of the box marked as attachment lines and a vertex as an
// attachment point: the counts of a region of the whole box take them, a
// coedge as its edge, and the others are the rest.
namespace {
void MarkBoxAttachments(ftr_FeatureList& list, int) {
  gml_GeometricModel const* box = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  std::shared_ptr<gml_GeometricModel> marked(box->Copy(false));
  marked->SetAttachmentKind(marked->GetEdge(1), gml_AttachmentLine);
  marked->SetAttachmentKind(marked->GetEdge(2), gml_AttachmentLine);
  marked->SetAttachmentKind(marked->GetVertex(1), gml_AttachmentPoint);
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, marked);
}
}  // namespace

TEST_F(RegionTest, AttachmentCountsTakeTheMarkedPointsAndLines) {
  Change("Part-1", &MarkBoxAttachments, 0);
  AddSet("Part-1", GeomSet("All", WholeBox()));
  rgnK_Region r = OnPart("All");
  ASSERT_TRUE(r.IsValid());
  int all = r.GetComponents().Length(), others = -1;
  EXPECT_EQ(r.NumAttachmentLines(others), 2);
  EXPECT_EQ(others, all - 2);
  EXPECT_EQ(r.NumAttachmentPts(others), 1);
  EXPECT_EQ(others, all - 1);
  EXPECT_EQ(r.NumAttachments(others), 3);
  EXPECT_EQ(others, all - 3);
}

TEST_F(RegionTest, InvalidRegionsHaveNoComponents) {
  AddSet("Part-1", GeomSet("Top", {Entry(gml_FaceKind, tst_BoxTopFace)}));
  EXPECT_TRUE(OnPart("Top").IsValid());
  rgnK_Region empty = OnPart("");
  EXPECT_FALSE(empty.IsValid());
  EXPECT_TRUE(empty.GetComponents().IsEmpty());
  EXPECT_EQ(empty.NumMeshNodes(), 0);
  EXPECT_FALSE(OnPart("Missing").IsValid());
  // A name held by a feature that is no set resolves to nothing.
  EXPECT_FALSE(OnPart("RP-1").IsValid());
  EXPECT_FALSE(OnPart("RP-1", rgnC_GEOMETRY | rgnC_SURFACE).IsValid());
  // A surface description does not take a plain set.
  EXPECT_FALSE(OnPart("Top", rgnC_GEOMETRY | rgnC_SURFACE).IsValid());

  Change("Part-1", [](ftr_FeatureList& l, int) { l.Suppress(l.GetId("Top")); }, 0);
  rgnK_Region suppressed = OnPart("Top");
  EXPECT_FALSE(suppressed.IsValid());
  EXPECT_EQ(suppressed.NumFaces(), 0);
  EXPECT_THROW(suppressed.IsBodySet(), nex_Exception);
}

TEST_F(RegionTest, SurfaceDescriptionsTakeSurfacesAndSetDescriptionsSets) {
  AddSet("Part-1", GeomSet("S", {Entry(gml_FaceKind, 2), Entry(gml_FaceKind, 3)}, rgnC_GEOMETRY | rgnC_SURFACE));
  rgnK_Region surface = OnPart("S", rgnC_GEOMETRY | rgnC_SURFACE);
  ASSERT_TRUE(surface.IsValid());
  EXPECT_TRUE(surface.IsSurfaceRegion());
  EXPECT_EQ(surface.NumFaces(), 2);
  // A skin description looks among the surfaces too.
  EXPECT_TRUE(OnPart("S", rgnC_GEOMETRY | rgnC_SKIN).IsValid());
  // A set description does not take the surface.
  EXPECT_FALSE(OnPart("S").IsValid());
}

TEST_F(RegionTest, CopiesAndAssignmentsKeepSideNames) {
  cow_List<cow_String> names{"Skin-1"};
  AddSet("Part-1", GeomSet("Sided", {Entry(gml_FaceKind, 1, gdy_SIDE1, names), Entry(gml_FaceKind, 2, gdy_SIDE2)},
                           rgnC_GEOMETRY | rgnC_SURFACE));
  rgnK_Region r = OnPart("Sided", rgnC_GEOMETRY | rgnC_SURFACE);
  ASSERT_EQ(r.GetSideNames().Count(), 1);
  rgnK_Region copy(r);
  EXPECT_EQ(copy.GetComponents(), r.GetComponents());
  EXPECT_EQ(copy.GetSideCodes().Length(), 2);
  EXPECT_EQ(copy.GetSideCodes()[1], gdy_SIDE2);
  ASSERT_NE(copy.GetSideNames().Find(0), nullptr);
  EXPECT_EQ(*copy.GetSideNames().Find(0), names);

  // Assignment replaces the target's side names rather than keeping stale ones.
  AddSet("Part-1", GeomSet("Other", {Entry(gml_FaceKind, 3, gdy_SIDE1, {"Skin-9"})}, rgnC_GEOMETRY | rgnC_SURFACE));
  rgnK_Region target = OnPart("Other", rgnC_GEOMETRY | rgnC_SURFACE);
  target = r;
  EXPECT_EQ(target.GetSideNames(), r.GetSideNames());
  target = rgnK_Region();
  EXPECT_TRUE(target.GetSideNames().IsEmpty());
  EXPECT_FALSE(target.IsValid());
}

struct SinglePointCase {
  char const* name;
  std::vector<std::pair<int, int>> entities;  // kind, index (0: a coedge of edge 1)
  int refPoints;
  bool single;
};
class RegionSinglePointTest : public RegionTest, public ::testing::WithParamInterface<SinglePointCase> {};
TEST_P(RegionSinglePointTest, ExactlyOnePoint) {
  SinglePointCase const& c = GetParam();
  std::vector<rgnF_GeomEntry> entries;
  for (auto const& e : c.entities) entries.push_back(Entry(e.first, e.first == gml_CoedgeKind ? Coedge(e.second) : e.second));
  rgnF_GeomSet* s = GeomSet("P", entries);
  if (c.refPoints > 0) s->AddRefPoint({refPoint1, 1000});
  if (c.refPoints > 1) s->AddRefPoint({refPoint2, 1000});
  AddSet("Part-1", s);
  rgnK_Region r = OnPart("P");
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.IsSinglePoint(), c.single);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionSinglePointTest,
    ::testing::Values(SinglePointCase{"OneVertex", {{gml_VertexKind, 1}}, 0, true},
                      SinglePointCase{"TwoVertices", {{gml_VertexKind, 1}, {gml_VertexKind, 2}}, 0, false},
                      SinglePointCase{"OneEdge", {{gml_CoedgeKind, 1}}, 0, false},
                      SinglePointCase{"OneFace", {{gml_FaceKind, 1}}, 0, false},
                      SinglePointCase{"OneReferencePoint", {}, 1, true},
                      SinglePointCase{"VertexAndReferencePoint", {{gml_VertexKind, 1}}, 1, false},
                      // An empty region holds no point at all.
                      SinglePointCase{"Empty", {}, 0, false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(RegionTest, DeleteSetRemovesOnlyInternalNonReinforcementSets) {
  AddSet("Part-1", GeomSet("_PickedSet9", {Entry(gml_FaceKind, 1)}, rgnC_GEOMETRY, 1));
  AddSet("Part-1", GeomSet("Named", {Entry(gml_FaceKind, 1)}));
  AddSet("Part-1", GeomSet("_Skin", {Entry(gml_FaceKind, 1)}, rgnC_GEOMETRY | rgnC_SURFACE | rgnC_SKIN, 1));
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = *mdb.GetModel("Model-1")->GetPart("Part-1");
  ftr_FeatureList& list = part.GetFeatureList();
  int before = list.Count();

  rgnK_Region named(list, list, rgnC_Region("Named", "Part-1", 0, rgnC_GEOMETRY, false));
  named.DeleteSet();
  EXPECT_EQ(list.Count(), before);
  EXPECT_TRUE(named.IsValid());

  rgnK_Region skin(list, list, rgnC_Region("_Skin", "Part-1", 0, rgnC_GEOMETRY | rgnC_SURFACE | rgnC_SKIN, true));
  ASSERT_TRUE(skin.IsValid());
  skin.DeleteSet();
  EXPECT_EQ(list.Count(), before);

  rgnK_Region picked(list, list, rgnC_Region("_PickedSet9", "Part-1", 0, rgnC_GEOMETRY, true));
  ASSERT_TRUE(picked.IsValid());
  EXPECT_TRUE(picked.GetDescription().IsInternal());
  picked.DeleteSet();
  EXPECT_EQ(list.Count(), before - 1);
  EXPECT_EQ(rgnF_Utils::GetSet(list, "_PickedSet9"), nullptr);
  // The freed set is forgotten: the region is invalid and safe to query.
  EXPECT_FALSE(picked.IsValid());
  EXPECT_EQ(picked.GetSet(), nullptr);
  EXPECT_EQ(picked.NumFaces(), 0);
  picked.DeleteSet();
  EXPECT_EQ(list.Count(), before - 1);
}

TEST_F(RegionTest, RegionOnOneInstanceReportsOnlyThatInstance) {
  AddSet("Part-1", GeomSet("Top", {Entry(gml_FaceKind, tst_BoxTopFace)}));
  cow_List<cow_String> path{"Assembly", "Part-1-2"};
  rgnK_Region r(Assembly(), "Model-1", rgnC_Region("Top", path, 0, rgnC_GEOMETRY, false));
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.GetOwnerList(), &Part().ConstGetFeatureList());
  EXPECT_TRUE(r.IsAccessor(&Assembly().ConstGetFeatureList()));
  EXPECT_EQ(Values(r.InstanceIds(true)), std::vector<int>{instance2});
  ASSERT_EQ(r.NumFaces(), 1);
  EXPECT_EQ(r.GetComponents()[0].Owner(), instance2);
  EXPECT_EQ(r.GetPartInstanceNames().ToVector(), std::vector<cow_String>{"Part-1-2"});
  EXPECT_EQ(Values(r.GetFaceJournalNumbers(unsigned(instance2))), std::vector<int>{tst_BoxTopFace - 1});
  EXPECT_TRUE(r.GetFaceJournalNumbers(unsigned(instance1)).IsEmpty());

  gdy_CompositeHitSet hits;
  r.GetCompositeHits(hits, false, false, false, false);
  EXPECT_TRUE(hits.Contains(gdy_FACE_HIT, instance2, tst_BoxTopFace));
  EXPECT_EQ(hits.HitCount(), 1);
}

TEST_F(RegionTest, InstanceWhosePartIsGoneGivesAnInvalidRegion) {
  AddSet("Part-1", GeomSet("Top", {Entry(gml_FaceKind, tst_BoxTopFace)}));
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_GetPartRepos(mdb, "Model-1").Remove("Part-1");
  bas_Basis::Replace(mdb);
  cow_List<cow_String> path{"Assembly", "Part-1-1"};
  rgnK_Region r(Assembly(), "Model-1", rgnC_Region("Top", path, 0, rgnC_GEOMETRY, false));
  EXPECT_EQ(r.GetOwnerList(), nullptr);
  EXPECT_FALSE(r.IsValid());
  EXPECT_TRUE(r.GetComponents().IsEmpty());
  // A model of another name has no such part either.
  rgnK_Region other(Assembly(), "Model-2", rgnC_Region("Top", path, 0, rgnC_GEOMETRY, false));
  EXPECT_FALSE(other.IsValid());
}

TEST_F(RegionTest, AssemblySetCoversItsInstancesInAscendingOrder) {
  auto* s = new rgnF_GeomSet(nullptr, "Both");
  s->AddEntity(instance2, Entry(gml_FaceKind, 1));
  s->AddEntity(instance1, Entry(gml_FaceKind, 1));
  s->AddEntity(instance1, Entry(gml_FaceKind, 2));
  AddSet("", s);
  rgnK_Region r(Assembly(), "Model-1", rgnC_Region("Both", "Assembly", 0, rgnC_GEOMETRY, false));
  ASSERT_TRUE(r.IsValid());
  std::vector<int> expected{instance1, instance2};
  EXPECT_EQ(Values(r.InstanceIds(false)), expected);
  ASSERT_EQ(r.GetComponents().Length(), 3);
  EXPECT_EQ(r.GetComponents()[0].Owner(), instance1);
  EXPECT_EQ(r.GetComponents()[2].Owner(), instance2);
  EXPECT_EQ(Values(r.GetFaceJournalNumbers(unsigned(instance1))), (std::vector<int>{0, 1}));
}

TEST_F(RegionTest, HitRecordsOfComponentsAndReferencePoints) {
  rgnF_GeomSet* s = GeomSet("WithPoints", {Entry(gml_FaceKind, 2), Entry(gml_CoedgeKind, Coedge(3))});
  s->AddRefPoint({refPoint1, 1000});
  s->AddRefPoint({refPoint2, 1000});
  AddSet("Part-1", s);
  rgnK_Region r = OnPart("WithPoints");
  EXPECT_EQ(r.NumRefPoints(), 2);
  gdy_HitRecordList records;
  r.GetHitRecords(records, false);
  ASSERT_EQ(records.Length(), 4);
  auto const* face = dynamic_cast<brp_HitRecord const*>(&records[0]);
  auto const* edge = dynamic_cast<brp_HitRecord const*>(&records[1]);
  auto const* rp = dynamic_cast<rgnK_RefHitRecord const*>(&records[2]);
  ASSERT_TRUE(face && edge && rp);
  EXPECT_EQ(face->EntityType(), brp_HitRecord::brp_FACE);
  EXPECT_EQ(face->EntityNumber(), 2);
  EXPECT_EQ(edge->EntityType(), brp_HitRecord::brp_EDGE);
  EXPECT_EQ(edge->EntityNumber(), 3);
  EXPECT_EQ(rp->FeatureId(), refPoint1);
  records.Clear();
  EXPECT_EQ(Values(r.GetEdgeJournalNumbers(1000)), std::vector<int>{2});

  // Once the points are deleted, no reference-point record is made.
  Change("Part-1", [](ftr_FeatureList& l, int id) { l.Delete(id); }, refPoint1);
  Change("Part-1", [](ftr_FeatureList& l, int id) { l.Delete(id); }, refPoint2);
  rgnK_Region again = OnPart("WithPoints");
  again.GetGeomHitRecords(records);
  EXPECT_EQ(records.Length(), 2);
}

TEST_F(RegionTest, NodeIdsOfAFaceLeaveOutExcludedEntities) {
  // The top face of the 1 x 2 x 3 block: 2 x 3 nodes.
  AddSet("Part-1", GeomSet("Top", {Entry(gml_FaceKind, tst_BoxTopFace)}));
  rgnK_Region::IdMap nodes;
  OnPart("Top").GetNodeIds(nodes, 1000, false);
  ASSERT_NE(nodes.Find(1000), nullptr);
  EXPECT_EQ(nodes.Find(1000)->Length(), 6);

  // An edge of the top face with one of its vertices excluded.
  gml_FaceGI const* top = BoxModel().GetFace(tst_BoxTopFace);
  gml_EdgeGI const* edge = top->Edges()[0];
  int coedge = BoxModel().EdgeToCoedge(edge)->GetGCIndex();
  int vertex = edge->StartVertex()->GetGCIndex();
  AddSet("Part-1", GeomSet("EdgeLessVertex", {Entry(gml_CoedgeKind, coedge),
                                              Entry(gml_VertexKind, vertex, rgnK_MakeSideCode(gdy_NO_SIDE, true))}));
  AddSet("Part-1", GeomSet("Edge", {Entry(gml_CoedgeKind, coedge)}));
  rgnK_Region::IdMap all, less;
  OnPart("Edge").GetNodeIds(all, 1000, false);
  OnPart("EdgeLessVertex").GetNodeIds(less, 1000, false);
  ASSERT_TRUE(all.Find(1000) && less.Find(1000));
  EXPECT_EQ(less.Find(1000)->Length(), all.Find(1000)->Length() - 1);
  for (int n : *less.Find(1000)) EXPECT_TRUE(all.Find(1000)->Contains(n));

  // An instance without a mesh still has its (empty) entry.
  rgnK_Region::IdMap none;
  OnPart("Top").GetNodeIds(none, 4242, false);
  ASSERT_NE(none.Find(4242), nullptr);
  EXPECT_TRUE(none.Find(4242)->IsEmpty());
}

TEST_F(RegionTest, ElementIdsAndFaceNamesOfASolidFace) {
  AddSet("Part-1", GeomSet("TopSurf", {Entry(gml_FaceKind, tst_BoxTopFace, gdy_FACE1)}, rgnC_GEOMETRY | rgnC_SURFACE));
  rgnK_Region r = OnPart("TopSurf", rgnC_GEOMETRY | rgnC_SURFACE);
  rgnK_Region::IdMap ids;
  rgnK_Region::NameMap names;
  r.GetElementIds(ids, names, 1000, false);
  ASSERT_TRUE(ids.Find(1000) && names.Find(1000));
  EXPECT_EQ(ids.Find(1000)->Length(), 2);  // the top layer of 1 x 2 elements
  ASSERT_EQ(names.Find(1000)->Length(), 2);
  EXPECT_EQ((*names.Find(1000))[0], (*names.Find(1000))[1]);
  EXPECT_TRUE((*names.Find(1000))[0].StartsWith("S"));
  cow_List<int> elements, faces;
  r.GetElementIds(elements, faces, 1000, true);
  EXPECT_EQ(elements.Length(), 2);
  EXPECT_EQ(faces.Length(), 2);
  EXPECT_EQ(r.NumMeshElements(), 2);
}

// The box's mesh with every element made a gasket (for the change below).
std::shared_ptr<gme_Mesh const> gasketMesh;

TEST_F(RegionTest, GasketFacesAreNamedByTheirTopAndBottom) {
  // The names of each box face on the plain bricks.
  std::vector<cow_String> plain(7);
  for (int f = 1; f <= 6; ++f) {
    cow_String name = cow_String("F") << f;
    AddSet("Part-1", GeomSet(name, {Entry(gml_FaceKind, f)}, rgnC_GEOMETRY | rgnC_SURFACE));
    AddSet("Part-1", GeomSet(cow_String("G") << f, {Entry(gml_FaceKind, f)}));
    rgnK_Region::IdMap ids;
    rgnK_Region::NameMap names;
    OnPart(name, rgnC_GEOMETRY | rgnC_SURFACE).GetElementIds(ids, names, 1000, false);
    ASSERT_TRUE(names.Find(1000) && !names.Find(1000)->IsEmpty()) << f;
    plain[std::size_t(f)] = (*names.Find(1000))[0];
  }
  std::unique_ptr<gme_Mesh> copy(ftr_ConstGetGmeMesh(Part().ConstGetFeatureList(), 1000)->Copy());
  bme_ElementData& ed = copy->GetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c) ed.MutableClass(c).SetElemType("GK3D8");
  gasketMesh.reset(copy.release());
  Change("Part-1", [](ftr_FeatureList& l, int) { l.SetMesh(1000, std::make_shared<ftr_GmeMeshData>(gasketMesh)); },
         0);

  int top = 0, bottom = 0, refused = 0, side = 0;
  for (int f = 1; f <= 6; ++f) {
    rgnK_Region::IdMap ids;
    rgnK_Region::NameMap names;
    rgnK_Region r = OnPart(cow_String("F") << f, rgnC_GEOMETRY | rgnC_SURFACE);
    if (plain[std::size_t(f)] == "S1" || plain[std::size_t(f)] == "S2") {
      r.GetElementIds(ids, names, 1000, false);
      ASSERT_NE(names.Find(1000), nullptr);
      cow_String expected = plain[std::size_t(f)] == "S1" ? "SNEG" : "SPOS";
      for (cow_String const& n : *names.Find(1000)) EXPECT_EQ(n, expected) << f;
      (expected == "SNEG" ? bottom : top)++;
      continue;
    }
    try {
      r.GetElementIds(ids, names, 1000, false);
      ADD_FAILURE() << "face " << f << " (" << plain[std::size_t(f)].Std() << ") of a gasket surface was accepted";
    } catch (nex_TextException const& e) {
      EXPECT_NE(std::string(e.what()).find("An error was detected when trying to generate surfaces \n on gasket "
                                           "regions. Verify that the sweep direction on the \ngasket is along the "
                                           "thickness direction, and that the \nsurfaces are defined at the top or "
                                           "bottom face."),
                std::string::npos)
          << e.what();
      ++refused;
      side = f;
    }
  }
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 1);
  EXPECT_EQ(refused, 4);
  // A set (not a surface) keeps the name of a side face.
  rgnK_Region::IdMap ids;
  rgnK_Region::NameMap names;
  ASSERT_NE(side, 0);
  OnPart(cow_String("G") << side).GetElementIds(ids, names, 1000, false);
  ASSERT_TRUE(names.Find(1000) && !names.Find(1000)->IsEmpty());
  EXPECT_EQ((*names.Find(1000))[0], plain[std::size_t(side)]);
  gasketMesh.reset();
}

class MeshRegionTest : public RegionTest {
protected:
  rgnK_Region OnMesh(cow_String const& name, int flags) {
    return rgnK_Region(MeshPart(), "Model-1", rgnC_Region(name, "Mesh-1", 0, flags, false));
  }
};

TEST_F(MeshRegionTest, NodeSetGivesIndicesOrLabelsUnderTheOwner) {
  auto* s = new rgnF_MeshSet(nullptr, "Nodes", rgnC_NODES);
  for (int code : {5, 0, 5, 3}) s->AddRecord({1000, 1000, code, gdy_NO_SIDE});
  AddSet("Mesh-1", s);
  rgnK_Region r = OnMesh("Nodes", rgnC_NODES);
  ASSERT_TRUE(r.IsValid());
  EXPECT_TRUE(r.IsMeshRegion());
  // The owner's id 1000 is kept although no feature has it.
  EXPECT_EQ(Values(r.InstanceIds(true)), std::vector<int>{1000});
  rgnK_Region::IdMap nodes;
  r.GetNodeIds(nodes, 1000, false);
  ASSERT_NE(nodes.Find(1000), nullptr);
  EXPECT_EQ(Values(*nodes.Find(1000)), (std::vector<int>{0, 3, 5}));
  r.GetNodeIds(nodes, 1000, true);
  EXPECT_EQ(Values(*nodes.Find(1000)), (std::vector<int>{101, 104, 106}));
  EXPECT_EQ(r.NumMeshNodes(), 3);
  EXPECT_FALSE(r.IsSinglePoint());
  EXPECT_EQ(r.NumMeshElements(), 0);

  gdy_HitRecordList records;
  r.GetHitRecords(records, false);
  ASSERT_EQ(records.Length(), 1);
  gdy_CompositeHitSet hits = records.CompositeHits();
  EXPECT_EQ(hits.HitCount(), 3);
  EXPECT_TRUE(hits.Contains(gdy_NODE_HIT, 1000, 3));
}

TEST_F(MeshRegionTest, OneNodeIsASinglePoint) {
  auto* s = new rgnF_MeshSet(nullptr, "One", rgnC_NODES);
  s->AddRecord({1000, 1000, 2, gdy_NO_SIDE});
  AddSet("Mesh-1", s);
  EXPECT_TRUE(OnMesh("One", rgnC_NODES).IsSinglePoint());
}

TEST_F(MeshRegionTest, ElementSetGivesElementsAndTheirNodes) {
  auto* s = new rgnF_MeshSet(nullptr, "Elements", rgnC_ELEMENTS);
  s->AddRecord({1003, 1000, 1, gdy_NO_SIDE});
  AddSet("Mesh-1", s);
  rgnK_Region r = OnMesh("Elements", rgnC_ELEMENTS);
  EXPECT_EQ(r.NumMeshElements(), 1);
  rgnK_Region::IdMap ids, nodes;
  rgnK_Region::NameMap names;
  r.GetElementIds(ids, names, 1000, true);
  ASSERT_NE(ids.Find(1000), nullptr);
  EXPECT_EQ(Values(*ids.Find(1000)), std::vector<int>{102});
  r.GetNodeIds(nodes, 1000, false);
  ASSERT_NE(nodes.Find(1000), nullptr);
  EXPECT_EQ(nodes.Find(1000)->Length(), 8);
}

TEST_F(MeshRegionTest, MeshSurfaceNamesItsElementFaces) {
  auto* s = new rgnF_MeshSet(nullptr, "Faces", rgnC_ELEMENTS | rgnC_SURFACE);
  s->AddRecord({1002, 1000, 0 * 8 + 1, gdy_FACE2});
  s->AddRecord({1002, 1000, 1 * 8 + 4, gdy_FACE5});
  AddSet("Mesh-1", s);
  rgnK_Region r = OnMesh("Faces", rgnC_ELEMENTS | rgnC_SURFACE);
  rgnK_Region::IdMap ids;
  rgnK_Region::NameMap names;
  r.GetElementIds(ids, names, 1000, false);
  EXPECT_EQ(Values(*ids.Find(1000)), (std::vector<int>{0, 1}));
  EXPECT_EQ(names.Find(1000)->ToVector(), (std::vector<cow_String>{"S2", "S5"}));
  cow_List<int> elements, faces;
  r.GetElementIds(elements, faces, 1000, true);
  EXPECT_EQ(Values(elements), (std::vector<int>{101, 102}));
  EXPECT_EQ(Values(faces), (std::vector<int>{1, 4}));
}

TEST_F(RegionTest, PartMeshSetSeenThroughAnInstanceLiesInThatInstance) {
  auto* nodes = new rgnF_MeshSet(nullptr, "N", rgnC_NODES);
  for (int code : {0, 1, 2}) nodes->AddRecord({1000, 1000, code, gdy_NO_SIDE});
  AddSet("Part-1", nodes);
  auto* elements = new rgnF_MeshSet(nullptr, "E", rgnC_ELEMENTS);
  elements->AddRecord({1003, 1000, 0, gdy_NO_SIDE});
  AddSet("Part-1", elements);
  cow_List<cow_String> path{"Assembly", "Part-1-2"};
  rgnK_Region n(Assembly(), "Model-1", rgnC_Region("N", path, 0, rgnC_NODES, false));
  ASSERT_TRUE(n.IsValid());
  EXPECT_EQ(Values(n.InstanceIds(true)), std::vector<int>{instance2});
  rgnK_Region::IdMap ids;
  n.GetNodeIds(ids, 1000, false);
  ASSERT_NE(ids.Find(instance2), nullptr);
  EXPECT_EQ(Values(*ids.Find(instance2)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ids.Find(1000), nullptr);
  EXPECT_EQ(n.NumMeshNodes(), 3);

  rgnK_Region e(Assembly(), "Model-1", rgnC_Region("E", path, 0, rgnC_ELEMENTS, false));
  rgnK_Region::IdMap elementIds, elementNodes;
  rgnK_Region::NameMap names;
  e.GetElementIds(elementIds, names, 1000, false);
  ASSERT_NE(elementIds.Find(instance2), nullptr);
  EXPECT_EQ(Values(*elementIds.Find(instance2)), std::vector<int>{0});
  e.GetNodeIds(elementNodes, 1000, false);
  ASSERT_NE(elementNodes.Find(instance2), nullptr);
  EXPECT_EQ(elementNodes.Find(instance2)->Length(), 8);
}

// ---------------------------------------------------------------- comparison

using Entries = std::vector<rgnF_GeomEntry>;

int CoedgeOf(gml_GeometricModel const& box, gml_EdgeGI const* e) { return box.EdgeToCoedge(e)->GetGCIndex(); }
gml_EdgeGI const* FirstTopEdgeOf(gml_GeometricModel const& box) { return box.GetFace(tst_BoxTopFace)->Edges()[0]; }

Entries TopFace(gml_GeometricModel const&) { return {Entry(gml_FaceKind, tst_BoxTopFace)}; }
Entries Faces12(gml_GeometricModel const&) { return {Entry(gml_FaceKind, 1), Entry(gml_FaceKind, 2)}; }
Entries Faces21(gml_GeometricModel const&) { return {Entry(gml_FaceKind, 2), Entry(gml_FaceKind, 1)}; }
Entries Face1(gml_GeometricModel const&) { return {Entry(gml_FaceKind, 1)}; }
Entries Faces13(gml_GeometricModel const&) { return {Entry(gml_FaceKind, 1), Entry(gml_FaceKind, 3)}; }
Entries FirstTopEdge(gml_GeometricModel const& box) {
  return {Entry(gml_CoedgeKind, CoedgeOf(box, FirstTopEdgeOf(box)))};
}
// Another edge that meets the first top edge in one of its ends.
Entries NeighbourEdge(gml_GeometricModel const& box) {
  gml_EdgeGI const* first = FirstTopEdgeOf(box);
  for (int i = 1; i <= box.NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = box.GetEdge(i);
    if (e == first) continue;
    if (e->StartVertex() == first->StartVertex() || e->EndVertex() == first->StartVertex() ||
        e->StartVertex() == first->EndVertex() || e->EndVertex() == first->EndVertex())
      return {Entry(gml_CoedgeKind, CoedgeOf(box, e))};
  }
  return {};
}
// The first top edge with its start vertex excluded.
Entries EdgeLessVertex(gml_GeometricModel const& box) {
  gml_EdgeGI const* e = FirstTopEdgeOf(box);
  return {Entry(gml_CoedgeKind, CoedgeOf(box, e)),
          Entry(gml_VertexKind, e->StartVertex()->GetGCIndex(), rgnK_MakeSideCode(gdy_NO_SIDE, true))};
}
// The face that shares no vertex with the top face.
Entries OppositeOfTop(gml_GeometricModel const& box) {
  gml_FaceGI const* top = box.GetFace(tst_BoxTopFace);
  for (int f = 1; f <= 6; ++f) {
    bool shares = false;
    for (gml_VertexGI const* v : box.GetFace(f)->Vertices())
      for (gml_VertexGI const* w : top->Vertices()) shares = shares || v == w;
    if (!shares) return {Entry(gml_FaceKind, f)};
  }
  return {};
}

struct ClashCase {
  char const* label;
  Entries (*a)(gml_GeometricModel const&);
  Entries (*b)(gml_GeometricModel const&);
  int verdict;
  int common;  // number of common records
};

class RegionClashTest : public RegionTest, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(RegionClashTest, VerdictAndCommonRecords) {
  ClashCase const& c = GetParam();
  rgnF_GeomSet* a = GeomSet("A", c.a(BoxModel()));
  rgnF_GeomSet* b = GeomSet("B", c.b(BoxModel()));
  AddSet("Part-1", a);
  AddSet("Part-1", b);
  gdy_HitRecordList common;
  EXPECT_EQ(OnPart("A").Clash(OnPart("B"), common), c.verdict);
  EXPECT_EQ(common.Length(), c.common);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, RegionClashTest,
    ::testing::Values(ClashCase{"Same", Faces12, Faces21, rgnK_Region::SAME, 2},
                      ClashCase{"SameWithAnExcludedVertex", EdgeLessVertex, EdgeLessVertex, rgnK_Region::SAME, 1},
                      ClashCase{"Subset", Face1, Faces12, rgnK_Region::SUBSET, 1},
                      ClashCase{"Superset", Faces12, Face1, rgnK_Region::SUPERSET, 1},
                      ClashCase{"Shares", Faces12, Faces13, rgnK_Region::SHARES, 1},
                      ClashCase{"FaceAndOneOfItsEdgesTouch", TopFace, FirstTopEdge, rgnK_Region::TOUCHES, 1},
                      ClashCase{"EdgesMeetingInAVertexTouch", FirstTopEdge, NeighbourEdge, rgnK_Region::TOUCHES, 1},
                      ClashCase{"OppositeFacesAreDisjoint", TopFace, OppositeOfTop, rgnK_Region::DISJOINT, 0}),
    [](::testing::TestParamInfo<ClashCase> const& i) { return std::string(i.param.label); });

TEST_F(RegionTest, ReinforcementsOnOneFaceAreDifferentRecords) {
  cow_List<cow_String> names{"SkinA", "SkinB"};
  for (char const* n : {"R1", "R2"}) {
    rgnF_GeomSet* s = GeomSet(n, {Entry(gml_FaceKind, 1, gdy_NO_SIDE, names)});
    s->SetReinforcement(true);
    AddSet("Part-1", s);
  }
  rgnF_GeomSet* one = GeomSet("R3", {Entry(gml_FaceKind, 1, gdy_NO_SIDE, cow_List<cow_String>{"SkinA"})});
  one->SetReinforcement(true);
  AddSet("Part-1", one);
  gdy_HitRecordList common;
  EXPECT_EQ(OnPart("R1").Clash(OnPart("R2"), common), rgnK_Region::SAME);
  EXPECT_EQ(common.Length(), 2);
  common.Clear();
  EXPECT_EQ(OnPart("R3").Clash(OnPart("R1"), common), rgnK_Region::SUBSET);
}

TEST_F(MeshRegionTest, MeshRegionsClashByEntitiesThenByNodes) {
  auto add = [this](char const* name, int flags, int entityClass, std::vector<int> const& codes) {
    auto* s = new rgnF_MeshSet(nullptr, name, flags);
    for (int code : codes) s->AddRecord({entityClass, 1000, code, gdy_NO_SIDE});
    AddSet("Mesh-1", s);
  };
  add("N012", rgnC_NODES, 1000, {0, 1, 2});
  add("N12", rgnC_NODES, 1000, {1, 2});
  add("E0", rgnC_ELEMENTS, 1003, {0});
  add("E1", rgnC_ELEMENTS, 1003, {1});
  add("E01", rgnC_ELEMENTS, 1003, {0, 1});
  gdy_HitRecordList common;
  EXPECT_EQ(OnMesh("N012", rgnC_NODES).Clash(OnMesh("N12", rgnC_NODES), common), rgnK_Region::SUPERSET);
  ASSERT_EQ(common.Length(), 1);
  EXPECT_EQ(common.CompositeHitCount(), 2);
  common.Clear();
  EXPECT_EQ(OnMesh("E01", rgnC_ELEMENTS).Clash(OnMesh("E01", rgnC_ELEMENTS), common), rgnK_Region::SAME);
  EXPECT_EQ(common.CompositeHitCount(), 2);
  common.Clear();
  // Two neighbouring hexahedra share the four nodes of a face.
  EXPECT_EQ(OnMesh("E0", rgnC_ELEMENTS).Clash(OnMesh("E1", rgnC_ELEMENTS), common), rgnK_Region::TOUCHES);
  ASSERT_EQ(common.Length(), 1);
  EXPECT_EQ(common.CompositeHitCount(), 4);
  common.Clear();

  // A geometric region against a mesh region, and an invalid region.
  AddSet("Part-1", GeomSet("Top", {Entry(gml_FaceKind, tst_BoxTopFace)}));
  EXPECT_EQ(OnPart("Top").Clash(OnMesh("E0", rgnC_ELEMENTS), common), rgnK_Region::DISJOINT);
  EXPECT_EQ(OnPart("Top").Clash(OnPart("Missing"), common), rgnK_Region::DISJOINT);
  EXPECT_EQ(common.Length(), 0);
}

TEST_F(RegionTest, RegionOnTwoInstancesIsDisjointAndHiddenInstancesAreCounted) {
  auto* s = new rgnF_GeomSet(nullptr, "Both");
  s->AddEntity(instance1, Entry(gml_FaceKind, 1));
  s->AddEntity(instance2, Entry(gml_FaceKind, 2));
  AddSet("", s);
  rgnK_Region r(Assembly(), "Model-1", rgnC_Region("Both", "Assembly", 0, rgnC_GEOMETRY, false));
  ASSERT_TRUE(r.IsValid());
  EXPECT_TRUE(r.IsDisjoint());
  EXPECT_TRUE(r.OriginalPartInstancesStillExist());

  sesC_DisplayOptions options;
  EXPECT_EQ(r.SetDisplayVisibility(options), rgnK_Region::NONE_HIDDEN);
  EXPECT_TRUE(r.GetHiddenInstances().IsEmpty());
  options.hiddenInstances = cow_List<cow_String>{"Part-1-2"};
  EXPECT_EQ(r.SetDisplayVisibility(options), rgnK_Region::SOME_HIDDEN);
  EXPECT_EQ(Values(r.GetHiddenInstances()), std::vector<int>{instance2});
  options.hiddenInstances = cow_List<cow_String>{"Part-1-2", "Part-1-1"};
  EXPECT_EQ(r.SetDisplayVisibility(options), rgnK_Region::ALL_HIDDEN);
  EXPECT_EQ(Values(r.GetHiddenInstances()), (std::vector<int>{instance2, instance1}));
}

class RegionHighlightTest : public RegionTest {
protected:
  void SetUp() override {
    RegionTest::SetUp();
    gcu_SetCurrentScene(&scene_);
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    RegionTest::TearDown();
  }
  gdy_GeomEditor* Geometry() { return scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor"); }
  gdy_Scene scene_;
};

TEST_F(RegionHighlightTest, ExcludedEntitiesOneLevelUpAndSurfacesShowTheirSides) {
  AddSet("Part-1", GeomSet("EdgeLessVertex", EdgeLessVertex(BoxModel())));
  AddSet("Part-1", GeomSet("Surf", {Entry(gml_FaceKind, 2, gdy_SIDE2)}, rgnC_GEOMETRY | rgnC_SURFACE));
  gdy_Editor* editor = scene_.GetGdyEditor();
  int redraws = scene_.Redraws(), exposures = scene_.Exposures();
  OnPart("EdgeLessVertex").Highlight(editor, true, 1, rgnK_Region::NO_REFRESH, false);
  std::vector<gdy_HighlightRecord> const& history = Geometry()->History();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].level, 1);
  EXPECT_EQ(history[1].level, 2);
  EXPECT_EQ(history[1].hits.HitCount(), 1);
  EXPECT_EQ(scene_.Redraws(), redraws) << "a set has no sides to show";
  EXPECT_EQ(scene_.Exposures(), exposures);

  rgnK_Region surf = OnPart("Surf", rgnC_GEOMETRY | rgnC_SURFACE);
  surf.Highlight(editor, true, 1, rgnK_Region::REFRESH, false);
  EXPECT_TRUE(Geometry()->Highlighted().Contains(gdy_FACE_HIT, 1000, 2));
  gdy_DisplayObject const* pdo = Geometry()->FindPDO(1000);
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(pdo->SidedFaces(), (std::vector<int>{2}));
  EXPECT_TRUE(pdo->IsFlipped(2));
  EXPECT_EQ(scene_.Redraws(), redraws + 1);
  EXPECT_EQ(scene_.Exposures(), exposures + 1);
  EXPECT_EQ(scene_.TimestampUpdates(), 0);
  surf.Highlight(editor, false, 1, rgnK_Region::NO_REFRESH, false);
  EXPECT_FALSE(Geometry()->HasSidedFaceData());

  // A part's surface shown through an instance: the scene's time stamp moves.
  cow_List<cow_String> path{"Assembly", "Part-1-1"};
  rgnK_Region onInstance(Assembly(), "Model-1", rgnC_Region("Surf", path, 0, rgnC_GEOMETRY | rgnC_SURFACE, false));
  ASSERT_TRUE(onInstance.IsValid());
  onInstance.Highlight(editor, true, 1, rgnK_Region::NO_REFRESH, false);
  EXPECT_EQ(scene_.TimestampUpdates(), 1);
}

TEST_F(RegionHighlightTest, NullEditorIsANoOp) {
  AddSet("Part-1", GeomSet("Top", {Entry(gml_FaceKind, tst_BoxTopFace)}));
  int exposures = scene_.Exposures();
  OnPart("Top").Highlight(nullptr, true, 1, rgnK_Region::REFRESH, false);
  EXPECT_EQ(scene_.Exposures(), exposures);
  EXPECT_EQ(Geometry()->Highlighted().HitCount(), 0);
}

TEST(rgnC_Region, CopiesShareAndCompareEqual) {
  cow_List<cow_String> path{"Assembly", "Part-1-1"};
  rgnC_Region a("Set-1", path, 3, rgnC_GEOMETRY | rgnC_SURFACE, true);
  rgnC_Region b(a);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(b.GetSetData().HasValue());
  EXPECT_TRUE(b.GetPath().SharesWith(a.GetPath()));
  EXPECT_EQ(b.GetInstanceName(), cow_String("Part-1-1"));
  int shared = a.GetName().ShareCount();
  b = b;
  EXPECT_EQ(a.GetName().ShareCount(), shared);
  EXPECT_EQ(a.FullName(), cow_String("Assembly.Part-1-1.Set-1"));
  rgnC_Region c("Set-1", "Part-1", 3, rgnC_GEOMETRY, true);
  EXPECT_NE(a, c);
  EXPECT_EQ(c.PathLength(), 1);
}

// A shortcut implementation for the set data of a region value.
class SetDataImpl : public ddr_ShortcutImpl<rgnC_SetData> {
public:
  std::unique_ptr<ddr_ShortcutImpl> Copy() const override { return std::make_unique<SetDataImpl>(*this); }
  cow_String Name() const override { return "Set-1"; }
  cow_String Path() const override { return "Part-1.Set-1"; }
  cow_String PythonPath() const override { return "mdb.models['Model-1'].parts['Part-1'].sets['Set-1']"; }
};

TEST(rgnC_Region, CopiesAndAssignmentsShareEveryMember) {
  rgnC_Region a("Set-1", cow_List<cow_String>{"Part-1"}, 3, rgnC_GEOMETRY, false);
  a.SetSetData(ddr_Shortcut<rgnC_SetData>(SetDataImpl()));
  ASSERT_TRUE(a.GetSetData().HasValue());
  EXPECT_EQ(a.GetSetData().Name(), cow_String("Set-1"));
  rgnC_Region b(a);
  EXPECT_EQ(b, a);
  EXPECT_TRUE(b.GetSetData().SharesWith(a.GetSetData()));
  EXPECT_EQ(b.GetSetData().Uid(), a.GetSetData().Uid());
  EXPECT_EQ(b.Uid(), a.Uid());
  EXPECT_EQ(a.GetSetData().ShareCount(), 2);
  EXPECT_EQ(a.GetPath().ShareCount(), 2);
  // Assigning a region to itself changes no count.
  int32_t name = a.GetName().ShareCount(), holder = a.GetSetData().ShareCount(), path = a.GetPath().ShareCount();
  rgnC_Region& self = a;
  a = self;
  EXPECT_EQ(a.GetName().ShareCount(), name);
  EXPECT_EQ(a.GetSetData().ShareCount(), holder);
  EXPECT_EQ(a.GetPath().ShareCount(), path);
  EXPECT_EQ(a.GetSetData().PythonPath(), cow_String("mdb.models['Model-1'].parts['Part-1'].sets['Set-1']"));
  // An assignment lets the old members go and shares the new ones.
  rgnC_Region c("Other", "Part-2", 0, rgnC_ELEMENTS, true);
  c = a;
  EXPECT_EQ(c, a);
  EXPECT_EQ(a.GetSetData().ShareCount(), 3);
  {
    rgnC_Region d(c);
    EXPECT_EQ(a.GetSetData().ShareCount(), 4);
  }
  EXPECT_EQ(a.GetSetData().ShareCount(), 3);
  // A region whose shortcut has no implementation copies as one without.
  rgnC_Region plain("Set-2", "Part-1", 0, rgnC_GEOMETRY, false);
  rgnC_Region copied(plain);
  EXPECT_FALSE(copied.GetSetData().HasValue());
  EXPECT_TRUE(copied.GetSetData().Name().IsEmpty());
}

}  // namespace
