// Element quality measures and analysis checks of gme_Mesh on single
// elements of known geometry, and on structured blocks.
#include <gtest/gtest.h>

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
  auto* nd = new bme_NodeData;
  std::vector<int> rows;
  for (P const& p : nodes) rows.push_back(nd->Append(p.x, p.y, p.z));
  auto* ed = new bme_ElementData(bme_ElementClass::ConstructObject(1, type, rows));
  return std::make_unique<gme_Mesh>(nd, ed, gme_Mesh::Orphan);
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
  auto* nd = new bme_NodeData;
  for (P const& p : box4) nd->Append(p.x, p.y, p.z);
  for (P const& p : cube) nd->Append(p.x + 5, p.y, p.z);
  std::vector<int> rows;
  for (int i = 0; i < 16; ++i) rows.push_back(i);
  gme_Mesh m(nd, new bme_ElementData(bme_ElementClass::ConstructObject(2, "C3D8R", rows)), gme_Mesh::Orphan);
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

// The measures as their header states them, corner by corner, with one
// root and one division per corner: what the mesh's measures must give,
// bit for bit, however they share their work.
namespace formula {

constexpr double kHuge = 1e30;
double const kSqrt3 = std::sqrt(3.0);

struct V3 {
  double x, y, z;
};
V3 Sub(double const* a, double const* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len2(V3 a) { return Dot(a, a); }

int const hexCorners[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7}, {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
int const wedgeCorners[6][3] = {{1, 2, 3}, {2, 0, 4}, {0, 1, 5}, {5, 4, 0}, {3, 5, 1}, {4, 3, 2}};
int const tetCorners[4][3] = {{1, 2, 3}, {2, 0, 3}, {0, 1, 3}, {0, 2, 1}};

double SolidDistortion(double const* const* p, int const (*corners)[3], int n, double scale) {
  double worst = kHuge;
  for (int i = 0; i < n; ++i) {
    V3 a = Sub(p[corners[i][0]], p[i]), b = Sub(p[corners[i][1]], p[i]), c = Sub(p[corners[i][2]], p[i]);
    double l = std::sqrt(Len2(a) * Len2(b) * Len2(c));
    double j = l > 0 ? Dot(a, Cross(b, c)) / l : 0.0;
    worst = std::min(worst, j);
  }
  return worst * scale;
}

double FaceDistortion(double const* const* p, int n, double scale) {
  V3 normal{0, 0, 0};
  for (int i = 0; i < n; ++i) {
    double const* a = p[i];
    double const* b = p[(i + 1) % n];
    normal.x += (a[1] - b[1]) * (a[2] + b[2]);
    normal.y += (a[2] - b[2]) * (a[0] + b[0]);
    normal.z += (a[0] - b[0]) * (a[1] + b[1]);
  }
  double nl = std::sqrt(Len2(normal));
  if (!(nl > 0)) return 0.0;
  double worst = kHuge;
  for (int i = 0; i < n; ++i) {
    V3 a = Sub(p[(i + 1) % n], p[i]), b = Sub(p[(i + n - 1) % n], p[i]);
    double l = std::sqrt(Len2(a) * Len2(b));
    double s = l > 0 ? Dot(Cross(a, b), normal) / (l * nl) : 0.0;
    worst = std::min(worst, s);
  }
  return worst * scale;
}

double Distortion(shp_Topology const& t, double const* const* p) {
  switch (t.BasicShape()) {
    case gme_Hex: return SolidDistortion(p, hexCorners, 8, 1.0);
    case gme_Wedge: return SolidDistortion(p, wedgeCorners, 6, 2.0 / kSqrt3);
    case gme_Tet: return SolidDistortion(p, tetCorners, 4, std::sqrt(2.0));
    case gme_Quad: return FaceDistortion(p, 4, 1.0);
    case gme_Tri: return FaceDistortion(p, 3, 2.0 / kSqrt3);
    default: return 1.0;
  }
}

void CornerCosines(shp_Topology const& t, double const* const* p, double& minCos, double& maxCos) {
  minCos = 1.0;
  maxCos = -1.0;
  for (int f = 0; f < t.NumFaces(); ++f) {
    int c = t.NumFaceCorners(f);
    if (c < 3) continue;
    unsigned char const* fn = t.FaceNodes(f);
    for (int k = 0; k < c; ++k) {
      double const* o = p[fn[k]];
      V3 a = Sub(p[fn[(k + 1) % c]], o), b = Sub(p[fn[(k + c - 1) % c]], o);
      double l = std::sqrt(Len2(a) * Len2(b));
      double cs = l > 0 ? Dot(a, b) / l : 1.0;
      minCos = std::min(minCos, cs);
      maxCos = std::max(maxCos, cs);
    }
  }
}

double Angle(double cosine) { return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 57.29577951308232; }

void Edges(shp_Topology const& t, double const* const* p, double& min2, double& max2, double& sum2) {
  min2 = kHuge;
  max2 = 0.0;
  sum2 = 0.0;
  int n = t.NumEdges();
  for (int e = 0; e < n; ++e) {
    unsigned char const* en = t.EdgeNodes(e);
    double l = Len2(Sub(p[en[1]], p[en[0]]));
    min2 = std::min(min2, l);
    max2 = std::max(max2, l);
    sum2 += l;
  }
  if (n == 0) min2 = 0.0;
}

double TetVolume(double const* const* p) { return Dot(Sub(p[1], p[0]), Cross(Sub(p[2], p[0]), Sub(p[3], p[0]))) / 6.0; }
double TriArea(double const* a, double const* b, double const* c) {
  return 0.5 * std::sqrt(Len2(Cross(Sub(b, a), Sub(c, a))));
}

double AspectRatio(shp_Topology const& t, double const* const* p) {
  double min2, max2, sum2;
  switch (t.BasicShape()) {
    case gme_Tri: {
      Edges(t, p, min2, max2, sum2);
      double a = TriArea(p[0], p[1], p[2]);
      return a > 0 ? kSqrt3 * max2 / (4.0 * a) : kHuge;
    }
    case gme_Tet: {
      Edges(t, p, min2, max2, sum2);
      double v = std::fabs(TetVolume(p));
      double face = 0.0;
      for (int f = 0; f < 4; ++f) {
        unsigned char const* fn = t.FaceNodes(f);
        face = std::max(face, TriArea(p[fn[0]], p[fn[1]], p[fn[2]]));
      }
      double h = face > 0 ? 3.0 * v / face : 0.0;
      return h > 0 ? std::sqrt(2.0 / 3.0) * std::sqrt(max2) / h : kHuge;
    }
    case gme_Line: {
      if (t.NumNodes() < 3) return 1.0;
      double a = std::sqrt(Len2(Sub(p[2], p[0]))), b = std::sqrt(Len2(Sub(p[1], p[2])));
      double lo = std::min(a, b), hi = std::max(a, b);
      return lo > 0 ? hi / lo : kHuge;
    }
    case gme_PointShape:
    case gme_NoShape: return 1.0;
    default:
      Edges(t, p, min2, max2, sum2);
      return min2 > 0 ? std::sqrt(max2 / min2) : kHuge;
  }
}

double ShapeFactor(shp_Topology const& t, double const* const* p) {
  double min2, max2, sum2;
  switch (t.BasicShape()) {
    case gme_Tri:
      Edges(t, p, min2, max2, sum2);
      return sum2 > 0 ? 4.0 * kSqrt3 * TriArea(p[0], p[1], p[2]) / sum2 : 0.0;
    case gme_Tet: {
      Edges(t, p, min2, max2, sum2);
      double v = TetVolume(p);
      double f = sum2 > 0 ? 12.0 * std::pow(3.0 * std::fabs(v), 2.0 / 3.0) / sum2 : 0.0;
      return v < 0 ? -f : f;
    }
    default: return 0.0;
  }
}

double Quality(shp_Topology const& t, double const* const* p, gme_MQMType criterion) {
  double a, b, c;
  switch (criterion) {
    case gme_MQM_Distortion: return Distortion(t, p);
    case gme_MQM_MinAngle: CornerCosines(t, p, a, b); return b < a ? 0.0 : Angle(b);
    case gme_MQM_MaxAngle: CornerCosines(t, p, a, b); return b < a ? 0.0 : Angle(a);
    case gme_MQM_AspectRatio: return AspectRatio(t, p);
    case gme_MQM_ShapeFactor: return ShapeFactor(t, p);
    case gme_MQM_ShortestEdge: Edges(t, p, a, b, c); return std::sqrt(a);
    case gme_MQM_LongestEdge: Edges(t, p, a, b, c); return std::sqrt(b);
    default: return 0.0;
  }
}

void Metrics(shp_Topology const& t, double const* const* p, double m[6]) {
  double minCos, maxCos, min2, max2, sum2;
  CornerCosines(t, p, minCos, maxCos);
  bool angles = maxCos >= minCos;
  m[0] = angles ? Angle(maxCos) : 0.0;
  m[1] = angles ? Angle(minCos) : 0.0;
  m[2] = AspectRatio(t, p);
  m[3] = ShapeFactor(t, p);
  Edges(t, p, min2, max2, sum2);
  m[4] = std::sqrt(min2);
  m[5] = std::sqrt(max2);
}

gme_SolverQualityType Check(shp_Topology const& t, double const* const* p, bool aspectCheck, bool angleCheck) {
  gme_BasicElementShape shape = t.BasicShape();
  if (shape == gme_PointShape || shape == gme_NoShape) return gme_SQ_None;
  if (shape == gme_Line) return Len2(Sub(p[1], p[0])) > 0 ? gme_SQ_Pass : gme_SQ_Error;
  double d = Distortion(t, p);
  if (!(d > gme_CHECK_ERROR_DISTORTION)) return gme_SQ_Error;
  if (d < gme_CHECK_WARNING_DISTORTION) return gme_SQ_Warning;
  if (aspectCheck && AspectRatio(t, p) > gme_CHECK_WARNING_ASPECT) return gme_SQ_Warning;
  if (angleCheck) {
    double minCos, maxCos;
    CornerCosines(t, p, minCos, maxCos);
    if (maxCos >= minCos && (Angle(maxCos) < gme_CHECK_WARNING_MIN_ANGLE || Angle(minCos) > gme_CHECK_WARNING_MAX_ANGLE))
      return gme_SQ_Warning;
  }
  return gme_SQ_Pass;
}

}  // namespace formula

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
// every measure, the metrics and the analysis checks equal the formulas
// above exactly.
TEST(gme_MeshQuality, EveryMeasureEqualsItsFormulaOnDistortedElements) {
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
    auto* nd = new bme_NodeData;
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
    gme_Mesh mesh(nd, new bme_ElementData(bme_ElementClass::ConstructObject(n, t->Name(), rows)), gme_Mesh::Orphan);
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
    for (gme_MQMType c : {gme_MQM_Distortion, gme_MQM_MinAngle, gme_MQM_MaxAngle, gme_MQM_AspectRatio,
                          gme_MQM_ShapeFactor, gme_MQM_ShortestEdge, gme_MQM_LongestEdge}) {
      std::vector<float> values;
      mesh.GetQuality(c, every, values);
      ASSERT_EQ(int(values.size()), n);
      int wrong = 0;
      std::ostringstream first;
      for (int e = 0; e < n; ++e) {
        nodesOf(e, p);
        double const expected = formula::Quality(*t, p.data(), c);
        double const single = gme_ElementQuality(*t, p.data(), c);
        if (values[std::size_t(e)] == float(expected) && single == expected) continue;
        if (wrong++ == 0) first << "element " << e << ": " << std::setprecision(17) << single << " instead of " << expected;
      }
      EXPECT_EQ(wrong, 0) << "criterion " << int(c) << ", " << first.str();
    }
    int wrongMetrics = 0, wrongChecks = 0;
    for (int e = 0; e < n; ++e) {
      nodesOf(e, p);
      double got[6], expected[6];
      ASSERT_TRUE(mesh.GetQualityMetrics(e, got));
      formula::Metrics(*t, p.data(), expected);
      for (int k = 0; k < 6; ++k) wrongMetrics += got[k] == expected[k] ? 0 : 1;
      for (int flags = 0; flags < 4; ++flags) {
        bool unsupported = false;
        gme_SolverQualityType q = mesh.GetSolverQualityChecks(e, unsupported, flags & 1, flags & 2);
        wrongChecks += q == formula::Check(*t, p.data(), flags & 1, flags & 2) ? 0 : 1;
      }
    }
    EXPECT_EQ(wrongMetrics, 0);
    EXPECT_EQ(wrongChecks, 0);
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
