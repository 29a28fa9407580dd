// The edge region on edges of OpenCASCADE bodies and on wire edges: nodes
// at the seeds, line elements, the discrete vertices and the discrete
// coedge in both directions, for open and closed edges of every element
// count from 1 to 12.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Edge.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MREdge.h"
#include "mms_MeshRegion.h"
#include "mms_ThrownText.h"
#include "msh_Mesh.h"

namespace {

using Ints = std::vector<int>;

// A coedge of a closed or open edge, running along its edge's parameter
// direction or against it.
gml_CoedgeGI* FindCoedge(gml_GeometricModel const& m, bool closed, bool along) {
  for (int i = 1; i <= m.NumberOfCoedges(); ++i) {
    auto* c = static_cast<gml_CoedgeGI*>(m.GetComponent(gml_CoedgeKind, i));
    if (c->Edge()->IsDegenerate()) continue;
    if ((c->StartVertex() == c->EndVertex()) == closed && c->Sense() == along) return c;
  }
  return nullptr;
}

std::unique_ptr<gml_GeometricModel> BodyFor(bool closed) {
  return std::make_unique<gml_GeometricModel>(closed ? BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape()
                                                     : BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
}

// A planar B-spline wire edge through `poles` points.
TopoDS_Edge SplineEdge(int poles) {
  TColgp_Array1OfPnt p(1, poles);
  for (int i = 1; i <= poles; ++i) p(i) = gp_Pnt(i, (i % 2) * 0.5, 0.0);
  int const degree = 3;
  TColStd_Array1OfReal knots(1, poles - degree + 1);
  TColStd_Array1OfInteger mult(1, poles - degree + 1);
  for (int i = 1; i <= poles - degree + 1; ++i) {
    knots(i) = i - 1;
    mult(i) = i == 1 || i == poles - degree + 1 ? degree + 1 : 1;
  }
  return BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(p, knots, mult, degree)).Edge();
}

Ints Row(bme_ElementData const& ed, int e) {
  int const* c = ed.Connectivity(e);
  return {c[0], c[1]};
}

Ints Range(int from, int to, int step) {
  Ints r;
  for (int i = from; step > 0 ? i <= to : i >= to; i += step) r.push_back(i);
  return r;
}

struct EdgeCase {
  char const* name;
  bool closed;
  bool along;
};

class EdgeRegionMeshes : public testing::TestWithParam<EdgeCase> {};

// Every element count from 1 to 12: nodes at the seeds, the elements, the
// discrete vertices with their kinds and the discrete coedge.
TEST_P(EdgeRegionMeshes, FollowTheSeedsAndTheCoedgeDirection) {
  EdgeCase const& c = GetParam();
  auto m = BodyFor(c.closed);
  gml_CoedgeGI* coedge = FindCoedge(*m, c.closed, c.along);
  ASSERT_NE(coedge, nullptr);
  gml_EdgeGI* edge = coedge->Edge();
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    dns_SetDensity(edge)->SetNumElements(n);
    mms_MREdge r(coedge);
    std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(r.Mesh(), nullptr);  // not kept as the region's own mesh
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    bme_ElementData const& ed = mesh->ConstGetElementData();
    int const nodes = c.closed ? n : n + 1;
    ASSERT_EQ(nd.NumNodes(), nodes);
    ASSERT_EQ(ed.NumElements(), n);
    ASSERT_EQ(ed.NumClasses(), 1);
    EXPECT_STREQ(ed.Class(0).GetElemType(), "B21");
    std::vector<double> const& seeds = dns_GetDensity(edge)->GetIntproSeedParams();
    for (int i = 0; i < nodes; ++i) {
      gsl_Point const p = edge->PointAt(seeds[std::size_t(i)]);
      double const* x = nd.Coords(i);
      EXPECT_NEAR(x[0], p.x(), 1e-6);
      EXPECT_NEAR(x[1], p.y(), 1e-6);
      EXPECT_NEAR(x[2], p.z(), 1e-6);
    }
    for (int e = 0; e < n; ++e) EXPECT_EQ(Row(ed, e), (Ints{e, c.closed && e == n - 1 ? 0 : e + 1})) << e;

    msh_DVertexArray const* dvl = mesh->Dvl();
    ASSERT_NE(dvl, nullptr);
    ASSERT_EQ(dvl->NumDEntities(), c.closed ? 1 : 2);
    EXPECT_EQ(dvl->Get(0).GVertex(), coedge->StartVertex());
    EXPECT_EQ(dvl->Get(0).NodeIndex(), c.closed || c.along ? 0 : n);
    if (!c.closed) {
      EXPECT_EQ(dvl->Get(1).GVertex(), coedge->EndVertex());
      EXPECT_EQ(dvl->Get(1).NodeIndex(), c.along ? n : 0);
    }
    for (int i = 0; i < nodes; ++i) {
      bool const atVertex = i == 0 || (!c.closed && i == n);
      EXPECT_EQ(int(nd.Kind(i)), atVertex ? 3 : 0) << i;
    }

    msh_DCoedge const* dc = mesh->GetDiscreteCoedge(coedge);
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(mesh->Dcel()->NumDEntities(), 1);
    Ints wantNodes, wantElements = c.along ? Range(0, n - 1, 1) : Range(n - 1, 0, -1);
    if (c.along)
      wantNodes = Range(0, n - 1, 1), wantNodes.push_back(c.closed ? 0 : n);
    else if (!c.closed)
      wantNodes = Range(n, 0, -1);
    else
      wantNodes = Range(n, 1, -1), wantNodes.front() = 0, wantNodes.push_back(0);
    EXPECT_EQ(dc->Nodes(), wantNodes);
    EXPECT_EQ(dc->Elements(), wantElements);
    // The coedge's nodes run along its elements.
    for (int k = 0; k < n; ++k) {
      Ints row = Row(ed, dc->Elements()[std::size_t(k)]);
      Ints const ends{dc->Nodes()[std::size_t(k)], dc->Nodes()[std::size_t(k) + 1]};
      if (!c.along) std::swap(row[0], row[1]);
      EXPECT_EQ(row, ends) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeRegionMeshes,
                         testing::Values(EdgeCase{"OpenAlong", false, true}, EdgeCase{"OpenAgainst", false, false},
                                         EdgeCase{"ClosedAlong", true, true},
                                         EdgeCase{"ClosedAgainst", true, false}),
                         [](testing::TestParamInfo<EdgeCase> const& i) { return std::string(i.param.name); });

TEST(EdgeRegion, FourElementCasesAsListed) {
  auto box = BodyFor(false);
  gml_CoedgeGI* against = FindCoedge(*box, false, false);
  dns_SetDensity(against->Edge())->SetNumElements(4);
  std::unique_ptr<msh_Mesh> open(mms_MREdge(against).GenerateMesh());
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->ConstGetNodeData().NumNodes(), 5);
  EXPECT_EQ(open->GetDiscreteCoedge(against)->Nodes(), (Ints{4, 3, 2, 1, 0}));
  EXPECT_EQ(open->GetDiscreteCoedge(against)->Elements(), (Ints{3, 2, 1, 0}));
  EXPECT_EQ(open->GetDiscreteVertex(against->StartVertex())->NodeIndex(), 4);

  auto cyl = BodyFor(true);
  for (bool along : {true, false}) {
    gml_CoedgeGI* c = FindCoedge(*cyl, true, along);
    dns_SetDensity(c->Edge())->SetNumElements(4);
    std::unique_ptr<msh_Mesh> closed(mms_MREdge(c).GenerateMesh());
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->ConstGetNodeData().NumNodes(), 4);
    EXPECT_EQ(closed->Dvl()->NumDEntities(), 1);
    EXPECT_EQ(closed->Dvl()->Get(0).NodeIndex(), 0);
    EXPECT_EQ(closed->GetDiscreteCoedge(c)->Nodes(), along ? (Ints{0, 1, 2, 3, 0}) : (Ints{0, 3, 2, 1, 0}));
  }
  gml_CoedgeGI* c = FindCoedge(*cyl, true, true);
  dns_SetDensity(c->Edge())->SetNumElements(1);
  std::unique_ptr<msh_Mesh> one(mms_MREdge(c).GenerateMesh());
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->ConstGetNodeData().NumNodes(), 1);
  EXPECT_EQ(Row(one->ConstGetElementData(), 0), (Ints{0, 0}));
}

TEST(EdgeRegion, IdentityAndAttachment) {
  EXPECT_EQ(mms_MREdge::TypeId(), 52690955u);
  auto box = BodyFor(false);
  gml_CoedgeGI* c = FindCoedge(*box, false, true);
  auto* r = att_MakeOnChain<mms_MREdge>(c);
  EXPECT_EQ(r->DynTypeId(), 52690955u);
  EXPECT_EQ(r->RegionType(), mms_MRT_Edge);
  EXPECT_EQ(int(r->RegionType()), 13);
  EXPECT_TRUE(r->IsValid());
  EXPECT_TRUE(r->IsActive());
  EXPECT_TRUE(r->OnFrontSide());
  EXPECT_EQ(mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(c)), r);
  EXPECT_EQ(r->Coedge(), c);
  EXPECT_EQ(r->Edge(), c->Edge());
}

TEST(EdgeRegion, WithoutADensityGivesNothing) {
  auto box = BodyFor(false);
  gml_CoedgeGI* c = FindCoedge(*box, false, true);
  mms_MREdge r(c);
  EXPECT_EQ(r.GenerateMesh(), nullptr);
  EXPECT_EQ(r.BuildNodes(), nullptr);
  EXPECT_EQ(r.BuildElements(), nullptr);
  msh_Mesh empty(0, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>(), nullptr, 3);
  r.BuildDiscreteTopology(&empty);
  EXPECT_EQ(empty.Dvl(), nullptr);
  EXPECT_EQ(empty.Dcel(), nullptr);
}

TEST(EdgeRegion, CopiesOntoEdgesOnly) {
  auto box = BodyFor(false);
  gml_CoedgeGI* c = FindCoedge(*box, false, true);
  mms_MREdge r(c);
  std::string const kInconsistent = "mms_MREdge:Data inconsistency detected";
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(box->GetFace(1)); }), kInconsistent);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(box->GetVertex(1)); }), kInconsistent);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(nullptr); }), kInconsistent);
  EXPECT_EQ(mms_GetFirstMeshRegion(box->GetFace(1)), nullptr);

  gml_EdgeGI* other = box->GetEdge(2);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(other); }), "<nothing thrown>");
  mms_MeshRegion* copy = mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(other));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DynTypeId(), mms_MREdge::TypeId());
}

// A wire edge has no coedge: its mesh runs along its parameter direction,
// with its two vertices and no discrete coedge.
TEST(EdgeRegion, MeshesAWireEdge) {
  gml_GeometricModel m(SplineEdge(8));
  ASSERT_EQ(m.GetWireEdges().size(), 1u);
  gml_EdgeGI* e = m.GetWireEdges()[0];
  dns_SetDensity(e)->SetNumElements(6);
  mms_MREdge r(e);
  std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->ConstGetNodeData().NumNodes(), 7);
  EXPECT_EQ(mesh->GetDiscreteVertex(e->StartVertex())->NodeIndex(), 0);
  EXPECT_EQ(mesh->GetDiscreteVertex(e->EndVertex())->NodeIndex(), 6);
  EXPECT_EQ(mesh->Dcel(), nullptr);
}

// Seeds counted from the edge's end vertex still give nodes in the edge's
// parameter direction, so the vertices sit on their own nodes.
TEST(EdgeRegion, SeedsCountedFromTheEndVertex) {
  auto box = BodyFor(false);
  gml_CoedgeGI* c = FindCoedge(*box, false, true);
  gml_EdgeGI* e = c->Edge();
  dns_EdgeDensity* d = dns_SetDensity(e);
  d->SetBiased(5, 2.0);
  d->SetFirstElemVertex(e->EndVertex());
  std::unique_ptr<msh_Mesh> mesh(mms_MREdge(c).GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  auto at = [&](int node) {
    double const* x = mesh->ConstGetNodeData().Coords(node);
    return gsl_Point(x[0], x[1], x[2]);
  };
  EXPECT_LT(at(0).Distance(e->StartVertex()->Point()), 1e-6);
  EXPECT_LT(at(5).Distance(e->EndVertex()->Point()), 1e-6);
  EXPECT_EQ(mesh->GetDiscreteVertex(e->StartVertex())->NodeIndex(), 0);
  std::vector<double> seeds = d->GetIntproSeedParams();
  for (int i = 0; i <= 5; ++i) EXPECT_LT(at(i).Distance(e->PointAt(seeds[std::size_t(5 - i)])), 1e-6) << i;
}

}  // namespace
