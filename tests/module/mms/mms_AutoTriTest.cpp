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
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "bme_ElementData.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_MRAutoTri.h"
#include "mms_MRTopRect.h"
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

private:
  mms_MRAutoTri& r_;
};

namespace {

// Debug level of flag 824 for one test.
struct DebugLevel {
  explicit DebugLevel(int level) { typ_DebugFlags::SetDebugFlags(824, level); }
  ~DebugLevel() { typ_DebugFlags::SetDebugFlags(824, 0); }
};

TopoDS_Shape Square(double side) { return BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, side, 0.0, side).Face(); }

TopoDS_Shape Disk() {
  gp_Circ c(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c).Edge()).Wire()).Face();
}

gml_FaceGI* FaceOfKind(gml_GeometricModel const& m, int kind, int loops = -1) {
  for (int f = 1; f <= m.NumberOfFaces(); ++f)
    if (m.GetFace(f)->SurfaceKind() == kind && (loops < 0 || int(m.GetFace(f)->Loops().size()) == loops))
      return m.GetFace(f);
  return nullptr;
}

void SeedAll(gml_FaceGI const* face, double size) {
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetElementSize(size);
}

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
      {"FullSphere", [] { return BRepPrimAPI_MakeSphere(1.5).Shape(); }, gml_SphereSurface, -1},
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
  // `per` elements along the face's shortest edge, about as long on the others.
  double shortest = 1e300;
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) shortest = std::min(shortest, e->Length());
  SeedAll(face, shortest / per);
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
  for (int attempt : {1, 2}) {
    ASSERT_NO_THROW(t.Facet(attempt)) << "attempt " << attempt;
    ExpectRepaired(t);
    if (per < c.fewestElements) {
      // Too few boundary nodes for a triangulation without inner nodes.
      EXPECT_THROW(t.Match(), mut_MesException);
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
    EXPECT_EQ(e.AsString().Text(), "");
  }
  EXPECT_NE(capture.Text().find("Mesh Error: a closed edge has been inadequately faceted\n"), std::string::npos);
}

TEST(AutoTriSizes, BoundarySizesWithinATenthOfTheirMeanAreUniform) {
  EXPECT_TRUE(mms_MRAutoTriTester::Uniform(1.0, 0.9, 1.1));
  EXPECT_FALSE(mms_MRAutoTriTester::Uniform(1.0, 0.8, 1.1));
  EXPECT_FALSE(mms_MRAutoTriTester::Uniform(1.0, 0.9, 1.2));
  // On a square of one seed size every boundary node gets that size.
  gml_GeometricModel model(Square(2.0));
  gml_FaceGI* face = model.GetFace(1);
  SeedAll(face, 0.25);
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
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
    dns_SetPartSeeds(&model, row.part);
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

}  // namespace
