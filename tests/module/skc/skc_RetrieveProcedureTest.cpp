// The retrieve procedure driven headless: a stored sketch pasted into the
// open sketch, the grid moved for an empty one, the stored image taken as
// one statement, and the pasted entities moved in place.
#include "skcK_RetrieveProcedure.h"
#include "skc_ProcedureFixture.h"

namespace {
class skc_RetrieveProcedureTest : public skc_ProcedureTest {
protected:
  void SetUp() override {
    skc_ProcedureTest::SetUp();
    skcK_RetrieveProcedure::defaultButton = 1;
    skcK_RetrieveProcedure::processAngle = 45.0;
    skcK_RetrieveProcedure::processFactor = 1.0;
  }
  // "S": three lines from (10, 0) to (30, 10) and a spot at (20, 20).
  static void Stored() {
    Run("st = mdb.models['M'].ConstrainedSketch(name='S', sheetSize=200.0)");
    Run("st.Line(point1=(10.0, 0.0), point2=(30.0, 0.0))");
    Run("st.Line(point1=(30.0, 0.0), point2=(30.0, 10.0))");
    Run("st.Line(point1=(30.0, 10.0), point2=(10.0, 0.0))");
    Run("st.Spot(point=(20.0, 20.0))");
  }
  modC_Driver& Retrieve(char const* name) {
    omu_PrimString argument(name);
    driver_ = std::make_unique<modC_Driver>();
    EXPECT_TRUE(driver_->StartMode("skc", "skcK_RetrieveProc", &argument));
    return *driver_;
  }
  skcK_RetrieveProcedure* Proc() const { return dynamic_cast<skcK_RetrieveProcedure*>(driver_->Procedure()); }
};

TEST_F(skc_RetrieveProcedureTest, TheFactoryMakesTheRetrieveMode) {
  std::unique_ptr<modC_Procedure> p(factory_->MakeProcedure(cow_String("skcK_RetrieveProc")));
  ASSERT_NE(dynamic_cast<skcK_RetrieveProcedure*>(p.get()), nullptr);
  EXPECT_EQ(p->ModeName().Std(), "skcK_RetrieveProc");
}

TEST_F(skc_RetrieveProcedureTest, AnEmptySketchTakesTheStoredSketchsCentreAsItsGridOrigin) {
  Stored();
  Open();
  std::size_t const cameras = scene_.CameraHistory().size();
  modC_Driver& d = Retrieve("S");
  // After the paste the viewport fits its view to the sketch now shown;
  // the statement runs and the scene takes the fitted camera.
  EXPECT_EQ(Statements(), (std::vector<std::string>{"sketch.sketchOptions.setValues(gridOrigin=(20.0, 10.0))",
                                                    "sketch.retrieveSketch(sketch=mdb.models['M'].sketches['S'])",
                                                    "session.viewports['Viewport: 1'].view.fitView()"}));
  ASSERT_GT(scene_.CameraHistory().size(), cameras);
  // The pasted entities span (10, 0) to (30, 20) in the sketch's plane z = 0:
  // the camera looks at the middle from three half-diagonals away.
  g3d_Camera const& fitted = scene_.GetCamera();
  EXPECT_EQ(fitted.Reference(), (g3d_Point{20.f, 10.f, 0.f}));
  g3d_Point const eye = fitted.Eye();
  EXPECT_NEAR(std::hypot(eye.x - 20.0, eye.y - 10.0, eye.z), 3 * std::hypot(20.0, 20.0) / 2, 1e-3);
  EXPECT_NEAR(std::min(fitted.Width(), fitted.Height()), std::hypot(20.0, 20.0), 1e-3);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Grid center was moved to the sketch center."});
  EXPECT_EQ(Printed(), std::vector<std::string>{"Info: 3 entities copied from S."});
  EXPECT_EQ(d.StepName().Std(), "choiceStep");
  EXPECT_EQ(d.Prompt().Std(), "How do you want to reposition the new entities?");
  d.Press(0);
  EXPECT_TRUE(d.IsEnded());
  // Into a sketch with geometry the grid stays.
  Open("b");
  Run("sketch.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))");
  Mark();
  Retrieve("S");
  EXPECT_EQ(Statements(), (std::vector<std::string>{"sketch.retrieveSketch(sketch=mdb.models['M'].sketches['S'])",
                                                    "session.viewports['Viewport: 1'].view.fitView()"}));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(skc_RetrieveProcedureTest, TheNewLinesAreSelectedAndATranslateMovesLinesAndSpot) {
  Stored();
  Open();
  Run("sketch.Line(point1=(-5.0, 0.0), point2=(-5.0, 5.0))");
  Mark();
  modC_Driver& d = Retrieve("S");
  ASSERT_EQ(Proc()->NewGeometries().Length(), 3);
  ASSERT_EQ(Proc()->NewSpots().Length(), 1);
  EXPECT_EQ(Printed(), std::vector<std::string>{"Info: 3 entities copied from S."});
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(pdo->GetNumSelected(), 3);
  d.Press(1);
  EXPECT_EQ(d.Prompt().Std(), "Pick a start point for the translation vector--or enter X,Y:");
  d.Type("0, 0");
  EXPECT_EQ(d.Prompt().Std(), "Pick an end point for the translation vector--or enter X,Y:");
  d.Type("1, 2");
  std::vector<std::string> const s = Statements();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1], "session.viewports['Viewport: 1'].view.fitView()");
  EXPECT_EQ(s[2].rfind("sketch.move(vector=(1.0, 2.0), objectList=(", 0), 0u) << s[2];
  // The spot moved with the lines; the old line stayed.
  EXPECT_EQ(Eval("sorted(tuple(round(c, 6) for c in vs[k].coords[:2]) for vs in [mdb.models['M'].sketches['a'].vertices] "
                 "for k in vs)"),
            Eval("[(-5.0, 0.0), (-5.0, 5.0), (11.0, 2.0), (21.0, 22.0), (31.0, 2.0), (31.0, 12.0)]"));
  EXPECT_EQ(pdo->GetNumSelected(), 3);
  EXPECT_EQ(d.StepName().Std(), "choiceStep");
  EXPECT_EQ(d.StepAs<modC_YesNoStep>()->DefaultButton(), 2);
  ExpectSameAsTyped();
}

TEST_F(skc_RetrieveProcedureTest, OnlySpotsCopyNothingAndEnd) {
  Run("sp = mdb.models['M'].ConstrainedSketch(name='P', sheetSize=200.0)");
  Run("sp.Spot(point=(1.0, 1.0))");
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))");
  Mark();
  modC_Driver& d = Retrieve("P");
  EXPECT_EQ(Printed(), std::vector<std::string>{"Info: 0 entities copied from P."});
  EXPECT_TRUE(d.IsEnded());
}

TEST_F(skc_RetrieveProcedureTest, RotationAngleAndChoiceAreRememberedAcrossRuns) {
  Stored();
  Open();
  modC_Driver& d = Retrieve("S");
  d.Press(2);
  EXPECT_EQ(d.Prompt().Std(), "Pick the center point of rotation--or enter X,Y:");
  d.Type("0, 0");
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->Value(), 45.0);
  d.Type("30");
  EXPECT_EQ(Statements().back().rfind("sketch.rotate(centerPoint=(0.0, 0.0), angle=30.0, objectList=(", 0), 0u)
      << Statements().back();
  EXPECT_EQ(skcK_RetrieveProcedure::processAngle, 30.0);
  d.Press(2);
  d.Type("0, 0");
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->Value(), 30.0);
  d.Cancel();
  // A new run offers the angle too; after Mirror the choice opens on Mirror.
  Open("b");
  modC_Driver& e = Retrieve("S");
  EXPECT_EQ(e.StepAs<modC_YesNoStep>()->DefaultButton(), 3);
  e.Press(2);
  e.Type("0, 0");
  EXPECT_EQ(e.StepAs<modC_FloatStep>()->Value(), 30.0);
  e.Cancel();
  Open("c");
  Run("sketch.ConstructionLine(point1=(0.0, 0.0), angle=90.0)");
  int const axis = Named("c")->GetGeomIds()[0];
  Mark();
  modC_Driver& f = Retrieve("S");
  f.Press(3);
  EXPECT_EQ(f.Prompt().Std(), "Pick the mirror line");
  f.PickAt(0.0, 50.0);
  // The pasted lines and spot mirrored about the axis, in place (the
  // axis keeps its point at the origin).
  std::vector<std::string> const s = Statements();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.back().rfind("sketch.mirror(mirrorLine=geometry[" + std::to_string(axis) + "], objectList=(", 0), 0u)
      << s.back();
  EXPECT_EQ(Eval("sorted(tuple(round(c, 6) for c in vs[k].coords[:2]) for vs in [mdb.models['M'].sketches['c'].vertices] "
                 "for k in vs)"),
            Eval("[(-30.0, 0.0), (-30.0, 10.0), (-20.0, 20.0), (-10.0, 0.0), (0.0, 0.0)]"));
  // The next choice opens on Mirror.
  ASSERT_EQ(f.StepName().Std(), "choiceStep");
  EXPECT_EQ(f.StepAs<modC_YesNoStep>()->DefaultButton(), 4);
  EXPECT_EQ(skcK_RetrieveProcedure::defaultButton, 4);
  f.Cancel();
}

TEST_F(skc_RetrieveProcedureTest, TheStoredImageComesAsOneJournalledStatement) {
  Stored();
  Run("mdb.models['M'].sketches['S'].imageOptions.setValues(imageName='plan.png', showImage=True, origin=(2.0, 3.0), "
      "xScale=1.5, yScale=0.5, translucency=0.25)");
  Open();
  Retrieve("S");
  EXPECT_EQ(Statements()[1],
            "sketch.imageOptions.setValues(imageName='plan.png', showImage=True, origin=(2.0, 3.0), xScale=1.5, "
            "yScale=0.5, translucency=0.25)");
  EXPECT_EQ(Eval("mdb.models['M'].sketches['a'].imageOptions.imageName"), "'plan.png'");
  // An open sketch with an image keeps it.
  Open("b");
  Run("sketch.imageOptions.setValues(imageName='own.png')");
  Mark();
  Retrieve("S");
  EXPECT_EQ(Statements().size(), 3u);
  EXPECT_EQ(Eval("mdb.models['M'].sketches['b'].imageOptions.imageName"), "'own.png'");
}

TEST_F(skc_RetrieveProcedureTest, ANameThatNamesNoStoredSketchWarnsAndPastesNothing) {
  Open("_a");
  modC_Driver& d = Retrieve("Nowhere");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Sketch does not exist."});
  EXPECT_TRUE(Statements().empty());
  EXPECT_TRUE(d.IsEnded());
  // Without any stored sketch the list shows the error.
  modC_Driver& e = Start("skcK_RetrieveProc");
  EXPECT_EQ(e.StepId(), 99);
  EXPECT_EQ(e.StepAs<modC_ErrorStep>()->Message().Std(), "There are no stand-alone sketches in the current model.");
  e.Done();
  EXPECT_TRUE(e.IsEnded());
}
}  // namespace
