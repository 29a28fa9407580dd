// Cuts and protrusions on a plane of a part: the placement regeneration and
// its messages, the parameter checks of the extruded forms, their geometry
// on a 100 x 100 x 20 block, the descriptions and status lines, copies and
// the stored forms.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt2d.hxx>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gmu_Plane.h"
#include "gsl_Util.h"
#include "mem_OwnedAs.h"
#include "prtF_Extrude.h"
#include "prtF_Hole.h"
#include "prtF_ModExt.h"
#include "prt_BlockFixture.h"
#include "prt_Sketches.h"
#include "skc_Factories.h"
#include "ske_Sketch.h"
#include "tst_Support.h"
#include "typ_DebugFlags.h"

namespace {
gsl_StLine const UpY(gsl_Point(0, 0, 0), gsl_Vector(0, 1, 0));
double const Block = prt_BlockFixture::Block;

class CutTest : public prt_BlockFixture {
public:
  void TearDown() override { prtF_SetSketchResolver(nullptr); }
  prtF_ModExt1* Blind(int type, double depth, gsl_Plane const& plane, bool flip = false, bool keep = false,
                      double half = 5, bool twist = false, double pitch = 0, bool draft = false, double angle = 0) {
    auto s = Square(half);
    return new prtF_ModExt1(ftr_OWNER_ID, &list, type, *s, plane, UpY, gml_TOP, depth, twist, pitch, draft, angle,
                            flip, keep);
  }
};

// ---- identity --------------------------------------------------------------------------

TEST_F(CutTest, TypeIdentifiersAndRegistration) {
  EXPECT_EQ(prtF_ModBase::TypeId(), 39780357u);
  EXPECT_EQ(prtF_ModExt::TypeId(), 39780356u);
  EXPECT_EQ(prtF_ModExt1::TypeId(), 39780380u);
  EXPECT_EQ(prtF_Hole::TypeId(), 39780360u);
  cls_ClassRegistrar& reg = cls_ClassRegistrar::Global();
  ASSERT_NE(reg.Find(prtF_ModBase::TypeId()), nullptr);
  EXPECT_FALSE(reg.Find(prtF_ModBase::TypeId())->IsCreatable());
  for (unsigned t : {prtF_ModExt::TypeId(), prtF_ModExt1::TypeId(), prtF_Hole::TypeId()}) {
    ASSERT_NE(reg.Find(t), nullptr);
    EXPECT_TRUE(reg.Find(t)->IsCreatable());
    EXPECT_EQ(reg.Find(t)->ParentTypeId(), t == prtF_Hole::TypeId() ? prtF_Feature::TypeId() : prtF_ModBase::TypeId());
  }
}

// A type a constructor does not take: not OK, no sketch, parents,
// parameters or name.
TEST_F(CutTest, RefusedTypesLeaveABareFeature) {
  auto s = Square(5);
  gmu_Plane top = PlaneAt(50, 50, 20);
  std::vector<std::unique_ptr<prtF_ModExtBase>> refused;
  refused.emplace_back(new prtF_ModExt1(ftr_OWNER_ID, &list, 14, *s, top, UpY, gml_TOP, 5, false, 0, false, 0, false, false));
  refused.emplace_back(new prtF_ModExt1(ftr_OWNER_ID, &list, 10, *s, top, UpY, gml_TOP, false, 0, false, 0, false));
  refused.emplace_back(new prtF_ModExt1(ftr_OWNER_ID, &list, 13, *s, top, UpY, gml_TOP, *FaceAt(50, 50, 0), false, 0,
                                        false, 0, false, false));
  refused.emplace_back(new prtF_ModExt(ftr_OWNER_ID, &list, 61, *s, top, UpY, gml_TOP, 5));
  refused.emplace_back(new prtF_ModExt(ftr_OWNER_ID, &list, 13, *s, top, UpY, gml_TOP));
  refused.emplace_back(new prtF_ModExt(ftr_OWNER_ID, &list, 14, *s, top, UpY, gml_TOP, *FaceAt(50, 50, 0)));
  for (auto const& f : refused) {
    SCOPED_TRACE(f->GetFeatureType());
    EXPECT_FALSE(f->IsOk());
    EXPECT_EQ(f->NmrSketches(), 0);
    EXPECT_EQ(f->GetParentIDs().Length(), 0);
    EXPECT_EQ(f->GetParams().Length(), 0);
    EXPECT_TRUE(f->GetName().IsEmpty());
  }
}

// ---- placement regeneration --------------------------------------------------------------

// A feature whose sketch background cannot be followed.
class NoBackground : public prtF_ModExt1 {
public:
  using prtF_ModExt1::prtF_ModExt1;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<NoBackground>(*this); }
  bool RecalculateBackground(ftr_FeatureList const*, gml_BaseSketch&) override { return false; }
};

// Each step of the placement regeneration, made to fail in turn: the part's
// geometry stays as it was.
TEST_F(CutTest, EachPlacementStepFailsWithItsMessage) {
  // A pocket whose floor (z = 15) and floor edge carry the plane and line of
  // the first two rows; suppressing it removes both. (They name the block
  // as their owner, so the row's feature does not follow the pocket.)
  ASSERT_TRUE(Add(Blind(13, 5, PlaneAt(50, 50, 20), false, false, 20))) << ErrorText();
  int pocket = list.LastActiveId();
  gmu_Plane floor(*FaceAt(50, 50, 15), blockId);
  gml_EdgeGI* floorEdge = gml_Cast<gml_EdgeGI>(Model()->FindAt(gml_EdgeKind, gsl_Point(50, 30, 15)));
  ASSERT_NE(floorEdge, nullptr);
  gmu_StLine alongFloor(*floorEdge, blockId);
  gmu_Plane top = PlaneAt(10, 10, 20);
  struct Row {
    char const* name;
    std::function<prtF_ModExt1*(gml_BaseSketch&)> make;
    bool afterRemoval;  // fails only once the pocket is suppressed
    char const* message;
  };
  Row const rows[] = {
      {"plane", [&](gml_BaseSketch& s) {
         return new prtF_ModExt1(ftr_OWNER_ID, &list, 10, s, floor, UpY, gml_TOP, 2, false, 0, false, 0, false, false);
       }, true, "Can't regenerate sketch plane"},
      {"up direction", [&](gml_BaseSketch& s) {
         return new prtF_ModExt1(ftr_OWNER_ID, &list, 10, s, top, alongFloor, gml_TOP, 2, false, 0, false, 0, false,
                                 false);
       }, true, "Can't regenerate up direction"},
      {"realign", [&](gml_BaseSketch& s) {
         gsl_StLine normal(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
         return new prtF_ModExt1(ftr_OWNER_ID, &list, 10, s, top, normal, gml_TOP, 2, false, 0, false, 0, false, false);
       }, false, "Can't realign the sketch"},
      {"background", [&](gml_BaseSketch& s) {
         return new NoBackground(ftr_OWNER_ID, &list, 10, s, top, UpY, gml_TOP, 2, false, 0, false, 0, false, false);
       }, false, "Can't regenerate background on sketch"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ftr_FeatureList saved(list);
    auto s = Square(2, -30, -30);
    cax_ClearError();
    bool added = Add(row.make(*s));
    if (row.afterRemoval) {
      ASSERT_TRUE(added) << ErrorText();
      int id = list.LastActiveId();
      cax_ClearError();
      list.Suppress(pocket);
      EXPECT_FALSE(list.ConstGet(id)->IsSuppressed());
      EXPECT_FALSE(list.ConstGet(id)->IsOk());
    } else {
      double before = Volume();
      EXPECT_FALSE(added);
      EXPECT_NEAR(Volume(), before, 1e-9);
    }
    EXPECT_EQ(ErrorText(), row.message);
    list = saved;
  }
}

// A to-face cut whose face an earlier feature removed: the message, and
// FindUpToFace leaves the up-to face null.
TEST_F(CutTest, RemovedUpToFaceFailsAndStaysNull) {
  ASSERT_TRUE(Add(Blind(13, 5, PlaneAt(50, 50, 20), false, false, 20))) << ErrorText();
  int pocket = list.LastActiveId();
  auto s = Square(5);
  ASSERT_TRUE(Add(new prtF_ModExt1(ftr_OWNER_ID, &list, 61, *s, PlaneAt(50, 50, 0), UpY, gml_TOP, *FaceAt(50, 50, 15),
                                   false, 0, false, 0, false, false)))
      << ErrorText();
  int toFace = list.LastActiveId();
  EXPECT_NEAR(Volume(), Block - 40 * 40 * 5 - 10 * 10 * 15, 1e-6 * Block);
  auto* f = static_cast<prtF_ModExt1*>(list.Get(toFace));
  EXPECT_NE(f->GetUpToFace(), nullptr);
  ASSERT_TRUE(list.Get(pocket)->SetParamValue("depth", 20));
  cax_ClearError();
  EXPECT_FALSE(list.Regenerate());
  f = static_cast<prtF_ModExt1*>(list.Get(toFace));
  EXPECT_FALSE(f->IsOk());
  EXPECT_EQ(ErrorText(), "Can't regenerate to-surface");
  // Under debug flag 607 at 2 the search says what it missed.
  typ_DebugFlags::SetDebugFlags(607, 2);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f->FindUpToFace());
  std::string said = testing::internal::GetCapturedStderr();
  typ_DebugFlags::Reset();
  EXPECT_NE(said.find("module/prt/ftr/impl/prtF_ModBase"), std::string::npos) << said;
  EXPECT_NE(said.find("Warning - couldn't find face by persid  " + std::to_string(f->GetUpToFaceDescriptor()->PersistentId()) + ","),
            std::string::npos)
      << said;
  EXPECT_EQ(f->GetUpToFace(), nullptr);
}

// ---- parameter cases -----------------------------------------------------------------------

struct Case {
  char const* name;
  std::function<prtF_ModExt1*(CutTest&)> make;
  bool ok;
  char const* message;
  int type;  // after construction
  double addedVolume;
};

class CutCaseTest : public CutTest, public ::testing::WithParamInterface<int> {};

double const tol = gsl_Util::DistanceResolution();

std::vector<Case> const& Cases() {
  static std::vector<Case> const cases = {
      {"flat protrusion", [](CutTest& t) { return t.Blind(10, tol / 2, t.PlaneAt(50, 50, 20)); }, true, "",
       7, 0},
      {"flat shell", [](CutTest& t) { return t.Blind(20, tol / 2, t.PlaneAt(50, 50, 20)); }, true, "", 8, 0},
      {"flat cut", [](CutTest& t) { return t.Blind(13, tol / 2, t.PlaneAt(50, 50, 20)); }, false,
       "Extrude distance is zero or negative", 13, 0},
      {"depth 100000", [](CutTest& t) { return t.Blind(10, 100000, t.PlaneAt(50, 50, 20)); }, true, "", 10,
       100.0 * 100000},
      {"depth 100001", [](CutTest& t) { return t.Blind(10, 100001, t.PlaneAt(50, 50, 20)); }, false,
       "Extrude Distance has to be in the range: 1e-05 < value<  1e+05", 10, 0},
      {"pitch 100001",
       [](CutTest& t) { return t.Blind(10, 10, t.PlaneAt(50, 50, 20), false, false, 5, true, 100001); },
       false, "Pitch magnitude should be less than 1e+05", 10, 0},
      {"draft 90",
       [](CutTest& t) { return t.Blind(10, 10, t.PlaneAt(50, 50, 20), false, false, 5, false, 0, true, 90); },
       false, "Draft Angle cannot be 90.0 or greater ", 10, 0},
      {"draft -90",
       [](CutTest& t) { return t.Blind(10, 10, t.PlaneAt(50, 50, 20), false, false, 5, false, 0, true, -90); },
       false, "Draft Angle cannot be 90.0 or greater ", 10, 0},
      {"draft 91",
       [](CutTest& t) { return t.Blind(10, 10, t.PlaneAt(50, 50, 20), false, false, 5, false, 0, true, 91); },
       false, "Draft Angle should be in the range -90.0 < value < 90.0", 10, 0},
  };
  return cases;
}
}  // namespace

TEST_P(CutCaseTest, ParameterCase) {
  Case const& c = Cases()[std::size_t(GetParam())];
  std::unique_ptr<prtF_ModExt1> f(c.make(*this));
  EXPECT_EQ(f->GetFeatureType(), c.type);
  if (c.type == 7 || c.type == 8) EXPECT_EQ(f->GetParams().Length(), 0);
  double before = Volume();
  int faces = Model()->NumberOfFaces();
  cax_ClearError();
  bool ok = Add(f.release());
  EXPECT_EQ(ok, c.ok) << ErrorText();
  if (!c.ok) {
    EXPECT_EQ(ErrorText(), c.message);
    EXPECT_NEAR(Volume(), before, 1e-9);
    EXPECT_EQ(Model()->NumberOfFaces(), faces);
  } else {
    EXPECT_NEAR(Volume(), before + c.addedVolume, 1e-6 * (before + c.addedVolume));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, CutCaseTest, ::testing::Range(0, int(Cases().size())),
                         [](::testing::TestParamInfo<int> const& i) {
                           std::string n = Cases()[std::size_t(i.param)].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

namespace {
// "flipExtrudeDirection" set to 5 reads as true and is written back as 1.
TEST_F(CutTest, FlipParameterIsReadAsAFlag) {
  ASSERT_TRUE(Add(Blind(10, 10, PlaneAt(50, 50, 20))));
  int id = list.LastActiveId();
  EXPECT_NEAR(Model()->BBox().High().z(), 30, 1e-6);
  ASSERT_TRUE(list.Get(id)->SetParamValue("flipExtrudeDirection", 5));
  ASSERT_TRUE(list.Regenerate()) << ErrorText();
  auto const* f = static_cast<prtF_ModExt1 const*>(list.ConstGet(id));
  EXPECT_TRUE(f->GetFlip());
  EXPECT_EQ(f->GetParamByName("flipExtrudeDirection")->value, 1.0);
  // Flipped, the protrusion runs into the block.
  EXPECT_NEAR(Model()->BBox().High().z(), 20, 1e-6);
  EXPECT_NEAR(Volume(), Block, 1e-6 * Block);
}

// A type-10 feature stored without "keepInternalBoundaries" gains it with 0
// and unites with keep false.
TEST_F(CutTest, MissingKeepParameterIsAddedAsFalse) {
  auto s = Square(5);
  // A blind cut turned up by its flip has no keep parameter; as type 10 it
  // is a protrusion stored without one.
  prtF_ModExt1 cut(ftr_OWNER_ID, &list, 13, *s, PlaneAt(50, 50, 20), UpY, gml_TOP, 10, false, 0, false, 0, true, false);
  cut.SetFeatureType(10);
  ASSERT_EQ(cut.GetParamByName("keepInternalBoundaries"), nullptr);
  std::unique_ptr<prtF_ModExt1> back(tst_RoundTrip(cut));
  static gml_BaseSketch const* held = nullptr;
  held = cut.ConstGetSketch(0);
  prtF_SetSketchResolver([](ftr_FeatureList const&, int id) { return unsigned(id) == held->GetID() ? held : nullptr; });
  ASSERT_TRUE(Add(back.release())) << ErrorText();
  auto const* f = list.ConstGet(list.LastActiveId());
  ASSERT_NE(f->GetParamByName("keepInternalBoundaries"), nullptr);
  EXPECT_EQ(f->GetParamByName("keepInternalBoundaries")->value, 0.0);
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  EXPECT_NEAR(Volume(), Block + 1000, 1e-6 * Block);
}

// In an axisymmetric part a protrusion's centre line must be the y axis; a
// cut is not tested.
TEST_F(CutTest, AxisymmetricProtrusionNeedsTheYAxis) {
  ftr_Theory axial;
  axial.space = ftr_Theory::AXISYMMETRIC;
  ftr_FeatureList part(axial);
  ASSERT_TRUE(part.RegenerateFeatureAndAppend(
      std::make_unique<tst_ToolFeature>(&part, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 100, 20).Shape())));
  gml_GeometricModel const* m = brp_ConstGetGM(part.ConstEvaluatedRep(), ftr_OWNER_ID);
  gmu_Plane top(*gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(50, 50, 20))), part.LastActiveId());
  for (int type : {10, 13}) {
    auto s = Square(5, 10, 0);
    int axis = skc_GeomFactory(s.get()).CreateLine(P(3, -10), P(3, 10), 2);
    ASSERT_TRUE(s->SetCenterLine(axis));
    cax_ClearError();
    bool ok = part.RegenerateFeatureAndAppend(std::make_unique<prtF_ModExt1>(
        ftr_OWNER_ID, &part, type, *s, top, UpY, gml_TOP, 4, false, 0, false, 0, false, false));
    if (type == 10) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(ErrorText(), "Centerline must lie on the Y-axis");
    } else {
      EXPECT_TRUE(ok) << ErrorText();
    }
  }
}

// ---- geometry --------------------------------------------------------------------------------

TEST_F(CutTest, CutsAndProtrusionsOnTheBlock) {
  struct Row {
    char const* name;
    std::function<ftr_Feature*(CutTest&)> make;
    double volume;
  };
  Row const rows[] = {
      {"blind cut 5", [](CutTest& t) { return t.Blind(13, 5, t.PlaneAt(50, 50, 20)); }, Block - 500},
      {"through-all cut", [](CutTest& t) {
         auto s = Square(5);
         return new prtF_ModExt1(ftr_OWNER_ID, &t.list, 14, *s, t.PlaneAt(50, 50, 20), UpY, gml_TOP, false, 0, false,
                                 0, false);
       }, Block - 2000},
      {"protrusion 10", [](CutTest& t) { return t.Blind(10, 10, t.PlaneAt(50, 50, 20)); }, Block + 1000},
      {"earlier blind cut 5", [](CutTest& t) {
         auto s = Square(5);
         return new prtF_ModExt(ftr_OWNER_ID, &t.list, 13, *s, t.PlaneAt(50, 50, 20), UpY, gml_TOP, 5);
       }, Block - 500},
      {"earlier through-all cut", [](CutTest& t) {
         auto s = Square(5);
         return new prtF_ModExt(ftr_OWNER_ID, &t.list, 14, *s, t.PlaneAt(50, 50, 20), UpY, gml_TOP);
       }, Block - 2000},
      {"earlier protrusion 10", [](CutTest& t) {
         auto s = Square(5);
         return new prtF_ModExt(ftr_OWNER_ID, &t.list, 10, *s, t.PlaneAt(50, 50, 20), UpY, gml_TOP, 10);
       }, Block + 1000},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ftr_FeatureList saved(list);
    ASSERT_TRUE(Add(row.make(*this))) << ErrorText();
    EXPECT_NEAR(Volume(), row.volume, 1e-6 * row.volume);
    EXPECT_EQ(Model()->NumberOfCells(), 1);
    list = saved;
  }
}

// Up to a parallel inner face: a square cut up from the bottom stops at the
// floor of a pocket; a protrusion from a plane above the part stops at the
// block's top.
TEST_F(CutTest, ToFaceStopsAtTheFace) {
  ASSERT_TRUE(Add(Blind(13, 5, PlaneAt(50, 50, 20), false, false, 20))) << ErrorText();
  double pocketed = Block - 40 * 40 * 5;
  EXPECT_NEAR(Volume(), pocketed, 1e-6 * Block);
  auto s = Square(5);
  ASSERT_TRUE(Add(new prtF_ModExt1(ftr_OWNER_ID, &list, 61, *s, PlaneAt(50, 50, 0), UpY, gml_TOP, *FaceAt(50, 50, 15),
                                   false, 0, false, 0, false, false)))
      << ErrorText();
  EXPECT_NEAR(Volume(), pocketed - 10 * 10 * 15, 1e-6 * Block);
  // Down from z = 50 to the top face (z = 20) outside the pocket.
  gsl_Plane above(gsl_Point(10, 10, 50), gsl_Vector(0, 0, -1));
  auto p = Square(2);
  ASSERT_TRUE(Add(new prtF_ModExt1(ftr_OWNER_ID, &list, 60, *p, above, UpY, gml_TOP, *FaceAt(10, 10, 20), false, 0,
                                   false, 0, false, false)))
      << ErrorText();
  EXPECT_NEAR(Volume(), pocketed - 1500 + 4 * 4 * 30, 1e-6 * Block);
}

// A profile of two separate squares: each piece stops at the face.
TEST_F(CutTest, TwoRegionsStopAtTheFace) {
  auto s = Square(2);
  skc_GeomFactory(s.get()).CreateRectangle(P(-2, 18), P(2, 22));
  gsl_Plane above(gsl_Point(10, 10, 50), gsl_Vector(0, 0, -1));
  ASSERT_TRUE(Add(new prtF_ModExt1(ftr_OWNER_ID, &list, 60, *s, above, UpY, gml_TOP, *FaceAt(10, 10, 20), false, 0,
                                   false, 0, false, false)))
      << ErrorText();
  EXPECT_NEAR(Volume(), Block + 2 * 4 * 4 * 30, 1e-6 * Block);
  EXPECT_NEAR(Model()->BBox().High().z(), 50, 1e-6);
}

// A shell protrusion up to a face: the open profile's walls stop there.
TEST_F(CutTest, ShellToFaceStopsAtTheFace) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  f.CreateLine(P(0, 0), P(4, 0));
  f.CreateLine(P(4, 0), P(4, 4));
  gsl_Plane above(gsl_Point(10, 10, 50), gsl_Vector(0, 0, -1));
  double area = Model()->Area();
  ASSERT_TRUE(Add(new prtF_ModExt1(ftr_OWNER_ID, &list, 62, *s, above, UpY, gml_TOP, *FaceAt(10, 10, 20), false, 0,
                                   false, 0, false, false)))
      << ErrorText();
  EXPECT_NEAR(Model()->Area(), area + 8 * 30, 1e-6 * area);
  EXPECT_NEAR(Volume(), Block, 1e-6 * Block);
}

// The earlier form goes up to the face the same way.
TEST_F(CutTest, EarlierFormStopsAtTheFace) {
  ASSERT_TRUE(Add(Blind(13, 5, PlaneAt(50, 50, 20), false, false, 20))) << ErrorText();
  auto s = Square(5);
  ASSERT_TRUE(Add(new prtF_ModExt(ftr_OWNER_ID, &list, 61, *s, PlaneAt(50, 50, 0), UpY, gml_TOP, *FaceAt(50, 50, 15))))
      << ErrorText();
  EXPECT_NEAR(Volume(), Block - 40 * 40 * 5 - 10 * 10 * 15, 1e-6 * Block);
  EXPECT_EQ(static_cast<prtF_ModExt const*>(list.ConstGet(list.LastActiveId()))->GetDistance(), 100000.0);
}

// Virtual topology on the part stops the earlier form after its parameters:
// no message, its ok flag as it was, the part untouched. The later form cuts.
TEST_F(CutTest, VirtualTopologyStopsTheEarlierForm) {
  ASSERT_TRUE(Add(new tst_VirtualMark(&list)));
  ASSERT_TRUE(Model()->HasVirtualComps());
  double before = Volume();
  auto s = Square(5);
  prtF_ModExt earlier(ftr_OWNER_ID, &list, 13, *s, PlaneAt(50, 50, 20), UpY, gml_TOP, 5);
  ASSERT_TRUE(earlier.IsOk());
  cax_ClearError();
  EXPECT_FALSE(earlier.Regenerate(list));
  EXPECT_TRUE(earlier.IsOk());
  EXPECT_EQ(ErrorText(), "");
  EXPECT_EQ(Volume(), before);
  ASSERT_TRUE(Add(Blind(13, 5, PlaneAt(50, 50, 20)))) << ErrorText();
  EXPECT_NEAR(Volume(), Block - 500, 1e-6 * Block);
}

// Keeping internal boundaries leaves the shared face between two cells.
TEST_F(CutTest, KeptBoundaryMakesTwoCells) {
  ASSERT_TRUE(Add(Blind(10, 10, PlaneAt(50, 50, 20), false, true))) << ErrorText();
  EXPECT_NEAR(Volume(), Block + 1000, 1e-6 * Block);
  EXPECT_EQ(Model()->NumberOfCells(), 2);
  gml_FaceGI* shared = FaceAt(50, 50, 20);
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(shared->PtrFrontCell(), nullptr);
  EXPECT_NE(shared->PtrBackCell(), nullptr);
}

// A flipped direction extrudes the other way: from a plane above the block,
// down onto it instead of up.
TEST_F(CutTest, FlipExtrudesTheOtherWay) {
  gsl_Plane above(gsl_Point(50, 50, 30), gsl_Vector(0, 0, 1));
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip);
    ftr_FeatureList saved(list);
    ASSERT_TRUE(Add(Blind(10, 10, above, flip))) << ErrorText();
    EXPECT_NEAR(Model()->BBox().High().z(), flip ? 30 : 40, 1e-6);
    EXPECT_NEAR(Volume(), Block + 1000, 1e-6 * Block);
    list = saved;
  }
}

// A twisted cut with pitch 0 turns by nothing: the pocket's walls stay
// planar and its floor lies under the opening. A pitch of 20 turns the 5
// deep pocket a quarter about the square's corner: curved walls, the floor
// moved.
TEST_F(CutTest, PitchZeroCutsWithoutTwist) {
  for (double pitch : {0.0, 20.0}) {
    SCOPED_TRACE(pitch);
    ftr_FeatureList saved(list);
    auto s = Square(5);
    s->FindVertex(s->FindVertexAt(gp_Pnt2d(-5, -5)))->SetTwistCenter(true);
    ASSERT_TRUE(Add(new prtF_ModExt1(ftr_OWNER_ID, &list, 13, *s, PlaneAt(50, 50, 20), UpY, gml_TOP, 5, true, pitch,
                                     false, 0, false, false)))
        << ErrorText();
    EXPECT_NEAR(Volume(), Block - 500, 1e-6 * Block);
    int curved = 0;
    for (int i = 1; i <= Model()->NumberOfFaces(); ++i)
      if (!Model()->GetFace(i)->IsPlanar()) ++curved;
    gml_FaceGI* floor = FaceAt(50, 50, 15);
    if (pitch == 0.0) {
      EXPECT_EQ(curved, 0);
      EXPECT_EQ(Model()->NumberOfFaces(), 11);
      ASSERT_NE(floor, nullptr);
      EXPECT_NEAR(floor->Area(), 100, 1e-9);
    } else {
      EXPECT_EQ(curved, 4);
      EXPECT_EQ(floor, nullptr);
    }
    list = saved;
  }
}

// ---- descriptions and status lines -------------------------------------------------------------

TEST_F(CutTest, DescriptionsAndStatusLines) {
  auto s = Square(5);
  gmu_Plane top = PlaneAt(50, 50, 20);
  gml_FaceGI const& bottom = *FaceAt(50, 50, 0);
  auto blind = [&](int t) {
    return std::make_unique<prtF_ModExt1>(ftr_OWNER_ID, &list, t, *s, top, UpY, gml_TOP, 5, false, 0, false, 0, false,
                                          false);
  };
  auto toFace = [&](int t) {
    return std::make_unique<prtF_ModExt1>(ftr_OWNER_ID, &list, t, *s, top, UpY, gml_TOP, bottom, false, 0, false, 0,
                                          false, false);
  };
  prtF_ModExt1 thru(ftr_OWNER_ID, &list, 14, *s, top, UpY, gml_TOP, false, 0, false, 0, false);
  EXPECT_EQ(std::string(blind(13)->GetSpecDescription().Text()), "Cut extrude, blind");
  EXPECT_EQ(std::string(thru.GetSpecDescription().Text()), "Cut extrude, through-all");
  EXPECT_EQ(std::string(toFace(60)->GetSpecDescription().Text()), "Solid extrude, to face");
  EXPECT_EQ(std::string(toFace(61)->GetSpecDescription().Text()), "Cut extrude, to face");
  EXPECT_EQ(std::string(toFace(62)->GetSpecDescription().Text()), "Shell extrude, to face");
  EXPECT_EQ(std::string(blind(10)->GetSpecDescription().Text()), "Solid extrude");

  std::ostringstream out;
  thru.Print(out);
  EXPECT_EQ(out.str(), "Extruded thru all cut feature, id:\t" + std::to_string(thru.GetId()) + "\n\tStatus\tOK\n");
  std::ostringstream blindOut;
  auto b = blind(13);
  b->Print(blindOut);
  EXPECT_EQ(blindOut.str(), "Extruded blind cut feature, id:\t" + std::to_string(b->GetId()) + "\n\tDepth:\t5\n\tStatus\tOK\n");
  std::ostringstream unknown;
  b->SetFeatureType(99);
  b->Print(unknown);
  EXPECT_EQ(unknown.str().rfind("Unknown feature type, id:\t", 0), 0u);
}

// ---- copies and stored forms ---------------------------------------------------------------------

TEST_F(CutTest, CopiesShareThePlaneAndOwnTheRest) {
  auto s = Square(5);
  prtF_ModExt1 f(ftr_OWNER_ID, &list, 61, *s, PlaneAt(50, 50, 20), UpY, gml_TOP, *FaceAt(50, 50, 0), false, 0, false,
                 0, false, false);
  std::unique_ptr<prtF_ModExt1> copy = mem_OwnedAs<prtF_ModExt1>(f.Copy());
  EXPECT_TRUE(copy->TargetPlane().SharesWith(f.TargetPlane()));
  EXPECT_TRUE(copy->UpDirection().SharesWith(f.UpDirection()));
  EXPECT_NE(&copy->GetPlacement(), &f.GetPlacement());
  EXPECT_EQ(copy->GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
  ASSERT_NE(copy->GetUpToFaceDescriptor(), nullptr);
  EXPECT_NE(copy->GetUpToFaceDescriptor(), f.GetUpToFaceDescriptor());
  EXPECT_EQ(copy->GetUpToFaceDescriptor()->PersistentId(), f.GetUpToFaceDescriptor()->PersistentId());
  EXPECT_EQ(dynamic_cast<gmu_Plane const*>(copy->TargetPlane().ConstGet())->OwnerFeatureId(), blockId);
  // Another kind of sketch gets the other placement, and its copy keeps it.
  ske_Sketch plain;
  prtF_ModExt1 g(ftr_OWNER_ID, &list, 14, plain, PlaneAt(50, 50, 20), UpY, gml_TOP, false, 0, false, 0, false);
  EXPECT_EQ(g.GetPlacement().DynTypeId(), sktF_Placement::TypeId());
  std::unique_ptr<ftr_Feature> gc(g.Copy());
  EXPECT_EQ(static_cast<prtF_ModExt1&>(*gc).GetPlacement().DynTypeId(), sktF_Placement::TypeId());
}

TEST_F(CutTest, StoredFormsKeepEveryLevel) {
  auto s = Square(5);
  prtF_ModExt1 f(ftr_OWNER_ID, &list, 10, *s, PlaneAt(50, 50, 20), UpY, gml_LEFT, 7.5, true, 30, true, 4, true, true);
  std::unique_ptr<prtF_ModExt1> back(tst_RoundTrip(f));
  EXPECT_EQ(back->GetDistance(), 7.5);
  EXPECT_TRUE(back->GetTwist());
  EXPECT_EQ(back->GetPitch(), 30.0);
  EXPECT_TRUE(back->GetDraft());
  EXPECT_EQ(back->GetDraftAngle(), 4.0);
  EXPECT_TRUE(back->GetFlip());
  EXPECT_TRUE(back->IsOk());
  EXPECT_EQ(back->GetModellingSpace(), bdo_THREE_D);
  EXPECT_EQ(back->GetFeatureType(), 10);
  EXPECT_EQ(back->GetInstId(), unsigned(ftr_OWNER_ID));
  // The prtF_ModBase level.
  EXPECT_EQ(back->GetOrientation(), gml_LEFT);
  EXPECT_EQ(back->GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
  EXPECT_EQ(back->GetPlacement().GetSketchId(), f.GetPlacement().GetSketchId());
  auto const* plane = dynamic_cast<gmu_Plane const*>(back->TargetPlane().ConstGet());
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->OwnerFeatureId(), blockId);
  EXPECT_NEAR(plane->PointOn().z(), 20, 1e-12);
  EXPECT_EQ(back->UpDirection().ConstGet()->Direction().y(), 1.0);
  // No up-to face: a null written and read back.
  EXPECT_EQ(back->GetUpToFaceDescriptor(), nullptr);
  EXPECT_EQ(back->GetParamByName("keepInternalBoundaries")->value, 1.0);

  prtF_ModExt1 tf(ftr_OWNER_ID, &list, 61, *s, PlaneAt(50, 50, 20), UpY, gml_TOP, *FaceAt(50, 50, 0), false, 0, false,
                  0, false, false);
  std::unique_ptr<prtF_ModExt1> tb(tst_RoundTrip(tf));
  ASSERT_NE(tb->GetUpToFaceDescriptor(), nullptr);
  EXPECT_EQ(tb->GetUpToFaceDescriptor()->PersistentId(), tf.GetUpToFaceDescriptor()->PersistentId());
  EXPECT_EQ(tb->GetUpToFace(), nullptr);

  prtF_ModExt e(ftr_OWNER_ID, &list, 14, *s, PlaneAt(50, 50, 20), UpY, gml_BOTTOM);
  std::unique_ptr<prtF_ModExt> eb(tst_RoundTrip(e));
  EXPECT_EQ(eb->GetFeatureType(), 14);
  EXPECT_EQ(eb->GetDirection().GetFlip(), true);
  EXPECT_EQ(eb->GetOrientation(), gml_BOTTOM);
  EXPECT_TRUE(eb->IsOk());
}

// After reading, the up-to face is null until the first regeneration finds
// it.
TEST_F(CutTest, ReadFeatureFindsItsUpToFaceWhenRegenerated) {
  ASSERT_TRUE(Add(Blind(13, 5, PlaneAt(50, 50, 20), false, false, 20))) << ErrorText();
  auto s = Square(5);
  prtF_ModExt1 f(ftr_OWNER_ID, &list, 61, *s, PlaneAt(50, 50, 0), UpY, gml_TOP, *FaceAt(50, 50, 15), false, 0, false,
                 0, false, false);
  std::unique_ptr<prtF_ModExt1> back(tst_RoundTrip(f));
  EXPECT_EQ(back->GetUpToFace(), nullptr);
  EXPECT_FALSE(back->IsSketchPlacementConstrained());
  ASSERT_TRUE(Add(back.release())) << ErrorText();
  auto const* g = static_cast<prtF_ModExt1 const*>(list.ConstGet(list.LastActiveId()));
  EXPECT_NE(g->GetUpToFace(), nullptr);
  EXPECT_TRUE(g->IsSketchPlacementConstrained());
  EXPECT_NEAR(Volume(), Block - 8000 - 1500, 1e-6 * Block);
}

// A part saved and opened again: each feature comes back with the sketch it
// holds (its id, kind, geometry, dimensions, constraints and placement), so
// the opened part regenerates to the same body with no sketch looked up
// elsewhere.
TEST_F(CutTest, OpenedPartRegeneratesFromTheSketchesItHolds) {
  ftr_FeatureList part;
  auto base = Square(50, 50, 50);
  ASSERT_TRUE(part.RegenerateFeatureAndAppend(
      std::make_unique<prtF_Extrude>(ftr_OWNER_ID, bdo_THREE_D, &part, *base, gsl_Vector(0, 0, 1), 20)));
  auto hole = Square(5);
  skc_DimFactory df(hole.get());
  skc_Sketch& h = *hole;
  int width = df.CreateHorizontalDimension(h.ConstGetVertex(h.FindVertexAt(gp_Pnt2d(-5, -5))),
                                           h.ConstGetVertex(h.FindVertexAt(gp_Pnt2d(5, -5))), P(0, -7), false);
  ASSERT_GT(width, 0);
  gml_FaceGI const* top =
      gml_Cast<gml_FaceGI>(brp_ConstGetGM(part.ConstEvaluatedRep(), ftr_OWNER_ID)->FindAt(gml_FaceKind, gsl_Point(50, 50, 20)));
  ASSERT_NE(top, nullptr);
  auto* cut = new prtF_ModExt1(ftr_OWNER_ID, &part, 13, *hole, gmu_Plane(*top, part.LastActiveId()), UpY, gml_TOP, 5,
                               false, 0, false, 0, false, false);
  ASSERT_TRUE(part.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(cut))) << ErrorText();
  double volume = brp_ConstGetGM(part.ConstEvaluatedRep(), ftr_OWNER_ID)->Volume();
  EXPECT_NEAR(volume, Block - 500, 1e-6 * Block);
  gml_BaseSketch const* held = cut->ConstGetSketch(0);

  cls_Writer w;
  part.DBWrite(w.Root());
  cls_Reader r(w.Bytes());
  std::unique_ptr<ftr_FeatureList> opened(r.ReadRoot<ftr_FeatureList>(ftr_FeatureList::TypeId()));
  ASSERT_NE(opened, nullptr);
  auto const* back = dynamic_cast<prtF_ModExt1 const*>(opened->ConstGet(opened->LastActiveId()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->NmrSketches(), 1);
  gml_BaseSketch const* read = back->ConstGetSketch(0);
  EXPECT_EQ(read->GetID(), held->GetID());
  EXPECT_EQ(read->DynTypeId(), skc_Sketch::TypeId);
  auto const& rs = static_cast<skc_Sketch const&>(*read);
  EXPECT_EQ(rs.Geoms().Count(), h.Geoms().Count());
  EXPECT_EQ(rs.Constraints().Count(), h.Constraints().Count());
  ASSERT_NE(rs.FindDim(unsigned(width)), nullptr);
  EXPECT_EQ(rs.FindDim(unsigned(width))->GetValue(), 10.0);
  EXPECT_TRUE(read->GetTransform().TranslationPart().IsEqual(held->GetTransform().TranslationPart(), 1e-12));
  EXPECT_EQ(prtF_FindHeldSketch(*opened, int(held->GetID())), read);
  // The resolver finds nothing outside the part: the opened part has what
  // it needs.
  prtF_SetSketchResolver([](ftr_FeatureList const&, int) -> gml_BaseSketch const* { return nullptr; });
  ASSERT_TRUE(opened->Regenerate()) << ErrorText();
  EXPECT_NEAR(brp_ConstGetGM(opened->ConstEvaluatedRep(), ftr_OWNER_ID)->Volume(), volume, 1e-9 * Block);
}

// A stored feature that holds a sketch twice, or one it does not list, is a
// damaged file: reading it refuses the file instead of giving a feature that
// finds the wrong sketch.
TEST_F(CutTest, StoredSketchesThatDoNotMatchTheFeatureAreRefused) {
  auto s = Square(5);
  prtF_ModExt1 f(ftr_OWNER_ID, &list, 10, *s, PlaneAt(50, 50, 20), UpY, gml_TOP, 5, false, 0, false, 0, false, false);
  ASSERT_TRUE(f.SetSketch(f.ConstGetSketch(0)->DeepCopy(), 1));
  ASSERT_EQ(f.NmrSketches(), 2);
  ASSERT_EQ(f.GetSketchIds().Length(), 1);
  cls_Writer w;
  f.DBWrite(w.Root());
  cls_Reader r(w.Bytes());
  EXPECT_THROW_TEXT(r.ReadRoot<prtF_ModExt1>(prtF_ModExt1::TypeId()), cls_FileException,
                    "Corrupt database file: feature " + std::string(f.GetName().Text()) +
                        " holds a sketch it does not list, or one twice");
}
}  // namespace
