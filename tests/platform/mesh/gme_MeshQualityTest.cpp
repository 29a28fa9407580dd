// Element quality measures and analysis checks of gme_Mesh on single
// elements of known geometry, and on structured blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bme_FEMList.h"
#include "gme_Mesh.h"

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
