// The side face revolve region on faces of OpenCASCADE bodies: faces with
// one reading (apex, two-apex, strips whose source is straight, closed
// tori quarters) and faces with a second reading about another axis.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "gml_GeometricModel.h"
#include "mms_MRRevolve1DSide.h"
#include "mms_ThrownText.h"
#include "tst_Geometry.h"

namespace {

double const kPi = 3.14159265358979323846;

struct Body {
  std::unique_ptr<gml_GeometricModel> model;
  gml_FaceGI* face = nullptr;
};

// The face of the surface kind whose centroid lies nearest the point.
Body Pick(TopoDS_Shape const& shape, int kind, gsl_Point const& near) {
  Body b;
  b.model = std::make_unique<gml_GeometricModel>(shape);
  double best = 1e30;
  for (int i = 1; i <= b.model->NumberOfFaces(); ++i) {
    gml_FaceGI* f = b.model->GetFace(i);
    if (f->SurfaceKind() != kind) continue;
    double const d = f->Centroid().Distance(near);
    if (d < best) best = d, b.face = f;
  }
  return b;
}

// The patch of the unit sphere about (0, 1, 0) cut by the planes x = +-h
// and z = +-h: four arcs, two about the z axis and two about the x axis.
Body SpherePatch(double h) {
  BRepAlgoAPI_Splitter s;
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeSphere(1.0).Shape());
  for (double c : {-h, h}) {
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(c, 0, 0), gp_Dir(1, 0, 0)), -3, 3, -3, 3).Shape());
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, c), gp_Dir(0, 0, 1)), -3, 3, -3, 3).Shape());
  }
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  return Pick(s.Shape(), gml_SphereSurface, gsl_Point(0, 1, 0));
}

Body HalfDisk() {
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0), 0.0, kPi).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(-1, 0, 0), gp_Pnt(0, 0, 0)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge());
  TopoDS_Face f = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), w.Wire()).Face();
  return Pick(f, gml_PlaneSurface, gsl_Point(0, 0, 0));
}

struct SideCase {
  char const* name;
  std::function<Body()> make;
  int family;
  int orientations;
  bool secondAnswer;  // what a second IsValid answers
};

std::vector<SideCase> Cases() {
  return {
      {"HalfDiskApex", HalfDisk, mms_RFF_Apex, 1, true},
      {"SphereLuneTwoApex",
       [] { return Pick(BRepPrimAPI_MakeSphere(1.0, kPi / 2).Shape(), gml_SphereSurface, gsl_Point(0.5, 0.5, 0)); },
       mms_RFF_TwoApex, 1, true},
      // Straight source and target: the other reading has no circles.
      {"QuarterCylinderStrip",
       [] { return Pick(BRepPrimAPI_MakeCylinder(1.0, 2.0, kPi / 2).Shape(), gml_CylinderSurface, gsl_Point(1, 1, 1)); },
       mms_RFF_Strip, 1, false},
      // Meridian circles about centres on the core circle: no common axis.
      {"QuarterTorusClosed",
       [] { return Pick(BRepPrimAPI_MakeTorus(2.0, 0.5, kPi / 2).Shape(), gml_TorusSurface, gsl_Point(1.4, 1.4, 0)); },
       mms_RFF_Closed, 1, false},
      {"SpherePatchOfFourArcs", [] { return SpherePatch(0.5); }, mms_RFF_Strip, 2, true},
      {"NarrowSpherePatch", [] { return SpherePatch(0.2); }, mms_RFF_Strip, 2, true},
  };
}

class SideReadings : public testing::TestWithParam<SideCase> {};

TEST_P(SideReadings, CountsTheReadingsThatHold) {
  SideCase const& c = GetParam();
  Body b = c.make();
  ASSERT_NE(b.face, nullptr);
  mms_MRRevolve1DSide r(b.face, true, false);
  EXPECT_EQ(r.NumOrientations(), 0);
  EXPECT_EQ(r.AltMeshFamily(), mms_RFF_None);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.MeshFamily(), c.family);
  EXPECT_EQ(r.NumOrientations(), c.orientations);
  if (c.orientations == 1) {
    EXPECT_EQ(r.AltAxisDirection(), nullptr);
    EXPECT_EQ(r.AltAxisPoint(), nullptr);
    EXPECT_EQ(r.AltSource(), nullptr);
    EXPECT_EQ(r.AltNumInterSides(), 0u);
  } else {
    ASSERT_NE(r.AltAxisDirection(), nullptr);
    ASSERT_NE(r.AltSource(), nullptr);
    EXPECT_EQ(r.AltNumInterSides(), 2u);
    // The alternative source and target are the face's paths, its paths
    // the face's source and target.
    EXPECT_TRUE(r.AltSource()->CommonEdge(r.InterSides()[0]->GetCoedge(0)));
    EXPECT_TRUE(r.AltTarget()->CommonEdge(r.InterSides()[1]->GetCoedge(0)));
    EXPECT_TRUE(r.AltInterSide(0)->CommonEdge(r.TargetSide()->GetCoedge(0)));
    EXPECT_TRUE(r.AltInterSide(1)->CommonEdge(r.SourceSide()->GetCoedge(0)));
    // The four run round the face.
    EXPECT_EQ(r.AltSource()->EndVertex(), r.AltInterSide(0)->StartVertex());
    EXPECT_EQ(r.AltInterSide(0)->EndVertex(), r.AltTarget()->EndVertex());
    EXPECT_EQ(r.AltTarget()->StartVertex(), r.AltInterSide(1)->EndVertex());
    EXPECT_EQ(r.AltSource()->StartVertex(), r.AltInterSide(1)->StartVertex());
  }
  EXPECT_EQ(r.IsValid(), c.secondAnswer);
  EXPECT_EQ(r.NumOrientations(), c.orientations);
}

INSTANTIATE_TEST_SUITE_P(Faces, SideReadings, testing::ValuesIn(Cases()),
                         [](testing::TestParamInfo<SideCase> const& i) { return std::string(i.param.name); });

// On the patch the two readings turn about the z and x axes; each angle is
// the arc angle of the paths, each centre the centre of the first path.
TEST(SideFaceRevolve, AlternativeAxisCentreAndAngleFromTheArcs) {
  for (double h : {0.2, 0.5}) {
    SCOPED_TRACE(h);
    Body b = SpherePatch(h);
    mms_MRRevolve1DSide r(b.face, true, false);
    ASSERT_TRUE(r.IsValid());
    ASSERT_EQ(r.NumOrientations(), 2);
    gsl_Vector const a = *r.AxisDirection(), alt = *r.AltAxisDirection();
    // The two axes are the x and the z axis, one each.
    EXPECT_NEAR(std::fabs(a.Dot(alt)), 0.0, 1e-9);
    for (gsl_Vector const* v : {&a, &alt}) {
      EXPECT_NEAR(std::fabs(v->y()), 0.0, 1e-9);
      EXPECT_NEAR(std::max(std::fabs(v->x()), std::fabs(v->z())), 1.0, 1e-9);
    }
    // The first alternative path is the face's target: a circle about the
    // alternative axis at distance h from the sphere's centre.
    gsl_Point const c = *r.AltAxisPoint();
    gsl_Point const onTarget = r.TargetSide()->StartPosition();
    gsl_Vector const u = alt.Normalized();
    EXPECT_NEAR(std::fabs((c - gsl_Point(0, 0, 0)).Dot(u)), h, 1e-9);
    EXPECT_NEAR((onTarget - c).Dot(u), 0.0, 1e-9);
    EXPECT_NEAR((c - gsl_Point(0, 0, 0)).Cross(u).Length(), 0.0, 1e-9);
    // Every arc spans the same angle about its own axis: the chord
    // between the corners (x, y, z) and (-x, y, z) of radius sqrt(1 - h^2).
    double const rad = std::sqrt(1 - h * h), y = std::sqrt(1 - 2 * h * h);
    double const angle = 2 * std::atan2(h, y) * 180.0 / kPi;
    EXPECT_NEAR(r.AltAngle(), angle, 1e-6) << rad;
    EXPECT_NEAR(r.Angle(), angle, 1e-6);
    EXPECT_TRUE(r.AltExactCircle());
    EXPECT_FALSE(r.AltApproxCircle());
    EXPECT_EQ(r.AltMeshFamily(), mms_RFF_Strip);
  }
}

// The model reports the one face as virtual.
class VirtualFace : public gml_VirtualCompIntegrator {
public:
  explicit VirtualFace(gml_FaceGI* face) : face_(face) {}
  bool HasVirtualComps() const override { return true; }
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
    return gc == face_ ? std::vector<gml_GeometricComponent*>{face_} : std::vector<gml_GeometricComponent*>{};
  }

private:
  gml_FaceGI* face_;
};

// Unlike the revolved face region, a virtual side face is classified.
TEST(SideFaceRevolve, VirtualFaceIsClassified) {
  Body b = SpherePatch(0.5);
  b.model->SetVirtualCompIntegrator(std::make_unique<VirtualFace>(b.face));
  ASSERT_TRUE(gml_IsVirtual(b.face));
  mms_MRRevolve1D plain(b.face, true, false);
  EXPECT_FALSE(plain.IsValid());
  mms_MRRevolve1DSide r(b.face, true, false);
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(r.NumOrientations(), 2);
  b.model->SetVirtualCompIntegrator(nullptr);
}

TEST(SideFaceRevolve, IdentityCopiesAndClearing) {
  EXPECT_EQ(mms_MRRevolve1DSide::TypeId(), 52690952u);
  Body b = SpherePatch(0.5);
  mms_MRRevolve1DSide r(b.face, false, false);
  EXPECT_EQ(r.DynTypeId(), 52690952u);
  EXPECT_EQ(int(r.RegionType()), 8);
  EXPECT_FALSE(r.IsAttached());
  EXPECT_EQ(mms_GetFirstMeshRegion(b.face), nullptr);

  // Onto anything but a face: nothing, and nothing thrown.
  gml_EdgeGI* edge = b.model->GetEdge(1);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(edge); }), "<nothing thrown>");
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(nullptr); }), "<nothing thrown>");
  EXPECT_EQ(mms_GetFirstMeshRegion(edge), nullptr);

  // Onto a face: an attached region of the same side, validated, even
  // where the face cannot be revolved.
  auto planar = tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  gml_FaceGI* square = planar->GetFace(1);
  for (gml_FaceGI* f : {b.face, square}) {
    EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(f); }), "<nothing thrown>");
    auto* copy = dynamic_cast<mms_MRRevolve1DSide*>(mms_GetFirstMeshRegion(f));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->OnFrontSide());
    EXPECT_TRUE(copy->IsAttached());
    EXPECT_EQ(copy->NumOrientations(), f == square ? 0 : 2);
  }

  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.NumOrientations(), 2);
  r.ClearSideData();
  EXPECT_EQ(r.SourceSide(), nullptr);
  EXPECT_EQ(r.AltSource(), nullptr);
  EXPECT_EQ(r.AltAxisDirection(), nullptr);
  EXPECT_EQ(r.AltAxisPoint(), nullptr);
  EXPECT_EQ(r.AltNumInterSides(), 0u);
}

}  // namespace
