// Element quality measures and analysis checks of gme_Mesh on single
// elements of known geometry, and on structured blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bme_FEMList.h"
#include "gme_Mesh.h"
#include "gme_MeshQuality.h"

namespace {

struct P {
  double x, y, z;
};

// A mesh of one element of the type on the given nodes.
std::unique_ptr<gme_Mesh> OneElement(char const* type, std::vector<P> const& nodes) {
  auto nd = std::make_unique<bme_NodeData>();
  std::vector<int> rows;
  for (P const& p : nodes) rows.push_back(nd->Append(p.x, p.y, p.z));
  auto ed = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, type, rows));
  return std::make_unique<gme_Mesh>(std::move(nd), std::move(ed), gme_Mesh::Orphan);
}

double Measure(gme_Mesh const& m, gme_MQMType c) {
  bme_FEMElemList all(&m);
  all.SetAll();
  std::vector<float> v;
  m.GetQuality(c, all, v);
  EXPECT_EQ(v.size(), std::size_t(m.NumElements()));
  return v.empty() ? -999.0 : v[0];
}

double const s3 = std::sqrt(3.0);
std::vector<P> const cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
std::vector<P> const box4 = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 4}, {1, 0, 4}, {1, 1, 4}, {0, 1, 4}};
std::vector<P> const regularTet = {{0, 0, 0}, {1, 0, 0}, {0.5, s3 / 2, 0}, {0.5, s3 / 6, std::sqrt(2.0 / 3.0)}};
std::vector<P> const cornerTet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
std::vector<P> const prism = {{0, 0, 0}, {1, 0, 0}, {0.5, s3 / 2, 0}, {0, 0, 1}, {1, 0, 1}, {0.5, s3 / 2, 1}};
std::vector<P> const square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
std::vector<P> const rhombus = {{0, 0, 0}, {1, 0, 0}, {1.5, s3 / 2, 0}, {0.5, s3 / 2, 0}};
std::vector<P> const equilateral = {{0, 0, 0}, {1, 0, 0}, {0.5, s3 / 2, 0}};
std::vector<P> const rightTri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
std::vector<P> const line = {{0, 0, 0}, {3, 4, 0}};

struct QualityCase {
  char const* name;
  char const* type;
  std::vector<P> const* nodes;
  gme_MQMType criterion;
  double expected;
};

class gme_MeshQualityCase : public ::testing::TestWithParam<QualityCase> {};

TEST_P(gme_MeshQualityCase, MeasuresTheKnownValue) {
  QualityCase const& c = GetParam();
  auto m = OneElement(c.type, *c.nodes);
  EXPECT_NEAR(Measure(*m, c.criterion), c.expected, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, gme_MeshQualityCase,
    ::testing::Values(QualityCase{"CubeDistortion", "C3D8R", &cube, gme_MQM_Distortion, 1.0},
                      QualityCase{"CubeMinAngle", "C3D8R", &cube, gme_MQM_MinAngle, 90.0},
                      QualityCase{"CubeMaxAngle", "C3D8R", &cube, gme_MQM_MaxAngle, 90.0},
                      QualityCase{"CubeAspect", "C3D8R", &cube, gme_MQM_AspectRatio, 1.0},
                      QualityCase{"CubeShortest", "C3D8R", &cube, gme_MQM_ShortestEdge, 1.0},
                      QualityCase{"BoxAspect", "C3D8R", &box4, gme_MQM_AspectRatio, 4.0},
                      QualityCase{"BoxLongest", "C3D8R", &box4, gme_MQM_LongestEdge, 4.0},
                      QualityCase{"BoxDistortion", "C3D8R", &box4, gme_MQM_Distortion, 1.0},
                      QualityCase{"RegularTetDistortion", "C3D4", &regularTet, gme_MQM_Distortion, 1.0},
                      QualityCase{"RegularTetShapeFactor", "C3D4", &regularTet, gme_MQM_ShapeFactor, 1.0},
                      QualityCase{"RegularTetAspect", "C3D4", &regularTet, gme_MQM_AspectRatio, 1.0},
                      QualityCase{"RegularTetMinAngle", "C3D4", &regularTet, gme_MQM_MinAngle, 60.0},
                      // Volume 1/6, edges 1, 1, 1, sqrt2 x 3: 12 (1/2)^(2/3) / 9.
                      QualityCase{"CornerTetShapeFactor", "C3D4", &cornerTet, gme_MQM_ShapeFactor,
                                  12.0 * std::pow(0.5, 2.0 / 3.0) / 9.0},
                      QualityCase{"CornerTetMaxAngle", "C3D4", &cornerTet, gme_MQM_MaxAngle, 90.0},
                      QualityCase{"PrismDistortion", "C3D6", &prism, gme_MQM_Distortion, 1.0},
                      QualityCase{"PrismMinAngle", "C3D6", &prism, gme_MQM_MinAngle, 60.0},
                      QualityCase{"SquareDistortion", "S4R", &square, gme_MQM_Distortion, 1.0},
                      QualityCase{"RhombusDistortion", "S4R", &rhombus, gme_MQM_Distortion, s3 / 2},
                      QualityCase{"RhombusMinAngle", "S4R", &rhombus, gme_MQM_MinAngle, 60.0},
                      QualityCase{"RhombusMaxAngle", "S4R", &rhombus, gme_MQM_MaxAngle, 120.0},
                      QualityCase{"EquilateralShapeFactor", "S3", &equilateral, gme_MQM_ShapeFactor, 1.0},
                      QualityCase{"EquilateralDistortion", "S3", &equilateral, gme_MQM_Distortion, 1.0},
                      QualityCase{"EquilateralAspect", "S3", &equilateral, gme_MQM_AspectRatio, 1.0},
                      QualityCase{"RightTriMinAngle", "S3", &rightTri, gme_MQM_MinAngle, 45.0},
                      QualityCase{"RightTriMaxAngle", "S3", &rightTri, gme_MQM_MaxAngle, 90.0},
                      QualityCase{"RightTriAspect", "S3", &rightTri, gme_MQM_AspectRatio, s3},
                      QualityCase{"RightTriShapeFactor", "S3", &rightTri, gme_MQM_ShapeFactor, s3 / 2},
                      QualityCase{"QuadShapeFactorIsZero", "S4R", &square, gme_MQM_ShapeFactor, 0.0},
                      QualityCase{"LineLongest", "T3D2", &line, gme_MQM_LongestEdge, 5.0},
                      QualityCase{"LineShortest", "T3D2", &line, gme_MQM_ShortestEdge, 5.0},
                      QualityCase{"LineAspect", "T3D2", &line, gme_MQM_AspectRatio, 1.0}),
    [](auto const& info) { return std::string(info.param.name); });

// Turning an element inside out makes its corner Jacobian negative and its
// analysis check an error; a strongly skewed quad is a warning.
TEST(gme_MeshQuality, InvertedAndSkewedElementsAreCheckedAsErrorAndWarning) {
  std::vector<P> inverted = cube;
  std::swap(inverted[1], inverted[3]);
  std::swap(inverted[5], inverted[7]);
  auto m = OneElement("C3D8R", inverted);
  EXPECT_LT(Measure(*m, gme_MQM_Distortion), 0.0);
  bool unsupported = true;
  EXPECT_EQ(m->GetSolverQualityChecks(0, unsupported), gme_SQ_Error);
  EXPECT_FALSE(unsupported);

  auto flat = OneElement("C3D4", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0}});
  EXPECT_EQ(flat->GetSolverQualityChecks(0, unsupported), gme_SQ_Error);
  EXPECT_NEAR(Measure(*flat, gme_MQM_ShapeFactor), 0.0, 1e-12);

  // A rhombus of 10 degrees: corner sine 0.17 < 0.2.
  double a = 10.0 * M_PI / 180.0;
  auto skew = OneElement("S4R", {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(a), std::sin(a), 0}, {std::cos(a), std::sin(a), 0}});
  EXPECT_EQ(skew->GetSolverQualityChecks(0, unsupported), gme_SQ_Warning);
  auto good = OneElement("S4R", square);
  EXPECT_EQ(good->GetSolverQualityChecks(0, unsupported), gme_SQ_Pass);
  // The two flags add the aspect and angle warnings.
  auto slim = OneElement("C3D8R", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 20}, {1, 0, 20}, {1, 1, 20}, {0, 1, 20}});
  EXPECT_EQ(slim->GetSolverQualityChecks(0, unsupported), gme_SQ_Pass);
  EXPECT_EQ(slim->GetSolverQualityChecks(0, unsupported, true, false), gme_SQ_Warning);
  // A quad with a corner of 165.5 degrees (sine 0.25).
  auto sharp = OneElement("S4R", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1.25, 0}});
  EXPECT_EQ(sharp->GetSolverQualityChecks(0, unsupported, false, false), gme_SQ_Pass);
  EXPECT_EQ(sharp->GetSolverQualityChecks(0, unsupported, false, true), gme_SQ_Warning);

  auto zero = OneElement("T3D2", {{1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(zero->GetSolverQualityChecks(0, unsupported), gme_SQ_Error);
  auto point = OneElement("MASS", {{0, 0, 0}});
  EXPECT_EQ(point->GetSolverQualityChecks(0, unsupported), gme_SQ_None);
  EXPECT_TRUE(unsupported);
  EXPECT_FALSE(point->ElemClassSolverChecksSupported(0));
  EXPECT_FALSE(point->ElemClassSolverChecksSupported(1));
  EXPECT_EQ(point->GetSolverQualityChecks(5, unsupported), gme_SQ_None);
  EXPECT_TRUE(unsupported);
}

// Values come one per listed element, in ascending element order, and the
// metrics agree with the single criteria.
TEST(gme_MeshQuality, ValuesFollowTheListAndMetricsAgreeWithCriteria) {
  auto nd = std::make_unique<bme_NodeData>();
  for (P const& p : box4) nd->Append(p.x, p.y, p.z);
  for (P const& p : cube) nd->Append(p.x + 5, p.y, p.z);
  std::vector<int> rows;
  for (int i = 0; i < 16; ++i) rows.push_back(i);
  gme_Mesh m(std::move(nd), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(2, "C3D8R", rows)),
             gme_Mesh::Orphan);
  bme_FEMElemList list(&m);
  list.AddElem(1);
  list.AddElem(0);
  std::vector<float> v{9, 9, 9};
  m.GetQuality(gme_MQM_AspectRatio, list, v);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[0], 4.0f);
  EXPECT_FLOAT_EQ(v[1], 1.0f);
  double metrics[6];
  ASSERT_TRUE(m.GetQualityMetrics(0, metrics));
  EXPECT_NEAR(metrics[0], 90.0, 1e-9);
  EXPECT_NEAR(metrics[1], 90.0, 1e-9);
  EXPECT_NEAR(metrics[2], 4.0, 1e-9);
  EXPECT_EQ(metrics[3], 0.0);
  EXPECT_NEAR(metrics[4], 1.0, 1e-9);
  EXPECT_NEAR(metrics[5], 4.0, 1e-9);
  EXPECT_FALSE(m.GetQualityMetrics(2, metrics));
  std::vector<int> errors, warnings;
  bool unsupported = true;
  m.GetSolverQualityChecks(errors, warnings, unsupported, true, false);
  EXPECT_FALSE(unsupported);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(warnings.empty());
}

// The measures from their textbook definitions, written apart from the
// library's code: each shape's corners, edges and faces listed by hand, the
// corner neighbours of a solid found from its edges and turned right-handed
// on the ideal element, the normalisation taken from the ideal element,
// angles by atan2, areas by Heron's formula, volumes by cofactors.
namespace textbook {

constexpr double kHuge = 1e30;

struct V3 {
  double x, y, z;
};
V3 Vec(double const* from, double const* to) { return {to[0] - from[0], to[1] - from[1], to[2] - from[2]}; }
double Norm(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
double Distance(double const* a, double const* b) { return Norm(Vec(a, b)); }
// The determinant of the rows a, b, c by cofactors of the first row.
double Det(V3 a, V3 b, V3 c) {
  return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}
// The angle between two vectors in degrees; 0 when one has no length.
double AngleBetween(V3 a, V3 b) {
  if (Norm(a) == 0 || Norm(b) == 0) return 0.0;
  V3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return std::atan2(Norm(n), a.x * b.x + a.y * b.y + a.z * b.z) * 180.0 / M_PI;
}
// Heron's formula, in the form that is stable for needle triangles.
double HeronArea(double const* p, double const* q, double const* r) {
  double s[3] = {Distance(p, q), Distance(q, r), Distance(r, p)};
  std::sort(s, s + 3);
  double const c = s[0], b = s[1], a = s[2];
  double const t = (a + (b + c)) * (c - (a - b)) * (c + (a - b)) * (a + (b - c));
  return t > 0 ? 0.25 * std::sqrt(t) : 0.0;
}

struct Shape {
  std::vector<std::pair<int, int>> edges;
  std::vector<std::vector<int>> faces;  // corner cycles
  bool solid = false;
};

Shape ShapeOf(shp_PrimitiveEnum s) {
  Shape h;
  switch (s) {
    case shp_Line2:
    case shp_Line3: h.edges = {{0, 1}}; break;
    case shp_Tri3:
    case shp_Tri6: h.edges = {{0, 1}, {1, 2}, {2, 0}}; h.faces = {{0, 1, 2}}; break;
    case shp_Quad4:
    case shp_Quad8: h.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}}; h.faces = {{0, 1, 2, 3}}; break;
    case shp_Hex8:
    case shp_Hex20:
      h.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
      h.faces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
      h.solid = true;
      break;
    case shp_Wedge6:
    case shp_Wedge15:
      h.edges = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
      h.faces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
      h.solid = true;
      break;
    case shp_Tet4:
    case shp_Tet10:
      h.edges = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
      h.faces = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
      h.solid = true;
      break;
    case shp_Pyramid5:
      h.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
      h.faces = {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
      break;
    default: break;
  }
  return h;
}

// The corner Jacobians of a solid with three edges at every corner, each
// corner's neighbours ordered so that the ideal element's are positive.
std::vector<double> CornerJacobians(Shape const& h, int corners, double const* const* p,
                                    std::vector<std::array<int, 3>>& order, double const* const* ideal) {
  if (order.empty()) {
    for (int c = 0; c < corners; ++c) {
      std::array<int, 3> n{};
      int k = 0;
      for (auto const& e : h.edges) {
        if (e.first == c) n[std::size_t(k++)] = e.second;
        if (e.second == c) n[std::size_t(k++)] = e.first;
      }
      if (Det(Vec(ideal[c], ideal[n[0]]), Vec(ideal[c], ideal[n[1]]), Vec(ideal[c], ideal[n[2]])) < 0)
        std::swap(n[1], n[2]);
      order.push_back(n);
    }
  }
  std::vector<double> j;
  for (int c = 0; c < corners; ++c) {
    V3 a = Vec(p[c], p[order[std::size_t(c)][0]]), b = Vec(p[c], p[order[std::size_t(c)][1]]),
       d = Vec(p[c], p[order[std::size_t(c)][2]]);
    double const l = Norm(a) * Norm(b) * Norm(d);
    j.push_back(l > 0 ? Det(a, b, d) / l : 0.0);
  }
  return j;
}

// The signed sines of the corner angles of a face element against the
// Newell normal, the sum of the cross products of consecutive corners.
std::vector<double> CornerSines(int n, double const* const* p) {
  V3 normal{0, 0, 0};
  for (int i = 0; i < n; ++i) {
    double const* a = p[i];
    double const* b = p[(i + 1) % n];
    normal.x += a[1] * b[2] - a[2] * b[1];
    normal.y += a[2] * b[0] - a[0] * b[2];
    normal.z += a[0] * b[1] - a[1] * b[0];
  }
  double const nl = Norm(normal);
  std::vector<double> s;
  for (int i = 0; i < n; ++i) {
    V3 a = Vec(p[i], p[(i + 1) % n]), b = Vec(p[i], p[(i + n - 1) % n]);
    V3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    double const l = Norm(a) * Norm(b) * nl;
    s.push_back(l > 0 ? (c.x * normal.x + c.y * normal.y + c.z * normal.z) / l : 0.0);
  }
  return s;
}

struct Element {
  shp_Topology const* type;
  Shape shape;
  std::vector<std::array<int, 3>> order;
  double scale = 1.0;  // the ideal element's distortion made 1
  std::vector<double const*> ideal;
};

double RawDistortion(Element& e, double const* const* p) {
  gme_BasicElementShape const b = e.type->BasicShape();
  std::vector<double> v;
  if (b == gme_Hex || b == gme_Wedge || b == gme_Tet)
    v = CornerJacobians(e.shape, e.type->NumCorners(), p, e.order, e.ideal.data());
  else if (b == gme_Quad || b == gme_Tri)
    v = CornerSines(e.type->NumCorners(), p);
  else
    return 1.0;  // lines, points and shapes outside the basic ones
  return *std::min_element(v.begin(), v.end());
}

double Distortion(Element& e, double const* const* p) { return RawDistortion(e, p) * e.scale; }

// Minimum and maximum corner angle over the faces; false without faces.
bool Angles(Element const& e, double const* const* p, double& lo, double& hi) {
  lo = 360.0;
  hi = -1.0;
  for (auto const& f : e.shape.faces) {
    int const n = int(f.size());
    for (int k = 0; k < n; ++k) {
      double const a = AngleBetween(Vec(p[f[std::size_t(k)]], p[f[std::size_t((k + 1) % n)]]),
                                    Vec(p[f[std::size_t(k)]], p[f[std::size_t((k + n - 1) % n)]]));
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
  }
  return !e.shape.faces.empty();
}

void EdgeRange(Element const& e, double const* const* p, double& shortest, double& longest, double& sumSquares) {
  shortest = e.shape.edges.empty() ? 0.0 : kHuge;
  longest = sumSquares = 0.0;
  for (auto const& ed : e.shape.edges) {
    double const l = Distance(p[ed.first], p[ed.second]);
    shortest = std::min(shortest, l);
    longest = std::max(longest, l);
    sumSquares += l * l;
  }
}

double TetVolume(double const* const* p) { return Det(Vec(p[0], p[1]), Vec(p[0], p[2]), Vec(p[0], p[3])) / 6.0; }

double AspectRatio(Element const& e, double const* const* p) {
  double shortest, longest, sum;
  EdgeRange(e, p, shortest, longest, sum);
  switch (e.type->BasicShape()) {
    case gme_Tri: {
      double const a = HeronArea(p[0], p[1], p[2]);
      return a > 0 ? std::sqrt(3.0) * longest * longest / (4.0 * a) : kHuge;
    }
    case gme_Tet: {
      double face = 0.0;
      for (auto const& f : e.shape.faces) face = std::max(face, HeronArea(p[f[0]], p[f[1]], p[f[2]]));
      double const h = face > 0 ? 3.0 * std::fabs(TetVolume(p)) / face : 0.0;
      return h > 0 ? std::sqrt(2.0 / 3.0) * longest / h : kHuge;
    }
    case gme_Line: {
      if (e.type->NumNodes() < 3) return 1.0;
      double const a = Distance(p[0], p[2]), b = Distance(p[2], p[1]);
      return std::min(a, b) > 0 ? std::max(a, b) / std::min(a, b) : kHuge;
    }
    case gme_PointShape:
    case gme_NoShape: return 1.0;
    default: return shortest > 0 ? longest / shortest : kHuge;
  }
}

double ShapeFactor(Element const& e, double const* const* p) {
  double shortest, longest, sum;
  EdgeRange(e, p, shortest, longest, sum);
  if (!(sum > 0)) return 0.0;
  if (e.type->BasicShape() == gme_Tri) return 4.0 * std::sqrt(3.0) * HeronArea(p[0], p[1], p[2]) / sum;
  if (e.type->BasicShape() != gme_Tet) return 0.0;
  double const v = TetVolume(p);
  double const f = 12.0 * std::cbrt(9.0 * v * v) / sum;
  return v < 0 ? -f : f;
}

}  // namespace textbook

// The ideal corners of a primitive shape (a pyramid's apex above its base).
std::vector<P> IdealCorners(shp_PrimitiveEnum shape) {
  switch (shape) {
    case shp_Line2:
    case shp_Line3: return {{0, 0, 0}, {1, 0, 0}};
    case shp_Tri3:
    case shp_Tri6: return equilateral;
    case shp_Quad4:
    case shp_Quad8: return square;
    case shp_Hex8:
    case shp_Hex20: return cube;
    case shp_Wedge6:
    case shp_Wedge15: return prism;
    case shp_Tet4:
    case shp_Tet10: return regularTet;
    case shp_Pyramid5: return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0.7}};
    default: return {{0, 0, 0}};
  }
}

// Elements of every primitive shape (the first catalogued type of each),
// ideal and with their nodes moved at random by up to 1.5 times their size,
// collapsed, flattened and mirrored, turned, and scaled from 1e-25 to 1e25:
// every measure, the metrics and the analysis checks agree with the
// measures' textbook definitions above, and the list's values with the
// single element's.
TEST(gme_MeshQuality, EveryMeasureMatchesItsTextbookDefinitionOnDistortedElements) {
  int count = 0;
  shp_Topology const* all = shp_Topology::All(count);
  std::vector<shp_Topology const*> types;
  for (int i = 0; i < count; ++i) {
    bool seen = false;
    for (shp_Topology const* t : types) seen = seen || t->Shape() == all[i].Shape();
    if (!seen && all[i].Shape() != shp_None) types.push_back(&all[i]);
  }
  ASSERT_GE(types.size(), 14u);
  std::mt19937 random(20261228);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (shp_Topology const* t : types) {
    SCOPED_TRACE(t->Name());
    std::vector<P> corners = IdealCorners(t->Shape());
    ASSERT_EQ(int(corners.size()), t->NumCorners());
    textbook::Element oracle{t, textbook::ShapeOf(t->Shape()), {}, 1.0, {}};
    std::vector<std::array<double, 3>> idealXyz;
    for (P const& c : corners) idealXyz.push_back({c.x, c.y, c.z});
    for (auto const& c : idealXyz) oracle.ideal.push_back(c.data());
    oracle.scale = 1.0 / textbook::RawDistortion(oracle, oracle.ideal.data());
    auto nd = std::make_unique<bme_NodeData>();
    std::vector<int> rows;
    double const amplitudes[] = {0.0, 1e-9, 0.01, 0.1, 0.3, 0.6, 1.5};
    double const scales[] = {1.0, 1e-7, 1e7, 1e-25, 1e25};
    for (double amplitude : amplitudes)
      for (double scale : scales)
        for (int variant = 0; variant < 12; ++variant) {
          std::vector<P> q = corners;
          for (P& c : q) c = {c.x + amplitude * unit(random), c.y + amplitude * unit(random), c.z + amplitude * unit(random)};
          if (variant == 1 && q.size() > 1) q[1] = q[0];              // collapsed edge
          if (variant == 2) for (P& c : q) c.z = 0.0;                   // flattened
          if (variant == 3) for (P& c : q) c.x = -c.x;                  // mirrored
          if (variant >= 4) {                                           // turned about z and x
            double const a = 0.3 * variant, b = 0.7 * variant;
            for (P& c : q) {
              P r{std::cos(a) * c.x - std::sin(a) * c.y, std::sin(a) * c.x + std::cos(a) * c.y, c.z};
              c = {r.x, std::cos(b) * r.y - std::sin(b) * r.z, std::sin(b) * r.y + std::cos(b) * r.z};
            }
          }
          std::vector<P> nodes(std::size_t(t->NumNodes()));
          for (std::size_t i = 0; i < q.size(); ++i) nodes[i] = q[i];
          for (int e = 0; e < t->NumEdges(); ++e) {
            unsigned char const* en = t->EdgeNodes(e);
            if (t->NumEdgeNodes() < 3) continue;
            P const &a = nodes[en[0]], &b = nodes[en[1]];
            nodes[en[2]] = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
          }
          for (P const& n : nodes) rows.push_back(nd->Append(scale * n.x + 1e3 * scale, scale * n.y, scale * n.z));
        }
    int const n = int(rows.size()) / t->NumNodes();
    gme_Mesh mesh(std::move(nd),
                  std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(n, t->Name(), rows)),
                  gme_Mesh::Orphan);
    ASSERT_EQ(mesh.NumElements(), n);
    bme_ElementData const& ed = mesh.ConstGetElementData();
    auto nodesOf = [&](int e, std::vector<double const*>& p) {
      p.clear();
      int const* row = ed.Connectivity(e);
      for (int i = 0; i < t->NumNodes(); ++i) p.push_back(mesh.ConstGetNodeData().Coords(row[i]));
    };
    bme_FEMElemList every(&mesh);
    every.SetAll();
    std::vector<double const*> p;
    // What the definition gives, and whether a value is too ill-conditioned
    // (a nearly flat element) to be compared beyond its order.
    auto expected = [&](gme_MQMType c) {
      double lo, hi, shortest, longest, sum;
      switch (c) {
        case gme_MQM_Distortion: return textbook::Distortion(oracle, p.data());
        case gme_MQM_MinAngle: return textbook::Angles(oracle, p.data(), lo, hi) ? lo : 0.0;
        case gme_MQM_MaxAngle: return textbook::Angles(oracle, p.data(), lo, hi) ? hi : 0.0;
        case gme_MQM_AspectRatio: return textbook::AspectRatio(oracle, p.data());
        case gme_MQM_ShapeFactor: return textbook::ShapeFactor(oracle, p.data());
        case gme_MQM_ShortestEdge: textbook::EdgeRange(oracle, p.data(), shortest, longest, sum); return shortest;
        case gme_MQM_LongestEdge: textbook::EdgeRange(oracle, p.data(), shortest, longest, sum); return longest;
        default: return 0.0;
      }
    };
    auto agrees = [](gme_MQMType c, double got, double want) {
      switch (c) {
        case gme_MQM_Distortion: return std::fabs(got - want) <= 1e-9;
        case gme_MQM_MinAngle:
        case gme_MQM_MaxAngle: return std::fabs(got - want) <= 1e-5;
        case gme_MQM_AspectRatio: return want > 1e4 ? got > 5e3 : std::fabs(got - want) <= 1e-6 * want;
        case gme_MQM_ShapeFactor: return std::fabs(got - want) <= 1e-9;
        default: return std::fabs(got - want) <= 1e-12 * std::fabs(want);
      }
    };
    gme_MQMType const criteria[] = {gme_MQM_Distortion, gme_MQM_MinAngle, gme_MQM_MaxAngle, gme_MQM_AspectRatio,
                                    gme_MQM_ShapeFactor, gme_MQM_ShortestEdge, gme_MQM_LongestEdge};
    for (gme_MQMType c : criteria) {
      std::vector<float> values;
      mesh.GetQuality(c, every, values);
      ASSERT_EQ(int(values.size()), n);
      int wrong = 0, apart = 0;
      std::ostringstream first;
      for (int e = 0; e < n; ++e) {
        nodesOf(e, p);
        double const want = expected(c);
        double const single = gme_ElementQuality(*t, p.data(), c);
        // The list's values are the single element's, rounded to float.
        if (values[std::size_t(e)] != float(single)) ++apart;
        if (agrees(c, single, want)) continue;
        if (wrong++ == 0) {
          first << "element " << e << ": " << std::setprecision(17) << single << " instead of " << want << " at";
          for (int i = 0; i < t->NumCorners(); ++i) first << " (" << p[i][0] << ", " << p[i][1] << ", " << p[i][2] << ")";
        }
      }
      EXPECT_EQ(wrong, 0) << "criterion " << int(c) << ", " << first.str();
      EXPECT_EQ(apart, 0) << "criterion " << int(c);
    }
    // The metrics are the six criteria; the analysis check follows the
    // header's thresholds on the definitions' values, wherever those are
    // not within rounding of a threshold.
    int wrongMetrics = 0, wrongChecks = 0, checked = 0;
    for (int e = 0; e < n; ++e) {
      nodesOf(e, p);
      double got[6];
      ASSERT_TRUE(mesh.GetQualityMetrics(e, got));
      gme_MQMType const order[6] = {gme_MQM_MinAngle, gme_MQM_MaxAngle, gme_MQM_AspectRatio, gme_MQM_ShapeFactor,
                                    gme_MQM_ShortestEdge, gme_MQM_LongestEdge};
      for (int k = 0; k < 6; ++k) wrongMetrics += agrees(order[k], got[k], expected(order[k])) ? 0 : 1;
      gme_BasicElementShape const shape = t->BasicShape();
      double const d = expected(gme_MQM_Distortion), aspect = expected(gme_MQM_AspectRatio);
      double const lo = expected(gme_MQM_MinAngle), hi = expected(gme_MQM_MaxAngle);
      bool const lineOrPoint = shape == gme_Line || shape == gme_PointShape || shape == gme_NoShape;
      bool const near = !lineOrPoint && (std::fabs(d - gme_CHECK_ERROR_DISTORTION) < 1e-8 ||
                                         std::fabs(d - gme_CHECK_WARNING_DISTORTION) < 1e-8 ||
                                         std::fabs(aspect - gme_CHECK_WARNING_ASPECT) < 1e-5 ||
                                         std::fabs(lo - gme_CHECK_WARNING_MIN_ANGLE) < 1e-4 ||
                                         std::fabs(hi - gme_CHECK_WARNING_MAX_ANGLE) < 1e-4);
      if (near) continue;
      for (int flags = 0; flags < 4; ++flags) {
        bool const aspectCheck = flags & 1, angleCheck = flags & 2;
        gme_SolverQualityType want = gme_SQ_Pass;
        if (shape == gme_PointShape || shape == gme_NoShape)
          want = gme_SQ_None;
        else if (shape == gme_Line)
          want = textbook::Distance(p[0], p[1]) > 0 ? gme_SQ_Pass : gme_SQ_Error;
        else if (!(d > gme_CHECK_ERROR_DISTORTION))
          want = gme_SQ_Error;
        else if (d < gme_CHECK_WARNING_DISTORTION || (aspectCheck && aspect > gme_CHECK_WARNING_ASPECT) ||
                 (angleCheck && (lo < gme_CHECK_WARNING_MIN_ANGLE || hi > gme_CHECK_WARNING_MAX_ANGLE)))
          want = gme_SQ_Warning;
        bool unsupported = false;
        wrongChecks += mesh.GetSolverQualityChecks(e, unsupported, aspectCheck, angleCheck) == want ? 0 : 1;
        ++checked;
      }
    }
    EXPECT_EQ(wrongMetrics, 0);
    EXPECT_EQ(wrongChecks, 0);
    EXPECT_GT(checked, 4 * n * 9 / 10);
  }
}

// The topology code of every catalogued type gives back its basic shape
// through the verification's shape table.
TEST(gme_MeshQuality, TopologyCodesOfTheCatalogue) {
  int count = 0;
  shp_Topology const* all = shp_Topology::All(count);
  for (int i = 0; i < count; ++i) {
    int code = all[i].TopologyCode();
    SCOPED_TRACE(all[i].Name());
    if (all[i].Shape() == shp_Point)
      EXPECT_EQ(code, 0);
    else
      EXPECT_EQ(code, int(all[i].Shape()));
  }
}

}  // namespace
