// Revolved cuts and protrusions on a plane through the axis of a cylinder
// (radius 10, height 20): the angle and pitch checks of the later form and
// its pieces past a full turn, grooves and rings by volume, the senses of
// the four types, the earlier form's arc and its refusal on virtual
// topology, the recorded axis, status lines and the stored forms.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "mem_OwnedAs.h"
#include "prtF_ModRev.h"
#include "prt_BlockFixture.h"
#include "prt_Sketches.h"

namespace {
constexpr double pi = M_PI;

// The plane through the cylinder's axis with normal -y: the sketch's x runs
// along the part's x and its y along the part's z (the up line).
gsl_Plane const AxialPlane(gsl_Point(0, 0, 0), gsl_Vector(0, -1, 0));
gsl_StLine const UpZ(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));

// The square [cx - half, cx + half] x [cy - half, cy + half] beside a centre
// line on the sketch's y axis (the cylinder's axis).
std::unique_ptr<skc_Sketch> Section(double half, double cx, double cy) {
  auto s = Square(half, cx, cy);
  int axis = skc_GeomFactory(s.get()).CreateLine(P(0, -1), P(0, 30), 2);
  EXPECT_TRUE(s->SetCenterLine(axis));
  return s;
}

// A segment from (x0, y) to (x1, y) beside the same centre line.
std::unique_ptr<skc_Sketch> Segment(double x0, double x1, double y) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  f.CreateLine(P(x0, y), P(x1, y));
  EXPECT_TRUE(s->SetCenterLine(f.CreateLine(P(0, -1), P(0, 30), 2)));
  return s;
}

struct Mass {
  double volume;
  gp_Pnt centre;
};
Mass MassOf(TopoDS_Shape const& body) {
  GProp_GProps g;
  BRepGProp::VolumeProperties(body, g);
  return {g.Mass(), g.CentreOfMass()};
}

// The centre of the material that went from `before` to `after` (added or
// removed).
gp_Pnt ChangeCentre(Mass const& before, Mass const& after) {
  double dv = after.volume - before.volume;
  gp_XYZ c = (after.centre.XYZ() * after.volume - before.centre.XYZ() * before.volume) / dv;
  return gp_Pnt(c);
}

class RevolvedCutTest : public prt_BlockFixture {
public:
  static constexpr double Cylinder = pi * 100 * 20;
  TopoDS_Shape FirstBody() const override { return BRepPrimAPI_MakeCylinder(10, 20).Shape(); }
  void SetUp() override {
    prt_BlockFixture::SetUp();
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override { prtF_SetSketchResolver(nullptr); }
  prtF_ModRev1* Later(int type, gml_BaseSketch& s, double angle, bool hasPitch = false, double pitch = 0,
                      bool flip = false, bool keep = false) {
    return new prtF_ModRev1(ftr_OWNER_ID, &list, type, s, AxialPlane, UpZ, gml_TOP, angle, flip, hasPitch, pitch, false,
                            false, keep);
  }
  prtF_ModRev* Earlier(int type, gml_BaseSketch& s, double angle) {
    return new prtF_ModRev(ftr_OWNER_ID, &list, type, s, AxialPlane, UpZ, gml_TOP, angle);
  }
  Mass PartMass() const { return MassOf(Model()->Body()); }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }
};

// ---- identity --------------------------------------------------------------------------

TEST_F(RevolvedCutTest, TypeIdentifiersAndRegistration) {
  EXPECT_EQ(prtF_ModRev::TypeId(), 39780358u);
  EXPECT_EQ(prtF_ModRev1::TypeId(), 39780381u);
  ExpectRegistered({prtF_ModRev::TypeId(), prtF_ModRev1::TypeId()}, prtF_ModBase::TypeId());
  auto s = Section(0.5, 12.5, 0.5);
  std::unique_ptr<prtF_ModRev1> f(Later(11, *s, 90, true, 2, false, true));
  EXPECT_EQ(f->DynTypeId(), prtF_ModRev1::TypeId());
  EXPECT_EQ(f->GetDescription(), cow_String("Solid revolve"));
  std::vector<std::string> names;
  for (ftr_Param const& p : f->GetParams()) names.push_back(p.name.Std());
  EXPECT_EQ(names, (std::vector<std::string>{"angle", "flipRevolveDirection", "pitch", "flipPitchDirection",
                                             "moveSketchNormalToPath", "keepInternalBoundaries"}));
  std::unique_ptr<prtF_ModRev1> cut(Later(15, *s, 90));
  names.clear();
  for (ftr_Param const& p : cut->GetParams()) names.push_back(p.name.Std());
  EXPECT_EQ(names, (std::vector<std::string>{"angle", "flipRevolveDirection"}));
  std::unique_ptr<prtF_ModRev> earlier(Earlier(58, *s, 90));
  EXPECT_EQ(earlier->GetParams().Length(), 1);
  EXPECT_EQ(earlier->GetDescription(), cow_String("Shell cut revolve"));
  EXPECT_EQ(earlier->NmrSketches(), 1);
}

// ---- the later form's parameter cases ---------------------------------------------------

// A square [12, 13] x [0, 1] clear of the cylinder: a full turn adds 25 pi,
// a helical one of pitch 2 too (the turns do not touch).
struct Rev1Case {
  char const* name;
  double angle;
  bool hasPitch;
  double pitch;
  bool ok;
  char const* message;
  double added;
  int pieces = 0;          // handed to the rotational pattern
  double pieceAngle = 0;   // magnitude
  double tolerance = 1e-6;  // relative; helical surfaces are approximations
};

std::string const pastFullTurn = "Angle must be between 0.0001 and 360.0 when translation is not included ";

std::vector<Rev1Case> Rev1Cases() {
  double ring = 25 * pi;
  return {
      {"SmallestAngle", 0.0001, false, 0, true, "", ring * 0.0001 / 360, 0, 0.0001},
      {"AngleTooSmall", 0.00009, false, 0, false, "Angle is too small", 0},
      {"FullTurn", 360, false, 0, true, "", ring, 0, 360},
      {"PastFullTurn", 360.5, false, 0, false, pastFullTurn.c_str(), 0},
      {"FullTurnWithPitchZero", 360, true, 0, true, "", ring, 0, 360},
      {"PastFullTurnWithPitchZero", 360.5, true, 0, false, pastFullTurn.c_str(), 0},
      {"NegativePitch", 90, true, -1, false, "Pitch for revolve cannot be negative", 0},
      {"NegativePitchWithoutPitch", 90, false, -1, true, "", ring / 4, 0, 90},
      {"HelixOfOneTurn", 360, true, 2, true, "", ring, 3, 120, 2e-5},
      {"HelixOfTwoTurns", 720, true, 2, true, "", 2 * ring, 5, 144, 2e-5},
      {"HelixBelowOneTurn", 359, true, 2, true, "", ring * 359 / 360, 0, 359, 2e-5},
  };
}

class Rev1CaseTest : public RevolvedCutTest, public ::testing::WithParamInterface<Rev1Case> {};

// Each case as a protrusion: a success adds its ring, a failure leaves the
// part's faces, ids and volume as they were, and a twin fails the same way.
TEST_P(Rev1CaseTest, ResultAndMessage) {
  Rev1Case const& c = GetParam();
  State state = PartState();
  double before = state.volume;
  auto s = Section(0.5, 12.5, 0.5);
  prtF_ModRev1* f = Later(11, *s, c.angle, c.hasPitch, c.pitch);
  std::unique_ptr<prtF_ModRev1> twin = mem_OwnedAs<prtF_ModRev1>(f->Copy());
  cax_ClearError();
  bool ok = Add(f);
  ASSERT_EQ(ok, c.ok) << ErrorText();
  if (ok) {
    EXPECT_NEAR(Volume() - before, c.added, c.tolerance * c.added);
    EXPECT_TRUE(BRepCheck_Analyzer(Model()->Body()).IsValid());
    EXPECT_EQ(f->LastPieceCount(), c.pieces);
    EXPECT_NEAR(std::fabs(f->LastPieceAngle()), c.pieceAngle, 1e-9);
    return;
  }
  EXPECT_EQ(ErrorText(), c.message);
  ExpectUnchanged(state);
  ExpectTwinFails(*twin, c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rev1CaseTest, ::testing::ValuesIn(Rev1Cases()),
                         [](auto const& info) { return std::string(info.param.name); });

// "flipRevolveDirection" set to 5 is read as true and written back as 1;
// the flipped quarter turns the other way.
TEST_F(RevolvedCutTest, FlipParameterIsReadAsAFlag) {
  auto s = Section(0.5, 12.5, 0.5);
  Mass before = PartMass();
  ASSERT_TRUE(Add(Later(11, *s, 90))) << ErrorText();
  int id = list.LastActiveId();
  double plainY = ChangeCentre(before, PartMass()).Y();
  ASSERT_TRUE(list.Get(id)->SetParamValue("flipRevolveDirection", 5));
  ASSERT_TRUE(list.Regenerate()) << ErrorText();
  auto const* f = static_cast<prtF_ModRev1 const*>(list.ConstGet(id));
  EXPECT_TRUE(f->Helix().flipRevolve);
  EXPECT_EQ(f->GetParamByName("flipRevolveDirection")->value, 1.0);
  double flippedY = ChangeCentre(before, PartMass()).Y();
  EXPECT_GT(std::fabs(plainY), 5.0);
  EXPECT_NEAR(flippedY, -plainY, 1e-6);
}

// A protrusion stored before the keep-internal option existed gains
// "keepInternalBoundaries" with 0 and unites into one cell.
TEST_F(RevolvedCutTest, MissingKeepParameterIsAddedAsFalse) {
  auto s = Section(0.5, 10.5, 9.5);
  // A cut has no keep parameter; as type 11 it is a protrusion stored
  // without one.
  std::unique_ptr<prtF_ModRev1> cut(Later(15, *s, 360));
  cut->SetFeatureType(11);
  ASSERT_EQ(cut->GetParamByName("keepInternalBoundaries"), nullptr);
  std::unique_ptr<prtF_ModRev1> back(tst_RoundTrip(*cut));
  static gml_BaseSketch const* held = nullptr;
  held = cut->ConstGetSketch(0);
  prtF_SetSketchResolver([](ftr_FeatureList const&, int id) { return unsigned(id) == held->GetID() ? held : nullptr; });
  ASSERT_TRUE(Add(back.release())) << ErrorText();
  ftr_Feature const* f = list.ConstGet(list.LastActiveId());
  ASSERT_NE(f->GetParamByName("keepInternalBoundaries"), nullptr);
  EXPECT_EQ(f->GetParamByName("keepInternalBoundaries")->value, 0.0);
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  EXPECT_NEAR(Volume(), Cylinder + 21 * pi, 1e-6 * Cylinder);
}

// ---- geometry --------------------------------------------------------------------------

// A full turn of the square [9, 10] x [9, 10] cuts a groove of 19 pi; the
// square [10, 11] x [9, 10] as a protrusion adds a ring of 21 pi. Both
// forms, and a kept boundary leaves the ring a cell of its own.
TEST_F(RevolvedCutTest, GroovesAndRingsOnTheCylinder) {
  struct Row {
    char const* name;
    std::function<ftr_Feature*(RevolvedCutTest&, gml_BaseSketch&)> make;
    double cx;
    double volume;
    int cells;
  };
  Row const rows[] = {
      {"groove", [](RevolvedCutTest& t, gml_BaseSketch& s) { return t.Later(15, s, 360); }, 9.5, Cylinder - 19 * pi, 1},
      {"ring", [](RevolvedCutTest& t, gml_BaseSketch& s) { return t.Later(11, s, 360); }, 10.5, Cylinder + 21 * pi, 1},
      {"kept ring", [](RevolvedCutTest& t, gml_BaseSketch& s) { return t.Later(11, s, 360, false, 0, false, true); },
       10.5, Cylinder + 21 * pi, 2},
      {"quarter groove", [](RevolvedCutTest& t, gml_BaseSketch& s) { return t.Later(15, s, 90); }, 9.5,
       Cylinder - 19 * pi / 4, 1},
      {"earlier groove", [](RevolvedCutTest& t, gml_BaseSketch& s) { return t.Earlier(15, s, 360); }, 9.5,
       Cylinder - 19 * pi, 1},
      {"earlier ring", [](RevolvedCutTest& t, gml_BaseSketch& s) { return t.Earlier(11, s, 360); }, 10.5,
       Cylinder + 21 * pi, 1},
      // The earlier form has no upper limit: past a full turn is a full turn.
      {"earlier ring past a turn", [](RevolvedCutTest& t, gml_BaseSketch& s) { return t.Earlier(11, s, 400); }, 10.5,
       Cylinder + 21 * pi, 1},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ftr_FeatureList saved(list);
    auto s = Section(0.5, row.cx, 9.5);
    ASSERT_TRUE(Add(row.make(*this, *s))) << ErrorText();
    EXPECT_NEAR(Volume(), row.volume, 1e-6 * row.volume);
    EXPECT_EQ(Model()->NumberOfCells(), row.cells);
    EXPECT_TRUE(BRepCheck_Analyzer(Model()->Body()).IsValid());
    list = saved;
  }
}

// The same sketch (the square [9.5, 10.5] x [9, 10] across the cylinder's
// side) as a protrusion and as a cut turns opposite ways: the added and the
// removed material lie on opposite sides of the sketch plane.
TEST_F(RevolvedCutTest, ProtrusionAndCutTurnOppositeWays) {
  Mass before = PartMass();
  double y[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    ftr_FeatureList saved(list);
    auto s = Section(0.5, 10, 9.5);
    ASSERT_TRUE(Add(Later(i == 0 ? 11 : 15, *s, 90))) << ErrorText();
    y[i] = ChangeCentre(before, PartMass()).Y();
    list = saved;
  }
  EXPECT_GT(std::fabs(y[0]), 5.0);
  EXPECT_GT(std::fabs(y[1]), 5.0);
  EXPECT_LT(y[0] * y[1], 0.0) << y[0] << " " << y[1];
}

// A part that is one flat face, [-20, 20] x [-20, 20] in z = 0.
class ShellPartTest : public RevolvedCutTest {
public:
  TopoDS_Shape FirstBody() const override {
    return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), -20, 20, -20, 20).Face();
  }
};

// Both shell types revolve the same way: the segment from 5 to 10 on the
// part's plane sweeps a quarter annulus that the shell protrusion splits
// out of the face and the shell cut removes, in the same quadrant.
TEST_F(ShellPartTest, ShellTypesTurnTheSameWay) {
  double sector = pi * (100 - 25) / 4, area = Model()->Area();
  double r = 7.5 / std::sqrt(2.0);
  int quadrant[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ftr_FeatureList saved(list);
    auto s = Segment(5, 10, 0);
    ASSERT_TRUE(Add(Later(i == 0 ? 21 : 58, *s, 90))) << ErrorText();
    auto faceAt = [&](double sign) {
      return gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(r, sign * r, 0)));
    };
    gml_FaceGI* plus = faceAt(1);
    gml_FaceGI* minus = faceAt(-1);
    if (i == 0) {
      EXPECT_NEAR(Model()->Area(), area, 1e-6 * area);
      ASSERT_TRUE(plus && minus);
      quadrant[i] = std::fabs(plus->Area() - sector) < 1e-6 * sector ? 1 : -1;
      EXPECT_NEAR((quadrant[i] > 0 ? plus : minus)->Area(), sector, 1e-6 * sector);
    } else {
      EXPECT_NEAR(Model()->Area(), area - sector, 1e-6 * area);
      ASSERT_TRUE((plus == nullptr) != (minus == nullptr));
      quadrant[i] = plus ? -1 : 1;
    }
    list = saved;
  }
  EXPECT_EQ(quadrant[0], quadrant[1]);
}

// A shell cut of two separate segments removes both quarter annuli.
TEST_F(ShellPartTest, ShellOfTwoWires) {
  double area = Model()->Area();
  auto s = Segment(5, 7, 0);
  skc_GeomFactory(s.get()).CreateLine(P(8, 0), P(10, 0));
  ASSERT_TRUE(Add(Later(58, *s, 90))) << ErrorText();
  EXPECT_NEAR(Model()->Area(), area - pi * (49 - 25 + 100 - 64) / 4, 1e-6 * area);
}

// Every success records the axis in part coordinates: the cylinder's axis
// for a sketch laid on a plane through it, and time stamp 2 moves with the
// others.
TEST_F(RevolvedCutTest, AxisRecordedAndStampTwoMoves) {
  for (bool later : {true, false}) {
    SCOPED_TRACE(later);
    ftr_FeatureList saved(list);
    auto s = Section(0.5, 10.5, 9.5);
    ASSERT_TRUE(Add(later ? static_cast<ftr_Feature*>(Later(11, *s, 180, true, 3)) : Earlier(11, *s, 180)))
        << ErrorText();
    int id = list.LastActiveId();
    dtu_DatumAxis const* axis = tst_RecordedAxis(list, id);
    ASSERT_NE(axis, nullptr);
    EXPECT_NEAR(axis->Point().x(), 0, 1e-9);
    EXPECT_NEAR(axis->Point().y(), 0, 1e-9);
    EXPECT_NEAR(std::fabs(axis->Direction().Normalized().z()), 1, 1e-12);
    ftr_Feature* f = list.Get(id);
    double stamp = f->GetTimeStamp(ftr_TS_ASPECT2);
    f->UpdateTimeStamps();
    EXPECT_GT(f->GetTimeStamp(ftr_TS_ASPECT2), stamp);
    list = saved;
  }
}

// A later form whose revolved tool comes out invalid: a solid that lacks a
// face, away from the part.
class InvalidToolRevolve : public prtF_ModRev1 {
public:
  using prtF_ModRev1::prtF_ModRev1;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<InvalidToolRevolve>(*this); }

protected:
  std::unique_ptr<gml_ToolGeometry> Sweep(gml_BaseSketch& s, std::unique_ptr<gml_ToolGeometry> profile, Path& path,
                                          bool always) override {
    if (!prtF_ModRev1::Sweep(s, std::move(profile), path, always)) return nullptr;
    gp_Trsf away;
    away.SetTranslation(gp_Vec(50, 50, 50));
    return std::make_unique<gml_ToolGeometry>(tst_OpenSolid().Moved(away));
  }
};

// A solid with a pitch (whatever the pitch) is applied without the body
// check, so an invalid tool gives no validity warning; without a pitch, and
// for the shell types always, it does.
TEST_F(RevolvedCutTest, HelicalSolidsSkipTheBodyCheck) {
  struct Row {
    char const* name;
    int type;
    bool hasPitch;
    double pitch;
    bool warns;
  } const rows[] = {{"protrusion with pitch", 11, true, 2, false}, {"protrusion with pitch 0", 11, true, 0, false},
                    {"protrusion", 11, false, 0, true},           {"cut with pitch", 15, true, 2, false},
                    {"cut", 15, false, 0, true},                  {"shell with pitch", 21, true, 2, true},
                    {"shell cut with pitch", 58, true, 2, true}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    ftr_FeatureList saved(list);
    cmdC_GetWIP()->ClearRecords();
    auto s = r.type == 21 || r.type == 58 ? Segment(12, 13, 0) : Section(0.5, 12.5, 0.5);
    Add(new InvalidToolRevolve(ftr_OWNER_ID, &list, r.type, *s, AxialPlane, UpZ, gml_TOP, 90, false, r.hasPitch,
                               r.pitch, false, false, false));
    EXPECT_EQ(Warnings().size(), r.warns ? 1u : 0u);
    list = saved;
  }
}

// ---- the earlier form --------------------------------------------------------------------

// The earlier form read with "_revolved_flip" true sweeps along an arc
// that begins at the profile; with false, along one that ends there: the
// two quarter rings lie on opposite sides of the sketch plane, and without
// the flag the ring lies where the later form's does.
TEST_F(RevolvedCutTest, StoredFlipDecidesWhereTheArcBegins) {
  auto s = Section(0.5, 10.5, 9.5);
  prtF_ModRev f(ftr_OWNER_ID, &list, 11, *s, AxialPlane, UpZ, gml_TOP, 90);
  Mass before = PartMass();
  double y[2];
  for (int i = 0; i < 2; ++i) {
    bool flip = i == 1;
    cls_Writer w;
    cls_WriteVisitor root = w.Root();
    ASSERT_TRUE(root.StartWrite(prtF_ModRev::TypeId(), cls_Uid()));
    f.prtF_ModBase::DBWrite(cls_WriteVisitor(root, prtF_ModBase::TypeId()));
    root.WriteDouble(cls_FieldHandle("_revolved_angle", 0), 90);
    root.WriteBool(cls_FieldHandle("_revolved_flip", 1), flip);
    root.WriteBool(cls_FieldHandle("_ok", 2), true);
    cls_Reader r(w.Bytes());
    prtF_ModRev* read = r.ReadRoot<prtF_ModRev>(prtF_ModRev::TypeId()).release();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRevolveFlip(), flip);
    read->SetFeatureList(&list);
    ASSERT_TRUE(read->SetSketch(s->DeepCopy(), 0));
    ftr_FeatureList saved(list);
    ASSERT_TRUE(Add(read)) << ErrorText();
    EXPECT_NEAR(Volume(), Cylinder + 21 * pi / 4, 1e-6 * Cylinder);
    y[i] = ChangeCentre(before, PartMass()).Y();
    list = saved;
  }
  EXPECT_LT(y[0] * y[1], 0.0);
  // The sketch's -z is the part's +y: an arc that begins at the profile
  // runs into y > 0.
  EXPECT_GT(y[1], 5.0);
  ftr_FeatureList saved(list);
  ASSERT_TRUE(Add(Later(11, *s, 90))) << ErrorText();
  EXPECT_NEAR(ChangeCentre(before, PartMass()).Y(), y[0], 1e-6);
  list = saved;
}

// On virtual topology the earlier form refuses without a message and
// leaves the part; the later form regenerates.
TEST_F(RevolvedCutTest, EarlierFormRefusesOnVirtualTopology) {
  ASSERT_TRUE(Add(new tst_VirtualMark(&list)));
  ASSERT_TRUE(Model()->HasVirtualComps());
  auto s = Section(0.5, 9.5, 9.5);
  cax_ClearError();
  std::unique_ptr<prtF_ModRev> earlier(Earlier(15, *s, 360));
  EXPECT_FALSE(earlier->Regenerate(list));
  EXPECT_EQ(ErrorText(), "");
  EXPECT_FALSE(earlier->IsOk());
  EXPECT_NEAR(Volume(), Cylinder, 1e-6 * Cylinder);
  ASSERT_TRUE(Add(Later(15, *s, 360))) << ErrorText();
  EXPECT_NEAR(Volume(), Cylinder - 19 * pi, 1e-6 * Cylinder);
}

// ---- failures of the sketch and the path ---------------------------------------------------

TEST_F(RevolvedCutTest, SketchAndPathFailures) {
  struct Row {
    char const* name;
    std::function<ftr_Feature*(RevolvedCutTest&)> make;
    char const* message;
  };
  Row const rows[] = {
      {"open section", [](RevolvedCutTest& t) {
         auto s = Segment(12, 13, 0);
         return t.Later(11, *s, 90);
       }, "Can't make a valid section from sketch"},
      {"shell without wires", [](RevolvedCutTest& t) {
         skc_Sketch s;
         return t.Later(21, s, 90);
       }, "Can't make a valid section from sketch"},
      // The solid step says the path is missing whatever the reason.
      {"no centre line", [](RevolvedCutTest& t) {
         auto s = Square(0.5, 12.5, 0.5);
         return t.Later(15, *s, 90);
       }, "Can't make a valid sweep path from sketch"},
      {"earlier shell without a centre line", [](RevolvedCutTest& t) {
         auto s = std::make_unique<skc_Sketch>();
         skc_GeomFactory(s.get()).CreateLine(P(12, 0), P(13, 0));
         return t.Earlier(21, *s, 90);
       }, "Can't make a valid centerline on sketch"},
      {"up line along the normal", [](RevolvedCutTest& t) {
         auto s = Section(0.5, 12.5, 0.5);
         return new prtF_ModRev1(ftr_OWNER_ID, &t.list, 11, *s, AxialPlane,
                                 gsl_StLine(gsl_Point(0, 0, 0), gsl_Vector(0, 1, 0)), gml_TOP, 90, false, false, 0,
                                 false, false, false);
       }, "Can't realign the sketch"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    double before = Volume();
    int faces = Model()->NumberOfFaces();
    cax_ClearError();
    EXPECT_FALSE(Add(row.make(*this)));
    EXPECT_EQ(ErrorText(), row.message);
    EXPECT_EQ(Volume(), before);
    EXPECT_EQ(Model()->NumberOfFaces(), faces);
  }
  // A type no step takes fails every regeneration, without building.
  auto s = Section(0.5, 12.5, 0.5);
  std::unique_ptr<prtF_ModRev1> odd(Later(12, *s, 90));
  EXPECT_FALSE(odd->Regenerate(list));
  EXPECT_FALSE(odd->IsOk());
  EXPECT_FALSE(odd->Regenerate(list));
}

// ---- status lines and stored forms ------------------------------------------------------------

TEST_F(RevolvedCutTest, StatusLinesByType) {
  struct Row {
    int type;
    char const* text;
  } const rows[] = {{11, "Revolved solid protrusion feature, id:\t"},
                    {15, "Revolved cut feature, id:\t"},
                    {21, "Revolved shell protrusion feature, id:\t"},
                    {58, "Unknown feature type, id:\t"}};
  auto s = Section(0.5, 12.5, 0.5);
  for (Row const& r : rows) {
    for (bool later : {true, false}) {
      SCOPED_TRACE(r.type);
      std::unique_ptr<prtF_ModRevBase> f(later ? static_cast<prtF_ModRevBase*>(Later(r.type, *s, 90))
                                               : Earlier(r.type, *s, 90));
      ExpectStatusLines(*f, r.text);
    }
  }
  std::unique_ptr<prtF_ModRev1> bad(Later(11, *s, 0.00001));
  EXPECT_FALSE(bad->Regenerate(list));
  std::ostringstream out;
  bad->Print(out);
  EXPECT_EQ(out.str(), "Revolved solid protrusion feature, id:\t" + std::to_string(bad->GetId()) + "\n\tStatus\tnot OK\n");
}

TEST_F(RevolvedCutTest, StoredFormsKeepEveryField) {
  auto s = Section(0.5, 12.5, 0.5);
  prtF_ModRev1 f(ftr_OWNER_ID, &list, 21, *s, AxialPlane, UpZ, gml_LEFT, 540, true, true, 2.5, true, true, true);
  std::unique_ptr<prtF_ModRev1> back(tst_RoundTrip(f));
  EXPECT_EQ(back->GetFeatureType(), 21);
  EXPECT_EQ(back->GetAngle(), 540.0);
  ExpectHelix(back->Helix(), {true, 2.5, true, true, true});
  EXPECT_TRUE(back->IsOk());
  EXPECT_EQ(back->GetOrientation(), gml_LEFT);
  EXPECT_EQ(back->GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
  EXPECT_EQ(back->GetParams().Length(), f.GetParams().Length());
  EXPECT_NEAR(back->TargetPlane().ConstGet()->Direction().y(), -1, 1e-12);

  // Not OK is kept too.
  prtF_ModRev1 bad(ftr_OWNER_ID, &list, 11, *s, AxialPlane, UpZ, gml_TOP, 0.00001, false, false, 0, false, false,
                   false);
  EXPECT_FALSE(bad.Regenerate(list));
  std::unique_ptr<prtF_ModRev1> badBack(tst_RoundTrip(bad));
  EXPECT_FALSE(badBack->IsOk());
  EXPECT_FALSE(badBack->Helix().hasPitch);

  prtF_ModRev e(ftr_OWNER_ID, &list, 15, *s, AxialPlane, UpZ, gml_BOTTOM, 45);
  std::unique_ptr<prtF_ModRev> eb(tst_RoundTrip(e));
  EXPECT_EQ(eb->GetFeatureType(), 15);
  EXPECT_EQ(eb->GetAngle(), 45.0);
  EXPECT_FALSE(eb->GetRevolveFlip());
  EXPECT_TRUE(eb->IsOk());
  EXPECT_EQ(eb->GetOrientation(), gml_BOTTOM);
  // Copies keep every value.
  std::unique_ptr<prtF_ModRev1> copy = mem_OwnedAs<prtF_ModRev1>(f.Copy());
  EXPECT_EQ(copy->Helix().pitch, 2.5);
  EXPECT_TRUE(copy->TargetPlane().SharesWith(f.TargetPlane()));
}
}  // namespace
