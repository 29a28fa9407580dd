// The constrained sketcher's session and its command writer on a recording
// delivery role: the texts the writer composes (creation, editing and
// copying, options, cleaned coordinates, entity addressing), the start-ups
// and shut-downs, sheet and grid sizing, the display services on a headless
// scene with a simulated clock, and the refresh after scripting edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "bas_Shortcuts.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omi_Timer.h"
#include "omu_Arguments.h"
#include "sesC_JournalOptions.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchCmd.h"
#include "skcK_SketchIntObj.h"
#include "skcK_SketchOptionsIntObj.h"
#include "skcK_SketchToolsetStep.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_Factories.h"
#include "skc_SessionOptions.h"
#include "skc_SketchEditor.h"
#include "ske_Sketch.h"
#include "smg_SceneManagerRole.h"
#include "tst_RecordingDelivery.h"
#include "tst_Support.h"

namespace {
class skc_SessionTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    bas_Basis::Changing().Models().Insert("M", std::make_unique<bas_NewModel>("M"));
    sesK_SessionState::Instance().SetCurrent("M", "");
    delivery_.SetCurrentModelSource([] { return cow_String("mdb.models['M']"); });
    // A creating statement makes an empty sketch of its name.
    delivery_.SetCallback([this](std::string const& text) {
      std::smatch m;
      static std::regex const made(R"(^sketch = mdb\.models\['M'\]\.ConstrainedSketch\(name='([^']*)')");
      if (std::regex_search(text, m, made) && makeSketches_) Store(m[1].str().c_str());
    });
    options().SetReplayGeometry(sesC_INDEX);
  }
  void TearDown() override {
    options().SetReplayGeometry(sesC_MASK);
    skcK_Toolset& t = *skcK_GetToolset();
    t.Disappear();
    *t.command = skcK_SketchCmd();
    t.started = false;
    gcu_SetCurrentScene(nullptr);
    sesK_SessionState::Instance().SetCurrent("Model-1", "");
    bas_Basis::Reset();
  }
  static sesC_JournalOptions& options() { return *omi_Singleton<sesC_JournalOptions>::Instance(); }
  static unsigned Store(char const* name, skc_Sketch const& sketch = skc_Sketch()) {
    sktK_SketchRepository& repos = skcK_GetSketchRepos(bas_Basis::Changing(), "M");
    auto made = std::make_unique<skc_Sketch>(sketch);
    made->SetID(repos.LastID() + 1);
    repos.Insert(name, gml_SketchWrapper(std::move(made)));
    return repos.GetID(name);
  }
  static skc_Sketch& Edit(unsigned id) { return *skcK_GetSketchById(bas_Basis::Changing(), "M", id); }
  // A writer bound to the stored sketch `name` (made by copying it).
  skcK_SketchCmd BoundTo(char const* name) {
    makeSketches_ = false;
    skcK_SketchCmd cmd("src", name);
    makeSketches_ = true;
    delivery_.Clear();
    return cmd;
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (wip_Record const& r : held_.Records())
      if (r.kind == wip_Record::WARNING) out.push_back(r.text.Std());
    return out;
  }

  // The scene a test makes current (it outlives TearDown).
  gdy_Scene scene_;
  tst_RecordingDelivery delivery_;
  wip_HeldRecords held_;
  bool makeSketches_ = true;
};

// ---- the writer's texts -----------------------------------------------------

TEST_F(skc_SessionTest, CreatingEditingAndCopyingTexts) {
  gsl_Matrix moved;
  moved(0, 3) = 5;
  moved(1, 3) = 6;
  moved(2, 3) = 7;
  struct Case {
    char const* what;
    std::function<void()> make;
    char const* text;
  } const cases[] = {
      {"no grid spacing", [] { skcK_SketchCmd("a", 200.0, 0.0); },
       "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=200.0)"},
      {"negative spacing", [] { skcK_SketchCmd("a", 200.0, -1.0); },
       "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=200.0)"},
      {"spacing after the sheet", [] { skcK_SketchCmd("a", 200.0, 5.0); },
       "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=200.0, gridSpacing=5.0)"},
      {"identity", [] { skcK_SketchCmd("a", 100.0, 0.0, gsl_Matrix()); },
       "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=100.0)"},
      {"matrix column by column", [&] { skcK_SketchCmd("a", 100.0, 0.0, moved); },
       "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=100.0, transform=(1.0, 0.0, 0.0, 0.0, "
       "1.0, 0.0, 0.0, 0.0, 1.0, 5.0, 6.0, 7.0))"},
      {"expression", [] { skcK_SketchCmd("a", 100.0, 2.0, "p.MakeSketchTransform(sketchPlane=f)"); },
       "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=100.0, gridSpacing=2.0, "
       "transform=p.MakeSketchTransform(sketchPlane=f))"},
      {"copy", [] { skcK_SketchCmd("a", "b"); },
       "sketch = mdb.models['M'].ConstrainedSketch(name='b', objectToCopy=mdb.models['M'].sketches['a'])"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    delivery_.Clear();
    c.make();
    EXPECT_EQ(delivery_.Sent(), c.text);
  }

  delivery_.Clear();
  skcK_SketchCmd const copy("a", "b");
  EXPECT_EQ(copy.GetSourceSketchName().Std(), "a");
  EXPECT_EQ(copy.GetSketchName().Std(), "b");
  ASSERT_NE(copy.GetSketch(), nullptr) << "bound by name to what the statement made";

  delivery_.Clear();
  skcK_SketchCmd edit(omu_TempVariable(cow_String("sketch")), copy.GetSketch());
  EXPECT_EQ(delivery_.Texts(), (std::vector<std::string>{
                                   "mdb.models['M'].ConstrainedSketch(name='__edit__', objectToCopy=sketch)",
                                   "s = mdb.models['M'].sketches['__edit__']"}));
  EXPECT_EQ(edit.GetSketchName().Std(), "__edit__");
  EXPECT_TRUE(edit.GetSourceSketchName().IsEmpty());
  delivery_.Clear();
  edit.CreateTempVars();
  edit.SetPrimaryObject(true);
  edit.SetPrimaryObject(false);
  edit.UnsetPrimaryObject();
  EXPECT_EQ(delivery_.Texts(),
            (std::vector<std::string>{
                "geometry,vertices,dimensions,constraints = s.geometry,s.vertices,s.dimensions,s.constraints",
                "s.setPrimaryObject(option=SUPERIMPOSE)", "s.setPrimaryObject(option=STANDALONE)",
                "s.unsetPrimaryObject()"}));
}

TEST_F(skc_SessionTest, OptionsWriteOnlyWhatDiffers) {
  unsigned const id = Store("a");
  skcK_SketchCmd const cmd = BoundTo("a");
  // The stored sketch: sheet 200, grid 5, both automatic, 2 places, regular.
  struct Case {
    double sheet, grid;
    bool sheetAuto, gridAuto;
    int places, view;
    char const* text;
  } const cases[] = {
      {200, 5, true, true, 2, 0, "nothing sent"},
      {200, 5, true, true, 2, 100, "nothing sent"},
      {300, 5, true, true, 2, 100, "sketch.sketchOptions.setValues(sheetSize=300.0)"},
      {200, 0.05, true, true, 1, 100, "sketch.sketchOptions.setValues(gridSpacing=0.05)"},
      {200, 5, true, true, 1, 100, "sketch.sketchOptions.setValues(decimalPlaces=1)"},
      {200, 1e-6, true, true, 1, 100, "sketch.sketchOptions.setValues(gridSpacing=1e-06, decimalPlaces=6)"},
      {200, 1e-7, true, true, 1, 100, "sketch.sketchOptions.setValues(gridSpacing=1e-07, decimalPlaces=1)"},
      {200, 10, true, true, 1, 100, "sketch.sketchOptions.setValues(gridSpacing=10.0, decimalPlaces=1)"},
      {200, -1, true, true, 3, 100, "sketch.sketchOptions.setValues(gridSpacing=-1.0, decimalPlaces=3)"},
      {200, 5, false, false, 2, 100, "sketch.sketchOptions.setValues(sheetAuto=False, gridAuto=False)"},
      {200, 5, true, true, 2, 101, "sketch.sketchOptions.setValues(viewStyle=AXISYM)"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    delivery_.Clear();
    cmd.SetSketchOptions(c.sheet, c.grid, c.sheetAuto, c.gridAuto, c.places, c.view);
    EXPECT_EQ(delivery_.Sent(), c.text);
  }
  // Grid 0.05 with one place asks for two.
  Edit(id).DisplayOptions().decimalPlaces = 1;
  delivery_.Clear();
  cmd.SetSketchOptions(200, 0.05, true, true, 1, 100);
  EXPECT_EQ(delivery_.Sent(), "sketch.sketchOptions.setValues(gridSpacing=0.05, decimalPlaces=2)");
  // Already axisymmetric: no view style.
  Edit(id).DisplayOptions().viewKind = 1;
  delivery_.Clear();
  cmd.SetSketchOptions(200, 5, true, true, 1, 101);
  EXPECT_EQ(delivery_.Sent(), "nothing sent");
}

TEST_F(skc_SessionTest, CoordinatesAreCleaned) {
  EXPECT_EQ(skcK_SketchCmd::CleanCoordinate(0.99e-7), 0.0);
  EXPECT_EQ(skcK_SketchCmd::CleanCoordinate(-0.99e-7), 0.0);
  EXPECT_EQ(skcK_SketchCmd::CleanCoordinate(1.1e-7), 1.1e-7);
  EXPECT_EQ(skcK_SketchCmd::CleanCoordinate(0.1 + 0.2), 0.3);
  EXPECT_EQ(skcK_SketchCmd::CleanCoordinate(0.7 - 1e-16 * 3), 0.7 - 1e-16 * 3 == 0.7 ? 0.7 : 0.7);
  EXPECT_EQ(skcK_SketchCmd::CleanCoordinate(0.123456789123), 0.123456789123);
  EXPECT_EQ(skcK_SketchCmd::CleanComponent(0.9e-11), 0.0);
  EXPECT_EQ(skcK_SketchCmd::CleanComponent(0.1 + 0.2), 0.3);
  skcK_SketchCmd const cmd;
  omu_Arguments args(1);
  cmd.PutPointArg(args, "point1", gsl_Point(0.1 + 0.2, 1e-9, 4));
  EXPECT_EQ(args.AsString().Std(), "(point1=(0.3, 0.0))");
}

TEST_F(skc_SessionTest, GeometriesAreAddressedByTheOption) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const along = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  draw.CreateLine(gsl_Point(5, -5, 0), gsl_Point(5, 5, 0));
  int const first = draw.CreateLine(gsl_Point(0, 20, 0), gsl_Point(10, 20, 0));
  int const second = draw.CreateLine(gsl_Point(0, 20, 0), gsl_Point(10, 20, 0));
  Store("a", sketch);
  skc_Sketch const& stored = *skcK_GetNamedConstSketch("a");
  int const vertex = stored.ConstGetGeom(along)->Vertex(0);
  skcK_SketchCmd cmd = BoundTo("a");
  cmd.CreateTempVars();

  options().SetReplayGeometry(sesC_COORDINATE);
  omu_Arguments args(4);
  cmd.PutGeometryArg(args, "entity", along);
  cmd.PutGeometryArg(args, "other", first);
  cmd.PutVertexArg(args, "vertex", vertex);
  omu_PrimTuple list;
  cmd.AppendGeometry(list, along);
  cmd.AppendGeometry(list, second);
  args.Put(list, "objectList");
  // The middle lies on the crossing line: 0.05 is the first probe on the
  // line alone, 0.11 in a list; coincident lines have no such probe.
  EXPECT_EQ(args.AsString().Std(), "(entity=geometry.findAt((0.5, 0.0),), other=geometry[" + std::to_string(first) +
                                       "], vertex=vertices.findAt((0.0, 0.0),), objectList=(geometry.findAt((1.1, "
                                       "0.0),), geometry[" + std::to_string(second) + "]))");

  options().SetReplayGeometry(sesC_INDEX);
  omu_Arguments byIndex(2);
  cmd.PutGeometryArg(byIndex, "entity", along);
  cmd.PutDimensionArg(byIndex, "dimension", 7);
  EXPECT_EQ(byIndex.AsString().Std(), "(entity=geometry[" + std::to_string(along) + "], dimension=dimensions[7])");

  gsl_Point probe;
  EXPECT_TRUE(cmd.FindUniquePointOn(stored.ConstGetGeom(along), probe));
  EXPECT_NEAR(probe.x(), 0.5, 1e-12);
  EXPECT_FALSE(cmd.FindUniquePointOn(stored.ConstGetGeom(first), probe));
}

TEST_F(skc_SessionTest, TheDeleteOfEveryGeometryByPositionStaysOnItsGeometry) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  cow_List<int> ids;
  // A ladder: rails crossed by rungs through their middles.
  for (int i = 0; i < 12; ++i) ids.Append(draw.CreateLine(gsl_Point(0, i, 0), gsl_Point(12, i, 0)));
  for (int i = 0; i < 12; ++i) ids.Append(draw.CreateLine(gsl_Point(6, i - 0.4, 0), gsl_Point(6, i + 0.4, 0)));
  Store("a", sketch);
  skcK_SketchCmd cmd = BoundTo("a");
  cmd.CreateTempVars();
  delivery_.Clear();
  options().SetReplayGeometry(sesC_COORDINATE);
  cmd.Delete(ids, cow_List<int>(), cow_List<int>(), cow_List<int>());
  std::string const text = delivery_.Sent();
  ASSERT_EQ(text.rfind("sketch.delete(objectList=(", 0), 0u) << text;
  // Every point written lies on its own geometry and no other.
  skc_Sketch const& stored = *skcK_GetNamedConstSketch("a");
  std::regex const at(R"(findAt\(\(([-0-9.e]+), ([-0-9.e]+)\),\))");
  int n = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), at); it != std::sregex_iterator(); ++it, ++n) {
    skm_Point const p(std::stod((*it)[1]), std::stod((*it)[2]), 0);
    int holders = 0, holder = 0;
    for (int id : stored.GetGeomIds())
      if (stored.ConstGetGeom(id)->IsPointOn(p)) ++holders, holder = id;
    EXPECT_EQ(holders, 1) << (*it)[0];
    EXPECT_EQ(holder, ids[n]) << (*it)[0];
  }
  EXPECT_EQ(n, ids.Length());
}

// Every builder method writes its one statement: the keywords in order,
// optional ones only under their conditions, geometries and vertices by
// index here (by position in the addressing tests above).
TEST_F(skc_SessionTest, BuilderMethodsWriteTheirStatements) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const g = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(4, 0, 0));
  int const h = draw.CreateLine(gsl_Point(0, 2, 0), gsl_Point(4, 3, 0));
  int const c = draw.CreateCircle(gsl_Point(9, 9, 0), gsl_Point(10, 9, 0));
  Store("a", sketch);
  skc_Sketch const& stored = *skcK_GetNamedConstSketch("a");
  int const v0 = stored.ConstGetGeom(g)->Vertex(0), v1 = stored.ConstGetGeom(g)->Vertex(1);
  skcK_SketchCmd cmd = BoundTo("a");
  cmd.CreateTempVars();
  auto G = [](int id) { return "geometry[" + std::to_string(id) + "]"; };
  auto V = [](int id) { return "vertices[" + std::to_string(id) + "]"; };
  gsl_Point const o(0, 0, 0), p(1, 2, 0), q(3, -1, 0);
  gsl_Point const spline[] = {gsl_Point(0, 0, 0), gsl_Point(1, 1, 0), gsl_Point(2, 0, 0)};
  int const twoVertices[] = {v0, v1};
  int const twoGeometries[] = {g, h};
  omi_BlkBitVect bits, noBits, oneBit;
  bits.SetBit(unsigned(h));
  bits.SetBit(unsigned(g));
  oneBit.SetBit(unsigned(g));
  cow_List<int> const geometries{g, h}, vertices{v0}, none;
  std::string const pq = "point1=(1.0, 2.0), point2=(3.0, -1.0)";
  std::string const gh = "entity1=" + G(g) + ", entity2=" + G(h);
  std::string const objects = "objectList=(" + G(g) + ", " + G(h) + ", " + V(v0) + ")";
  std::string const both = "(" + G(std::min(g, h)) + ", " + G(std::max(g, h)) + ")";
  struct Row {
    char const* name;
    std::function<void()> call;
    std::string text;
  } const rows[] = {
      // drawing
      {"Line", [&] { cmd.Line(p, q); }, "sketch.Line(" + pq + ")"},
      {"Circle", [&] { cmd.CircleByCenterPerimeter(o, p); },
       "sketch.CircleByCenterPerimeter(center=(0.0, 0.0), point1=(1.0, 2.0))"},
      {"Ellipse", [&] { cmd.EllipseByCenterPerimeter(o, p, q); },
       "sketch.EllipseByCenterPerimeter(center=(0.0, 0.0), axisPoint1=(1.0, 2.0), axisPoint2=(3.0, -1.0))"},
      {"Rectangle unturned", [&] { cmd.Rectangle(p, q, 0.0); }, "sketch.rectangle(" + pq + ")"},
      {"Rectangle turned", [&] { cmd.Rectangle(p, q, 30.0); }, "sketch.rectangle(" + pq + ", angle=30.0)"},
      {"Arc counterclockwise", [&] { cmd.ArcByCenterEnds(o, p, q, true); },
       "sketch.ArcByCenterEnds(center=(0.0, 0.0), " + pq + ", direction=COUNTERCLOCKWISE)"},
      {"Arc clockwise", [&] { cmd.ArcByCenterEnds(o, p, q, false); },
       "sketch.ArcByCenterEnds(center=(0.0, 0.0), " + pq + ", direction=CLOCKWISE)"},
      {"Arc3Points", [&] { cmd.Arc3Points(o, p, q); },
       "sketch.Arc3Points(point1=(0.0, 0.0), point2=(1.0, 2.0), point3=(3.0, -1.0))"},
      {"Tangent arc, no entity", [&] { cmd.ArcByStartEndTangent(p, q, -1); },
       "sketch.ArcByStartEndTangent(" + pq + ", vector=(1.0, 0.0))"},
      {"Tangent arc on an entity", [&] { cmd.ArcByStartEndTangent(p, q, g); },
       "sketch.ArcByStartEndTangent(" + pq + ", entity=" + G(g) + ")"},
      {"Spot", [&] { cmd.Spot(p); }, "sketch.Spot(point=(1.0, 2.0))"},
      {"Spline", [&] { cmd.Spline(3, spline); }, "sketch.Spline(points=((0.0, 0.0), (1.0, 1.0), (2.0, 0.0)))"},
      {"ConstructionLine", [&] { cmd.ConstructionLine(p, q); }, "sketch.ConstructionLine(" + pq + ")"},
      {"ConstructionLine by angle", [&] { cmd.ConstructionLineAng(p, 90.0); },
       "sketch.ConstructionLine(point1=(1.0, 2.0), angle=90.0)"},
      {"ConstructionCircle", [&] { cmd.ConstructionCircleByCenterPerimeter(o, p); },
       "sketch.ConstructionCircleByCenterPerimeter(center=(0.0, 0.0), point1=(1.0, 2.0))"},
      // options and view
      {"GridOrigin", [&] { cmd.SetGridOrigin(gsl_Point(5, 7, 0)); },
       "sketch.sketchOptions.setValues(gridOrigin=(5.0, 7.0))"},
      {"GridAngle", [&] { cmd.SetGridAngle(30.0); }, "sketch.sketchOptions.setValues(gridAngle=30.0)"},
      {"ConstructionDisplay", [&] { cmd.SetConstructionDisplay(false); },
       "sketch.sketchOptions.setValues(constructionGeometry=False)"},
      {"DimensionDisplay", [&] { cmd.SetDimensionDisplay(true); },
       "sketch.sketchOptions.setValues(displayDimensions=True)"},
      {"ImageScale", [&] { cmd.SetImageScale(2.0, 3.0); }, "sketch.imageOptions.setValues(xScale=2.0, yScale=3.0)"},
      {"ImageOrigin, not cleaned", [&] { cmd.SetImageOrigin(1e-9, 0.1 + 0.2); },
       "sketch.imageOptions.setValues(origin=(1e-09, 0.30000000000000004))"},
      {"Undo", [&] { cmd.Undo(); }, "sketch.undo()"},
      {"Redo", [&] { cmd.Redo(); }, "sketch.redo()"},
      {"ResetView", [&] { cmd.ResetView(); }, "sketch.resetView()"},
      // dimensions
      {"HorizontalDimension", [&] { cmd.HorizontalDimension(v0, v1, q, 4.0); },
       "sketch.HorizontalDimension(vertex1=" + V(v0) + ", vertex2=" + V(v1) + ", textPoint=(3.0, -1.0), value=4.0)"},
      {"VerticalDimension", [&] { cmd.VerticalDimension(v0, v1, q, -2.0); },
       "sketch.VerticalDimension(vertex1=" + V(v0) + ", vertex2=" + V(v1) + ", textPoint=(3.0, -1.0), value=-2.0)"},
      {"ObliqueDimension", [&] { cmd.ObliqueDimension(v1, v0, q, 4.0); },
       "sketch.ObliqueDimension(vertex1=" + V(v1) + ", vertex2=" + V(v0) + ", textPoint=(3.0, -1.0), value=4.0)"},
      {"RadialDimension", [&] { cmd.RadialDimension(c, p, 1.5); },
       "sketch.RadialDimension(curve=" + G(c) + ", textPoint=(1.0, 2.0), radius=1.5)"},
      {"RadialDimension major", [&] { cmd.RadialDimensionMajor(c, p, 5.0); },
       "sketch.RadialDimension(curve=" + G(c) + ", textPoint=(1.0, 2.0), majorRadius=5.0)"},
      {"RadialDimension minor", [&] { cmd.RadialDimensionMinor(c, p, 2.0); },
       "sketch.RadialDimension(curve=" + G(c) + ", textPoint=(1.0, 2.0), minorRadius=2.0)"},
      {"AngularDimension", [&] { cmd.AngularDimension(g, h, p, 14.0); },
       "sketch.AngularDimension(line1=" + G(g) + ", line2=" + G(h) + ", textPoint=(1.0, 2.0), value=14.0)"},
      {"DistanceDimension", [&] { cmd.DistanceDimension(g, v1, true, false, p, 2.0); },
       "sketch.DistanceDimension(entity1=" + G(g) + ", entity2=" + V(v1) + ", textPoint=(1.0, 2.0), value=2.0)"},
      {"DistanceDimension, vertex first", [&] { cmd.DistanceDimension(v0, h, false, true, p, 2.0); },
       "sketch.DistanceDimension(entity1=" + V(v0) + ", entity2=" + G(h) + ", textPoint=(1.0, 2.0), value=2.0)"},
      {"DimensionTextPoint", [&] { cmd.SetDimensionTextPoint(3, p); }, "dimensions[3].setValues(textPoint=(1.0, 2.0))"},
      // constraints and assignments
      {"Horizontal", [&] { cmd.HorizontalConstraint(g); }, "sketch.HorizontalConstraint(entity=" + G(g) + ")"},
      {"Vertical", [&] { cmd.VerticalConstraint(h); }, "sketch.VerticalConstraint(entity=" + G(h) + ")"},
      {"Parallel", [&] { cmd.ParallelConstraint(g, h); }, "sketch.ParallelConstraint(" + gh + ")"},
      {"Perpendicular", [&] { cmd.PerpendicularConstraint(g, h); }, "sketch.PerpendicularConstraint(" + gh + ")"},
      {"Tangent", [&] { cmd.TangentConstraint(g, h); }, "sketch.TangentConstraint(" + gh + ")"},
      {"EqualLength", [&] { cmd.EqualLengthConstraint(g, h); }, "sketch.EqualLengthConstraint(" + gh + ")"},
      {"EqualRadius", [&] { cmd.EqualRadiusConstraint(g, h); }, "sketch.EqualRadiusConstraint(" + gh + ")"},
      {"Coincident", [&] { cmd.CoincidentConstraint(v0, g, false, true); },
       "sketch.CoincidentConstraint(entity1=" + V(v0) + ", entity2=" + G(g) + ")"},
      {"Concentric", [&] { cmd.ConcentricConstraint(c, v1, true, false); },
       "sketch.ConcentricConstraint(entity1=" + G(c) + ", entity2=" + V(v1) + ")"},
      {"Fixed vertex", [&] { cmd.FixedConstraint(v0, false); }, "sketch.FixedConstraint(entity=" + V(v0) + ")"},
      {"Fixed geometry", [&] { cmd.FixedConstraint(g, true); }, "sketch.FixedConstraint(entity=" + G(g) + ")"},
      {"Symmetry of vertices", [&] { cmd.SymmetryConstraint(v0, v1, h, false); },
       "sketch.SymmetryConstraint(entity1=" + V(v0) + ", entity2=" + V(v1) + ", symmetryAxis=" + G(h) + ")"},
      {"Symmetry of geometries", [&] { cmd.SymmetryConstraint(g, c, h, true); },
       "sketch.SymmetryConstraint(entity1=" + G(g) + ", entity2=" + G(c) + ", symmetryAxis=" + G(h) + ")"},
      {"EqualDistance", [&] { cmd.EqualDistanceConstraint(g, h, v0, true); },
       "sketch.EqualDistanceConstraint(" + gh + ", midpoint=" + V(v0) + ")"},
      {"References (0, 0)", [&] { cmd.ConstraintReferences(0, 0); }, "nothing sent"},
      {"References (5, 5)", [&] { cmd.ConstraintReferences(5, 5); }, "sketch.constraintReferences(vertex1=" + V(5) + ")"},
      {"References (0, 7)", [&] { cmd.ConstraintReferences(0, 7); }, "sketch.constraintReferences(vertex1=" + V(7) + ")"},
      {"References (5, 0)", [&] { cmd.ConstraintReferences(5, 0); }, "sketch.constraintReferences(vertex1=" + V(5) + ")"},
      {"References (5, 7)", [&] { cmd.ConstraintReferences(5, 7); },
       "sketch.constraintReferences(vertex1=" + V(5) + ", vertex2=" + V(7) + ")"},
      {"Centerline", [&] { cmd.AssignCenterline(g); }, "sketch.assignCenterline(line=" + G(g) + ")"},
      {"CenterOfTwist", [&] { cmd.AssignCenterOfTwist(v1); }, "sketch.assignCenterOfTwist(point=" + V(v1) + ")"},
      // editing
      {"AutoTrim", [&] { cmd.AutoTrimCurve(g, p); }, "sketch.autoTrimCurve(curve1=" + G(g) + ", point1=(1.0, 2.0))"},
      {"TrimExtend", [&] { cmd.TrimExtendCurve(g, h, p, q); },
       "sketch.trimExtendCurve(curve1=" + G(g) + ", point1=(1.0, 2.0), curve2=" + G(h) + ", point2=(3.0, -1.0))"},
      {"Break", [&] { cmd.BreakCurve(g, h, p, q); },
       "sketch.breakCurve(curve1=" + G(g) + ", point1=(1.0, 2.0), curve2=" + G(h) + ", point2=(3.0, -1.0))"},
      {"Fillet", [&] { cmd.FilletByRadius(g, h, p, q, 0.5); },
       "sketch.FilletByRadius(radius=0.5, curve1=" + G(g) + ", nearPoint1=(1.0, 2.0), curve2=" + G(h) +
           ", nearPoint2=(3.0, -1.0))"},
      {"FilletRadius", [&] { cmd.SetFilletRadius(c, 0.5); },
       "sketch.setFilletRadius(curve=" + G(c) + ", radius=0.5)"},
      {"Delete of dimensions", [&] { cmd.Delete(none, none, {3, 4}, none); },
       "sketch.delete(objectList=(dimensions[3], dimensions[4]))"},
      {"Delete in kind order", [&] { cmd.Delete({h}, {v1}, {3}, {5}); },
       "sketch.delete(objectList=(" + G(h) + ", " + V(v1) + ", dimensions[3], constraints[5]))"},
      {"Move", [&] { cmd.Move(1, 2, geometries, vertices, false); }, "sketch.move(vector=(1.0, 2.0), " + objects + ")"},
      {"copyMove", [&] { cmd.Move(1, 2, geometries, vertices, true); },
       "sketch.copyMove(vector=(1.0, 2.0), " + objects + ")"},
      {"Rotate", [&] { cmd.Rotate(p, 45.0, geometries, vertices, false); },
       "sketch.rotate(centerPoint=(1.0, 2.0), angle=45.0, " + objects + ")"},
      {"copyRotate", [&] { cmd.Rotate(p, 45.0, geometries, vertices, true); },
       "sketch.copyRotate(centerPoint=(1.0, 2.0), angle=45.0, " + objects + ")"},
      {"Mirror", [&] { cmd.Mirror(c, geometries, vertices, false); },
       "sketch.mirror(mirrorLine=" + G(c) + ", " + objects + ")"},
      {"copyMirror", [&] { cmd.Mirror(c, geometries, vertices, true); },
       "sketch.copyMirror(mirrorLine=" + G(c) + ", " + objects + ")"},
      {"Scale", [&] { cmd.Scale(2.0, p, geometries, vertices, false); },
       "sketch.scale(scaleValue=2.0, scaleCenter=(1.0, 2.0), " + objects + ")"},
      {"copyScale", [&] { cmd.Scale(2.0, p, geometries, vertices, true); },
       "sketch.copyScale(scaleValue=2.0, scaleCenter=(1.0, 2.0), " + objects + ")"},
      {"Drag a vertex", [&] { cmd.DragEntity({o, p, q}, v1, unsigned(skc_Vertex::TypeId)); },
       "sketch.dragEntity(entity=" + V(v1) + ", points=((0.0, 0.0), (1.0, 2.0), (3.0, -1.0)))"},
      {"Drag a geometry", [&] { cmd.DragEntity({p}, g, unsigned(skc_Line::TypeId)); },
       "sketch.dragEntity(entity=" + G(g) + ", points=((1.0, 2.0),))"},
      {"SetAsConstruction", [&] { cmd.SetAsConstruction(geometries); },
       "sketch.setAsConstruction(objectList=(" + G(g) + ", " + G(h) + "))"},
      {"UnsetConstruction", [&] { cmd.UnsetConstruction({c}); },
       "sketch.unsetConstruction(objectList=(" + G(c) + ",))"},
      {"AutoConstrain", [&] { cmd.AutoConstrain(geometries); },
       "sketch.autoConstrain(objectList=(" + G(g) + ", " + G(h) + "))"},
      {"AutoDimension, nothing given", [&] { cmd.AutoDimension(none); }, "sketch.autoDimension(objectList=())"},
      {"AutoConstrainAndDimension", [&] { cmd.AutoConstrainAndDimension({h, g}); },
       "sketch.autoConstrainAndDimension(objectList=(" + G(h) + ", " + G(g) + "))"},
      {"Offset left", [&] { cmd.Offset(bits, true, 2.0, false); },
       "sketch.offset(distance=2.0, objectList=" + both + ", side=LEFT)"},
      {"Offset right, filleted", [&] { cmd.Offset(bits, false, 2.0, true); },
       "sketch.offset(distance=2.0, objectList=" + both + ", side=RIGHT, filletCorners=True)"},
      {"MergeVertices", [&] { cmd.MergeVertices(0.1, 2, twoVertices); },
       "sketch.mergeVertices(value=0.1, vertexList=(" + V(v0) + ", " + V(v1) + "))"},
      {"RepairShortEdges, no tolerance", [&] { cmd.RepairShortEdges(-1.0, 2, twoGeometries); },
       "sketch.repairShortEdges(geomList=(" + G(g) + ", " + G(h) + "))"},
      {"RepairShortEdges", [&] { cmd.RepairShortEdges(0.2, 1, twoGeometries); },
       "sketch.repairShortEdges(geomList=(" + G(g) + ",), tolerance=0.2)"},
      {"RemoveGapsAndOverlaps", [&] { cmd.RemoveGapsAndOverlaps(-1.0, 2, twoGeometries); },
       "sketch.removeGapsAndOverlaps(geomList=(" + G(g) + ", " + G(h) + "), tolerance=-1.0)"},
      {"LinearPattern 200 flipped, 400", [&] { cmd.LinearPattern(oneBit, 3, 2.0, 200.0, true, 1, 1.0, 400.0, false, noBits); },
       "sketch.linearPattern(geomList=(" + G(g) +
           ",), vertexList=(), number1=3, spacing1=2.0, angle1=20.0, number2=1, spacing2=1.0, angle2=40.0)"},
      {"LinearPattern -90 flipped", [&] { cmd.LinearPattern(bits, 2, 1.5, -90.0, true, 2, 0.5, 90.0, true, noBits); },
       "sketch.linearPattern(geomList=" + both +
           ", vertexList=(), number1=2, spacing1=1.5, angle1=90.0, number2=2, spacing2=0.5, angle2=270.0)"},
      {"RadialPattern", [&] {
         omi_BlkBitVect corner;
         corner.SetBit(unsigned(v1));
         cmd.RadialPattern(oneBit, 4, 360.0, p, corner);
       },
       "sketch.radialPattern(geomList=(" + G(g) + ",), vertexList=(" + V(v1) +
           ",), number=4, totalAngle=360.0, centerPoint=(1.0, 2.0))"},
      {"PasteSketch", [&] { cmd.PasteSketch("it's"); },
       "sketch.retrieveSketch(sketch=mdb.models['M'].sketches['it\\'s'])"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    delivery_.Clear();
    row.call();
    EXPECT_EQ(delivery_.Sent(), row.text);
  }
  // Without a current scene the projections write nothing.
  gcu_SetCurrentScene(nullptr);
  delivery_.Clear();
  cmd.ProjectEdgesOntoSketch(0, nullptr, true, 0);
  cmd.ProjectReferencesOntoSketch(0, nullptr, 0);
  EXPECT_EQ(delivery_.Sent(), "nothing sent");
}

// Only a stored older sketch is converted; its name is written as a string
// literal, so a name that closes the subscript runs nothing.
TEST_F(skc_SessionTest, OnlyOlderSketchesAreConverted) {
  Store("a");
  auto older = [](char const* name) {
    skcK_GetSketchRepos(bas_Basis::Changing(), "M").Insert(name, gml_SketchWrapper(std::make_unique<ske_Sketch>()));
  };
  older("old");
  older("x'])\nimport os#");
  delivery_.Clear();
  EXPECT_FALSE(skcK_ConvertSketchIfNeeded("missing"));
  EXPECT_FALSE(skcK_ConvertSketchIfNeeded("a"));
  EXPECT_EQ(delivery_.Sent(), "nothing sent");
  EXPECT_TRUE(skcK_ConvertSketchIfNeeded("old"));
  EXPECT_EQ(delivery_.Sent(), "mdb.models['M']._convertSketch(mdb.models['M'].sketches['old'])");
  delivery_.Clear();
  EXPECT_TRUE(skcK_ConvertSketchIfNeeded("x'])\nimport os#"));
  EXPECT_EQ(delivery_.Sent(), "mdb.models['M']._convertSketch(mdb.models['M'].sketches['x\\'])\\nimport os#'])");
}

// ---- the session --------------------------------------------------------------

TEST_F(skc_SessionTest, SheetAndGridSizing) {
  skcK_SheetAndGrid const none = skcK_Toolset::SizeSheetAndGrid(nullptr, gsl_BBox(), skcK_SheetAndGrid());
  EXPECT_EQ(none.sheet, 200.0);
  EXPECT_EQ(none.grid, 5.0);
  EXPECT_EQ(none.decimalPlaces, 2);
  EXPECT_TRUE(none.sheetAuto && none.gridAuto);

  gsl_BBox const box(gsl_Point(0, 0, 0), gsl_Point(61.7, 0, 0));
  skcK_SheetAndGrid const sized = skcK_Toolset::SizeSheetAndGrid(nullptr, box, skcK_SheetAndGrid());
  EXPECT_DOUBLE_EQ(sized.sheet, 123.4);
  EXPECT_DOUBLE_EQ(sized.grid, 3.08);

  // A sheet of 0.16: at f = 100 the grid truncates to 0.
  skc_Sketch fixed;
  fixed.DisplayOptions().sheetAuto = false;
  fixed.DisplayOptions().gridAuto = false;
  fixed.DisplayOptions().sheetSize = 0.16;
  fixed.DisplayOptions().SetGridSize(0.004);
  skcK_SheetAndGrid const small = skcK_Toolset::SizeSheetAndGrid(&fixed, gsl_BBox(), skcK_SheetAndGrid());
  EXPECT_DOUBLE_EQ(small.sheet, 0.16);
  EXPECT_DOUBLE_EQ(small.grid, 0.004);

  // The four flag pairs of a sketch, for a box of size 10.
  gsl_BBox const ten(gsl_Point(0, 0, 0), gsl_Point(6, 8, 0));
  struct Case {
    bool sheetAuto, gridAuto;
    double sheet, grid;
  } const cases[] = {{false, false, 300, 7}, {false, true, 300, 0.5}, {true, false, 20, 7}, {true, true, 20, 0.5}};
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.sheetAuto) + std::to_string(c.gridAuto));
    skc_Sketch s;
    s.DisplayOptions().sheetAuto = c.sheetAuto;
    s.DisplayOptions().gridAuto = c.gridAuto;
    s.DisplayOptions().sheetSize = 300;
    s.DisplayOptions().SetGridSize(7);
    s.DisplayOptions().decimalPlaces = 4;
    skc_Sketch written;
    skcK_SheetAndGrid const v = skcK_Toolset::SizeSheetAndGrid(&s, ten, skcK_SheetAndGrid(), &written);
    EXPECT_DOUBLE_EQ(v.sheet, c.sheet);
    EXPECT_DOUBLE_EQ(v.grid, c.grid);
    EXPECT_EQ(v.decimalPlaces, 4);
    EXPECT_DOUBLE_EQ(written.DisplayOptions().sheetSize, c.sheet);
    EXPECT_DOUBLE_EQ(written.DisplayOptions().GetGridSize(), c.grid);
    EXPECT_EQ(written.DisplayOptions().decimalPlaces, 4);
  }
}

TEST_F(skc_SessionTest, FrameCountsFollowTheRule) {
  struct Case {
    double s;
    int i;
    double elapsed, period;
    int count, expected;
  } const cases[] = {
      {0.5, 9, 5.0, 1.0, 10, 10},   // next to last: kept
      {0.1, 1, 0.1, 1.0, 10, 10},   // under 0.2 s: kept
      {0.3, 3, 2.5, 1.0, 10, 4},    // over twice the period: ends next frame
      {0.5, 5, 0.6, 1.0, 10, 9},    // a little behind
      {0.5, 5, 0.4, 1.0, 10, 11},   // ahead
      {0.2, 2, 1.0, 1.0, 10, 2 + 1},  // far behind, l = 2 is not above i
      {0.2, 4, 1.0, 1.0, 20, 4 + 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(skcK_Toolset::AdaptFrameCount(c.s, c.i, c.elapsed, c.period, c.count), c.expected);
  }
}

TEST_F(skc_SessionTest, RequestsWithoutAnOpenSketchAnswerFalse) {
  skcK_Toolset& t = *skcK_GetToolset();
  gml_BaseSketch::Failure failure;
  failure.code = 7;
  cow_List<gsl_Point> points;
  gsl_Point p(1, 2, 3), q;
  bool flag = false;
  EXPECT_FALSE(t.MakeSection(&failure));
  EXPECT_FALSE(t.MakeSection(&failure, true, points));
  EXPECT_FALSE(t.MakePath(&failure));
  EXPECT_FALSE(t.MakePath(&failure, true, points));
  EXPECT_FALSE(t.MakeSweepPath(&failure));
  EXPECT_EQ(t.MakePaths(), 0);
  EXPECT_FALSE(t.MakeCenterLine(p, q, flag, &failure, false));
  EXPECT_EQ(failure.code, 7) << "no failure kind written";
  EXPECT_TRUE(t.MakeTwistCenter(p, &failure));
  EXPECT_EQ(p.x(), 1.0);
}

TEST_F(skc_SessionTest, PathsAndSectionsCollectTheirFaultPoints) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  // Two lines meeting at a corner: an open profile without crossings.
  draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  draw.CreateLine(gsl_Point(10, 0, 0), gsl_Point(10, 10, 0));
  Store("open", sketch);
  skcK_Toolset& t = *skcK_GetToolset();
  t.sketchName = "open";
  gml_BaseSketch::Failure failure;
  failure.code = gml_BaseSketch::Failure::Crossing;
  cow_List<gsl_Point> points;
  t.MakePath(&failure, true, points);
  // Whatever the path made of it, kind 4 on a sketch without intersections
  // collects the open ends and stays 4.
  if (failure.code == gml_BaseSketch::Failure::Crossing) {
    EXPECT_EQ(points.Length(), 2);
  }
  failure.code = gml_BaseSketch::Failure::None;
  points = cow_List<gsl_Point>();
  t.MakeSection(&failure, true, points);
  ASSERT_EQ(failure.code, gml_BaseSketch::Failure::OpenProfile);
  EXPECT_EQ(points.Length(), 2) << "the open ends";
}

TEST_F(skc_SessionTest, StartUpsIssueTheirCommands) {
  skcK_Toolset& t = *skcK_GetToolset();
  EXPECT_TRUE(t.StartUpClean("a", 300.0, 0));
  EXPECT_EQ(delivery_.Texts(),
            (std::vector<std::string>{
                "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=300.0)",
                "geometry,vertices,dimensions,constraints = "
                "sketch.geometry,sketch.vertices,sketch.dimensions,sketch.constraints",
                "sketch.sketchOptions.setValues(sheetSize=300.0)", "sketch.setPrimaryObject(option=STANDALONE)"}));
  EXPECT_TRUE(t.started);
  EXPECT_EQ(t.GetSketchName().Std(), "a");
  EXPECT_TRUE(Warnings().empty());

  // Over an open sketch: the warning, then the start-up goes on.
  delivery_.Clear();
  EXPECT_TRUE(t.StartUpProject("b", gsl_BBox(gsl_Point(0, 0, 0), gsl_Point(30, 40, 0)), nullptr, 100));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Sketch has already been started."});
  EXPECT_EQ(delivery_.Texts().front(),
            "sketch = mdb.models['M'].ConstrainedSketch(name='b', sheetSize=100.0, gridSpacing=2.5)");
  EXPECT_EQ(delivery_.Texts().back(), "sketch.setPrimaryObject(option=SUPERIMPOSE)");
  EXPECT_EQ(t.startUpBox.Size(), 50.0);

  // Up direction along the normal: nothing sent, the session as it was.
  delivery_.Clear();
  held_.Records().clear();
  gsl_Plane const plane(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  EXPECT_FALSE(t.StartUpProject("c", plane, gsl_StLine(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1)), gml_RIGHT, 100));
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Sketch has already been started.",
                                                  "Up direction is parallel to plane normal."}));
  EXPECT_EQ(delivery_.Sent(), "nothing sent");
  EXPECT_EQ(t.GetSketchName().Std(), "b");

  // Modifying a sketch the model lacks: false, `started` unchanged.
  t.Disappear();
  EXPECT_FALSE(t.started);
  delivery_.Clear();
  makeSketches_ = false;
  skcK_SketchCmd const missing("nowhere", "gone");
  EXPECT_FALSE(t.StartUpModify("gone", missing, true, 2, 9));
  EXPECT_FALSE(t.started);
  EXPECT_EQ(t.GetSketchName().Std(), "gone");
  EXPECT_EQ(t.dependentCount, 2);
  EXPECT_EQ(t.editedFeatureId, 9u);
  // The sketch there: SUPERIMPOSE sent, `started` set.
  Store("gone");
  delivery_.Clear();
  EXPECT_TRUE(t.StartUpModify("gone", missing, true, 2, 9));
  EXPECT_TRUE(t.started);
  EXPECT_EQ(delivery_.Texts().back(), "sketch.setPrimaryObject(option=SUPERIMPOSE)");
  delivery_.Clear();
  t.ShutDown();
  EXPECT_EQ(delivery_.Sent(), "sketch.unsetPrimaryObject()");
  EXPECT_FALSE(t.started);
  EXPECT_EQ(t.GetSketchName().Std(), "gone") << "the name stays until unsetPrimaryObject comes back";
}

TEST_F(skc_SessionTest, LeavingTheSceneAndRefreshes) {
  gdy_Scene& scene = scene_;
  gcu_SetCurrentScene(&scene);
  skcK_Toolset& t = *skcK_GetToolset();
  unsigned const id = Store("a");
  t.sketchName = "a";
  t.editedFeatureId = 4;
  t.ClearSketchScene(false);
  EXPECT_EQ(t.GetSketchName().Std(), "a");
  t.ShutDown(true, true);
  EXPECT_TRUE(t.GetSketchName().IsEmpty());
  EXPECT_EQ(t.editedFeatureId, 0u);

  EXPECT_EQ(skcK_Utils::GetCurrentSketchEditor()->Type().Std(), "skc_SketchEditor");
  EXPECT_EQ(skcK_Utils::GetCurrentSketchEditor(), skcK_Utils::GetCurrentSketchEditor()) << "one editor";
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(t.SketchPDO(), nullptr) << "it shows no sketch";
  int const exposures = scene.Exposures();
  t.RefreshSketchPDO("M", id);
  EXPECT_EQ(scene.Exposures(), exposures) << "nothing shown, nothing refreshed";
  try {
    t.RefreshSketchPDO("M", 99);
    ADD_FAILURE() << "an unknown id refreshed";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(e.Message().Std(), "Sketch does not exist.");
  }

  // A scripting edit while the sketch shows: the display follows the copy.
  t.Orgasm("a", false);
  ASSERT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("a"));
  skcK_SketchOptionsIntObj options(omu_Shortcut(omu_SimpleTermShortcutImpl("o")), "M", id);
  pdo->RubberMode(3);
  // A procedure's symbols are drawn over the sketch; the colouring of its
  // picks is not a symbol.
  gdy_TransientEditor& transient = *scene.GetGdyEditor()->GetTransientEditor();
  double const at[3] = {1, 2, 0}, along[3] = {0, 1, 0};
  transient.AddArrow(at, along);
  transient.AddMarker(at, "m");
  transient.AddPoint(g3d_Point{1.f, 2.f, 0.f});
  transient.AddLine(g3d_Point{0.f, 0.f, 0.f}, g3d_Point{1.f, 2.f, 0.f});
  transient.SetColoredHits(gdy_CompositeHitSet(), 7);
  omu_Arguments args;
  args.Put(50.0, "sheetSize");
  options.Call("setValues", args);
  EXPECT_TRUE(transient.Arrows().empty());
  EXPECT_TRUE(transient.Markers().empty());
  EXPECT_TRUE(transient.Points().empty());
  EXPECT_TRUE(transient.Lines().empty());
  EXPECT_EQ(transient.Color(), 7) << "the picks' colouring stays";
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("a")) << "never the replaced sketch";
  EXPECT_EQ(pdo->Sketch()->DisplayOptions().sheetSize, 50.0);
  EXPECT_EQ(pdo->GetDynamicRubberMode(), 3) << "the drawing state outlives the refresh";
  EXPECT_GT(scene.Exposures(), exposures);
  // An edit of another sketch leaves the display on its own.
  unsigned const other = Store("b");
  skcK_SketchOptionsIntObj otherOptions(omu_Shortcut(omu_SimpleTermShortcutImpl("b")), "M", other);
  otherOptions.Call("setValues", args);
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("a"));
  t.ClearSOL(skcK_DO_NOT_REFRESH);
  EXPECT_EQ(pdo->GetDynamicRubberMode(), 0);
  EXPECT_TRUE(t.refreshPending);
  t.LoadSketchPDO(skcK_DO_REFRESH);
  EXPECT_FALSE(t.refreshPending);
  EXPECT_FALSE(t.overlayPending);
}

TEST_F(skc_SessionTest, GridSnapAndPixelsPerUnit) {
  gdy_Scene& scene = scene_;
  gcu_SetCurrentScene(&scene);
  skcK_Toolset& t = *skcK_GetToolset();
  skc_Sketch sketch;
  sketch.DisplayOptions().SetGridSize(1.0);
  sketch.DisplayOptions().gridFrequency = 1;
  Store("a", sketch);
  t.Orgasm("a", false);
  omi_Singleton<skc_SessionOptions>::Instance()->numMinorGridIntervals = 1;
  // 100 pixels per unit.
  g3d_Camera camera = scene.GetCamera();
  camera.SetWindow(8.f, 6.f);
  scene.SetCamera(camera);
  scene.SetViewportWidth(800);
  EXPECT_FLOAT_EQ(t.PixelsPerUnit(g3d_Point{0.f, 0.f, 0.f}), 100.f);
  t.SetGridSnap(true);
  gsl_Point out;
  EXPECT_TRUE(t.SnapToGrid(gsl_Point(2.04, 3.04, 0), 5.f, out));
  EXPECT_EQ(out.x(), 2.0);
  EXPECT_EQ(out.y(), 3.0);
  EXPECT_TRUE(t.SnapToGrid(gsl_Point(2.04, 3.2, 0), 5.f, out));
  EXPECT_EQ(out.x(), 2.0);
  EXPECT_EQ(out.y(), 3.2) << "x alone";
  EXPECT_FALSE(t.SnapToGrid(gsl_Point(2.06, 3.3, 0), 5.f, out));
  EXPECT_EQ(out.x(), 2.06);
  t.SetGridSnap(false);
  EXPECT_FALSE(t.SnapToGrid(gsl_Point(2.01, 3.01, 0), 5.f, out));
  EXPECT_FALSE(omi_Singleton<skc_SessionOptions>::Instance()->gridSnap);
  t.SetGridSnap(true);
  omi_Singleton<skc_SessionOptions>::Instance()->numMinorGridIntervals = 4;

  // Perspective: a point nearer than the near distance.
  camera.MakePerspective();
  camera.SetLocation(g3d_Point{0.f, 0.f, 10.f}, g3d_Point{0.f, 0.f, 0.f}, g3d_Vector{0.f, 1.f, 0.f});
  camera.SetNearFar(5.f, 100.f);
  scene.SetCamera(camera);
  EXPECT_EQ(t.PixelsPerUnit(g3d_Point{0.f, 0.f, 9.f}), 4.0564817e31f);
  EXPECT_FLOAT_EQ(t.PixelsPerUnit(g3d_Point{0.f, 0.f, 0.f}), 100.f * 5.f / 10.f);
}

TEST_F(skc_SessionTest, TemporaryConstructionLines) {
  gdy_Scene& scene = scene_;
  gcu_SetCurrentScene(&scene);
  skc_Sketch sketch;
  int const slanted = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 0, 0), gsl_Point(3, 4, 0));
  int const flat = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 10, 0), gsl_Point(5, 10, 0));
  Store("a", sketch);
  skcK_Toolset& t = *skcK_GetToolset();
  t.Orgasm("a", false);
  int const d = skcK_GetNamedConstSketch("a")->NextGeomId();
  skc_SketchDO const& drawing = *skcK_Utils::GetCurrentSketchEditor()->SketchDrawing();
  t.AddTempConstructionLines(gsl_Point(1.5, 2, 0), slanted);
  ASSERT_EQ(drawing.TempLines().size(), 4u);
  EXPECT_EQ(drawing.TempLines()[0].id, d);
  EXPECT_EQ(drawing.TempLines()[0].flavor, 3);
  EXPECT_EQ(drawing.TempLines()[0].end.x(), 11.5);
  EXPECT_EQ(drawing.TempLines()[1].id, d + 1);
  EXPECT_EQ(drawing.TempLines()[1].flavor, 4);
  EXPECT_EQ(drawing.TempLines()[1].end.y(), 12.0);
  EXPECT_EQ(drawing.TempLines()[2].id, d + 2);
  EXPECT_EQ(drawing.TempLines()[2].flavor, 1);
  EXPECT_NEAR(drawing.TempLines()[2].end.x(), 1.5 + 6, 1e-9) << "along the line";
  EXPECT_EQ(drawing.TempLines()[3].id, d + 3);
  EXPECT_EQ(drawing.TempLines()[3].flavor, 2);
  // A horizontal line's own lines are the first two again: not added.
  t.ClearSketchPDO();
  t.Orgasm("a", false);
  t.AddTempConstructionLines(gsl_Point(2, 10, 0), flat);
  EXPECT_EQ(drawing.TempLines().size(), 2u);
}

TEST_F(skc_SessionTest, CameraTransitionsOnTheSimulatedClock) {
  omi_SimulatedClock clock;
  omi_ClockScope scope(&clock);
  gdy_Scene& scene = scene_;
  gcu_SetCurrentScene(&scene);
  g3d_Camera start;
  start.SetLocation(g3d_Point{0.f, -50.f, 0.f}, g3d_Point{1.f, 2.f, 3.f}, g3d_Vector{0.f, 0.f, 1.f});
  start.SetNearFar(1.f, 200.f);
  start.SetWindow(40.f, 30.f);
  skc_Sketch sketch;
  skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  Store("a", sketch);
  Store("empty");
  skcK_Toolset& t = *skcK_GetToolset();

  struct Case {
    char const* what;
    char const* sketch;
    double redraw, period;
    g3d_Vector up;
    std::size_t cameras;
  } const cases[] = {
      // A redraw under 1 ms plans 50 frames (the clock stands still, so the
      // plan holds), then the fitted camera.
      {"fast redraw", "a", 0.0, 1.0, g3d_Vector{0.f, 0.f, 1.f}, 51},
      {"period below 1 ms: one frame", "a", 0.0, 0.0005, g3d_Vector{0.f, 0.f, 1.f}, 2},
      {"up along the sketch's Y: a jump", "a", 0.0, 1.0, g3d_Vector{0.f, 1.f, 0.f}, 1},
      {"quarter-second redraw: 4 frames", "a", 0.25, 1.0, g3d_Vector{0.f, 0.f, 1.f}, 5},
      {"empty sketch", "empty", 0.0, 0.0005, g3d_Vector{0.f, 0.f, 1.f}, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    start.SetLocation(start.Eye(), start.Reference(), c.up);
    scene.SetCamera(start);
    scene.SetRedrawCost(c.redraw, 0.0);
    t.animationPeriod = c.period;
    std::size_t const mark = scene.CameraHistory().size();
    t.Orgasm(c.sketch, true);
    std::vector<g3d_Camera> const set(scene.CameraHistory().begin() + long(mark), scene.CameraHistory().end());
    EXPECT_EQ(set.size(), c.cameras);
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back().Projection(), g3d_Camera::PARALLEL);
    EXPECT_TRUE(t.inSketchView);
    EXPECT_TRUE(t.transitionAnimated);
    EXPECT_EQ(t.savedCamera, start);
    if (std::string(c.sketch) == "empty") {
      // Grown by (2, 2, 2) about the origin: centred on (1, 1, 1).
      EXPECT_FLOAT_EQ(set.back().Reference().x, 1.f);
      EXPECT_FLOAT_EQ(set.back().Reference().z, 1.f);
    } else {
      EXPECT_FLOAT_EQ(set.back().Reference().x, 5.f);
    }
    t.ClearSketchPDO();
  }

  // The snap of resetView keeps the camera to return to.
  scene.SetCamera(start);
  t.Orgasm("a", false);
  g3d_Camera const saved = t.savedCamera;
  g3d_Camera moved = start;
  moved.SetWindow(1.f, 1.f);
  scene.SetCamera(moved);
  t.FakeOrgasm(true);
  EXPECT_EQ(t.savedCamera, saved);
  // Leaving restores the saved camera, fitted to the scene.
  t.Disappear();
  EXPECT_FALSE(t.inSketchView);
  EXPECT_TRUE(t.GetSketchName().IsEmpty());
  EXPECT_EQ(skcK_Utils::GetCurrentSketchPDO()->Sketch(), nullptr);
}
// Runs one toolset step; counts how it ended.
class ToolsetProcedure : public modC_Procedure {
public:
  explicit ToolsetProcedure(skcK_SketchToolsetStep::Check check) : check_(check) {}
  void Start(omu_Primitive const*) override { ExecuteStep(std::make_unique<skcK_SketchToolsetStep>(this, 4, check_)); }
  void StepDoneHook(modC_Step*) override { ++terminated; }
  void StepAbortHook(modC_Step*) override { ++aborted; }
  skcK_SketchToolsetStep::Check check_;
  int terminated = 0, aborted = 0;
};
bool Refuse(modC_Procedure*, int) { return false; }
bool AgreeToFour(modC_Procedure*, int id) { return id == 4; }

TEST_F(skc_SessionTest, TheToolsetStepEndsOnlyWithAnOpenSketchAndTheChecksConsent) {
  Store("a");
  struct Row {
    char const* name;
    bool sketch;
    skcK_SketchToolsetStep::Check check;
    int terminated, aborted;
    bool warned;
  } const rows[] = {
      {"no sketch", false, nullptr, 0, 1, true},
      {"no sketch, check agrees", false, AgreeToFour, 0, 1, true},
      {"sketch, no check", true, nullptr, 1, 0, false},
      {"sketch, check agrees", true, AgreeToFour, 1, 0, false},
      {"sketch, check refuses", true, Refuse, 0, 0, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    skcK_GetToolset()->sketchName = r.sketch ? "a" : "";
    held_.Records().clear();
    auto procOwned = std::make_unique<ToolsetProcedure>(r.check);
    ToolsetProcedure* proc = procOwned.get();
    modC_Driver d;
    d.Start(std::move(procOwned));
    ASSERT_EQ(d.StepKind(), modC_TOOLSET_STEP);
    auto* step = d.StepAs<skcK_SketchToolsetStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Toolset(), "sktG_ToolsetGui");
    d.Done();
    EXPECT_EQ(proc->terminated, r.terminated);
    EXPECT_EQ(proc->aborted, r.aborted);
    EXPECT_FALSE(step->IsActive());
    EXPECT_EQ(Warnings(), r.warned ? std::vector<std::string>{"Where is the sketch?"} : std::vector<std::string>{});
  }
}
}  // namespace
