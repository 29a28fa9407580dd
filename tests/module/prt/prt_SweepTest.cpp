// The sweep features on real sketches: a circle swept along straight and
// bent paths in both forms, the profile stood across the path's start
// (also on a tilted path), the path and section messages, the face-face
// checks, status lines and the stored forms.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "cls_ClassMetadata.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "mem_OwnedAs.h"
#include "prtF_Sweep.h"
#include "prt_BlockFixture.h"
#include "prt_Sketches.h"
#include "typ_DebugFlags.h"

namespace {
using Sketch = std::unique_ptr<skc_Sketch>;

// A ring: the circle of radius r with a hole of radius r / 2.
std::unique_ptr<skc_Sketch> Ring(double r) {
  auto s = Circle(r);
  skc_GeomFactory(s.get()).CreateCircle(P(0, 0), P(r / 2, 0));
  return s;
}

std::unique_ptr<skc_Sketch> Open() {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateLine(P(-1, 0), P(1, 0));
  return s;
}

// A sketch turned so that its x axis runs along the part's z axis.
Sketch Upright(Sketch s) {
  gp_Trsf up;
  up.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), -M_PI / 2);
  s->SetTransform(up);
  return s;
}

// A unit circle on a sketch laid in the part's xz plane.
Sketch CircleInXZ() {
  auto s = Circle(1);
  gp_Trsf side;
  side.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), M_PI / 2);
  s->SetTransform(side);
  return s;
}

class SweepTest : public prt_PartFixture {};

// One feature of either class and either step.
prtF_SweepBase* Make(ftr_FeatureList& l, bool later, bool shell, Sketch const& profile, Sketch const& path) {
  if (later) {
    if (shell) return new prtF_Sweep1(ftr_OWNER_ID, &l, *profile, *path, true);
    return new prtF_Sweep1(ftr_OWNER_ID, &l, *profile, *path);
  }
  if (shell) return new prtF_Sweep(ftr_OWNER_ID, &l, *profile, *path, true);
  return new prtF_Sweep(ftr_OWNER_ID, &l, *profile, *path);
}

struct SweepCase {
  char const* name;
  bool later;
  bool shell;
  std::function<Sketch()> profile;
  std::function<Sketch()> path;
  bool ok;
  char const* message;
  double volume;  // added to the part (the area for a shell)
};

std::vector<SweepCase> Cases() {
  double const pi = M_PI;
  auto circle = [] { return Circle(1); };
  return {
      {"CircleAlongStraightPath", false, false, circle, [] { return Straight(10); }, true, "", 10 * pi},
      {"CircleAlongQuarterCircle", false, false, circle, [] { return Bend(10); }, true, "", 5 * pi * pi},
      {"LaterCircleAlongStraightPath", true, false, circle, [] { return Straight(10); }, true, "", 10 * pi},
      {"LaterCircleAlongQuarterCircle", true, false, circle, [] { return Bend(10); }, true, "", 5 * pi * pi},
      {"RingAlongQuarterCircle", false, false, [] { return Ring(1); }, [] { return Bend(10); }, true, "",
       0.75 * 5 * pi * pi},
      {"LaterRingAlongQuarterCircle", true, false, [] { return Ring(1); }, [] { return Bend(10); }, true, "",
       0.75 * 5 * pi * pi},
      {"TwoCirclesAlongStraightPath", true, false,
       [] {
         auto s = Circle(1);
         skc_GeomFactory(s.get()).CreateCircle(P(5, 0), P(6, 0));
         return s;
       },
       [] { return Straight(10); }, true, "", 20 * pi},
      {"TubeAlongStraightPath", false, true, circle, [] { return Straight(10); }, true, "", 20 * pi},
      {"LaterTubeAlongQuarterCircle", true, true, circle, [] { return Bend(10); }, true, "", 2 * pi * 5 * pi},
      {"ProfileWiderThanTheBend", false, false, [] { return Circle(2); }, [] { return Bend(1); }, false,
       "Can't perform the sweep as swept faces self-intersect", 0},
      // Around a closed path: a ring, and a profile that reaches past the
      // path's axis, whose one swept face passes through itself.
      {"CircleAroundAClosedPath", false, false, circle, [] { return Circle(5); }, true, "", 10 * pi * pi},
      {"ProfileWiderThanAClosedPath", false, false, [] { return Circle(6); }, [] { return Circle(5); }, false,
       "Can't perform the sweep as swept faces self-intersect", 0},
      // The later form carries both sketches into the part, where the profile
      // lies along the path and sweeps no volume; the first form sweeps in
      // the sketches' own coordinates.
      {"ProfileAlongStraightPath", false, false, CircleInXZ, [] { return Upright(Straight(10)); }, true, "",
       10 * pi},
      {"LaterProfileAlongStraightPath", true, false, CircleInXZ, [] { return Upright(Straight(10)); }, false,
       "Can't perform the solid sweep", 0},
      {"LaterProfileAlongQuarterCircle", true, false, CircleInXZ, [] { return Upright(Bend(10)); }, false,
       "Can't perform the solid sweep", 0},
      {"NoPath", false, false, circle, Branching, false, "Can't make a valid sweep path from sketch", 0},
      {"ShellNoPath", false, true, circle, Branching, false, "Can't make a valid sweep path from sketch", 0},
      {"LaterNoPath", true, false, circle, Branching, false, "Can't make a valid sweep path from sketch", 0},
      {"LaterShellNoPath", true, true, circle, Branching, false, "Can't make a valid sweep path from sketch", 0},
      {"OpenProfile", false, false, Open, [] { return Straight(10); }, false,
       "Can't make a valid section from sketch", 0},
      {"LaterOpenProfile", true, false, Open, [] { return Straight(10); }, false,
       "Can't make a valid section from sketch", 0},
      {"ShellWithoutWires", true, true, [] { return std::make_unique<skc_Sketch>(); },
       [] { return Straight(10); }, false, "Can't make a valid section from sketch", 0},
  };
}

class SweepCaseTest : public SweepTest, public ::testing::WithParamInterface<SweepCase> {};

// Each case on a part that already holds a block: a success adds the sweep,
// a failure leaves faces, their ids and the volume as they were.
TEST_P(SweepCaseTest, ResultAndMessage) {
  SweepCase const& c = GetParam();
  AddSmallBlock();
  double before = Volume(), area = Model()->Area();
  State state = PartState();
  Sketch profile = c.profile(), path = c.path();
  cax_ClearError();
  prtF_SweepBase* f = Make(list, c.later, c.shell, profile, path);
  std::unique_ptr<prtF_SweepBase> twin = mem_OwnedAs<prtF_SweepBase>(f->Copy());
  bool ok = list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f));
  ASSERT_EQ(ok, c.ok) << ErrorText();
  if (ok) {
    EXPECT_EQ(f->PathTool(), nullptr);
    if (c.shell) EXPECT_NEAR(Model()->Area() - area, c.volume, 1e-6 * c.volume);
    else EXPECT_NEAR(Volume() - before, c.volume, 1e-6 * c.volume);
    EXPECT_TRUE(BRepCheck_Analyzer(Model()->Body()).IsValid());
    return;
  }
  EXPECT_EQ(ErrorText(), c.message);
  ExpectUnchanged(state);
  ExpectTwinFails(*twin, c.message);
  EXPECT_EQ(twin->PathTool(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SweepCaseTest, ::testing::ValuesIn(Cases()),
                         [](auto const& info) { return std::string(info.param.name); });

// A path sketch tilted out of the part's xy plane: the profile stands square
// across the path (a sheared profile would change the volume and leave the
// end faces slanted).
TEST_F(SweepTest, ProfileStandsSquareAcrossATiltedPath) {
  auto profile = Circle(1);
  auto path = Straight(10);
  gp_Trsf tilt, move;
  tilt.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), -M_PI / 4);  // sketch x -> part (1, 0, 1) / sqrt 2
  move.SetTranslation(gp_Vec(3, 4, 5));
  path->SetTransform(move * tilt);
  auto* f = new prtF_Sweep1(ftr_OWNER_ID, &list, *profile, *path);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_NEAR(Volume(), 10 * M_PI, 1e-6 * 10 * M_PI);
  // The profile sketch now stands at the path's start, its normal along it.
  gp_Trsf const& m = f->GetSketch(0)->GetTransform();
  gp_Pnt origin = gp_Pnt(0, 0, 0).Transformed(m);
  EXPECT_NEAR(origin.Distance(gp_Pnt(3, 4, 5)), 0.0, 1e-9);
  gp_Vec normal = gp_Vec(0, 0, 1).Transformed(m);
  EXPECT_NEAR(normal.Angle(gp_Vec(1, 0, 1)), 0.0, 1e-9);
  EXPECT_NEAR(gp_Vec(1, 0, 0).Transformed(m).Magnitude(), 1.0, 1e-12);
  EXPECT_NEAR(gp_Vec(1, 0, 0).Transformed(m).Dot(normal), 0.0, 1e-12);
}

// A path that leaves along the profile sketch's normal leaves the profile
// where it is: a cylinder standing on the profile's plane.
TEST_F(SweepTest, PathAlongTheNormalKeepsTheProfile) {
  auto profile = Circle(1);
  auto path = Straight(10);
  gp_Trsf up;
  up.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), -M_PI / 2);  // sketch x -> part z
  path->SetTransform(up);
  auto* f = new prtF_Sweep1(ftr_OWNER_ID, &list, *profile, *path);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_TRUE(f->GetSketch(0)->GetTransform().Form() == gp_Identity);
  EXPECT_NEAR(Volume(), 10 * M_PI, 1e-6 * 10 * M_PI);
}

// prtF_Sweep1 checks for crossing faces only when asked: by the list's
// "checkSelfIntersection" option or debug flag 607 at level 1.
TEST_F(SweepTest, LaterFormChecksCrossingFacesOnRequest) {
  auto profile = Circle(2);
  auto path = Bend(1);
  for (int mode = 0; mode < 3; ++mode) {
    ftr_FeatureList l;
    if (mode == 1) l.SetFeatureOption("checkSelfIntersection", 1);
    if (mode == 2) typ_DebugFlags::SetDebugFlags(607, 1);
    cax_ClearError();
    testing::internal::CaptureStdout();
    bool ok = l.RegenerateFeatureAndAppend(std::make_unique<prtF_Sweep1>(ftr_OWNER_ID, &l, *profile, *path));
    std::string printed = testing::internal::GetCapturedStdout();
    typ_DebugFlags::SetDebugFlags(607, 0);
    if (mode == 0) {
      EXPECT_TRUE(ok) << ErrorText();
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_FALSE(ok) << mode;
      EXPECT_EQ(ErrorText(), "Sweep has invalid face-face intersections");
      EXPECT_EQ(printed, "checkSelfIntersections\n");
      gml_GeometricModel const* m = brp_ConstGetGM(l.ConstEvaluatedRep(), ftr_OWNER_ID);
      EXPECT_TRUE(!m || m->NumberOfFaces() == 0);
    }
  }
}

TEST_F(SweepTest, StatusLinesOfEachClassAndType) {
  auto profile = Circle(1);
  auto path = Straight(10);
  struct Row {
    bool later, shell;
    char const* text;
  } const rows[] = {{false, false, "prtF_Sweep solid feature, id:\t"},
                    {false, true, "prtF_Sweep shell feature, id:\t"},
                    {true, false, "prtF_Sweep1 solid feature, id:\t"},
                    {true, true, "prtF_Sweep1 shell feature, id:\t"}};
  for (Row const& r : rows) {
    ftr_FeatureList l;
    prtF_SweepBase* f = Make(l, r.later, r.shell, profile, path);
    EXPECT_EQ(f->GetDescription(), cow_String(r.shell ? "Shell sweep" : "Solid sweep"));
    ASSERT_TRUE(l.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    std::ostringstream out;
    f->Print(out);
    EXPECT_EQ(out.str(), r.text + std::to_string(f->GetId()) + "\n\tStatus\tOK\n");
  }
}

TEST_F(SweepTest, StoredFormsKeepTypeAndStatus) {
  auto profile = Circle(1);
  auto path = Straight(10);
  prtF_Sweep a(ftr_OWNER_ID, &list, *profile, *path, true);
  std::unique_ptr<prtF_Sweep> a2(tst_RoundTrip(a));
  EXPECT_EQ(a2->GetFeatureType(), 18);
  EXPECT_TRUE(a2->IsOk());
  EXPECT_EQ(a2->PathTool(), nullptr);
  prtF_Sweep1 b(ftr_OWNER_ID, &list, *profile, *path);
  auto bad = Branching();
  b.SetPathSketch(bad.get());
  EXPECT_FALSE(b.Regenerate(list));
  std::unique_ptr<prtF_Sweep1> b2(tst_RoundTrip(b));
  EXPECT_EQ(b2->GetFeatureType(), 2);
  EXPECT_FALSE(b2->IsOk());
  EXPECT_EQ(prtF_Sweep::TypeId(), 39780364u);
  EXPECT_EQ(prtF_Sweep1::TypeId(), 39780385u);
}
}  // namespace
