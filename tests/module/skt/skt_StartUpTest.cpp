// The sketcher session's start-ups and shut-downs, on the recording
// delivery: the statements they send, in order, and the session's state.
#include <functional>
#include <memory>

#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "ske_SketchPDO.h"
#include "skm_CurveOps.h"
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
// The operations on the session sketch, with a session sketch "Z" and
// without one.
TEST_F(skt_StartUpTest, SectionAndPathOperationsAndTheirUndoMark) {
  sktK_Toolset& t = Session();
  gsl_Point a, b;
  bool side = false;
  // No session sketch: nothing, false or 0.
  EXPECT_FALSE(t.MakeSection(nullptr));
  EXPECT_FALSE(t.MakePath(nullptr));
  EXPECT_FALSE(t.MakeSweepPath(nullptr));
  EXPECT_EQ(t.MakePaths(), 0);
  EXPECT_FALSE(t.MakeCenterLine(a, b, side, nullptr, true));
  EXPECT_FALSE(t.MakeTwistCenter(a, nullptr));
  double current = 0, second = 0;
  bool angle = false, two = false;
  EXPECT_FALSE(t.GroupValidateDimension(1, current, second, angle, two));
  t.SetUndoMark(), t.DeleteUndoMark(), t.Tidy(true, true, false, false), t.GroupClear(), t.GroupAddVertex(1);
  t.BeginLine(a, 0), t.Color(1, 2), t.ConstraintReferences();
  EXPECT_EQ(delivery_->Sent(), "nothing sent");

  ske_Sketch square;
  square.CreateRectangle(gsl_Point(0, 0, 0), gsl_Point(2, 1, 0));
  Store("M", "Z", square);
  t.sketchName = "Z";
  struct Row {
    char const* name;
    std::function<void()> call;
    int marksAfter;
  } const rows[] = {
      {"MakeSection", [&] { EXPECT_TRUE(t.MakeSection(nullptr)); }, 0},
      {"MakePath", [&] { t.MakePath(nullptr); }, 0},
      {"MakeSweepPath", [&] { t.MakeSweepPath(nullptr); }, 0},
      {"MakePaths", [&] { t.MakePaths(); }, 0},
      {"MakeCenterLine", [&] { t.MakeCenterLine(a, b, side, nullptr, true); }, 1},
      {"MakeTwistCenter", [&] { t.MakeTwistCenter(a, nullptr); }, 1},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ske_Sketch* s = t.GetSketch();
    ASSERT_NE(s, nullptr);
    while (s->NmrUndoMarks() > 0) s->DeleteUndoMark();
    t.SetUndoMark();
    ASSERT_EQ(s->NmrUndoMarks(), 1);
    row.call();
    EXPECT_EQ(s->NmrUndoMarks(), row.marksAfter);
  }
  // A copy is independent of its sketch.
  std::unique_ptr<ske_Sketch> copy = sktK_Toolset::DeepCopy(t.GetSketch());
  ASSERT_NE(copy, nullptr);
  copy->CreateLine(gsl_Point(5, 5, 0), gsl_Point(6, 6, 0));
  EXPECT_EQ(copy->NmrGeoms(), t.GetSketch()->NmrGeoms() + 1);
  EXPECT_EQ(sktK_Toolset::DeepCopy(nullptr), nullptr);
}

TEST_F(skt_StartUpTest, ConstraintReferencesAndNameList) {
  sktK_Toolset& t = Session();
  EXPECT_TRUE(t.GetNameList().IsEmpty());
  t.StartUpClean("C", 100.0, ske_VIEW_PLANAR);
  t.sketchCmd->CreateTempReferenceVars();
  // A coincidence of a regular vertex with a reference one: that vertex,
  // and the dimensions are not searched.
  ske_Sketch coincident;
  coincident.CreateLine(gsl_Point(0, 0, 0), gsl_Point(5, 0, 0), 1);
  unsigned regular = coincident.CreateLine(gsl_Point(0, 0, 0), gsl_Point(0, 5, 0));
  unsigned v = 0, w = 0;
  ASSERT_TRUE(skm_CurveOps::Ends(*coincident.GetGeom(regular), v, w));
  ASSERT_EQ(coincident.SearchForConstrainingCoincidence(true), v);
  Store("M", "C", coincident);
  delivery_->Clear();
  t.ConstraintReferences();
  EXPECT_EQ(delivery_->Sent(), "sketch.constraintReferences(vertex1=vertices[" + std::to_string(v) + "])");
  // Only the second (vertical) dimension search finds a vertex: the first
  // is sent as 0, so the found one is vertex1 alone.
  ske_Sketch dimensioned;
  unsigned ref = dimensioned.CreateLine(gsl_Point(0, 0, 0), gsl_Point(5, 0, 0), 1);
  unsigned line = dimensioned.CreateLine(gsl_Point(1, 3, 0), gsl_Point(4, 3, 0));
  unsigned r1 = 0, r2 = 0, l1 = 0, l2 = 0;
  skm_CurveOps::Ends(*dimensioned.GetGeom(ref), r1, r2);
  skm_CurveOps::Ends(*dimensioned.GetGeom(line), l1, l2);
  ASSERT_NE(dimensioned.CreateDimVer(r1, l1, gsl_Point(0, 2, 0)), 0u);
  ASSERT_EQ(dimensioned.SearchForConstrainingCoincidence(true), 0u);
  ASSERT_EQ(dimensioned.SearchForConstrainingDimension(0, true), 0u);
  Store("M", "C", dimensioned);
  delivery_->Clear();
  t.ConstraintReferences();
  EXPECT_EQ(delivery_->Sent(), "sketch.constraintReferences(vertex1=vertices[" + std::to_string(l1) + "])");
  // Nothing found: nothing sent.
  Store("M", "C", ske_Sketch());
  delivery_->Clear();
  t.ConstraintReferences();
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  Store("M", "D");
  cow_List<cow_String> names = t.GetNameList();
  ASSERT_EQ(names.Length(), 2);
  EXPECT_EQ(names[0], "C");
  EXPECT_EQ(names[1], "D");
  EXPECT_TRUE(t.GetNameList().Length() == 2);
}
}  // namespace
