// The region highlighter: the region an object path describes, and the
// highlighting of sets, surfaces and skins in the current viewport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "omi_Singleton.h"
#include "rgnK_RegionToolset.h"
#include "sesC_PickOptions.h"
#include "tst_Region.h"
#include "tst_Support.h"

namespace {

cow_List<cow_String> Path(std::vector<char const*> const& parts) {
  cow_List<cow_String> out;
  for (char const* p : parts) out.Append(cow_String(p));
  return out;
}

std::vector<std::string> Strings(cow_List<cow_String> const& l) {
  std::vector<std::string> out;
  for (cow_String const& s : l) out.push_back(s.Std());
  return out;
}

rgnF_GeomEntry Entry(int kind, int index, int side = gdy_NO_SIDE) {
  rgnF_GeomEntry e;
  e.kind = kind;
  e.index = index;
  e.sideCode = side;
  return e;
}

class HighlighterTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    AddFaceSet("Part-1", 1000, "S", {1}, rgnC_GEOMETRY);
    AddFaceSet("Part-1", 1000, "Surf", {2}, rgnC_GEOMETRY | rgnC_SURFACE, gdy_SIDE2);
    AddFaceSet("Part-1", 1000, "_Sk", {3}, rgnC_GEOMETRY | rgnC_SURFACE | rgnC_SKIN, gdy_SIDE1);
    AddFaceSet("", instance1, "A", {4}, rgnC_GEOMETRY);
    gcu_SetCurrentScene(&scene_);
    Show(Part());
    sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
    gc->SetTranslucency(false);
    gc->SetHighlightTranslucency(false);
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    tst_RegionFixture::TearDown();
  }
  void AddFaceSet(cow_String const& object, int instance, cow_String const& name, std::vector<int> const& faces,
                  int flags, int side = gdy_NO_SIDE) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags, 0);
    for (int f : faces) s->AddEntity(instance, Entry(gml_FaceKind, f, side));
    AddSet(object, s);
  }
  void Show(ftr_PrimaryObject const& object) { scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&object)); }
  gdy_GeomEditor* Geometry() { return scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor"); }
  bool Translucent() { return omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->Translucency(); }

  gdy_Scene scene_;
  rgnK_RegionHighlighter highlighter_;
};

// ---------------------------------------------------------------- paths

struct PathCase {
  bool assembly;  // the assembly is shown, else Part-1
  std::vector<char const*> path;
  char const* name;
  std::vector<std::string> owner;
  int flags;
};

class RegionFromPathTest : public HighlighterTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(RegionFromPathTest, ThePathDescribesTheRegion) {
  PathCase c = GetParam();
  if (c.assembly) Show(Assembly());
  rgnC_Region r = highlighter_.RegionFromPath(Path(c.path));
  EXPECT_EQ(r.GetName().Std(), c.name);
  EXPECT_EQ(Strings(r.GetPath()), c.owner);
  EXPECT_EQ(r.GetFlags(), c.flags);
  EXPECT_FALSE(r.IsInternal());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RegionFromPathTest,
    ::testing::Values(
        PathCase{false, {"mdb", "models", "Model-1", "parts", "Part-1", "allSets", "S"}, "S", {""}, 0},
        PathCase{false, {"mdb", "models", "Model-1", "parts", "Part-1", "allSurfaces", "Surf"}, "Surf", {""}, 8},
        PathCase{false, {"mdb", "models", "Model-1", "parts", "Part-1", "skins", "Sk"}, "_Sk", {""}, 16},
        PathCase{false, {"mdb", "models", "Model-1", "parts", "Part-1", "stringers", "St"}, "_St", {""}, 32},
        // An assembly set, and a set of an instance through the assembly.
        PathCase{true, {"mdb", "models", "Model-1", "rootAssembly", "allSets", "A"}, "A", {""}, 0},
        PathCase{true, {"mdb", "models", "Model-1", "rootAssembly", "allSets", "Part-1-1.S"}, "S",
                 {"", "Part-1-1"}, 0},
        PathCase{true, {"mdb", "models", "Model-1", "rootAssembly", "instances", "Part-1-1", "sets", "S"}, "S",
                 {"", "Part-1-1"}, 0},
        // Paths that name nothing on display.
        PathCase{true, {"mdb", "models", "Model-1", "parts", "Part-1", "allSets", "S"}, "", {}, 0},
        PathCase{false, {"mdb", "models", "Model-1", "rootAssembly", "allSets", "A"}, "", {}, 0},
        PathCase{false, {"mdb", "models", "Model-1", "parts", "Other", "allSets", "S"}, "", {}, 0},
        PathCase{false, {"mdb", "models", "Model-1"}, "", {}, 0},
        PathCase{false, {}, "", {}, 0},
        PathCase{false, {"mdb", "models", "Model-1", "parts", "Part-1"}, "", {}, 0}),
    [](auto const& i) {
      std::string name = i.param.assembly ? "assembly" : "part";
      for (char const* p : i.param.path) name += std::string(" ") + p;
      return tst_Identifier(name);
    });

// ---------------------------------------------------------------- highlighting

TEST_F(HighlighterTest, ASetIsHighlightedAndUnhighlighted) {
  int exposed = scene_.Exposures();
  highlighter_.Highlight(Path({"mdb", "models", "Model-1", "parts", "Part-1", "allSets", "S"}));
  EXPECT_TRUE(Geometry()->Highlighted().Contains(gdy_FACE_HIT, 1000, 1));
  EXPECT_EQ(highlighter_.Highlighted().HitCount(), 1);
  EXPECT_GT(scene_.Exposures(), exposed);
  // A set shows no sides.
  EXPECT_FALSE(Translucent());
  EXPECT_FALSE(Geometry()->HasSidedFaceData());
  highlighter_.Unhighlight();
  EXPECT_EQ(Geometry()->Highlighted().HitCount(), 0);
  EXPECT_EQ(highlighter_.Highlighted().NumCompositeHits(), 0);
}

TEST_F(HighlighterTest, ASurfaceShowsItsSidesTranslucentUntilUnhighlighted) {
  highlighter_.Highlight(Path({"mdb", "models", "Model-1", "parts", "Part-1", "allSurfaces", "Surf"}));
  EXPECT_TRUE(Geometry()->Highlighted().Contains(gdy_FACE_HIT, 1000, 2));
  EXPECT_TRUE(Translucent());
  gdy_DisplayObject const* pdo = Geometry()->FindPDO(1000);
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(pdo->SidedFaces(), (std::vector<int>{2}));
  EXPECT_TRUE(pdo->IsFlipped(2));
  EXPECT_TRUE(scene_.GetDisplayOptions().DistinguishBackFace());
  highlighter_.Unhighlight();
  EXPECT_FALSE(Translucent());
  EXPECT_FALSE(Geometry()->HasSidedFaceData());
  EXPECT_FALSE(scene_.GetDisplayOptions().DistinguishBackFace());
  EXPECT_EQ(Geometry()->Highlighted().HitCount(), 0);
}

TEST_F(HighlighterTest, ASkinIsHighlightedWithoutTranslucency) {
  highlighter_.Highlight(Path({"mdb", "models", "Model-1", "parts", "Part-1", "skins", "Sk"}));
  EXPECT_TRUE(Geometry()->Highlighted().Contains(gdy_FACE_HIT, 1000, 3));
  EXPECT_FALSE(Translucent());
  EXPECT_FALSE(Geometry()->HasSidedFaceData());
  highlighter_.Unhighlight();
  EXPECT_EQ(Geometry()->Highlighted().HitCount(), 0);
}

TEST_F(HighlighterTest, APathForAnotherObjectHighlightsNothingButRedraws) {
  Show(Assembly());
  int exposed = scene_.Exposures();
  highlighter_.Highlight(Path({"mdb", "models", "Model-1", "parts", "Part-1", "allSets", "S"}));
  EXPECT_EQ(scene_.Exposures(), exposed + 1);
  EXPECT_EQ(scene_.GetGdyEditor()->Highlighted().HitCount(), 0);
  EXPECT_EQ(highlighter_.Highlighted().NumCompositeHits(), 0);
  // Nothing highlighted: unhighlighting changes nothing.
  highlighter_.Unhighlight();
  EXPECT_EQ(scene_.Exposures(), exposed + 1);
}

TEST_F(HighlighterTest, TwoHighlightsAreRemovedByOneUnhighlight) {
  Show(Assembly());
  highlighter_.Highlight(Path({"mdb", "models", "Model-1", "rootAssembly", "allSets", "A"}));
  highlighter_.Highlight(Path({"mdb", "models", "Model-1", "rootAssembly", "allSets", "Part-1-1.S"}));
  EXPECT_TRUE(Geometry()->Highlighted().Contains(gdy_FACE_HIT, instance1, 4));
  EXPECT_TRUE(Geometry()->Highlighted().Contains(gdy_FACE_HIT, instance1, 1));
  EXPECT_EQ(highlighter_.Highlighted().HitCount(), 2);
  highlighter_.Unhighlight();
  EXPECT_EQ(Geometry()->Highlighted().HitCount(), 0);
  EXPECT_EQ(highlighter_.Highlighted().NumCompositeHits(), 0);
}

TEST_F(HighlighterTest, WithoutAnObjectOnDisplayNothingHappens) {
  scene_.SetPrimaryObject(nullptr);
  int exposed = scene_.Exposures();
  highlighter_.Highlight(Path({"mdb", "models", "Model-1", "parts", "Part-1", "allSets", "S"}));
  EXPECT_EQ(scene_.Exposures(), exposed);
  EXPECT_EQ(highlighter_.RegionFromPath(Path({"mdb", "models", "Model-1", "parts", "Part-1", "allSets", "S"}))
                .GetName()
                .Std(),
            "");
}

}  // namespace
