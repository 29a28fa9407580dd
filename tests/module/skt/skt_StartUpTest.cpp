// The sketcher session's start-ups and shut-downs, on the recording
// delivery: the statements they send, in order, and the session's state.
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "ske_SketchPDO.h"
#include "omi_Singleton.h"
#include "skt_SketchCmdFixture.h"
#include "sktK_Toolset.h"

namespace {
class skt_StartUpTest : public skt_SketchCmdFixture {
protected:
  void SetUp() override {
    skt_SketchCmdFixture::SetUp();
    omi_Singleton<sktK_Toolset>::Finalize();
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override {
    omi_Singleton<sktK_Toolset>::Finalize();
    skt_SketchCmdFixture::TearDown();
  }
  static sktK_Toolset& Session() { return *omi_Singleton<sktK_Toolset>::Instance(); }
  static std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::WARNING)) out.push_back(t.Std());
    return out;
  }
};

TEST_F(skt_StartUpTest, CleanSendsTheSketchTheVariablesTheOptionsAndThePrimaryObject) {
  sktK_Toolset& t = Session();
  EXPECT_TRUE(t.StartUpClean("A", 200.0, ske_VIEW_PLANAR));
  EXPECT_EQ(delivery_->Texts(),
            (std::vector<std::string>{"sketch = mdb.models['M'].Sketch(name='A', sheetSize=200.0)",
                                      "geometry,vertices,dimensions = sketch.geometry,sketch.vertices,sketch.dimensions",
                                      "sketch.sketchOptions.setValues(gridFrequency=1, dimensionTextHeight=12.0)",
                                      "sketch.setPrimaryObject(option=STANDALONE)"}));
  EXPECT_TRUE(t.started);
  EXPECT_EQ(t.sketchName, "A");
  EXPECT_EQ(t.GetSketch(), sktK_GetNamedSketch("A"));
  EXPECT_EQ(t.gridSpacing, 5.0);
  EXPECT_TRUE(Warnings().empty());
  // A second start-up warns and replaces the session.
  delivery_->Clear();
  EXPECT_TRUE(t.StartUpClean("B", 100.0, ske_VIEW_AXISYMMETRIC));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Sketch already started"});
  EXPECT_EQ(t.sketchName, "B");
  ASSERT_EQ(delivery_->Texts().size(), 4u);
  EXPECT_EQ(delivery_->Texts()[2],
            "sketch.sketchOptions.setValues(gridFrequency=1, dimensionTextHeight=12.0, viewStyle=AXISYM)");
  // The string form forgets the session sketch first: no warning.
  cmdC_GetWIP()->ClearRecords();
  EXPECT_TRUE(t.StartUpClean(cow_String("C"), 100.0, ske_VIEW_PLANAR));
  EXPECT_TRUE(Warnings().empty());
  // Shut down: unsetPrimaryObject, the sketch still named.
  delivery_->Clear();
  t.ShutDown();
  EXPECT_EQ(delivery_->Sent(), "sketch.unsetPrimaryObject()");
  EXPECT_FALSE(t.started);
  EXPECT_EQ(t.sketchName, "C");
  t.ShutDownNoOrgasm();
  EXPECT_TRUE(t.keepView);
}

TEST_F(skt_StartUpTest, ModifyBindsBeforeItFindsTheSketchMissing) {
  Store("M", "Kept");
  sktK_Toolset& t = Session();
  sktK_SketchCmd edit;
  EXPECT_FALSE(t.StartUpModify("Gone", edit, false, 3, 7));
  EXPECT_EQ(delivery_->Texts(),
            (std::vector<std::string>{"geometry,vertices,dimensions = None.geometry,None.vertices,None.dimensions",
                                      "referenceGeometry,referenceVertices = None.referenceGeometry,None.referenceVertices"}));
  EXPECT_EQ(t.sketchName, "Gone");
  EXPECT_FALSE(t.started);
  EXPECT_EQ(t.childFeatureCount, 3);
  EXPECT_EQ(t.startTag, 7u);
  // The clean start-up answers true where the modify one did not.
  EXPECT_TRUE(t.StartUpClean(cow_String("New"), 200.0, ske_VIEW_PLANAR));
  EXPECT_EQ(t.startTag, 0u);
  delivery_->Clear();
  EXPECT_TRUE(t.StartUpModify("Kept", edit, true, 0, 0));
  ASSERT_EQ(delivery_->Texts().size(), 3u);
  EXPECT_EQ(delivery_->Texts()[2], "None.setPrimaryObject(option=SUPERIMPOSE)");
  EXPECT_TRUE(t.started);
}

TEST_F(skt_StartUpTest, ProfileOnAPathRefusesAnUpLineAlongTheNormal) {
  ske_Sketch path;
  path.CreateLine(gsl_Point(0, 0, 0), gsl_Point(5, 0, 0));
  sktK_Toolset& t = Session();
  gsl_StLine alongNormal(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0));
  EXPECT_FALSE(t.StartUpProf("P", &path, 50.0, alongNormal, gml_RIGHT, false));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Up direction is parallel to plane normal"});
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  EXPECT_FALSE(t.started);
  gsl_StLine up(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  EXPECT_TRUE(t.StartUpProf("P", &path, 50.0, up, gml_RIGHT, false));
  ASSERT_EQ(delivery_->Texts().size(), 4u);
  EXPECT_NE(delivery_->Texts()[0].find("Sketch(name='P', sheetSize=50.0, transform=("), std::string::npos)
      << delivery_->Texts()[0];
  EXPECT_EQ(delivery_->Texts()[3], "sketch.setPrimaryObject(option=SUPERIMPOSE)");
  EXPECT_TRUE(t.started);
}
TEST_F(skt_StartUpTest, ProjectOverABoxOrOnAPlane) {
  bool oldSnap = ske_SketchPDO::getOldSnap();
  ske_SketchPDO::setOldSnap(false);
  sktK_Toolset& t = Session();
  gsl_BBox box(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  EXPECT_TRUE(t.StartUpProject("Q", box, "t", ske_VIEW_PLANAR));
  ASSERT_EQ(delivery_->Texts().size(), 4u);
  EXPECT_EQ(delivery_->Texts()[0], "sketch = mdb.models['M'].Sketch(name='Q', sheetSize=20.0, gridSpacing=0.5, transform=t)");
  EXPECT_EQ(delivery_->Texts()[3], "sketch.setPrimaryObject(option=SUPERIMPOSE)");
  EXPECT_TRUE(t.started);
  ske_Sketch const* q = sktK_GetNamedSketch("Q");
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(q->GetBaseBBox().IsVoid());
  // A box below the tolerance and no scene: the session's own sizes.
  delivery_->Clear();
  cmdC_GetWIP()->ClearRecords();
  gdy_Scene* before = gcu_SetCurrentScene(nullptr);
  EXPECT_TRUE(t.StartUpProject("R", gsl_BBox(gsl_Point(1, 1, 1), gsl_Point(1, 1, 1)), nullptr, ske_VIEW_PLANAR));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Sketch already started"});
  EXPECT_TRUE(t.sessionBox.IsEmpty());
  ASSERT_FALSE(delivery_->Texts().empty());
  EXPECT_EQ(delivery_->Texts()[0], "sketch = mdb.models['M'].Sketch(name='R', sheetSize=20.0, gridSpacing=0.5)");
  // On a plane whose up line runs along its normal: refused, nothing sent.
  delivery_->Clear();
  cmdC_GetWIP()->ClearRecords();
  gsl_Plane plane(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  gsl_StLine alongNormal(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 2));
  EXPECT_FALSE(t.StartUpProject("S2", plane, alongNormal, gml_RIGHT, ske_VIEW_PLANAR));
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Sketch already started", "Up direction is parallel to plane normal"}));
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  gsl_StLine up(gsl_Point(0, 0, 0), gsl_Vector(0, 1, 0));
  EXPECT_TRUE(t.StartUpProject("S2", plane, up, gml_TOP, ske_VIEW_PLANAR));
  EXPECT_EQ(t.sketchName, "S2");
  gcu_SetCurrentScene(before);
  ske_SketchPDO::setOldSnap(oldSnap);
}
}  // namespace
