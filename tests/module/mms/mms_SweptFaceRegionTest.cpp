// The swept face region on planar faces and on the faces of OpenCASCADE
// bodies: the inner rectangle, its turn onto the user's sweep path, the
// refused copy, copies onto faces, seed propagation across the rectangle
// and the mesh.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_SweepPathProp.h"
#include "mms_MRSweep1D.h"
#include "mms_MRTopRect.h"
#include "mms_ThrownText.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"

namespace {

using Polygon = std::vector<std::array<double, 2>>;
Polygon const kRect{{0, 0}, {3, 0}, {3, 1}, {0, 1}};

gml_FaceGI* OnlyFace(gml_GeometricModel const& m) { return m.GetFace(1); }

// The loop's coedges in order.
std::vector<gml_CoedgeGI*> Loop(gml_FaceGI const* f) { return f->Loops().front()->Coedges(); }

// Which side of the region's rectangle holds the coedge's edge, or -1.
int SideOf(mms_MRSweep1D const& r, gml_CoedgeGI const* c) {
  for (unsigned char i = 0; i < 4; ++i)
    if (r.Rect()->Side(i).CommonEdge(c)) return i;
  return -1;
}

// A probe that reaches the seed hand-over between two given sides.
class Probe : public mms_MRSweep1D {
public:
  using mms_MRSweep1D::mms_MRSweep1D;
  using mms_MRSweep1D::PropagateSeedsToCoedge;
};

TEST(SweptFaceRegion, IdentityAndTheRefusedCopy) {
  EXPECT_EQ(mms_MRSweep1D::TypeId(), 52690960u);
  auto m = tst_PolygonFace(kRect);
  gml_FaceGI* f = OnlyFace(*m);
  auto* r = att_MakeOnChain<mms_MRSweep1D>(f, true);
  EXPECT_EQ(r->DynTypeId(), 52690960u);
  EXPECT_EQ(int(r->RegionType()), 9);
  EXPECT_TRUE(r->IsValid());
  EXPECT_TRUE(r->IsActive());
  EXPECT_EQ(mms_GetMeshRegion(f, true), r);
  ASSERT_NE(r->Rect(), nullptr);
  EXPECT_FALSE(r->Rect()->IsAttached());
  EXPECT_EQ(r->EndSide0(), &r->Rect()->Side(0));
  EXPECT_EQ(r->EndSide2(), &r->Rect()->Side(2));
  EXPECT_EQ(r->PathSide(0), &r->Rect()->Side(1));
  EXPECT_EQ(r->PathSide(1), &r->Rect()->Side(3));
  EXPECT_EQ(mms_ThrownText([&] { mms_MRSweep1D copy(*r); }), "mms_MRSweep1D:Copy CTOR NYI");
  EXPECT_EQ(mms_GetMeshRegion(f, true), r);
  EXPECT_EQ(mms_GetNextMeshRegion(r), nullptr);
}

// Every coedge of a four-sided face as the sweep path, in both senses: the
// path ends on side 1 along its sense, after the turn the side index asks.
TEST(SweptFaceRegion, TurnsTheRectangleOntoTheSweepPath) {
  for (int k = 0; k < 4; ++k)
    for (bool sense : {true, false}) {
      SCOPED_TRACE(std::to_string(k) + (sense ? " along" : " against"));
      auto m = tst_PolygonFace(kRect);
      gml_FaceGI* f = OnlyFace(*m);
      mms_MRSweep1D plain(f, true);
      ASSERT_TRUE(plain.IsValid());
      gml_CoedgeGI const* path = plain.Rect()->Side((unsigned char)k).GetCoedge(0);
      EXPECT_EQ(plain.GetPathSideIndex(path), k);
      gml_SetSweepPathProp(f, path, sense);
      mms_MRSweep1D r(f, true);
      ASSERT_TRUE(r.IsValid());
      // Side 1 runs along its coedges in loop order: a path along its
      // sense stays there; against it, the flip moves it to side 3, walked
      // the other way, so that it runs as the sense says.
      int const at = SideOf(r, path);
      EXPECT_EQ(at, sense ? 1 : 3);
      ASSERT_GE(at, 0);
      EXPECT_EQ(r.Rect()->Side((unsigned char)at).Forward(0), sense);
      EXPECT_EQ(r.PathSide(0)->CommonEdge(path) || r.PathSide(1)->CommonEdge(path), true);
      // The rectangle still closes: each side ends where the next starts.
      mms_MRTopRect const& rect = *r.Rect();
      mms_SideCurve const s[4] = {rect.Side(0), rect.Side(1), rect.Side(2), rect.Side(3)};
      EXPECT_EQ(s[0].EndVertex(), s[1].StartVertex());
      EXPECT_EQ(s[3].EndVertex(), s[2].StartVertex());
      EXPECT_EQ(s[0].StartVertex(), s[3].StartVertex());
      EXPECT_EQ(s[1].EndVertex(), s[2].EndVertex());
    }
}

TEST(SweptFaceRegion, PathOnSideThreeNeedsTwoForwardTurns) {
  auto m = tst_PolygonFace(kRect);
  gml_FaceGI* f = OnlyFace(*m);
  mms_MRSweep1D plain(f, true);
  gml_CoedgeGI const* path = plain.Rect()->Side(3).GetCoedge(0);
  mms_MRTopRect turned(f, false, true, true, 10.0, 36.0, true, false, true, false, false, false);
  turned.RotateSidesForward();
  turned.RotateSidesForward();
  ASSERT_TRUE(turned.Side(1).CommonEdge(path));
  gml_SetSweepPathProp(f, path, turned.Side(1).Forward(0));
  mms_MRSweep1D r(f, true);
  EXPECT_EQ(r.Rect()->Side(1), turned.Side(1));
  EXPECT_EQ(r.Rect()->Side(0), turned.Side(0));
  // The opposite sense flips every side.
  gml_SetSweepPathProp(f, path, !turned.Side(1).Forward(0));
  mms_MRSweep1D flipped(f, true);
  turned.FlipAllSides();
  for (unsigned char i = 0; i < 4; ++i) EXPECT_EQ(flipped.Rect()->Side(i), turned.Side(i)) << int(i);
}

TEST(SweptFaceRegion, FacesItCannotTake) {
  // A sweep path on another face's edge: the side search throws inside the
  // constructor, which leaves the region invalid.
  auto box = tst_Model(tst_Box);
  gml_FaceGI* top = box->GetFace(tst_BoxTopFace);
  gml_FaceGI* other = nullptr;
  for (int i = 1; i <= box->NumberOfFaces() && !other; ++i) {
    gml_FaceGI* f = box->GetFace(i);
    bool shares = false;
    for (gml_EdgeGI const* e : f->Edges())
      for (gml_EdgeGI const* t : top->Edges()) shares |= e == t;
    if (!shares && f != top) other = f;
  }
  ASSERT_NE(other, nullptr);
  gml_SetSweepPathProp(top, Loop(other)[0], true);
  std::unique_ptr<mms_MRSweep1D> r;
  EXPECT_EQ(mms_ThrownText([&] { r = std::make_unique<mms_MRSweep1D>(top, true); }), "<nothing thrown>");
  EXPECT_FALSE(r->IsValid());
  EXPECT_EQ(r->Rect(), nullptr);
  EXPECT_EQ(mms_ThrownText([&] { r->GetPathSideIndex(Loop(top)[0]); }),
            "mms_MRSweep1D:GetPathSideIndex -- NULL pointer referenced");
  EXPECT_EQ(r->GenerateMesh(), nullptr);

  // Three sides: no rectangle.
  auto tri = tst_PolygonFace({{0, 0}, {2, 0}, {0, 2}});
  mms_MRSweep1D t(OnlyFace(*tri), true);
  EXPECT_FALSE(t.IsValid());
  EXPECT_EQ(t.Rect(), nullptr);
  std::vector<gml_GeometricComponent const*> cs;
  std::vector<int> senses;
  t.PropagateSeeds(Loop(OnlyFace(*tri))[0], 1, cs, senses);
  EXPECT_TRUE(cs.empty());

  // A valid rectangle asked for an edge it does not hold.
  auto sq = tst_PolygonFace(kRect);
  mms_MRSweep1D s(OnlyFace(*sq), true);
  EXPECT_EQ(mms_ThrownText([&] { s.GetPathSideIndex(Loop(top)[0]); }),
            "mms_MRSweep1D:GetPathSideIndex -- Data is inconsistent");
}

// Every coedge of the rectangle, from either end: its opposite coedge
// once, with the sense that joins the seeded end to its counterpart
// across the face.
TEST(SweptFaceRegion, HandsSeedsAcrossTheRectangle) {
  auto m = tst_PolygonFace(kRect);
  gml_FaceGI* f = OnlyFace(*m);
  mms_MRSweep1D r(f, true);
  std::vector<gml_CoedgeGI*> loop = Loop(f);
  for (std::size_t i = 0; i < loop.size(); ++i)
    for (unsigned end : {0u, 1u}) {
      SCOPED_TRACE(std::to_string(i) + " end " + std::to_string(end));
      std::vector<gml_GeometricComponent const*> cs;
      std::vector<int> senses;
      r.PropagateSeeds(loop[i], end, cs, senses);
      r.PropagateSeeds(loop[i], end, cs, senses);
      ASSERT_EQ(cs.size(), 1u);
      ASSERT_EQ(senses.size(), 1u);
      gml_CoedgeGI const* t = loop[(i + 2) % 4];
      EXPECT_EQ(cs[0], t);
      // The seeded end and the start of the opposite coedge are joined by
      // one of the two other edges exactly when the sense is set.
      gml_VertexGI const* v = end ? loop[i]->StartVertex() : loop[i]->EndVertex();
      bool joined = false;
      for (gml_CoedgeGI const* c : {loop[(i + 1) % 4], loop[(i + 3) % 4]})
        joined |= (c->StartVertex() == v && c->EndVertex() == t->StartVertex()) ||
                  (c->EndVertex() == v && c->StartVertex() == t->StartVertex());
      EXPECT_EQ(senses[0] != 0, joined);
    }
  std::vector<gml_GeometricComponent const*> cs{loop[2]->Edge()};
  std::vector<int> senses{7};
  r.PropagateSeeds(loop[0], 1, cs, senses);
  EXPECT_EQ(cs.size(), 1u);
  r.PropagateSeeds(nullptr, 1, cs, senses);
  EXPECT_EQ(cs.size(), 1u);
}

TEST(SweptFaceRegion, SidesOfTwoCoedgesPassNoSeeds) {
  // The bottom side is cut in two by a vertex on a straight run.
  auto m = tst_PolygonFace({{0, 0}, {1, 0}, {3, 0}, {3, 1}, {0, 1}});
  gml_FaceGI* f = OnlyFace(*m);
  mms_MRSweep1D r(f, true);
  ASSERT_TRUE(r.IsValid());
  for (gml_CoedgeGI const* c : Loop(f)) {
    int const s = SideOf(r, c);
    ASSERT_GE(s, 0);
    int const opposite = (s + 2) % 4;
    bool const single = r.Rect()->Side((unsigned char)s).NumCoedges() == 1 &&
                        r.Rect()->Side((unsigned char)opposite).NumCoedges() == 1;
    std::vector<gml_GeometricComponent const*> cs;
    std::vector<int> senses;
    r.PropagateSeeds(c, 1, cs, senses);
    EXPECT_EQ(cs.size(), single ? 1u : 0u) << s;
  }
}

// The hand-over to a closed coedge decides the sense from the end alone:
// reversed when both coedges are alone in their loops or both are not,
// else as the end.
TEST(SweptFaceRegion, ClosedOppositeCoedge) {
  // An annulus: two circles, each alone in its loop.
  BRepBuilderAPI_MakeFace mf(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)),
                             BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(
                                                         gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0))
                                                         .Edge())
                                 .Wire());
  mf.Add(TopoDS::Wire(BRepBuilderAPI_MakeWire(
                          BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0)).Edge())
                          .Wire()
                          .Reversed()));
  gml_GeometricModel annulus(mf.Face());
  gml_FaceGI* a = OnlyFace(annulus);
  gml_CoedgeGI const* outer = a->Loops()[0]->Coedges()[0];
  gml_CoedgeGI const* inner = a->Loops()[1]->Coedges()[0];
  // A rectangle's coedge, not alone in its loop.
  auto m = tst_PolygonFace(kRect);
  gml_CoedgeGI const* line = Loop(OnlyFace(*m))[0];

  Probe p(OnlyFace(*m), true);
  struct Row {
    char const* name;
    gml_CoedgeGI const* seeded;
    unsigned end;
    int sense;
  };
  for (Row const& row : {Row{"BothAloneEnd1", outer, 1, 0}, Row{"BothAloneEnd0", outer, 0, 1},
                         Row{"OneAloneEnd1", line, 1, 1}, Row{"OneAloneEnd0", line, 0, 0}}) {
    SCOPED_TRACE(row.name);
    mms_SideCurve from(row.seeded), to(inner);
    std::vector<gml_GeometricComponent const*> cs;
    std::vector<int> senses;
    p.PropagateSeedsToCoedge(&from, &to, row.seeded, row.end, cs, senses);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0], inner);
    EXPECT_EQ(senses[0], row.sense);
  }
}

TEST(SweptFaceRegion, CopiesOntoFacesWithoutARegionOfTheSide) {
  auto box = tst_Model(tst_Box);
  gml_FaceGI* f1 = box->GetFace(1);
  gml_FaceGI* f2 = box->GetFace(2);
  mms_MRSweep1D r(f1, true);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(box->GetEdge(1)); }), "mms_MRSweep1D:Data inconsistency detected");
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(box->GetCell(1)); }), "mms_MRSweep1D:Data inconsistency detected");
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(nullptr); }), "mms_MRSweep1D:Data inconsistency detected");

  r.CopyToComponent(f2);
  mms_MeshRegion* copy = mms_GetMeshRegion(f2, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DynTypeId(), mms_MRSweep1D::TypeId());
  EXPECT_TRUE(copy->IsValid());
  r.CopyToComponent(f2);
  EXPECT_EQ(mms_GetMeshRegion(f2, true), copy);
  EXPECT_EQ(mms_GetNextMeshRegion(copy), nullptr);

  // A face that has a region of another kind on the side keeps it; the
  // other side gets its own.
  gml_FaceGI* f3 = box->GetFace(3);
  auto* rect = att_MakeOnChain<mms_MRTopRect>(f3, false, false, true, 60, 36, false, true, true, false, false, false);
  r.CopyToComponent(f3);
  EXPECT_EQ(mms_GetMeshRegion(f3, true), rect);
  mms_MRSweep1D back(f1, false);
  back.CopyToComponent(f3);
  mms_MeshRegion* b = mms_GetMeshRegion(f3, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->DynTypeId(), mms_MRSweep1D::TypeId());
}

TEST(SweptFaceRegion, MeshIsTheInnerRectangles) {
  auto m = tst_PolygonFace(kRect);
  gml_FaceGI* f = OnlyFace(*m);
  std::vector<gml_CoedgeGI*> loop = Loop(f);
  int const counts[4] = {6, 2, 6, 2};
  for (int i = 0; i < 4; ++i) dns_SetDensity(loop[std::size_t(i)]->Edge())->SetNumElements(counts[i]);
  mms_MRSweep1D r(f, true);
  mms_MRTopRect same(f, false, true, true, 10.0, 36.0, true, false, true, false, false, false);
  std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
  std::unique_ptr<msh_Mesh> want(same.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(want, nullptr);
  ASSERT_EQ(mesh->ConstGetNodeData().NumNodes(), want->ConstGetNodeData().NumNodes());
  EXPECT_EQ(mesh->ConstGetNodeData().NumNodes(), 21);
  ASSERT_EQ(mesh->ConstGetElementData().NumElements(), 12);
  for (int n = 0; n < want->ConstGetNodeData().NumNodes(); ++n)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(mesh->ConstGetNodeData().Coords(n)[k], want->ConstGetNodeData().Coords(n)[k]);
  EXPECT_EQ(mesh->ConstGetElementData().Class(0).Rows(), want->ConstGetElementData().Class(0).Rows());
}

}  // namespace
