// Taking the session sketch off a headless scene: what the scene records
// (cameras set, refreshes, overlay refreshes) and the session's state.
#include "bas_Mdb.h"
#include "ftr_PrimaryObject.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "skt_SessionFixture.h"
#include "sktK_Toolset.h"

namespace {
g3d_Camera Odd() {
  g3d_Camera c;
  c.SetLocation(g3d_Point{4.f, 5.f, 6.f}, g3d_Point{1.f, 1.f, 1.f}, g3d_Vector{0.f, 0.f, 1.f});
  c.SetWindow(3.f, 7.f);
  return c;
}

class skt_SceneClearTest : public skt_SessionFixture {
protected:
  void SetUp() override {
    skt_SessionFixture::SetUp();
    Show(scene_);
  }
  // A started session with an odd saved camera, in the sketch view.
  sktK_Toolset& Started() {
    sktK_Toolset& t = Session();
    EXPECT_TRUE(t.StartUpClean("A", 200.0, ske_VIEW_PLANAR));
    t.startTag = 9;
    t.childFeatureCount = 3;
    t.savedCamera = Odd();
    t.inSketchView = true;
    t.cameraMoved = true;
    return t;
  }
  static g3d_Camera Fitted() {
    g3d_Camera c = Odd();
    c.Fit(g3d_Sphere{g3d_Point{10.f, 20.f, 30.f}, 4.f});
    return c;
  }
  // The scene shows "Part-1" within a sphere about (10, 20, 30).
  void Show(gdy_Scene& scene) {
    scene.SetExtent(g3d_Sphere{g3d_Point{10.f, 20.f, 30.f}, 4.f});
    scene.SetPrimaryObject(&shown_);
  }
  ftr_PrimaryObject shown_{"Part-1", 0};
  ftr_PrimaryObject other_{"Other", 0};
};

TEST_F(skt_SceneClearTest, ShutDownWithArgumentsClearsTheSketchFromTheScene) {
  for (bool a : {true, false}) {
    SCOPED_TRACE(a);
    gdy_Scene scene;
    Show(scene);
    gcu_SetCurrentScene(&scene);
    sktK_Toolset& t = Started();
    ske_Sketch* sketch = t.GetSketch();
    ASSERT_NE(sketch, nullptr);
    sketch->SetIPCalculationsOn(true);
    sesK_SessionState::Instance().SetPrimaryObject(&other_);
    delivery_->Clear();
    t.ShutDown(a, a);
    EXPECT_EQ(delivery_->Sent(), "nothing sent");
    EXPECT_FALSE(sketch->GetIPCalculationsOn());
    EXPECT_TRUE(t.sketchName.IsEmpty());
    EXPECT_EQ(t.GetSketch(), nullptr);
    EXPECT_EQ(t.startTag, 0u);
    EXPECT_FALSE(t.started);
    EXPECT_EQ(t.childFeatureCount, 3);  // only Disappear resets it
    // The saved camera fitted to the scene, set once; one full refresh.
    ASSERT_EQ(scene.CameraHistory().size(), 1u);
    EXPECT_EQ(scene.GetCamera(), Fitted());
    EXPECT_EQ(t.savedCamera, Fitted());
    EXPECT_FALSE(t.inSketchView);
    EXPECT_FALSE(t.cameraMoved);
    EXPECT_EQ(scene.Refreshes(), 1);
    EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 1);
    EXPECT_FALSE(t.refreshPending);
    // The scene's own object is the session's again.
    EXPECT_EQ(sesK_SessionState::Instance().PrimaryObject(), &shown_);
    NewSession();
    gcu_SetCurrentScene(&scene_);
  }
}

TEST_F(skt_SceneClearTest, DisappearKeepsTheCameraInTheSketchViewAndAfterShutDownNoOrgasm) {
  sktK_Toolset& t = Started();
  t.ShutDown();
  EXPECT_EQ(t.sketchName, "A");  // still named until Disappear
  t.Disappear();
  EXPECT_EQ(t.childFeatureCount, 0);
  EXPECT_TRUE(t.sketchName.IsEmpty());
  EXPECT_FALSE(t.started);
  // In the sketch view the saved camera goes back unfitted.
  ASSERT_EQ(scene_.CameraHistory().size(), 1u);
  EXPECT_EQ(scene_.GetCamera(), Odd());
  // Out of it, it is fitted.
  Started().inSketchView = false;
  t.Disappear();
  EXPECT_EQ(scene_.GetCamera(), Fitted());
  // ShutDownNoOrgasm keeps it, once.
  Started().inSketchView = false;
  t.ShutDownNoOrgasm();
  EXPECT_TRUE(t.keepView);
  t.Disappear();
  EXPECT_FALSE(t.keepView);
  EXPECT_EQ(scene_.GetCamera(), Odd());
  t.RestoreCamera(false);
  EXPECT_EQ(scene_.GetCamera(), Fitted());
}

TEST_F(skt_SceneClearTest, WithoutASceneNothingIsShownOrRefreshed) {
  gcu_SetCurrentScene(nullptr);
  sktK_Toolset& t = Started();
  t.Disappear();
  EXPECT_TRUE(t.sketchName.IsEmpty());
  EXPECT_FALSE(t.started);
  EXPECT_EQ(t.savedCamera, Odd());
  EXPECT_TRUE(t.inSketchView);  // no camera restore without a scene
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 0);
  EXPECT_TRUE(scene_.CameraHistory().empty());
}

TEST_F(skt_SceneClearTest, OverlayRefreshOnlyWhenTheSceneDoesNotDrawTheSketchLayer) {
  // Without a display object the sketch layer draws nothing: the overlay
  // is refreshed.
  sktK_Toolset& t = Session();
  EXPECT_TRUE(t.refreshPending);
  t.RefreshSketch();
  EXPECT_EQ(scene_.Refreshes(), 1);
  EXPECT_EQ(scene_.OverlayRefreshes(), 1);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 1);
  EXPECT_FALSE(t.refreshPending);
  EXPECT_FALSE(t.overlayRefresh);
  // With the sketch shown, the scene's refresh draws it: no overlay.
  Started();
  t.Orgasm(t.sketchName, false);
  ASSERT_NE(t.SketchPDO(), nullptr);
  int const refreshes = scene_.Refreshes(), overlays = scene_.OverlayRefreshes();
  sktK_Toolset::ResetRefreshCount();
  t.RefreshSketch();
  EXPECT_EQ(scene_.Refreshes(), refreshes + 1);
  EXPECT_EQ(scene_.OverlayRefreshes(), overlays);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 1);
  EXPECT_FALSE(t.overlayRefresh);
  scene_.SetDrawsSketchLayer(false);
  t.RefreshSketch();
  EXPECT_EQ(scene_.Refreshes(), refreshes + 2);
  EXPECT_EQ(scene_.OverlayRefreshes(), overlays + 1);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 2);
  EXPECT_FALSE(t.overlayRefresh);
  // The scene refresh alone: counted, no overlay.
  t.refreshPending = true;
  t.RefreshScene();
  EXPECT_EQ(scene_.Refreshes(), refreshes + 3);
  EXPECT_EQ(scene_.OverlayRefreshes(), overlays + 1);
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 3);
  EXPECT_FALSE(t.refreshPending);
  sktK_Toolset::ResetRefreshCount();
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 0);
}
}  // namespace
