// The soft-entity manager on CAD-made parts: which picks it accepts for
// ignoring, for combining faces and for combining edges, what it reports
// as sharp, the child faces it counts, the further vertices it offers, and
// the soften feature it makes (or the error when that fails); the restore
// manager's sorting by instance and its restore feature.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Circ.hxx>

#include <string>
#include <vector>

#include "brp_HitRecord.h"
#include "ftr_CommandTable.h"
#include "nex_Exception.h"
#include "mgt_MeshPartArray.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_Shared.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtcK_AutoVirtualTopoMgr.h"
#include "vtcK_RestoreIgnoredGCsMgr.h"
#include "vtcK_VirtualTopoMgr.h"
#include "vtc_Fixtures.h"
#include "vtp_SoftTopology.h"

namespace {

using vtc::PartFixture;
using vtc::StripPlate;

// A 2 x 1 plate whose bottom side is two edges meeting at (1, 0), a vertex
// no other edge meets.
TopoDS_Shape PlateWithBottomJoint() {
  BRepBuilderAPI_MakePolygon poly;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}})
    poly.Add(gp_Pnt(x, y, 0));
  poly.Close();
  return BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
}

// The unit disk in z = 0: one closed edge.
TopoDS_Shape Disk() {
  TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 1.0)).Edge();
  return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(circle).Wire(), true).Face();
}

class VtcManager : public PartFixture {
protected:
  gdy_HitRecordList Records(std::vector<gml_InstanceGC> const& picks) {
    gdy_HitRecordList out;
    for (gml_InstanceGC const& p : picks) {
      auto r = brp_CreateHitRecord(p.Owner(), p.GC());
      EXPECT_NE(r, nullptr);
      if (r) out.Add(std::move(r));
    }
    return out;
  }
  gml_InstanceGC FaceAt(gsl_Point const& p) {
    return gml_InstanceGC(ftr_OWNER_ID, Model()->FindAt(gml_FaceKind, p));
  }
  gml_InstanceGC Cell() { return gml_InstanceGC(ftr_OWNER_ID, Model()->GetCell(1)); }
  // The entity numbers (type, number) of a list handed out.
  static std::vector<std::pair<int, int>> Numbers(gdy_HitRecordList const& hits) {
    std::vector<std::pair<int, int>> out;
    for (gdy_HitRecord const& h : hits) {
      auto const& r = dynamic_cast<brp_HitRecord const&>(h);
      out.emplace_back(int(r.EntityType()), r.EntityNumber());
    }
    return out;
  }
  static std::pair<int, int> NumberOf(gml_InstanceGC const& e) {
    int n = 0;
    int type = int(brp_HitRecord::TypeOfComponent(*e.GC(), n));
    return {type, n};
  }
};

TEST_F(VtcManager, FacesAndCellsCannotBeIgnored) {
  Place(vtc::SplitTopBox());
  gml_InstanceGC const edge = EdgeAt(gsl_Point(1, 0.5, 1));
  for (bool checkSharp : {false, true}) {
    gdy_HitRecordList hits = Records({FaceAt(gsl_Point(0.5, 0.5, 1)), edge, Cell()});
    vtcK_VirtualTopoMgr m(part, hits, 50);
    ASSERT_EQ(m.Entities().Length(), 3);
    EXPECT_TRUE(m.ClassifyEntitiesToIgnore(checkSharp));
    EXPECT_FALSE(m.AllEntitiesValid());
    gdy_HitRecordList valid, invalid;
    EXPECT_EQ(m.GetValidEntities(valid), 1);
    EXPECT_EQ(m.GetInvalidEntities(invalid), 2);
    EXPECT_EQ(Numbers(valid).front(), NumberOf(edge));
    // Only the face and the cell picked: nothing to go on with.
    gdy_HitRecordList only = Records({FaceAt(gsl_Point(0.5, 0.5, 1)), Cell()});
    vtcK_VirtualTopoMgr none(part, only, 50);
    EXPECT_FALSE(none.ClassifyEntitiesToIgnore(checkSharp));
    EXPECT_FALSE(none.AllEntitiesValid());
  }
  // The edge alone is all valid.
  gdy_HitRecordList one = Records({edge});
  vtcK_VirtualTopoMgr m(part, one, 50);
  EXPECT_TRUE(m.ClassifyEntitiesToIgnore(true));
  EXPECT_TRUE(m.AllEntitiesValid());
}

TEST_F(VtcManager, AVertexIsTestedAgainstTheEdgesAccepted) {
  Place(vtc::SplitPlate());
  // (1, 0) meets three edges: alone it cannot be soft; with the split edge
  // soft it joins the two bottom edges, straight on.
  gml_InstanceGC const vertex = VertexAt(gsl_Point(1, 0, 0));
  gml_InstanceGC const split = EdgeAt(gsl_Point(1, 0.5, 0));
  {
    gdy_HitRecordList hits = Records({vertex});
    vtcK_VirtualTopoMgr m(part, hits, 50);
    EXPECT_FALSE(m.ClassifyEntitiesToIgnore(true));
  }
  // The vertex first in pick order: it still waits for the edges.
  gdy_HitRecordList hits = Records({vertex, split});
  vtcK_VirtualTopoMgr m(part, hits, 50);
  EXPECT_TRUE(m.ClassifyEntitiesToIgnore(true));
  EXPECT_TRUE(m.AllEntitiesValid());
  gdy_HitRecordList smooth, sharp;
  EXPECT_EQ(m.GetSmoothEntities(smooth), 2);
  EXPECT_EQ(m.GetSharpEntities(sharp), 0);
  // The edge's other end is offered as a further vertex; the picked one not.
  int count = -1;
  std::unique_ptr<gdy_HitRecordList> more = m.GetVerticesToIgnore(count);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Numbers(*more).front(), NumberOf(VertexAt(gsl_Point(1, 1, 0))));
}

TEST_F(VtcManager, AnEdgeAtMoreThanSixtyDegreesIsSharp) {
  Place(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  gml_InstanceGC const edge = EdgeAt(gsl_Point(0.5, 0, 1));  // top meets front at 90 degrees
  gdy_HitRecordList hits = Records({edge});
  vtcK_VirtualTopoMgr m(part, hits, 50);
  EXPECT_NEAR(m.SharpAngle(), M_PI / 3, 1e-15);
  ASSERT_TRUE(m.ClassifyEntitiesToIgnore(true));
  gdy_HitRecordList sharp, smooth;
  EXPECT_EQ(m.GetSharpEntities(sharp), 1);
  EXPECT_EQ(m.GetSmoothEntities(smooth), 0);
  // Without the measure nothing is sorted.
  vtcK_VirtualTopoMgr plain(part, hits, 50);
  ASSERT_TRUE(plain.ClassifyEntitiesToIgnore(false));
  gdy_HitRecordList none;
  EXPECT_EQ(plain.GetSharpEntities(none) + plain.GetSmoothEntities(none), 0);

  // Combining the top and the front: the shared edge is sharp, so no face
  // is combined and, without keepSharp, no vertex is interior.
  gdy_HitRecordList faces = Records({FaceAt(gsl_Point(0.5, 0.5, 1)), FaceAt(gsl_Point(0.5, 0, 0.5))});
  vtcK_VirtualTopoMgr c(part, faces, 50);
  ASSERT_TRUE(c.ClassifyFacesToCombine(true, false));
  EXPECT_TRUE(c.AllEntitiesValid());
  gdy_HitRecordList shared, sharpEdges, combined, interior;
  EXPECT_EQ(c.GetSharedEdges(shared), 1);
  EXPECT_EQ(Numbers(shared).front(), NumberOf(edge));
  EXPECT_EQ(c.GetSharpEntities(sharpEdges), 1);
  EXPECT_EQ(c.GetCombinedFaces(combined), 0);
  EXPECT_EQ(c.GetInteriorVertices(interior), 0);
}

TEST_F(VtcManager, FacesCombineOnlyAcrossAnEdgeOfTwoFaces) {
  // Two rectangles of the fan share their edge with the third: both refused.
  Place(vtc::ThreeFaceFan());
  auto face = [&](int k) {
    double a = k * 2.0 * M_PI / 3.0;
    return FaceAt(gsl_Point(0.5 * std::cos(a), 0.5 * std::sin(a), 0.5));
  };
  gdy_HitRecordList two = Records({face(0), face(1)});
  vtcK_VirtualTopoMgr fan(part, two, 50);
  EXPECT_FALSE(fan.ClassifyFacesToCombine(true, false));
  gdy_HitRecordList invalid;
  EXPECT_EQ(fan.GetInvalidEntities(invalid), 2);
}

TEST_F(VtcManager, AFaceFoundByAnEarlierFaceStaysValid) {
  Place(StripPlate(4));
  gml_InstanceGC const a = FaceAt(gsl_Point(0.5, 0.5, 0)), b = FaceAt(gsl_Point(3.5, 0.5, 0)),
                       c = FaceAt(gsl_Point(1.5, 0.5, 0));
  // A and C share x = 1; B shares nothing with either.
  gdy_HitRecordList hits = Records({a, b, c});
  vtcK_VirtualTopoMgr m(part, hits, 50);
  ASSERT_TRUE(m.ClassifyFacesToCombine(true, false));
  gdy_HitRecordList valid, invalid, shared, combined;
  EXPECT_EQ(m.GetValidEntities(valid), 2);
  EXPECT_EQ(m.GetInvalidEntities(invalid), 1);
  EXPECT_EQ(Numbers(invalid).front(), NumberOf(b));
  EXPECT_EQ(m.GetSharedEdges(shared), 1);
  EXPECT_EQ(Numbers(shared).front(), NumberOf(EdgeAt(gsl_Point(1, 0.5, 0))));
  EXPECT_EQ(m.GetCombinedFaces(combined), 2);
  EXPECT_FALSE(m.AllEntitiesValid());
  // Every strip picked: the three inner edges are shared and their inner
  // ends (on the plate's outline) are not interior vertices.
  gdy_HitRecordList all = Records({a, c, FaceAt(gsl_Point(2.5, 0.5, 0)), b});
  vtcK_VirtualTopoMgr every(part, all, 50);
  ASSERT_TRUE(every.ClassifyFacesToCombine(true, false));
  EXPECT_TRUE(every.AllEntitiesValid());
  gdy_HitRecordList edges, interior, ignore;
  EXPECT_EQ(every.GetSharedEdges(edges), 3);
  EXPECT_EQ(every.GetInteriorVertices(interior), 0);
  EXPECT_EQ(every.GetEntitiesToIgnore(ignore, false), 0);  // the join vertices' count
  EXPECT_EQ(ignore.Length(), 3);
}

TEST_F(VtcManager, InteriorVerticesOfCombinedFaces) {
  // Four faces round (1, 1) of a 2 x 2 plate: the centre is interior.
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 2.0, 0.0, 2.0).Face());
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(1, 0, 0), gp_Pnt(1, 2, 0)).Edge());
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 1, 0), gp_Pnt(2, 1, 0)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  Place(split.Shape());
  gdy_HitRecordList hits = Records({FaceAt(gsl_Point(0.5, 0.5, 0)), FaceAt(gsl_Point(1.5, 0.5, 0)),
                                    FaceAt(gsl_Point(1.5, 1.5, 0)), FaceAt(gsl_Point(0.5, 1.5, 0))});
  vtcK_VirtualTopoMgr m(part, hits, 50);
  ASSERT_TRUE(m.ClassifyFacesToCombine(true, false));
  gdy_HitRecordList interior, ignore;
  ASSERT_EQ(m.GetInteriorVertices(interior), 1);
  EXPECT_EQ(Numbers(interior).front(), NumberOf(VertexAt(gsl_Point(1, 1, 0))));
  EXPECT_EQ(m.GetEntitiesToIgnore(ignore, true), 1);
  gdy_HitRecordList shared;
  EXPECT_EQ(m.GetSharedEdges(shared), 3);  // the fourth face's edges were found before it
  EXPECT_EQ(ignore.Length(), 4);
}

TEST_F(VtcManager, EdgesCombineOnlyWithASelectedNeighbour) {
  Place(PlateWithBottomJoint());
  gml_InstanceGC const left = EdgeAt(gsl_Point(0.5, 0, 0)), right = EdgeAt(gsl_Point(1.5, 0, 0)),
                       top = EdgeAt(gsl_Point(1, 1, 0));
  {
    gdy_HitRecordList hits = Records({left, right});
    vtcK_VirtualTopoMgr m(part, hits, 50);
    ASSERT_TRUE(m.ClassifyEdgesToCombine(true));
    EXPECT_TRUE(m.AllEntitiesValid());
    gdy_HitRecordList joins, joined, smooth;
    EXPECT_EQ(m.GetJoinVertices(joins), 1);
    EXPECT_EQ(Numbers(joins).front(), NumberOf(VertexAt(gsl_Point(1, 0, 0))));
    EXPECT_EQ(m.GetJoinedEdges(joined), 2);
    EXPECT_EQ(m.GetSmoothEntities(smooth), 2);  // the joint seen from each edge
  }
  // The joint passes the kernel's test, but its neighbour is not picked.
  for (auto const& picks : std::vector<std::vector<gml_InstanceGC>>{{left}, {left, top}, {right}}) {
    gdy_HitRecordList hits = Records(picks);
    vtcK_VirtualTopoMgr m(part, hits, 50);
    EXPECT_FALSE(m.ClassifyEdgesToCombine(true)) << picks.size();
    gdy_HitRecordList invalid, joins;
    EXPECT_EQ(m.GetInvalidEntities(invalid), int(picks.size()));
    EXPECT_EQ(m.GetJoinVertices(joins), 0);
  }
}

TEST_F(VtcManager, AClosedEdgeIsNeverCombined) {
  Place(Disk());
  gml_GeometricModel const* model = Model();
  ASSERT_EQ(model->NumberOfEdges(), 1);
  gml_InstanceGC const circle(ftr_OWNER_ID, model->EdgeToCoedge(model->GetEdge(1)));
  gdy_HitRecordList hits = Records({circle});
  vtcK_VirtualTopoMgr m(part, hits, 50);
  EXPECT_FALSE(m.ClassifyEdgesToCombine(true));
  gdy_HitRecordList invalid;
  EXPECT_EQ(m.GetInvalidEntities(invalid), 1);
}

TEST_F(VtcManager, ChildFacesAreCountedUpToTheBound) {
  // The first k inner edges of 60 strips touch k + 1 faces; collecting
  // stops once more than 50 are held.
  Place(StripPlate(60));
  std::vector<gml_InstanceGC> edges;
  for (int k = 1; k < 60; ++k) edges.push_back(EdgeAt(gsl_Point(k, 0.5, 0)));
  for (int k = 1; k <= 59; ++k) {
    gdy_HitRecordList hits = Records(std::vector<gml_InstanceGC>(edges.begin(), edges.begin() + k));
    vtcK_VirtualTopoMgr m(part, hits, 50);
    ASSERT_TRUE(m.ClassifyEntitiesToIgnore(false)) << k;
    EXPECT_EQ(m.childFaceCount, std::min(k + 1, 51)) << k;
  }
}

TEST_F(VtcManager, AFaceOfAVirtualFaceCountsItsChildren) {
  Place(vtc::SplitTopBox());
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::make_unique<vtcF_SoftenGeomFtr>(
      &List(),
      [&] {
        cow_List<gml_InstanceGC> l;
        l.Append(EdgeAt(gsl_Point(1, 0.5, 1)));
        return l;
      }(),
      cax_MT_Keep, cax_MT_Split, 11, 1)));
  // The top-front edge of the left cube: its faces are the left top (one of
  // the virtual face's two children) and the left front.
  gdy_HitRecordList hits = Records({EdgeAt(gsl_Point(0.5, 0, 1))});
  vtcK_VirtualTopoMgr m(part, hits, 50);
  ASSERT_TRUE(m.ClassifyEntitiesToIgnore(true));
  EXPECT_EQ(m.childFaceCount, 3);
}

TEST_F(VtcManager, RecordsOfOtherKindsAndVerticesWithoutEdges) {
  Place(vtc::SplitPlate());
  gdy_HitRecordList hits;
  hits.Emplace<brp_HitRecord>(brp_HitRecord::brp_NONE, ftr_OWNER_ID, 1);
  hits.Emplace<brp_HitRecord>(brp_HitRecord::brp_EDGE, 4711, 1);   // no such instance
  hits.Emplace<brp_HitRecord>(brp_HitRecord::brp_EDGE, ftr_OWNER_ID, 999);  // no such edge
  hits.Add(brp_CreateHitRecord(ftr_OWNER_ID, VertexAt(gsl_Point(1, 0, 0)).GC()));
  hits.Add(brp_CreateHitRecord(ftr_OWNER_ID, FaceAt(gsl_Point(0.5, 0.5, 0)).GC()));
  vtcK_VirtualTopoMgr m(part, hits, 50);
  EXPECT_EQ(m.Entities().Length(), 2);
  EXPECT_EQ(m.InstanceIds(), std::vector<int>{ftr_OWNER_ID});
  int count = -1;
  EXPECT_EQ(m.GetVerticesToIgnore(count), nullptr);
  EXPECT_EQ(count, 0);
  count = -1;
  EXPECT_EQ(m.GetVerticesToIgnore(count, true), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(m.GetVerticesToIgnore(count, false), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(VtcManager, TheSoftenFeatureIsMadeOrTheCallFails) {
  Place(vtc::SplitTopBox());
  int const before = List().Count();
  gdy_HitRecordList hits = Records({EdgeAt(gsl_Point(1, 0.5, 1))});
  vtcK_VirtualTopoMgr m(part, hits, 50);
  m.PreGenerate();
  m.CreateSoftenFeature();
  m.PostGenerate();
  EXPECT_EQ(List().Count(), before + 1);
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(Model());
  ASSERT_NE(soft, nullptr);
  EXPECT_EQ(soft->VirtualFaces().size(), 1u);

  // An edge on the outline of a plate cannot be soft: the feature fails.
  Place(vtc::SplitPlate());
  int const now = List().Count();
  gdy_HitRecordList bad = Records({EdgeAt(gsl_Point(0.5, 0, 0))});
  vtcK_VirtualTopoMgr f(part, bad, 50);
  try {
    f.CreateSoftenFeature();
    ADD_FAILURE() << "no exception";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "Failed to make entity soft.");
    EXPECT_EQ(std::string(e.File().Text()), "module/vtc/ker/impl/vtcK_VirtualTopoMgr");
    EXPECT_EQ(e.Line(), 571);
  }
  EXPECT_EQ(List().Count(), now);
}

// The mesh module's follow-up runs through the command table's
// "mgnK_Command" after the soften feature, instance by instance; without
// the command nothing is asked.
TEST_F(VtcManager, TheMeshFollowUpRunsThroughTheCommandTable) {
  struct Recording : ftr_FeatureCommand {
    std::vector<std::string>* calls;
    explicit Recording(std::vector<std::string>* c) : calls(c) {}
    ftr_FeatureList const* FeatureList(cow_String const&) const override { return nullptr; }
    cow_List<int> Ids(cow_String const&, cow_String const&) const override { return {}; }
    void SetTarget(int instance) override { calls->push_back("target " + std::to_string(instance)); }
    void ExecutePostRegenerate(ftr_PrimaryObject& object, gml_GeometricModel const* model) override {
      calls->push_back(std::string("regenerated ") + object.GetName().Std() + (model ? " with a model" : ""));
    }
    void ExecutePostVirtualTopology(ftr_PrimaryObject& object) override {
      calls->push_back("virtual topology of " + object.GetName().Std());
    }
  };
  std::vector<std::string> calls;
  ftr_CommandTable& table = ftr_CommandTable::Instance();
  std::unique_ptr<ftr_FeatureCommand> kept = table.Register("mgnK_Command", nullptr);
  Place(vtc::SplitTopBox());
  gdy_HitRecordList hits = Records({EdgeAt(gsl_Point(1, 0.5, 1))});
  {
    vtcK_VirtualTopoMgr m(part, hits, 50);
    m.PreGenerate();
    m.CreateSoftenFeature();
    m.PostGenerate();  // no command: nothing asked, nothing thrown
  }
  table.Register("mgnK_Command", std::make_unique<Recording>(&calls));
  vtcK_VirtualTopoMgr m(part, hits, 50);
  m.PostGenerate();
  std::string const name = part->GetName().Std();
  EXPECT_TRUE(table.TargetIsPartInstance());
  EXPECT_EQ(calls, (std::vector<std::string>{"target 1000", "regenerated " + name + " with a model",
                                             "virtual topology of " + name}));
  table.Register("mgnK_Command", std::move(kept));
}

// ------------------------------------------------- the automatic manager

vtp_AutoVirtualTopoOptions ShortEdges() {
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = true;
  o.shortEdgeThreshold = 0.1;
  return o;
}

TEST_F(VtcManager, AutomaticRegionFormsTakeFacesOnlyOneBuilderPerInstance) {
  // Instances B (id 7) and A (id 5) of two models; faces picked B, A, B.
  gml_GeometricModel const* b = Place(vtc::NotchedPlate(), 7);
  gml_GeometricModel const* a = Place(vtc::SplitPlate(), 5);
  cow_List<gml_InstanceGC> picks;
  picks.Append(gml_InstanceGC(7, b->GetFace(1)));
  picks.Append(gml_InstanceGC(5, a->GetFace(2)));
  picks.Append(gml_InstanceGC(7, b->GetFace(2)));
  picks.Append(gml_InstanceGC(7, b->GetEdge(1)));  // dropped
  vtcK_AutoVirtualTopoMgr m(picks, ShortEdges());
  EXPECT_FALSE(m.PartBased());
  ASSERT_EQ(m.InstanceIds(), (std::vector<int>{7, 5}));
  ASSERT_EQ(m.NumBuilders(), 2);
  EXPECT_EQ(m.Builder(0).Model(), b);
  EXPECT_EQ(m.Builder(0).InstanceId(), 7);
  EXPECT_EQ(m.Builder(1).Model(), a);
  EXPECT_EQ(m.Builder(1).InstanceId(), 5);
  // Without an object nothing is built and no mesh is touched.
  int const features = List().Count();
  m.PreGenerate();
  m.BuildAutoVirtualTopoFeature();
  m.PostGenerate();
  EXPECT_EQ(List().Count(), features);

  // Only edges, vertices and cells: no builder, nothing found.
  Place(vtc::SplitTopBox());
  cow_List<gml_InstanceGC> none;
  none.Append(EdgeAt(gsl_Point(1, 0.5, 1)));
  none.Append(VertexAt(gsl_Point(0, 0, 0)));
  none.Append(Cell());
  vtcK_AutoVirtualTopoMgr empty(part, none, ShortEdges());
  EXPECT_EQ(empty.NumBuilders(), 0);
  cow_List<gml_InstanceGC> found;
  empty.IdentifyEntitiesToSoften(found);
  empty.GetEntitiesToSoften(found);
  EXPECT_EQ(found.Length(), 0);
  // The feature over no face is made, and fails.
  try {
    empty.BuildAutoVirtualTopoFeature();
    ADD_FAILURE() << "no exception";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "Failed to automatically create virtual topology feature.");
    EXPECT_EQ(std::string(e.File().Text()), "module/vtc/ker/impl/vtcK_AutoVirtualTopoMgr");
  }
}

TEST_F(VtcManager, AutomaticResultsAreAppendedVerticesFirst) {
  Place(vtc::NotchedPlate());
  mgt_MeshPartArray parts(part, true);
  ASSERT_EQ(parts.Count(), 1);
  vtcK_AutoVirtualTopoMgr m(part, parts, ShortEdges());
  EXPECT_TRUE(m.PartBased());
  EXPECT_EQ(m.InstanceIds(), std::vector<int>{ftr_OWNER_ID});
  cow_List<gml_InstanceGC> found;
  m.IdentifyEntitiesToSoften(found);
  int const once = found.Length();
  ASSERT_GT(once, 0);
  m.GetEntitiesToSoften(found);
  ASSERT_EQ(found.Length(), 2 * once);
  bool edgeSeen = false;
  for (int i = 0; i < once; ++i) {
    EXPECT_EQ(found[i], found[i + once]) << i;
    EXPECT_EQ(found[i].Owner(), ftr_OWNER_ID);
    bool edge = gml_Cast<gml_VertexGI>(found[i].GC()) == nullptr;
    EXPECT_FALSE(edgeSeen && !edge) << "a vertex after an edge at " << i;
    edgeSeen = edgeSeen || edge;
  }
  // With the object, the feature is made on the part's list.
  int const features = List().Count();
  m.PreGenerate();
  m.BuildAutoVirtualTopoFeature();
  m.PostGenerate();
  ASSERT_EQ(List().Count(), features + 1);
  auto const* f = dynamic_cast<vtcF_AutoVirtualTopoFtr const*>(List().ConstGet(List().LastActiveId()));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->PartBased());
  EXPECT_TRUE(f->CreationFlag());
  EXPECT_TRUE(Model()->HasVirtualComps());
}

TEST_F(VtcManager, TheCacheHoldsOneManager) {
  Place(vtc::NotchedPlate());
  vtcK_AutoVirtualTopoCache cache;
  cache.ClearData();  // empty: nothing happens
  EXPECT_EQ(cache.Manager(), nullptr);
  mgt_MeshPartArray parts(part, true);
  auto first = std::make_unique<vtcK_AutoVirtualTopoMgr>(parts, ShortEdges());
  vtcK_AutoVirtualTopoMgr const* held = first.get();
  cache.SetAutoVirtualTopoMgr(std::move(first));
  EXPECT_EQ(cache.Manager(), held);
  auto second = std::make_unique<vtcK_AutoVirtualTopoMgr>(parts, ShortEdges());
  held = second.get();
  cache.SetAutoVirtualTopoMgr(std::move(second));  // the first is deleted (the sanitizer build sees a leak otherwise)
  EXPECT_EQ(cache.Manager(), held);
  cache.ClearData();
  EXPECT_EQ(cache.Manager(), nullptr);
}

}  // namespace

// ------------------------------------------------- the restore manager

TEST_F(VtcManager, RestoreSortsFlaggedVerticesAndEdgesByInstance) {
  // Instances B (id 7) and A (id 5); picks B, A, B among records it passes over.
  gml_GeometricModel const* b = Place(vtc::NotchedPlate(), 7);
  gml_GeometricModel const* a = Place(vtc::SplitTopBox(), 5);
  gml_InstanceGC const bEdge(7, b->EdgeToCoedge(b->GetEdge(1)));
  gml_InstanceGC const aVertex(5, a->GetComponent(gml_VertexKind, 1));
  gml_InstanceGC const bVertex(7, b->GetComponent(gml_VertexKind, 2));
  gdy_HitRecordList hits;
  auto add = [&](int id, gml_GeometricComponent const* gc, bool flag) {
    auto r = brp_CreateHitRecord(id, gc, flag);
    ASSERT_NE(r, nullptr);
    hits.Add(std::move(r));
  };
  add(7, bEdge.GC(), true);
  add(7, b->GetFace(1), true);                 // a face
  add(5, a->GetCell(1), true);                 // a cell
  add(5, a->EdgeToCoedge(a->GetEdge(2)), false);  // flag clear
  add(5, aVertex.GC(), true);
  hits.Emplace<brp_HitRecord>(brp_HitRecord::brp_NONE, 7, 1);
  add(7, bVertex.GC(), true);
  std::vector<gml_InstanceGC> const expected{bEdge, aVertex, bVertex};

  auto check = [&](vtcK_RestoreIgnoredGCsMgr const& m) {
    ASSERT_EQ(m.Entities().Length(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Entities()[i], expected[std::size_t(i)]) << i;
    ASSERT_EQ(m.InstanceIds(), (std::vector<int>{7, 5}));
    ASSERT_EQ(m.NumBuilders(), 2);
    EXPECT_EQ(m.Builder(0).InstanceId(), 7);
    EXPECT_EQ(m.Builder(1).InstanceId(), 5);
    // Nothing is soft here: neither builder hosts anything.
    EXPECT_TRUE(m.Builder(0).GetHostGCs().empty());
    EXPECT_TRUE(m.Builder(1).GetHostGCs().empty());
  };
  check(vtcK_RestoreIgnoredGCsMgr(part, hits));
  std::vector<brp_HitRecord const*> records;
  for (gdy_HitRecord const& h : hits) records.push_back(dynamic_cast<brp_HitRecord const*>(&h));
  check(vtcK_RestoreIgnoredGCsMgr(part, records.data(), unsigned(records.size())));
  cow_List<gml_InstanceGC> list;
  for (gml_InstanceGC const& e : expected) list.Append(e);
  check(vtcK_RestoreIgnoredGCsMgr(part, list));

  // Nothing at all: no builder.
  vtcK_RestoreIgnoredGCsMgr none(part, gdy_HitRecordList());
  EXPECT_EQ(none.NumBuilders(), 0);
  EXPECT_TRUE(none.InstanceIds().empty());
}

TEST_F(VtcManager, TheRestoreFeatureIsMadeOrTheCallFails) {
  Place(vtc::SplitTopBox());
  gdy_HitRecordList soften = Records({EdgeAt(gsl_Point(1, 0.5, 1))});
  vtcK_VirtualTopoMgr s(part, soften, 50);
  s.CreateSoftenFeature();
  ASSERT_EQ(vtp_SoftTopologyOf(Model())->VirtualFaces().size(), 1u);
  int const before = List().Count();

  gdy_HitRecordList hits;
  hits.Add(brp_CreateHitRecord(ftr_OWNER_ID, EdgeAt(gsl_Point(1, 0.5, 1)).GC(), true));
  vtcK_RestoreIgnoredGCsMgr m(part, hits);
  ASSERT_EQ(m.NumBuilders(), 1);
  ASSERT_EQ(m.Builder(0).GetHostGCs().size(), 1u);  // the soft edge itself
  m.PreGenerate();
  m.CreateRestoreFeature();
  m.PostGenerate();
  ASSERT_EQ(List().Count(), before + 1);
  auto const* f = dynamic_cast<vtcF_Feature const*>(List().ConstGet(List().LastActiveId()));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetFeatureType(), 98);
  EXPECT_FALSE(Model()->HasVirtualComps());

  // Nothing is soft there any more: the feature does not regenerate.
  gdy_HitRecordList again;
  again.Add(brp_CreateHitRecord(ftr_OWNER_ID, EdgeAt(gsl_Point(1, 0.5, 1)).GC(), true));
  vtcK_RestoreIgnoredGCsMgr fails(part, again);
  try {
    fails.CreateRestoreFeature();
    ADD_FAILURE() << "no exception";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "Failed to restore ignored entities.");
    EXPECT_EQ(std::string(e.File().Text()), "module/vtc/ker/impl/vtcK_RestoreIgnoredGCsMgr");
    EXPECT_EQ(e.Line(), 363);
  }
  EXPECT_EQ(List().Count(), before + 1);

  // Without an object the three steps do nothing.
  vtcK_RestoreIgnoredGCsMgr alone(nullptr, again);
  alone.PreGenerate();
  alone.CreateRestoreFeature();
  alone.PostGenerate();
  EXPECT_EQ(List().Count(), before + 1);
}
