// Structured (mapped) meshing of faces: the four-sided mesher's layouts and
// splits, and the rectangle region on plane, seamed, ring and curved faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <map>
#include <memory>
#include <set>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Geom_BezierSurface.hxx>
#include <ShapeFix_Face.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_ModelProperties.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_MRTopRectList.h"
#include "mms_MappableRg2D.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "msh_MeshMerger2D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

bool mms_AreaJumpsAcceptable(std::vector<double> const& areas, int columns, int rows, double seedJump);

namespace {

// A straight side of n nodes from a to b (uniform parameters).
mms_MesherEdge Line(double const a[2], double const b[2], int n, mms_MesherVertexPtr va, mms_MesherVertexPtr vb) {
  std::vector<double> xyz, params;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / (n - 1);
    xyz.insert(xyz.end(), {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), 0.0});
    params.push_back(t);
  }
  return mms_MesherEdge(xyz, params, va, vb);
}

// The rectangle 0..w x 0..h with the given node counts on sides 0 to 3.
mms_MappableRg2D Rectangle(int n0, int n1, int n2, int n3, double w = 4.0, double h = 2.0) {
  double c0[2] = {0, 0}, c1[2] = {w, 0}, c2[2] = {w, h}, c3[2] = {0, h};
  auto v = [](double const* c) { return std::make_shared<mms_MesherVertex>(c[0], c[1], 0.0); };
  auto v0 = v(c0), v1 = v(c1), v2 = v(c2), v3 = v(c3);
  return mms_MappableRg2D(Line(c0, c1, n0, v0, v1), Line(c1, c2, n1, v1, v2), Line(c3, c2, n2, v3, v2),
                          Line(c0, c3, n3, v0, v3));
}

double SignedArea(bme_NodeData const& nd, int const* c, int n) {
  double a = 0.0;
  for (int i = 0; i < n; ++i) {
    double const* p = nd.Coords(c[i]);
    double const* q = nd.Coords(c[(i + 1) % n]);
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a / 2;
}

int CountType(msh_Mesh const& m, char const* type) {
  int n = 0;
  bme_ElementData const& ed = m.ConstGetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c)
    if (std::string(ed.Class(c).GetElemType()) == type) n += ed.Class(c).NumElements();
  return n;
}

// Planar mesh check: every element counter-clockwise with positive area and
// the areas adding up to the patch (no hole, no overlap), every edge used by
// at most two elements.
void ExpectValidPlanar(msh_Mesh const& m, double area) {
  bme_ElementData const& ed = m.ConstGetElementData();
  bme_NodeData const& nd = m.ConstGetNodeData();
  double sum = 0.0;
  std::map<std::pair<int, int>, int> uses;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int n = ed.GetClass(e)->NumNodesPerElement();
    double a = SignedArea(nd, ed.Connectivity(e), n);
    EXPECT_GT(a, 1e-9) << "element " << e;
    sum += a;
    for (int i = 0; i < n; ++i) {
      int p = ed.Connectivity(e)[i], q = ed.Connectivity(e)[(i + 1) % n];
      ++uses[{std::min(p, q), std::max(p, q)}];
    }
  }
  EXPECT_NEAR(sum, area, 1e-6 * area);
  for (auto const& u : uses) EXPECT_LE(u.second, 2);
}

struct LayoutCase {
  int n[4];
  int layout;
  int nodes;  // -1: not checked
  int quads;
  int tris;
};

class MappableLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MappableLayout, LayoutCountsAndValidMesh) {
  LayoutCase const& c = GetParam();
  mms_MappableRg2D r = Rectangle(c.n[0], c.n[1], c.n[2], c.n[3]);
  EXPECT_EQ(r.Layout(), c.layout);
  std::unique_ptr<msh_Mesh2D> m(r.GenerateMesh());
  ASSERT_TRUE(m);
  if (c.nodes >= 0) {
    EXPECT_EQ(m->NumNodes(), c.nodes);
    EXPECT_EQ(CountType(*m, "S4R"), c.quads);
    EXPECT_EQ(CountType(*m, "S3"), c.tris);
  }
  ExpectValidPlanar(*m, 8.0);
  // The discrete sides follow the sides' nodes, one element a segment.
  for (int s = 0; s < 4; ++s) {
    mms_DiscreteSide const& d = r.DiscreteSides()[s];
    ASSERT_EQ(int(d.nodes.size()), c.n[s]);
    EXPECT_EQ(int(d.elements.size()), c.n[s] - 1);
    for (int k = 0; k < c.n[s]; ++k) {
      double const* p = m->ConstGetNodeData().Coords(d.nodes[std::size_t(k)]);
      double const* q = r.Side(s).Node(k);
      EXPECT_NEAR(p[0], q[0], 1e-12);
      EXPECT_NEAR(p[1], q[1], 1e-12);
    }
    EXPECT_EQ(m->ConstGetNodeData().Kind(d.nodes.front()), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, MappableLayout,
                         ::testing::Values(LayoutCase{{5, 3, 5, 3}, 1, 15, 8, 0}, LayoutCase{{5, 4, 6, 4}, 2, 22, 13, 1},
                                           LayoutCase{{4, 6, 4, 5}, 2, -1, 0, 0},
                                           LayoutCase{{5, 3, 5, 6}, 3, -1, 0, 0}, LayoutCase{{6, 3, 5, 4}, 4, -1, 0, 0},
                                           LayoutCase{{6, 3, 5, 5}, 3, -1, 0, 0}, LayoutCase{{9, 3, 5, 3}, 3, -1, 0, 0},
                                           LayoutCase{{8, 3, 5, 3}, 3, -1, 0, 0}, LayoutCase{{7, 6, 5, 4}, 4, -1, 0, 0},
                                           LayoutCase{{41, 3, 5, 3}, 3, -1, 0, 0},
                                           LayoutCase{{30, 20, 7, 9}, 4, -1, 0, 0},
                                           LayoutCase{{3, 40, 2, 9}, 4, -1, 0, 0},
                                           LayoutCase{{61, 2, 2, 30}, 4, -1, 0, 0}),
    [](auto const& i) { return tst_RowName(i.param.n[0], i.param.n[1], i.param.n[2], i.param.n[3]); });

TEST(MappableRg2D, TransitionTriangleJoinsTheShortAndLongRows) {
  mms_MappableRg2D r = Rectangle(5, 4, 6, 4);
  std::unique_ptr<msh_Mesh2D> m(r.GenerateMesh());
  bme_ElementData const& ed = m->ConstGetElementData();
  int tri = ed.FindClass("S3");
  ASSERT_GE(tri, 0);
  int const* c = ed.Class(tri).Connectivity(0);
  std::set<int> nodes(c, c + 3);
  EXPECT_EQ(nodes, (std::set<int>{7, 12, 13}));  // row 1 column 2, row 2 columns 2 and 3
}

TEST(MappableRg2D, SplitsKeepEveryPiece) {
  // Pieces split again are meshed too: the mesh covers the whole patch.
  for (auto n : std::vector<std::array<int, 4>>{{2, 2, 5, 8}, {3, 40, 2, 9}, {2, 3, 95, 185}}) {
    mms_MappableRg2D r = Rectangle(n[0], n[1], n[2], n[3]);
    std::unique_ptr<msh_Mesh2D> m(r.GenerateMesh());
    EXPECT_GT(r.NumPieces(), 3);
    ExpectValidPlanar(*m, 8.0);
  }
}

// Sides 1 and 3 of m nodes, side 0 longer than side 2 by an even count: the
// rows from side 0 to side 2 drop their nodes three segments to one, so the
// mesh holds quadrilaterals only, as many as the mean row gives and two
// more per pattern, never the extra rows of a four-way split. Every m from
// 2 to 12 and every even difference from 2 to 12 (a step of rows holds at
// most as many patterns as side 2 has segments).
TEST(MappableRg2D, GradedRowsAddNoRows) {
  for (int m = 2; m <= 12; ++m)
    for (int d = 2; d <= 12; d += 2) {
      int const nT = 4, nB = nT + d;
      mms_MappableRg2D r = Rectangle(nB, m, nT, m);
      std::unique_ptr<msh_Mesh2D> mesh(r.GenerateMesh());
      ASSERT_TRUE(mesh) << nB << " " << m;
      ExpectValidPlanar(*mesh, 8.0);
      int const steps = m - 1, patterns = d / 2;
      if ((patterns + steps - 1) / steps > nT - 1) continue;
      EXPECT_EQ(CountType(*mesh, "S3"), 0) << nB << " " << m;
      int const mean = steps * (nB - 1 + nT - 1) / 2;
      EXPECT_LE(CountType(*mesh, "S4R"), mean + 2 * patterns) << nB << " " << m;
    }
}

TEST(MappableRg2D, FourWaySplitPieces) {
  mms_MappableRg2D r = Rectangle(9, 3, 5, 3);
  auto pieces = r.SplitInFour();
  ASSERT_EQ(pieces.size(), 4u);
  for (auto const& p : pieces) EXPECT_EQ(p->Layout(), 1);
  mms_MappableRg2D t = Rectangle(8, 3, 5, 3);
  auto tp = t.SplitInFour();
  EXPECT_EQ(tp[0]->Layout(), 1);
  EXPECT_EQ(tp[1]->Layout(), 1);
  EXPECT_EQ(tp[2]->Layout(), 1);
  EXPECT_EQ(tp[3]->Layout(), 2);
  mms_MappableRg2D three = Rectangle(7, 6, 5, 4);
  auto p3 = three.SplitInThree();
  ASSERT_EQ(p3.size(), 3u);
  for (auto const& p : p3) EXPECT_EQ(p->Layout(), 1);
}

TEST(MeshQuality, AreaJumpsAreJudgedInEveryBlock) {
  // A 4 x 4 grid of unit areas with one element of area 5 in an inner row.
  std::vector<double> areas(16, 1.0);
  EXPECT_TRUE(mms_AreaJumpsAcceptable(areas, 4, 4, 1.0));
  areas[5] = 5.0;
  EXPECT_FALSE(mms_AreaJumpsAcceptable(areas, 4, 4, 1.0));
  EXPECT_FALSE(mms_AreaJumpsAcceptable(areas, 4, 4, 2.0));  // (2/2)^2 * 3 < 5
  EXPECT_TRUE(mms_AreaJumpsAcceptable(areas, 4, 4, 3.0));   // (3/2)^2 * 3 >= 5
}

// ---- rectangle regions on geometry

// Element counts on a box face: edges along x get nx, along y ny, along z nz.
void SetBoxCounts(gml_FaceGI const* face, int nx, int ny, int nz) {
  for (gml_EdgeGI* e : face->Edges()) {
    gsl_Point a = e->StartVertex()->Point(), b = e->EndVertex()->Point();
    int n = std::fabs(a.x() - b.x()) > 1e-9 ? nx : std::fabs(a.y() - b.y()) > 1e-9 ? ny : nz;
    dns_SetDensity(e)->SetNumElements(n);
  }
}

// A generated face mesh: elements facing along the face normal with
// non-zero area, nodes on the face, discrete coedges carrying each edge's
// element count.
void ExpectValidOnFace(msh_Mesh const& m, gml_FaceGI const* face, double tolerance = 1e-6) {
  bme_ElementData const& ed = m.ConstGetElementData();
  bme_NodeData const& nd = m.ConstGetNodeData();
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int n = ed.GetClass(e)->NumNodesPerElement();
    double x[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
      for (int d = 0; d < 3; ++d) x[d] += nd.Coords(c[i])[d] / n;
    gsl_Vector normal(0, 0, 0);
    for (int i = 0; i < n; ++i) {
      double const* p = nd.Coords(c[i]);
      double const* q = nd.Coords(c[(i + 1) % n]);
      gsl_Vector a(p[0] - x[0], p[1] - x[1], p[2] - x[2]), b(q[0] - x[0], q[1] - x[1], q[2] - x[2]);
      normal = normal + a.Cross(b);
    }
    EXPECT_GT(normal.Length(), 1e-9) << "element " << e;
    EXPECT_GT(normal.Dot(face->NormalAtPoint(gsl_Point(x[0], x[1], x[2]))), 0.0) << "element " << e;
  }
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double const* p = nd.Coords(i);
    EXPECT_LT(face->DistanceTo(gsl_Point(p[0], p[1], p[2])), tolerance) << "node " << i;
  }
  ASSERT_TRUE(m.Dcel());
  for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = m.Dcel()->Get(i);
    int count = dns_GetDensity(dc.GCoedge())->IntproNumElem();
    EXPECT_EQ(int(dc.Elements().size()), count);
    EXPECT_EQ(int(dc.Nodes().size()), count + 1);
    double const* p = nd.Coords(dc.Nodes().front());
    EXPECT_LT(dc.GCoedge()->StartVertex()->Point().Distance(gsl_Point(p[0], p[1], p[2])), 1e-9);
  }
}

std::unique_ptr<mms_MRTopRect> RectOf(gml_FaceGI const* face) {
  return std::make_unique<mms_MRTopRect>(face, true, true, true, 60, 36, false, false, true, true, false, false);
}

struct FaceCase {
  int x0, x1, y0, y1;  // element counts of the edges at y = 0, y = 2, x = 0, x = 1
  int pattern;
  int nodes, quads, tris;
};

// Element counts on the box's top face (0..1 x 0..2) edge by edge.
void SetTopCounts(gml_FaceGI const* face, FaceCase const& c) {
  for (gml_EdgeGI* e : face->Edges()) {
    gsl_Point m = e->Midpoint();
    bool alongX = std::fabs(e->StartVertex()->Point().x() - e->EndVertex()->Point().x()) > 1e-9;
    int n = alongX ? (m.y() < 1.0 ? c.x0 : c.x1) : (m.x() < 0.5 ? c.y0 : c.y1);
    dns_SetDensity(e)->SetNumElements(n);
  }
}

class PlaneRectangle : public ::testing::TestWithParam<FaceCase> {};

TEST_P(PlaneRectangle, MeshesTheBoxTop) {
  FaceCase const& c = GetParam();
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  SetTopCounts(top, c);
  auto r = RectOf(top);
  ASSERT_TRUE(r->IsValid());
  EXPECT_EQ(r->Kind(), mms_TRK_FourSided);
  EXPECT_EQ(r->NodeCountPattern(), c.pattern);
  std::unique_ptr<msh_Mesh> m(r->GenerateMesh());
  ASSERT_TRUE(m);
  if (c.nodes >= 0) {
    EXPECT_EQ(m->NumNodes(), c.nodes);
    EXPECT_EQ(CountType(*m, "S4R"), c.quads);
    EXPECT_EQ(CountType(*m, "S3"), c.tris);
  }
  ExpectValidOnFace(*m, top);
  EXPECT_EQ(m->Dcel()->NumDEntities(), 4);
  EXPECT_EQ(m->Dvl()->NumDEntities(), 4);
  ASSERT_EQ(m->Dfl()->NumDEntities(), 1);
  EXPECT_EQ(int(m->Dfl()->Get(0).Elements().size()), m->NumElements());
}

// Node counts 5,3,5,3 (layout 1), 5,4,6,4 (layout 2), 6,3,5,4 (layout 4)
// and 6,3,5,5 (layout 3).
INSTANTIATE_TEST_SUITE_P(Seeds, PlaneRectangle,
                         ::testing::Values(FaceCase{4, 4, 2, 2, 1, 15, 8, 0}, FaceCase{4, 5, 3, 3, 2, 22, 13, 1},
                                           FaceCase{5, 4, 2, 3, 4, -1, 0, 0}, FaceCase{5, 4, 2, 4, 3, -1, 0, 0}),
    [](auto const& i) { return tst_RowName(i.param.x0, i.param.x1, i.param.y0, i.param.y1, "pattern", i.param.pattern); });

struct SmoothRow {
  char const* name;
  FaceCase counts;
  bool smoothing;  // the region's smoothing-on flag
  bool moves;
};

void PrintTo(SmoothRow const& r, std::ostream* os) { *os << r.name; }

class SmoothingRule : public ::testing::TestWithParam<SmoothRow> {};

// A plain grid is smoothed only when the region's smoothing is on; a
// transition always is, with the region's smoother, whose flag is left as
// it was.
TEST_P(SmoothingRule, GridsOnlyWhenAskedTransitionsAlways) {
  SmoothRow const& row = GetParam();
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  SetTopCounts(top, row.counts);
  auto r = RectOf(top);
  ASSERT_TRUE(r->IsValid());
  std::unique_ptr<msh_Mesh> m(r->GenerateMesh());
  ASSERT_TRUE(m);
  bme_NodeData& nd = m->GetNodeData();
  int inner = -1;
  for (int i = 0; i < nd.NumNodes() && inner < 0; ++i)
    if (nd.Kind(i) == 0) inner = i;
  ASSERT_GE(inner, 0);
  double const* c = nd.Coords(inner);
  double const x = c[0] + 0.05, y = c[1], z = c[2];
  nd.SetCoords(inner, x, y, z);
  r->SetSmoothing(row.smoothing);
  r->SetSmootherSwitch(0, true);  // move interior nodes
  r->SmoothMesh(m.get());
  EXPECT_EQ(std::fabs(nd.Coords(inner)[0] - x) > 1e-3, row.moves);
  EXPECT_EQ(r->SmoothingEnabled(), row.smoothing);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, SmoothingRule,
    ::testing::Values(SmoothRow{"GridSmoothingOff", FaceCase{4, 4, 2, 2, 1, 15, 8, 0}, false, false},
                      SmoothRow{"GridSmoothingOn", FaceCase{4, 4, 2, 2, 1, 15, 8, 0}, true, true},
                      SmoothRow{"TransitionSmoothingOff", FaceCase{4, 5, 3, 3, 2, 22, 13, 1}, false, true}),
    [](::testing::TestParamInfo<SmoothRow> const& i) { return std::string(i.param.name); });

TEST(MRTopRect, ConvertsQuadsToTrianglesOnRequest) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  SetBoxCounts(top, 3, 2, 1);
  auto r = RectOf(top);
  r->SetForceTriangles(true);
  std::unique_ptr<msh_Mesh> m(r->GenerateMesh());
  EXPECT_EQ(CountType(*m, "S3"), 12);
  ExpectValidOnFace(*m, top);
}

TEST(MRTopRect, NeighbouringFacesShareTheNodesOfTheirEdge) {
  auto model = tst_Model(tst_Box);
  for (int i = 1; i <= model->NumberOfEdges(); ++i) dns_SetDensity(model->GetEdge(i))->SetElementSize(0.25);
  std::vector<std::unique_ptr<msh_Mesh>> meshes;
  std::vector<msh_Mesh const*> list;
  int nodes = 0;
  for (int f = 1; f <= model->NumberOfFaces(); ++f) {
    auto r = RectOf(model->GetFace(f));
    ASSERT_TRUE(r->IsValid());
    meshes.emplace_back(r->GenerateMesh());
    ASSERT_TRUE(meshes.back());
    ExpectValidOnFace(*meshes.back(), model->GetFace(f));
    list.push_back(meshes.back().get());
    nodes += meshes.back()->NumNodes();
  }
  // A closed box mesh of 0.25 elements: 4 x 8 x 12 grid, its surface nodes.
  std::unique_ptr<msh_Mesh2D> merged(msh_MeshMerger2D(1e-6).MergeMeshes(list));
  int nx = 4, ny = 8, nz = 12;
  int surface = (nx + 1) * (ny + 1) * (nz + 1) - (nx - 1) * (ny - 1) * (nz - 1);
  EXPECT_EQ(merged->NumNodes(), surface);
  EXPECT_EQ(merged->NumElements(), 2 * (nx * ny + ny * nz + nx * nz));
}

TEST(MRTopRect, AssociationMismatchIsReported) {
  auto model = tst_Model(tst_Box);
  for (int i = 1; i <= model->NumberOfEdges(); ++i) dns_SetDensity(model->GetEdge(i))->SetNumElements(2);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  auto r = RectOf(top);
  ASSERT_TRUE(r->IsValid());
  // A side 3 taken from another face: its ends are no corners of the region.
  gml_FaceGI* other = model->GetFace(1);
  gml_CoedgeGI const* c = nullptr;
  for (gml_CoedgeGI* k : other->Coedges())
    if (!r->HasCorner(k->StartVertex()) && !r->HasCorner(k->EndVertex())) c = k;
  ASSERT_TRUE(c);
  r->SetSide(mms_SideCurve(c), 3);
  try {
    std::unique_ptr<msh_Mesh> m(r->GenerateMesh());
    FAIL() << "no exception";
  } catch (mut_MesException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "mms_MRTopRect:Error: failed to associate mesh with geometry");
  }
}

TEST(MRTopRect, SeamedCylinderHasNoDuplicateSeamNodes) {
  auto model = tst_Model(tst_Cylinder);
  gml_FaceGI* side = nullptr;
  for (int f = 1; f <= model->NumberOfFaces(); ++f)
    if (model->GetFace(f)->SurfaceKind() == gml_CylinderSurface) side = model->GetFace(f);
  ASSERT_TRUE(side);
  for (gml_EdgeGI* e : side->Edges()) dns_SetDensity(e)->SetNumElements(e->IsClosed() ? 12 : 4);
  auto r = RectOf(side);
  ASSERT_TRUE(r->IsValid());
  EXPECT_EQ(r->Kind(), mms_TRK_SeamedLoop);
  EXPECT_EQ(r->NumSides(), 3);
  std::unique_ptr<msh_Mesh> m(r->GenerateMesh());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->NumNodes(), 12 * 5);
  EXPECT_EQ(m->NumElements(), 12 * 4);
  bme_NodeData const& nd = m->ConstGetNodeData();
  for (int i = 0; i < nd.NumNodes(); ++i)
    for (int j = i + 1; j < nd.NumNodes(); ++j) {
      double const* p = nd.Coords(i);
      double const* q = nd.Coords(j);
      EXPECT_GT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-6) << i << " " << j;
    }
  ExpectValidOnFace(*m, side);

  // Copies of a seamed region (which has no side 3) are sound.
  mms_MRTopRect copy(*r);
  EXPECT_TRUE(copy.IsValid());
  std::unique_ptr<msh_Mesh> again(copy.GenerateMesh());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->NumNodes(), 60);
}

TEST(MRTopRect, PlanarRingMeshesAcrossTheAnnulus) {
  TopoDS_Shape ring = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(2.0, 1.0).Shape(),
                                      BRepPrimAPI_MakeCylinder(1.0, 1.0).Shape())
                          .Shape();
  gml_GeometricModel model(ring);
  gml_FaceGI* top = tst_FaceNear(model, gsl_Point(1.5, 0.0, 1.0));
  ASSERT_EQ(top->Loops().size(), 2u);
  for (gml_EdgeGI* e : top->Edges()) dns_SetDensity(e)->SetNumElements(16);
  // A plane takes a ring only when the classification accepts seams.
  EXPECT_FALSE(RectOf(top)->IsValid());
  auto r = std::make_unique<mms_MRTopRect>(top, true, true, true, 60, 36, false, false, true, true, false, true);
  ASSERT_TRUE(r->IsValid());
  EXPECT_EQ(r->Kind(), mms_TRK_TwoLoopRing);
  mms_MRTopRect copy(*r);
  EXPECT_TRUE(copy.IsValid());
  std::unique_ptr<msh_Mesh> m(copy.GenerateMesh());
  ASSERT_TRUE(m);
  int across = m->NumElements() / 16;
  EXPECT_GE(across, 1);
  EXPECT_EQ(m->NumElements(), 16 * across);
  EXPECT_EQ(m->NumNodes(), 16 * (across + 1));
  ExpectValidOnFace(*m, top);
  EXPECT_EQ(copy.ElementsAcross(), 0);
  // A count across set by a caller holds for one generation only.
  copy.SetElementsAcross(3);
  std::unique_ptr<msh_Mesh> three(copy.GenerateMesh());
  ASSERT_TRUE(three);
  EXPECT_EQ(three->NumElements(), 16 * 3);
  EXPECT_EQ(copy.ElementsAcross(), 0);
  // Unequal loops cannot be mapped.
  for (gml_EdgeGI* e : top->Edges())
    if (e->Length() < 7.0) dns_SetDensity(e)->SetNumElements(11);
  EXPECT_EQ(r->GenerateMesh(), nullptr);
}

TEST(MRTopRect, CurvedPatchesGetNodesOnTheSurface) {
  std::vector<TopoDS_Shape> bodies = {BRepPrimAPI_MakeCylinder(2.0, 3.0, 1.5).Shape(),
                                      BRepPrimAPI_MakeSphere(2.0, -0.6, 0.7, 1.4).Shape()};
  for (TopoDS_Shape const& body : bodies) {
    gml_GeometricModel model(body);
    gml_FaceGI* curved = nullptr;
    for (int f = 1; f <= model.NumberOfFaces(); ++f)
      if (!model.GetFace(f)->IsPlanar()) curved = model.GetFace(f);
    ASSERT_TRUE(curved);
    for (gml_EdgeGI* e : curved->Edges()) dns_SetDensity(e)->SetElementSize(0.2);
    auto r = RectOf(curved);
    ASSERT_TRUE(r->IsValid());
    EXPECT_EQ(r->Kind(), mms_TRK_FourSided);
    std::unique_ptr<msh_Mesh> m(r->GenerateMesh());
    ASSERT_TRUE(m);
    ExpectValidOnFace(*m, curved, 1e-6);
  }
}

TEST(MRTopRect, SideArithmeticAndErrors) {
  auto model = tst_Model(tst_Box);
  auto r = RectOf(model->GetFace(tst_BoxTopFace));
  EXPECT_EQ(r->OppositeSide(0), 2u);
  EXPECT_EQ(r->OppositeSide(2), 0u);
  EXPECT_EQ(r->NextSide(3), 0u);
  EXPECT_EQ(r->PreviousSide(0), 3u);
  try {
    r->SetSpaceDimension(4);
    FAIL();
  } catch (mut_MesException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "mms_MRTopRect:Invalid space dimension");
  }
  try {
    r->Side(4);
    FAIL();
  } catch (mut_MesException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "mms_MRTopRect:Invalid side number");
  }
  // Four sides whose last side does not start at the start of side 0.
  mms_SideCurve sides[4] = {r->Side(0), r->Side(1), r->Side(2), r->Side(1)};
  mms_MRTopRect bad(model->GetFace(tst_BoxTopFace), sides, true, false);
  EXPECT_FALSE(bad.IsValid());
  // A periodic one-loop face without the other kinds accepted is invalid.
  auto cyl = tst_Model(tst_Cylinder);
  for (int f = 1; f <= cyl->NumberOfFaces(); ++f)
    if (cyl->GetFace(f)->SurfaceKind() == gml_CylinderSurface) {
      mms_MRTopRect only4(cyl->GetFace(f), true, true, true, 60, 36, false, false, true, false, false, false);
      EXPECT_FALSE(only4.IsValid());
    }
}

TEST(FaceTests, MappabilityAndCorners) {
  auto model = tst_Model(tst_BoxWithHole);
  int twoLoopPlanes = 0;
  for (int f = 1; f <= model->NumberOfFaces(); ++f) {
    gml_FaceGI* face = model->GetFace(f);
    if (face->IsPlanar() && face->Loops().size() == 2) {
      ++twoLoopPlanes;
      EXPECT_FALSE(mms_FaceCanBeMapped(face, true));
    }
  }
  EXPECT_EQ(twoLoopPlanes, 2);
  auto box = tst_Model(tst_Box);
  gml_FaceGI* top = box->GetFace(tst_BoxTopFace);
  EXPECT_TRUE(mms_FaceCanBeMapped(top, false));
  for (gml_CoedgeGI* c : top->Coedges()) EXPECT_NEAR(mms_GetMaterialAngle(c), M_PI / 2, 1e-9);
  EXPECT_EQ(mms_GetFourFaceSides(top).size(), 4u);
  double aspect = 0, opposite = 0;
  std::unique_ptr<mms_MRTopRect> r(mms_MakeTopRectForFace(top, aspect, opposite));
  ASSERT_TRUE(r);
  EXPECT_NEAR(aspect, 2.0, 1e-9);
  EXPECT_NEAR(opposite, 1.0, 1e-9);
  // The L bracket's profile face has six corners of 90 or 270 degrees.
  auto l = tst_Model(tst_LBracket);
  gml_FaceGI* profile = tst_FaceNear(*l, gsl_Point(1.0, 1.0, 2.0));
  EXPECT_TRUE(mms_GetFourFaceSides(profile).empty());
}

// The corners of a strongly bent, skewed Bezier patch taken whole: each
// corner's angle is the one between the surface's parameter directions
// there, and the normal turns from corner to corner; a cylinder's side face
// runs round its seam with four right corners.
TEST(FaceTests, CornerAnglesOfCurvedFaces) {
  TColgp_Array2OfPnt poles(1, 3, 1, 3);
  double const z[3][3] = {{0.0, 1.5, 0.2}, {1.0, 3.0, -1.0}, {2.5, 0.5, 0.0}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) poles(i, j) = gp_Pnt(2.0 * (i - 1) + 0.8 * (j - 1), 1.5 * (j - 1), z[i - 1][j - 1]);
  Handle(Geom_BezierSurface) patch = new Geom_BezierSurface(poles);
  gml_GeometricModel bezier(BRepBuilderAPI_MakeFace(patch, 1e-7).Face());
  gml_FaceGI* face = bezier.GetFace(1);
  ASSERT_EQ(face->Loops().size(), 1u);
  std::vector<double> expected;
  for (int corner = 0; corner < 4; ++corner) {
    double const u = corner == 1 || corner == 2 ? 1.0 : 0.0, v = corner >= 2 ? 1.0 : 0.0;
    gp_Pnt p;
    gp_Vec du, dv;
    patch->D1(u, v, p, du, dv);
    expected.push_back((u > 0.5 ? -du : du).Angle(v > 0.5 ? -dv : dv));
  }
  std::vector<double> angles = mms_GetLoopMaterialAngles(face->Loops()[0]);
  ASSERT_EQ(angles.size(), 4u);
  std::sort(angles.begin(), angles.end());
  std::sort(expected.begin(), expected.end());
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(angles[k], expected[k], 1e-6) << "corner " << k;

  auto cylinder = tst_Model(tst_Cylinder);
  gml_FaceGI* side = nullptr;
  for (int f = 1; f <= cylinder->NumberOfFaces(); ++f)
    if (!cylinder->GetFace(f)->IsPlanar()) side = cylinder->GetFace(f);
  ASSERT_NE(side, nullptr);
  std::vector<double> const around = mms_GetLoopMaterialAngles(side->Loops()[0]);
  ASSERT_EQ(around.size(), 4u);
  for (double a : around) EXPECT_NEAR(a, M_PI / 2, 1e-9);
  EXPECT_EQ(mms_GetFourFaceSides(side).size(), 4u);
}

// The acceptance record is consulted only when asked (the first flag): a
// face judged not acceptable at setting 200 is refused at once, else the
// test runs again and records its answer.
TEST(MRTopRect, AcceptanceRecordAndSpaceDimension) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  auto* record = att_MakeOnChain<mms_GeomAcceptAttrib>(top);
  record->Set(mms_GeomAcceptAttrib::NotAcceptable, 200.0);
  {
    mms_MRTopRect consulted(top, true, true, true, 60, 36, false, false, true, false, false, false);
    EXPECT_FALSE(consulted.IsValid());
    EXPECT_EQ(record->GetState(), mms_GeomAcceptAttrib::NotAcceptable);
  }
  {
    mms_MRTopRect retested(top, false, true, true, 60, 36, false, false, true, false, false, false);
    EXPECT_TRUE(retested.IsValid());
    EXPECT_EQ(record->GetState(), mms_GeomAcceptAttrib::Acceptable);
    EXPECT_EQ(retested.SpaceDimension(), 3);
  }
  record->Set(mms_GeomAcceptAttrib::NotAcceptable, 150.0);  // another setting: tested again
  EXPECT_TRUE(RectOf(top)->IsValid());
  delete record;

  // A face of a planar model lies in 2D space.
  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(1, 1));
  gml_SetModelProperties(plate.get(), {bdo_TWO_D_PLANAR, bdo_DEFORMABLE, false});
  gml_FaceGI* face = plate->GetFace(1);
  auto r = RectOf(face);
  ASSERT_TRUE(r->IsValid());
  EXPECT_EQ(r->SpaceDimension(), 2);
  mms_SideCurve sides[4];
  for (int i = 0; i < 4; ++i) sides[i] = static_cast<mms_MRTopRect const&>(*r).Side((unsigned char)i);
  mms_MRTopRect fromSides(face, sides, true, false);
  EXPECT_TRUE(fromSides.IsValid());
  EXPECT_EQ(fromSides.SpaceDimension(), 2);
  // So does a piece of it in a model of its own (as the auxiliary model
  // cuts it), whose model carries no properties.
  auto piece = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(1, 1));
  piece->GetFace(1)->SetOriginalGC(face);
  EXPECT_EQ(RectOf(piece->GetFace(1))->SpaceDimension(), 2);
}

// A circle in the plane z = 0 as a wire of `pieces` arcs.
TopoDS_Wire CircleWire(double x, double y, double radius, int pieces) {
  gp_Circ const circle(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), radius);
  BRepBuilderAPI_MakeWire wire;
  for (int k = 0; k < pieces; ++k)
    wire.Add(BRepBuilderAPI_MakeEdge(circle, 2 * M_PI * k / pieces, 2 * M_PI * (k + 1) / pieces).Edge());
  return wire.Wire();
}

struct RingCase {
  char const* name;
  double innerX;
  int outerPieces, innerPieces;
  bool accepted;
};

class PlanarRing : public ::testing::TestWithParam<RingCase> {};

// A planar ring is two concentric circles, each loop starting with an arc
// and running on smoothly; the loops may be made of several arcs.
TEST_P(PlanarRing, ConcentricSmoothCircles) {
  RingCase const& c = GetParam();
  BRepBuilderAPI_MakeFace make(CircleWire(0, 0, 2.0, c.outerPieces), true);
  make.Add(TopoDS::Wire(CircleWire(c.innerX, 0, 1.0, c.innerPieces).Reversed()));
  gml_GeometricModel model(make.Face());
  gml_FaceGI* face = model.GetFace(1);
  ASSERT_EQ(face->Loops().size(), 2u);
  bool seamed = false, twoLoops = false;
  EXPECT_EQ(mms_ClassifyTopRectFace(face, true, seamed, twoLoops), c.accepted);
  EXPECT_TRUE(twoLoops);
  EXPECT_FALSE(mms_ClassifyTopRectFace(face, false, seamed, twoLoops));
}

INSTANTIATE_TEST_SUITE_P(Loops, PlanarRing,
                         ::testing::Values(RingCase{"WholeCircles", 0.0, 1, 1, true},
                                           RingCase{"HalfCircles", 0.0, 2, 2, true},
                                           RingCase{"ThreeArcsInside", 0.0, 1, 3, true},
                                           RingCase{"OffCentre", 0.5, 1, 1, false},
                                           RingCase{"SlightlyOffCentre", 0.1, 2, 1, true}),
                         [](::testing::TestParamInfo<RingCase> const& i) { return std::string(i.param.name); });

// A curved face with a hole is no ring: the hole's loop lies across the
// face normal, not along it.
TEST(FaceTests, CurvedFaceWithAHoleIsNoRing) {
  TopoDS_Shape half = BRepPrimAPI_MakeCylinder(2.0, 4.0, M_PI).Shape();
  TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 2), gp_Dir(0, 1, 0)), 0.5, 5.0).Shape();
  gml_GeometricModel model(BRepAlgoAPI_Cut(half, drill).Shape());
  gml_FaceGI* holed = nullptr;
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->SurfaceKind() == gml_CylinderSurface && model.GetFace(f)->Loops().size() == 2)
      holed = model.GetFace(f);
  ASSERT_NE(holed, nullptr);
  bool seamed = false, twoLoops = false;
  EXPECT_FALSE(mms_ClassifyTopRectFace(holed, true, seamed, twoLoops));
  EXPECT_TRUE(twoLoops);
  EXPECT_FALSE(mms_MRTopRect(holed, true, true, true, 60, 36, false, false, true, true, false, true).IsValid());
}

struct BendCase {
  char const* name;
  std::vector<std::array<double, 2>> points;
  bool accepted;
};

class TopRectBending : public ::testing::TestWithParam<BendCase> {};

// Four corners in every case (the inner vertices lie between 150 and 216
// degrees); the bottom side bends by its inner vertices.
TEST_P(TopRectBending, SidesThatWindBothWaysAreRejected) {
  BendCase const& c = GetParam();
  auto model = tst_PolygonFace(c.points);
  gml_FaceGI* face = model->GetFace(1);
  ASSERT_EQ(mms_GetFourFaceSides(face).size(), 4u);
  double aspect = 0, opposite = 0;
  std::unique_ptr<mms_MRTopRect> r(mms_MakeTopRectForFace(face, aspect, opposite));
  EXPECT_EQ(r != nullptr, c.accepted);
}

// The same outline trimmed from a flat Bezier patch: a Bezier face bends
// its sides under the same rules as a plane.
TEST_P(TopRectBending, BezierPatchIsJudgedAsItsPlane) {
  BendCase const& c = GetParam();
  TColgp_Array2OfPnt poles(1, 2, 1, 2);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) poles(i, j) = gp_Pnt(-1.0 + 7.0 * (i - 1), -1.0 + 4.0 * (j - 1), 0.0);
  Handle(Geom_BezierSurface) patch = new Geom_BezierSurface(poles);
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& p : c.points) polygon.Add(gp_Pnt(p[0], p[1], 0.0));
  polygon.Close();
  ShapeFix_Face fix;
  fix.Init(patch, 1e-7);
  fix.Add(polygon.Wire());
  fix.Perform();
  gml_GeometricModel model(fix.Face());
  gml_FaceGI* face = model.GetFace(1);
  ASSERT_EQ(face->SurfaceKind(), gml_BezierSurface);
  ASSERT_EQ(mms_GetFourFaceSides(face).size(), 4u);
  double aspect = 0, opposite = 0;
  std::unique_ptr<mms_MRTopRect> r(mms_MakeTopRectForFace(face, aspect, opposite));
  EXPECT_EQ(r != nullptr, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, TopRectBending,
    ::testing::Values(
        // One bump: 17 degrees away from the material and 8.5 towards it.
        BendCase{"OneBump", {{0, 0}, {1, 0.15}, {2, 0}, {5, 0}, {5, 2}, {0, 2}}, true},
        // Two bumps: 34 degrees one way and 25.6 the other (the top's
        // small bulge keeps the opposite sides' totals within 59.4 degrees).
        BendCase{"TwoBumps",
                 {{0, 0}, {1, 0.15}, {2, 0}, {3, 0.15}, {4, 0}, {5, 0}, {5, 2}, {2.5, 2.15}, {0, 2}},
                 false},
        BendCase{"OneBumpAndBulge", {{0, 0}, {1, 0.15}, {2, 0}, {5, 0}, {5, 2}, {2.5, 2.15}, {0, 2}}, true},
        // Bottom 59.7 degrees, top straight: opposite totals too far apart.
        BendCase{"TwoBumpsFlatTop", {{0, 0}, {1, 0.15}, {2, 0}, {3, 0.15}, {4, 0}, {5, 0}, {5, 2}, {0, 2}}, false},
        // The bottom dents in by 17 degrees, the top bulges out by 17: the
        // totals of the opposite sides agree.
        BendCase{"DentAndBulge",
                 {{0, 0}, {1, 0.15}, {2, 0.3}, {3, 0.15}, {4, 0}, {4, 2}, {3, 2.15}, {2, 2.3}, {1, 2.15}, {0, 2}},
                 true},
        // The top dents in at two inner vertices: 51.3 degrees against a
        // straight bottom is within 59.4, 61.9 is not.
        BendCase{"ShallowDent", {{0, 0}, {5, 0}, {5, 2}, {10.0 / 3, 1.2}, {5.0 / 3, 1.2}, {0, 2}}, true},
        BendCase{"DeepDent", {{0, 0}, {5, 0}, {5, 2}, {10.0 / 3, 1.0}, {5.0 / 3, 1.0}, {0, 2}}, false}),
    [](::testing::TestParamInfo<BendCase> const& i) { return std::string(i.param.name); });

TEST(MRTopRectList, WalkAcrossTwoFacesSideBySide) {
  // Two unit squares sharing an edge: the patch side along y = 0 runs
  // through both.
  gml_GeometricModel model(tst_PatternedPlate(2, 1));
  ASSERT_EQ(model.NumberOfFaces(), 2);
  std::vector<std::unique_ptr<mms_MRTopRect>> regions;
  mms_MRTopRectList list;
  for (int f = 1; f <= 2; ++f) {
    regions.push_back(RectOf(model.GetFace(f)));
    ASSERT_TRUE(regions.back()->IsValid());
    list.Append(*regions.back());
  }
  mms_MRTopRect* start = regions[0].get();
  // The side of the first face along y = 0 whose far end is on the shared edge.
  int along = -1;
  for (int s = 0; s < 4; ++s) {
    gsl_Point a = start->Side(s).StartPosition(), b = start->Side(s).EndPosition();
    if (std::fabs(a.y()) < 1e-9 && std::fabs(b.y()) < 1e-9) along = s;
  }
  ASSERT_GE(along, 0);
  mms_SideCurve side = start->Side(along);
  gml_VertexGI const* walking = std::fabs(side.EndPosition().x() - 1.0) < 1e-9 ? side.EndVertex() : side.StartVertex();
  gml_VertexGI const* from = walking == side.EndVertex() ? side.StartVertex() : side.EndVertex();
  if (walking == side.StartVertex()) side.Reverse();
  mms_SideCurve* turning = nullptr;
  bool atEnd = false;
  ASSERT_TRUE(start->SideAtVertex(walking, side.GetCoedge(0), turning, atEnd));
  mms_MRTopRect* last = nullptr;
  mms_SideCurve next;
  gml_VertexGI const* nextVertex = nullptr;
  mms_SideCurve whole = list.CreateSide(start, side, *turning, walking, last, next, nextVertex);
  EXPECT_EQ(whole.NumCoedges(), 2);
  EXPECT_NEAR(whole.Length(), 2.0, 1e-9);
  // The pieces form one chain from the start side's start to the patch
  // corner at x = 2, whichever way the neighbour's side runs.
  for (int i = 0; i + 1 < whole.NumCoedges(); ++i) {
    gml_CoedgeGI const* a = whole.GetCoedge(i);
    gml_CoedgeGI const* b = whole.GetCoedge(i + 1);
    EXPECT_EQ(whole.Forward(i) ? a->EndVertex() : a->StartVertex(), whole.Forward(i + 1) ? b->StartVertex() : b->EndVertex());
  }
  EXPECT_EQ(whole.StartVertex(), side.StartVertex());
  EXPECT_NEAR(whole.EndPosition().x(), 2.0, 1e-9);
  EXPECT_NEAR(whole.EndPosition().y(), 0.0, 1e-9);
  EXPECT_EQ(last, regions[1].get());
  ASSERT_TRUE(nextVertex);
  EXPECT_NEAR(nextVertex->Point().y(), 1.0, 1e-9);
  (void)from;
}

}  // namespace
