// What the sketch-based part features take from their sketches, seen from a
// feature: it holds its sketch, asks for it through the resolver, takes the
// profile face and the wires as tools placed in the part and extrudes the
// face into the part; placements on planes and along paths, the sketch's
// own check for analytic rigid surfaces, and its points as geometry values.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_BasePlacement.h"
#include "prtF_SketchOps.h"
#include "skc_Factories.h"
#include "sktF_Transform.h"
#include "tst_Support.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

// A part feature on one profile sketch: it extrudes the sketch's profile
// face by its depth along the sketch's normal in the part, and records the
// wires it was given.
class tst_SketchFeature : public prtF_Feature, public prtF_SketchHolder {
public:
  tst_SketchFeature(ftr_FeatureList* list, std::unique_ptr<gml_BaseSketch> profile, double depth)
      : prtF_Feature(ftr_OWNER_ID, list), prtF_SketchHolder(static_cast<gmu_Feature&>(*this)), depth_(depth) {
    SetSketch(std::move(profile), 0);
    NameFromDescription("SketchFeature");
  }
  tst_SketchFeature(tst_SketchFeature const& o)
      : prtF_Feature(o), prtF_SketchHolder(o, static_cast<gmu_Feature&>(*this)), depth_(o.depth_) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_SketchFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    ok_ = false;
    wires = 0;
    GetOrAddEvaluatedGeom();
    gml_BaseSketch const* sketch = prtF_GetSketch(*this, 0);
    if (!sketch) return false;
    bool closed = false;
    for (int i = 1; std::unique_ptr<gml_ToolGeometry>(prtF_WireTool(*sketch, i, closed)); ++i) ++wires;
    std::unique_ptr<gml_ToolGeometry> face(prtF_ProfileTool(*sketch));
    if (!face) return false;
    gp_Vec normal = gp_Vec(0, 0, depth_).Transformed(sketch->GetTransform());
    std::unique_ptr<cax_Body> body(cax_Body_CreateBody(BRepPrimAPI_MakePrism(face->Shape(), normal).Shape()));
    ok_ = UniteBody(body.get(), true, false);
    return ok_;
  }
  int wires = 0;

private:
  double depth_;
  bool ok_ = false;
};

// A constrained sketch of an axis-parallel rectangle.
std::unique_ptr<skc_Sketch> Rectangle(double w, double h) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateRectangle(P(0, 0), P(w, h));
  return s;
}

class PartSketchOpsTest : public tst_LibraryFixture {
protected:
  void TearDown() override { prtF_SetSketchResolver(nullptr); }
  gml_GeometricModel const* Model(ftr_FeatureList const& l) const {
    return brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  ftr_FeatureList list;
};

// The feature finds its sketch through the resolver, takes its profile
// face placed in the part and extrudes it: a 2 x 3 rectangle laid on the
// plane z = 5 gives a 2 x 3 x 4 block from z = 5 up.
TEST_F(PartSketchOpsTest, FeatureExtrudesItsProfileThroughTheResolver) {
  std::unique_ptr<skc_Sketch> profile = Rectangle(2, 3);
  skm_Matrix placement;
  placement.SetTranslation(gp_Vec(0, 0, 5));
  profile->SetTransform(placement);
  unsigned id = profile->GetID();
  auto* f = new tst_SketchFeature(&list, std::move(profile), 4.0);
  EXPECT_EQ(f->GetSketchIds().Length(), 1);
  EXPECT_EQ(f->GetSketchIds()[0], int(id));
  EXPECT_EQ(f->ConstGetSketch(0)->DynTypeId(), skc_Sketch::TypeId);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  EXPECT_NEAR(Model(list)->Volume(), 24.0, 1e-9);
  EXPECT_EQ(f->wires, 1);
  // The list's resolver finds the sketch that the feature holds.
  EXPECT_EQ(prtF_FindHeldSketch(list, int(id)), f->ConstGetSketch(0));
  EXPECT_EQ(prtF_FindHeldSketch(list, int(id) + 100000), nullptr);
  // A copy of the part holds its own copy of the sketch, found in the copy.
  ftr_FeatureList copy(list);
  ASSERT_TRUE(copy.Regenerate());
  gml_BaseSketch const* copied = prtF_FindHeldSketch(copy, int(id));
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, f->ConstGetSketch(0));
  EXPECT_TRUE(copied->GetIdentity() == f->ConstGetSketch(0)->GetIdentity());
  EXPECT_NEAR(Model(copy)->Volume(), 24.0, 1e-9);
}

// Two features made from one sketch hold copies of the same id: each
// extrudes its own copy, at creation and in every replay, whichever comes
// first in the list. A 1 x 1 block and a 3 x 2 block on the same corner
// unite to 6; the first copy taken for both would give 1.
TEST_F(PartSketchOpsTest, FeaturesMadeFromOneSketchEachTakeTheirOwnCopy) {
  auto* first = new tst_SketchFeature(&list, Rectangle(1, 1), 1.0);
  unsigned id = first->ConstGetSketch(0)->GetID();
  std::unique_ptr<skc_Sketch> edited = Rectangle(3, 2);
  edited->SetID(id);
  auto* second = new tst_SketchFeature(&list, std::move(edited), 1.0);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(first)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(second)));
  EXPECT_NEAR(Model(list)->Volume(), 6.0, 1e-9);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_NEAR(Model(list)->Volume(), 6.0, 1e-9);
  EXPECT_EQ(prtF_GetSketch(*second, 0), second->ConstGetSketch(0));
  EXPECT_EQ(prtF_GetSketch(*first, 0), first->ConstGetSketch(0));
  // A copy of the part replays the same way from its own copies.
  ftr_FeatureList copy(list);
  ASSERT_TRUE(copy.Regenerate());
  EXPECT_NEAR(Model(copy)->Volume(), 6.0, 1e-9);
}

TEST_F(PartSketchOpsTest, InstalledResolverIsAskedFirst) {
  auto* f = new tst_SketchFeature(&list, Rectangle(1, 1), 1.0);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  static skc_Sketch* other = nullptr;
  std::unique_ptr<skc_Sketch> bigger(Rectangle(2, 5));
  other = bigger.get();
  prtF_SetSketchResolver([](ftr_FeatureList const&, int) -> gml_BaseSketch const* { return other; });
  ASSERT_TRUE(list.Regenerate());
  EXPECT_NEAR(Model(list)->Volume(), 10.0, 1e-9);
  // One that finds nothing leaves the feature its own sketch.
  prtF_SetSketchResolver([](ftr_FeatureList const&, int) -> gml_BaseSketch const* { return nullptr; });
  ASSERT_TRUE(list.Regenerate());
  EXPECT_NEAR(Model(list)->Volume(), 1.0, 1e-9);
  prtF_SetSketchResolver(nullptr);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_NEAR(Model(list)->Volume(), 1.0, 1e-9);
}

// A sketch replaced in its slot keeps the slot's id; an open sketch gives no
// profile face, so the feature fails and the part stays as it was.
TEST_F(PartSketchOpsTest, ReplacedAndOpenSketches) {
  auto* f = new tst_SketchFeature(&list, Rectangle(1, 1), 1.0);
  unsigned id = f->ConstGetSketch(0)->GetID();
  EXPECT_TRUE(f->SetSketch(Rectangle(3, 1), 0));
  EXPECT_EQ(f->ConstGetSketch(0)->GetID(), id);
  EXPECT_EQ(f->GetSketchIds().Length(), 1);
  EXPECT_FALSE(f->SetSketch(Rectangle(1, 1), 5));
  EXPECT_FALSE(f->SetSketch(nullptr, 1));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  EXPECT_NEAR(Model(list)->Volume(), 3.0, 1e-9);

  auto owned = std::make_unique<skc_Sketch>();
  skc_Sketch* open = owned.get();
  skc_GeomFactory gf(open);
  gf.CreateLine(P(0, 0), P(2, 0));
  gf.CreateLine(P(2, 0), P(2, 2));
  bool closed = true;
  std::unique_ptr<gml_ToolGeometry> wire(prtF_WireTool(*open, 0, closed));
  ASSERT_TRUE(wire);
  EXPECT_FALSE(closed);
  EXPECT_EQ(prtF_ProfileTool(*open), nullptr);
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<tst_SketchFeature>(&list, std::move(owned), 1.0)));
  EXPECT_NEAR(Model(list)->Volume(), 3.0, 1e-9);
}

// The sketch's axes in the part after a placement on the plane z = 2 with
// the up line along +y, for each orientation (where the up edge lies).
struct OrientationCase {
  char const* name;
  gml_SketchOrientation orientation;
  gp_Dir x;  // where the sketch's x axis lands
};

class SketchPlacement : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(SketchPlacement, LaysTheSketchOnThePlane) {
  gsl_Plane plane(gsl_Point(1, 2, 2), gsl_Vector(0, 0, 3));
  gsl_StLine up(gsl_Point(0, 0, 0), gsl_Vector(0, 5, 1));  // seen in the plane: +y
  skm_Matrix m;
  ASSERT_TRUE(sktF_MakeTransform(plane, up, GetParam().orientation, m));
  gp_Pnt o = gp_Pnt(0, 0, 0).Transformed(m);
  EXPECT_NEAR(o.Distance(gp_Pnt(1, 2, 2)), 0.0, 1e-12);
  gp_Vec x = gp_Vec(1, 0, 0).Transformed(m), n = gp_Vec(0, 0, 1).Transformed(m);
  EXPECT_NEAR(x.Angle(gp_Vec(GetParam().x)), 0.0, 1e-12);
  EXPECT_NEAR(n.Angle(gp_Vec(0, 0, 1)), 0.0, 1e-12);
  // The same placement brings a feature's sketch back onto the plane, and
  // the placement follows the plane from then on.
  skc_Sketch s;
  skc_NewPlacement placement(s);
  EXPECT_FALSE(placement.IsConstrained());
  gml_SketchOrientation kept = GetParam().orientation;
  ASSERT_TRUE(sktF_RealignSketch(nullptr, nullptr, s, placement, plane, up, kept, true));
  EXPECT_EQ(kept, GetParam().orientation);
  EXPECT_NEAR(gp_Pnt(1, 0, 0).Transformed(s.GetTransform()).Distance(gp_Pnt(1, 2, 2).Translated(gp_Vec(GetParam().x))),
              0.0, 1e-12);
  EXPECT_TRUE(placement.IsConstrained());
  EXPECT_NEAR((placement.GetTransform().TranslationPart() - gp_XYZ(1, 2, 2)).Modulus(), 0.0, 1e-12);
  // Without `place` only the sketch moves.
  sktF_Placement loose(s.GetID());
  EXPECT_EQ(loose.GetSketchId(), s.GetID());
  ASSERT_TRUE(sktF_RealignSketch(nullptr, nullptr, s, loose, plane, up, kept, false));
  EXPECT_FALSE(loose.IsConstrained());
  EXPECT_EQ(loose.GetTransform().TranslationPart().Modulus(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, SketchPlacement,
                         ::testing::Values(OrientationCase{"Right", gml_RIGHT, gp_Dir(0, 1, 0)},
                                           OrientationCase{"Left", gml_LEFT, gp_Dir(0, -1, 0)},
                                           OrientationCase{"Top", gml_TOP, gp_Dir(1, 0, 0)},
                                           OrientationCase{"Bottom", gml_BOTTOM, gp_Dir(-1, 0, 0)}),
                         [](::testing::TestParamInfo<OrientationCase> const& info) {
                           return std::string(info.param.name);
                         });

TEST(SketchPlacement, RefusesWhatCannotBePlaced) {
  skm_Matrix m;
  gsl_Plane plane(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  EXPECT_FALSE(sktF_MakeTransform(plane, gsl_StLine(gsl_Point(), gsl_Vector(0, 0, 2)), gml_RIGHT, m));
  EXPECT_FALSE(sktF_MakeTransform(gsl_Plane(gsl_Point(), gsl_Vector(0, 0, 0)),
                                  gsl_StLine(gsl_Point(), gsl_Vector(1, 0, 0)), gml_RIGHT, m));
  EXPECT_FALSE(sktF_MakeTransform(gsl_Plane(gsl_Point(NAN, 0, 0), gsl_Vector(0, 0, 1)),
                                  gsl_StLine(gsl_Point(), gsl_Vector(1, 0, 0)), gml_RIGHT, m));
  skc_Sketch s;
  gml_SketchOrientation o = gml_TOP;
  skm_Matrix before = s.GetTransform();
  skc_NewPlacement placement(s.GetID());
  EXPECT_FALSE(sktF_RealignSketch(nullptr, nullptr, s, placement, plane, gsl_StLine(gsl_Point(), gsl_Vector(0, 0, 1)),
                                  o, true));
  EXPECT_TRUE(s.GetTransform().TranslationPart().IsEqual(before.TranslationPart(), 0.0));
  EXPECT_FALSE(placement.IsConstrained());
  EXPECT_TRUE(sktF_RecalculateBackground(nullptr, nullptr, s));
}

// A profile across the start of a path: the path runs along +x from (1, 0)
// in a sketch placed 3 up, so the profile lies on the plane x = 1 through
// (1, 0, 3), its normal along the path; a cut turns the normal round.
TEST(SketchPlacement, ProfileAcrossThePathStart) {
  skc_Sketch path;
  skc_GeomFactory(&path).CreateLine(P(1, 0), P(6, 0));
  skm_Matrix up3;
  up3.SetTranslation(gp_Vec(0, 0, 3));
  path.SetTransform(up3);
  gsl_StLine up(gsl_Point(), gsl_Vector(0, 0, 1));
  for (bool cut : {false, true}) {
    skm_Matrix m;
    ASSERT_TRUE(sktF_MakeTransformFromPath(path, up, gml_RIGHT, cut, m));
    EXPECT_NEAR(gp_Pnt(0, 0, 0).Transformed(m).Distance(gp_Pnt(1, 0, 3)), 0.0, 1e-12);
    EXPECT_NEAR(gp_Vec(0, 0, 1).Transformed(m).Angle(gp_Vec(cut ? -1 : 1, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(gp_Vec(1, 0, 0).Transformed(m).Angle(gp_Vec(0, 0, 1)), 0.0, 1e-12);
  }
  skc_Sketch two;  // two separate paths: no single start
  skc_GeomFactory(&two).CreateLine(P(0, 0), P(1, 0));
  skc_GeomFactory(&two).CreateLine(P(0, 5), P(1, 5));
  skm_Matrix m;
  EXPECT_FALSE(sktF_MakeTransformFromPath(two, up, gml_RIGHT, false, m));
}

// The sketch's own check for an analytic rigid surface.
TEST(SketchAnalyticRigid, LinesAndArcsOnOneSideOfTheAxis) {
  skc_Sketch s;
  skc_GeomFactory gf(&s);
  gf.CreateLine(P(1, 0), P(3, 0));
  gf.CreateArcCSE(P(3, 0), P(5, 0), P(4, 0), true);
  cow_String message;
  EXPECT_TRUE(s.VerifyAnalyticRigid(false, message));
  EXPECT_TRUE(s.VerifyAnalyticRigid(true, message));
  gf.CreateLine(P(-2, 0), P(1, 0));  // now across the axis
  EXPECT_TRUE(s.VerifyAnalyticRigid(false, message));
  EXPECT_FALSE(s.VerifyAnalyticRigid(true, message));
  EXPECT_EQ(message, cow_String("A revolved analytic rigid surface must lie on one side of its axis."));
  skc_Sketch curved;
  gsl_Point pts[3] = {P(0, 0), P(1, 1), P(2, 0)};
  skc_GeomFactory(&curved).CreateSpline(pts, 3);
  EXPECT_FALSE(curved.VerifyAnalyticRigid(false, message));
  EXPECT_EQ(message, cow_String("An analytic rigid surface can be made of lines, arcs and circles only."));
  skc_Sketch empty;
  EXPECT_FALSE(empty.VerifyAnalyticRigid(false, message));
}

// Points of the sketch as geometry values: start point and tangent of a
// path, the centre line's ends, a profile point away from an axis.
TEST(SketchPoints, AsGeometryValues) {
  skc_Sketch s;
  skc_GeomFactory gf(&s);
  gf.CreateLine(P(2, 1), P(2, 4));
  gsl_Point p;
  gsl_Vector t;
  ASSERT_TRUE(prtF_StartPoint(s, p));
  ASSERT_TRUE(prtF_StartTangent(s, t));
  EXPECT_NEAR(t.Normalized().Dot(gsl_Vector(0, 1, 0)) * (p.Y() < 2 ? 1 : -1), 1.0, 1e-12);
  EXPECT_TRUE(std::fabs(p.Y() - 1) < 1e-12 || std::fabs(p.Y() - 4) < 1e-12);
  gsl_Point far;
  ASSERT_TRUE(prtF_ProfilePointForAxis(s, gsl_Point(0, 0, 0), gsl_Point(0, 1, 0), far));
  EXPECT_NEAR(far.X(), 2.0, 1e-12);

  skc_Sketch section;
  skc_GeomFactory sf(&section);
  sf.CreateRectangle(P(1, 0), P(2, 1));
  int axis = sf.CreateLine(P(0, -1), P(0, 2), 2);
  ASSERT_TRUE(section.SetCenterLine(axis));
  gsl_Point a, b;
  bool side = false;
  ASSERT_TRUE(prtF_MakeCenterLine(section, a, b, side));
  EXPECT_NEAR(a.X(), 0.0, 1e-12);
  EXPECT_NEAR(b.X(), 0.0, 1e-12);
  gsl_Point twist;
  EXPECT_FALSE(prtF_MakeTwistCenter(section, twist));
}
}  // namespace
