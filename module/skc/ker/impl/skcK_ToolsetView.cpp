// The sketcher session's camera and its services to procedures.
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

#include "bas_Mdb.h"
#include "gdy_Scene.h"
#include "gsl_Util.h"
#include "omi_Timer.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_SessionOptions.h"
#include "skc_SketchEditor.h"
#include "sktK_CameraFlight.h"
#include "smg_SceneManagerRole.h"

namespace {
skc_SessionOptions& Options() { return *omi_Singleton<skc_SessionOptions>::Instance(); }

g3d_Vector Of(g3d_Point const& p) { return {p.x, p.y, p.z}; }
g3d_Point Point(g3d_Vector const& a) { return {a.x(), a.y(), a.z()}; }
g3d_Point Point(gsl_Point const& p) { return {float(p.x()), float(p.y()), float(p.z())}; }
float Angle(g3d_Vector const& a, g3d_Vector const& b) {
  float const la = a.Length(), lb = b.Length();
  if (!(la > 0) || !(lb > 0)) return 0.f;
  return std::acos(std::max(-1.f, std::min(1.f, a.Dot(b) / (la * lb))));
}
g3d_Vector Image(gp_Trsf const& t, double x, double y, double z) {
  gp_Vec v(x, y, z);
  v.Transform(t);
  return {float(v.X()), float(v.Y()), float(v.Z())};
}
gsl_Point ToModel(gp_Trsf const& t, double x, double y) {
  gp_Pnt p(x, y, 0.0);
  p.Transform(t);
  return gsl_Point(p.X(), p.Y(), p.Z());
}
// A 2-D box of the sketch plane in model coordinates.
gsl_BBox ModelBox(Bnd_Box2d const& b, gp_Trsf const& t) {
  gsl_BBox box;
  if (b.IsVoid()) return box;
  double x[2], y[2];
  b.Get(x[0], y[0], x[1], y[1]);
  for (double u : x)
    for (double v : y) box.Add(ToModel(t, u, v));
  return box;
}
void SaveView(gdy_Scene* scene) {
  smg_SceneManagerRole::TheSceneManagerRole().SaveCurrentViewportView(scene->ViewportNumber(), scene->GetCamera(),
                                                                       true);
}
}  // namespace

int skcK_Toolset::AdaptFrameCount(double s, int i, double elapsed, double period, int count) {
  return sktK_AdjustStepCount(s, i, elapsed, period, count);
}

void skcK_Toolset::Orgasm(cow_String const& name, bool animate) {
  sketchName = name;
  skc_Sketch const* sketch = GetSketch();
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!sketch || !pdo) return;
  pdo->SetSketch(sketch);
  pdo->Rebuild();
  SnapSceneToSketch(sketch, animate, false);
}

void skcK_Toolset::FakeOrgasm(bool animate) {
  skc_Sketch const* sketch = GetSketch();
  if (!sketch || !SketchPDO()) return;
  g3d_Camera const saved = savedCamera;
  bool const animated = transitionAnimated, inView = inSketchView;
  SnapSceneToSketch(sketch, animate, true);
  savedCamera = saved;
  transitionAnimated = animated;
  inSketchView = inView;
  RecalculateExtent();
}

void skcK_Toolset::SnapSceneToSketch(skc_Sketch const*, bool animate, bool direct) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  savedCamera = scene->GetCamera();
  transitionAnimated = animate;
  if (animate) {
    OrgasmIn(GetSketch(), direct);
    ShowSketchPDO(false);
  } else {
    ShowSketchPDO(true);
  }
  SaveView(scene);
}

void skcK_Toolset::ShowSketchPDO(bool fit) {
  if (fit) FitCameraToSketch();
  LoadSketchPDO(skcK_DO_REFRESH);
}

void skcK_Toolset::OrgasmIn(skc_Sketch const* sketch, bool direct) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!scene || !sketch || !pdo) return;
  scene->BeginCameraAnimation();
  gp_Trsf const& t = sketch->GetTransform();
  g3d_Vector const y = Image(t, 0, 1, 0), n = Image(t, 0, 0, 1);

  g3d_Camera const start = savedCamera;
  g3d_Vector const e0 = Of(start.Eye()), t0 = Of(start.Reference()), u0 = start.Up();
  float const w0 = start.Width(), h0 = start.Height(), n0 = start.Near(), f0 = start.Far();
  float const d0 = (e0 - t0).Length();
  float const nearOffset = d0 - n0, farOffset = d0 - f0;

  gsl_BBox box = ModelBox(pdo->GetBBox(), t);
  box.Add(ModelBox(sketch->Box(), t));
  if (!(box.Size() > gsl_Util::DistanceResolution())) {
    if (box.IsEmpty()) box = gsl_BBox(gsl_Point(0, 0, 0), gsl_Point(0, 0, 0));
    box = gsl_BBox(box.Low(), gsl_Point(box.High().x() + 2, box.High().y() + 2, box.High().z() + 2));
  }
  g3d_Vector const c = Of(Point(box.Center()));
  float const r = float(box.Size() * 0.5);
  g3d_Vector const eye = c + n * (100.f * r);

  g3d_Camera camera = start;
  if (direct || Angle(u0, y) == 0.f) {
    camera.SetLocation(Point(eye), Point(c), y);
  } else {
    omi_Timer timer;
    timer.Reset();
    timer.Start();
    RedrawScene();
    timer.Stop();
    double const t1 = timer.GetElapsedTime();
    int count = t1 < 0.001 ? 50 : int(std::trunc(animationPeriod / t1));
    if (count == 0 || animationPeriod < 0.001) count = 1;
    timer.Reset();
    timer.Start();
    g3d_Vector lastUp = u0;
    for (int i = 1; i <= count; ++i) {
      float const s = float(i) / float(count), rest = 1.f - s;
      g3d_Vector const target = c * s + t0 * rest;
      g3d_Vector up = y * s + u0 * rest;
      if (up.Length() == 0.f) up = lastUp;
      lastUp = up;
      g3d_Vector const at = eye * (s * s) + e0 * (1.f - s * s);
      camera.SetLocation(Point(at), Point(target), up);
      float const d = (target - at).Length();
      camera.SetNearFar(std::max(d - nearOffset, n0), std::max(d - farOffset, f0));
      float const w = 2.f * r * s * 1.05f;
      camera.SetWindow(w + rest * w0, w + rest * h0);
      count = AdaptFrameCount(s, i, timer.GetElapsedTime(), animationPeriod, count);
      scene->SetCamera(camera);
    }
    timer.Stop();
  }
  scene->EndCameraAnimation();
  camera.SetProjection(g3d_Camera::PARALLEL);
  camera.Fit(Point(box.Low()), Point(box.High()));
  scene->SetCamera(camera);
  inSketchView = true;
}

void skcK_Toolset::OrgasmOut() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!inSketchView || !scene) return;
  scene->BeginCameraAnimation();
  g3d_Camera const current = scene->GetCamera();
  g3d_Vector const ec = Of(current.Eye()), tc = Of(current.Reference()), uc = current.Up();
  g3d_Vector const es = Of(savedCamera.Eye()), ts = Of(savedCamera.Reference()), us = savedCamera.Up();
  float const dc = (tc - ec).Length();
  float const nearOffset = dc - current.Near(), farOffset = dc - current.Far();
  omi_Timer timer;
  timer.Reset();
  timer.Start();
  if (savedCamera.IsPerspective()) {
    g3d_Camera perspective = current;
    perspective.MakePerspective();
    scene->SetCamera(perspective);
  } else {
    RedrawScene();
  }
  timer.Stop();
  double const t1 = timer.GetElapsedTime();
  int count = t1 < 0.001 ? 50 : int(std::trunc(animationPeriod / t1));
  if (count == 0) count = 1;
  if (animationPeriod < 0.001) count = 0;
  timer.Reset();
  timer.Start();
  g3d_Camera camera = current;
  g3d_Vector lastUp = uc;
  for (int i = 1; i < count; ++i) {
    float const s = float(i) / float(count), rest = 1.f - s;
    g3d_Vector const target = tc * rest + ts * s;
    g3d_Vector up = uc * rest + us * s;
    if (up.Length() == 0.f) up = lastUp;
    lastUp = up;
    float const g = 2.f * s - s * s;
    g3d_Vector const at = ec * (1.f - g) + es * g;
    camera.SetLocation(Point(at), Point(target), up);
    float const d = (target - at).Length();
    camera.SetNearFar(std::max(d - nearOffset, savedCamera.Near()), std::max(d - farOffset, savedCamera.Far()));
    camera.SetWindow(rest * current.Width() + s * savedCamera.Width(),
                     rest * current.Height() + s * savedCamera.Height());
    count = AdaptFrameCount(s, i, timer.GetElapsedTime(), animationPeriod, count);
    scene->SetCamera(camera);
  }
  timer.Stop();
  scene->EndCameraAnimation();
  scene->SetCamera(savedCamera);
  inSketchView = false;
  RedrawScene();
}

void skcK_Toolset::FitCameraToSketch() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!scene || !pdo) return;
  savedCamera = scene->GetCamera();
  g3d_Camera camera = scene->GetCamera();
  camera.Canned(scene->GetExtent(), 0);
  camera.MakeParallel();
  skc_Sketch const* shown = pdo->Sketch();
  gsl_BBox const box = shown ? ModelBox(pdo->GetBBox(), shown->GetTransform()) : gsl_BBox();
  if (skc_Sketch const* open = GetSketch(); open && open->NmrGeoms(false) > 0) {
    // The sketch's options take the sheet and grid the box asks for.
    bas_Mdb mdb = bas_Basis::Fetch();
    unsigned const id = skcK_ConstGetSketchRepos(sesK_SessionState::Instance().CurrentModelName())
                            .GetID(sketchName);
    if (skc_Sketch* changing = skcK_GetSketchById(mdb, sesK_SessionState::Instance().CurrentModelName(), id)) {
      SizeSheetAndGrid(changing, box, skcK_SheetAndGrid(), changing);
      bas_Basis::Replace(mdb);
      // The display follows its sketch into the new database.
      cow_String const& model = sesK_SessionState::Instance().CurrentModelName();
      unsigned const shownId = pdo->ShownId();
      pdo->SetSketch(skcK_ConstGetSketchRepos(model).IsMember(shownId) ? skcK_GetConstSketchById(model, shownId)
                                                                       : nullptr);
      pdo->Rebuild();
    }
  }
  if (!box.IsEmpty()) camera.Fit(Point(box.Low()), Point(box.High()));
  scene->SetCamera(camera);
}

void skcK_Toolset::RecalculateExtent() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  skc_PDO* pdo = SketchPDO();
  if (!scene || !pdo) return;
  gsl_BBox const box = ModelBox(pdo->GetBBox(), pdo->Sketch()->GetTransform());
  g3d_Sphere sphere{{0.f, 0.f, 0.f}, 1.f};
  if (!box.IsEmpty()) {
    sphere.center = Point(box.Center());
    sphere.radius = float(box.Size() * 0.5);
    if (!(sphere.radius > 0)) sphere.radius = 1.f;
  }
  g3d_Camera camera = scene->GetCamera();
  g3d_Vector const view = Of(camera.Reference()) - Of(camera.Eye());
  camera.SetLocation(Point(Of(sphere.center) - view), sphere.center, camera.Up());
  camera.Fit(sphere);
  // Stored nowhere, as the session has always left it.
}

void skcK_Toolset::RestoreCamera(bool keep) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  if (!keep && !keepSavedCamera) scene->FitVolume(savedCamera);
  keepSavedCamera = false;
  scene->SetCamera(savedCamera);
  transitionAnimated = inSketchView = false;
  SaveView(scene);
}

// ---- services to procedures ---------------------------------------------------------

void skcK_Toolset::ASelect(gdr_ASelector& selector) {
  skc_PDO* pdo = SketchPDO();
  if (!pdo) return;
  gp_Trsf const inverse = pdo->Sketch()->GetTransform().Inverted();
  gp_Pnt low(selector.modelLow.x, selector.modelLow.y, selector.modelLow.z);
  gp_Pnt high(selector.modelHigh.x, selector.modelHigh.y, selector.modelHigh.z);
  low.Transform(inverse);
  high.Transform(inverse);
  gsl_Point const centre(0.5 * (low.X() + high.X()), 0.5 * (low.Y() + high.Y()), 0.0);
  double const aperture = 0.5 * std::max(std::fabs(high.X() - low.X()), std::fabs(high.Y() - low.Y()));
  if (Options().preselection && pdo->GetPreSelectOn()) {
    pdo->PreSelect(centre, aperture);
    return;
  }
  skc_HitRecord hit;
  if (pdo->Pick(centre, aperture, hit)) pdo->AppendSelection(hit);
}

void skcK_Toolset::Sketch(gdr_Renderer&) {
  if (!SketchPDO()) return;
  overlayPending = false;
}

void skcK_Toolset::PreSelectOn() {
  if (skc_PDO* pdo = SketchPDO()) pdo->SetPreSelectOn(true);
}

void skcK_Toolset::PreSelectOff() {
  if (skc_PDO* pdo = SketchPDO()) pdo->SetPreSelectOn(false);
}

void skcK_Toolset::SetPreselection(bool on) {
  Options().preselection = on;
  if (skc_PDO* pdo = SketchPDO()) pdo->SetPreSelectOn(on);
}

void skcK_Toolset::SetGridSnap(bool on) {
  Options().gridSnap = on;
  if (skc_PDO* pdo = SketchPDO()) pdo->gridSnap = on;
}

void skcK_Toolset::PreSelectAt(float const* xy) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  float const h = float(Options().preselectionBoxHalfSize);
  if (!scene || !Options().preselection || !(h > 0)) return;
  g3d_Point const corners[2] = {{xy[0] - h, xy[1] - h, 0.f}, {xy[0] + h, xy[1] + h, 1.f}};
  scene->ASelectBox(corners, 0);
}

void skcK_Toolset::ClearSelection() {
  if (skc_PDO* pdo = SketchPDO()) pdo->ClearSelection();
}

void skcK_Toolset::SelectGeometry(int id) {
  skc_PDO* pdo = SketchPDO();
  skc_Sketch const* sketch = GetSketch();
  skc_Geom const* g = sketch ? sketch->ConstGetGeom(id) : nullptr;
  if (!pdo || !g) return;
  pdo->AppendSelection({2, id, skm_ToGsl(g->RepresentativePoint())});
}

void skcK_Toolset::AddTempConstructionLines(gsl_Point const& p, int geomId) {
  skc_SketchEditor* editor = skcK_Utils::GetCurrentSketchEditor();
  skc_Sketch const* sketch = GetSketch();
  if (!editor || !sketch) return;
  skc_SketchDO& drawing = *editor->SketchDrawing();
  int const d = sketch->NextGeomId();
  gsl_Vector const horizontal(10, 0, 0), vertical(0, 10, 0);
  drawing.AddTempConstructionLine(p, p + horizontal, d, 3);
  drawing.AddTempConstructionLine(p, p + vertical, d + 1, 4);
  skc_Geom const* g = geomId == -1 ? nullptr : sketch->ConstGetGeom(geomId);
  gp_Vec2d lines[2];
  if (!g || !g->FindInterestingLines(skm_FromGsl(p), lines[0], lines[1])) return;
  auto along = [](gp_Vec2d const& a, gsl_Vector const& b) {
    return std::fabs(a.X() * b.y() - a.Y() * b.x()) <= gsl_Util::AngleResolution() * a.Magnitude() * b.Length();
  };
  for (int k = 0; k < 2; ++k) {
    if (along(lines[k], horizontal) || along(lines[k], vertical)) continue;
    gsl_Vector const step(10 * lines[k].X(), 10 * lines[k].Y(), 0);
    drawing.AddTempConstructionLine(p, p + step, d + 2 + k, 1 + k);
  }
}

bool skcK_Toolset::SnapToGrid(gsl_Point const& p, float pixels, gsl_Point& out) {
  out = p;
  skc_PDO* pdo = SketchPDO();
  if (!pdo || !pdo->gridSnap) return false;
  skc_Sketch const& sketch = *pdo->Sketch();
  skc_DisplayOptions const& d = sketch.DisplayOptions();
  if (d.GetGridSize() < gsl_Util::DistanceResolution()) return false;
  double step = d.GetGridSize() * d.gridFrequency;
  if (Options().numMinorGridIntervals > 1) step /= Options().numMinorGridIntervals;
  gp_Trsf const& t = sketch.GetTransform();
  bool const identity = t.Form() == gp_Identity;
  gp_Pnt q(p.x(), p.y(), p.z());
  if (!identity) q.Transform(t.Inverted());
  gp_Pnt node(step * std::floor((q.X() + step / 2) / step), step * std::floor((q.Y() + step / 2) / step), 0.0);
  if (!identity) node.Transform(t);
  float const tol = pixels / PixelsPerUnit(Point(p));
  bool snapped = false;
  double x = p.x(), y = p.y();
  if (tol > std::fabs(p.x() - node.X())) {
    x = node.X();
    snapped = true;
  }
  if (tol > std::fabs(p.y() - node.Y())) {
    y = node.Y();
    snapped = true;
  }
  out = gsl_Point(x, y, p.z());
  return snapped;
}

gsl_Point skcK_Toolset::ScreenToSketch(float x, float y) const {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  if (!scene) return gsl_Point(x, y, 0.0);
  g3d_Point const m = scene->ScreenToModel(x, y);
  gp_Pnt p(m.x, m.y, m.z);
  if (skc_Sketch const* s = GetSketch()) p.Transform(s->GetTransform().Inverted());
  return gsl_Point(p.X(), p.Y(), 0.0);
}

float skcK_Toolset::PixelsPerUnit(g3d_Point const& p) const {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  if (!scene) return 1.f;
  g3d_Camera const& camera = scene->GetCamera();
  float ppu = float(scene->ViewportWidth()) / camera.Width();
  if (camera.IsPerspective()) {
    float const distance = (Of(p) - Of(camera.Eye())).Length();
    if (camera.Near() <= distance) ppu *= camera.Near() / distance;
    else ppu = 4.0564817e31f;
  }
  return ppu;
}
