// The projection procedures of the constrained sketcher on the partition
// procedures' scene: the part "Block" (a 1 x 2 x 3 box) shown with the
// command object "p", a sketch opened by the session in its bottom plane,
// picks of the block's edges and vertices through the driver, and the
// statements run in the interpreter.
#include "../spt/spt_ProcFixture.h"
#include "ftr_FeatureList.h"
#include "mmgK_ModeFactory.h"
#include "modC_Driver.h"
#include "psl_PickStep.h"
#include "skcK_ModeFactory.h"
#include "skcK_ProjectionProcedures.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skc_Sketch.h"
#include "tst_Embed.h"

namespace {
::testing::Environment* const projectionEnvironment =
    ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

class skc_ProjectionProcedureTest : public spt_ProcFixture {
protected:
  void SetUp() override {
    spt_ProcFixture::SetUp();
    factory_ = std::make_unique<skcK_ModeFactory>();
    skcK_BaseProcedure::showDependentWarning = true;
    skcK_BaseProcedure::acknowledgedSketchStamp = 0;
    ASSERT_TRUE(skcK_GetToolset()->StartUpClean("a", 200.0, 100));
    ASSERT_NE(Open(), nullptr);
    Forget();
  }
  void TearDown() override {
    factory_.reset();
    skcK_GetToolset()->editedFeatureId = 0;
    skcK_GetToolset()->Disappear();
    spt_ProcFixture::TearDown();
  }
  static skc_Sketch const* Open() { return skcK_GetNamedConstSketch("a"); }
  static gdy_CompositeHitSet Picks(int kind, std::vector<int> const& numbers) {
    gdy_CompositeHitSet set;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, ftr_OWNER_ID);
    for (int n : numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
    return set;
  }
  static std::string EdgeText(int number) { return "p.edges[" + std::to_string(number - 1) + "]"; }
  static std::string VertexText(int number) { return "p.vertices[" + std::to_string(number - 1) + "]"; }
  std::string FeatureText() const {
    return "upToFeature=p.features['" +
           ftr_Accessor<ftr_Feature>::GetName(Block().ConstGetFeatureList(), planeId_).Std() + "']";
  }
  // The statements sent, each binding the part's variable first.
  static std::string OnBlock(std::string const& call) { return std::string("p = ") + blockPath + "\n" + call; }
  static bool Tied(skc_Sketch const& s, int geometry) { return bool(s.GeomBackgroundDescriptor(geometry)); }
  std::unique_ptr<skcK_ModeFactory> factory_;
};

TEST_F(skc_ProjectionProcedureTest, TheToggleOffProjectsFreeCopiesAndStaysOffForTheNextSelection) {
  int const front = Number(gml_EdgeKind, 0.5, 0, 0), side = Number(gml_EdgeKind, 0, 1, 0);
  int const back = Number(gml_EdgeKind, 0.5, 2, 0);
  {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("skc", "skcK_ProjectEdgeProc"));
  EXPECT_EQ(skcK_GetToolset()->projectingReferences, 1);
  EXPECT_EQ(d.StepName(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the edges to project onto the sketch");
  auto* pick = d.StepAs<psl_BasicPickStep>();
  ASSERT_TRUE(pick && pick->HasOptions());
  EXPECT_TRUE(pick->OptionsStep().Toggle(cow_String("pickStep")));
  EXPECT_EQ(pick->OptionsStep().ControlLabel(cow_String("pickStep")).Std(), "Constrain to background");
  pick->OptionsStep().SetToggle(cow_String("pickStep"), false);
  d.AddPicks(Picks(gdy_EDGE_HIT, {front, side}));
  d.Done();
  // The edges in their numbers' order, as a pick of several gives them.
  EXPECT_EQ(Sent(), (std::vector<std::string>{OnBlock("p.projectEdgesOntoSketch(sketch=sketch, edges=(" +
                                                      EdgeText(std::min(front, side)) + ", " +
                                                      EdgeText(std::max(front, side)) +
                                                      "), constrainToBackground=False)")}));
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(Open()->NmrGeoms(false), 2);
  for (int g : Open()->GetGeomIds(false)) EXPECT_FALSE(Tied(*Open(), g)) << g;
  // The next selection opens with the toggle as it was left; turned on
  // again, it ties the copy, up to the feature being edited.
  ASSERT_EQ(d.StepId(), 1);
  auto* next = d.StepAs<psl_BasicPickStep>();
  ASSERT_TRUE(next && next != pick);
  EXPECT_FALSE(next->OptionsStep().Toggle(cow_String("pickStep")));
  next->OptionsStep().SetToggle(cow_String("pickStep"), true);
  skcK_GetToolset()->editedFeatureId = unsigned(planeId_);
  Forget();
  d.AddPicks(Picks(gdy_EDGE_HIT, {back}));
  d.Done();
  EXPECT_EQ(Sent(), (std::vector<std::string>{OnBlock("p.projectEdgesOntoSketch(sketch=sketch, edges=(" +
                                                      EdgeText(back) + ",), " + FeatureText() + ")")}));
  ASSERT_EQ(Open()->NmrGeoms(false), 3);
  EXPECT_TRUE(Tied(*Open(), Open()->GetGeomIds(false).Last()));
  EXPECT_TRUE(d.IsRunning());
  d.Cancel();
  }
  EXPECT_EQ(skcK_GetToolset()->projectingReferences, 0);
  // A new run starts with the toggle on.
  modC_Driver again;
  ASSERT_TRUE(again.StartMode("skc", "skcK_ProjectEdgeProc"));
  EXPECT_TRUE(again.StepAs<psl_BasicPickStep>()->OptionsStep().Toggle(cow_String("pickStep")));
}

TEST_F(skc_ProjectionProcedureTest, ReferencesTakeEdgesAndVerticesAsReferenceGeometry) {
  int const edge = Number(gml_EdgeKind, 0.5, 0, 0), vertex = Number(gml_VertexKind, 1, 2, 0);
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("skc", "skcK_ProjectReferencesProc"));
    EXPECT_EQ(skcK_GetToolset()->projectingReferences, 1);
    EXPECT_EQ(d.StepName(), "pickStep");
    EXPECT_EQ(d.Prompt().Std(), "Select the edges and vertices to project as references");
    auto* pick = d.StepAs<psl_BasicPickStep>();
    ASSERT_TRUE(pick);
    EXPECT_FALSE(pick->HasOptions());
    EXPECT_TRUE(pick->PicksGeomPoints());
    d.AddPicks(Picks(gdy_EDGE_HIT, {edge}));
    d.AddPicks(Picks(gdy_VERTEX_HIT, {vertex}));
    d.Done();
    EXPECT_EQ(Sent(), (std::vector<std::string>{OnBlock("p.projectReferencesOntoSketch(sketch=sketch, edges=(" +
                                                        EdgeText(edge) + ",), vertices=(" + VertexText(vertex) +
                                                        ",))")}));
    ASSERT_NE(Open(), nullptr);
    // The edge as a reference line, the vertex as a spot at its place,
    // tied to the part.
    int lines = 0, spots = 0;
    for (int g : Open()->GetGeomIds(false)) {
      skc_Geom const* geom = Open()->ConstGetGeom(g);
      if (geom->DynTypeId() == skc_Line::TypeId) {
        ++lines;
        EXPECT_EQ(geom->GetDrawType(), 1);
        continue;
      }
      ++spots;
      ASSERT_EQ(geom->Vertices().size(), 1u);
      EXPECT_LT(Open()->VertexPoint(geom->Vertices()[0]).Distance(gp_Pnt2d(1, 2)), 1e-9);
      EXPECT_TRUE(Open()->VertexBackgroundDescriptor(geom->Vertices()[0]));
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(spots, 1);
    // The next selection is offered at once.
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_TRUE(d.IsRunning());
  }
  // The procedure gone, the session no longer projects.
  EXPECT_EQ(skcK_GetToolset()->projectingReferences, 0);
}

// Every mode name of the table makes its procedure; a name that differs
// only in case makes none.
TEST_F(skc_ProjectionProcedureTest, TheFactoryMakesAll71Modes) {
  char const* const names[] = {
      "skcK_CircleProc", "skcK_LineProc", "skcK_ArcSEProc", "skcK_RectangleProc", "skcK_ArcCSEProc",
      "skcK_Arc3PointsProc", "skcK_DimensionProcedure", "skcK_ConAutomaticProcedure", "skcK_ConDimAutoProc",
      "skcK_ConParallelProcedure", "skcK_ConPerpendicularProcedure", "skcK_ConTangentProcedure",
      "skcK_ConCoincidentProcedure", "skcK_ConConcentricProcedure", "skcK_ConFixedProcedure",
      "skcK_ConEqualLengthProcedure", "skcK_ConHorizontalProcedure", "skcK_ConVerticalProcedure",
      "skcK_ConSymmetryProcedure", "skcK_ConMidpointProcedure", "skcK_ConEqualRadiusProcedure",
      "skcK_ModifyDimProc", "skcK_DragProc", "skcK_DeleteProc", "skcK_BlendProc", "skcK_TranslateProc",
      "skcK_RotateProc", "skcK_ScaleProc", "skcK_MirrorProc", "skcK_OffsetProc", "skcK_UndoProc", "skcK_RedoProc",
      "skcK_LineCons2ptsProc", "skcK_LineConsHorProc", "skcK_LineConsVerProc", "skcK_LineConsAngProc",
      "skcK_CircleConsProc", "skcK_EllipseProc", "skcK_SplineProc", "skcK_SpotProc", "skcK_ShiftGridOriginProc",
      "skcK_ShiftGridAngleProc", "skcK_ImageOriginProc", "skcK_ImageCalibrateProc", "skcK_RetrieveProc",
      "skcK_SaveAsProc", "skcK_ExportAcisProc", "skcK_ExportIgesProc", "skcK_ExportStepProc",
      "skcK_ProjectEdgeProc", "skcK_ProjectReferencesProc", "skcK_TrimCurveProc", "skcK_ExtendCurveProc",
      "skcK_ResetViewProc", "skcK_BreakCurveProc", "skcK_LinearPatternProc", "skcK_RadialPatternProc",
      "skcK_PatternDir1Proc", "skcK_PatternDir2Proc", "skcK_PatternCenterProc", "skcK_MergeCurveProc",
      "skcK_AddParameterProc", "skcK_DistanceProc", "skcK_QueryConstraintProc", "skcK_SketchDetailProc",
      "skcK_AngleProc", "skcK_HighlightDimProc", "skcK_SetConstructionGeomProc", "skcK_UnsetConstructionGeomProc",
      "skcK_RepairShortEdgesProc", "skcK_RemoveGapsAndOverlapsProc"};
  ASSERT_EQ(std::size(names), 71u);
  for (char const* name : names) {
    SCOPED_TRACE(name);
    std::unique_ptr<modC_Procedure> made(factory_->MakeProcedure(cow_String(name)));
    EXPECT_NE(made, nullptr);
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::unique_ptr<modC_Procedure>(factory_->MakeProcedure(cow_String(lower.c_str()))), nullptr);
  }
  std::unique_ptr<modC_Procedure> edges(factory_->MakeProcedure(cow_String("skcK_ProjectEdgeProc")));
  EXPECT_NE(dynamic_cast<skcK_ProjectEdgesProcedure*>(edges.get()), nullptr);
  std::unique_ptr<modC_Procedure> references(factory_->MakeProcedure(cow_String("skcK_ProjectReferencesProc")));
  EXPECT_NE(dynamic_cast<skcK_ProjectReferencesProcedure*>(references.get()), nullptr);
}
}  // namespace
