// The scripting sketch object's lookup: by model name and sketch identifier
// in the current database at each use, so it follows renames and notices
// deletion; the held form is read-only; the path names the sketch as now.
#include <functional>
#include <string>

#include "skt_SketchCmdFixture.h"
#include "sktK_SketchIntObj.h"

namespace {
class skt_SketchObjectTest : public skt_SketchCmdFixture {
protected:
  static omu_Shortcut Path(char const* text) { return omu_Shortcut(omu_SimpleTermShortcutImpl(text)); }
  static unsigned IdOf(char const* model, char const* name) {
    return sktK_ConstGetSketchRepos(model).GetID(name);
  }
  static sktK_SketchIntObj Object(char const* model, char const* name) {
    return sktK_SketchIntObj(Path("s"), model, IdOf(model, name));
  }
};

// The text a call throws as nex_TextException (checked to come from the
// object's source file), or "" when it throws nothing.
std::string Thrown(std::function<void()> const& f) {
  try {
    f();
  } catch (nex_TextException const& e) {
    EXPECT_NE(e.File().Std().find("sktK_SketchIntObj"), std::string::npos) << e.File().Std();
    return e.Message().Std();
  }
  return "";
}

constexpr char kGone[] = "Sketch does not exist.\n";
constexpr char kReadOnly[] = "Sketch object belongs to a feature.\nCannot change this Sketch object.\n";

TEST_F(skt_SketchObjectTest, FindsItsSketchByIdentifierInItsOwnModel) {
  ske_Sketch* s = Store("M", "S");
  ske_Sketch* t = Store("M", "T");
  ske_Sketch* other = Store("Other", "S");
  ASSERT_TRUE(s && t && other);
  ASSERT_EQ(IdOf("M", "S"), IdOf("Other", "S")) << "the same identifier in two models";

  sktK_SketchIntObj const object = Object("M", "S");
  EXPECT_STREQ(sktK_SketchIntObj::TypeName(), "Sketch");
  EXPECT_TRUE(object.IsA("Sketch"));
  EXPECT_FALSE(object.IsA("FeatureSketch"));
  EXPECT_EQ(&object.ConstGetSketch(), s);
  EXPECT_EQ(&Object("Other", "S").ConstGetSketch(), other);
  EXPECT_EQ(&Object("M", "T").ConstGetSketch(), t);
  EXPECT_EQ(object.SketchName().Std(), "S");
  EXPECT_EQ(object.SketchPath().Std(), "mdb.models['M'].sketches['S']");
  EXPECT_EQ(&object.GetSketch(bas_Basis::Changing()), sktK_GetNamedSketch("M", "S"));
  std::unique_ptr<omu_Primitive> copy(object.Copy());
  auto const* copied = dynamic_cast<sktK_SketchIntObj const*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->SketchPath().Std(), "mdb.models['M'].sketches['S']");
  EXPECT_TRUE(copied->IsA("Sketch"));
}

// Renamed in the repository, the same object names the new name (written as
// a string literal, whatever the name holds).
TEST_F(skt_SketchObjectTest, ThePathFollowsTheRepositoryName) {
  ske_Sketch* s = Store("M", "S");
  sktK_SketchIntObj const object = Object("M", "S");
  struct Row {
    char const* name;
    char const* path;
  } const rows[] = {
      {"Renamed", "mdb.models['M'].sketches['Renamed']"},
      {"it's", "mdb.models['M'].sketches['it\\'s']"},
      {"a\\b", "mdb.models['M'].sketches['a\\\\b']"},
  };
  cow_String current("S");
  for (Row const& r : rows) {
    sktK_GetSketchRepos(bas_Basis::Changing(), "M").Rename(current, r.name);
    current = r.name;
    EXPECT_EQ(object.SketchName().Std(), r.name);
    EXPECT_EQ(object.SketchPath().Std(), r.path);
    EXPECT_EQ(&object.ConstGetSketch(), s);
  }
}

// Deleted (or replaced under its name by another sketch, which takes a new
// identifier), or its model gone, or an entry that holds no engine sketch:
// every use says the sketch does not exist.
TEST_F(skt_SketchObjectTest, EveryUseOfAMissingSketchSaysSo) {
  Store("M", "S");
  Store("M", "Kept");
  sktK_SketchRepository& repos = sktK_GetSketchRepos(bas_Basis::Changing(), "M");
  repos.Insert("Empty", gml_SketchWrapper());
  sktK_SketchIntObj const deleted = Object("M", "S");
  sktK_SketchIntObj const empty = Object("M", "Empty");
  sktK_SketchIntObj const kept = Object("M", "Kept");
  sktK_SketchIntObj const otherModel = Object("Other", "Nothing");
  repos.Remove("S");

  auto uses = [](sktK_SketchIntObj const& o) {
    return std::vector<std::function<void()>>{
        [&] { o.ConstGetSketch(); }, [&] { o.GetSketch(bas_Basis::Changing()); },
        [&] { o.SketchName(); }, [&] { o.SketchPath(); }};
  };
  for (auto const& use : uses(deleted)) EXPECT_EQ(Thrown(use), kGone);
  Store("M", "S");
  for (auto const& use : uses(deleted)) EXPECT_EQ(Thrown(use), kGone) << "a new sketch under the old name";
  EXPECT_EQ(Thrown([&] { empty.ConstGetSketch(); }), kGone);
  EXPECT_EQ(Thrown([&] { empty.GetSketch(bas_Basis::Changing()); }), kGone);
  EXPECT_EQ(empty.SketchName().Std(), "Empty") << "the entry is there";
  for (auto const& use : uses(otherModel)) EXPECT_EQ(Thrown(use), kGone);

  EXPECT_EQ(Thrown([&] { kept.ConstGetSketch(); }), "");
  bas_Basis::Changing().Models().Remove("M");
  for (auto const& use : uses(kept)) EXPECT_EQ(Thrown(use), kGone) << "its model is gone";
}

// The held form stands for its sketch itself: read, never edited.
TEST_F(skt_SketchObjectTest, TheHeldFormIsReadOnly) {
  ske_Sketch sketch;
  sketch.SetID(42);
  sktK_SketchIntObj const held(Path("Sketch(sheetSize=200.0, gridSize=-1.0)"), &sketch);
  EXPECT_TRUE(held.IsA("FeatureSketch"));
  EXPECT_FALSE(held.IsA("Sketch"));
  EXPECT_TRUE(held.IsHeld());
  EXPECT_EQ(held.SketchId(), 42u);
  EXPECT_EQ(&held.ConstGetSketch(), &sketch);
  EXPECT_EQ(Thrown([&] { held.GetSketch(bas_Basis::Changing()); }), kReadOnly);
  EXPECT_EQ(held.SketchPath().Std(), "Sketch(sheetSize=200.0, gridSize=-1.0)");
  std::unique_ptr<omu_Primitive> copy(held.Copy());
  auto const* copied = dynamic_cast<sktK_SketchIntObj const*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(&copied->ConstGetSketch(), &sketch);
  EXPECT_EQ(Thrown([&] { copied->GetSketch(bas_Basis::Changing()); }), kReadOnly);
}

// Showing the sketch, taking it away and refitting the view are not
// journalled on a repository sketch; every other method is.
TEST_F(skt_SketchObjectTest, SessionMethodsStayOutOfTheJournal) {
  Store("M", "S");
  sktK_SketchIntObj const object = Object("M", "S");
  ske_Sketch sketch;
  sktK_SketchIntObj const held(Path("h"), &sketch);
  struct Row {
    char const* method;
    bool journalled;
  } const rows[] = {{"setPrimaryObject", false}, {"unsetPrimaryObject", false}, {"resetView", false},
                    {"Line", true},              {"delete", true},              {"resetview", true}};
  for (Row const& r : rows) {
    EXPECT_EQ(object.ShouldJournal(r.method), r.journalled) << r.method;
    EXPECT_TRUE(held.ShouldJournal(r.method)) << r.method;
  }
}
}  // namespace
