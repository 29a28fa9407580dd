// Node parameters of discrete coedges (linear and quadratic, open and
// closed edges, both senses) and seeds from an adaptive size field.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bgm_AdaptiveSize.h"
#include "bme_ElementData.h"
#include "dns_AdaptiveSeeds.h"
#include "dns_Density.h"
#include "gml_GeometricComponent.h"
#include "msh_Mesh1D.h"
#include "tst_Geometry.h"

namespace {

// A line mesh of the coedge at the edge parameters given in the coedge's
// direction, with k elements of order 1 or 2 (midside nodes halfway in
// parameter), and its discrete coedge.
struct LineMesh {
  LineMesh(gml_CoedgeGI const* coedge, std::vector<double> const& params, int order) {
    gml_EdgeGI const* edge = coedge->Edge();
    auto nodes = std::make_unique<msh_NodeData>();
    std::vector<int> line;
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (order == 2 && i > 0) {
        gsl_Point const m = edge->PointAt(0.5 * (params[i - 1] + params[i]));
        line.push_back(nodes->Append(m.x(), m.y(), m.z(), 2));
      }
      gsl_Point const p = edge->PointAt(params[i]);
      line.push_back(nodes->Append(p.x(), p.y(), p.z(), 2));
    }
    std::vector<int> rows;
    int const k = int(params.size()) - 1;
    for (int e = 0; e < k; ++e) {
      if (order == 1) {
        rows.insert(rows.end(), {line[std::size_t(e)], line[std::size_t(e) + 1]});
      } else {
        std::size_t const a = std::size_t(2 * e);
        rows.insert(rows.end(), {line[a], line[a + 2], line[a + 1]});
      }
    }
    auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(k, order == 1 ? "T3D2" : "T3D3",
                                                                                        rows));
    mesh = std::make_unique<msh_Mesh1D>(0, std::move(nodes), std::move(elements));
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    dc = dcel->Append(std::make_unique<msh_DCoedge>(coedge));
    dc->Nodes() = line;
    for (int e = 0; e < k; ++e) dc->Elements().push_back(e);
    mesh->SetDcel(std::move(dcel));
  }
  std::unique_ptr<msh_Mesh1D> mesh;
  msh_DCoedge* dc = nullptr;
};

gml_CoedgeGI const* CoedgeOfSense(gml_EdgeGI const* e, bool sense) {
  for (gml_CoedgeGI const* c : e->Coedges())
    if (c->Sense() == sense) return c;
  return nullptr;
}

// A size field of `a + b x`, defined for x <= limit.
class LinearSize : public bgm_AdaptiveSize {
public:
  LinearSize(double a, double b, double limit = 1e9) : a_(a), b_(b), limit_(limit) {}
  bool TargetSizeAtCoord(btr_Vec const& p, double& size) const override {
    size = a_ + b_ * p[0];
    return p[0] <= limit_;
  }

private:
  double a_, b_, limit_;
};

}  // namespace

TEST(msh_DiscreteCoedge, FirstOrderNodeParametersRunAlongTheCoedge) {
  auto box = tst_Model(tst_Box);
  auto cyl = tst_Model(tst_Cylinder);
  gml_EdgeGI const* line = nullptr;
  gml_EdgeGI const* circle = nullptr;
  for (int i = 1; i <= box->NumberOfEdges() && !line; ++i)
    if (std::abs(box->GetEdge(i)->Length() - 3.0) < 1e-9) line = box->GetEdge(i);
  for (int i = 1; i <= cyl->NumberOfEdges() && !circle; ++i)
    if (cyl->GetEdge(i)->CurveKind() == gml_CircleCurve) circle = cyl->GetEdge(i);
  ASSERT_TRUE(line && circle);
  for (gml_EdgeGI const* edge : {line, circle})
    for (bool sense : {true, false})
      for (int order : {1, 2}) {
        gml_CoedgeGI const* c = CoedgeOfSense(edge, sense);
        ASSERT_NE(c, nullptr);
        gml_Range const r = edge->ParamRange();
        std::vector<double> along;  // in the coedge's direction
        for (double f : {0.0, 0.1, 0.35, 0.7, 1.0}) along.push_back(r.low + f * r.Length());
        if (!sense) std::reverse(along.begin(), along.end());
        LineMesh lm(c, along, order);
        std::vector<double> params;
        EXPECT_EQ(lm.dc->BuildNodeParamArrayFirstOrder(*lm.mesh, params), 4);
        ASSERT_EQ(params.size(), along.size());
        for (std::size_t i = 0; i < along.size(); ++i)
          EXPECT_NEAR(params[i], along[i], 1e-7) << (edge == line ? "line" : "circle") << " sense " << sense
                                                  << " order " << order << " node " << i;
      }
  // Fewer than two nodes: nothing.
  LineMesh lm(CoedgeOfSense(line, true), {line->ParamRange().low, line->ParamRange().high}, 1);
  lm.dc->Nodes().resize(1);
  std::vector<double> params{1.0};
  EXPECT_EQ(lm.dc->BuildNodeParamArrayFirstOrder(*lm.mesh, params), 0);
  EXPECT_TRUE(params.empty());
}

TEST(dns_AdaptiveSeeds, ElementsFollowTheSizeField) {
  auto m = tst_Model(tst_Box);
  gml_EdgeGI* edge = nullptr;  // the edge of length 1 along x
  for (int i = 1; i <= m->NumberOfEdges() && !edge; ++i) {
    gml_EdgeGI* e = m->GetEdge(i);
    gsl_Vector const d = e->EndVertex()->Point() - e->StartVertex()->Point();
    if (std::abs(std::abs(d.x()) - 1.0) < 1e-9) edge = e;
  }
  ASSERT_NE(edge, nullptr);
  dns_EdgeDensity* d = dns_SetDensity(edge);
  d->SetNumElements(3);

  ASSERT_TRUE(dns_SetAdaptiveSeeds(*d, LinearSize(0.25, 0.0)));
  EXPECT_EQ(d->NumElem(), 4);
  EXPECT_TRUE(d->HasCachedUserData());
  std::vector<gsl_Point> const uniform = d->GetIntproSeedPosns();
  for (std::size_t i = 1; i < uniform.size(); ++i) EXPECT_NEAR(uniform[i].Distance(uniform[i - 1]), 0.25, 1e-6);

  // Sizes from 0.05 to 0.25 along x: the integral of 1 / size is
  // ln(5) / 0.2 = 8.05, so 8 elements, growing towards larger x.
  ASSERT_TRUE(dns_SetAdaptiveSeeds(*d, LinearSize(0.05, 0.2)));
  EXPECT_EQ(d->NumElem(), 8);
  std::vector<gsl_Point> const graded = d->GetIntproSeedPosns();
  std::vector<double> lengths;
  for (std::size_t i = 1; i < graded.size(); ++i) lengths.push_back(graded[i].Distance(graded[i - 1]));
  bool const fromSmallX = graded.front().x() < graded.back().x();
  for (std::size_t i = 1; i < lengths.size(); ++i)
    EXPECT_EQ(lengths[i] > lengths[i - 1], fromSmallX) << "element " << i;

  // A field that misses part of the edge leaves the density as it was.
  std::vector<double> const before = d->GetIntproSeedParams();
  EXPECT_FALSE(dns_SetAdaptiveSeeds(*d, LinearSize(0.1, 0.0, 0.5)));
  EXPECT_FALSE(dns_SetAdaptiveSeeds(*d, LinearSize(0.0, 0.0)));
  EXPECT_EQ(d->GetIntproSeedParams(), before);

  d->ResetUserDataFromCache();
  EXPECT_EQ(d->NumElem(), 3);
}
