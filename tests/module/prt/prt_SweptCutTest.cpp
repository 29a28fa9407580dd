// Swept cuts and protrusions with their path sketch on the top face of a
// 100 x 100 x 20 block: grooves and ridges by volume along straight and
// bent paths in both forms, the profile stood across the path (turned for
// a cut), the path preparation's messages, the face-face and cell checks,
// the earlier form's message table and its refusal on virtual topology,
// status lines, copies and the stored forms with the profile placement.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "mem_OwnedAs.h"
#include "prtF_ModSweep.h"
#include "prt_BlockFixture.h"
#include "prt_Sketches.h"
#include "typ_DebugFlags.h"

namespace {
gsl_StLine const UpY(gsl_Point(0, 0, 0), gsl_Vector(0, 1, 0));
gsl_StLine const Down(gsl_Point(0, 0, 0), gsl_Vector(0, 0, -1));
gsl_StLine const Up(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
double const Block = prt_BlockFixture::Block;

using Sketch = std::unique_ptr<skc_Sketch>;

// The unit square standing on the sketch's x axis: [-0.5, 0.5] x [0, 1].
Sketch UnitSquare() { return Square(0.5, 0, 0.5); }

// A wall profile: the segment from the origin up the sketch's y axis.
Sketch Wall() {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateLine(P(0, 0), P(0, 1));
  return s;
}

// A later form whose swept solids come out as their faces alone.
class FacesOnlySweep : public prtF_ModSweep1 {
public:
  using prtF_ModSweep1::prtF_ModSweep1;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<FacesOnlySweep>(*this); }

protected:
  std::unique_ptr<gml_ToolGeometry> SweepAlongPath(gml_ToolGeometry const& profile) override {
    std::unique_ptr<gml_ToolGeometry> swept = prtF_ModSweep1::SweepAlongPath(profile);
    if (!swept) return swept;
    TopoDS_Compound faces;
    BRep_Builder b;
    b.MakeCompound(faces);
    for (TopExp_Explorer e(swept->Shape(), TopAbs_FACE); e.More(); e.Next()) b.Add(faces, e.Current());
    return std::make_unique<gml_ToolGeometry>(faces);
  }
};

// A later form that carries a profile placement, as a stored part may.
class PlacedSweep : public prtF_ModSweep1 {
public:
  using prtF_ModSweep1::prtF_ModSweep1;
  void Carry(std::unique_ptr<gml_BasePlacement const> p) { profilePlacement_ = std::move(p); }
};

class SweptCutTest : public prt_BlockFixture {
public:
  void TearDown() override {
    prtF_SetSketchResolver(nullptr);
    typ_DebugFlags::Reset();
  }
  // A sweep of either form on the top face, the path leaving the face's
  // centre (50, 50, 20) along +x.
  prtF_ModSweepBase* Make(bool later, int type, gml_BaseSketch& path, gml_BaseSketch& profile,
                          gsl_StLine const& profileUp, bool keep = false) {
    gmu_Plane top = PlaneAt(50, 50, 20);
    if (later)
      return new prtF_ModSweep1(ftr_OWNER_ID, &part, type, path, top, UpY, gml_TOP, profile, profileUp, gml_TOP, keep);
    return new prtF_ModSweep(ftr_OWNER_ID, &part, type, path, top, UpY, gml_TOP, profile, profileUp, gml_TOP);
  }
};

// ---- identity --------------------------------------------------------------------------

TEST_F(SweptCutTest, TypeIdentifiersAndRegistration) {
  EXPECT_EQ(prtF_ModSweep::TypeId(), 39780370u);
  EXPECT_EQ(prtF_ModSweep1::TypeId(), 39780382u);
  ExpectRegistered({prtF_ModSweep::TypeId(), prtF_ModSweep1::TypeId()}, prtF_ModBase::TypeId());
  auto path = Straight(10);
  auto profile = UnitSquare();
  for (int type : {12, 16, 22}) {
    SCOPED_TRACE(type);
    std::unique_ptr<prtF_ModSweepBase> f(Make(true, type, *path, *profile, Down, true));
    EXPECT_TRUE(f->IsOk());
    EXPECT_EQ(f->NmrSketches(), 2);
    EXPECT_EQ(f->ConstGetSketch(0)->GetID(), profile->GetID());
    EXPECT_EQ(f->ConstGetSketch(1)->GetID(), path->GetID());
    EXPECT_EQ(f->GetPlacement().GetSketchId(), path->GetID());
    EXPECT_FALSE(f->GetName().IsEmpty());
    EXPECT_EQ(f->GetParentIDs().Length(), 1);  // the block owns the plane
    ftr_Param const* keep = f->GetParamByName("keepInternalBoundaries");
    if (type == 16) EXPECT_EQ(keep, nullptr);
    else ASSERT_TRUE(keep && keep->value == 1.0);
    std::unique_ptr<prtF_ModSweepBase> e(Make(false, type, *path, *profile, Down));
    EXPECT_EQ(e->GetParams().Length(), 0);
    EXPECT_EQ(static_cast<prtF_ModSweep&>(*e).GetProfilePlacement().GetSketchId(), profile->GetID());
  }
}

// A type other than 12, 16 and 22: no sketches, parents or name, not OK,
// and every regeneration fails.
TEST_F(SweptCutTest, OtherTypesLeaveABareFeature) {
  auto path = Straight(10);
  auto profile = UnitSquare();
  for (bool later : {true, false}) {
    SCOPED_TRACE(later);
    std::unique_ptr<prtF_ModSweepBase> f(Make(later, 11, *path, *profile, Down, true));
    EXPECT_FALSE(f->IsOk());
    EXPECT_EQ(f->NmrSketches(), 0);
    EXPECT_EQ(f->GetParentIDs().Length(), 0);
    EXPECT_TRUE(f->GetName().IsEmpty());
    EXPECT_EQ(f->GetParams().Length(), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(f->Regenerate(list));
      EXPECT_FALSE(f->IsOk());
    }
    EXPECT_NEAR(Volume(), Block, 1e-9);
  }
}

// ---- geometry --------------------------------------------------------------------------

struct GeometryCase {
  char const* name;
  bool later;
  int type;
  std::function<Sketch()> path;
  std::function<Sketch()> profile;
  gsl_StLine up;
  double volume;  // change of the part's volume (its area for a wall)
};

std::vector<GeometryCase> GeometryCases() {
  double const pi = M_PI;
  auto straight = [] { return Straight(10); };
  auto bend = [] { return Bend(5); };
  return {
      {"CutAlongStraightPath", true, 16, straight, UnitSquare, Down, -10},
      {"CutAlongQuarterCircle", true, 16, bend, UnitSquare, Down, -5 * pi / 2},
      {"RidgeAlongStraightPath", true, 12, straight, UnitSquare, Up, 10},
      {"RidgeAlongQuarterCircle", true, 12, bend, UnitSquare, Up, 5 * pi / 2},
      {"WallAlongStraightPath", true, 22, straight, Wall, Up, 10},
      {"EarlierCutAlongStraightPath", false, 16, straight, UnitSquare, Down, -10},
      {"EarlierCutAlongQuarterCircle", false, 16, bend, UnitSquare, Down, -5 * pi / 2},
      {"EarlierRidgeAlongQuarterCircle", false, 12, bend, UnitSquare, Up, 5 * pi / 2},
      {"EarlierWallAlongQuarterCircle", false, 22, bend, Wall, Up, 5 * pi / 2},
  };
}

class SweptGeometryTest : public SweptCutTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(SweptGeometryTest, VolumeOfTheGrooveOrRidge) {
  GeometryCase const& c = GetParam();
  double area = Model()->Area();
  Sketch path = c.path(), profile = c.profile();
  prtF_ModSweepBase* f = Make(c.later, c.type, *path, *profile, c.up);
  ASSERT_TRUE(Add(f)) << ErrorText();
  EXPECT_TRUE(f->IsOk());
  EXPECT_EQ(f->PathTool(), nullptr);
  if (c.type == 22) {
    EXPECT_NEAR(Model()->Area() - area, c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(Volume(), Block, 1e-6 * Block);
  } else {
    EXPECT_NEAR(Volume() - Block, c.volume, 1e-6 * Block);
    EXPECT_EQ(Model()->NumberOfCells(), 1);
  }
  EXPECT_TRUE(BRepCheck_Analyzer(Model()->Body()).IsValid());
  // The profile stands at the path's start, its normal along the path for
  // a protrusion and against it for a cut.
  gp_Trsf const& m = f->ConstGetSketch(0)->GetTransform();
  EXPECT_NEAR(gp_Pnt(0, 0, 0).Transformed(m).Distance(gp_Pnt(50, 50, 20)), 0, 1e-9);
  EXPECT_NEAR(gp_Vec(0, 0, 1).Transformed(m).X(), c.type == 16 ? -1 : 1, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SweptGeometryTest, ::testing::ValuesIn(GeometryCases()),
                         [](auto const& info) { return std::string(info.param.name); });

// A protrusion that keeps internal boundaries leaves the ridge a cell of
// its own; one stored without the option gains it with 0.
TEST_F(SweptCutTest, KeepInternalBoundaries) {
  auto path = Straight(10);
  auto profile = UnitSquare();
  ftr_FeatureList saved(list);
  ASSERT_TRUE(Add(Make(true, 12, *path, *profile, Up, true))) << ErrorText();
  EXPECT_EQ(Model()->NumberOfCells(), 2);
  list = saved;
  // A cut has no keep parameter; as type 12 it is a protrusion stored
  // without one.
  std::unique_ptr<prtF_ModSweepBase> cut(Make(true, 16, *path, *profile, Up));
  cut->SetFeatureType(12);
  std::unique_ptr<prtF_ModSweep1> back(tst_RoundTrip(static_cast<prtF_ModSweep1&>(*cut)));
  static prtF_ModSweepBase const* held = nullptr;
  held = cut.get();
  prtF_SetSketchResolver([](ftr_FeatureList const&, int id) { return held->FindSketch(unsigned(id)); });
  ASSERT_TRUE(Add(back.release())) << ErrorText();
  ftr_Feature const* f = list.ConstGet(list.LastActiveId());
  ASSERT_NE(f->GetParamByName("keepInternalBoundaries"), nullptr);
  EXPECT_EQ(f->GetParamByName("keepInternalBoundaries")->value, 0.0);
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  EXPECT_NEAR(Volume(), Block + 10, 1e-6 * Block);
}

// ---- failures ------------------------------------------------------------------------------

struct FailureCase {
  std::string name;
  bool later;
  int type;
  std::function<prtF_ModSweepBase*(SweptCutTest&)> make;
  char const* message;
};

std::vector<FailureCase> FailureCases() {
  auto sweep = [](bool later, int type, std::function<Sketch()> path, std::function<Sketch()> profile,
                  gsl_StLine up) {
    return [=](SweptCutTest& t) {
      Sketch p = path(), q = profile();
      return t.Make(later, type, *p, *q, up);
    };
  };
  auto straight = [] { return Straight(10); };
  auto empty = [] { return std::make_unique<skc_Sketch>(); };
  // Up along the path's start: no plane across the path to stand on.
  gsl_StLine const along(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0));
  std::vector<FailureCase> rows;
  for (bool later : {true, false}) {
    std::string form = later ? "" : "Earlier";
    auto name = [&](char const* n) { return form + n; };
    rows.push_back({name("UpParallelToTheNormal"), later, 16, sweep(later, 16, straight, UnitSquare, along),
                    "Up direction is parallel to plane normal"});
    rows.push_back({name("NoSweepPath"), later, 12, sweep(later, 12, Branching, UnitSquare, Up),
                    "Can't make a sweep path from path sketch"});
    rows.push_back({name("OpenProfile"), later, 16, sweep(later, 16, straight, Wall, Down),
                    "Can't build a section from profile sketch"});
    rows.push_back({name("ShellWithoutWires"), later, 22, sweep(later, 22, straight, empty, Up),
                    "Can't build a section from profile sketch"});
    rows.push_back({name("PathPlaneUpAlongItsNormal"), later, 12,
                    [later](SweptCutTest& t) {
                      Sketch p = Straight(10), q = UnitSquare();
                      gmu_Plane top = t.PlaneAt(50, 50, 20);
                      if (later)
                        return static_cast<prtF_ModSweepBase*>(new prtF_ModSweep1(
                            ftr_OWNER_ID, &t.part, 12, *p, top, Up, gml_TOP, *q, Up, gml_TOP, false));
                      return static_cast<prtF_ModSweepBase*>(
                          new prtF_ModSweep(ftr_OWNER_ID, &t.part, 12, *p, top, Up, gml_TOP, *q, Up, gml_TOP));
                    },
                    "Can't realign sketch on plane of sweep path"});
  }
  // A circle of radius 2 along a bend of radius 1 crosses itself: the
  // earlier form always checks.
  rows.push_back({"EarlierSelfIntersecting", false, 12,
                  sweep(false, 12, [] { return Bend(1); }, [] { return Circle(2); }, Up),
                  "Can't perform the sweep as swept faces self-intersect"});
  // Its face alone swept: no cells.
  for (int type : {12, 16})
    rows.push_back({type == 12 ? "SolidWithoutCells" : "CutWithoutCells", true, type,
                    [type](SweptCutTest& t) -> prtF_ModSweepBase* {
                      Sketch p = Straight(10), q = UnitSquare();
                      return new FacesOnlySweep(ftr_OWNER_ID, &t.part, type, *p, t.PlaneAt(50, 50, 20), UpY, gml_TOP,
                                                *q, type == 12 ? Up : Down, gml_TOP, false);
                    },
                    "No cells, can't perform the solid sweep"});
  return rows;
}

class SweptFailureTest : public SweptCutTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure leaves the part's faces, ids and volume as they were, holds
// no path tool and reports not OK; a twin fails the same way.
TEST_P(SweptFailureTest, MessageAndPartUnchanged) {
  FailureCase const& c = GetParam();
  State state = PartState();
  prtF_ModSweepBase* f = c.make(*this);
  std::unique_ptr<prtF_ModSweepBase> twin = mem_OwnedAs<prtF_ModSweepBase>(f->Copy());
  cax_ClearError();
  EXPECT_FALSE(Add(f));
  EXPECT_EQ(ErrorText(), c.message);
  ExpectUnchanged(state);
  ExpectTwinFails(*twin, c.message);
  EXPECT_EQ(twin->PathTool(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SweptFailureTest, ::testing::ValuesIn(FailureCases()),
                         [](auto const& info) { return info.param.name; });

// The later form checks crossing faces only when asked: cuts and shells by
// the list's "checkSelfIntersection" option, solids also under debug flag
// 607 at level 1. Unasked, the crossing sweep is applied.
TEST_F(SweptCutTest, LaterFormChecksCrossingFacesOnRequest) {
  struct Row {
    char const* name;
    int type;
    bool option;
    int flag;
    bool checked;
  } const rows[] = {{"solid, unasked", 12, false, 0, false}, {"solid, option", 12, true, 0, true},
                    {"solid, flag 1", 12, false, 1, true},   {"cut, unasked", 16, false, 0, false},
                    {"cut, option", 16, true, 0, true},      {"cut, flag 1", 16, false, 1, false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    ftr_FeatureList saved(list);
    list.SetFeatureOption("checkSelfIntersection", r.option ? 1 : 0);
    typ_DebugFlags::SetDebugFlags(607, r.flag);
    // A circle of radius 2 along a bend of radius 1, off the block's edge
    // at (0, 50, 20) so that the cut meets it.
    Sketch path = Bend(1), profile = Circle(2);
    gsl_Plane top(gsl_Point(1, 50, 20), gsl_Vector(0, 0, 1));
    double before = Volume();
    cax_ClearError();
    bool ok = Add(new prtF_ModSweep1(ftr_OWNER_ID, &part, r.type, *path, top, UpY, gml_TOP, *profile,
                                     r.type == 12 ? Up : Down, gml_TOP, false));
    typ_DebugFlags::SetDebugFlags(607, 0);
    if (r.checked) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(ErrorText(), "Sweep has invalid face-face intersections");
      EXPECT_EQ(Volume(), before);
    } else {
      EXPECT_TRUE(ok) << ErrorText();
      EXPECT_GT(std::fabs(Volume() - before), 1.0);
    }
    list = saved;
  }
}

// The earlier form refuses to build on virtual topology, without a message
// and still OK; the later form builds.
TEST_F(SweptCutTest, EarlierFormRefusesOnVirtualTopology) {
  ASSERT_TRUE(Add(new tst_VirtualMark(&list)));
  ASSERT_TRUE(Model()->HasVirtualComps());
  auto path = Straight(10);
  auto profile = UnitSquare();
  std::unique_ptr<prtF_ModSweepBase> earlier(Make(false, 16, *path, *profile, Down));
  earlier->SetFeatureList(&list);
  cax_ClearError();
  EXPECT_FALSE(earlier->Regenerate(list));
  EXPECT_EQ(ErrorText(), "");
  EXPECT_TRUE(earlier->IsOk());
  EXPECT_EQ(earlier->PathTool(), nullptr);
  EXPECT_NEAR(Volume(), Block, 1e-9);
  std::unique_ptr<prtF_ModSweepBase> later(Make(true, 16, *path, *profile, Down));
  EXPECT_TRUE(later->Regenerate(list)) << ErrorText();
  EXPECT_NEAR(Volume(), Block - 10, 1e-6 * Block);
}

// The earlier form's message table by code; any other code gives "".
TEST(SweepMessageTable, TextsByCode) {
  struct Row {
    int code;
    char const* text;
  } const rows[] = {{0, "Can't regenerate plane of sweep path"},
                    {1, "Can't regenerate up direction of sweep path"},
                    {2, "Can't realign sketch on plane of sweep path"},
                    {3, "Can't regenerate background on sweep path sketch"},
                    {4, "Can't make a sweep path from path sketch"},
                    {5, "Can't regenerate the 'up' direction of section"},
                    {6, "Up direction is parallel to plane normal"},
                    {7, "Can't regenerate background on section sketch"},
                    {8, "Can't build a sweep path"},
                    {9, "Can't build a section from profile sketch"},
                    {10, "Can't build a section"},
                    {11, "Can't perform the sweep"},
                    {12, "Can't perform the boolean"},
                    {13, "Can't perform the sweep as swept faces self-intersect"},
                    {-1, ""},
                    {14, ""},
                    {99, ""}};
  for (Row const& r : rows) EXPECT_EQ(prtF_ModSweep::MessageText(r.code).Std(), r.text) << r.code;
}

// ---- status lines, copies and stored forms --------------------------------------------------

TEST_F(SweptCutTest, StatusLinesByType) {
  struct Row {
    int type;
    char const* text;
  } const rows[] = {{12, "Swept solid protrusion feature, id:\t"},
                    {16, "Swept cut feature, id:\t"},
                    {22, "Swept shell protrusion feature, id:\t"}};
  auto path = Straight(10);
  auto profile = UnitSquare();
  for (bool later : {true, false}) {
    for (Row const& r : rows) {
      SCOPED_TRACE(r.type);
      std::unique_ptr<prtF_ModSweepBase> f(Make(later, r.type, *path, *profile, Up));
      ExpectStatusLines(*f, r.text);
    }
    std::unique_ptr<prtF_ModSweepBase> odd(Make(later, 15, *path, *profile, Up));
    std::ostringstream out;
    odd->Print(out);
    EXPECT_EQ(out.str(), "Unknown feature type, id:\t" + std::to_string(odd->GetId()) + "\n\tStatus\tnot OK\n");
  }
}

TEST_F(SweptCutTest, StoredFormsKeepEveryField) {
  auto path = Straight(10);
  auto profile = UnitSquare();
  prtF_ModSweep1 f(ftr_OWNER_ID, &part, 22, *path, PlaneAt(50, 50, 20), UpY, gml_LEFT, *profile, Down, gml_BOTTOM,
                   true);
  // Built by its constructor: a null placement written and read back.
  EXPECT_EQ(f.ProfilePlacement(), nullptr);
  std::unique_ptr<prtF_ModSweep1> back(tst_RoundTrip(f));
  EXPECT_EQ(back->ProfilePlacement(), nullptr);
  EXPECT_EQ(back->GetFeatureType(), 22);
  EXPECT_TRUE(back->IsOk());
  EXPECT_EQ(back->GetModellingSpace(), bdo_THREE_D);
  EXPECT_EQ(back->GetOrientation(), gml_LEFT);
  EXPECT_EQ(back->GetProfileOrientation(), gml_BOTTOM);
  EXPECT_EQ(back->ProfileUpDirection().ConstGet()->Direction().z(), -1.0);
  EXPECT_EQ(back->GetPlacement().GetSketchId(), path->GetID());
  EXPECT_EQ(back->PathTool(), nullptr);
  EXPECT_EQ(back->GetParamByName("keepInternalBoundaries")->value, 1.0);

  prtF_ModSweep e(ftr_OWNER_ID, &part, 16, *path, PlaneAt(50, 50, 20), UpY, gml_TOP, *profile, Up, gml_RIGHT);
  std::unique_ptr<prtF_ModSweep> eb(tst_RoundTrip(e));
  EXPECT_EQ(eb->GetFeatureType(), 16);
  EXPECT_TRUE(eb->IsOk());
  EXPECT_EQ(eb->GetProfilePlacement().GetSketchId(), profile->GetID());
  EXPECT_EQ(eb->GetProfileOrientation(), gml_RIGHT);
  EXPECT_EQ(eb->ProfileUpDirection().ConstGet()->Direction().z(), 1.0);
  EXPECT_EQ(eb->PathTool(), nullptr);
}

// A profile placement that a stored part supplies is shared by copies and
// released with the last of them.
TEST_F(SweptCutTest, StoredProfilePlacementIsSharedByCopies) {
  auto path = Straight(10);
  auto profile = UnitSquare();
  PlacedSweep f(ftr_OWNER_ID, &part, 16, *path, PlaneAt(50, 50, 20), UpY, gml_TOP, *profile, Down, gml_TOP, false);
  f.Carry(gml_BasePlacement::ForSketch(*profile));
  std::unique_ptr<prtF_ModSweep1> read(tst_RoundTrip(static_cast<prtF_ModSweep1&>(f)));
  ASSERT_NE(read->ProfilePlacement(), nullptr);
  EXPECT_EQ(read->ProfilePlacement()->DynTypeId(), skc_NewPlacement::TypeId());
  EXPECT_EQ(read->ProfilePlacement()->GetSketchId(), profile->GetID());
  std::weak_ptr<gml_BasePlacement const> watch = read->ProfilePlacement();
  std::unique_ptr<ftr_Feature> copy(read->Copy());
  std::unique_ptr<ftr_Feature> second(copy->Copy());
  EXPECT_EQ(static_cast<prtF_ModSweep1&>(*copy).ProfilePlacement(), read->ProfilePlacement());
  read.reset();
  copy.reset();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(static_cast<prtF_ModSweep1&>(*second).ProfilePlacement()->GetSketchId(), profile->GetID());
  // Written again from the last copy, it is still there.
  std::unique_ptr<prtF_ModSweep1> again(tst_RoundTrip(static_cast<prtF_ModSweep1&>(*second)));
  ASSERT_NE(again->ProfilePlacement(), nullptr);
  second.reset();
  EXPECT_TRUE(watch.expired());
  // The regeneration does not use it.
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f.Copy()))) << ErrorText();
  EXPECT_NEAR(Volume(), Block - 10, 1e-6 * Block);
}
}  // namespace
