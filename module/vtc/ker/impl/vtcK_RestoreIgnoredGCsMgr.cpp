#include "vtcK_RestoreIgnoredGCsMgr.h"

#include <memory>
#include <unordered_map>

#include "brp_GeomSeqIntObj.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "vtcF_RestoreSftGeomFtr.h"
#include "vtcK_LabelMap.h"
#include "vtcK_MeshFollowUp.h"
#include "vtcK_VirtualTopoToolset.h"

namespace {
brp_MeshQueryDelete* Service() {
  if (!omi_Singleton<vtcK_VirtualTopoToolset>::Exists()) return nullptr;
  return omi_Singleton<vtcK_VirtualTopoToolset>::Peek()->MeshQueryDelete();
}
}  // namespace

vtcK_RestoreIgnoredGCsMgr::vtcK_RestoreIgnoredGCsMgr(ftr_PrimaryObject* object, gdy_HitRecordList const& hits)
    : object_(object) {
  for (gdy_HitRecord const& h : hits)
    if (auto const* record = dynamic_cast<brp_HitRecord const*>(&h)) Take(*record);
  Sort();
}

vtcK_RestoreIgnoredGCsMgr::vtcK_RestoreIgnoredGCsMgr(ftr_PrimaryObject* object, brp_HitRecord const* const* records,
                                                     unsigned count)
    : object_(object) {
  for (unsigned i = 0; records && i < count; ++i)
    if (records[i]) Take(*records[i]);
  Sort();
}

vtcK_RestoreIgnoredGCsMgr::vtcK_RestoreIgnoredGCsMgr(ftr_PrimaryObject* object,
                                                     cow_List<gml_InstanceGC> const& entities)
    : entities_(entities), object_(object) {
  Sort();
}

void vtcK_RestoreIgnoredGCsMgr::Take(brp_HitRecord const& record) {
  if (!object_ || !record.Ignored()) return;
  if (record.EntityType() != brp_HitRecord::brp_VERTEX && record.EntityType() != brp_HitRecord::brp_EDGE) return;
  ftr_EvaluatedRep const& rep = object_->ConstGetFeatureList().ConstEvaluatedRep();
  gml_GeometricModel const* model = brp_ConstGetGM(rep, record.InstanceId());
  int const kind = brp_GmlKindOf(brp_HitRecord::KindOf(record.EntityType()));
  gml_GeometricComponent const* gc = model ? model->GetComponent(kind, record.EntityNumber()) : nullptr;
  if (auto const* edge = gml_Cast<gml_EdgeGI>(gc))
    if (gml_CoedgeGI const* coedge = model->EdgeToCoedge(edge)) gc = coedge;
  if (gc) entities_.Append(gml_InstanceGC(record.InstanceId(), const_cast<gml_GeometricComponent*>(gc)));
}

void vtcK_RestoreIgnoredGCsMgr::Sort() {
  // One pass groups the components by instance, in list order.
  std::unordered_map<int, std::size_t> group;
  std::vector<std::vector<gml_GeometricComponent const*>> groups;
  for (int i = 0; i < entities_.Length(); ++i) {
    auto [at, added] = group.emplace(entities_[i].Owner(), groups.size());
    if (added) {
      instanceIds_.push_back(entities_[i].Owner());
      groups.emplace_back();
    }
    groups[at->second].push_back(entities_[i].GC());
  }
  builders_.reserve(instanceIds_.size());
  for (std::size_t k = 0; k < instanceIds_.size(); ++k) {
    gml_GeometricModel const* model = groups[k].empty() ? nullptr : groups[k].front()->Model();
    builders_.push_back(std::make_unique<vtp_RestoreIgnoredGCsBuilder>(model, std::move(groups[k]), instanceIds_[k]));
  }
}

void vtcK_RestoreIgnoredGCsMgr::PreGenerate() const {
  brp_MeshQueryDelete* service = object_ ? Service() : nullptr;
  if (!service) return;
  for (auto const& builder : builders_) {
    cow_List<gml_InstanceGC> hosts;
    for (gml_GeometricComponent const* gc : builder->GetHostGCs())
      hosts.Append(gml_InstanceGC(builder->InstanceId(), const_cast<gml_GeometricComponent*>(gc)));
    service->DeleteMeshesAroundEdges(*object_, hosts);
    service->DeleteMeshAssociativity(*object_, hosts);
  }
}

void vtcK_RestoreIgnoredGCsMgr::CreateRestoreFeature() {
  if (!object_) return;
  ftr_FeatureList& list = object_->GetFeatureList();
  auto feature = std::make_unique<vtcF_RestoreSftGeomFtr>(&list, entities_, cax_MT_Keep, cax_MT_Split, 11, 1);
  // The list takes the feature, and deletes it when it fails.
  if (!list.RegenerateFeatureAndAppend(std::move(feature)))
    nex_TextException(vtcK_LabelMap::Text("vtcK_FailedToRestoreSoftFtr")).Throw(Source, RestoreFailedLine);
}

void vtcK_RestoreIgnoredGCsMgr::PostGenerate() const { vtcK_RunMeshFollowUp(object_, instanceIds_); }
