#include "gdy_Scene.h"

#include <algorithm>
#include <cmath>

#include "bme_Mesh.h"
#include "ftr_Feature.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "ftr_PrimaryObject.h"
#include "omi_Timer.h"

namespace {
std::unique_ptr<gdy_Scene>& OwnedScene() {
  static std::unique_ptr<gdy_Scene> scene;
  return scene;
}
gdy_Scene*& CurrentScene() {
  static gdy_Scene* scene = nullptr;
  return scene;
}
}  // namespace

void gdy_Scene::SetDisplayOptions(sesC_DisplayOptions const& o) {
  options_ = o;
  optionsHistory_.push_back(o);
}

void gdy_Scene::ChargeRedraw(double cost) {
  if (cost > 0) omi_Clock::Current().Advance(cost);
  if (redrawWork_) redrawWork_();
}

void gdy_Scene::Refresh() {
  ++refreshes_;
  // The layer keeps its drawing (it may bring it up to date item by item);
  // without one the drawing is empty.
  if (drawsSketchLayer_ && sketchLayer_)
    sketchLayer_(sketchDrawing_);
  else
    sketchDrawing_.Clear();
  ChargeRedraw(refreshCost_);
}

void gdy_Scene::SetCamera(g3d_Camera const& c) {
  camera_ = c;
  cameraHistory_.push_back(c);
  ChargeRedraw(cameraCost_);
}

void gdy_Scene::ViewFrame(double d[3], double rt[3], double up[3], double& height) const {
  g3d_Point const& e = camera_.Eye();
  g3d_Point const& r = camera_.Reference();
  d[0] = double(r.x) - e.x, d[1] = double(r.y) - e.y, d[2] = double(r.z) - e.z;
  double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(dl > 0)) d[0] = 0, d[1] = 0, d[2] = -1, dl = 1;
  for (int i = 0; i < 3; ++i) d[i] /= dl;
  g3d_Vector const& u = camera_.Up();
  // Right = view x up; true up = right x view.
  rt[0] = d[1] * u.z() - d[2] * u.y(), rt[1] = d[2] * u.x() - d[0] * u.z(), rt[2] = d[0] * u.y() - d[1] * u.x();
  double rl = std::sqrt(rt[0] * rt[0] + rt[1] * rt[1] + rt[2] * rt[2]);
  if (!(rl > 0)) rt[0] = 1, rt[1] = 0, rt[2] = 0, rl = 1;
  for (int i = 0; i < 3; ++i) rt[i] /= rl;
  up[0] = rt[1] * d[2] - rt[2] * d[1], up[1] = rt[2] * d[0] - rt[0] * d[2], up[2] = rt[0] * d[1] - rt[1] * d[0];
  double const w = viewportWidth_;
  height = camera_.Width() > 0 && camera_.Height() > 0 ? w * camera_.Height() / camera_.Width() : w;
}

g3d_Point gdy_Scene::ScreenToModel(float x, float y) const {
  double d[3], rt[3], up[3], h;
  ViewFrame(d, rt, up, h);
  g3d_Point const& r = camera_.Reference();
  double const w = viewportWidth_;
  double sx = (x / w - 0.5) * camera_.Width(), sy = (y / h - 0.5) * camera_.Height();
  return g3d_Point{float(r.x + sx * rt[0] + sy * up[0]), float(r.y + sx * rt[1] + sy * up[1]),
                   float(r.z + sx * rt[2] + sy * up[2])};
}

g3d_Point gdy_Scene::ModelToScreen(g3d_Point const& p) const {
  double d[3], rt[3], up[3], h;
  ViewFrame(d, rt, up, h);
  g3d_Point const& r = camera_.Reference();
  double const q[3] = {double(p.x) - r.x, double(p.y) - r.y, double(p.z) - r.z};
  double const sx = q[0] * rt[0] + q[1] * rt[1] + q[2] * rt[2];
  double const sy = q[0] * up[0] + q[1] * up[1] + q[2] * up[2];
  double const w = viewportWidth_;
  double const cw = camera_.Width() > 0 ? camera_.Width() : 1.0, ch = camera_.Height() > 0 ? camera_.Height() : 1.0;
  return g3d_Point{float((sx / cw + 0.5) * w), float((sy / ch + 0.5) * h), 0.f};
}

gdr_ASelector gdy_Scene::Selector(g3d_Point const* corners, int aperture) const {
  gdr_ASelector s;
  s.screenLow = corners[0];
  s.screenHigh = corners[1];
  s.modelLow = ScreenToModel(corners[0].x, corners[0].y);
  s.modelHigh = ScreenToModel(corners[1].x, corners[1].y);
  g3d_Point const& e = camera_.Eye();
  g3d_Point const& r = camera_.Reference();
  g3d_Vector d(r.x - e.x, r.y - e.y, r.z - e.z);
  float l = d.Length();
  if (l > 0 && std::isfinite(l)) s.direction = g3d_Vector(d.x() / l, d.y() / l, d.z() / l);
  s.aperture = aperture;
  return s;
}

void gdy_Scene::ASelectBox(g3d_Point const* corners, int aperture) {
  gdr_ASelector s = Selector(corners, aperture);
  areaSelections_.push_back(s);
  if (selectLayer_) selectLayer_(s);
}

void gdy_Scene::DSelectBox(g3d_Point const* corners, int aperture) {
  gdr_ASelector s = Selector(corners, aperture);
  areaDeselections_.push_back(s);
  if (deselectLayer_) deselectLayer_(s);
}

void gdy_Scene::UpdateTimestamp() {
  ++timestamps_;
  stamp_ = ftr_NextTimeStamp();
}

g3d_Sphere gdy_Scene::ComputeExtent() const {
  if (extentSet_) return extent_;
  ftr_PrimaryObject const* primary = PrimaryObject();
  ftr_BBox box;
  g3d_Sphere s = extent_;
  if (primary) {
    ftr_FeatureList const& list = primary->ConstGetFeatureList();
    if (!list.GetGeomBBox(box)) {
      // Geometry and meshes of the object and of its instances.
      for (int id : list.ConstEvaluatedRep().Ids()) {
        if (gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), id)) {
          if (m->IsEmpty()) continue;
          double lo[3] = {m->BBox().Low().x(), m->BBox().Low().y(), m->BBox().Low().z()};
          double hi[3] = {m->BBox().High().x(), m->BBox().High().y(), m->BBox().High().z()};
          box.Add(lo, hi);
        }
        if (gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id)) {
          bme_BBox const& b = mesh->GetBoundingBox();
          if (!b.IsEmpty()) box.Add(b.min, b.max);
        }
      }
    }
  }
  // What the editors draw over the object (an open sketch).
  editor_.ForEachGeomEditor([&box](gdy_GeomEditor const& e) {
    double lo[3], hi[3];
    if (e.ShownBox(lo, hi)) box.Add(lo, hi);
  });
  if (box.empty) return s;
  double r2 = 0;
  for (int k = 0; k < 3; ++k) r2 += (box.hi[k] - box.lo[k]) * (box.hi[k] - box.lo[k]);
  s.center = {float((box.lo[0] + box.hi[0]) / 2), float((box.lo[1] + box.hi[1]) / 2), float((box.lo[2] + box.hi[2]) / 2)};
  s.radius = float(std::sqrt(r2) / 2);
  return s;
}

gdy_Scene* gcu_GetCurrentScene(bool create) {
  if (!CurrentScene() && create) {
    OwnedScene() = std::make_unique<gdy_Scene>();
    CurrentScene() = OwnedScene().get();
  }
  return CurrentScene();
}

gdy_Scene* gcu_SetCurrentScene(gdy_Scene* scene) {
  gdy_Scene* before = CurrentScene();
  CurrentScene() = scene;
  return before;
}
