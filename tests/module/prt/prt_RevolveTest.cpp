// The revolve features on real sketches: the angle and pitch checks with
// their messages, integer flags rewritten as 0 or 1, the pieces of a
// helical revolution, revolved solids on the kernel, status lines and the
// stored forms.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "cls_ClassMetadata.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "mem_OwnedAs.h"
#include "prtF_Revolve.h"
#include "prt_BlockFixture.h"
#include "prt_Sketches.h"

namespace {

// The rectangle [1, 2] x [0, 1] beside a centre line on the sketch's y axis.
std::unique_ptr<skc_Sketch> Section() {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  f.CreateRectangle(P(1, 0), P(2, 1));
  int axis = f.CreateLine(P(0, -1), P(0, 2), 2);
  EXPECT_TRUE(s->SetCenterLine(axis));
  return s;
}

class RevolveTest : public prt_PartFixture {};

struct RevolveCase {
  char const* name;
  std::function<prtF_RevolveBase*(ftr_FeatureList&)> make;
  bool ok;
  char const* message;
  double volume;
  double tolerance = 1e-6;  // relative; a helical sweep's surfaces are approximations
};

prtF_RevolveBase* Plain(ftr_FeatureList& l, double angle) {
  auto s = Section();
  return new prtF_Revolve(ftr_OWNER_ID, &l, *s, angle);
}

prtF_RevolveBase* Later(ftr_FeatureList& l, double angle, bool hasPitch = false, double pitch = 0,
                        bool flip = false) {
  auto s = Section();
  return new prtF_Revolve1(ftr_OWNER_ID, &l, *s, angle, flip, hasPitch, pitch, false, false);
}

std::vector<RevolveCase> Cases() {
  double const pi = M_PI;
  return {
      {"FullTurn", [](ftr_FeatureList& l) { return Plain(l, 360); }, true, "", 3 * pi},
      {"QuarterTurn", [](ftr_FeatureList& l) { return Plain(l, 90); }, true, "", 3 * pi / 4},
      {"SmallestAngle", [](ftr_FeatureList& l) { return Plain(l, 0.0001); }, true, "", 3 * pi * 0.0001 / 360},
      {"AngleTooSmall", [](ftr_FeatureList& l) { return Plain(l, 0.00009); }, false, "Angle is too small", 0},
      {"LaterFullTurn", [](ftr_FeatureList& l) { return Later(l, 360); }, true, "", 3 * pi},
      {"LaterFlippedQuarter", [](ftr_FeatureList& l) { return Later(l, 90, false, 0, true); }, true, "",
       3 * pi / 4},
      {"LaterAngleTooSmall", [](ftr_FeatureList& l) { return Later(l, 0.00009); }, false, "Angle is too small", 0},
      {"LaterPastFullTurn", [](ftr_FeatureList& l) { return Later(l, 360.5); }, false,
       "Angle must be between 0.0001 and 360.0 when translation is not included ", 0},
      {"ZeroPitchPastFullTurn", [](ftr_FeatureList& l) { return Later(l, 360.5, true, 0); }, false,
       "Angle must be between 0.0001 and 360.0 when translation is not included ", 0},
      // A pitch of 2 clears the section's height of 1: each turn adds 3 pi.
      {"HelixBelowOneTurn", [](ftr_FeatureList& l) { return Later(l, 359, true, 2); }, true, "", 3 * pi * 359 / 360, 2e-5},
      {"HelixOfThreePieces", [](ftr_FeatureList& l) { return Later(l, 360, true, 2); }, true, "", 3 * pi, 2e-5},
      {"HelixOfFivePieces", [](ftr_FeatureList& l) { return Later(l, 720, true, 2); }, true, "", 6 * pi, 2e-5},
      {"FlippedHelix", [](ftr_FeatureList& l) { return Later(l, 540, true, 2, true); }, true, "", 4.5 * pi, 2e-5},
      {"NegativePitch", [](ftr_FeatureList& l) { return Later(l, 90, true, -1); }, false,
       "Pitch for revolve cannot be negative", 0},
      {"NoCentreLine",
       [](ftr_FeatureList& l) -> prtF_RevolveBase* {
         auto s = std::make_unique<skc_Sketch>();
         skc_GeomFactory(s.get()).CreateRectangle(P(1, 0), P(2, 1));
         return new prtF_Revolve(ftr_OWNER_ID, &l, *s, 90);
       },
       false, "Can't make a valid centerline on sketch", 0},
  };
}

class RevolveCaseTest : public RevolveTest, public ::testing::WithParamInterface<RevolveCase> {};

// Each case on a part that already holds a block: a failure leaves its
// faces, their ids and the volume as they were.
TEST_P(RevolveCaseTest, ResultAndMessage) {
  RevolveCase const& c = GetParam();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<tst_ToolFeature>(&list, BRepPrimAPI_MakeBox(gp_Pnt(50, 50, 50), 1, 2, 3).Shape())));
  gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  int faces = m->NumberOfFaces(), lastFaceId = m->LastPersistentId(gml_FaceKind);
  cax_ClearError();
  prtF_RevolveBase* f = c.make(list);
  std::unique_ptr<prtF_RevolveBase> twin = mem_OwnedAs<prtF_RevolveBase>(f->Copy());
  bool ok = list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f));
  ASSERT_EQ(ok, c.ok) << ErrorText();
  std::ostringstream out;
  if (ok) {
    EXPECT_NEAR(Volume() - 6.0, c.volume, c.tolerance * c.volume);
    EXPECT_TRUE(BRepCheck_Analyzer(brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID)->Body()).IsValid());
    f->Print(out);
    EXPECT_EQ(out.str(), "Revolved solid feature, id:\t" + std::to_string(f->GetId()) + "\n\tStatus:\tOK\n");
  } else {
    EXPECT_EQ(ErrorText(), c.message);
    EXPECT_EQ(Volume(), 6.0);
    m = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
    EXPECT_EQ(m->NumberOfFaces(), faces);
    EXPECT_EQ(m->LastPersistentId(gml_FaceKind), lastFaceId);
    EXPECT_FALSE(twin->Regenerate(list));
    twin->Print(out);
    EXPECT_NE(out.str().find("\tStatus:\tnot OK\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RevolveCaseTest, ::testing::ValuesIn(Cases()),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(RevolveTest, FlagsAreRewrittenAsZeroOrOne) {
  auto* f = static_cast<prtF_Revolve1*>(Later(list, 90, true, 0));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  ASSERT_TRUE(f->SetParamValue("flipRevolveDirection", 5));
  ASSERT_TRUE(f->SetParamValue("moveSketchNormalToPath", -3));
  ASSERT_TRUE(list.Regenerate()) << ErrorText();
  EXPECT_TRUE(f->Helix().flipRevolve);
  EXPECT_EQ(f->GetParamByName("flipRevolveDirection")->value, 1.0);
  EXPECT_FALSE(f->Helix().normalToPath);
  EXPECT_EQ(f->GetParamByName("moveSketchNormalToPath")->value, 0.0);
  EXPECT_NEAR(Volume(), 3 * M_PI / 4, 1e-6);
}

// Both classes on a sketch placed at (5, 0, 3) and turned: the part's
// evaluated datums hold the centre line as one axis in part coordinates,
// and a regeneration after a change replaces it.
TEST_F(RevolveTest, RevolveRecordsItsAxisInThePart) {
  for (int cls = 0; cls < 2; ++cls) {
    ftr_FeatureList l;
    auto s = Section();
    gp_Trsf turn, move;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);  // sketch y -> part -x
    move.SetTranslation(gp_Vec(5, 0, 3));
    s->SetTransform(move * turn);
    prtF_RevolveBase* f = cls == 0 ? static_cast<prtF_RevolveBase*>(new prtF_Revolve(ftr_OWNER_ID, &l, *s, 90))
                                   : new prtF_Revolve1(ftr_OWNER_ID, &l, *s, 90, false, false, 0, false, false);
    double before = f->GetTimeStamp(ftr_TS_ASPECT2);
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    ASSERT_TRUE(f->SetParamValue("angle", 180));
    ASSERT_TRUE(l.Regenerate()) << ErrorText();
    dtu_DatumAxis const* axis = tst_RecordedAxis(l, f->GetId());
    ASSERT_NE(axis, nullptr);
    EXPECT_NEAR(axis->DistanceTo(gsl_Point(5, 0, 3)), 0.0, 1e-9);
    EXPECT_NEAR(axis->DistanceTo(gsl_Point(-2, 0, 3)), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(axis->Direction().x()), 1.0, 1e-12);
    EXPECT_NEAR(brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID)->Volume(), 3 * M_PI / 2, 1e-6);
    f->UpdateTimeStamps();
    EXPECT_GT(f->GetTimeStamp(ftr_TS_ASPECT2), before);
  }
}

// A copy of the list shares its datums until one of them changes.
TEST_F(RevolveTest, DatumsOfACopiedListAreItsOwn) {
  auto s = Section();
  auto* f = new prtF_Revolve(ftr_OWNER_ID, &list, *s, 90);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  ftr_FeatureList copy(list);
  ftr_GetEvalDatum(ftr_OWNER_ID, copy.EvaluatedRep())->Remove(f->GetId());
  EXPECT_EQ(ftr_ConstGetEvalDatum(ftr_OWNER_ID, copy.ConstEvaluatedRep())->Count(), 0);
  EXPECT_EQ(ftr_ConstGetEvalDatum(ftr_OWNER_ID, list.ConstEvaluatedRep())->Count(), 1);
}

// Every angle from 360 to 1800 by a half turn: pieces under 180 degrees.
TEST_F(RevolveTest, HelicalPieces) {
  int n = 0;
  double piece = 0;
  prtF_Revolve1::Pieces(360, true, 2, n, piece);
  EXPECT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(piece, 120);
  prtF_Revolve1::Pieces(720, true, 2, n, piece);
  EXPECT_EQ(n, 5);
  EXPECT_DOUBLE_EQ(piece, 144);
  prtF_Revolve1::Pieces(359, true, 2, n, piece);
  EXPECT_EQ(n, 0);
  EXPECT_DOUBLE_EQ(piece, 359);
  prtF_Revolve1::Pieces(720, true, 0, n, piece);
  EXPECT_EQ(n, 0);
  for (double a = 360; a <= 1800; a += 180) {
    prtF_Revolve1::Pieces(a, true, 1, n, piece);
    EXPECT_LT(piece, 180.0) << a;
    EXPECT_NEAR(piece * n, a, 1e-9) << a;
  }
}

TEST_F(RevolveTest, StoredFormsKeepTheirValues) {
  auto s = Section();
  prtF_Revolve1 f(ftr_OWNER_ID, &list, *s, 450, true, true, true, 2.5, true, true);
  std::unique_ptr<prtF_Revolve1> back(tst_RoundTrip(f));
  EXPECT_EQ(back->GetAngle(), 450.0);
  EXPECT_EQ(back->GetFeatureType(), 19);
  ExpectHelix(back->Helix(), {true, 2.5, true, true, true});
  EXPECT_TRUE(back->IsOk());
  prtF_Revolve g(ftr_OWNER_ID, &list, *s, 30);
  std::unique_ptr<prtF_Revolve> g2(tst_RoundTrip(g));
  EXPECT_EQ(g2->GetAngle(), 30.0);
  EXPECT_EQ(g2->GetFeatureType(), 1);
  EXPECT_EQ(prtF_Revolve::TypeId(), 39780362u);
  EXPECT_EQ(prtF_Revolve1::TypeId(), 39780384u);
}
}  // namespace

// The faces of a section turned a quarter about the sketch's centre line
// carry the revolution's generator types, as their geometry places them:
// the plane face in the sketch's plane starts it, the plane face through
// the axis a quarter turn on ends it, the others are its sides. A full
// turn has sides only.
TEST_F(RevolveTest, RevolvedFacesCarryTheirGeneratorTypes) {
  for (double angle : {90.0, 360.0}) {
    SCOPED_TRACE(angle);
    ftr_FeatureList l;
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(Plain(l, angle)))) << cax_GetErrorString();
    gml_GeometricModel const* m = brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID);
    ASSERT_TRUE(m);
    int counts[3] = {0, 0, 0};
    for (int i = 1; i <= m->NumberOfFaces(); ++i) {
      gml_GeometricComponent const* face = m->GetComponent(gml_FaceKind, i);
      GProp_GProps g;
      BRepGProp::SurfaceProperties(face->Shape(), g);
      gp_Pnt c = g.CentreOfMass();
      BRepAdaptor_Surface surface(TopoDS::Face(face->Shape()));
      bool plane = surface.GetType() == GeomAbs_Plane;
      // The section lies in z = 0 beside the y axis, about which it turns.
      bool start = plane && std::fabs(c.Z()) < 1e-9 && std::fabs(surface.Plane().Axis().Direction().Z()) > 1 - 1e-12;
      bool end = plane && std::fabs(c.X()) < 1e-9 && std::fabs(surface.Plane().Axis().Direction().X()) > 1 - 1e-12;
      cax_GeneratorType expected = start ? cax_GT_SweepStart : end ? cax_GT_SweepEnd : cax_GT_SweepSide;
      EXPECT_EQ(face->GetGeneratorType(), expected) << "face " << i;
      ++counts[start ? 0 : end ? 1 : 2];
    }
    EXPECT_EQ(counts[0], angle < 360 ? 1 : 0);
    EXPECT_EQ(counts[1], angle < 360 ? 1 : 0);
    EXPECT_EQ(counts[2], 4);
  }
}
