#include "vtp_Builders.h"

#include <algorithm>

namespace {

void AppendOnce(std::vector<gml_GeometricComponent const*>& list,
                std::unordered_set<gml_GeometricComponent const*>& seen, gml_GeometricComponent const* gc) {
  if (gc && seen.insert(gc).second) list.push_back(gc);
}

// A coedge stands for its edge.
gml_GeometricComponent const* Host(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Edge();
  return gc;
}

}  // namespace

void vtp_VirtualDomain::Take(gml_GeometricComponent const* gc) {
  if (!gc) return;
  if (!model_) model_ = gc->Model();
  else if (gc->Model() != model_) mixed_ = true;
}

void vtp_VirtualDomain::AppendComponent(gml_GeometricComponent const* gc, cax_VirtTopoStatus status) {
  Take(gc);
  if (status == cax_VTS_Soft) AppendOnce(soft_, softSeen_, Host(gc));
}

void vtp_VirtualDomain::AppendSoftCoedgeAndPartner(gml_CoedgeGI const* coedge) {
  Take(coedge);
  if (coedge) AppendOnce(soft_, softSeen_, coedge->Edge());
}

void vtp_VirtualDomain::AppendChildSuppSoftVtx(gml_VertexGI const* vertex) {
  Take(vertex);
  AppendOnce(supported_, supportedSeen_, vertex);
}

void vtp_VirtualDomain::AppendChildSuppSoftEdge(gml_CoedgeGI const* coedge) {
  Take(coedge);
  if (coedge) AppendOnce(supported_, supportedSeen_, coedge->Edge());
}

std::unique_ptr<gml_GeometricModel> vtp_CopyWithSoftTopology(gml_GeometricModel const& model) {
  std::unique_ptr<gml_GeometricModel> copy(model.Copy(false));
  copy->ResetOriginalGCs();
  if (vtp_SoftTopology const* soft = vtp_SoftTopologyOf(&model))
    copy->SetVirtualCompIntegrator(soft->CopyFor(*copy));
  else
    copy->SetVirtualCompIntegrator(nullptr);
  return copy;
}

gml_GeometricComponent* vtp_Counterpart(gml_GeometricModel const& copy, gml_GeometricComponent const* gc) {
  if (!gc || gc->GetGCIndex() <= 0) return nullptr;
  return copy.GetComponent(gc->Kind(), gc->GetGCIndex());
}

bool vtp_ComponentBuilder::BuildVirtualComps(vtp_VirtualDomain const* domain, gml_GeometricModel const* model,
                                             int featureId) {
  built_.reset();
  if (!domain || !model || domain->Mixed() || (domain->Model() && domain->Model() != model)) return false;
  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  copy->ResetOriginalGCs();
  vtp_SoftTopology const* old = vtp_SoftTopologyOf(model);
  std::unique_ptr<vtp_SoftTopology> soft = old ? old->CopyFor(*copy) : std::make_unique<vtp_SoftTopology>(*copy);
  for (gml_GeometricComponent const* gc : domain->SoftComponents())
    if (!soft->Soften(vtp_Counterpart(*copy, gc), featureId)) return false;
  if (!soft->BuildVirtualComps()) return false;
  copy->SetVirtualCompIntegrator(std::move(soft));
  built_ = std::move(copy);
  return true;
}

vtp_RestoreIgnoredGCsBuilder::vtp_RestoreIgnoredGCsBuilder(gml_GeometricModel const* model,
                                                           std::vector<gml_GeometricComponent const*> components,
                                                           int instanceId)
    : model_(model), components_(std::move(components)), instanceId_(instanceId) {
  if (model_) copy_ = vtp_CopyWithSoftTopology(*model_);
}

std::vector<gml_GeometricComponent const*> vtp_RestoreIgnoredGCsBuilder::GetHostGCs() const {
  std::vector<gml_GeometricComponent const*> out;
  std::unordered_set<gml_GeometricComponent const*> seen;
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model_);
  if (!soft) return out;
  int id = 0;
  for (gml_GeometricComponent const* gc : components_) {
    if (!gc || gc->Model() != model_) continue;
    if (auto const* e = gml_Cast<vtp_Edge>(gc)) {
      for (gml_VertexGI const* v : e->Joints()) AppendOnce(out, seen, v);
    } else if (auto const* f = gml_Cast<vtp_Face>(gc)) {
      for (gml_FaceGI const* child : f->Children())
        for (gml_EdgeGI const* edge : child->Edges())
          if (soft->IsSoft(edge, id)) AppendOnce(out, seen, edge);
    } else if (soft->IsSoft(Host(gc), id)) {
      AppendOnce(out, seen, Host(gc));
    }
  }
  return out;
}

bool vtp_RestoreIgnoredGCsBuilder::RestoreIgnoredGCs() {
  if (!copy_) return false;
  auto* mine = dynamic_cast<vtp_SoftTopology*>(copy_->VirtualCompIntegrator());
  if (!mine) return false;
  bool restored = false;
  for (gml_GeometricComponent const* gc : GetHostGCs()) restored = mine->Harden(vtp_Counterpart(*copy_, gc)) || restored;
  if (!restored) return false;
  mine->BuildVirtualComps();
  if (mine->NumSoft() == 0) copy_->SetVirtualCompIntegrator(nullptr);
  return true;
}
