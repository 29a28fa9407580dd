// The constrained sketcher's query, repair, construction, grid, image,
// export and save-as procedures driven headless: the answers printed exactly, the highlights and arrows
// they leave, the parameter file they write, and the repair statements
// journalled exactly and run in the embedded interpreter.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "skcK_ExportProcedures.h"
#include "skcK_GridImageProcedures.h"
#include "skcK_QueryProcedures.h"
#include "skcK_RepairProcedures.h"
#include "skcK_SaveAsProcedure.h"
#include "skc_ProcedureFixture.h"

namespace {
class skc_QueryProcedureTest : public skc_ProcedureTest {
protected:
  void SetUp() override {
    skc_ProcedureTest::SetUp();
    skcK_HighlightDimProcedure::highlighted = -1;
    skcK_RemoveGapsAndOverlapsProcedure::processTolerance = 0.001;
    skcK_RepairShortEdgesProcedure::processTolerance = 0.001;
    skcK_MergeVtxProcedure::processTolerance = 0.001;
    skcK_RepairShortEdgesProcedure::specifyTolerance = false;
  }
  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (wip_Record const& r : cmdC_GetWIP()->Records())
      if (r.kind == wip_Record::ERROR) out.push_back(r.text.Std());
    return out;
  }
  static std::vector<std::pair<int, int>> Lit() {
    std::vector<std::pair<int, int>> out;
    for (skc_HitRecord const& h : skcK_GetToolset()->SketchPDO()->Highlighted()) out.push_back({h.kind, h.id});
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<gdy_TransientEditor::Arrow> const& Arrows() {
    return gcu_GetCurrentScene(false)->GetGdyEditor()->GetTransientEditor()->Arrows();
  }
  static std::vector<int> Geoms() {
    std::vector<int> out;
    for (int id : Named("a")->GetGeomIds()) out.push_back(id);
    return out;
  }
  // Hands a finished pick of the given hits to the procedure, as the
  // framework does.
  static void Finish(modC_Driver& d, std::vector<std::pair<int, int>> const& hits) {
    auto* pick = d.StepAs<skcK_PickStep>();
    ASSERT_NE(pick, nullptr);
    for (auto const& h : hits) pick->selections.Append({h.first, h.second, gsl_Point(), -1, 0});
    d.Procedure()->StepDoneHook(pick);
  }
  static std::string Id(int id) { return std::to_string(id); }
};

TEST_F(skc_QueryProcedureTest, TheFactoryMakesTheQueryRepairGridImageExportAndSaveModes) {
  struct Row {
    char const* mode;
    bool (*is)(modC_Procedure*);
  };
  Row const rows[] = {
      {"skcK_AngleProc", [](modC_Procedure* p) { return dynamic_cast<skcK_AngleProcedure*>(p) != nullptr; }},
      {"skcK_DistanceProc", [](modC_Procedure* p) { return dynamic_cast<skcK_DistanceProcedure*>(p) != nullptr; }},
      {"skcK_QueryConstraintProc",
       [](modC_Procedure* p) { return dynamic_cast<skcK_QueryConstraintProcedure*>(p) != nullptr; }},
      {"skcK_SketchDetailProc", [](modC_Procedure* p) { return dynamic_cast<skcK_SketchDetailProcedure*>(p) != nullptr; }},
      {"skcK_HighlightDimProc", [](modC_Procedure* p) { return dynamic_cast<skcK_HighlightDimProcedure*>(p) != nullptr; }},
      {"skcK_AddParameterProc", [](modC_Procedure* p) { return dynamic_cast<skcK_AddParameterProcedure*>(p) != nullptr; }},
      {"skcK_RemoveGapsAndOverlapsProc",
       [](modC_Procedure* p) { return dynamic_cast<skcK_RemoveGapsAndOverlapsProcedure*>(p) != nullptr; }},
      {"skcK_RepairShortEdgesProc",
       [](modC_Procedure* p) { return dynamic_cast<skcK_RepairShortEdgesProcedure*>(p) != nullptr; }},
      {"skcK_MergeCurveProc", [](modC_Procedure* p) { return dynamic_cast<skcK_MergeVtxProcedure*>(p) != nullptr; }},
      {"skcK_SetConstructionGeomProc",
       [](modC_Procedure* p) { return dynamic_cast<skcK_SetConstructionGeomProc*>(p) != nullptr; }},
      {"skcK_UnsetConstructionGeomProc",
       [](modC_Procedure* p) { return dynamic_cast<skcK_UnsetConstructionGeomProc*>(p) != nullptr; }},
      {"skcK_ShiftGridOriginProc",
       [](modC_Procedure* p) { return dynamic_cast<skcK_ShiftGridOriginProcedure*>(p) != nullptr; }},
      {"skcK_ShiftGridAngleProc",
       [](modC_Procedure* p) { return dynamic_cast<skcK_ShiftGridAngleProcedure*>(p) != nullptr; }},
      {"skcK_ImageOriginProc", [](modC_Procedure* p) { return dynamic_cast<skcK_ImageOriginProc*>(p) != nullptr; }},
      {"skcK_ImageCalibrateProc", [](modC_Procedure* p) { return dynamic_cast<skcK_ImageCalibrateProc*>(p) != nullptr; }},
      {"skcK_SaveAsProc", [](modC_Procedure* p) { return dynamic_cast<skcK_SaveAsProcedure*>(p) != nullptr; }},
      {"skcK_ExportIgesProc", [](modC_Procedure* p) { return dynamic_cast<skcK_ExportIgesProcedure*>(p) != nullptr; }},
      {"skcK_ExportAcisProc",
       [](modC_Procedure* p) {
         auto* e = dynamic_cast<skcK_ExportAcisProcedure*>(p);
         return e && e->ExportKind() == "acis";
       }},
      {"skcK_ExportStepProc",
       [](modC_Procedure* p) {
         auto* e = dynamic_cast<skcK_ExportAcisProcedure*>(p);
         return e && e->ExportKind() == "step";
       }},
  };
  for (Row const& r : rows) {
    std::unique_ptr<modC_Procedure> p(factory_->MakeProcedure(cow_String(r.mode)));
    ASSERT_NE(p, nullptr) << r.mode;
    EXPECT_TRUE(r.is(p.get())) << r.mode;
    EXPECT_EQ(p->ModeName().Std(), r.mode);
  }
}

TEST_F(skc_QueryProcedureTest, AnglesFollowTheLinesDirectionsAndConstructionPoints) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.Line(point1=(10.0, 5.0), point2=(0.0, 5.0))");
  Run("sketch.ConstructionLine(point1=(0.0, 20.0), point2=(10.0, 30.0))");
  Mark();
  std::vector<int> const g = Geoms();
  ASSERT_EQ(g.size(), 3u);
  modC_Driver& d = Start("skcK_AngleProc");
  EXPECT_EQ(d.StepName().Std(), "pick1Step");
  EXPECT_EQ(d.Prompt().Std(), "Select the first line for the angle calculation");
  d.PickAt(5.0, 0.0);
  EXPECT_EQ(d.Prompt().Std(), "Select the second line for the angle calculation");
  // The same line again: warned, the second pick waits.
  d.PickAt(6.0, 0.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Same entity was selected."});
  EXPECT_TRUE(Printed().empty());
  EXPECT_EQ(d.StepId(), 2);
  d.PickAt(5.0, 5.0);
  EXPECT_EQ(Printed(), std::vector<std::string>{"The angle between line " + Id(g[0]) + " and line " + Id(g[1]) +
                                                " is 180.000000 "});
  ASSERT_EQ(Arrows().size(), 2u);
  EXPECT_DOUBLE_EQ(Arrows()[0].point[0], 5.0);
  EXPECT_DOUBLE_EQ(Arrows()[0].vector[0], 10.0);
  EXPECT_DOUBLE_EQ(Arrows()[1].point[1], 5.0);
  EXPECT_DOUBLE_EQ(Arrows()[1].vector[0], -10.0);
  // Started over; the arrows stay until the next first line.
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.Prompt().Std(), "Select the first line for the angle calculation");
  Mark();
  d.PickAt(5.0, 25.0);
  EXPECT_TRUE(Arrows().empty());
  d.PickAt(5.0, 0.0);
  EXPECT_EQ(Printed(), std::vector<std::string>{"The angle between line " + Id(g[2]) + " and line " + Id(g[0]) +
                                                " is 45.000000 "});
  EXPECT_EQ(Arrows().size(), 2u);
  EXPECT_TRUE(Statements().empty());
  driver_.reset();
  EXPECT_TRUE(Arrows().empty());
}

TEST_F(skc_QueryProcedureTest, DistancesAreBetweenTwoDifferentVertices) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(3.0, 4.0))");
  Mark();
  skc_Geom const* line = Named("a")->ConstGetGeom(Geoms()[0]);
  int const v1 = int(line->Vertex(0)), v2 = int(line->Vertex(1));
  modC_Driver& d = Start("skcK_DistanceProc");
  EXPECT_EQ(d.StepName().Std(), "pick1Step");
  EXPECT_EQ(d.Prompt().Std(), "Select the first vertex to get the distance between vertices");
  PickOne(d, 0.0, 0.0);
  EXPECT_EQ(d.Prompt().Std(), "Select the second vertex to get the distance between vertices");
  PickOne(d, 0.0, 0.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Same entity was selected."});
  PickOne(d, 3.0, 4.0);
  EXPECT_EQ(Printed(), std::vector<std::string>{"The distance between vertex " + Id(v1) + " and vertex " + Id(v2) +
                                                " is 5.000000 "});
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_TRUE(Statements().empty());
}

TEST_F(skc_QueryProcedureTest, AQueriedConstraintShowsItsTypeAndEntities) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.Spot(point=(4.0, 0.0))");
  std::vector<int> const g = Geoms();
  skc_Sketch const* s = Named("a");
  int const spot = int(s->ConstGetGeom(g[1])->Vertex(0));
  Run("sketch.CoincidentConstraint(entity1=vertices[" + Id(spot) + "], entity2=geometry[" + Id(g[0]) + "])");
  Run("sketch.HorizontalConstraint(entity=geometry[" + Id(g[0]) + "])");
  Mark();
  int coincident = -1, horizontal = -1;
  for (int id : Named("a")->GetConstraintIds()) {
    int const type = Named("a")->ConstGetConstraint(id)->Type();
    if (type == 0) coincident = id;
    if (type == 7) horizontal = id;
  }
  ASSERT_NE(coincident, -1);
  ASSERT_NE(horizontal, -1);
  modC_Driver& d = Start("skcK_QueryConstraintProc");
  EXPECT_EQ(d.StepName().Std(), "pick1Step");
  EXPECT_EQ(d.Prompt().Std(), "Select the Constraint ");
  Finish(d, {{16, coincident}});
  EXPECT_EQ(Printed(), (std::vector<std::string>{"Constraint type: Coincident",
                                                 "Entities: Vertex " + Id(spot) + " Geometry " + Id(g[0]) + " "}));
  // The display draws no constraint glyphs: its entities are lit.
  EXPECT_EQ(Lit(), (std::vector<std::pair<int, int>>{{1, spot}, {2, g[0]}}));
  EXPECT_EQ(d.Prompt().Std(), "Select the constraint");
  // The next one hides the first, which prints nothing again.
  Mark();
  Finish(d, {{16, horizontal}});
  ASSERT_EQ(Printed().size(), 2u);
  EXPECT_EQ(Printed()[0], "Constraint type: Horizontal");
  EXPECT_EQ(Lit(), (std::vector<std::pair<int, int>>{{2, g[0]}}));
  // The procedure's end hides what it shows.
  Mark();
  driver_.reset();
  EXPECT_TRUE(Printed().empty());
  EXPECT_TRUE(Lit().empty());
  // One deleted while shown: its hiding does nothing.
  modC_Driver& e = Start("skcK_QueryConstraintProc");
  Finish(e, {{16, horizontal}});
  Run("sketch.delete(objectList=(constraints[" + Id(horizontal) + "],))");
  Mark();
  driver_.reset();
  EXPECT_TRUE(Printed().empty());
  EXPECT_TRUE(Warnings().empty());
  // The names by type number, none beyond the table.
  std::vector<std::string> names;
  for (int type = -1; type <= 13; ++type) names.push_back(skcK_QueryConstraintProcedure::TypeName(type));
  EXPECT_EQ(names, (std::vector<std::string>{"", "Coincident", "Concentric", "Tangent", "Parallel", "Perpendicular",
                                             "Fixed", "Equal length", "Horizontal", "Vertical", "Normal", "Symmetry",
                                             "Equal distance", "Equal radius", ""}));
}

TEST_F(skc_QueryProcedureTest, SketchDetailPrintsTheCountsAndFreedomOnce) {
  Open();
  modC_Driver& d = Start("skcK_SketchDetailProc");
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Printed(), std::vector<std::string>{
                           "Number of geometries: 0\nNumber of vertices: 0\nNumber of constraints: 0 \nNumber of "
                           "dimensions: 0\nNumber of unconstrained DOF:" +
                           Id(Named("a")->DegreesOfFreedom()) + " "});
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.HorizontalConstraint(entity=geometry[" + Id(Geoms()[0]) + "])");
  Mark();
  Start("skcK_SketchDetailProc");
  EXPECT_EQ(Printed(), std::vector<std::string>{"Number of geometries: 1\nNumber of vertices: 2\nNumber of "
                                                "constraints: 1 \nNumber of dimensions: 0\nNumber of unconstrained "
                                                "DOF:3 "});
  EXPECT_TRUE(Statements().empty());
}

TEST_F(skc_QueryProcedureTest, WithoutADisplayedSketchTheQueriesRefuseToStart) {
  for (char const* mode : {"skcK_AngleProc", "skcK_DistanceProc", "skcK_QueryConstraintProc", "skcK_SketchDetailProc"}) {
    cmdC_GetWIP()->ClearRecords();
    modC_Driver& d = Start(mode);
    EXPECT_TRUE(d.IsEnded()) << mode;
    EXPECT_EQ(Errors(), std::vector<std::string>{"To use this tool a sketch must be displayed."}) << mode;
    EXPECT_TRUE(Printed().empty()) << mode;
  }
  // The highlight ends silently.
  cmdC_GetWIP()->ClearRecords();
  auto argument = std::make_shared<omu_PrimTuple>(2);
  argument->Put(cow_String("1"));
  argument->Put(true);
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_HighlightDimProc", argument.get()));
  EXPECT_TRUE(driver_->IsEnded());
  EXPECT_TRUE(cmdC_GetWIP()->Records().empty());
}

TEST_F(skc_QueryProcedureTest, HighlightingADimensionRemembersOnlyTheLastTurnedOn) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.Line(point1=(0.0, 5.0), point2=(10.0, 5.0))");
  std::vector<int> const g = Geoms();
  for (int id : g) Run("sketch.ObliqueDimension(vertex1=vertices[" + Id(int(Named("a")->ConstGetGeom(id)->Vertex(0))) +
                       "], vertex2=vertices[" + Id(int(Named("a")->ConstGetGeom(id)->Vertex(1))) +
                       "], textPoint=(5.0, 2.0))");
  std::vector<int> dims;
  for (int id : Named("a")->GetDimensionIds()) dims.push_back(id);
  ASSERT_EQ(dims.size(), 2u);
  int const a = dims[0], b = dims[1];
  auto highlight = [&](std::string const& path, bool on) {
    auto argument = std::make_shared<omu_PrimTuple>(2);
    argument->Put(cow_String(path.c_str()));
    argument->Put(on);
    driver_ = std::make_unique<modC_Driver>();
    ASSERT_TRUE(driver_->StartMode("skc", "skcK_HighlightDimProc", argument.get()));
    EXPECT_TRUE(driver_->IsEnded());
  };
  using Hits = std::vector<std::pair<int, int>>;
  highlight(Id(a), true);
  EXPECT_EQ(Lit(), (Hits{{4, a}}));
  EXPECT_EQ(skcK_HighlightDimProcedure::highlighted, a);
  highlight("mdb.models['M'].sketches['a'].dimensions[" + Id(b) + "]", true);
  EXPECT_EQ(Lit(), (Hits{{4, b}}));
  EXPECT_EQ(skcK_HighlightDimProcedure::highlighted, b);
  highlight(Id(b), false);
  EXPECT_TRUE(Lit().empty());
  EXPECT_EQ(skcK_HighlightDimProcedure::highlighted, -1);
  // Off on another than the remembered one removes only its own.
  highlight(Id(a), true);
  highlight(Id(b), false);
  EXPECT_EQ(Lit(), (Hits{{4, a}}));
  EXPECT_EQ(skcK_HighlightDimProcedure::highlighted, -1);
  // A path naming none removes the remembered highlight, kept as it was.
  highlight(Id(b), true);
  highlight("999", true);
  EXPECT_EQ(Lit(), (Hits{{4, a}}));
  EXPECT_EQ(skcK_HighlightDimProcedure::highlighted, b);
  // No argument: nothing.
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_HighlightDimProc"));
  EXPECT_TRUE(driver_->IsEnded());
  EXPECT_EQ(Lit(), (Hits{{4, a}}));
}

TEST_F(skc_QueryProcedureTest, AddParameterWritesThePickedDimensionsInOrderOrSaysItCannot) {
  char dir[] = "/tmp/skc_param_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  Open();
  for (int i = 0; i < 3; ++i)
    Run("sketch.Line(point1=(0.0, " + Id(10 * i) + ".0), point2=(" + Id(5 * (i + 1)) + ".0, " + Id(10 * i) + ".0))");
  std::vector<int> const g = Geoms();
  for (int id : g) Run("sketch.ObliqueDimension(vertex1=vertices[" + Id(int(Named("a")->ConstGetGeom(id)->Vertex(0))) +
                       "], vertex2=vertices[" + Id(int(Named("a")->ConstGetGeom(id)->Vertex(1))) +
                       "], textPoint=(1.0, 2.0))");
  std::vector<int> dims;
  for (int id : Named("a")->GetDimensionIds()) dims.push_back(id);
  ASSERT_EQ(dims.size(), 3u);
  Mark();
  {
    std::ofstream stale(skcK_AddParameterProcedure::fileName);
    stale << "old\nold\nold\nold\nold\nold\n";
  }
  modC_Driver& d = Start("skcK_AddParameterProc");
  EXPECT_EQ(d.StepName().Std(), "pick1Step");
  EXPECT_EQ(d.Prompt().Std(), "Select dimensions to create parameters");
  Finish(d, {{4, dims[1]}, {4, dims[2]}, {4, dims[0]}});
  EXPECT_TRUE(d.IsEnded());
  std::ifstream in(skcK_AddParameterProcedure::fileName);
  std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "3\n" + Id(dims[1]) + "\t10.0\t0\n" + Id(dims[2]) + "\t15.0\t0\n" + Id(dims[0]) + "\t5.0\t0\n");
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Statements().empty());
  // A file that cannot be made is reported.
  std::remove(skcK_AddParameterProcedure::fileName);
  ASSERT_EQ(mkdir(skcK_AddParameterProcedure::fileName, 0700), 0);
  std::string const blocker = std::string(skcK_AddParameterProcedure::fileName) + "/keep";
  std::ofstream(blocker.c_str()) << "x";
  modC_Driver& e = Start("skcK_AddParameterProc");
  Finish(e, {{4, dims[0]}});
  EXPECT_TRUE(e.IsEnded());
  EXPECT_EQ(Errors(), std::vector<std::string>{"The parameter file cannot be written: Zentro_Param.txt"});
  std::remove(blocker.c_str());
  rmdir(skcK_AddParameterProcedure::fileName);
  ASSERT_EQ(chdir(here), 0);
  rmdir(dir);
}

// ---- repairs and construction ----------------------------------------------------------------

TEST_F(skc_QueryProcedureTest, RepairShortEdgesAsksAToleranceOnlyWithItsToggle) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.Line(point1=(10.0, 0.0), point2=(10.0, 0.005))");
  Run("sketch.Line(point1=(10.0, 0.005), point2=(20.0, 0.005))");
  Mark();
  std::vector<int> const g = Geoms();
  {
    modC_Driver& d = Start("skcK_RepairShortEdgesProc");
    EXPECT_EQ(d.StepName().Std(), "pickStep");
    EXPECT_EQ(d.Prompt().Std(), "Select the short edges to remove");
    auto* pick = d.StepAs<skcK_PickStep>();
    EXPECT_FALSE(pick->BasicStep().Toggle(cow_String("Specify tolerance")));
    // A vertex handed in beside the edge is ignored.
    Finish(d, {{2, g[1]}, {1, 1}});
    EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.repairShortEdges(geomList=(geometry[" + Id(g[1]) + "],))"});
    EXPECT_EQ(d.StepId(), 1);
  }
  Open("b");
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.Line(point1=(10.0, 0.0), point2=(10.0, 0.005))");
  Mark();
  std::vector<int> const h = [] {
    std::vector<int> out;
    for (int id : Named("b")->GetGeomIds()) out.push_back(id);
    return out;
  }();
  {
    modC_Driver& d = Start("skcK_RepairShortEdgesProc");
    d.StepAs<skcK_PickStep>()->BasicStep().SetToggle(cow_String("Specify tolerance"), true);
    Finish(d, {{2, h[1]}});
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.Prompt().Std(), "Tolerance:");
    EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 0.001);
    d.Type(cow_String("0.01"));
    EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.repairShortEdges(geomList=(geometry[" + Id(h[1]) +
                                                     "],), tolerance=0.01)"});
    EXPECT_EQ(Named("b")->NmrGeoms(), 1);
  }
  // The next run opens with the toggle on and offers 0.01.
  modC_Driver& d = Start("skcK_RepairShortEdgesProc");
  EXPECT_TRUE(d.StepAs<skcK_PickStep>()->BasicStep().Toggle(cow_String("Specify tolerance")));
  Finish(d, {{2, h[0]}});
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 0.01);
}

TEST_F(skc_QueryProcedureTest, AFailingRemoveGapsShowsItsReportAndKeepsTheLastTolerance) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.Line(point1=(10.0, 0.002), point2=(20.0, 0.0))");
  Mark();
  std::vector<int> const g = Geoms();
  modC_Driver& d = Start("skcK_RemoveGapsAndOverlapsProc");
  EXPECT_EQ(d.StepName().Std(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the edges to remove gaps and overlaps");
  Finish(d, {{2, g[0]}});
  EXPECT_EQ(d.Prompt().Std(), "Tolerance for gaps and overlaps:");
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 0.001);
  d.Type(cow_String("0.5"));
  ASSERT_EQ(d.StepId(), 99);
  EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "At least two sketch edges must be specified.");
  EXPECT_EQ(skcK_RemoveGapsAndOverlapsProcedure::processTolerance, 0.001);
  d.Done();
  ASSERT_EQ(d.StepId(), 1);
  Finish(d, {{2, g[0]}, {2, g[1]}});
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 0.001);
  d.Type(cow_String("0.01"));
  EXPECT_EQ(Statements().back(), "sketch.removeGapsAndOverlaps(geomList=(geometry[" + Id(g[0]) + "], geometry[" +
                                     Id(g[1]) + "]), tolerance=0.01)");
  EXPECT_EQ(skcK_RemoveGapsAndOverlapsProcedure::processTolerance, 0.01);
  EXPECT_EQ(d.StepId(), 1);
  // A negative tolerance is passed on as typed.
  Finish(d, {{2, g[0]}, {2, g[1]}});
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 0.01);
  d.Type(cow_String("-1.5"));
  EXPECT_NE(Statements().back().find("tolerance=-1.5)"), std::string::npos) << Statements().back();
}

TEST_F(skc_QueryProcedureTest, MergingOneVertexStillSendsItsList) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Run("sketch.Line(point1=(10.001, 0.0), point2=(20.0, 0.0))");
  Mark();
  std::vector<int> const g = Geoms();
  int const a = int(Named("a")->ConstGetGeom(g[0])->Vertex(1)), b = int(Named("a")->ConstGetGeom(g[1])->Vertex(0));
  modC_Driver& d = Start("skcK_MergeCurveProc");
  EXPECT_EQ(d.StepName().Std(), "vertexStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the vertices to merge");
  Finish(d, {{1, a}, {2, g[0]}});
  EXPECT_EQ(d.Prompt().Std(), "Tolerance:");
  // Sent with the one vertex; it fails (not journalled) and says why.
  d.Type(cow_String("0.01"));
  EXPECT_TRUE(Statements().empty());
  ASSERT_EQ(d.StepId(), 99);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "At least two vertices must be specified.");
  EXPECT_EQ(skcK_MergeVtxProcedure::processTolerance, 0.001);
  d.Done();
  Finish(d, {{1, a}, {1, b}});
  d.Type(cow_String("0.01"));
  EXPECT_EQ(Statements().back(), "sketch.mergeVertices(value=0.01, vertexList=(vertices[" + Id(a) + "], vertices[" +
                                     Id(b) + "]))");
  EXPECT_EQ(skcK_MergeVtxProcedure::processTolerance, 0.01);
  skc_Sketch const* s = Named("a");
  gp_Pnt2d const end = s->VertexPoint(s->ConstGetGeom(g[0])->Vertex(1));
  gp_Pnt2d const start = s->VertexPoint(s->ConstGetGeom(g[1])->Vertex(0));
  EXPECT_LT(end.Distance(start), 1e-12);
}

TEST_F(skc_QueryProcedureTest, ConstructionIsSetAndUnsetInOneStatementInPickOrder) {
  Open();
  for (int i = 0; i < 3; ++i) Run("sketch.Line(point1=(0.0, " + Id(i) + ".0), point2=(10.0, " + Id(i) + ".0))");
  Mark();
  std::vector<int> const g = Geoms();
  std::string const list =
      "(geometry[" + Id(g[2]) + "], geometry[" + Id(g[0]) + "], geometry[" + Id(g[1]) + "])";
  {
    modC_Driver& d = Start("skcK_SetConstructionGeomProc");
    EXPECT_EQ(d.StepName().Std(), "pick1Step");
    EXPECT_EQ(d.Prompt().Std(), "Select entities to set as construction geometry");
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 0x82u);
    Finish(d, {{2, g[2]}, {2, g[0]}, {2, g[1]}});
    EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.setAsConstruction(objectList=" + list + ")"});
    EXPECT_EQ(d.StepId(), 1);
  }
  // Construction lines are drawn with type 5.
  for (int id : g) EXPECT_EQ(Named("a")->ConstGetGeom(id)->GetDrawType(), 5);
  Mark();
  modC_Driver& d = Start("skcK_UnsetConstructionGeomProc");
  EXPECT_EQ(d.Prompt().Std(), "Select entities to unset construction");
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 0x200u);
  Finish(d, {{2, g[2]}, {2, g[0]}, {2, g[1]}});
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.unsetConstruction(objectList=" + list + ")"});
  for (int id : g) EXPECT_EQ(Named("a")->ConstGetGeom(id)->GetDrawType(), 0);
  ExpectSameAsTyped();
}

// ---- grid and image ----------------------------------------------------------------

TEST_F(skc_QueryProcedureTest, TheGridTurnsAlongALineWhicheverWayItWasDrawn) {
  struct Case {
    double x1, y1, x2, y2;
    char const* angle;
  };
  Case const cases[] = {
      {0, 0, -10, 10, "-45.0"}, {-10, 10, 0, 0, "-45.0"}, {0, 0, 0, 10, "90.0"},  {0, 10, 0, 0, "90.0"},
      {0, 0, 10, 0, "0.0"},     {10, 0, 0, 0, "0.0"},     {0, 0, 10, 10, "45.0"}, {0, 0, 10, 5.7735026918962573, "30.0"},
  };
  for (Case const& c : cases) {
    Open();
    Run("sketch.Line(point1=(" + cow_FormatReal(c.x1) + ", " + cow_FormatReal(c.y1) + "), point2=(" +
        cow_FormatReal(c.x2) + ", " + cow_FormatReal(c.y2) + "))");
    Mark();
    modC_Driver& d = Start("skcK_ShiftGridAngleProc");
    EXPECT_EQ(d.StepName().Std(), "pick1Step");
    EXPECT_EQ(d.Prompt().Std(), "Select a line for the X direction of the grid");
    Finish(d, {{2, Geoms()[0]}});
    EXPECT_TRUE(d.IsEnded());
    ASSERT_EQ(Statements().size(), 1u);
    std::string const text = Statements()[0];
    EXPECT_EQ(text.substr(0, text.find("gridAngle=") + 10), "sketch.sketchOptions.setValues(gridAngle=");
    EXPECT_NEAR(std::stod(text.substr(text.find("gridAngle=") + 10)), std::stod(c.angle), 1e-9) << text;
    EXPECT_NEAR(std::stod(Eval("sketch.sketchOptions.gridAngle")), std::stod(c.angle), 1e-9);
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
  }
}

TEST_F(skc_QueryProcedureTest, TheGridOriginMovesToThePointTaken) {
  Open();
  modC_Driver& d = Start("skcK_ShiftGridOriginProc");
  EXPECT_EQ(d.StepName().Std(), "pointStep");
  EXPECT_EQ(d.Prompt().Std(), "Pick a location for the grid origin--or enter X,Y:");
  d.Type(cow_String("3, -4.5"));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.sketchOptions.setValues(gridOrigin=(3.0, -4.5))"});
  EXPECT_EQ(Eval("sketch.sketchOptions.gridOrigin"), "((3.0, -4.5),)");
}

TEST_F(skc_QueryProcedureTest, TheImageMovesItsPickToTheOriginAndCalibratesItsScale) {
  Open();
  Run("sketch.imageOptions.setValues(origin=(2.0, 3.0), xScale=1.5, yScale=0.5)");
  Mark();
  {
    modC_Driver& d = Start("skcK_ImageOriginProc");
    EXPECT_EQ(d.StepName().Std(), "startStep");
    EXPECT_EQ(d.Prompt().Std(), "Pick a point on the image that will be moved to the grid origin--or enter X,Y:");
    d.PickAt(0.5, 1.0);
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.imageOptions.setValues(origin=(1.5, 2.0))"});
  }
  Mark();
  modC_Driver& d = Start("skcK_ImageCalibrateProc");
  EXPECT_EQ(d.StepName().Std(), "startStep");
  EXPECT_EQ(d.Prompt().Std(), "Pick calibration point 1--or enter X,Y:");
  d.Type(cow_String("1, 1"));
  EXPECT_EQ(d.Prompt().Std(), "Pick calibration point 2--or enter X,Y:");
  d.Type(cow_String("1, 1"));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Coincident point selected."});
  ASSERT_EQ(d.StepId(), 2);
  d.Type(cow_String("3, 1"));
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(d.Prompt().Std(), "Distance between calibration points:");
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 2.0);
  d.Type(cow_String("0.000001"));
  EXPECT_EQ(Warnings().back(), "Scale value less than 1.0e-06.");
  ASSERT_EQ(d.StepId(), 3);
  d.Type(cow_String("10"));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.imageOptions.setValues(xScale=7.5, yScale=2.5)"});
  EXPECT_EQ(Eval("(sketch.imageOptions.xScale, sketch.imageOptions.yScale)"), "(7.5, 2.5)");
}

// ---- save as ----------------------------------------------------------------

TEST_F(skc_QueryProcedureTest, SaveAsProposesTheFirstFreeSketchNumber) {
  struct Case {
    std::vector<char const*> stored;
    char const* proposed;
  };
  Case const cases[] = {
      {{"Sketch-1", "Sketch-2"}, "Sketch-3"},
      {{"Sketch-1", "Sketch-2", "_x"}, "Sketch-3"},
      {{"Sketch-1", "Sketch-3"}, "Sketch-4"},
      {{"Sketch-3", "Sketch-4", "_x"}, "Sketch-5"},
      {{}, "Sketch-1"},
  };
  for (Case const& c : cases) {
    std::string names;
    Run("mdb.Model(name='N')");
    sesK_SessionState::Instance().SetCurrent("N", "");
    for (char const* name : c.stored) Run(std::string("mdb.models['N'].ConstrainedSketch(name='") + name + "', sheetSize=200.0)");
    // The open sketch is stored too: hidden here, so that it is not counted.
    Open("_open");
    modC_Driver& d = Start("skcK_SaveAsProc");
    EXPECT_EQ(d.StepName().Std(), "nameStep");
    EXPECT_EQ(d.Prompt().Std(), "Save sketch as:");
    EXPECT_EQ(d.StepAs<modC_StringStep>()->GetValue().Std(), c.proposed) << c.stored.size();
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
    Run("del mdb.models['N']");
  }
}

TEST_F(skc_QueryProcedureTest, SaveAsRefusesBadAndTakenNamesAndCopiesTheSketch) {
  Run("mdb.models['M'].ConstrainedSketch(name='Sketch-1', sheetSize=200.0)");
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  Mark();
  std::string const invalid =
      "Invalid name.\n\nNames must be 1-38 characters long,\nmay not begin with a number, may not\nbegin or end with "
      "a space or an\nunderscore, and may not contain double\nquotes, periods, or backward slashes.";
  struct Case {
    std::string name;
    std::string error;
  };
  Case const cases[] = {
      {"1abc", invalid},
      {std::string(39, 'k'), invalid},
      {"_hidden", invalid},
      {"Sketch-1", "Sketch-1 already exists and cannot be overwritten."},
  };
  modC_Driver& d = Start("skcK_SaveAsProc");
  for (Case const& c : cases) {
    std::size_t const shown = d.Procedure()->StepErrors().size();
    d.Type(cow_String(c.name.c_str()));
    ASSERT_EQ(d.Procedure()->StepErrors().size(), shown + 1) << c.name;
    EXPECT_EQ(d.Procedure()->StepErrors().back().Std(), c.error) << c.name;
    EXPECT_TRUE(Statements().empty());
    EXPECT_FALSE(d.IsEnded());
  }
  d.Type(cow_String(std::string(38, 'k').c_str()));
  EXPECT_TRUE(d.IsEnded());
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Statements()[0].rfind("mdb.models['M'].ConstrainedSketch(name='" + std::string(38, 'k') + "', objectToCopy=", 0), 0u)
      << Statements()[0];
  EXPECT_EQ(Eval("len(mdb.models['M'].sketches['" + std::string(38, 'k') + "'].geometry)"), "1");
}
}  // namespace
