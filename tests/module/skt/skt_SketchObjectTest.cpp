// The scripting sketch object's lookup: by model name and sketch identifier
// in the current database at each use, so it follows renames and notices
// deletion; the held form is read-only; the path names the sketch as now.
#include <functional>
#include <string>

#include <cstdlib>
#include <memory>
#include <vector>

#include "skt_SketchCmdFixture.h"
#include "skt_SketchObjectThrown.h"
#include "sktK_EntityIntObj.h"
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

template <typename F>
std::string Thrown(F&& f) {
  return skt_SketchObjectThrown(f);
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

// A stored sketch "S" of model "M" with two regular lines, a dimension and
// a reference line; "T" another sketch of the model.
class skt_SketchEntityTest : public skt_SketchObjectTest {
protected:
  void SetUp() override {
    skt_SketchObjectTest::SetUp();
    s_ = Store("M", "S");
    first_ = int(s_->CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0)));
    second_ = int(s_->CreateLine(gsl_Point(10, 0, 0), gsl_Point(10, 5, 0)));
    ske_Geom const* g = s_->GetGeom(unsigned(first_));
    v0_ = int(g->Vertex(0));
    v1_ = int(g->Vertex(1));
    dim_ = int(s_->CreateDimHor(unsigned(v0_), unsigned(v1_), gsl_Point(5, -2, 0)));
    reference_ = int(s_->CreateLine(gsl_Point(0, 8, 0), gsl_Point(6, 8, 0), 1));
    referenceVertex_ = int(s_->GetGeom(unsigned(reference_))->Vertex(1));
    t_ = Store("M", "T");
    tLine_ = int(t_->CreateLine(gsl_Point(0, 0, 0), gsl_Point(1, 1, 0)));
    tVertex_ = int(t_->GetGeom(unsigned(tLine_))->Vertex(0));
    tDim_ = int(t_->CreateDimObl(unsigned(tVertex_), t_->GetGeom(unsigned(tLine_))->Vertex(1), gsl_Point(1, 0, 0)));
    ASSERT_TRUE(first_ && second_ && dim_ && reference_ && tLine_ && tDim_);
    ASSERT_GE(reference_, 10000000);
  }
  void TearDown() override {
    unsetenv("VXM_USE_IDS");
    skt_SketchObjectTest::TearDown();
  }
  unsigned S() const { return IdOf("M", "S"); }
  unsigned T() const { return IdOf("M", "T"); }
  sktK_GeomIntObj Geom(int id, unsigned sketch = 0) const { return sktK_GeomIntObj("M", sketch ? sketch : S(), id); }
  sktK_VertIntObj Vert(int id, unsigned sketch = 0) const { return sktK_VertIntObj("M", sketch ? sketch : S(), id); }
  sktK_DimIntObj Dim(int id, unsigned sketch = 0) const {
    return sktK_DimIntObj(Path("mdb.models['M'].sketches['S'].dimensions[1]"), "M", sketch ? sketch : S(), id);
  }

  ske_Sketch* s_ = nullptr;
  ske_Sketch* t_ = nullptr;
  int first_ = 0, second_ = 0, v0_ = 0, v1_ = 0, dim_ = 0, reference_ = 0, referenceVertex_ = 0;
  int tLine_ = 0, tVertex_ = 0, tDim_ = 0;
};

TEST_F(skt_SketchEntityTest, PathsByIdentifierAndByIndicativePoint) {
  std::string const sketch = "mdb.models['M'].sketches['S']";
  EXPECT_EQ(Vert(12).VertexPath().Std(), sketch + ".vertices[12]");
  EXPECT_EQ(Vert(12).FullRepr().Std(), sketch + ".vertices[12]");
  EXPECT_EQ(Vert(10000003).VertexPath().Std(), sketch + ".referenceVertices[3]");
  EXPECT_EQ(Vert(10000000).VertexPath().Std(), sketch + ".referenceVertices[0]");
  EXPECT_EQ(Vert(19999999).VertexPath().Std(), sketch + ".vertices[19999999]");
  EXPECT_EQ(Geom(first_).FullRepr().Std(), sketch + ".geometry[" + std::to_string(first_) + "]");
  EXPECT_EQ(Geom(10000004).FullRepr().Std(), sketch + ".referenceGeometry[4]") << "no such item: by index";

  // A reference item the engine places is written as the findAt call that
  // answers it, unless identifiers are asked for.
  gsl_Point p;
  int n = -1;
  ASSERT_TRUE(s_->ConvertIdToIndicativePoint(unsigned(referenceVertex_), p, n));
  EXPECT_EQ(Vert(referenceVertex_).FullRepr().Std(), sketch + ".referenceVertices.findAt((6.0,8.0)," +
                                                         std::to_string(n) + ")");
  ASSERT_TRUE(s_->ConvertIdToIndicativePoint(unsigned(reference_), p, n));
  EXPECT_EQ(Geom(reference_).FullRepr().Std(),
            sketch + ".referenceGeometry.findAt((" + omu_PrimNumber(p.x()).AsString(0).Std() + "," +
                omu_PrimNumber(p.y()).AsString(0).Std() + ")," + std::to_string(n) + ")");
  std::string const index = std::to_string(referenceVertex_ - 10000000);
  setenv("VXM_USE_IDS", "", 1);
  EXPECT_EQ(Vert(referenceVertex_).FullRepr().Std(), sketch + ".referenceVertices[" + index + "]");
  EXPECT_EQ(Vert(referenceVertex_).FullRepr(), Vert(referenceVertex_).VertexPath());

  // The dimension is written by its shortcut.
  EXPECT_EQ(Dim(dim_).FullRepr().Std(), "mdb.models['M'].sketches['S'].dimensions[1]");
  EXPECT_TRUE(Dim(dim_).IsA("SketchDimension"));
  EXPECT_TRUE(Geom(first_).IsA("SketchGeometry"));
  EXPECT_TRUE(Vert(v0_).IsA("SketchVertex"));

  // Renamed: the new name.
  sktK_VertIntObj const twelve = Vert(12);
  sktK_GetSketchRepos(bas_Basis::Changing(), "M").Rename("S", "R");
  EXPECT_EQ(twelve.VertexPath().Std(), "mdb.models['M'].sketches['R'].vertices[12]");
}

TEST_F(skt_SketchEntityTest, ItemsAreLookedUpAtEachUse) {
  sktK_GeomIntObj const line = Geom(first_);
  EXPECT_EQ(line.Retrieve(), s_->GetGeom(unsigned(first_)));
  EXPECT_EQ(line.ParentSketch(), s_);
  EXPECT_EQ(Vert(v1_).Retrieve(), s_->GetVert(unsigned(v1_)));
  EXPECT_EQ(Dim(dim_).Retrieve(), s_->GetDim(unsigned(dim_)));
  EXPECT_EQ(Vert(999).Retrieve(), nullptr);
  unsigned const gone[] = {unsigned(second_)};
  ASSERT_EQ(s_->Delete(1, gone), 1);
  sktK_GeomIntObj const deleted = Geom(second_);
  EXPECT_EQ(deleted.Retrieve(), nullptr);
  EXPECT_EQ(deleted.FullRepr().Std(), "mdb.models['M'].sketches['S'].geometry[" + std::to_string(second_) + "]");
  std::unique_ptr<omu_Primitive> copy(line.Copy());
  sktK_VertIntObj const vertex = Vert(v0_);
  sktK_DimIntObj const dimension = Dim(dim_);

  sktK_GetSketchRepos(bas_Basis::Changing(), "M").Remove("S");
  std::vector<std::function<void()>> const uses = {
      [&] { line.Retrieve(); },          [&] { line.ParentSketch(); },    [&] { line.FullRepr(); },
      [&] { vertex.Retrieve(); },        [&] { vertex.VertexPath(); },    [&] { vertex.FullRepr(); },
      [&] { dimension.Retrieve(); },     [&] { dimension.ParentSketch(); }, [&] { Geom(first_, S() + 7); },
      [&] { static_cast<sktK_GeomIntObj*>(copy.get())->Retrieve(); }};
  for (auto const& use : uses) EXPECT_EQ(Thrown(use), kGone);
}

// Readers of entity arguments: objects of this sketch give their
// identifiers, objects of another sketch are refused with the kind's text
// before anything is read further, and vertex lists may hold integers.
TEST_F(skt_SketchEntityTest, EntityArgumentsOfThisSketchOnly) {
  sktK_SketchIntObj const object = Object("M", "S");
  enum Reader { GeomKw, GeomPos, DimKw, DimPos, VertKw, VertPos };
  struct Row {
    Reader reader;
    std::shared_ptr<omu_Primitive> value;
    int id;           // the identifier read (-1: left as it was)
    char const* thrown;
  };
  auto own = [](omu_Primitive const& p) { return std::shared_ptr<omu_Primitive>(p.Copy()); };
  std::string const geomOther = "Geom from different sketch not allowed";
  std::string const dimOther = "Dimension from different sketch not allowed";
  std::string const vertOther = "Vertex from different sketch not allowed";
  std::vector<Row> const rows = {
      {GeomKw, own(Geom(first_)), first_, ""},
      {GeomPos, own(Geom(reference_)), reference_, ""},
      {GeomKw, own(Geom(tLine_, T())), -1, geomOther.c_str()},
      {GeomPos, own(Geom(tLine_, T())), -1, geomOther.c_str()},
      {DimKw, own(Dim(dim_)), dim_, ""},
      {DimPos, own(Dim(tDim_, T())), -1, dimOther.c_str()},
      {VertKw, own(Vert(v1_)), v1_, ""},
      {VertPos, own(Vert(v0_)), v0_, ""},
      {VertPos, own(Vert(tVertex_, T())), -1, vertOther.c_str()},
      {VertKw, own(Vert(tVertex_, T())), -1, vertOther.c_str()},
      {VertPos, std::make_shared<omu_PrimNumber>(123), 123, ""},
      {VertKw, std::make_shared<omu_PrimNumber>(123), -1, "argument 'vertex1' must be SketchVertex, not int"},
      {GeomPos, own(Vert(v0_)), -1, "argument 1 must be SketchGeometry, not SketchVertex"},
  };
  for (Row const& r : rows) {
    omu_Arguments args;
    bool const byKeyword = r.reader == GeomKw || r.reader == DimKw || r.reader == VertKw;
    if (byKeyword)
      args.Put(r.value, "vertex1");
    else
      args.Put(r.value);
    args.Begin();
    int id = -1;
    std::string thrown;
    try {
      switch (r.reader) {
        case GeomKw: object.ReadGeometryId(args, "vertex1", id); break;
        case GeomPos: object.ReadGeometryId(args, id); break;
        case DimKw: object.ReadDimensionId(args, "vertex1", id); break;
        case DimPos: object.ReadDimensionId(args, id); break;
        case VertKw: object.ReadVertexId(args, "vertex1", id); break;
        case VertPos: object.ReadVertexId(args, id); break;
      }
      args.End();
    } catch (nex_Exception const& e) {
      thrown = e.AsString().Std();
    }
    EXPECT_EQ(thrown, r.thrown) << r.reader << " " << r.value->AsString(0).Std();
    EXPECT_EQ(id, r.id) << r.reader;
  }
}

TEST_F(skt_SketchEntityTest, SequencesOfEntities) {
  sktK_SketchIntObj const object = Object("M", "S");
  auto read = [&](int reader, omu_PrimTuple const& list, std::unique_ptr<int[]>& ids) {
    omu_Arguments args;
    args.Put(list, "objectList");
    args.Begin();
    int n = reader == 0   ? object.ReadGeometryIds(args, "objectList", ids)
            : reader == 1 ? object.ReadEntityIds(args, "objectList", ids)
                          : object.ReadVertexIds(args, "objectList", ids);
    args.End();
    return n;
  };
  omu_PrimList geoms;
  geoms.Put(Geom(second_));
  geoms.Put(Geom(first_));
  std::unique_ptr<int[]> ids;
  ASSERT_EQ(read(0, geoms, ids), 2);
  EXPECT_EQ(ids[0], second_);
  EXPECT_EQ(ids[1], first_);

  omu_PrimTuple mixed;
  mixed.Put(Geom(first_));
  mixed.Put(Dim(dim_));
  mixed.Put(Geom(reference_));
  ASSERT_EQ(read(1, mixed, ids), 3);
  EXPECT_EQ(ids[0], first_);
  EXPECT_EQ(ids[1], dim_);
  EXPECT_EQ(ids[2], reference_);

  omu_PrimTuple vertices;
  vertices.Put(Vert(v1_));
  vertices.Put(7);
  vertices.Put(Vert(v0_));
  ASSERT_EQ(read(2, vertices, ids), 3);
  EXPECT_EQ(ids[0], v1_);
  EXPECT_EQ(ids[1], 7);
  EXPECT_EQ(ids[2], v0_);

  std::unique_ptr<int[]> none;
  EXPECT_EQ(read(2, omu_PrimTuple(), none), 0);
  EXPECT_EQ(none, nullptr) << "nothing allocated for an empty sequence";

  // One element of another sketch refuses the whole list.
  omu_PrimTuple foreign;
  foreign.Put(Vert(v0_));
  foreign.Put(Vert(tVertex_, T()));
  EXPECT_EQ(Thrown([&] { read(2, foreign, none); }), "Vertex from different sketch not allowed");
  omu_PrimTuple foreignDim;
  foreignDim.Put(Geom(first_));
  foreignDim.Put(Dim(tDim_, T()));
  EXPECT_EQ(Thrown([&] { read(1, foreignDim, none); }), "Dimension from different sketch not allowed");
  EXPECT_EQ(none, nullptr);
  // Integers are vertices only.
  omu_PrimTuple numbers;
  numbers.Put(Geom(first_));
  numbers.Put(3);
  try {
    read(0, numbers, none);
    ADD_FAILURE() << "an integer is no geometry";
  } catch (omu_TypeErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "argument 2 must be SketchGeometry, not int");
  }
}
}  // namespace
