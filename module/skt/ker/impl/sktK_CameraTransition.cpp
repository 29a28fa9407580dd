#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

#include "gdy_Scene.h"
#include "sktK_DisplayBox.h"
#include "omi_Timer.h"
#include "sktK_CameraFlight.h"
#include "smg_SceneManagerRole.h"
#include "sktK_Toolset.h"

namespace {
// Positions are blended as vectors.
g3d_Vector Of(g3d_Point const& p) { return {p.x, p.y, p.z}; }
g3d_Point Point(g3d_Vector const& a) { return {a.x(), a.y(), a.z()}; }
// The angle between two vectors, 0 when either is zero.
float Angle(g3d_Vector const& a, g3d_Vector const& b) {
  float la = a.Length(), lb = b.Length();
  if (!(la > 0) || !(lb > 0)) return 0.f;
  float c = a.Dot(b) / (la * lb);
  return std::acos(std::max(-1.f, std::min(1.f, c)));
}
g3d_Vector Image(gp_Trsf const& t, double x, double y, double z) {
  gp_Vec v(x, y, z);
  v.Transform(t);
  return {float(v.X()), float(v.Y()), float(v.Z())};
}

// The box of what a display object of the sketch shows, with the sketch's
// background box, in model coordinates.
gsl_BBox ShownBox(ske_SketchPDO const& pdo, ske_Sketch const& sketch, bool withBackground) {
  gsl_BBox box = sktK_ModelBox(pdo.GetBBox(), sketch.GetTransform());
  if (withBackground) box.Add(sktK_ModelBox(sketch.GetBaseBBox(), sketch.GetTransform()));
  return box;
}
}  // namespace

void sktK_Toolset::SaveViewportView(gdy_Scene* scene) {
  if (!scene) return;
  smg_SceneManagerRole::TheSceneManagerRole().SaveCurrentViewportView(scene->ViewportNumber(), scene->GetCamera(),
                                                                       true);
}

void sktK_Toolset::Orgasm(cow_String const& name, bool intoPlane) {
  sketchName = name;
  if (ske_Sketch const* sketch = GetSketch()) SnapSceneToSketch(sketch, intoPlane, false);
}

void sktK_Toolset::FakeOrgasm(bool intoPlane) {
  ske_Sketch const* sketch = GetSketch();
  if (!sketch || !SketchPDO()) return;
  g3d_Camera saved = savedCamera;
  bool inView = inSketchView, moved = cameraMoved;
  SnapSceneToSketch(sketch, intoPlane, true);
  savedCamera = saved;
  inSketchView = inView;
  cameraMoved = moved;
  RecalculateExtent();
}

void sktK_Toolset::SnapSceneToSketch(ske_Sketch const*, bool intoPlane, bool immediate) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  savedCamera = scene->GetCamera();
  inSketchView = intoPlane;
  if (intoPlane) {
    OrgasmIn(GetSketch(), immediate);
    ShowSketchPDO(false);
  } else {
    ShowSketchPDO(true);
  }
  SaveViewportView(gcu_GetCurrentScene(true));
}

void sktK_Toolset::OrgasmIn(ske_Sketch const*, bool immediate) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  ske_Sketch* sketch = GetSketchForChange();
  if (!sketch) return;
  scene->BeginCameraAnimation();
  gp_Trsf const& t = sketch->GetTransform();
  g3d_Vector const n = Image(t, 0, 0, 1), u = Image(t, 0, 1, 0);

  g3d_Camera const start = savedCamera;
  g3d_Vector const startEye = Of(start.Eye()), startRef = Of(start.Reference()), startUp = start.Up();
  float const startNear = start.Near(), startFar = start.Far();
  float const startWidth = start.Width(), startHeight = start.Height();
  float const startDist = (startRef - startEye).Length();
  float const nearOffset = startDist - startNear, farOffset = startDist - startFar;

  ske_SketchPDO shown(sketch, 100);
  shown.Load();
  UpdateSheetAndGrid(sketch, ShownBox(shown, *sketch, false), true);
  gsl_BBox const box = ShownBox(shown, *sketch, true);
  // The sphere about the box; an empty box gives the unit sphere at the
  // origin, a box of size 0 radius 1 at its centre, so the eye never sits
  // on the reference point.
  g3d_Vector m{0.f, 0.f, 0.f};
  float h = 1.f;
  if (!box.IsEmpty()) {
    gsl_Point c = box.Center();
    m = {float(c.x()), float(c.y()), float(c.z())};
    gsl_Vector d = box.Diagonal();
    float half = float(d.Length() * 0.5);
    if (half > 0 && std::isfinite(half)) h = half;
  }
  g3d_Vector const eye = m + n * (100.f * h);

  g3d_Camera camera = start;
  if (immediate || Angle(startUp, u) == 0.f) {
    camera.SetLocation(Point(eye), Point(m), u);
  } else {
    double const total = animationTime;
    omi_Timer timer;
    timer.Reset();
    timer.Start();
    RefreshScene();
    timer.Stop();
    double const t1 = timer.GetElapsedTime();
    int N = t1 < 0.001 ? 50 : int(std::trunc(total / t1));
    if (N == 0 || total < 0.001) N = 1;
    int K = N;
    timer.Reset();
    timer.Start();
    g3d_Vector lastUp = startUp;
    for (int i = 1; i <= K; ++i) {
      float const H = float(i) / float(N), I = 1.f - H;
      g3d_Vector const R = m * H + startRef * I;
      g3d_Vector U = u * H + startUp * I;
      if (U.Length() == 0.f) U = lastUp;
      lastUp = U;
      float const L = H * H;
      g3d_Vector const P = eye * L + startEye * (1.f - L);
      camera.SetLocation(Point(P), Point(R), U);
      float const d = (R - P).Length();
      camera.SetNearFar(std::max(d - nearOffset, startNear), std::max(d - farOffset, startFar));
      float const s = 2.f * h * H * 1.05f;
      camera.SetWindow(s + I * startWidth, s + I * startHeight);
      K = N = sktK_AdjustStepCount(H, i, timer.GetElapsedTime(), total, K);
      scene->SetCamera(camera);
    }
    timer.Stop();
  }
  scene->EndCameraAnimation();
  camera.SetProjection(g3d_Camera::PARALLEL);
  camera.Fit(g3d_Sphere{Point(m), h});
  scene->SetCamera(camera);
  cameraMoved = true;
  sketchCamera = scene->GetCamera();
}

void sktK_Toolset::OrgasmOut() {
  if (!cameraMoved) return;
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  scene->BeginCameraAnimation();
  g3d_Camera const current = scene->GetCamera();
  g3d_Camera const& target = savedCamera;
  g3d_Vector const ec = Of(current.Eye()), rc = Of(current.Reference()), vc = current.Up();
  g3d_Vector const et = Of(target.Eye()), rt = Of(target.Reference()), vt = target.Up();
  float const dC = (rc - ec).Length();
  float const nearOffset = dC - current.Near(), farOffset = dC - current.Far();
  g3d_Camera camera = current;
  double const total = animationTime;

  omi_Timer timer;
  timer.Reset();
  timer.Start();
  if (target.IsPerspective()) {
    camera.SetProjection(g3d_Camera::PERSPECTIVE);
    scene->SetCamera(camera);
  } else {
    RefreshScene();
  }
  timer.Stop();
  double const t1 = timer.GetElapsedTime();
  int N = t1 < 0.001 ? 50 : int(std::trunc(total / t1));
  if (total < 0.001) N = 0;
  int K = N;
  timer.Reset();
  timer.Start();
  g3d_Vector lastUp = vc;
  for (int i = 1; i < K; ++i) {
    float const H = float(i) / float(N), I = 1.f - H;
    g3d_Vector const R = rc * I + rt * H;
    g3d_Vector U = vc * I + vt * H;
    if (U.Length() == 0.f) U = lastUp;
    lastUp = U;
    float const g = 2.f * H - H * H;
    g3d_Vector const E = ec * (1.f - g) + et * g;
    camera.SetLocation(Point(E), Point(R), U);
    float const d = (R - E).Length();
    camera.SetNearFar(std::max(d - nearOffset, target.Near()), std::max(d - farOffset, target.Far()));
    camera.SetWindow(I * current.Width() + H * target.Width(), I * current.Height() + H * target.Height());
    K = N = sktK_AdjustStepCount(H, i, timer.GetElapsedTime(), total, K);
    scene->SetCamera(camera);
  }
  timer.Stop();
  scene->EndCameraAnimation();
  scene->SetCamera(savedCamera);
  cameraMoved = false;
  RefreshScene();
}

void sktK_Toolset::RestoreCamera(bool keep) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene) return;
  if (!keep && !keepView) scene->FitVolume(savedCamera);
  keepView = false;
  scene->SetCamera(savedCamera);
  inSketchView = false;
  cameraMoved = false;
  SaveViewportView(scene);
}

void sktK_Toolset::FitSketchView() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  g3d_Camera camera = scene->GetCamera();
  camera.Canned(scene->GetExtent(), 0);
  camera.MakeParallel();
  sketchCamera = camera;
  ske_Sketch* sketch = GetSketchForChange();
  ske_SketchPDO* pdo = SketchPDO();
  if (!sketch || !pdo) {
    scene->SetCamera(sketchCamera);
    return;
  }
  pdo->Load();
  gsl_BBox const box = ShownBox(*pdo, *sketch, false);
  if (sketch->NmrGeoms() > 0) UpdateSheetAndGrid(sketch, box, true);
  if (!box.IsEmpty()) {
    g3d_Point lo{float(box.Low().x()), float(box.Low().y()), float(box.Low().z())};
    g3d_Point hi{float(box.High().x()), float(box.High().y()), float(box.High().z())};
    sketchCamera.Fit(lo, hi);
  }
  scene->SetCamera(sketchCamera);
}

void sktK_Toolset::SetCameraProjection(bool parallel) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  g3d_Camera camera = scene->GetCamera();
  if (parallel) camera.MakeParallel();
  else camera.MakePerspective();
  scene->SetCamera(camera);
}
