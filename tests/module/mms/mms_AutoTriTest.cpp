// The free triangle region up to its seed-conforming triangulation: the
// road of a meshing run (attempts, failures, interruption, the mapped
// alternative), faceting and facet repair on real faces, seed matching and
// the element sizes of the boundary.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bgm_AdaptiveSize.h"
#include "bme_ElementData.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_AutoTriFixtures.h"
#include "mms_MRAutoTri.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "gml_Construct.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "tst_Geometry.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"

// The region's private steps, for tests.
class mms_MRAutoTriTester {
public:
  explicit mms_MRAutoTriTester(mms_MRAutoTri& r) : r_(r) { r_.debug_ = typ_DebugFlags::GetDebugFlags(824); }
  void Facet(int attempt, bool& fan, int& apex) { r_.FacetFace(attempt, fan, apex); }
  void Facet(int attempt = 1) {
    bool fan;
    int apex;
    Facet(attempt, fan, apex);
  }
  void Match() { r_.MatchSeeds(false); }
  void AssignSizes() { r_.AssignSizes(false); }
  void Collect() { r_.CollectBoundary(); }
  bool Fan(int& apex) { return r_.FanApex(apex); }
  double Average(double& mn, double& mx, double& ratio) { return r_.AverageElementSize(mn, mx, ratio); }
  double FacetSize(int attempt, double d, double box, double maxSpacing, double maxRatio, bool fan) {
    return r_.FacetSize(attempt, d, box, maxSpacing, maxRatio, fan);
  }
  bool Compatible() { return r_.CheckBoundaryCompatibility(); }
  static bool KeepsPattern(double ratio) { return mms_MRAutoTri::KeepsPattern(ratio); }
  static bool Uniform(double mean, double lo, double hi) { return mms_MRAutoTri::SizesUniform(mean, lo, hi); }
  void Sizes(int& count, double& mean, bool& uniform) { r_.BoundarySizes(count, mean, uniform); }
  int NearestFree(int coedge, double t, bool hasNext, double next, double& distance, int& before, int& after) {
    int position = 0;
    return r_.NearestFreeNode(coedge, t, hasNext, next, distance, before, after, position);
  }
  void Place(int& uninserted) {
    r_.uninserted_ = std::make_unique<mms_MRAutoTri::Rows>(std::size_t(r_.coedgeCount_));
    r_.PlaceSeedNodes(uninserted);
  }
  // A free node on the coedge at parameter t (inserted, then set free).
  int AddFreeNode(int coedge, double t) {
    double d;
    int before, after;
    NearestFree(coedge, t, false, 0, d, before, after);
    int n = r_.InsertSeedNode(coedge, before, after, t);
    if (n >= 0) r_.refiner_->SetFixedNode(n, false);
    return n;
  }
  bool BuildFromNative() { return r_.BuildRefinerFromNativeMesh(); }
  void Refine() { r_.Refine(); }
  tri_MeshRefiner& Refiner() { return *r_.refiner_; }
  std::vector<int>& Row(int coedge) { return (*r_.coedgeNodes_)[std::size_t(coedge)]; }
  int NumCoedges() const { return r_.coedgeCount_; }
  int NumVertices() const { return r_.vertexCount_; }
  gml_CoedgeGI const* Coedge(int i) const { return r_.coedges_[std::size_t(i)]; }
  gml_VertexGI const* Vertex(int i) const { return r_.vertices_[std::size_t(i)]; }
  int VertexNode(int v) const { return r_.vertexNodes_[std::size_t(v)]; }
  bool Interior(int i) const { return r_.interior_[std::size_t(i)]; }
  int StartVertex(int i) const { return r_.startVertex_[std::size_t(i)]; }
  void Release() { r_.ReleaseWorkData(); }
  bool InsertVertex(int v) { return r_.InsertVertexNode(v); }
  // The vertex's node becomes a plain face node, as if the faceter had not
  // tied it to the vertex.
  int ForgetVertexNode(int v) {
    int n = r_.vertexNodes_[std::size_t(v)];
    r_.refiner_->Node(n).SetParent(btr_PT_Face, r_.face_);
    r_.vertexNodes_[std::size_t(v)] = -1;
    return n;
  }

private:
  mms_MRAutoTri& r_;
};

namespace {

using autotri::DebugLevel;

TopoDS_Shape Square(double side) { return BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, side, 0.0, side).Face(); }

TopoDS_Shape Disk() {
  gp_Circ c(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c).Edge()).Wire()).Face();
}

using autotri::FaceOfKind;
using autotri::SeedAll;

// `per` elements along the face's shortest edge, about as long on the others.
void SeedByShortestEdge(gml_FaceGI const* face, int per) {
  double shortest = 1e300;
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) shortest = std::min(shortest, e->Length());
  SeedAll(face, shortest / per);
}

// A square seeded at one size with its region and tester.
struct SeededSquare {
  gml_GeometricModel model;
  std::unique_ptr<mms_MRAutoTri> region;
  std::unique_ptr<mms_MRAutoTriTester> t;
  SeededSquare(double side, double size) : model(Square(side)) {
    SeedAll(model.GetFace(1), size);
    region = std::make_unique<mms_MRAutoTri>(model.GetFace(1), true);
    t = std::make_unique<mms_MRAutoTriTester>(*region);
  }
};

// The states that facet repair promises.
void ExpectRepaired(mms_MRAutoTriTester& t) {
  tri_MeshRefiner& r = t.Refiner();
  std::string fault;
  EXPECT_TRUE(r.CheckMesh(&fault)) << fault;
  for (int v = 0; v < t.NumVertices(); ++v) {
    ASSERT_GE(t.VertexNode(v), 0) << "vertex " << v;
    EXPECT_TRUE(r.IsFixedNode(t.VertexNode(v)));
  }
  for (int i = 0; i < t.NumCoedges(); ++i) {
    std::vector<int> const& row = t.Row(i);
    for (std::size_t k = 1; k < row.size(); ++k)
      EXPECT_LT(r.Node(row[k - 1]).CurveParam(), r.Node(row[k]).CurveParam()) << "coedge " << i;
  }
  for (int n = 0; n < r.NodeArrayLength(); ++n) {
    if (!r.NodeLive(n)) continue;
    EXPECT_GE(r.ParentElem(n), 0) << "node " << n;
  }
  EXPECT_TRUE(t.Compatible());
  for (int e = 0; e < r.ElemArrayLength(); ++e) {
    if (!r.ElemLive(e)) continue;
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(r.SwapImproves(e, k, tri_SC_Delaunay)) << e;
  }
}

// Every seed has one boundary node at its parameter and position; no
// other node stays on the edges.
void ExpectSeedsMatched(mms_MRAutoTriTester& t) {
  tri_MeshRefiner& r = t.Refiner();
  for (int i = 0; i < t.NumCoedges(); ++i) {
    gml_CoedgeGI const* c = t.Coedge(i);
    dns_EdgeDensity const* d = dns_GetDensity(c);
    std::vector<int> const& row = t.Row(i);
    if (!d) {
      EXPECT_TRUE(row.empty() || c->Edge()->IsDegenerate());
      continue;
    }
    std::vector<double> seeds = d->GetIntproSeedParams();
    std::sort(seeds.begin(), seeds.end());
    ASSERT_EQ(row.size() + 2, seeds.size()) << "coedge " << i;
    for (std::size_t k = 0; k < row.size(); ++k) {
      int n = row[k];
      EXPECT_TRUE(r.NodeLive(n));
      EXPECT_TRUE(r.IsFixedNode(n));
      EXPECT_DOUBLE_EQ(r.Node(n).CurveParam(), seeds[k + 1]);
      gsl_Point p = c->Edge()->PointAt(seeds[k + 1]);
      EXPECT_NEAR(btr_Distance(r.Coord(n), {p.x(), p.y(), p.z()}), 0.0, 1e-7);
    }
  }
  // No live edge node outside the rows.
  int onEdges = 0, inRows = 0;
  for (int n = 0; n < r.NodeArrayLength(); ++n) onEdges += r.NodeLive(n) && r.Node(n).ParentType() == btr_PT_Edge;
  for (int i = 0; i < t.NumCoedges(); ++i) inRows += int(t.Row(i).size());
  EXPECT_EQ(onEdges, inRows);
  std::string fault;
  EXPECT_TRUE(r.CheckMesh(&fault)) << fault;
  EXPECT_TRUE(t.Compatible());
}

struct FaceCase {
  std::string name;
  std::function<TopoDS_Shape()> body;
  int surfaceKind;
  int loops;
  int fewestElements = 2;  // along the shortest edge for seeds to be matched
};

std::vector<FaceCase> const& FaceCases() {
  static std::vector<FaceCase> cases = {
      {"Plane", [] { return Square(2.0); }, gml_PlaneSurface, 1},
      {"PlaneWithHole", [] { return tst_Body(tst_BoxWithHole); }, gml_PlaneSurface, 2},
      {"Disk", [] { return Disk(); }, gml_PlaneSurface, 1, 3},
      {"CylinderWithSeam", [] { return tst_Body(tst_Cylinder); }, gml_CylinderSurface, -1},
      {"SphereBand", [] { return BRepPrimAPI_MakeSphere(1.5, -M_PI / 4, M_PI / 3, 2 * M_PI).Shape(); },
       gml_SphereSurface, -1},
      {"SpherePatch", [] { return BRepPrimAPI_MakeSphere(1.5, -M_PI / 4, M_PI / 3, M_PI).Shape(); },
       gml_SphereSurface, -1},
      {"FullSphere", [] { return BRepPrimAPI_MakeSphere(1.5).Shape(); }, gml_SphereSurface, -1, 4},
      {"Cone", [] { return BRepPrimAPI_MakeCone(1.5, 0.5, 2.0).Shape(); }, gml_ConeSurface, -1},
      {"Torus", [] { return BRepPrimAPI_MakeTorus(2.0, 0.6).Shape(); }, gml_TorusSurface, -1, 3},
  };
  return cases;
}

class RealFaces : public ::testing::TestWithParam<std::tuple<std::size_t, int>> {};

TEST_P(RealFaces, FacetRepairThenSeedMatching) {
  FaceCase const& c = FaceCases()[std::get<0>(GetParam())];
  int per = std::get<1>(GetParam());
  gml_GeometricModel model(c.body());
  gml_FaceGI* face = FaceOfKind(model, c.surfaceKind, c.loops);
  ASSERT_NE(face, nullptr);
  SeedByShortestEdge(face, per);
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
  for (int attempt : {1, 2}) {
    ASSERT_NO_THROW(t.Facet(attempt)) << "attempt " << attempt;
    ExpectRepaired(t);
    if (per < c.fewestElements) {
      // Too few boundary nodes for a triangulation without inner nodes (a
      // disk of two elements, a torus tube of two) fail the attempt; a full
      // sphere whose seam has two or three elements may keep a seam node
      // next to a pole on one faceting and not on the next.
      bool failed = false;
      try {
        t.Match();
      } catch (mut_MesException const&) {
        failed = true;
      }
      if (!failed) ExpectSeedsMatched(t);
    } else {
      ASSERT_NO_THROW(t.Match()) << "attempt " << attempt;
      ExpectSeedsMatched(t);
    }
    t.Release();
  }
}

INSTANTIATE_TEST_SUITE_P(Every, RealFaces,
                         ::testing::Combine(::testing::Range(std::size_t(0), FaceCases().size()), ::testing::Range(2, 13)),
                         [](::testing::TestParamInfo<std::tuple<std::size_t, int>> const& i) {
                           return FaceCases()[std::get<0>(i.param)].name + "_" + std::to_string(std::get<1>(i.param));
                         });

TEST(AutoTriSeeds, UnevenBiasedSeedsOnASquareAreMatchedExactly) {
  gml_GeometricModel model(Square(1.0));
  gml_FaceGI* face = model.GetFace(1);
  int counts[4] = {3, 7, 5, 11};
  int i = 0;
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetBiased(counts[i++ % 4], 1.3);
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
  t.Facet();
  ExpectRepaired(t);
  t.Match();
  ExpectSeedsMatched(t);
}

// A square whose first coedge has seeds at 0.25, 0.5 and 0.75 of its
// range, faceted with no inner edge nodes: free nodes are put where the
// case needs them.
struct SeedFixture {
  gml_GeometricModel model{Square(1.0)};
  gml_FaceGI* face = model.GetFace(1);
  std::unique_ptr<mms_MRAutoTri> region;
  std::unique_ptr<mms_MRAutoTriTester> t;
  gml_Range range;
  SeedFixture() {
    for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(1);
    dns_SetDensity(face->Edges()[0])->SetNumElements(4);
    region = std::make_unique<mms_MRAutoTri>(face, true);
    t = std::make_unique<mms_MRAutoTriTester>(*region);
    t->Facet();
    range = face->Edges()[0]->ParamRange();
  }
  double At(double f) const { return range.low + f * (range.high - range.low); }
};

TEST(AutoTriSeeds, ANearFreeNodeIsSnappedOntoItsSeed) {
  SeedFixture f;
  ASSERT_TRUE(f.t->Row(0).empty());
  int n = f.t->AddFreeNode(0, f.At(0.25 + 0.0008));
  ASSERT_GE(n, 0);
  int nodes = f.t->Refiner().NumNodes(), uninserted = 0;
  f.t->Place(uninserted);
  EXPECT_EQ(uninserted, 0);
  EXPECT_TRUE(f.t->Refiner().IsFixedNode(n));
  EXPECT_DOUBLE_EQ(f.t->Refiner().Node(n).CurveParam(), f.At(0.25));
  gsl_Point p = f.face->Edges()[0]->PointAt(f.At(0.25));
  EXPECT_NEAR(btr_Distance(f.t->Refiner().Coord(n), {p.x(), p.y(), p.z()}), 0.0, 1e-12);
  // Two seeds more were inserted, the snapped node stayed the seed's.
  EXPECT_EQ(f.t->Refiner().NumNodes(), nodes + 2);
}

TEST(AutoTriSeeds, OfTwoCandidatesAtEqualDistanceTheOneBeforeWins) {
  SeedFixture f;
  int a = f.t->AddFreeNode(0, f.At(0.2)), b = f.t->AddFreeNode(0, f.At(0.3));
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  double d;
  int before, after;
  EXPECT_EQ(f.t->NearestFree(0, f.At(0.25), true, f.At(0.5), d, before, after), a);
  EXPECT_EQ(before, a);
  EXPECT_EQ(after, b);
  EXPECT_NEAR(d, 0.05 * (f.range.high - f.range.low), 1e-12);
}

TEST(AutoTriSeeds, ACandidateNearerTheNextSeedIsLeftForIt) {
  SeedFixture f;
  int b = f.t->AddFreeNode(0, f.At(0.45));
  ASSERT_GE(b, 0);
  double d;
  int before, after;
  EXPECT_EQ(f.t->NearestFree(0, f.At(0.25), true, f.At(0.5), d, before, after), -1);
  EXPECT_EQ(after, b);
  // Without a next seed it is used.
  EXPECT_EQ(f.t->NearestFree(0, f.At(0.25), false, -1e6, d, before, after), b);
  // Placing every seed keeps it for the second seed.
  int uninserted = 0;
  f.t->Place(uninserted);
  EXPECT_EQ(uninserted, 0);
  EXPECT_DOUBLE_EQ(f.t->Refiner().Node(b).CurveParam(), f.At(0.5));
  // An empty row has no candidate.
  EXPECT_EQ(f.t->NearestFree(1, 0.5, false, -1e6, d, before, after), -1);
}

TEST(AutoTriSeeds, AClosedEdgeWithoutInnerNodesFailsAtItsFirstSeed) {
  DebugLevel level(1);
  pnt_DebugCapture capture;
  gml_GeometricModel model(Disk());
  gml_FaceGI* face = model.GetFace(1);
  SeedAll(face, 0.5);
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
  t.Facet();
  // Forget the faceter's inner nodes of the circle.
  for (int n : t.Row(0)) t.Refiner().Node(n).SetParent(btr_PT_Face, face);
  t.Row(0).clear();
  capture.Clear();
  int uninserted = 0;
  try {
    t.Place(uninserted);
    ADD_FAILURE() << "no failure";
  } catch (mut_MesException const& e) {
    EXPECT_STREQ(e.AsString().Text(), "");
  }
  EXPECT_NE(capture.Text().find("Mesh Error: a closed edge has been inadequately faceted\n"), std::string::npos);
}

TEST(AutoTriSizes, BoundarySizesWithinATenthOfTheirMeanAreUniform) {
  EXPECT_TRUE(mms_MRAutoTriTester::Uniform(1.0, 0.9, 1.1));
  EXPECT_FALSE(mms_MRAutoTriTester::Uniform(1.0, 0.8, 1.1));
  EXPECT_FALSE(mms_MRAutoTriTester::Uniform(1.0, 0.9, 1.2));
  // On a square of one seed size every boundary node gets that size.
  SeededSquare square(2.0, 0.25);
  mms_MRAutoTriTester& t = *square.t;
  t.Facet();
  t.Match();
  int count = 0;
  double mean = 0;
  bool uniform = false;
  t.Sizes(count, mean, uniform);
  EXPECT_EQ(count, 32);
  EXPECT_NEAR(mean, 0.25, 1e-9);
  EXPECT_TRUE(uniform);
}

// An adaptivity source that is only present.
class HalfBackgroundForRatios : public bgm_AdaptiveSize {
public:
  bool TargetSizeAtCoord(btr_Vec const&, double& size) const override {
    size = 1.0;
    return true;
  }
};

TEST(AutoTriFacets, FacetSizeFollowsTheAttemptAndTheSpacings) {
  gml_GeometricModel model(Square(10.0));
  mms_MRAutoTri region(model.GetFace(1), true);
  mms_MRAutoTriTester t(region);
  EXPECT_EQ(t.FacetSize(1, 1.0, 50.0, 1.2, 2.0, false), -1.0);
  EXPECT_EQ(t.FacetSize(1, 1.0, 51.0, 1.2, 2.0, true), -1.0);
  EXPECT_DOUBLE_EQ(t.FacetSize(1, 1.0, 51.0, 1.2, 2.0, false), 1.8);
  EXPECT_DOUBLE_EQ(t.FacetSize(2, 1.0, 50.0, 1.2, 2.0, false), 1.8);
  EXPECT_DOUBLE_EQ(t.FacetSize(2, 1.0, 50.0, 1.2, 1.4, false), 1.5);
  EXPECT_DOUBLE_EQ(t.FacetSize(2, 1.0, 50.0, 3.0, 2.0, false), 2.0);
  // A true cone facets at the average size.
  gml_GeometricModel cone(BRepPrimAPI_MakeCone(1.5, 0.5, 2.0).Shape());
  mms_MRAutoTri onCone(FaceOfKind(cone, gml_ConeSurface), true);
  EXPECT_DOUBLE_EQ(mms_MRAutoTriTester(onCone).FacetSize(1, 1.0, 5.0, 1.2, 2.0, false), 1.0);
}

TEST(AutoTriFacets, APartSeedNearTheBoundaryMeanWins) {
  struct Row {
    double side, part, expected;
  } rows[] = {{4.0, 1.1, 1.1}, {3.2, 1.1, 0.8}, {4.0, -1.0, 1.0}};
  for (Row const& row : rows) {
    gml_GeometricModel model(Square(row.side));
    gml_FaceGI* face = model.GetFace(1);
    for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(4);
    if (row.part > 0.0)
      dns_SetPartSeeds(&model, row.part);
    else
      dns_RemovePartSeeds(&model);
    mms_MRAutoTri region(face, true);
    mms_MRAutoTriTester t(region);
    double mn, mx, ratio;
    EXPECT_NEAR(t.Average(mn, mx, ratio), row.expected, 1e-9) << row.side << " " << row.part;
    EXPECT_NEAR(ratio, 1.0, 1e-9);
  }
  // Without seeds the part seed (or -1) is the size.
  gml_GeometricModel bare(Square(1.0));
  mms_MRAutoTri region(bare.GetFace(1), true);
  double mn, mx, ratio;
  EXPECT_EQ(mms_MRAutoTriTester(region).Average(mn, mx, ratio), -1.0);
}

// Every edge of a square seeded with a bias (ratios inside each edge);
// edges with a seed control of kind 2 or 5 count as spaced at the
// control's size, so only the joints of two such edges give ratios, and
// only while no adaptivity source is set.
TEST(AutoTriFacets, EdgesSeededBySizeGiveRatiosOnlyAtTheirJoints) {
  struct Row {
    char const* name;
    int kind;
    double firstSize, otherSize;
    bool adaptive;
    double expected;  // 0: the biased edges' own ratio
  } rows[] = {{"NoControl", 0, 1.0, 1.0, false, 0.0},  {"Kind1", 1, 1.0, 1.0, false, 0.0},
              {"Kind2", 2, 1.0, 1.0, false, 1.0},      {"Kind5", 5, 1.0, 1.0, false, 1.0},
              {"Kind5Unequal", 5, 1.0, 2.5, false, 2.5}, {"Kind5Adaptive", 5, 1.0, 1.0, true, 0.0}};
  HalfBackgroundForRatios background;
  for (Row const& row : rows) {
    gml_GeometricModel model(Square(4.0));
    gml_FaceGI* face = model.GetFace(1);
    bool first = true;
    for (gml_EdgeGI* e : face->Edges()) {
      dns_SetDensity(e)->SetBiased(4, 3.0);
      if (row.kind) gml_SetSeedControlData(e, {row.kind, first ? row.firstSize : row.otherSize});
      first = false;
    }
    mms_MRAutoTri region(face, true);
    if (row.adaptive) region.SetAdaptivityData(&background);
    double mn, mx, ratio;
    mms_MRAutoTriTester(region).Average(mn, mx, ratio);
    double inner = mx / mn;  // the largest over the smallest spacing of a biased edge
    if (row.expected > 0)
      EXPECT_NEAR(ratio, row.expected, 1e-9) << row.name;
    else
      EXPECT_GT(ratio, 1.2) << row.name;
    EXPECT_GT(inner, 1.2) << row.name;
    region.SetAdaptivityData(nullptr);
  }
  cax_SeedControls none;
  gml_GeometricModel bare(Square(1.0));
  EXPECT_FALSE(gml_GetSeedControlData(bare.GetEdge(1), none));
  EXPECT_EQ(none.kind, 0);
}

}  // namespace

namespace {

// A region whose faceting fails on every attempt (its refiner holds no
// mesh) except at `realAt`, where it facets for real and the user
// interrupts.
class FailingRegion : public mms_MRAutoTri {
public:
  using mms_MRAutoTri::mms_MRAutoTri;
  int calls = 0;
  int realAt = 0;
  bool outOfMemory = false;
  std::unique_ptr<tri_MeshRefiner> MakeRefiner(std::unique_ptr<btr_Mesh> facets, bool planar) override {
    ++calls;
    if (outOfMemory) NEX_THROW(nex_OutOfMemoryException());
    if (calls != realAt) return std::make_unique<tri_MeshRefiner>();
    cmdC_GetWIP()->RequestInterrupt();
    return mms_MRAutoTri::MakeRefiner(std::move(facets), planar);
  }
};

TEST(AutoTriRun, FiveFailedAttemptsGiveNullAndTheTriangleFailure) {
  gml_GeometricModel model(Square(1.0));
  gml_FaceGI* face = model.GetFace(1);
  SeedAll(face, 0.25);
  std::vector<int> before;
  for (gml_EdgeGI* e : face->Edges()) before.push_back(dns_GetDensity(e)->IntproNumElem());
  auto* region = new FailingRegion(face, true);
  int chain = face->NumAttribs();
  std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(region->calls, 5);
  EXPECT_TRUE(region->Outcome().Get(mms_RegionMeshOutcome::TriangleFailed));
  EXPECT_FALSE(region->Outcome().IsSuccess());
  EXPECT_EQ(region->Outcome().TriFailureMessage(), cow_String());
  // Nothing changed on the face.
  EXPECT_EQ(face->NumAttribs(), chain);
  std::size_t i = 0;
  for (gml_EdgeGI* e : face->Edges()) EXPECT_EQ(dns_GetDensity(e)->IntproNumElem(), before[i++]);
}

TEST(AutoTriRun, AnInterruptionInTheThirdAttemptEndsTheRun) {
  gml_GeometricModel model(Square(1.0));
  gml_FaceGI* face = model.GetFace(1);
  SeedAll(face, 0.25);
  FailingRegion region(face, true);
  region.realAt = 3;
  try {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ADD_FAILURE() << "no interruption";
  } catch (uti_InterruptedException const& e) {
    EXPECT_EQ(e.Code(), 2);
  }
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_EQ(region.calls, 3);
}

// A refiner that moves no edge node and deletes none, and lets one seed
// in after each round of deletions: the boundary counts change on every
// adjustment round and never reach zero.
class StubbornRefiner : public tri_MeshRefiner {
public:
  bool MoveEdgeNode(int, btr_Vec const&) override { return false; }
  bool DeleteExteriorEdgeNode(int) override { return Grant(); }
  bool DeleteInteriorEdgeNode(int, int, int) override { return Grant(); }
  int InsertExteriorEdgeNode(int before, int after, btr_Vec const& p) override {
    return Take() ? tri_MeshRefiner::InsertExteriorEdgeNode(before, after, p) : -1;
  }
  int InsertInteriorEdgeNode(int before, int after, btr_Vec const& p) override {
    return Take() ? tri_MeshRefiner::InsertInteriorEdgeNode(before, after, p) : -1;
  }

private:
  bool Grant() {
    budget_ = 1;
    return false;
  }
  bool Take() { return budget_ > 0 && budget_-- > 0; }
  int budget_ = 0;
};

class StubbornRegion : public mms_MRAutoTri {
public:
  using mms_MRAutoTri::mms_MRAutoTri;
  std::unique_ptr<tri_MeshRefiner> MakeRefiner(std::unique_ptr<btr_Mesh> facets, bool planar) override {
    auto r = std::make_unique<StubbornRefiner>();
    r->Initialize(std::move(facets), planar, Face());
    return r;
  }
};

TEST(AutoTriSeeds, BoundaryAdjustmentStopsAfterFiftyRounds) {
  gml_GeometricModel model(tst_Body(tst_Cylinder));
  gml_FaceGI* face = FaceOfKind(model, gml_CylinderSurface);
  ASSERT_NE(face, nullptr);
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetNumElements(80);
  StubbornRegion region(face, true);
  DebugLevel level(14);
  pnt_DebugCapture capture;
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  EXPECT_EQ(mesh, nullptr);
  // Per attempt two adjustments (the first phase's, then the one after the
  // excess inner nodes went), each of 50 rounds that all changed a count.
  std::string const& text = capture.Text();
  std::string const key = "End of boundary adjustment iter ";
  int rounds = 0, highest = 0;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    ++rounds;
    highest = std::max(highest, std::atoi(text.c_str() + at + key.size()));
  }
  EXPECT_EQ(highest, 50);
  EXPECT_EQ(rounds, 5 * 2 * 50);
  EXPECT_NE(text.find("Mesh Error: edge seeds cannot be exactly respected"), std::string::npos);
}

// A plane ring between circles of radius 10 and 9, the outer seeded with n
// elements and the inner with n + 1, both from their vertex on the x axis,
// for every n from 3 to 12: where a chord between the outer seeds crosses
// one between the inner seeds (found here from the circles), no
// triangulation keeps the seeds, and the face fails naming both edges and
// a point on two crossing chords; where none cross, it meshes.
TEST(AutoTriSeeds, CrossingChordsOfTheSeedsAreNamedWithTheirEdgesAndAPoint) {
  double const outer = 10.0, inner = 9.0;
  auto circle = [](double r) {
    return BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), r)).Edge();
  };
  BRepBuilderAPI_MakeFace ring(BRepBuilderAPI_MakeWire(circle(outer)).Wire());
  ring.Add(TopoDS::Wire(BRepBuilderAPI_MakeWire(circle(inner)).Wire().Reversed()));
  int crossed = 0, meshed = 0;
  for (int n = 3; n <= 12; ++n) {
    gml_GeometricModel model(ring.Face());
    ASSERT_EQ(model.NumberOfEdges(), 2);
    gml_FaceGI* face = model.GetFace(1);
    std::vector<std::array<double, 2>> chords[2];
    for (int k = 0; k < 2; ++k) {
      gml_EdgeGI* e = model.GetEdge(k + 1);
      bool const isOuter = e->Length() > 2.0 * M_PI * 0.5 * (outer + inner);
      int const count = isOuter ? n : n + 1;
      dns_SetDensity(e)->SetNumElements(count);
      double const r = isOuter ? outer : inner;
      for (int i = 0; i <= count; ++i)
        chords[k].push_back({r * std::cos(2.0 * M_PI * i / count), r * std::sin(2.0 * M_PI * i / count)});
    }
    // The crossing chords, and whether a point lies on one of each edge's.
    auto side = [](std::array<double, 2> const& a, std::array<double, 2> const& b, std::array<double, 2> const& c) {
      return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    bool cross = false;
    for (std::size_t i = 0; i + 1 < chords[0].size(); ++i)
      for (std::size_t j = 0; j + 1 < chords[1].size(); ++j) {
        auto const &a = chords[0][i], &b = chords[0][i + 1], &c = chords[1][j], &d = chords[1][j + 1];
        cross = cross || (side(a, b, c) * side(a, b, d) < 0.0 && side(c, d, a) * side(c, d, b) < 0.0);
      }
    auto onChordOf = [&](int k, double x, double y) {
      for (std::size_t i = 0; i + 1 < chords[k].size(); ++i) {
        auto const &a = chords[k][i], &b = chords[k][i + 1];
        double const l = std::hypot(b[0] - a[0], b[1] - a[1]);
        double const t = ((x - a[0]) * (b[0] - a[0]) + (y - a[1]) * (b[1] - a[1])) / (l * l);
        if (t >= -1e-6 && t <= 1.0 + 1e-6 && std::fabs(side(a, b, {x, y})) / l < 1e-4) return true;
      }
      return false;
    };
    mms_MRAutoTri region(face, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    std::string const text = region.Outcome().TriFailureMessage().Std();
    if (!cross) {
      ++meshed;
      EXPECT_NE(mesh, nullptr) << n;
      EXPECT_EQ(text, "") << n;
      continue;
    }
    ++crossed;
    EXPECT_EQ(mesh, nullptr) << n;
    std::string const head = "the seeds of edges[0] and edges[1] cannot be kept: the chords of the seeds cross near (";
    ASSERT_EQ(text.substr(0, head.size()), head) << n << ": " << text;
    double x = 0.0, y = 0.0, z = 1.0;
    ASSERT_EQ(std::sscanf(text.c_str() + head.size(), "%lf, %lf, %lf)", &x, &y, &z), 3) << text;
    EXPECT_NEAR(z, 0.0, 1e-9) << n;
    EXPECT_TRUE(onChordOf(0, x, y) && onChordOf(1, x, y)) << n << ": " << text;
  }
  // The sweep holds both kinds of ring.
  EXPECT_GT(crossed, 0);
  EXPECT_GT(meshed, 0);
}

TEST(AutoTriRun, CopiesGoOnlyOntoFaces) {
  gml_GeometricModel model(Square(1.0));
  mms_MRAutoTri region(model.GetFace(1), true);
  try {
    region.CopyToComponent(model.GetEdge(1));
    ADD_FAILURE() << "copied onto an edge";
  } catch (mut_MesException const& e) {
    EXPECT_STREQ(e.AsString().Text(), "mms_MRAutoTri:Data inconsistency detected");
  }
  gml_GeometricModel other(Square(2.0));
  region.CopyToComponent(other.GetFace(1));
  mms_MeshRegion* copy = mms_GetMeshRegion(other.GetFace(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DynTypeId(), (804u << 16) | 7u);
  EXPECT_EQ(copy->RegionType(), mms_MRT_AutoTri);
  EXPECT_TRUE(copy->EdgeSeedConforming());
  EXPECT_TRUE(copy->SupportsAdaptivity());
}

// The mesh of a run: M3D3 triangles turning with the face, vertex nodes of
// kind 3, inner edge nodes of kind 2, one discrete face.
void ExpectFaceMesh(msh_Mesh const& m, gml_FaceGI const* face) {
  bme_ElementData const& ed = m.ConstGetElementData();
  ASSERT_EQ(ed.NumClasses(), 1);
  EXPECT_STREQ(ed.Class(0).GetElemType(), "M3D3");
  bme_NodeData const& nd = m.ConstGetNodeData();
  auto at = [&](int i) {
    double const* c = nd.Coords(i);
    return gsl_Point(c[0], c[1], c[2]);
  };
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    gsl_Vector n = (at(c[1]) - at(c[0])).Cross(at(c[2]) - at(c[0]));
    gsl_Point mid((at(c[0]).x() + at(c[1]).x() + at(c[2]).x()) / 3, (at(c[0]).y() + at(c[1]).y() + at(c[2]).y()) / 3,
                  (at(c[0]).z() + at(c[1]).z() + at(c[2]).z()) / 3);
    EXPECT_GT(n.Dot(face->NormalAtPoint(mid)), 0.0) << "element " << e;
  }
  ASSERT_NE(m.Dvl(), nullptr);
  for (int i = 0; i < m.Dvl()->NumDEntities(); ++i) EXPECT_EQ(nd.Kind(m.Dvl()->Get(i).NodeIndex()), 3);
  ASSERT_NE(m.Dcel(), nullptr);
  for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& d = m.Dcel()->Get(i);
    ASSERT_EQ(d.Elements().size() + 1, d.Nodes().size());
    for (std::size_t k = 1; k + 1 < d.Nodes().size(); ++k) EXPECT_EQ(nd.Kind(d.Nodes()[k]), 2);
    for (std::size_t k = 0; k < d.Elements().size(); ++k) {
      // The element's coded side joins nodes k and k + 1.
      int const* c = ed.Connectivity(d.Elements()[k]);
      int code = d.EdgeCodes()[k], side = std::abs(code) - 1;
      int a = c[side], b = c[(side + 1) % 3];
      EXPECT_TRUE((a == d.Nodes()[k] && b == d.Nodes()[k + 1]) || (b == d.Nodes()[k] && a == d.Nodes()[k + 1]));
    }
  }
  ASSERT_NE(m.Dfl(), nullptr);
  ASSERT_EQ(m.Dfl()->NumDEntities(), 1);
  EXPECT_EQ(int(m.Dfl()->Get(0).Elements().size()), ed.NumElements());
}

class RealFaceMeshes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RealFaceMeshes, ARunGivesASeedConformingMesh) {
  FaceCase const& c = FaceCases()[GetParam()];
  gml_GeometricModel model(c.body());
  gml_FaceGI* face = FaceOfKind(model, c.surfaceKind, c.loops);
  SeedByShortestEdge(face, 6);
  mms_MRAutoTri region(face, true);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(region.Outcome().IsSuccess());
  ExpectFaceMesh(*mesh, face);
  // Each discrete coedge has one node per seed.
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& d = mesh->Dcel()->Get(i);
    EXPECT_EQ(int(d.Elements().size()), dns_GetDensity(d.GCoedge())->IntproNumElem());
  }
}

INSTANTIATE_TEST_SUITE_P(Every, RealFaceMeshes, ::testing::Range(std::size_t(0), FaceCases().size()),
                         [](::testing::TestParamInfo<std::size_t> const& i) { return FaceCases()[i.param].name; });

TEST(AutoTriFan, ATriangleWithTwoSingleElementSidesFansFromTheirCorner) {
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {2, 3}});
  gml_FaceGI* face = model->GetFace(1);
  for (gml_EdgeGI* e : face->Edges())
    dns_SetDensity(e)->SetNumElements(e->Length() > 3.7 ? 6 : 1);
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
  t.Collect();
  int apex = -1;
  ASSERT_TRUE(t.Fan(apex));
  gml_VertexGI const* apexVertex = t.Vertex(apex);
  gsl_Point top = apexVertex->Point();
  EXPECT_NEAR(top.x(), 2.0, 1e-9);
  EXPECT_NEAR(top.y(), 3.0, 1e-9);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  ExpectFaceMesh(*mesh, face);
  // Six triangles, every one at the apex.
  bme_ElementData const& ed = mesh->ConstGetElementData();
  EXPECT_EQ(ed.NumElements(), 6);
  int apexNode = -1;
  for (int i = 0; i < mesh->Dvl()->NumDEntities(); ++i)
    if (mesh->Dvl()->Get(i).GVertex() == apexVertex) apexNode = mesh->Dvl()->Get(i).NodeIndex();
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    EXPECT_TRUE(c[0] == apexNode || c[1] == apexNode || c[2] == apexNode) << e;
  }
}

TEST(AutoTriFan, AConeWithOneElementAlongItsSeamFansFromItsTip) {
  gml_GeometricModel model(BRepPrimAPI_MakeCone(1.0, 0.0, 2.0).Shape());
  gml_FaceGI* face = FaceOfKind(model, gml_ConeSurface);
  ASSERT_NE(face, nullptr);
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetNumElements(e->IsClosed() ? 12 : 1);
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
  t.Collect();
  int apex = -1;
  ASSERT_TRUE(t.Fan(apex));
  EXPECT_NEAR(t.Vertex(apex)->Point().z(), 2.0, 1e-9);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  ExpectFaceMesh(*mesh, face);
  EXPECT_EQ(mesh->ConstGetElementData().NumElements(), 12) << mesh->ConstGetNodeData().NumNodes() << " nodes";
}

TEST(AutoTriFan, ManySidesOrNoSingleElementSideNeverFan) {
  std::vector<std::array<double, 2>> polygon;
  for (int i = 0; i < 21; ++i) polygon.push_back({std::cos(2 * M_PI * i / 21), std::sin(2 * M_PI * i / 21)});
  auto many = tst_PolygonFace(polygon);
  for (gml_EdgeGI* e : many->GetFace(1)->Edges()) dns_SetDensity(e)->SetNumElements(1);
  mms_MRAutoTri onMany(many->GetFace(1), true);
  mms_MRAutoTriTester a(onMany);
  a.Collect();
  int apex = -1;
  EXPECT_EQ(a.NumCoedges(), 21);
  EXPECT_FALSE(a.Fan(apex));
  auto triangle = tst_PolygonFace({{0, 0}, {4, 0}, {2, 3}});
  for (gml_EdgeGI* e : triangle->GetFace(1)->Edges()) dns_SetDensity(e)->SetNumElements(2);
  mms_MRAutoTri onTriangle(triangle->GetFace(1), true);
  mms_MRAutoTriTester b(onTriangle);
  b.Collect();
  EXPECT_FALSE(b.Fan(apex));
}

TEST(AutoTriTopology, AClosedCoedgeIsWrittenForwardWhateverItsSense) {
  for (bool reversed : {false, true}) {
    TopoDS_Shape disk = Disk();
    gml_GeometricModel model(reversed ? disk.Reversed() : disk);
    gml_FaceGI* face = model.GetFace(1);
    SeedAll(face, 0.5);
    mms_MRAutoTri region(face, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    ExpectFaceMesh(*mesh, face);
    ASSERT_EQ(mesh->Dcel()->NumDEntities(), 1);
    msh_DCoedge const& d = mesh->Dcel()->Get(0);
    ASSERT_GE(d.Nodes().size(), 3u);
    EXPECT_EQ(d.Nodes().front(), d.Nodes().back());
    // Nodes follow the curve parameter: the second is the first inner seed.
    std::vector<double> seeds = dns_GetDensity(d.GCoedge())->GetIntproSeedParams();
    std::sort(seeds.begin(), seeds.end());
    gsl_Point p = d.GCoedge()->Edge()->PointAt(seeds[1]);
    double const* c = mesh->ConstGetNodeData().Coords(d.Nodes()[1]);
    EXPECT_NEAR(p.Distance(gsl_Point(c[0], c[1], c[2])), 0.0, 1e-6) << (reversed ? "reversed" : "forward");
  }
}

TEST(AutoTriMapped, ThePatternFollowsTheOppositeSideRatioAndTheSeeds) {
  EXPECT_TRUE(mms_MRAutoTriTester::KeepsPattern(2.0));
  EXPECT_FALSE(mms_MRAutoTriTester::KeepsPattern(std::nextafter(2.0, 3.0)));
  // A rectangle keeps its pattern; a trapezoid whose top is a third of its
  // bottom drops it.
  auto rectangle = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  for (gml_EdgeGI* e : rectangle->GetFace(1)->Edges()) dns_SetDensity(e)->SetNumElements(4);
  mms_MRAutoTri onRectangle(rectangle->GetFace(1), true);
  EXPECT_TRUE(onRectangle.IsMapped());
  ASSERT_NE(onRectangle.MappedPattern(), nullptr);
  auto trapezoid = tst_PolygonFace({{0, 0}, {3, 0}, {2, 1}, {1, 1}});
  for (gml_EdgeGI* e : trapezoid->GetFace(1)->Edges()) dns_SetDensity(e)->SetNumElements(4);
  mms_MRAutoTri onTrapezoid(trapezoid->GetFace(1), true);
  EXPECT_FALSE(onTrapezoid.IsMapped());
  EXPECT_EQ(onTrapezoid.MappedPattern(), nullptr);
  // Structured algorithms allowed: equal opposite seeds give the mapped
  // mesh (split into triangles), unequal ones a free mesh.
  onRectangle.SetAllowStructAlg(true);
  EXPECT_TRUE(onRectangle.MappedChosen());
  std::unique_ptr<msh_Mesh> mapped(onRectangle.GenerateMesh());
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->ConstGetElementData().NumElements(), 32);
  dns_SetDensity(rectangle->GetFace(1)->Edges()[0])->SetNumElements(6);
  mms_MRAutoTriTester t(onRectangle);
  std::unique_ptr<msh_Mesh> free(onRectangle.GenerateMesh());
  ASSERT_NE(free, nullptr);
  EXPECT_STREQ(free->ConstGetElementData().Class(0).GetElemType(), "M3D3");
  ExpectFaceMesh(*free, rectangle->GetFace(1));
}

TEST(AutoTriDebug, TextsGoToTheDebugPrinterOnlyWhenTheFlagIsSet) {
  gml_GeometricModel model(Square(1.0));
  gml_FaceGI* face = model.GetFace(1);
  SeedAll(face, 0.25);
  for (int level : {0, 1, 2}) {
    DebugLevel set(level);
    pnt_DebugCapture capture;
    mms_MRAutoTri region(face, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    if (level == 0) {
      EXPECT_EQ(capture.Text(), "");
      continue;
    }
    EXPECT_NE(capture.Text().find("\n\n\n\n***START TRI MESHING ***\n"), std::string::npos);
    EXPECT_NE(capture.Text().find("\n...Face mesh is successfully created. ****\n\n"), std::string::npos);
    EXPECT_EQ(capture.Text().find("Start sanity checks") != std::string::npos, level == 2);
    EXPECT_EQ(capture.Text().find("Mesh check failed"), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(AutoTriFacets, AVertexWithoutNodeTakesTheFaceNodeAtIt) {
  SeededSquare square(1.0, 0.25);
  mms_MRAutoTriTester& t = *square.t;
  t.Facet();
  for (int v = 0; v < t.NumVertices(); ++v) {
    // A face node on the vertex, found through the spatial query.
    int n = t.ForgetVertexNode(v);
    ASSERT_TRUE(t.InsertVertex(v));
    EXPECT_EQ(t.VertexNode(v), n);
    EXPECT_EQ(t.Refiner().Node(n).ParentType(), btr_PT_Vertex);
    EXPECT_EQ(t.Refiner().Node(n).Parent(), t.Vertex(v));
    // A face node a little off the vertex, a corner of the nearest
    // element, is moved onto it.
    n = t.ForgetVertexNode(v);
    gsl_Point p = t.Vertex(v)->Point();
    btr_Vec off{p.x() + (p.x() < 0.5 ? 1e-3 : -1e-3), p.y() + (p.y() < 0.5 ? 1e-3 : -1e-3), p.z()};
    t.Refiner().PlaceNode(n, off);
    ASSERT_TRUE(t.InsertVertex(v));
    EXPECT_EQ(t.VertexNode(v), n);
    EXPECT_NEAR(btr_Distance(t.Refiner().Coord(n), {p.x(), p.y(), p.z()}), 0.0, 1e-12);
  }
  ExpectRepaired(t);
}

}  // namespace

namespace {

TEST(AutoTriMapped, ChoosingTheMappedMeshOfAFaceBetweenTwoCellsKeepsOneRegion) {
  gml_GeometricModel model(tst_Body(tst_TwoCellBlock));
  gml_FaceGI* shared = nullptr;
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->PtrFrontCell() && model.GetFace(f)->PtrBackCell()) shared = model.GetFace(f);
  ASSERT_NE(shared, nullptr);
  SeedAll(shared, 0.25);
  auto* front = att_MakeOnChain<mms_MRAutoTri>(shared, true);
  auto* back = att_MakeOnChain<mms_MRAutoTri>(shared, false);
  back->SetAllowStructAlg(true);
  EXPECT_TRUE(back->MappedChosen());
  EXPECT_TRUE(back->IsActive());
  EXPECT_FALSE(front->IsActive());
  // Clearing the permission clears the choice; the pattern stays.
  back->SetAllowStructAlg(false);
  EXPECT_FALSE(back->MappedChosen());
  EXPECT_NE(back->MappedPattern(), nullptr);
}

}  // namespace

namespace {

TEST(AutoTriRun, OutOfMemoryPassesThrough) {
  gml_GeometricModel model(Square(1.0));
  SeedAll(model.GetFace(1), 0.25);
  FailingRegion region(model.GetFace(1), true);
  region.outOfMemory = true;
  EXPECT_THROW(std::unique_ptr<msh_Mesh>(region.GenerateMesh()), nex_OutOfMemoryException);
  EXPECT_EQ(region.calls, 1);
}

// Target sizes of 0.123 above z = 0.5 and none below.
class HalfBackground : public bgm_AdaptiveSize {
public:
  bool TargetSizeAtCoord(btr_Vec const& p, double& size) const override {
    size = 0.123;
    return p[2] > 0.5;
  }
};

TEST(AutoTriSizes, AnAdaptiveBackgroundSizesInnerAndVertexNodes) {
  gml_GeometricModel model(BRepPrimAPI_MakeSphere(1.5, -M_PI / 4, M_PI / 3, M_PI).Shape());
  gml_FaceGI* face = FaceOfKind(model, gml_SphereSurface);
  SeedAll(face, 0.2);
  HalfBackground background;
  mms_MRAutoTri region(face, true);
  region.SetAdaptivityData(&background);
  mms_MRAutoTriTester t(region);
  t.Facet();
  t.AssignSizes();
  tri_MeshRefiner& r = t.Refiner();
  int inner = 0;
  for (int n = 0; n < r.NodeArrayLength(); ++n) {
    if (!r.NodeLive(n) || !r.InteriorFaceOrVertexNode(n)) continue;
    inner += r.Node(n).ParentType() == btr_PT_Face;
    // Sizes are then capped where the sphere turns.
    double expected = r.Coord(n)[2] > 0.5 ? 0.123 : r.AverageEdgeLengthAtNode(n);
    EXPECT_LE(r.ElemSize(n), expected + 1e-12);
    EXPECT_GT(r.ElemSize(n), 0.0);
    if (r.Coord(n)[2] > 0.5) {
      EXPECT_DOUBLE_EQ(r.ElemSize(n), 0.123);
    }
  }
  EXPECT_GT(inner, 4);
  region.SetAdaptivityData(nullptr);
}

}  // namespace

namespace {

TEST(AutoTriRun, AutoPartitionTakesTheCellsPermissionAndClearsTheChoice) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* face = model->GetFace(tst_BoxTopFace);
  SeedAll(face, 0.25);
  auto* attribs = att_MakeOnChain<mms_MeshabilityAttribs>(face);
  attribs->SetSystemPreventsUniform(true);
  mms_MRAutoTri region(face, true);
  region.SetAllowStructAlg(true);
  ASSERT_TRUE(region.MappedChosen());
  for (int permission : {1, 2}) {
    gml_SetMeshControlData(model->GetCell(1), cax_MeshControls(0, 0, 0, permission, 0));
    region.AutoPartition();
    EXPECT_FALSE(region.MappedChosen());
    EXPECT_EQ(region.StructuredAllowed(), permission == 1);
    EXPECT_FALSE(attribs->SystemPreventsUniform());
  }
}

}  // namespace

namespace {

// A square of 1 x 1 meshed with n x n quadrilaterals (or, with `triangles`,
// each split the other way), with its discrete vertices and coedges, as
// the earlier mesh of adaptive remeshing.
std::unique_ptr<msh_Mesh> GridMesh(gml_FaceGI const* face, int n, bool triangles = false) {
  auto nodes = std::make_unique<msh_NodeData>();
  auto id = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) nodes->Append(double(i) / n, double(j) / n, 0.0, 0);
  std::vector<int> rows;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      int q[4] = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
      if (triangles) {
        rows.insert(rows.end(), {q[0], q[1], q[3], q[1], q[2], q[3]});
      } else {
        rows.insert(rows.end(), q, q + 4);
      }
    }
  int count = triangles ? 2 * n * n : n * n;
  auto elements = std::make_unique<bme_ElementData>(
      bme_ElementClass::ConstructObject(count, triangles ? "M3D3" : "M3D4", std::move(rows)));
  auto mesh = std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements), nullptr, 3);
  auto dvl = std::make_unique<msh_DVertexArray>();
  auto nodeAt = [&](gsl_Point const& p) { return id(int(std::lround(p.x() * n)), int(std::lround(p.y() * n))); };
  for (gml_VertexGI* v : face->Vertices()) dvl->Append(std::make_unique<msh_DVertex>(nodeAt(v->Point()), v));
  mesh->SetDvl(std::move(dvl));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  for (gml_CoedgeGI* c : face->Coedges()) {
    auto d = std::make_unique<msh_DCoedge>(c);
    gml_EdgeGI const* e = c->Edge();
    for (int k = 0; k <= n; ++k) {
      gml_Range r = e->ParamRange();
      d->Nodes().push_back(nodeAt(e->PointAt(r.low + r.Length() * k / n)));
    }
    dcel->Append(std::move(d));
  }
  mesh->SetDcel(std::move(dcel));
  return mesh;
}

// A background with an earlier mesh of the face and a size per node.
class NativeBackground : public bgm_AdaptiveSize {
public:
  gml_FaceGI const* face = nullptr;
  int cells = 4;
  bool triangles = false;
  bool hasMesh = true;
  std::vector<float> sizes;
  mutable int asked = 0;
  bool TargetSizeAtCoord(btr_Vec const&, double& size) const override {
    size = 0.3;
    return true;
  }
  bool NativeFaceMesh(gml_GeometricComponent const*, std::unique_ptr<msh_Mesh>& mesh,
                      cow_List<float>& list) const override {
    ++asked;
    if (!hasMesh) return false;
    mesh = GridMesh(face, cells, triangles);
    for (float f : sizes) list.Append(f);
    return true;
  }
};

// A 1 x 1 square with 4 seeds a side and its background.
struct AdaptiveSquare {
  gml_GeometricModel model{Square(1.0)};
  gml_FaceGI* face = model.GetFace(1);
  NativeBackground background;
  std::unique_ptr<mms_MRAutoTri> region;
  AdaptiveSquare() {
    for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(4);
    background.face = face;
    region = std::make_unique<mms_MRAutoTri>(face, true);
    region->SetAdaptivityData(&background);
  }
  ~AdaptiveSquare() { region->SetAdaptivityData(nullptr); }
  // Sizes 0.1 + i / 1000 for node i, `missing` entries short.
  void Sizes(int missing, int zeroAt = -1) {
    int count = (background.cells + 1) * (background.cells + 1) - missing;
    background.sizes.clear();
    for (int i = 0; i < count; ++i) background.sizes.push_back(i == zeroAt ? 0.0f : 0.1f + float(i) / 1000.0f);
  }
};

TEST(AutoTriAdaptive, QuadrilateralsBecomeTwoTrianglesFromTheThirdNode) {
  AdaptiveSquare s;
  s.Sizes(0);
  mms_MRAutoTriTester t(*s.region);
  ASSERT_TRUE(t.BuildFromNative());
  tri_MeshRefiner& r = t.Refiner();
  EXPECT_EQ(r.NumElems(), 2 * 16);
  EXPECT_EQ(r.NumNodes(), 25);
  // Quadrilateral (i, j) of nodes N0..N3 gives (N0, N1, N2) and (N2, N3, N0).
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      int n0 = j * 5 + i, n1 = n0 + 1, n2 = n0 + 6, n3 = n0 + 5;
      int ab, ba;
      r.ElementsFromNodes(n0, n1, ab, ba);
      ASSERT_GE(ab, 0);
      EXPECT_GE(r.CornerOf(ab, n2), 0) << i << " " << j;
      r.ElementsFromNodes(n2, n3, ab, ba);
      ASSERT_GE(ab, 0);
      EXPECT_GE(r.CornerOf(ab, n0), 0) << i << " " << j;
    }
  std::string fault;
  EXPECT_TRUE(r.CheckMesh(&fault)) << fault;
  // Nodes keep the listed sizes; vertices and coedge nodes are tied to the face's entities.
  for (int n = 0; n < 25; ++n) EXPECT_FLOAT_EQ(float(r.ElemSize(n)), 0.1f + float(n) / 1000.0f) << n;
  for (int v = 0; v < t.NumVertices(); ++v) EXPECT_TRUE(r.IsFixedNode(t.VertexNode(v)));
  for (int i = 0; i < t.NumCoedges(); ++i) EXPECT_EQ(t.Row(i).size(), 3u) << i;
  EXPECT_TRUE(t.Compatible());
}

TEST(AutoTriAdaptive, AShortOrZeroSizeListGivesTheBackgroundSize) {
  struct Row {
    char const* name;
    int missing, zeroAt;
  } rows[] = {{"OneShort", 1, -1}, {"ZeroInTheMiddle", 0, 12}, {"ZeroLast", 0, 24}};
  for (Row const& row : rows) {
    AdaptiveSquare s;
    s.Sizes(row.missing, row.zeroAt);
    mms_MRAutoTriTester t(*s.region);
    ASSERT_TRUE(t.BuildFromNative()) << row.name;
    tri_MeshRefiner& r = t.Refiner();
    for (int n = 0; n < r.NodeArrayLength(); ++n) {
      if (r.InteriorFaceOrVertexNode(n)) {
        EXPECT_DOUBLE_EQ(r.ElemSize(n), 0.3) << row.name << " node " << n;
      } else if (row.zeroAt < 0 || n > row.zeroAt) {
        EXPECT_LE(r.ElemSize(n), 0.0) << row.name << " node " << n;  // edge nodes get no size
      } else if (n < row.zeroAt) {
        EXPECT_FLOAT_EQ(float(r.ElemSize(n)), 0.1f + float(n) / 1000.0f) << row.name << " node " << n;
      }
    }
  }
}

TEST(AutoTriAdaptive, RemeshingFromTheEarlierMeshMatchesTheSeeds) {
  for (bool triangles : {false, true}) {
    AdaptiveSquare s;
    s.background.triangles = triangles;
    s.background.cells = 8;
    s.Sizes(0);
    DebugLevel level(1);
    pnt_DebugCapture capture;
    std::unique_ptr<msh_Mesh> mesh(s.region->GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(capture.Text().find("***START TRI MESHING ***"), std::string::npos);
    EXPECT_NE(capture.Text().find("Retrieved a native face mesh with " + std::to_string(triangles ? 128 : 64) +
                                  " elements and 81 nodes."),
              std::string::npos);
    EXPECT_EQ(capture.Text().find("Initial facet size"), std::string::npos) << "no faceting";
    // Seeds of 4 a side: 16 boundary nodes; sizes near 0.1 to 0.18 refine the inside.
    EXPECT_GT(mesh->NumElements(), 100);
    ASSERT_NE(mesh->Dcel(), nullptr);
    for (int k = 0; k < mesh->Dcel()->NumDEntities(); ++k) EXPECT_EQ(mesh->Dcel()->Get(k).Nodes().size(), 5u);
  }
}

TEST(AutoTriAdaptive, WithoutAnEarlierMeshTheFacetingAttemptsFollow) {
  AdaptiveSquare s;
  s.background.hasMesh = false;
  DebugLevel level(1);
  pnt_DebugCapture capture;
  std::unique_ptr<msh_Mesh> mesh(s.region->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(s.background.asked, 1);
  std::string const& text = capture.Text();
  std::size_t missing = text.find("Cannot retreive native face mesh for adaptive remeshing.\n");
  ASSERT_NE(missing, std::string::npos);
  EXPECT_NE(text.find("Initial facet size", missing), std::string::npos);
}

TEST(AutoTriAdaptive, ABrokenEarlierMeshFallsBackToFaceting) {
  // An earlier mesh whose vertex is not one of the face's: the adaptive
  // road fails quietly and the faceting attempts mesh the face.
  AdaptiveSquare s;
  s.Sizes(0);
  gml_GeometricModel other(Square(1.0));
  s.background.face = other.GetFace(1);
  DebugLevel level(1);
  pnt_DebugCapture capture;
  std::unique_ptr<msh_Mesh> mesh(s.region->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_NE(capture.Text().find("Mesh Error: Unexpected error."), std::string::npos);
  EXPECT_NE(capture.Text().find("Initial facet size"), std::string::npos);
}

// The polishing phases a face gets after refinement.
TEST(AutoTriRefine, APlanarFaceSkipsOnlyTheSemiFinalCurvatureSwaps) {
  struct Row {
    char const* name;
    std::function<TopoDS_Shape()> body;
    int kind;
    bool semiFinal;
  } rows[] = {{"Square", [] { return Square(1.0); }, gml_PlaneSurface, false},
              {"Cylinder", [] { return tst_Body(tst_Cylinder); }, gml_CylinderSurface, true}};
  for (Row const& row : rows) {
    gml_GeometricModel model(row.body());
    gml_FaceGI* face = FaceOfKind(model, row.kind);
    SeedAll(face, 0.25);
    mms_MRAutoTri region(face, true);
    DebugLevel level(1);
    pnt_DebugCapture capture;
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr) << row.name;
    std::string const& text = capture.Text();
    EXPECT_EQ(text.find("\nCurvature based semi-final swaps: ") != std::string::npos, row.semiFinal) << row.name;
    std::size_t refined = text.find("\nStart refining mesh......\n");
    std::size_t final = text.find("\nCurvature based final swaps: ");
    ASSERT_NE(refined, std::string::npos) << row.name;
    ASSERT_NE(final, std::string::npos) << row.name;
    EXPECT_LT(refined, final);
    EXPECT_NE(text.find("\nCompleted mesh refinement.\n", final), std::string::npos) << row.name;
  }
}

TEST(AutoTriRefine, DebugLevelsLimitTheRefinementPasses) {
  // A square seeded finely, with no inner node before refinement: a full
  // refinement takes many passes.
  auto passesAt = [](int debug) {
    SeededSquare s(1.0, 0.01);
    DebugLevel level(debug);
    mms_MRAutoTriTester t(*s.region);
    pnt_DebugCapture capture;
    t.Facet();
    t.Match();
    t.Refine();
    std::string fault;
    EXPECT_TRUE(t.Refiner().CheckMesh(&fault)) << fault;
    EXPECT_EQ(capture.Text().find("\nStart refining mesh......\n") != std::string::npos, debug >= 15) << debug;
    return t.Refiner().RefinePasses();
  };
  int full = passesAt(0);
  EXPECT_GT(full, 10);
  std::printf("full refinement: %d passes\n", full);
  int limits[] = {1, 2, 5, 10};
  for (int level = 15; level <= 18; ++level) EXPECT_EQ(passesAt(level), limits[level - 15]) << level;
  EXPECT_EQ(passesAt(10), 0) << "refinement skipped";
}

}  // namespace

namespace {

// A cone region whose facets carry the apex twice: the triangles round the
// apex on the side y > 0 take a face node of their own at the apex, as a
// faceter that does not merge the copies of a singular vertex leaves them.
class SplitApexRegion : public mms_MRAutoTri {
public:
  using mms_MRAutoTri::mms_MRAutoTri;
  int copies = 0;
  std::unique_ptr<tri_MeshRefiner> MakeRefiner(std::unique_ptr<btr_Mesh> facets, bool planar) override {
    int apex = -1;
    for (int n = 0; n < facets->NumNodes(); ++n)
      if (facets->Node(n).ParentType() == btr_PT_Vertex && facets->Node(n).Coord()[2] > 2.0 - 1e-9) apex = n;
    if (apex >= 0) {
      auto split = std::make_unique<btr_Mesh>(facets->TakeSurface());
      for (int n = 0; n < facets->NumNodes(); ++n) split->AddNode(facets->Node(n));
      btr_NativeNode copy = facets->Node(apex);
      copy.SetParent(btr_PT_Face, Face());
      int c = split->AddNode(copy);
      for (int t = 0; t < facets->NumTriangles(); ++t) {
        std::array<int, 3> tri = facets->Triangle(t);
        double y = 0.0;
        for (int k : tri) y += facets->Node(k).Coord()[1];
        bool onApex = tri[0] == apex || tri[1] == apex || tri[2] == apex;
        if (onApex && y > 1e-9) {
          for (int& k : tri)
            if (k == apex) k = c;
          ++copies;
        }
        split->AddTriangle(tri[0], tri[1], tri[2]);
      }
      facets = std::move(split);
    }
    return mms_MRAutoTri::MakeRefiner(std::move(facets), planar);
  }
};

TEST(AutoTriFacets, ACopyOfASingularVertexIsStitchedOntoIt) {
  gml_GeometricModel model(BRepPrimAPI_MakeCone(1.0, 0.0, 2.0).Shape());
  gml_FaceGI* face = FaceOfKind(model, gml_ConeSurface);
  ASSERT_NE(face, nullptr);
  SeedAll(face, 0.25);
  SplitApexRegion region(face, true);
  DebugLevel level(1);
  pnt_DebugCapture capture;
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(region.copies, 0);
  std::string const& text = capture.Text();
  std::size_t incompatible = text.find("Mesh Error: invalid adjacent element detected");
  ASSERT_NE(incompatible, std::string::npos);
  EXPECT_NE(text.find("Start removing redundant face node at parametric singularity...\n", incompatible),
            std::string::npos);
  EXPECT_EQ(text.find("Error: mesh is still incompatible"), std::string::npos);
  EXPECT_EQ(text.find("Start Acis faceting...... Attempt Number 2"), std::string::npos) << "one attempt";
  // One node at the apex, shared by every triangle there.
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  int atApex = 0;
  for (int n = 0; n < nodes.NumNodes(); ++n) atApex += nodes.Coords(n)[2] > 2.0 - 1e-6;
  EXPECT_EQ(atApex, 1);
  ExpectFaceMesh(*mesh, face);
}

}  // namespace
