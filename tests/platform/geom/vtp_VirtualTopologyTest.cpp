// Virtual coedges over chains of real coedges and the soft entities that
// make them, on kernel faces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <BRepPrimAPI_MakeBox.hxx>

#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "tst_VirtualTopology.h"
#include "vtp_VirtualTopology.h"

namespace {

gsl_Point const kJoint(1, 0, 0);

struct Plate {
  gml_GeometricModel model;
  gml_FaceGI* face;
  std::unique_ptr<vtp_FaceBoundary> boundary;
  explicit Plate(TopoDS_Face const& f, std::unique_ptr<tst_SoftPoints> vt) : model(f), face(model.GetFace(1)) {
    model.SetVirtualCompIntegrator(std::move(vt));
    boundary = std::make_unique<vtp_FaceBoundary>(*vtp_VirtualTopologyOf(face), face);
  }
  vtp_FaceBoundary const& Vt() const { return *boundary; }
  std::vector<vtp_Coedge const*> Virtual() const {
    std::vector<vtp_Coedge const*> out;
    for (gml_GeometricComponent const* c : boundary->Coedges())
      if (auto const* v = gml_Cast<vtp_Coedge>(c)) out.push_back(v);
    return out;
  }
};

TEST(VirtualCoedge, SoftVertexJoinsTheTwoCoedgesOfItsSide) {
  Plate p(tst_SplitSidePlate(true), tst_SoftAt({kJoint}, {}));
  ASSERT_EQ(p.Vt().Coedges().size(), 4u);  // five coedges, two joined
  ASSERT_EQ(p.Virtual().size(), 1u);
  vtp_Coedge const& v = *p.Virtual()[0];
  ASSERT_EQ(v.Children().size(), 2u);
  EXPECT_LT(v.StartVertex()->Point().Distance(gsl_Point(0, 0, 0)) * v.EndVertex()->Point().Distance(gsl_Point(0, 0, 0)),
            1e-12);  // one end at the plate's corner (0, 0)
  ASSERT_EQ(v.Joints().size(), 1u);
  EXPECT_LT(v.Joints()[0]->Point().Distance(kJoint), 1e-9);
  EXPECT_NEAR(v.Length(), 1.0 + M_PI / 2, 1e-6);
  EXPECT_FALSE(v.IsClosed());
  EXPECT_EQ(v.Face(), p.face);
  EXPECT_EQ(v.Kind(), int(gml_CoedgeKind));
  EXPECT_EQ(gml_Cast<gml_CoedgeGI>(&v), nullptr);
  for (gml_CoedgeGI const* c : v.Children()) EXPECT_EQ(p.Vt().ParentCoedge(c), &v);
  EXPECT_EQ(p.Vt().CombinedCoedgeAt(v.Joints()[0]), &v);
  EXPECT_EQ(p.Vt().CombinedCoedgeAt(v.StartVertex()), nullptr);
  // The joint lies where the chain's length puts it, as the loop runs.
  double u = -1;
  ASSERT_TRUE(v.EvaluateParameter(v.Joints()[0], u));
  double first = v.Children()[0]->Edge()->Length();
  EXPECT_NEAR(u, first / v.Length(), 1e-9);
  EXPECT_FALSE(v.EvaluateParameter(v.StartVertex(), u));
  for (gml_GeometricComponent const* c : p.Vt().Coedges())
    if (auto const* plain = gml_Cast<gml_CoedgeGI>(c)) {
      EXPECT_EQ(p.Vt().ParentCoedge(plain), nullptr);
      EXPECT_FALSE(v.EvaluateParameter(plain, 0.0, u));
    }
}

TEST(VirtualCoedge, ChildParametersAndPositionsAreInverse) {
  Plate p(tst_SplitSidePlate(true), tst_SoftAt({kJoint}, {}));
  vtp_Coedge const& v = *p.Virtual()[0];
  for (int k = 0; k <= 20; ++k) {
    double u = k / 20.0;
    SCOPED_TRACE(u);
    double local = -1;
    gml_CoedgeGI const* child = v.GetChildAndLocalParam(u, local);
    ASSERT_NE(child, nullptr);
    gml_Range r = child->Edge()->ParamRange();
    double t = r.low + local * r.Length();
    double back = -1;
    ASSERT_TRUE(v.EvaluateParameter(child, t, back));
    EXPECT_NEAR(back, u, 1e-6);
    gsl_Point q = child->Edge()->PointAt(t);
    EXPECT_LT(v.PointAt(u).Distance(q), 1e-6);
    EXPECT_NEAR(v.ParamOf(q), u, 1e-6);
    // Arc length from the chain's start grows with u.
    if (k > 0) {
      double s = 0;
      for (gml_CoedgeGI const* c : v.Children()) {
        if (c == child) break;
        s += c->Edge()->Length();
      }
      gml_Range cr = child->Edge()->ParamRange();
      double along = child->Sense() ? child->Edge()->ArcLength(cr.low, t) : child->Edge()->ArcLength(t, cr.high);
      EXPECT_NEAR((s + along) / v.Length(), u, 1e-6);
    }
  }
  EXPECT_LT(v.PointAt(0).Distance(v.StartVertex()->Point()), 1e-9);
  EXPECT_LT(v.PointAt(1).Distance(v.EndVertex()->Point()), 1e-9);
}

TEST(VirtualCoedge, SoftEdgesLeaveTheBoundaryAndBreakChains) {
  // The inner edge is soft, its ends too: the face keeps its outer loop.
  Plate inner(tst_SquareWithInnerEdge(),
              tst_SoftAt({gsl_Point(0.3, 0.5, 0), gsl_Point(0.7, 0.5, 0)}, {gsl_Point(0.5, 0.7, 0)}));
  ASSERT_EQ(inner.face->Coedges().size(), 5u);
  EXPECT_EQ(inner.Vt().Coedges().size(), 4u);
  EXPECT_TRUE(inner.Virtual().empty());
  int id = 0;
  gml_EdgeGI const* slit = nullptr;
  for (gml_EdgeGI* e : inner.face->Edges())
    if (e->DistanceTo(gsl_Point(0.5, 0.7, 0)) < 1e-9) slit = e;
  ASSERT_NE(slit, nullptr);
  EXPECT_TRUE(gml_IsSoftVirtTopo(slit, id));
  EXPECT_EQ(id, 7);
  EXPECT_TRUE(gml_IsSoftVirtTopo(slit->Coedges()[0], id));  // a coedge stands for its edge
  EXPECT_FALSE(gml_IsSoftVirtTopo(inner.face, id));
  EXPECT_EQ(id, 0);
  // Two soft vertices around a closed loop: one closed virtual coedge.
  Plate disk(tst_TwoArcDisk(), tst_SoftAt({gsl_Point(1, 0, 0), gsl_Point(-1, 0, 0)}, {}));
  ASSERT_EQ(disk.Virtual().size(), 1u);
  EXPECT_TRUE(disk.Virtual()[0]->IsClosed());
  EXPECT_EQ(disk.Virtual()[0]->Joints().size(), 1u);
  EXPECT_NEAR(disk.Virtual()[0]->Length(), 2 * M_PI, 1e-6);
  // One soft vertex of the two: the chain starts after the other.
  Plate half(tst_TwoArcDisk(), tst_SoftAt({gsl_Point(-1, 0, 0)}, {}));
  ASSERT_EQ(half.Virtual().size(), 1u);
  EXPECT_LT(half.Virtual()[0]->StartVertex()->Point().Distance(gsl_Point(1, 0, 0)), 1e-9);
  EXPECT_LT(half.Virtual()[0]->Joints()[0]->Point().Distance(gsl_Point(-1, 0, 0)), 1e-9);
}

TEST(VirtualCoedge, OtherIntegratorsMakeNothingSoft) {
  gml_GeometricModel m(tst_SplitSidePlate(false));
  int id = 5;
  gml_VertexGI const* joint = m.FindAt(gml_VertexKind, kJoint) ? gml_Cast<gml_VertexGI>(m.FindAt(gml_VertexKind, kJoint))
                                                               : nullptr;
  ASSERT_NE(joint, nullptr);
  EXPECT_FALSE(gml_IsSoftVirtTopo(joint, id));
  EXPECT_EQ(id, 0);
  m.SetVirtualCompIntegrator(std::make_unique<gml_VirtualCompIntegrator>());
  EXPECT_EQ(vtp_VirtualTopologyOf(joint), nullptr);
  EXPECT_FALSE(gml_IsSoftVirtTopo(joint, id));
  m.SetVirtualCompIntegrator(tst_SoftAt({kJoint}, {}));
  EXPECT_TRUE(gml_IsSoftVirtTopo(joint, id));
  EXPECT_TRUE(m.HasVirtualComps());
}

// The member edge of a virtual edge and the virtual coedge over the same
// chain agree on where a position of the chain lies.
TEST(VirtualCoedge, MemberLookupOfVirtualEdgesUsesTheSameChain) {
  Plate soft(tst_SplitSidePlate(true), tst_SoftAt({kJoint}, {}));
  vtp_Coedge const& v = *soft.Virtual()[0];
  ASSERT_TRUE(v.Children().front()->Sense());  // both chains start at the corner
  struct Members : gml_VirtualCompIntegrator {
    std::vector<gml_GeometricComponent*> chain;
    bool HasVirtualComps() const override { return true; }
    std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
      return gc == chain.front() ? chain : std::vector<gml_GeometricComponent*>();
    }
  };
  gml_GeometricModel m(tst_SplitSidePlate(true));
  auto owned = std::make_unique<Members>();
  Members* members = owned.get();
  for (gml_CoedgeGI const* c : v.Children()) members->chain.push_back(m.GetEdge(c->Edge()->GetGCIndex()));
  m.SetVirtualCompIntegrator(std::move(owned));
  auto const* edge = static_cast<gml_EdgeGI const*>(members->chain.front());
  for (double u : {0.1, 0.3, 0.5, 0.9}) {
    SCOPED_TRACE(u);
    double a = -1, b = -1;
    gml_EdgeGI* member = gml_VirtualChildAndLocalParam(edge, u, a);
    gml_CoedgeGI const* child = v.GetChildAndLocalParam(u, b);
    ASSERT_NE(member, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(member->GetGCIndex(), child->Edge()->GetGCIndex());
    EXPECT_NEAR(a, b, 1e-9);
  }
}

// Which edges and vertices may become soft, and at what angle.
TEST(VirtualCoedge, ValidityAsSoftFollowsTheNeighbours) {
  gml_GeometricModel box(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  gml_EdgeGI const* edge = box.GetEdge(1);
  double angle = -1;
  bool measured = false;
  ASSERT_TRUE(vtp_IsCoedgeValidAsSoft(edge->Coedges()[0], true, angle, measured));
  EXPECT_TRUE(measured);
  EXPECT_NEAR(angle, M_PI / 2, 1e-9);
  EXPECT_TRUE(vtp_IsCoedgeValidAsSoft(edge->Coedges()[0], false, angle, measured));
  EXPECT_FALSE(measured);
  // A box corner joins three edges; with one of them soft, the other two.
  gml_VertexGI const* corner = edge->StartVertex();
  ASSERT_EQ(corner->Edges().size(), 3u);
  EXPECT_FALSE(vtp_IsVertexValidAsSoft({}, corner, true, angle, measured));
  ASSERT_TRUE(vtp_IsVertexValidAsSoft({edge->Coedges()[0]}, corner, true, angle, measured));
  EXPECT_TRUE(measured);
  EXPECT_NEAR(angle, M_PI / 2, 1e-9);
  std::vector<gml_CoedgeGI const*> all;
  for (gml_EdgeGI const* e : corner->Edges()) all.push_back(e->Coedges()[0]);
  ASSERT_TRUE(vtp_IsVertexValidAsSoft(all, corner, true, angle, measured));  // inside combined faces
  EXPECT_FALSE(measured);

  // A sheet's edges bound one face; its straight joint turns by nothing.
  gml_GeometricModel plate(tst_SplitSidePlate(false));
  EXPECT_FALSE(vtp_IsCoedgeValidAsSoft(plate.GetCoedge(1), true, angle, measured));
  auto const* joint = gml_Cast<gml_VertexGI>(plate.FindAt(gml_VertexKind, kJoint));
  ASSERT_NE(joint, nullptr);
  ASSERT_TRUE(vtp_IsVertexValidAsSoft({}, joint, true, angle, measured));
  EXPECT_NEAR(angle, 0.0, 1e-9);
  // What is soft already is not valid again.
  plate.SetVirtualCompIntegrator(tst_SoftAt({kJoint}, {}));
  EXPECT_FALSE(vtp_IsVertexValidAsSoft({}, joint, true, angle, measured));
  // A closed edge's vertex has no second edge to join.
  gml_GeometricModel disk(BRepBuilderAPI_MakeFace(
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 1.0)).Edge()).Wire()).Face());
  EXPECT_FALSE(vtp_IsVertexValidAsSoft({}, disk.GetVertex(1), false, angle, measured));
}

}  // namespace
