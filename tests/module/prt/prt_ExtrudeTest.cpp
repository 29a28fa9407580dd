// The extrude features on real sketches: the type chosen from the space and
// the depth, the parameter checks and their messages, the extruded solids
// and shells on the kernel, failures that leave the part as it was, the
// status lines and the stored form.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <Bnd_Box.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_CreatorAttrib.h"
#include "gsl_Util.h"
#include "mem_OwnedAs.h"
#include "prtF_Extrude.h"
#include "prt_BlockFixture.h"
#include "prt_Sketches.h"

namespace {

std::unique_ptr<skc_Sketch> Rectangle(double x0, double y0, double x1, double y1) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateRectangle(P(x0, y0), P(x1, y1));
  return s;
}

// A section beside a centre line x = `axisX` running up the sketch.
std::unique_ptr<skc_Sketch> Axial(double x0, double x1, double axisX) {
  auto s = Rectangle(x0, 0, x1, 1);
  int axis = skc_GeomFactory(s.get()).CreateLine(P(axisX, -1), P(axisX, 2), 2);
  EXPECT_TRUE(s->SetCenterLine(axis));
  return s;
}

// An open polyline: paths but no section.
std::unique_ptr<skc_Sketch> Polyline() {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  f.CreateLine(P(0, 0), P(10, 0));
  f.CreateLine(P(10, 0), P(10, 20));
  return s;
}

void SetTwistCentre(skc_Sketch& s, double x, double y) {
  s.FindVertex(s.FindVertexAt(gp_Pnt2d(x, y)))->SetTwistCenter(true);
}

class ExtrudeTest : public prt_PartFixture {};

// ---- types --------------------------------------------------------------------------

// Every space, a depth below, at and above the resolution, both forms and both
// classes: the type, its description and whether "depth" is a parameter.
TEST_F(ExtrudeTest, TypeFollowsSpaceDepthAndForm) {
  double const res = gsl_Util::DistanceResolution();
  auto sketch = Rectangle(0, 0, 1, 1);
  struct Expect {
    double depth;
    bool wire;
    bdo_Space space;
    int type;
    char const* description;
  };
  std::vector<Expect> rows;
  for (bdo_Space space : {bdo_THREE_D, bdo_TWO_D_PLANAR, bdo_AXISYMMETRIC})
    for (double depth : {0.0, res / 2, res, 5.0})
      for (bool wire : {false, true}) {
        bool flat = depth < res, axial = space == bdo_AXISYMMETRIC;
        int type = !flat ? (wire ? 17 : 0) : axial ? (wire ? 6 : 5) : (wire ? 4 : 3);
        char const* d = !flat ? (wire ? "Shell extrude" : "Solid extrude") : (wire ? "Wire" : "Shell planar");
        rows.push_back({depth, wire, space, type, d});
      }
  for (Expect const& e : rows) {
    SCOPED_TRACE("space " + std::to_string(e.space) + " depth " + std::to_string(e.depth) +
                 (e.wire ? " wire" : " solid"));
    gsl_Vector z(0, 0, 1);
    std::unique_ptr<prtF_ExtrudeBase> a(e.wire ? new prtF_Extrude(ftr_OWNER_ID, e.space, &list, *sketch, z, e.depth, true)
                                               : new prtF_Extrude(ftr_OWNER_ID, e.space, &list, *sketch, z, e.depth));
    std::unique_ptr<prtF_ExtrudeBase> b(
        e.wire ? new prtF_Extrude1(ftr_OWNER_ID, e.space, &list, *sketch, true, z, e.depth, true, 2, true, 5)
               : new prtF_Extrude1(ftr_OWNER_ID, e.space, &list, *sketch, z, e.depth, true, 2, true, 5));
    for (prtF_ExtrudeBase* f : {a.get(), b.get()}) {
      EXPECT_EQ(f->GetFeatureType(), e.type);
      EXPECT_EQ(std::string(f->GetDescription().Text()), e.description);
      bool extruded = e.type == 0 || e.type == 17;
      EXPECT_EQ(f->GetParamByName("depth") != nullptr, extruded);
      EXPECT_TRUE(f->IsOk());
    }
    EXPECT_EQ(b->GetParamByName("pitch") != nullptr, e.type == 0 || e.type == 17);
    EXPECT_EQ(b->GetParamByName("draftAngle") != nullptr, e.type == 0 || e.type == 17);
  }
  EXPECT_EQ(prtF_Extrude::TypeId(), 39780359u);
  EXPECT_EQ(prtF_Extrude1::TypeId(), 39780383u);
}

// ---- parameter cases ----------------------------------------------------------------

struct ParamCase {
  char const* name;
  std::function<prtF_ExtrudeBase*(ftr_FeatureList&)> make;
  bool ok;
  char const* message;  // the kernel's error text after a failure
  double volume;        // of the extrusion after a success
};

gsl_Vector const Z(0, 0, 1);

prtF_ExtrudeBase* Solid1(ftr_FeatureList& l, double depth, bool twist = false, double pitch = 0, bool draft = false,
                         double angle = 0, gsl_Vector dir = Z) {
  auto s = Rectangle(0, 0, 10, 20);
  SetTwistCentre(*s, 0, 0);
  return new prtF_Extrude1(ftr_OWNER_ID, bdo_THREE_D, &l, *s, dir, depth, twist, pitch, draft, angle);
}

// The 10 x 20 rectangle extruded 5 with a draft: the area of the offset
// rectangle integrated over the depth.
double TaperedVolume(double draftDegrees) {
  double k = 2 * std::tan(draftDegrees * M_PI / 180.0);  // shrink of each side per unit depth
  double d = 5;
  return 200 * d - 30 * k * d * d / 2 + k * k * d * d * d / 3;
}

prtF_ExtrudeBase* Shell1(ftr_FeatureList& l, double depth, bool draft, double angle) {
  auto s = Rectangle(0, 0, 10, 20);
  return new prtF_Extrude1(ftr_OWNER_ID, bdo_THREE_D, &l, *s, true, Z, depth, false, 0, draft, angle);
}

prtF_ExtrudeBase* FlatAxial(ftr_FeatureList& l, double x0, double x1, double axisX, bool wire) {
  auto s = Axial(x0, x1, axisX);
  if (wire) return new prtF_Extrude1(ftr_OWNER_ID, bdo_AXISYMMETRIC, &l, *s, true, Z, 0, false, 0, false, 0);
  return new prtF_Extrude(ftr_OWNER_ID, bdo_AXISYMMETRIC, &l, *s, Z, 0);
}

std::vector<ParamCase> ParamCases() {
  return {
      {"Extrude1DepthAtUpperBound", [](ftr_FeatureList& l) { return Solid1(l, 100000); }, true, "", 200 * 100000.0},
      {"Extrude1DepthAboveUpperBound", [](ftr_FeatureList& l) { return Solid1(l, 100000.5); }, false,
       "Depth has to be in the range: 1e-05 < value<  1e+05", 0},
      {"ExtrudeHasNoUpperBound",
       [](ftr_FeatureList& l) -> prtF_ExtrudeBase* {
         auto s = Rectangle(0, 0, 10, 20);
         return new prtF_Extrude(ftr_OWNER_ID, bdo_THREE_D, &l, *s, Z, 200000);
       },
       true, "", 200 * 200000.0},
      {"Extrude1Solid", [](ftr_FeatureList& l) { return Solid1(l, 5); }, true, "", 1000},
      {"DraftOf90", [](ftr_FeatureList& l) { return Solid1(l, 5, false, 0, true, 90); }, false,
       "Draft Angle cannot be 90.0 or greater", 0},
      {"DraftOf91", [](ftr_FeatureList& l) { return Solid1(l, 5, false, 0, true, 91); }, false,
       "Draft Angle has to be in the range: -90.0< value< 90.0", 0},
      {"DraftOfMinus91", [](ftr_FeatureList& l) { return Solid1(l, 5, false, 0, true, -91); }, false,
       "Draft Angle has to be in the range: -90.0< value< 90.0", 0},
      {"ShellDraftOf91", [](ftr_FeatureList& l) { return Shell1(l, 5, true, 91); }, false,
       "Draft Angle should be within -90.0 < value < 90.0", 0},
      {"ShellDraftOf90", [](ftr_FeatureList& l) { return Shell1(l, 5, true, 90); }, false,
       "Draft Angle cannot be 90.0 or greater", 0},
      {"PitchZeroGivesNoTwist", [](ftr_FeatureList& l) { return Solid1(l, 5, true, 0); }, true, "", 1000},
      {"QuarterTwistKeepsTheVolume", [](ftr_FeatureList& l) { return Solid1(l, 5, true, 20); }, true, "", 1000},
      {"NegativeTwistKeepsTheVolume", [](ftr_FeatureList& l) { return Solid1(l, 5, true, -7); }, true, "", 1000},
      {"DraftOf5Tapers", [](ftr_FeatureList& l) { return Solid1(l, 5, false, 0, true, 5); }, true, "",
       TaperedVolume(5)},
      {"DraftOfMinus5Widens", [](ftr_FeatureList& l) { return Solid1(l, 5, false, 0, true, -5); }, true, "",
       TaperedVolume(-5)},
      {"PitchAboveBound", [](ftr_FeatureList& l) { return Solid1(l, 5, true, 100001); }, false,
       "Pitch has to be in the range: -1e+05 < value <  1e+05", 0},
      {"ZeroDirection", [](ftr_FeatureList& l) { return Solid1(l, 5, false, 0, false, 0, gsl_Vector(0, 0, 0)); },
       false, "Extrude direction is a zero vector", 0},
      {"CentreLineOffAxis", [](ftr_FeatureList& l) { return FlatAxial(l, 1, 2, 0.1, false); }, false,
       "Centerline must lie on the Y-axis", 0},
      {"WireCentreLineOffAxis", [](ftr_FeatureList& l) { return FlatAxial(l, 1, 2, 0.1, true); }, false,
       "Centerline must lie on the Y-axis", 0},
      {"SectionLeftOfCentreLine", [](ftr_FeatureList& l) { return FlatAxial(l, -2, -1, 0, false); }, false,
       "Section must be entirely on the right side of the centerline", 0},
      {"OpenSketchHasNoSection",
       [](ftr_FeatureList& l) -> prtF_ExtrudeBase* {
         auto s = Polyline();
         return new prtF_Extrude(ftr_OWNER_ID, bdo_THREE_D, &l, *s, Z, 5);
       },
       false, "Can't make a valid section from sketch", 0},
  };
}

class ExtrudeParamTest : public ExtrudeTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ExtrudeParamTest, ResultAndMessage) {
  ParamCase const& c = GetParam();
  AddSmallBlock();
  double before = Volume();
  State state = PartState();
  cax_ClearError();
  prtF_ExtrudeBase* f = c.make(list);
  // The list deletes a feature that fails; its twin shows the status.
  std::unique_ptr<prtF_ExtrudeBase> twin = mem_OwnedAs<prtF_ExtrudeBase>(f->Copy());
  bool ok = list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f));
  ASSERT_EQ(ok, c.ok) << ErrorText();
  if (c.ok) {
    EXPECT_TRUE(f->IsOk());
    EXPECT_NEAR(Volume() - before, c.volume, 1e-6 * (c.volume + before));
    EXPECT_TRUE(BRepCheck_Analyzer(Model()->Body()).IsValid());
  } else {
    EXPECT_EQ(ErrorText(), c.message);
    ExpectUnchanged(state);
    ExpectTwinFails(*twin, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtrudeParamTest, ::testing::ValuesIn(ParamCases()),
                         [](auto const& info) { return std::string(info.param.name); });

// A parameter changed after creation is read back at the next regeneration.
TEST_F(ExtrudeTest, ParametersAreReadBackAtRegeneration) {
  prtF_ExtrudeBase* f = Solid1(list, 5);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  EXPECT_NEAR(Volume(), 1000, 1e-6);
  ASSERT_TRUE(f->SetParamValue("depth", 100000.5));
  EXPECT_FALSE(list.Regenerate());
  EXPECT_EQ(ErrorText(), "Depth has to be in the range: 1e-05 < value<  1e+05");
  ASSERT_TRUE(f->SetParamValue("depth", 2));
  EXPECT_TRUE(list.Regenerate());
  EXPECT_NEAR(Volume(), 400, 1e-6);
  EXPECT_EQ(f->GetDepth(), 2.0);

  auto s = Rectangle(0, 0, 10, 20);
  auto* plain = new prtF_Extrude(ftr_OWNER_ID, bdo_THREE_D, &list, *s, Z, 5);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(plain)));
  ASSERT_TRUE(plain->SetParamValue("depth", 0));
  EXPECT_FALSE(list.Regenerate());
  EXPECT_EQ(ErrorText(), "Extrude distance is zero or negative");
}

// ---- geometry -------------------------------------------------------------------------

// A 10 x 20 rectangle extruded 5 gives a block of 1000 with six faces, on a
// sketch placed anywhere in the part and for both classes.
TEST_F(ExtrudeTest, RectangleExtrudesToABlock) {
  for (int cls = 0; cls < 2; ++cls) {
    ftr_FeatureList l;
    auto s = Rectangle(0, 0, 10, 20);
    gp_Trsf t;
    t.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(5, -3, 2));
    s->SetTransform(move * t);
    ftr_Feature* f = cls == 0 ? static_cast<ftr_Feature*>(new prtF_Extrude(ftr_OWNER_ID, bdo_THREE_D, &l, *s, Z, 5))
                              : new prtF_Extrude1(ftr_OWNER_ID, bdo_THREE_D, &l, *s, Z, 5, false, 0, false, 0);
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    gml_GeometricModel const* m = brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID);
    EXPECT_NEAR(m->Volume(), 1000.0, 1e-6 * 1000);
    EXPECT_EQ(m->NumberOfFaces(), 6);
    EXPECT_EQ(m->NumberOfCells(), 1);
    EXPECT_TRUE(BRepCheck_Analyzer(m->Body()).IsValid());
  }
}

// An open polyline extruded as a shell gives one face per segment and no cell.
TEST_F(ExtrudeTest, PolylineExtrudesToAShell) {
  auto s = Polyline();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, &list, *s, true, Z, 5, false, 0, false, 0)))
      << ErrorText();
  EXPECT_EQ(Model()->NumberOfFaces(), 2);
  EXPECT_EQ(Model()->NumberOfCells(), 0);
  EXPECT_NEAR(Model()->Area(), 5 * 30.0, 1e-6);
}

// A flat section beside its centre line on the y axis becomes one face.
TEST_F(ExtrudeTest, FlatAxialSectionIsAFace) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(FlatAxial(list, 1, 2, 0, false))))
      << ErrorText();
  EXPECT_EQ(Model()->NumberOfFaces(), 1);
  EXPECT_NEAR(Model()->Area(), 1.0, 1e-9);
}

// Two separate open paths extrude to one shell piece each.
TEST_F(ExtrudeTest, TwoOpenPathsExtrudeToTwoShells) {
  auto s = Polyline();
  skc_GeomFactory(s.get()).CreateLine(P(20, 0), P(30, 0));
  for (int cls = 0; cls < 2; ++cls) {
    ftr_FeatureList l;
    ftr_Feature* f = cls == 0 ? static_cast<ftr_Feature*>(new prtF_Extrude(ftr_OWNER_ID, bdo_THREE_D, &l, *s, Z, 5, true))
                              : new prtF_Extrude1(ftr_OWNER_ID, bdo_THREE_D, &l, *s, true, Z, 5, false, 0, false, 0);
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    gml_GeometricModel const* m = brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID);
    EXPECT_EQ(m->NumberOfFaces(), 3);
    EXPECT_NEAR(m->Area(), 5 * 40.0, 1e-6);
  }
}

// An open polyline on a sketch turned and moved in the part: the shell
// stands where the sketch is, its path carried into the part once.
TEST_F(ExtrudeTest, PlacedPolylineExtrudesWhereTheSketchIs) {
  auto s = Polyline();
  gp_Trsf turn, move;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), M_PI / 2);  // sketch z -> part -y
  move.SetTranslation(gp_Vec(7, 0, 4));
  s->SetTransform(move * turn);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, &list, *s, true, Z, 5, false, 0, false, 0)))
      << ErrorText();
  EXPECT_EQ(Model()->NumberOfFaces(), 2);
  EXPECT_NEAR(Model()->Area(), 5 * 30.0, 1e-6);
  Bnd_Box box;
  BRepBndLib::Add(Model()->Body(), box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  double const tol = 1e-6;
  EXPECT_NEAR(x0, 7, tol);
  EXPECT_NEAR(x1, 17, tol);
  EXPECT_NEAR(y0, -5, tol);
  EXPECT_NEAR(y1, 0, tol);
  EXPECT_NEAR(z0, 4, tol);
  EXPECT_NEAR(z1, 24, tol);
}

// A flat shell and an extruded open shell beside a block unite with it: the
// part keeps the block's cell and gains the faces.
TEST_F(ExtrudeTest, ShellsUniteWithAPartThatHoldsASolid) {
  AddSmallBlock();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(FlatAxial(list, 1, 2, 0, false))))
      << ErrorText();
  auto s = Polyline();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, &list, *s, true, Z, 5, false, 0, false, 0)))
      << ErrorText();
  EXPECT_NEAR(Volume(), 6.0, 1e-9);
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  EXPECT_EQ(Model()->NumberOfFaces(), 6 + 1 + 2);
  // A solid overlapping the block then unites with it into one cell; the
  // shells stay.
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<tst_ToolFeature>(&list, BRepPrimAPI_MakeBox(gp_Pnt(50.5, 50, 50), 1, 2, 3).Shape())));
  EXPECT_NEAR(Volume(), 9.0, 1e-9);
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  // Two ends, and the four long sides each split in three where the boxes overlap.
  EXPECT_EQ(Model()->NumberOfFaces(), 2 + 4 * 3 + 1 + 2);
  // A shell through the block is split where it crosses it.
  ftr_FeatureList through;
  ASSERT_TRUE(through.RegenerateFeatureAndAppend(
      std::make_unique<tst_ToolFeature>(&through, BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, 1), 2, 2, 2).Shape())));
  auto line = std::make_unique<skc_Sketch>();
  skc_GeomFactory(line.get()).CreateLine(P(-5, 0), P(5, 0));
  ASSERT_TRUE(through.RegenerateFeatureAndAppend(
      std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, &through, *line, true, Z, 4, false, 0, false, 0)))
      << ErrorText();
  gml_GeometricModel const* m = brp_ConstGetGM(through.ConstEvaluatedRep(), ftr_OWNER_ID);
  EXPECT_NEAR(m->Volume(), 8.0, 1e-9);
  EXPECT_GT(m->NumberOfFaces(), 6 + 1);
}

// A flat axial extrusion records its centre line as an axis of the part,
// point and direction both in part coordinates.
TEST_F(ExtrudeTest, AxialExtrusionRecordsItsAxisInThePart) {
  for (bool wire : {false, true}) {
    ftr_FeatureList l;
    auto s = Axial(1, 2, 0);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(5, 0, 3));
    s->SetTransform(move);
    prtF_ExtrudeBase* f =
        wire ? static_cast<prtF_ExtrudeBase*>(
                   new prtF_Extrude1(ftr_OWNER_ID, bdo_AXISYMMETRIC, &l, *s, true, Z, 0, false, 0, false, 0))
             : new prtF_Extrude(ftr_OWNER_ID, bdo_AXISYMMETRIC, &l, *s, Z, 0);
    ASSERT_EQ(f->GetFeatureType(), wire ? 6 : 5);
    double before = f->GetTimeStamp(ftr_TS_ASPECT2);
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    dtu_DatumAxis const* axis = tst_RecordedAxis(l, f->GetId());
    ASSERT_NE(axis, nullptr);
    EXPECT_NEAR(axis->DistanceTo(gsl_Point(5, 0, 3)), 0.0, 1e-9);
    EXPECT_NEAR(axis->DistanceTo(gsl_Point(5, 7, 3)), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(axis->Direction().y()), 1.0, 1e-12);
    f->UpdateTimeStamps();
    EXPECT_GT(f->GetTimeStamp(ftr_TS_ASPECT2), before);
  }
}

// ---- status lines and storage ---------------------------------------------------------

TEST_F(ExtrudeTest, StatusLines) {
  auto s = Rectangle(0, 0, 10, 20);
  auto* f = new prtF_Extrude(ftr_OWNER_ID, bdo_THREE_D, &list, *s, Z, 5);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  std::ostringstream out;
  f->Print(out);
  EXPECT_EQ(out.str(), "Extrude solid feature, id:\t" + std::to_string(f->GetId()) + "\n\tStatus\tOK\n");
  std::unique_ptr<prtF_Extrude> wire(
      new prtF_Extrude(ftr_OWNER_ID, bdo_AXISYMMETRIC, &list, *s, Z, 0, true));
  std::ostringstream w;
  wire->Print(w);
  EXPECT_EQ(w.str().rfind("Flat wire axial feature, id:\t", 0), 0u);
}

TEST_F(ExtrudeTest, StoredFormsKeepTheirValues) {
  auto s = Rectangle(0, 0, 10, 20);
  prtF_Extrude1 f(ftr_OWNER_ID, bdo_THREE_D, &list, *s, gsl_Vector(0, 1, 1), 7.5, true, 30, true, 4);
  std::unique_ptr<prtF_Extrude1> back(tst_RoundTrip(f));
  EXPECT_EQ(back->GetDepth(), 7.5);
  EXPECT_EQ(back->GetDirection().GetDirection().y(), 1.0);
  EXPECT_TRUE(back->GetTwist());
  EXPECT_EQ(back->GetPitch(), 30.0);
  EXPECT_TRUE(back->GetDraft());
  EXPECT_EQ(back->GetDraftAngle(), 4.0);
  EXPECT_TRUE(back->IsOk());
  EXPECT_EQ(back->GetFeatureType(), 0);
  // An older stored form without "_ok" reads as not OK until regenerated.
  {
    cls_Writer w;
    cls_WriteVisitor root = w.Root();
    ASSERT_TRUE(root.StartWrite(prtF_Extrude1::TypeId(), cls_Uid()));
    f.prtF_Feature::DBWrite(cls_WriteVisitor(root, prtF_Feature::TypeId()));
    f.GetDirection().DBWrite(cls_WriteVisitor(root, cls_FieldHandle("_extrude_direction", 0)));
    prtF_XDist(f.GetDepth()).DBWrite(cls_WriteVisitor(root, cls_FieldHandle("_extrude_distance", 1)));
    cls_Reader r(w.Bytes());
    std::unique_ptr<prtF_Extrude1> old(r.ReadRoot<prtF_Extrude1>(prtF_Extrude1::TypeId()));
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(old->IsOk());
    EXPECT_EQ(old->GetDepth(), 7.5);
    std::ostringstream out;
    old->Print(out);
    EXPECT_NE(out.str().find("\tStatus\tnot OK\n"), std::string::npos);
    ftr_FeatureList l;
    std::unique_ptr<prtF_Extrude1> owned = mem_OwnedAs<prtF_Extrude1>(old->Copy());
    prtF_Extrude1* again = owned.get();
    again->SetFeatureList(&l);
    ASSERT_TRUE(again->SetSketch(s->DeepCopy(), 0));
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::move(owned))) << ErrorText();
    EXPECT_TRUE(again->IsOk());
  }
  prtF_Extrude g(ftr_OWNER_ID, bdo_THREE_D, &list, *s, Z, 3);
  std::unique_ptr<prtF_Extrude> g2(tst_RoundTrip(g));
  EXPECT_EQ(g2->GetDepth(), 3.0);
  EXPECT_TRUE(g2->IsOk());
}
}  // namespace

// Each entity records the feature that made it: a plate's faces the plate,
// a boss's own faces and the cell the union made the boss, and the plate's
// top, which the boss only changed, the plate still; so after a replay.
TEST_F(ExtrudeTest, EntitiesRecordTheFeatureThatMadeThem) {
  auto plate = Rectangle(0, 0, 10, 20);
  ASSERT_TRUE(Add(new prtF_Extrude1(ftr_OWNER_ID, bdo_THREE_D, &list, *plate, Z, 5, false, 0, false, 0)));
  unsigned a = unsigned(list.LastActiveId());
  auto boss = Rectangle(2, 2, 4, 4);
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0, 0, 5));
  boss->SetTransform(up);
  ASSERT_TRUE(Add(new prtF_Extrude1(ftr_OWNER_ID, bdo_THREE_D, &list, *boss, Z, 3, false, 0, false, 0)));
  unsigned b = unsigned(list.LastActiveId());
  auto maker = [&](int kind, double x, double y, double z) {
    return gml_CreatingFeature(Model()->FindAt(kind, gsl_Point(x, y, z)));
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "built" : "replayed");
    EXPECT_EQ(maker(gml_FaceKind, 3, 3, 8), b);      // the boss's top
    EXPECT_EQ(maker(gml_FaceKind, 2, 3, 6.5), b);    // a side of the boss
    EXPECT_EQ(maker(gml_EdgeKind, 2, 3, 8), b);
    EXPECT_EQ(maker(gml_FaceKind, 5, 10, 0), a);     // the plate's bottom
    EXPECT_EQ(maker(gml_FaceKind, 8, 15, 5), a);     // the plate's top, holed
    EXPECT_EQ(maker(gml_VertexKind, 10, 20, 5), a);
    EXPECT_EQ(maker(gml_CellKind, 5, 10, 2), b);     // the union of two cells is new
    list.Get(int(a));  // changed: the whole list runs again
    ASSERT_TRUE(list.Regenerate());
  }
}

// The faces of an extruded holed plate carry the extrusion's generator
// types, as the faces' own geometry places them: the plane faces whose
// centres lie on the sketch start it, those at the depth end it (both
// normal to the extrusion), the others are its sides; so after a replay.
TEST_F(ExtrudeTest, ExtrudedFacesCarryTheirGeneratorTypes) {
  double const depth = 3;
  for (int cls = 0; cls < 2; ++cls) {
    SCOPED_TRACE(cls);
    ftr_FeatureList l;
    auto s = Rectangle(0, 0, 4, 2);
    skc_GeomFactory(s.get()).CreateCircle(P(1, 1), P(1.5, 1));
    skc_GeomFactory(s.get()).CreateCircle(P(3, 1), P(3.4, 1));
    ftr_Feature* f = cls == 0 ? static_cast<ftr_Feature*>(new prtF_Extrude(ftr_OWNER_ID, bdo_THREE_D, &l, *s, Z, depth))
                              : new prtF_Extrude1(ftr_OWNER_ID, bdo_THREE_D, &l, *s, Z, depth, false, 0, false, 0);
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "built" : "replayed");
      gml_GeometricModel const* m = brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID);
      ASSERT_TRUE(m);
      EXPECT_NEAR(m->Volume(), depth * (8 - M_PI * (0.25 + 0.16)), 1e-6);
      int counts[3] = {0, 0, 0};
      for (int i = 1; i <= m->NumberOfFaces(); ++i) {
        gml_GeometricComponent const* face = m->GetComponent(gml_FaceKind, i);
        GProp_GProps g;
        BRepGProp::SurfaceProperties(face->Shape(), g);
        double z = g.CentreOfMass().Z();
        cax_GeneratorType expected = std::fabs(z) < 1e-9           ? cax_GT_SweepStart
                                     : std::fabs(z - depth) < 1e-9 ? cax_GT_SweepEnd
                                                                   : cax_GT_SweepSide;
        EXPECT_EQ(face->GetGeneratorType(), expected) << "face " << i << " at z " << z;
        BRepAdaptor_Surface surface(TopoDS::Face(face->Shape()));
        if (expected != cax_GT_SweepSide) {
          ASSERT_EQ(surface.GetType(), GeomAbs_Plane);
          EXPECT_NEAR(std::fabs(surface.Plane().Axis().Direction().Z()), 1.0, 1e-12);
        }
        ++counts[expected == cax_GT_SweepStart ? 0 : expected == cax_GT_SweepEnd ? 1 : 2];
      }
      EXPECT_EQ(counts[0], 1);
      EXPECT_EQ(counts[1], 1);
      EXPECT_GE(counts[2], 6);
      l.Get(int(l.LastActiveId()));
      ASSERT_TRUE(l.Regenerate());
    }
  }
}
