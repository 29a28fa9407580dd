// The journal command writer: the statement each operation sends, the
// writing of sketch entities with and without "VXM_USE_IDS", the cleaning
// of coordinates, the binding of the writer to its sketch, and names that
// need quoting.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "omu_Literal.h"
#include "pyt_InterpreterRole.h"
#include "skt_SketchCmdFixture.h"
#include "skm_CurveOps.h"
#include "sktK_Toolset.h"
#include "tst_Embed.h"

namespace {
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

gsl_Point P(double x, double y) { return gsl_Point(x, y, 0.0); }

// Sets or clears "VXM_USE_IDS" for one scope.
class UseIds {
public:
  explicit UseIds(bool on) {
    if (on) setenv("VXM_USE_IDS", "", 1);
    else unsetenv("VXM_USE_IDS");
  }
  ~UseIds() { unsetenv("VXM_USE_IDS"); }
};

std::string Text(double v) { return omu_PrimNumber(v).AsString(0).Std(); }

struct CommandRow {
  char const* name;
  std::function<void(sktK_SketchCmd&)> call;
  std::string expected;
};

class skt_SketchCmdTest : public skt_SketchCmdFixture {};

TEST_F(skt_SketchCmdTest, EveryCommandSendsItsStatement) {
  // A sketch whose options are the engine's defaults, with the line 3 on
  // the vertices 1 and 2, so that deletion can tell geometry from dimensions.
  ske_Sketch engine;
  unsigned line = engine.CreateLine(P(0, 0), P(10, 0));
  ASSERT_EQ(line, 3u);
  editSource_ = &engine;
  sktK_SketchCmd cmd("S", 200.0, -1.0);
  editSource_ = nullptr;
  cmd.CreateTempVars();
  cmd.CreateTempReferenceVars();
  ske_Sketch const* s = cmd.GetSketch();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetGeom(3), nullptr);
  ASSERT_EQ(s->GetGeom(1), nullptr);
  double const tangent[2] = {1.0, 0.0};
  gsl_Point const spline[] = {P(0, 0), P(1, 2), P(3, 1)};
  int const geoms[] = {1, 3};
  int const verts[] = {2, 4};
  std::string const f01 = Text(double(0.1f));
  auto opts = [](sktK_SketchCmd& c, double sheet, bool sheetAuto, double grid, bool gridAuto, int view) {
    c.SetSketchOptions("S", sheet, sheetAuto, grid, gridAuto, true, 2, true, 2.0, 2, true, view);
  };
  std::vector<CommandRow> const rows = {
      {"Line", [](sktK_SketchCmd& c) { c.Line(P(1, 2), P(3, 4)); },
       "sketch.Line(point1=(1.0, 2.0), point2=(3.0, 4.0))"},
      {"Circle", [](sktK_SketchCmd& c) { c.CircleByCenterPerimeter(P(0, 0), P(1, 0)); },
       "sketch.CircleByCenterPerimeter(center=(0.0, 0.0), point1=(1.0, 0.0))"},
      {"Ellipse", [](sktK_SketchCmd& c) { c.EllipseByCenterPerimeter(P(0, 0), P(2, 0), P(0, 1)); },
       "sketch.EllipseByCenterPerimeter(center=(0.0, 0.0), axisPoint1=(2.0, 0.0), axisPoint2=(0.0, 1.0))"},
      {"RectangleAngle0", [](sktK_SketchCmd& c) { c.Rectangle(P(0, 0), P(2, 1), 0.0); },
       "sketch.rectangle(point1=(0.0, 0.0), point2=(2.0, 1.0))"},
      {"RectangleAngle30", [](sktK_SketchCmd& c) { c.Rectangle(P(0, 0), P(2, 1), 30.0); },
       "sketch.rectangle(point1=(0.0, 0.0), point2=(2.0, 1.0), angle=30.0)"},
      {"ArcTangent", [&](sktK_SketchCmd& c) { c.ArcByStartEndTangent(P(0, 0), P(1, 1), tangent); },
       "sketch.ArcByStartEndTangent(point1=(0.0, 0.0), point2=(1.0, 1.0), vector=(1.0, 0.0))"},
      {"ArcClockwise", [](sktK_SketchCmd& c) { c.ArcByCenterEnds(P(0, 0), P(1, 0), P(0, 1), true); },
       "sketch.ArcByCenterEnds(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0), direction=CLOCKWISE)"},
      {"ArcCounterClockwise", [](sktK_SketchCmd& c) { c.ArcByCenterEnds(P(0, 0), P(1, 0), P(0, 1), false); },
       "sketch.ArcByCenterEnds(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0), "
       "direction=COUNTERCLOCKWISE)"},
      {"Arc3Points", [](sktK_SketchCmd& c) { c.Arc3Points(P(0, 0), P(1, 1), P(2, 0)); },
       "sketch.Arc3Points(point1=(0.0, 0.0), point2=(1.0, 1.0), point3=(2.0, 0.0))"},
      {"Spline", [&](sktK_SketchCmd& c) { c.Spline(3, spline); },
       "sketch.Spline(points=((0.0, 0.0), (1.0, 2.0), (3.0, 1.0)))"},
      {"Spot", [](sktK_SketchCmd& c) { c.Spot(P(5, 6)); }, "sketch.Spot(point=(5.0, 6.0))"},
      {"ConstructionLine", [](sktK_SketchCmd& c) { c.ConstructionLine(P(0, 0), P(1, 1)); },
       "sketch.ObliqueConstructionLine(point1=(0.0, 0.0), point2=(1.0, 1.0))"},
      {"ConstructionLineHor0", [](sktK_SketchCmd& c) { c.ConstructionLineHor(P(1, 1), 0.0); },
       "sketch.HorizontalConstructionLine(point=(1.0, 1.0))"},
      {"ConstructionLineHor15", [](sktK_SketchCmd& c) { c.ConstructionLineHor(P(1, 1), 15.0); },
       "sketch.HorizontalConstructionLine(point=(1.0, 1.0), angle=15.0)"},
      {"ConstructionLineVer0", [](sktK_SketchCmd& c) { c.ConstructionLineVer(P(1, 1), 0.0); },
       "sketch.VerticalConstructionLine(point=(1.0, 1.0))"},
      {"ConstructionLineAng0", [](sktK_SketchCmd& c) { c.ConstructionLineAng(P(1, 1), 0.0); },
       "sketch.AngularConstructionLine(point=(1.0, 1.0), angle=0.0)"},
      {"ConstructionCircle", [](sktK_SketchCmd& c) { c.ConstructionCircleByCenterPerimeter(P(0, 0), P(0, 2)); },
       "sketch.ConstructionCircleByCenterPerimeter(center=(0.0, 0.0), point1=(0.0, 2.0))"},
      {"GridOrigin", [](sktK_SketchCmd& c) { c.SetGridOrigin(P(1, 2)); },
       "sketch.sketchOptions.setValues(gridOrigin=(1.0, 2.0))"},
      {"GridAngle", [](sktK_SketchCmd& c) { c.SetGridAngle(12.5); }, "sketch.sketchOptions.setValues(gridAngle=12.5)"},
      {"ConstructionDisplay", [](sktK_SketchCmd& c) { c.SetConstructionDisplay(false); },
       "sketch.sketchOptions.setValues(constructionGeometry=False)"},
      {"DimensionDisplay", [](sktK_SketchCmd& c) { c.SetDimensionDisplay(true); },
       "sketch.sketchOptions.setValues(displayDimensions=True)"},
      {"OptionsAllEqual", [&](sktK_SketchCmd& c) { opts(c, 200.0, true, 5.0, true, 100); }, "nothing sent"},
      {"OptionsSheetAutoNeverSize", [&](sktK_SketchCmd& c) { opts(c, 300.0, true, 5.0, true, 100); },
       "nothing sent"},
      {"OptionsSheetGiven", [&](sktK_SketchCmd& c) { opts(c, 300.0, false, 5.0, true, 100); },
       "sketch.sketchOptions.setValues(sheetSize=300.0, sheetAuto=False)"},
      {"OptionsGridGiven", [&](sktK_SketchCmd& c) { opts(c, 200.0, true, 0.5, false, 100); },
       "sketch.sketchOptions.setValues(gridSpacing=0.5, gridAuto=False)"},
      {"OptionsView101", [&](sktK_SketchCmd& c) { opts(c, 200.0, true, 5.0, true, 101); },
       "sketch.sketchOptions.setValues(viewStyle=AXISYM)"},
      {"OptionsView102", [&](sktK_SketchCmd& c) { opts(c, 200.0, true, 5.0, true, 102); },
       "sketch.sketchOptions.setValues(viewStyle=REGULAR)"},
      {"OptionsEveryOther",
       [](sktK_SketchCmd& c) { c.SetSketchOptions("S", 200.0, true, 5.0, true, false, 3, false, 4.0, 3, false, 100); },
       "sketch.sketchOptions.setValues(grid=False, gridFrequency=3, constructionGeometry=False, "
       "dimensionTextHeight=4.0, decimalPlaces=3, displayDimensions=False)"},
      {"HorizontalDimension", [](sktK_SketchCmd& c) { c.HorizontalDimension(2, 3, P(1, 1)); },
       "sketch.HorizontalDimension(vertex1=vertices[2], vertex2=vertices[3], textPoint=(1.0, 1.0))"},
      {"VerticalDimension", [](sktK_SketchCmd& c) { c.VerticalDimension(2, 3, P(1, 1)); },
       "sketch.VerticalDimension(vertex1=vertices[2], vertex2=vertices[3], textPoint=(1.0, 1.0))"},
      {"ObliqueDimension", [](sktK_SketchCmd& c) { c.ObliqueDimension(2, 3, P(1, 1)); },
       "sketch.ObliqueDimension(vertex1=vertices[2], vertex2=vertices[3], textPoint=(1.0, 1.0))"},
      {"RadialDimension", [](sktK_SketchCmd& c) { c.RadialDimension(4, P(1, 1)); },
       "sketch.RadialDimension(curve=geometry[4], textPoint=(1.0, 1.0))"},
      {"AngularDimension", [](sktK_SketchCmd& c) { c.AngularDimension(4, 5, P(1, 1)); },
       "sketch.AngularDimension(line1=geometry[4], line2=geometry[5], textPoint=(1.0, 1.0))"},
      {"ChangeDimensionBare", [](sktK_SketchCmd& c) { c.ChangeDimension(7, 2.5, 0.0, 0, nullptr); },
       "sketch.changeDimension(dimension=dimensions[7], value=2.5)"},
      {"ChangeDimensionFull", [&](sktK_SketchCmd& c) { c.ChangeDimension(7, 2.5, -1.5, 2, verts); },
       "sketch.changeDimension(dimension=dimensions[7], value=2.5, vertexList=(vertices[2], vertices[4]), "
       "value2=-1.5)"},
      {"AutoTrim", [](sktK_SketchCmd& c) { c.AutoTrimCurve(3, P(1, 0)); },
       "sketch.autoTrimCurve(curve=geometry[3], parameter1=" + f01 + ")"},
      {"TrimExtend", [](sktK_SketchCmd& c) { c.TrimExtendCurve(3, 3, P(1, 0), P(5, 0)); },
       "sketch.trimExtendCurve(curve1=geometry[3], parameter1=" + f01 + ", curve2=geometry[3], parameter2=0.5)"},
      {"Break", [](sktK_SketchCmd& c) { c.BreakCurve(3, 3, P(5, 0), P(1, 0)); },
       "sketch.breakCurve(curve1=geometry[3], parameter1=0.5, curve2=geometry[3], parameter2=" + f01 + ")"},
      {"Fillet", [](sktK_SketchCmd& c) { c.FilletByRadius(4, 5, P(1, 0), P(0, 1), 0.25); },
       "sketch.FilletByRadius(radius=0.25, curve1=geometry[4], nearPoint1=(1.0, 0.0), curve2=geometry[5], "
       "nearPoint2=(0.0, 1.0))"},
      {"FilletRadius", [](sktK_SketchCmd& c) { c.SetFilletRadius(6, 0.75); },
       "sketch.setFilletRadius(curve=geometry[6], radius=0.75)"},
      {"OffsetRight", [&](sktK_SketchCmd& c) { c.Offset(2, geoms, false, 1.5, false); },
       "sketch.offset(distance=1.5, objectList=(geometry[1], geometry[3]), side=RIGHT)"},
      {"OffsetLeftFillet", [&](sktK_SketchCmd& c) { c.Offset(2, geoms, true, 1.5, true); },
       "sketch.offset(distance=1.5, objectList=(geometry[1], geometry[3]), side=LEFT, filletCorners=True)"},
      {"Merge", [&](sktK_SketchCmd& c) { c.MergeVertices(0.01, 2, verts); },
       "sketch.mergeVertices(value=0.01, vertexList=(vertices[2], vertices[4]))"},
      {"DeleteDimensionThenGeometry", [&](sktK_SketchCmd& c) { c.Delete(2, geoms); },
       "sketch.delete(objectList=(dimensions[1], geometry[3]))"},
      {"ConstraintReferences00", [](sktK_SketchCmd& c) { c.ConstraintReferences(0, 0); }, "nothing sent"},
      {"ConstraintReferences07", [](sktK_SketchCmd& c) { c.ConstraintReferences(0, 7); },
       "sketch.constraintReferences(vertex1=vertices[7])"},
      {"ConstraintReferences77", [](sktK_SketchCmd& c) { c.ConstraintReferences(7, 7); },
       "sketch.constraintReferences(vertex1=vertices[7])"},
      {"ConstraintReferences70", [](sktK_SketchCmd& c) { c.ConstraintReferences(7, 0); },
       "sketch.constraintReferences(vertex1=vertices[7])"},
      {"ConstraintReferences79", [](sktK_SketchCmd& c) { c.ConstraintReferences(7, 9); },
       "sketch.constraintReferences(vertex1=vertices[7], vertex2=vertices[9])"},
      {"CopyMove", [&](sktK_SketchCmd& c) { c.CopyMove(tangent, 2, geoms); },
       "sketch.copyMove(vector=(1.0, 0.0), objectList=(geometry[1], geometry[3]))"},
      {"CopyRotate", [&](sktK_SketchCmd& c) { c.CopyRotate(P(1, 1), 90.0, 2, geoms); },
       "sketch.copyRotate(centerPoint=(1.0, 1.0), angle=90.0, objectList=(geometry[1], geometry[3]))"},
      {"CopyMirror", [&](sktK_SketchCmd& c) { c.CopyMirror(8, 2, geoms); },
       "sketch.copyMirror(mirrorLine=geometry[8], objectList=(geometry[1], geometry[3]))"},
      {"CopyScale", [&](sktK_SketchCmd& c) { c.CopyScale(2.0, P(0, 0), 2, geoms); },
       "sketch.copyScale(scaleValue=2.0, scaleCenter=(0.0, 0.0), objectList=(geometry[1], geometry[3]))"},
      {"MoveVertices", [&](sktK_SketchCmd& c) { c.MoveVertices(tangent, 2, verts); },
       "sketch.moveVertices(vector=(1.0, 0.0), vertexList=(vertices[2], vertices[4]))"},
      {"RotateVertices", [&](sktK_SketchCmd& c) { c.RotateVertices(P(0, 0), 45.0, 2, verts); },
       "sketch.rotateVertices(centerPoint=(0.0, 0.0), angle=45.0, vertexList=(vertices[2], vertices[4]))"},
      {"MirrorVertices", [&](sktK_SketchCmd& c) { c.MirrorVertices(8, 2, verts); },
       "sketch.mirrorVertices(mirrorLine=geometry[8], vertexList=(vertices[2], vertices[4]))"},
      {"ScaleVertices", [&](sktK_SketchCmd& c) { c.ScaleVertices(0.5, P(1, 1), 2, verts); },
       "sketch.scaleVertices(scaleValue=0.5, scaleCenter=(1.0, 1.0), vertexList=(vertices[2], vertices[4]))"},
      {"LinearPatternFlip", [&](sktK_SketchCmd& c) { c.LinearPattern(2, geoms, 3, 1.0, 270.0, true, 2, 2.0, 200.0, true); },
       "sketch.linearPattern(objectList=(geometry[1], geometry[3]), number1=3, spacing1=1.0, angle1=90.0, "
       "number2=2, spacing2=2.0, angle2=20.0)"},
      {"LinearPatternNoFlip", [&](sktK_SketchCmd& c) { c.LinearPattern(2, geoms, 3, 1.0, 360.0, false, 2, 2.0, 400.0, false); },
       "sketch.linearPattern(objectList=(geometry[1], geometry[3]), number1=3, spacing1=1.0, angle1=360.0, "
       "number2=2, spacing2=2.0, angle2=40.0)"},
      {"LinearPatternOnce", [&](sktK_SketchCmd& c) { c.LinearPattern(2, geoms, 3, 1.0, 800.0, false, 2, 2.0, -30.0, false); },
       "sketch.linearPattern(objectList=(geometry[1], geometry[3]), number1=3, spacing1=1.0, angle1=440.0, "
       "number2=2, spacing2=2.0, angle2=-30.0)"},
      {"RadialPattern", [&](sktK_SketchCmd& c) { c.RadialPattern(2, geoms, 6, 360.0, P(0, 0)); },
       "sketch.radialPattern(objectList=(geometry[1], geometry[3]), number=6, totalAngle=360.0, "
       "centerPoint=(0.0, 0.0))"},
      {"SetPrimaryStandalone", [](sktK_SketchCmd& c) { c.SetPrimaryObject(false); },
       "sketch.setPrimaryObject(option=STANDALONE)"},
      {"SetPrimarySuperimpose", [](sktK_SketchCmd& c) { c.SetPrimaryObject(true); },
       "sketch.setPrimaryObject(option=SUPERIMPOSE)"},
      {"UnsetPrimary", [](sktK_SketchCmd& c) { c.UnsetPrimaryObject(); }, "sketch.unsetPrimaryObject()"},
      {"Undo", [](sktK_SketchCmd& c) { c.Undo(); }, "sketch.undo()"},
      {"ResetView", [](sktK_SketchCmd& c) { c.ResetView(); }, "sketch.resetView()"},
      {"CopySketchUnassigned", [](sktK_SketchCmd& c) { c.CopySketch("T"); },
       "mdb.models['M'].Sketch(name='T', objectToCopy=sketch)"},
      {"PasteSketch", [](sktK_SketchCmd& c) { c.PasteSketch("T"); },
       "sketch.retrieveSketch(sketch=mdb.models['M'].sketches['T'])"},
      {"AssignCenterline", [](sktK_SketchCmd& c) { c.AssignCenterline(1); },
       "sketch.assignCenterline(line=geometry[1])"},
      {"AssignCenterOfTwistThroughGeometry", [](sktK_SketchCmd& c) { c.AssignCenterOfTwist(9); },
       "sketch.assignCenterOfTwist(point=geometry[9])"},
  };
  for (CommandRow const& row : rows) {
    SCOPED_TRACE(row.name);
    delivery_->Clear();
    row.call(cmd);
    EXPECT_EQ(delivery_->Sent(), row.expected);
  }
}

TEST_F(skt_SketchCmdTest, CreatingConstructorsSendOneStatementAndBind) {
  gsl_Matrix turned = gsl_Matrix::Rotation(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1), M_PI / 2);
  turned(0, 3) = 5.0, turned(1, 3) = 6.0, turned(2, 3) = 7.0;
  std::string twelve;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) twelve += (twelve.empty() ? "" : ", ") + Text(turned(r, c));
  struct Row {
    char const* name;
    std::function<sktK_SketchCmd()> make;
    std::string expected;
  } const rows[] = {
      {"Spacing0", [] { return sktK_SketchCmd("A", 200.0, 0.0); },
       "sketch = mdb.models['M'].Sketch(name='A', sheetSize=200.0)"},
      {"SpacingMinus1", [] { return sktK_SketchCmd("A", 200.0, -1.0); },
       "sketch = mdb.models['M'].Sketch(name='A', sheetSize=200.0)"},
      {"Spacing05", [] { return sktK_SketchCmd("A", 200.0, 0.5); },
       "sketch = mdb.models['M'].Sketch(name='A', sheetSize=200.0, gridSpacing=0.5)"},
      {"Identity", [] { return sktK_SketchCmd("A", 100.0, 0.5, gsl_Matrix()); },
       "sketch = mdb.models['M'].Sketch(name='A', sheetSize=100.0, gridSpacing=0.5)"},
      {"Turned", [&] { return sktK_SketchCmd("A", 100.0, -1.0, turned); },
       "sketch = mdb.models['M'].Sketch(name='A', sheetSize=100.0, transform=(" + twelve + "))"},
      {"Expression", [] { return sktK_SketchCmd("A", 100.0, -1.0, cow_String("t")); },
       "sketch = mdb.models['M'].Sketch(name='A', sheetSize=100.0, transform=t)"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    delivery_->Clear();
    sktK_SketchCmd cmd = row.make();
    EXPECT_EQ(delivery_->Sent(), row.expected);
    EXPECT_EQ(cmd.GetSketchName(), "A");
    EXPECT_NE(cmd.GetSketch(), nullptr);
  }
}

TEST_F(skt_SketchCmdTest, CopyingAndEditingConstructors) {
  ske_Sketch source;
  source.CreateLine(P(0, 0), P(1, 0));
  Store("M", "Base", source);
  sktK_SketchCmd copy(cow_String("Base"), cow_String("Copy"));
  EXPECT_EQ(delivery_->Sent(),
            "sketch = mdb.models['M'].Sketch(name='Copy', objectToCopy=mdb.models['M'].sketches['Base'])");
  EXPECT_EQ(copy.GetSketchName(), "Copy");
  EXPECT_EQ(copy.GetSourceSketchName(), "Base");
  ASSERT_NE(copy.GetSketch(), nullptr);
  EXPECT_EQ(copy.GetSketch()->NmrGeoms(), 1);

  delivery_->Clear();
  ske_Sketch* base = sktK_GetNamedSketch("Base");
  // The edit makes sure the session exists.
  omi_Singleton<sktK_Toolset>::Finalize();
  editSource_ = base;
  sktK_SketchCmd edit(omu_TempVariable(cow_String("sk")), base);
  editSource_ = nullptr;
  EXPECT_EQ(delivery_->Texts(), (std::vector<std::string>{"mdb.models['M'].Sketch(name='__edit__', objectToCopy=sk)",
                                                         "s = mdb.models['M'].sketches['__edit__']"}));
  EXPECT_EQ(edit.GetSketchName(), "__edit__");
  EXPECT_TRUE(omi_Singleton<sktK_Toolset>::Exists());
  ASSERT_NE(edit.GetSketch(), nullptr);
  EXPECT_NE(edit.GetSketch(), base);
  EXPECT_EQ(edit.GetSketch(), sktK_GetNamedSketch("__edit__"));
  delivery_->Clear();
  edit.Undo();
  EXPECT_EQ(delivery_->Sent(), "s.undo()");
}

TEST_F(skt_SketchCmdTest, BindingFollowsTheDatabaseAndIsEmptyWithoutASketch) {
  sktK_SketchCmd cmd("S", 200.0, -1.0);
  cmd.CreateTempVars();
  ASSERT_NE(cmd.GetSketch(), nullptr);
  // An edit replaces the database: the writer finds the sketch anew.
  bas_Mdb kept = bas_Basis::Fetch();
  bas_Basis::Replace(bas_Mdb(kept));
  ske_Sketch* now = cmd.GetSketch();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now, sktK_GetNamedSketch("S"));
  // The sketch removed: null, and commands still send.
  sktK_GetSketchRepos(bas_Basis::Changing(), "M").Remove("S");
  EXPECT_EQ(cmd.GetSketch(), nullptr);
  delivery_->Clear();
  int const ids[] = {1};
  cmd.Delete(1, ids);
  EXPECT_EQ(delivery_->Sent(), "sketch.delete(objectList=(dimensions[1],))");
  // A statement that made no sketch binds none, whatever was made before.
  delivery_->SetCallback(nullptr);
  sktK_SketchCmd failed("Never", 200.0, -1.0);
  EXPECT_EQ(failed.GetSketch(), nullptr);
}

TEST_F(skt_SketchCmdTest, TempVarsAndUnboundWriter) {
  sktK_SketchCmd unbound;
  EXPECT_EQ(unbound.GetSketchName(), "");
  EXPECT_EQ(unbound.GetSketch(), nullptr);
  delivery_->Clear();
  unbound.Line(P(0, 0), P(1, 1));
  EXPECT_EQ(delivery_->Sent(), "None.Line(point1=(0.0, 0.0), point2=(1.0, 1.0))");

  sktK_SketchCmd cmd("S", 200.0, -1.0);
  delivery_->Clear();
  // Before the variables are bound entities go through "None".
  cmd.HorizontalDimension(1, 2, P(0, 0));
  EXPECT_EQ(delivery_->Sent(), "sketch.HorizontalDimension(vertex1=None[1], vertex2=None[2], textPoint=(0.0, 0.0))");
  sktK_SketchCmd early(cmd);
  delivery_->Clear();
  cmd.CreateTempVars();
  EXPECT_EQ(delivery_->Sent(), "geometry,vertices,dimensions = sketch.geometry,sketch.vertices,sketch.dimensions");
  delivery_->Clear();
  cmd.CreateTempReferenceVars();
  EXPECT_EQ(delivery_->Sent(), "referenceGeometry,referenceVertices = sketch.referenceGeometry,sketch.referenceVertices");
  // A copy taken before the binding keeps the unset names; one taken after
  // shares the bound ones.
  sktK_SketchCmd late(cmd);
  delivery_->Clear();
  early.Spot(P(0, 0));
  late.AssignCenterline(3);
  early.AssignCenterline(3);
  EXPECT_EQ(delivery_->Texts(), (std::vector<std::string>{"sketch.Spot(point=(0.0, 0.0))",
                                                         "sketch.assignCenterline(line=geometry[3])",
                                                         "sketch.assignCenterline(line=None[3])"}));
}

TEST_F(skt_SketchCmdTest, EntityReferencesByIdIndexOrPosition) {
  ske_Sketch engine;
  // Reference items: two vertices, then the line 10,000,003.
  unsigned ref = engine.CreateLine(P(2, 3), P(6, 3), 1);
  ASSERT_EQ(ref, 10000003u);
  editSource_ = &engine;
  sktK_SketchCmd cmd = Bound();
  editSource_ = nullptr;
  ske_Sketch const* s = cmd.GetSketch();
  ASSERT_NE(s, nullptr);
  struct Row {
    char const* name;
    bool useIds;
    std::function<void(omu_Arguments&)> put;
    std::string expected;
  };
  std::vector<Row> const rows = {
      {"RegularGeometryWithIds", true, [&](omu_Arguments& a) { cmd.PutGeometry(a, "g", 5); }, "(g=geometry[5])"},
      {"RegularGeometryWithout", false, [&](omu_Arguments& a) { cmd.PutGeometry(a, "g", 5); }, "(g=geometry[5])"},
      {"RegularVertexWithout", false, [&](omu_Arguments& a) { cmd.PutVertex(a, "v", 5); }, "(v=vertices[5])"},
      {"ReferenceGeometryWithIds", true, [&](omu_Arguments& a) { cmd.PutGeometry(a, "g", 10000003); },
       "(g=referenceGeometry[3])"},
      {"ReferenceVertexWithIds", true, [&](omu_Arguments& a) { cmd.PutVertex(a, "v", 10000001); },
       "(v=referenceVertices[1])"},
      {"ReferenceGeometryByPosition", false, [&](omu_Arguments& a) { cmd.PutGeometry(a, "g", 10000003); },
       "(g=referenceGeometry.findAt((4.0, 3.0), 0))"},
      {"ReferenceVertexByPosition", false, [&](omu_Arguments& a) { cmd.PutVertex(a, "v", 10000002); },
       "(v=referenceVertices.findAt((6.0, 3.0), 0))"},
      {"DimensionWithIds", true, [&](omu_Arguments& a) { cmd.PutDimension(a, "d", 10000003); },
       "(d=dimensions[10000003])"},
      {"DimensionWithout", false, [&](omu_Arguments& a) { cmd.PutDimension(a, "d", 4); }, "(d=dimensions[4])"},
      {"TupleElements", true,
       [&](omu_Arguments& a) {
         omu_PrimTuple t(3, '(');
         cmd.AppendGeometry(t, 2);
         cmd.AppendVertex(t, 10000002);
         cmd.AppendDimension(t, 1);
         a.Put(t, "t");
       },
       "(t=(geometry[2], referenceVertices[2], dimensions[1]))"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    UseIds env(row.useIds);
    omu_Arguments args(1);
    row.put(args);
    EXPECT_EQ(args.AsString(0).Std(), row.expected);
  }
  // The findAt pair leads back to the item through the engine.
  gsl_Point p;
  int occurrence = -1;
  ASSERT_TRUE(s->ConvertIdToIndicativePoint(10000003u, p, occurrence));
  EXPECT_EQ(s->FindGeomAtIndicativePoint(gsl_Point(4.0, 3.0, 0.0), occurrence), 10000003u);
  EXPECT_EQ(s->FindVertexAtIndicativePoint(gsl_Point(6.0, 3.0, 0.0), 0), 10000002u);
  // Identifiers of neither class under "VXM_USE_IDS" raise a clear error.
  UseIds env(true);
  for (int id : {9999999, 10000000, 19999999, 0, -3}) {
    SCOPED_TRACE(id);
    omu_Arguments args(1);
    EXPECT_THROW_TEXT(cmd.PutGeometry(args, "g", id), omu_ValueErrorException,
                      "The sketch entity identifier " + std::to_string(id) +
                          " is neither a regular nor a reference identifier");
    EXPECT_THROW(cmd.PutVertex(args, "v", id), omu_ValueErrorException);
  }
}

TEST_F(skt_SketchCmdTest, CleanCoordinate) {
  double const tol = omi_Singleton<ske_Util>::Instance()->Tolerance(0);
  double const tol3 = omi_Singleton<ske_Util>::Instance()->Tolerance(2);
  struct Row {
    double in;
    double out;
  } const coordinates[] = {
      {0.09 * tol, 0.0},           {-0.09 * tol, 0.0},         {0.2 * tol, 0.2 * tol},
      {1.00000000049, 1.0},        {2.99999999999, 3.0},       {1.0000000015, 1.0000000015},
      {2.5, 2.5},                  {0.123000000001, 0.123},       {0.12300000001, 0.12300000001},     {-4.00000000003, -4.0},
      {1.0000001, 1.0000001},
  };
  for (Row const& r : coordinates) {
    SCOPED_TRACE(r.in);
    EXPECT_DOUBLE_EQ(sktK_CleanCoordinate(r.in), r.out);
  }
  // Components are cut at a tenth of the third tolerance (raised here so
  // that it lies above the coordinates' cut), then cleaned as coordinates.
  ske_Util& util = *omi_Singleton<ske_Util>::Instance();
  util.SetTolerance(2, 1e-3);
  EXPECT_EQ(sktK_CleanComponent(0.9e-4), 0.0);
  EXPECT_EQ(sktK_CleanCoordinate(0.9e-4), 0.9e-4);
  EXPECT_EQ(sktK_CleanComponent(1.1e-4), 1.1e-4);
  util.SetTolerance(2, tol3);
  EXPECT_EQ(sktK_CleanComponent(0.09 * tol3), 0.0);
  EXPECT_EQ(sktK_CleanComponent(1.00000000049), 1.0);
  EXPECT_EQ(sktK_CleanComponent(-2.99999999999), -3.0);
  // Written points are cleaned, plain reals are not.
  sktK_SketchCmd cmd = Bound();
  cmd.Rectangle(P(1.00000000049, 0.09 * tol), P(2, 2), 1.00000000049);
  EXPECT_EQ(delivery_->Sent(), "sketch.rectangle(point1=(1.0, 0.0), point2=(2.0, 2.0), angle=" +
                                   Text(1.00000000049) + ")");
}

TEST_F(skt_SketchCmdTest, NamesNeedingQuotesCompileAndComeBackExactly) {
  std::string const name = "a'b\\c\n";
  pyt_InterpreterRole& python = pyt_InterpreterRole::Instance();
  auto check = [&](std::string const& statement, char const* keyword, std::string const& value) {
    std::string code = "import ast\n__t = ast.parse(" + omu_PythonLiteral(statement).Std() +
                       ")\n__c = __t.body[-1].value\n__k = [k.value.value for k in __c.keywords if k.arg == " +
                       omu_PythonLiteral(keyword).Std() + "]\nassert __k == [" + omu_PythonLiteral(value).Std() +
                       "], __k\n";
    EXPECT_NO_THROW(python.RunCommand(code.c_str(), false)) << statement;
  };
  delivery_->SetCallback(nullptr);
  sktK_SketchCmd cmd(name.c_str(), 200.0, -1.0);
  ASSERT_EQ(delivery_->Texts().size(), 1u);
  check(delivery_->Texts()[0], "name", name);
  delivery_->Clear();
  cmd.CopySketch(name.c_str());
  check(delivery_->Texts()[0], "name", name);
  delivery_->Clear();
  sktK_SketchCmd copied(cow_String(name.c_str()), cow_String("T"));
  ASSERT_EQ(delivery_->Texts().size(), 1u);
  // The source is a subscript: compile the statement and read its key.
  std::string code = "import ast\n__t = ast.parse(" + omu_PythonLiteral(delivery_->Texts()[0]).Std() +
                     ")\n__k = [k.value.slice.value for k in __t.body[0].value.keywords if k.arg == "
                     "'objectToCopy']\nassert __k == [" + omu_PythonLiteral(name).Std() + "], __k\n";
  EXPECT_NO_THROW(python.RunCommand(code.c_str(), false));
}

// Projections write through the current scene's command object.
TEST_F(skt_SketchCmdTest, ProjectionsWithoutAScene) {
  sktK_SketchCmd cmd = Bound();
  gdy_Scene* before = gcu_SetCurrentScene(nullptr);
  gdy_Scene scene;  // a scene without a command object
  gcu_SetCurrentScene(&scene);
  cmd.ProjectEdgesOntoSketch(0, nullptr, true, 0);
  cmd.ProjectReferencesOntoSketch(0, nullptr, 0);
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  gcu_SetCurrentScene(before);
}
}  // namespace

namespace {
// Every reference item's findAt pair leads back to it, for sketches of
// crossing line pairs (two items on each midpoint) of every size from 2 to
// 12, and again after the sketch moved.
TEST(skt_IndicativePointsTest, PairsLeadBackToTheirItems) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    ske_Sketch s;
    std::vector<unsigned> ids;
    for (int i = 0; i < n; ++i) {
      double x = double(i / 2) * 3.0;
      ids.push_back(i % 2 ? s.CreateLine(gsl_Point(x + 1, -1, 0), gsl_Point(x + 1, 1, 0), 1)
                          : s.CreateLine(gsl_Point(x, 0, 0), gsl_Point(x + 2, 0, 0), 1));
      ASSERT_NE(ids.back(), 0u);
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (unsigned id : ids) {
        gsl_Point p;
        int occurrence = -1;
        ASSERT_TRUE(s.ConvertIdToIndicativePoint(id, p, occurrence));
        EXPECT_EQ(occurrence, int(std::find(ids.begin(), ids.end(), id) - ids.begin()) % 2);
        EXPECT_EQ(s.FindGeomAtIndicativePoint(p, occurrence), id);
        unsigned first = 0, last = 0;
        ASSERT_TRUE(skm_CurveOps::Ends(*s.GetGeom(id), first, last));
        gsl_Point v;
        ASSERT_TRUE(s.ConvertIdToIndicativePoint(first, v, occurrence));
        EXPECT_EQ(s.FindVertexAtIndicativePoint(v, occurrence), first);
      }
      s.Transform(gp_Trsf2d());  // an edit: a new revision
      gp_Trsf2d shift;
      shift.SetTranslation(gp_Vec2d(5.0, 7.0));
      s.Transform(shift);
    }
    gsl_Point nowhere;
    int occurrence = 0;
    EXPECT_FALSE(s.ConvertIdToIndicativePoint(999999u, nowhere, occurrence));
    EXPECT_EQ(s.FindGeomAtIndicativePoint(gsl_Point(-50, -50, 0), 0), 0u);
    EXPECT_EQ(s.FindGeomAtIndicativePoint(gsl_Point(1, 0, 0), 5), 0u);
  }
}
}  // namespace
