#include "vtcK_AutoVirtualTopoMgr.h"

#include <memory>
#include <unordered_set>

#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "mgt_MeshPart.h"
#include "nex_Exception.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcK_LabelMap.h"
#include "vtcK_MeshFollowUp.h"
#include "vtcK_VirtualTopoToolset.h"

namespace {
brp_MeshQueryDelete* Service() {
  if (!omi_Singleton<vtcK_VirtualTopoToolset>::Exists()) return nullptr;
  return omi_Singleton<vtcK_VirtualTopoToolset>::Peek()->MeshQueryDelete();
}
}  // namespace

vtcK_AutoVirtualTopoMgr::vtcK_AutoVirtualTopoMgr(ftr_PrimaryObject* object, mgt_MeshPartArray const& parts,
                                                 vtp_AutoVirtualTopoOptions const& options)
    : options_(options), object_(object), partBased_(true) {
  instanceIds_.reserve(std::size_t(parts.Count()));
  builders_.reserve(std::size_t(parts.Count()));
  for (int i = 0; i < parts.Count(); ++i) {
    mgt_MeshPart const& part = parts.ConstGet(i);
    instanceIds_.push_back(int(part.GetID()));
    builders_.push_back(std::make_unique<vtp_AutoVirtualTopoBuilder>(part.ConstGetGM(), int(part.GetID()), options_));
    builders_.back()->SetSwitch(builderSwitch_);
  }
}

vtcK_AutoVirtualTopoMgr::vtcK_AutoVirtualTopoMgr(ftr_PrimaryObject* object, cow_List<gml_InstanceGC> const& components,
                                                 vtp_AutoVirtualTopoOptions const& options)
    : options_(options), object_(object), partBased_(false) {
  std::vector<std::vector<gml_GeometricComponent const*>> byId;
  std::vector<gml_GeometricModel const*> models;
  for (int i = 0; i < components.Length(); ++i) {
    gml_InstanceGC const& c = components[i];
    auto const* face = gml_Cast<gml_FaceGI>(c.GC());
    if (!face) continue;
    faces_.Append(c);
    std::size_t k = 0;
    while (k < instanceIds_.size() && instanceIds_[k] != c.Owner()) ++k;
    if (k == instanceIds_.size()) {
      instanceIds_.push_back(c.Owner());
      byId.emplace_back();
      models.push_back(face->Model());
    }
    byId[k].push_back(face);
  }
  for (std::size_t k = 0; k < instanceIds_.size(); ++k) {
    builders_.push_back(std::make_unique<vtp_AutoVirtualTopoBuilder>(models[k], byId[k], instanceIds_[k], options_));
    builders_.back()->SetSwitch(builderSwitch_);
  }
}

void vtcK_AutoVirtualTopoMgr::IdentifyEntitiesToSoften() {
  for (auto& b : builders_) {
    b->SetSwitch(builderSwitch_);
    b->IdentifyEntitiesToSoften();
  }
}

void vtcK_AutoVirtualTopoMgr::IdentifyEntitiesToSoften(cow_List<gml_InstanceGC>& out) {
  IdentifyEntitiesToSoften();
  GetEntitiesToSoften(out);
}

void vtcK_AutoVirtualTopoMgr::GetEntitiesToSoften(cow_List<gml_InstanceGC>& out) const {
  for (auto const& b : builders_) {
    std::vector<gml_GeometricComponent const*> found;
    b->GetSoftVertices(found);
    b->GetSoftEdges(found);
    for (gml_GeometricComponent const* gc : found)
      out.Append(gml_InstanceGC(b->InstanceId(), const_cast<gml_GeometricComponent*>(gc)));
  }
}

void vtcK_AutoVirtualTopoMgr::BuildAutoVirtualTopoFeature() {
  if (!object_) return;
  ftr_FeatureList& list = object_->GetFeatureList();
  auto owned = partBased_
                   ? std::make_unique<vtcF_AutoVirtualTopoFtr>(&list, instanceIds_, options_, cax_MT_Keep,
                                                               cax_MT_Split, 11, 1)
                   : std::make_unique<vtcF_AutoVirtualTopoFtr>(&list, faces_, options_, cax_MT_Keep, cax_MT_Split,
                                                               11, 1);
  vtcF_AutoVirtualTopoFtr* feature = owned.get();
  feature->SetCreationFlag(false);
  // A failed regeneration deletes the feature: its flag comes back here.
  auto found = std::make_shared<bool>(true);
  feature->ReportFoundTo(found);
  if (!list.RegenerateFeatureAndAppend(std::move(owned)))
    nex_TextException(vtcK_LabelMap::Text(*found ? "vtcK_FailedToAutoCreateVTFtr" : "vtcK_FailedToAutoCreateVTFtrNoEnt"))
        .Throw("module/vtc/ker/impl/vtcK_AutoVirtualTopoMgr", __LINE__);
  feature->ReportFoundTo(nullptr);
  feature->SetCreationFlag(true);
}

void vtcK_AutoVirtualTopoMgr::PreGenerate() const {
  brp_MeshQueryDelete* service = object_ ? Service() : nullptr;
  if (!service) return;
  for (int id : instanceIds_) {
    gml_GeometricModel const* model = mgt_MeshPart(object_, unsigned(id)).ConstGetGM();
    if (!model) continue;
    // The whole part changes: the meshes around each of its edges go.
    cow_List<gml_InstanceGC> list;
    for (int i = 1; i <= model->NumberOfEdges(); ++i)
      if (gml_CoedgeGI* c = model->EdgeToCoedge(model->GetEdge(i))) list.Append(gml_InstanceGC(id, c));
    service->DeleteMeshesAroundEdges(*object_, list);
    service->DeleteMeshAssociativity(*object_, list);
  }
}

void vtcK_AutoVirtualTopoMgr::PostGenerate() const { vtcK_RunMeshFollowUp(object_, instanceIds_); }
