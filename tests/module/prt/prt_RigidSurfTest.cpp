// Analytic rigid surfaces from real sketches: the four forms and their
// types, the symmetric extrusion, the full revolution about a centre line
// of any length, the sketch check's messages, the datum axis of the axial
// forms, status lines and the stored form.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <Bnd_Box.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prtF_AnalyticRigidSurf.h"
#include "prt_TestFeatures.h"
#include "skc_Factories.h"
#include "tst_Support.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }
std::string ErrorText() { return cax_GetErrorString() ? cax_GetErrorString() : ""; }

// A segment from (x0, y0) to (x1, y1); with a centre line from (cx, 0) to
// (cx, length) when length > 0.
std::unique_ptr<skc_Sketch> Segment(double x0, double y0, double x1, double y1, double length = 0, double cx = 0) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  f.CreateLine(P(x0, y0), P(x1, y1));
  if (length > 0) EXPECT_TRUE(s->SetCenterLine(f.CreateLine(P(cx, 0), P(cx, length), 2)));
  return s;
}

// A sketch that refuses itself without saying why.
class SilentRefusal : public skc_Sketch {
public:
  bool VerifyAnalyticRigid(bool, cow_String&) const override { return false; }
};

class RigidSurfTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    cax_ClearError();
    cmdC_GetWIP()->ClearRecords();
  }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  // Distance from a part point to the part's geometry.
  double DistanceTo(gsl_Point const& p) const {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(p.x(), p.y(), p.z())).Vertex(), Model()->Body());
    return d.IsDone() ? d.Value() : 1e9;
  }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }
  ftr_FeatureList list;
};

struct FormCase {
  char const* name;
  int form;  // 0 revolved, 1 two-dimensional, 2 extruded
  bdo_Space space;
  int type;
  char const* description;
  char const* spec;
  double displayedDepth;
};

class FormTable : public RigidSurfTest, public ::testing::WithParamInterface<FormCase> {};
}  // namespace

TEST_P(FormTable, TypeDescriptionsAndDepth) {
  FormCase const& c = GetParam();
  auto s = Segment(1, 0, 1, 2, 3);
  std::unique_ptr<prtF_AnalyticRigidSurf> f(
      c.form == 0   ? new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &list, *s)
      : c.form == 1 ? new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &list, *s, c.space)
                    : new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &list, *s, 7.0));
  EXPECT_EQ(f->GetFeatureType(), c.type);
  EXPECT_EQ(std::string(f->GetDescription().Text()), c.description);
  EXPECT_EQ(std::string(f->GetSpecDescription().Text()), c.spec);
  EXPECT_DOUBLE_EQ(f->GetDisplayedDepth(), c.displayedDepth);
  EXPECT_EQ(f->GetParams().Length(), c.form == 2 ? 1 : 0);
  if (c.form == 2) EXPECT_EQ(std::string(f->GetParamByName("depth")->text.Text()), "Depth (for display only)");
  EXPECT_EQ(f->NmrSketches(), 1);
  std::ostringstream out;
  f->Print(out);
  EXPECT_EQ(out.str(), std::string("  Type: ") + c.description + ", id:\t" + std::to_string(f->GetId()) +
                           "\n\tStatus\tOK\n");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormTable,
    ::testing::Values(
        FormCase{"Revolved", 0, bdo_THREE_D, 48, "3D Analytic rigid shell", "3D Analytical rigid shell, revolved", 360},
        FormCase{"Axisymmetric", 1, bdo_AXISYMMETRIC, 50, "2D Analytic rigid shell",
                 "2D Analytical rigid shell, planar wire", 0},
        FormCase{"Planar", 1, bdo_TWO_D_PLANAR, 49, "2D Analytic rigid shell",
                 "2D Analytical rigid shell, planar wire", 0},
        FormCase{"ThreeDSpaceTwoDForm", 1, bdo_THREE_D, 49, "2D Analytic rigid shell",
                 "2D Analytical rigid shell, planar wire", 0},
        FormCase{"Extruded", 2, bdo_THREE_D, 47, "3D Analytic rigid shell", "3D Analytical rigid shell, extruded", 7}),
    [](::testing::TestParamInfo<FormCase> const& i) { return std::string(i.param.name); });

TEST_F(RigidSurfTest, TypeIdentifier) { EXPECT_EQ(prtF_AnalyticRigidSurf::TypeId(), 39780367u); }

// A slanted segment extruded 4: a plane of 4 times its length, from z = -2
// to 2, through the sketch's own segment (not its mirror image).
TEST_F(RigidSurfTest, ExtrusionIsSymmetricAboutTheSketchPlane) {
  auto s = Segment(1, 1, 3, 2);
  auto* f = new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &list, *s, 4.0);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_NEAR(Model()->Area(), 4.0 * std::sqrt(5.0), 1e-9);
  EXPECT_NEAR(Model()->BBox().Low().z(), -2.0, 1e-6);
  EXPECT_NEAR(Model()->BBox().High().z(), 2.0, 1e-6);
  for (double t : {0.0, 0.5, 1.0}) EXPECT_NEAR(DistanceTo(gsl_Point(1 + 2 * t, 1 + t, 0)), 0.0, 1e-9);
  EXPECT_FALSE(tst_RecordedAxis(list, f->GetId()));
  // Depth 0: twice the sketch's size, still symmetric.
  ASSERT_TRUE(f->SetParamValue("depth", 0.0));
  ASSERT_TRUE(list.Regenerate()) << ErrorText();
  double size = s->Size();
  EXPECT_NEAR(Model()->BBox().Low().z(), -size, 1e-6);
  EXPECT_NEAR(Model()->BBox().High().z(), size, 1e-6);
  EXPECT_NEAR(Model()->Area(), 2.0 * size * std::sqrt(5.0), 1e-9);
}

// A segment at x = 2 beside a centre line of length 5 (or 1) on the y axis:
// a cylinder of radius 2 that holds the sketch's segment.
TEST_F(RigidSurfTest, RevolutionHoldsItsProfileForAnyCentreLineLength) {
  for (double length : {5.0, 1.0, 0.25}) {
    ftr_FeatureList l;
    auto s = Segment(2, 0, 2, 3, length);
    auto* f = new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &l, *s);
    double before = f->GetTimeStamp(ftr_TS_ASPECT2);
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    gml_GeometricModel const* m = brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID);
    EXPECT_NEAR(m->Area(), 2 * M_PI * 2 * 3, 1e-9) << length;
    EXPECT_TRUE(BRepCheck_Analyzer(m->Body()).IsValid());
    for (double y : {0.0, 1.5, 3.0}) {
      BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(2, y, 0)).Vertex(), m->Body());
      EXPECT_NEAR(d.Value(), 0.0, 1e-9) << length;
    }
    ASSERT_NE(tst_RecordedAxis(l, f->GetId()), nullptr);
    f->UpdateTimeStamps();
    EXPECT_GT(f->GetTimeStamp(ftr_TS_ASPECT2), before);
  }
}

// The sketch placed at (5, 0, 3) and turned: the axis passes through the
// centre line's first point carried into the part.
TEST_F(RigidSurfTest, AxisOfAPlacedSketchIsInPartCoordinates) {
  for (int form = 0; form < 2; ++form) {
    ftr_FeatureList l;
    auto s = Segment(2, 0, 2, 3, 5);
    gp_Trsf turn, move;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);  // sketch y -> part -x
    move.SetTranslation(gp_Vec(5, 0, 3));
    s->SetTransform(move * turn);
    auto* f = form == 0 ? new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &l, *s)
                        : new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &l, *s, bdo_AXISYMMETRIC);
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    ASSERT_TRUE(l.Regenerate()) << ErrorText();
    dtu_DatumAxis const* axis = tst_RecordedAxis(l, f->GetId());
    ASSERT_NE(axis, nullptr) << form;
    EXPECT_NEAR(axis->DistanceTo(gsl_Point(5, 0, 3)), 0.0, 1e-9);
    EXPECT_NEAR(axis->DistanceTo(gsl_Point(-2, 0, 3)), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(axis->Direction().x()), 1.0, 1e-12);
  }
}

TEST_F(RigidSurfTest, PlanarWireAddsNoDatum) {
  auto s = Segment(1, 0, 1, 2);
  auto* f = new prtF_AnalyticRigidSurf(ftr_OWNER_ID, &list, *s, bdo_TWO_D_PLANAR);
  double before = f->GetTimeStamp(ftr_TS_ASPECT2);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_EQ(Model()->NumberOfWireEdges(), 1);
  EXPECT_EQ(ftr_ConstGetEvalDatum(ftr_OWNER_ID, list.ConstEvaluatedRep()), nullptr);
  f->UpdateTimeStamps();
  EXPECT_EQ(f->GetTimeStamp(ftr_TS_ASPECT2), before);
}

// Refusals: no message of the feature's own; the sketch's message, when it
// gives one, as the error text and a warning.
TEST_F(RigidSurfTest, RefusedSketches) {
  auto off = Segment(2, 0, 2, 3, 5, 0.1);
  prtF_AnalyticRigidSurf offAxis(ftr_OWNER_ID, &list, *off);
  EXPECT_FALSE(offAxis.Regenerate(list));
  EXPECT_FALSE(offAxis.IsOk());
  EXPECT_EQ(ErrorText(), "");
  prtF_AnalyticRigidSurf offAxis2D(ftr_OWNER_ID, &list, *off, bdo_AXISYMMETRIC);
  EXPECT_FALSE(offAxis2D.Regenerate(list));
  EXPECT_EQ(ErrorText(), "");

  SilentRefusal silent;
  skc_GeomFactory(&silent).CreateLine(P(1, 0), P(1, 2));
  EXPECT_FALSE(prtF_AnalyticRigidSurf::VerifySketch(&silent, false));
  EXPECT_EQ(ErrorText(), "");
  EXPECT_TRUE(Warnings().empty());

  // Both sides of the axis cannot be revolved.
  auto across = Segment(-1, 0, 1, 2, 5);
  EXPECT_FALSE(prtF_AnalyticRigidSurf::VerifySketch(across.get(), true));
  std::string message = "A revolved analytic rigid surface must lie on one side of its axis.";
  EXPECT_EQ(ErrorText(), message);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(std::string(Warnings()[0].Text()), message);
  EXPECT_TRUE(prtF_AnalyticRigidSurf::VerifySketch(across.get(), false));
  EXPECT_FALSE(prtF_AnalyticRigidSurf::VerifySketch(nullptr, false));
}

TEST_F(RigidSurfTest, StoredFormKeepsDepthAndStatus) {
  auto s = Segment(1, 1, 3, 2);
  prtF_AnalyticRigidSurf f(ftr_OWNER_ID, &list, *s, 4.0);
  ASSERT_TRUE(f.Regenerate(list)) << ErrorText();
  std::unique_ptr<prtF_AnalyticRigidSurf> back = tst_RoundTrip(f);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsOk());
  EXPECT_EQ(back->GetFeatureType(), 47);
  EXPECT_DOUBLE_EQ(back->GetDisplayedDepth(), 4.0);
  EXPECT_EQ(back->NmrSketches(), 1);
  prtF_AnalyticRigidSurf failed(ftr_OWNER_ID, &list, *Segment(2, 0, 2, 3, 5, 0.1));
  EXPECT_FALSE(failed.Regenerate(list));
  std::unique_ptr<prtF_AnalyticRigidSurf> back2 = tst_RoundTrip(failed);
  EXPECT_FALSE(back2->IsOk());
  EXPECT_EQ(back2->GetFeatureType(), 48);
  EXPECT_DOUBLE_EQ(back2->GetDisplayedDepth(), 360.0);
}
