#include "ftr_EvaluatedModels.h"

#include <cstring>

#include "ftr_FeatureList.h"

bool ftr_GeomModelData::IsKind(char const* name) const {
  return name && (std::strcmp(name, "brp_EvaluatedGeom") == 0 || ftr_EvaluatedData::IsKind(name));
}

gml_GeometricModel const* brp_ConstGetGM(ftr_EvaluatedRep const& rep, int instance) {
  ftr_GeomModelData const* data = rep.Get<ftr_GeomModelData>(instance, "brp_EvaluatedGeom");
  return data ? data->Model() : nullptr;
}

void brp_SetGM(ftr_EvaluatedRep& rep, int instance, std::shared_ptr<gml_GeometricModel const> model) {
  rep.Set(instance, std::make_shared<ftr_GeomModelData>(std::move(model)));
}

namespace {
std::function<void(gml_GeometricModel const&)>& LendingHook() {
  static std::function<void(gml_GeometricModel const&)> hook;
  return hook;
}
}  // namespace

void brp_SetLendingHook(std::function<void(gml_GeometricModel const&)> hook) { LendingHook() = std::move(hook); }

gml_GeometricModel const* brp_GetGMForChange(ftr_EvaluatedRep& rep, int instance) {
  ftr_DataHandle held = rep.GetHandle(instance, "brp_EvaluatedGeom");
  auto const* data = dynamic_cast<ftr_GeomModelData const*>(held.get());
  if (!data || !data->Model()) return nullptr;
  if (data->Borrowed()) {
    for (ftr_DataHandle const& own : data->OwnCopies(instance)) rep.Set(instance, own);
    return brp_ConstGetGM(rep, instance);
  }
  if (LendingHook()) LendingHook()(*data->Model());
  return data->Model();
}

bool ftr_GmeMeshData::IsKind(char const* name) const {
  return name && (std::strcmp(name, "ftr_GmeMeshData") == 0 || ftr_MeshData::IsKind(name));
}

gme_Mesh const* ftr_ConstGetGmeMesh(ftr_FeatureList const& list, int id) {
  ftr_GmeMeshData const* data = dynamic_cast<ftr_GmeMeshData const*>(list.ConstGetMesh(id));
  return data ? data->Mesh() : nullptr;
}

bool ftr_RefPointTable::IsKind(char const* name) const {
  return name && (std::strcmp(name, "ref_PointTable") == 0 || ftr_EvaluatedData::IsKind(name));
}

bool ftr_RefPointExists(ftr_EvaluatedRep const& rep, int featureId, int instance) {
  ftr_RefPointTable const* table = rep.Get<ftr_RefPointTable>(instance, "ref_PointTable");
  return table && table->points.Contains(featureId);
}

void ftr_AppendRefPoint(ftr_EvaluatedRep& rep, int instance, int featureId, ftr_RefPointTable::Point const& point) {
  // The table is shared with copies of the list: a new one replaces it.
  auto table = std::make_shared<ftr_RefPointTable>();
  if (ftr_RefPointTable const* old = rep.Get<ftr_RefPointTable>(instance, "ref_PointTable")) table->points = old->points;
  table->points.Set(featureId, point);
  rep.Set(instance, table);
}

bool ftr_RemoveRefPoint(ftr_EvaluatedRep& rep, int instance, int featureId) {
  ftr_RefPointTable const* old = rep.Get<ftr_RefPointTable>(instance, "ref_PointTable");
  if (!old || !old->points.Contains(featureId)) return false;
  auto table = std::make_shared<ftr_RefPointTable>();
  table->points = old->points;
  table->points.Remove(featureId);
  rep.Set(instance, table);
  return true;
}
