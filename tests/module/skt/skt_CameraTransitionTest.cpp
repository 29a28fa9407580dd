// The camera into and out of the sketch plane on a headless scene whose
// redraws are charged on a simulated clock: the step plans, the cameras
// each step sets (checked against the interpolation worked out here), the
// jump cases, the fake snap and the restore.
#include <cmath>
#include <memory>

#include "omi_Timer.h"
#include "skt_SessionFixture.h"
#include "smg_SceneManagerRole.h"

namespace {
// The camera the flights start from: looking down -y at the origin, z up.
g3d_Camera Start() {
  g3d_Camera c;
  c.SetLocation(g3d_Point{0.f, -50.f, 0.f}, g3d_Point{1.f, 2.f, 3.f}, g3d_Vector{0.f, 0.f, 1.f});
  c.SetNearFar(1.f, 200.f);
  c.SetWindow(40.f, 30.f);
  return c;
}

class skt_CameraTransitionTest : public skt_SessionFixture {
protected:
  void SetUp() override {
    skt_SessionFixture::SetUp();
    scene_.SetExtent(g3d_Sphere{g3d_Point{0.f, 0.f, 0.f}, 100.f});
    scene_.SetCamera(Start());
    smg_SceneManagerRole::TheSceneManagerRole().ClearSavedViews();
  }
  sktK_Toolset& Started(bool withGeometry = true) { return StartedOnA(withGeometry); }
  // Cameras set since the mark.
  std::vector<g3d_Camera> SetSince(std::size_t mark) const {
    auto const& h = scene_.CameraHistory();
    return std::vector<g3d_Camera>(h.begin() + long(mark), h.end());
  }
  omi_SimulatedClock clock_;
  omi_ClockScope scope_{&clock_};
};

// The box of the fixture's sketch: (0, -5, 0) to (35, 5, 0).
constexpr float kMx = 17.5f;
float HalfDiagonal() { return float(std::sqrt(35.0 * 35.0 + 10.0 * 10.0) / 2); }

TEST_F(skt_CameraTransitionTest, FlightsOnAQuarterSecondRedraw) {
  scene_.SetRedrawCost(0.25, 0.0);
  sktK_Toolset& t = Started();
  std::size_t mark = scene_.CameraHistory().size();
  int animations = scene_.CameraAnimations();
  t.Orgasm("A", true);
  std::vector<g3d_Camera> in = SetSince(mark);
  // Steps 1 to 4 of a plan of 4, then the fitted parallel camera.
  ASSERT_EQ(in.size(), 5u);
  g3d_Camera const s = Start();
  float const h = HalfDiagonal();
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    float const H = i / 4.f, L = H * H;
    g3d_Camera const& c = in[i - 1];
    EXPECT_NEAR(c.Reference().x, H * kMx + (1 - H) * s.Reference().x, 1e-4);
    EXPECT_NEAR(c.Reference().z, (1 - H) * s.Reference().z, 1e-4);
    EXPECT_NEAR(c.Eye().z, L * 100.f * h + (1 - L) * s.Eye().z, 1e-2);
    EXPECT_NEAR(c.Up().y(), H, 1e-6);
    EXPECT_NEAR(c.Up().z(), 1 - H, 1e-6);
    EXPECT_NEAR(c.Width(), 2 * h * H * 1.05f + (1 - H) * s.Width(), 1e-3);
    float const d = std::sqrt(std::pow(c.Reference().x - c.Eye().x, 2.f) +
                              std::pow(c.Reference().y - c.Eye().y, 2.f) +
                              std::pow(c.Reference().z - c.Eye().z, 2.f));
    float const dist0 = std::sqrt(1.f + 52.f * 52.f + 9.f);
    EXPECT_NEAR(c.Near(), std::max(d - (dist0 - 1.f), 1.f), 1e-2);
  }
  EXPECT_NEAR(in[3].Eye().z, 100.f * h, 1e-2);
  EXPECT_NEAR(in[3].Reference().x, kMx, 1e-5);
  // The end: parallel, fitted to the sketch's sphere, looking down -z.
  g3d_Camera const& end = in.back();
  EXPECT_EQ(end.Projection(), g3d_Camera::PARALLEL);
  EXPECT_NEAR(end.Reference().x, kMx, 1e-5);
  EXPECT_NEAR(end.Eye().z, 3 * h, 1e-3);
  EXPECT_NEAR(end.Height(), 2 * h, 1e-3);
  EXPECT_TRUE(end.IsValid());
  EXPECT_TRUE(t.cameraMoved);
  EXPECT_TRUE(t.inSketchView);
  EXPECT_EQ(t.sketchCamera, end);
  EXPECT_EQ(t.savedCamera, s);
  EXPECT_EQ(scene_.CameraAnimations(), animations + 1);
  EXPECT_FALSE(scene_.IsAnimatingCamera());
  ASSERT_NE(t.SketchPDO(), nullptr);
  // The viewport's view was saved with the sketch view.
  auto const& saved = smg_SceneManagerRole::TheSceneManagerRole().SavedViews();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.back().viewport, scene_.ViewportNumber());
  EXPECT_EQ(saved.back().camera, end);
  EXPECT_TRUE(saved.back().replace);

  // Out: steps 1 to 3 of 4 (the eye decelerating), then the saved camera.
  mark = scene_.CameraHistory().size();
  t.OrgasmOut();
  std::vector<g3d_Camera> out = SetSince(mark);
  ASSERT_EQ(out.size(), 4u);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    float const H = i / 4.f, g = 2 * H - H * H;
    EXPECT_NEAR(out[i - 1].Eye().y, (1 - g) * end.Eye().y + g * s.Eye().y, 1e-3);
    EXPECT_NEAR(out[i - 1].Reference().z, (1 - H) * end.Reference().z + H * s.Reference().z, 1e-4);
    EXPECT_NEAR(out[i - 1].Height(), (1 - H) * end.Height() + H * s.Height(), 1e-3);
  }
  EXPECT_EQ(out.back(), s);
  EXPECT_FALSE(t.cameraMoved);
  EXPECT_EQ(scene_.CameraAnimations(), animations + 2);
  // Nothing to fly back from a second time.
  mark = scene_.CameraHistory().size();
  t.OrgasmOut();
  EXPECT_EQ(scene_.CameraHistory().size(), mark);
}

TEST_F(skt_CameraTransitionTest, StepPlansByRedrawAndAnimationTime) {
  struct Case {
    double refresh, camera, animation;
    std::size_t in, out;
  };
  // Under 1 ms: 50 steps (+ the end); an animation time below 1 ms: one
  // step in, none out (only the saved camera).
  for (Case c : {Case{0.0, 0.0, 1.0, 51, 50}, Case{0.0005, 0.0, 1.0, 51, 50}, Case{0.25, 0.0, 0.0005, 2, 1},
                 Case{0.0, 0.0, 0.0005, 2, 1}, Case{0.5, 0.0, 1.0, 3, 2}, Case{2.0, 0.0, 1.0, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << c.refresh << " " << c.animation);
    omi_Singleton<sktK_Toolset>::Finalize();
    scene_.SetCamera(Start());
    scene_.SetRedrawCost(c.refresh, c.camera);
    sktK_Toolset& t = Started();
    t.animationTime = c.animation;
    std::size_t mark = scene_.CameraHistory().size();
    t.Orgasm("A", true);
    EXPECT_EQ(SetSince(mark).size(), c.in);
    EXPECT_TRUE(scene_.GetCamera().IsValid());
    mark = scene_.CameraHistory().size();
    t.OrgasmOut();
    EXPECT_EQ(SetSince(mark).size(), c.out);
    EXPECT_EQ(scene_.GetCamera(), Start());
  }
}

TEST_F(skt_CameraTransitionTest, SlowCameraRedrawsAdjustThePlanAndTheFlightStillEnds) {
  // Each camera set costs a redraw too: the plan is corrected on the way
  // and the flight still ends at the sketch, within twice the animation
  // time and one redraw.
  for (double cost : {0.05, 0.1, 0.25, 0.4, 0.7}) {
    SCOPED_TRACE(cost);
    omi_Singleton<sktK_Toolset>::Finalize();
    scene_.SetCamera(Start());
    scene_.SetRedrawCost(cost, cost);
    sktK_Toolset& t = Started();
    std::size_t mark = scene_.CameraHistory().size();
    double const t0 = clock_.Now();
    t.Orgasm("A", true);
    std::vector<g3d_Camera> in = SetSince(mark);
    ASSERT_GE(in.size(), 2u);
    g3d_Camera const& last = in[in.size() - 2];
    EXPECT_NEAR(last.Reference().x, kMx, 1e-4);
    EXPECT_NEAR(last.Eye().z, 100.f * HalfDiagonal(), 1e-2);
    // The timed refresh, the steps and the end camera.
    EXPECT_LE(clock_.Now() - t0, 2 * t.animationTime + 3 * cost + 1e-9);
    double const t1 = clock_.Now();
    t.OrgasmOut();
    EXPECT_LE(clock_.Now() - t1, 2 * t.animationTime + 3 * cost + 1e-9);
    EXPECT_EQ(scene_.GetCamera(), Start());
  }
}

TEST_F(skt_CameraTransitionTest, JumpsWithoutFrames) {
  // The saved up already the sketch's: no flight.
  g3d_Camera up = Start();
  up.SetLocation(up.Eye(), up.Reference(), g3d_Vector{0.f, 1.f, 0.f});
  scene_.SetCamera(up);
  scene_.SetRedrawCost(0.25, 0.0);
  sktK_Toolset& t = Started();
  int refreshes = scene_.Refreshes();
  std::size_t mark = scene_.CameraHistory().size();
  double const t0 = clock_.Now();
  t.Orgasm("A", true);
  EXPECT_EQ(SetSince(mark).size(), 1u);
  // Only the display's own refresh, no timed one.
  EXPECT_EQ(scene_.Refreshes(), refreshes + 1);
  EXPECT_DOUBLE_EQ(clock_.Now() - t0, 0.25);
  EXPECT_TRUE(t.cameraMoved);
  EXPECT_EQ(scene_.GetCamera().Projection(), g3d_Camera::PARALLEL);
}

TEST_F(skt_CameraTransitionTest, FakeSnapKeepsWhatTheSessionRemembers) {
  sktK_Toolset& t = Started();
  t.Orgasm("A", false);
  g3d_Camera const saved = t.savedCamera;
  t.inSketchView = false;
  t.cameraMoved = false;
  g3d_Camera other = Start();
  other.SetLocation(g3d_Point{9.f, 9.f, 9.f}, g3d_Point{0.f, 0.f, 0.f}, g3d_Vector{1.f, 0.f, 0.f});
  scene_.SetCamera(other);
  std::size_t mark = scene_.CameraHistory().size();
  t.FakeOrgasm(true);
  EXPECT_EQ(t.savedCamera, saved);
  EXPECT_FALSE(t.inSketchView);
  EXPECT_FALSE(t.cameraMoved);
  // A jump: one camera, looking straight at the sketch plane.
  ASSERT_EQ(SetSince(mark).size(), 1u);
  g3d_Camera const& c = scene_.GetCamera();
  EXPECT_FLOAT_EQ(c.Eye().x, c.Reference().x);
  EXPECT_FLOAT_EQ(c.Eye().y, c.Reference().y);
  EXPECT_GT(c.Eye().z, c.Reference().z);
  EXPECT_EQ(c.Up(), (g3d_Vector{0.f, 1.f, 0.f}));
  // Without a display object nothing happens.
  omi_Singleton<sktK_Toolset>::Finalize();
  sktK_Toolset& fresh = Started();
  mark = scene_.CameraHistory().size();
  fresh.FakeOrgasm(true);
  EXPECT_EQ(scene_.CameraHistory().size(), mark);
}

TEST_F(skt_CameraTransitionTest, RestoreAfterShutDownNoOrgasmKeepsTheSavedCamera) {
  sktK_Toolset& t = Started();
  t.Orgasm("A", true);
  t.ShutDownNoOrgasm();
  EXPECT_TRUE(t.keepView);
  t.RestoreCamera(false);
  EXPECT_EQ(scene_.GetCamera(), Start());
  EXPECT_FALSE(t.keepView);
  EXPECT_FALSE(t.inSketchView);
  EXPECT_FALSE(t.cameraMoved);
  EXPECT_EQ(smg_SceneManagerRole::TheSceneManagerRole().SavedViews().back().camera, Start());
  // Without keepView the saved camera is fitted to the scene's extent.
  t.RestoreCamera(false);
  g3d_Camera fitted = Start();
  fitted.Fit(g3d_Sphere{g3d_Point{0.f, 0.f, 0.f}, 100.f});
  EXPECT_EQ(scene_.GetCamera(), fitted);
}

TEST_F(skt_CameraTransitionTest, FlightIntoAnEmptySketchEndsFinite) {
  scene_.SetRedrawCost(0.25, 0.0);
  sktK_Toolset& t = Started(false);
  std::size_t mark = scene_.CameraHistory().size();
  t.Orgasm("A", true);
  for (g3d_Camera const& c : SetSince(mark)) EXPECT_TRUE(c.IsValid());
  // The unit sphere at the origin.
  EXPECT_EQ(scene_.GetCamera().Reference(), (g3d_Point{0.f, 0.f, 0.f}));
  EXPECT_FLOAT_EQ(scene_.GetCamera().Height(), 2.f);
}

TEST_F(skt_CameraTransitionTest, FitViewSizesTheSheetAndProjectionSwitches) {
  sktK_Toolset& t = Started();
  t.Orgasm("A", false);
  g3d_Camera const& c = scene_.GetCamera();
  EXPECT_EQ(c.Projection(), g3d_Camera::PARALLEL);
  EXPECT_NEAR(c.Reference().x, kMx, 1e-5);
  EXPECT_EQ(t.sketchCamera, c);
  EXPECT_FALSE(t.inSketchView);
  EXPECT_FALSE(t.cameraMoved);
  // The box's size s = |(35, 10)| = 36.40: sheet 2 s = 72.8 and grid
  // 2 s / 40 = 1.82, rounded to two digits (the sheet's last one even).
  ske_Sketch const* s = t.GetSketch();
  EXPECT_DOUBLE_EQ(s->GetSheetSize(), 74.0);
  EXPECT_DOUBLE_EQ(s->GetGridSize(), 1.8);
  t.SetCameraProjection(false);
  EXPECT_TRUE(scene_.GetCamera().IsPerspective());
  t.SetCameraProjection(true);
  EXPECT_FALSE(scene_.GetCamera().IsPerspective());
}
}  // namespace
