#include "gdy_Scene.h"

#include <algorithm>
#include <cmath>

#include "bme_Mesh.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "ftr_PrimaryObject.h"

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

void gdy_Scene::Refresh() {
  ++refreshes_;
  if (drawsSketchLayer_ && sketchLayer_) sketchLayer_();
}

g3d_Sphere gdy_Scene::ComputeExtent() const {
  ftr_PrimaryObject const* primary = PrimaryObject();
  if (extentSet_ || !primary) return extent_;
  ftr_BBox box;
  g3d_Sphere s;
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
  if (box.empty) return s;
  double r2 = 0;
  for (int k = 0; k < 3; ++k) r2 += (box.hi[k] - box.lo[k]) * (box.hi[k] - box.lo[k]);
  s.center = {float((box.lo[0] + box.hi[0]) / 2), float((box.lo[1] + box.hi[1]) / 2), float((box.lo[2] + box.hi[2]) / 2)};
  s.radius = float(std::sqrt(r2) / 2);
  return s;
}

gdy_Scene* gcu_GetCurrentScene(bool create) {
  if (!CurrentScene() && create) {
    OwnedScene().reset(new gdy_Scene);
    CurrentScene() = OwnedScene().get();
  }
  return CurrentScene();
}

gdy_Scene* gcu_SetCurrentScene(gdy_Scene* scene) {
  gdy_Scene* before = CurrentScene();
  CurrentScene() = scene;
  return before;
}
