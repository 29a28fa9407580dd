#include "mgt_QueryPropertyEditor.h"

#include <algorithm>
#include <cmath>

#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_DisplayRep.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_ElemGeomSense.h"
#include "gml_GeometricModel.h"
#include "shp_Topology.h"

namespace {

g3d_Color const kCyan{0.f, 1.f, 1.f, 1.f};

void Apply(ftr_Transform const& m, double const p[3], double w, double out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + w * m[r * 4 + 3];
}

// Direction of length `length` along d (tangents), or (0, 0, 1) x d.
bool Direction(double const d[3], bool normal, double length, double out[3]) {
  double v[3] = {d[0], d[1], d[2]};
  if (normal) {
    v[0] = -d[1];
    v[1] = d[0];
    v[2] = 0.0;
  }
  double const n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n == 0.0) return false;
  for (int k = 0; k < 3; ++k) out[k] = v[k] / n * length;
  return true;
}

bool Hidden(gdy_Scene const& scene, ftr_FeatureList const& list, int id) {
  ftr_Feature const* f = list.ConstGet(id);
  if (!f) return false;
  for (cow_String const& name : scene.GetDisplayOptions().hiddenInstances)
    if (name == f->GetName()) return true;
  return false;
}

}  // namespace

std::vector<mgt_QueryPropertyEditor::Arrow> const& mgt_QueryPropertyEditor::Draw(gdy_Scene const& scene) {
  if (!loaded_ || gcu_GetCurrentScene(false) != &scene) return none_;
  CheckCache(scene);
  return arrows_;
}

void mgt_QueryPropertyEditor::CheckCache(gdy_Scene const& scene) {
  if (mode_ == NONE) {
    arrows_.clear();
    return;
  }
  auto check = [this](bool present, double stamp) {
    if (!present) {
      arrows_.clear();
      return;
    }
    if (stamp > arrowTime_) {
      arrows_.clear();
      arrowTime_ = stamp;
    }
  };
  gdy_DisplayRep const* rep = scene.GetDisplayRepresentation();
  check(rep != nullptr, rep ? rep->TimeStamp() : 0.0);
  check(true, scene.GetTimeStamp());
  check(true, scene.GetDGTimeStamp());
  if (arrows_.empty()) Build(scene);
}

void mgt_QueryPropertyEditor::Build(gdy_Scene const& scene) {
  ++builds_;
  arrows_.clear();
  ftr_PrimaryObject const* object = scene.PrimaryObject();
  if (!object) return;
  bool const normals = mode_ == AXISYMMETRIC_NORMALS;
  gdy_DisplayGroup const* group = const_cast<gdy_Scene&>(scene).GetGdyEditor()->ConstGetDisplayGroup();
  double const length = scene.ComputeExtent().radius / 20.0;
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  auto add = [&](ftr_Transform const& m, double const p[3], double const d[3], bool reversed) {
    Arrow a;
    double dir[3];
    if (!Direction(d, normals, length, dir)) return;
    if (reversed)
      for (double& c : dir) c = -c;
    Apply(m, p, 1.0, a.start);
    Apply(m, dir, 0.0, a.direction);
    a.color = kCyan;
    arrows_.push_back(a);
  };
  for (int id : rep.Ids()) {
    if (Hidden(scene, list, id)) continue;
    ftr_Transform const m = rep.GetTransform(id);
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id);
    if (mesh && mesh->Origin() == gme_Mesh::Orphan && mesh->NumNodes() > 0) {
      omi_BlkBitVect const* keep = group ? group->Elements(id) : nullptr;
      bme_ElementData const& ed = mesh->ConstGetElementData();
      bme_NodeData const& nd = mesh->ConstGetNodeData();
      for (int e = 0; e < ed.NumElements(); ++e) {
        shp_Topology const& t = ed.Topology(e);
        if (t.Dimension() != 1 || t.NumNodes() < 2 || (keep && !keep->Test(uint32_t(e)))) continue;
        int const* row = ed.Connectivity(e);
        // Single precision, as the display holds node coordinates.
        float p0[3], p1[3];
        for (int k = 0; k < 3; ++k) {
          p0[k] = float(nd.Coords(row[0])[k]);
          p1[k] = float(nd.Coords(row[1])[k]);
        }
        double const mid[3] = {(p0[0] + p1[0]) / 2.0, (p0[1] + p1[1]) / 2.0, (p0[2] + p1[2]) / 2.0};
        double const d[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1], double(p1[2]) - p0[2]};
        add(m, mid, d, false);
      }
      continue;
    }
    gml_GeometricModel const* gm = brp_ConstGetGM(rep, id);
    if (!gm || gm->NumberOfWireEdges() == 0) continue;
    omi_BlkBitVect const* keep = group ? group->Edges(id) : nullptr;
    for (gml_EdgeGI const* edge : gm->GetWireCoedges()) {
      if (keep && !keep->Test(uint32_t(edge->GetGCIndex()))) continue;
      gml_Range const r = edge->ParamRange();
      double const t = (r.low + r.high) / 2.0;
      gsl_Point const p = edge->PointAt(t);
      gsl_Vector const tangent = edge->TangentAt(t);
      double const at[3] = {p.x(), p.y(), p.z()};
      double const d[3] = {tangent.x(), tangent.y(), tangent.z()};
      add(m, at, d, !gml_GetElemGeomSense(edge));
    }
  }
}
