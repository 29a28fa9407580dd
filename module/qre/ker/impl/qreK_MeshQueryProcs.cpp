#include "qreK_MeshQueryProcs.h"

#include <set>
#include <vector>

#include "asoF_Instance.h"
#include "asoF_Utils.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "psl_PickStep.h"
#include "qreK_QueryHelpers.h"

namespace {
constexpr int kAssemblyKind = 128;

bool IsGeometryKind(int kind) {
  return kind == gdy_CELL_HIT || kind == gdy_FACE_HIT || kind == gdy_EDGE_HIT || kind == gdy_VERTEX_HIT;
}
}  // namespace

void qreK_AssemblyMeshProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  ftr_PrimaryObject const* object = PrimaryObject();
  if (object->PrimaryObjectKind() != kAssemblyKind) return;
  mgt_MeshPartArray parts(object, true);
  if (parts.IsEmpty()) {
    ShowError("qreK_NoFeaturesError");
    return;
  }
  qreK_PrintAssemblyTotals(parts);
  EndMode();
}

void qreK_PartMeshProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  ftr_PrimaryObject const* object = PrimaryObject();
  mgt_MeshPartArray parts(object, true);
  if (object->PrimaryObjectKind() == kAssemblyKind) {
    if (parts.IsEmpty()) {
      ShowError("qreK_NoFeaturesError");
    } else if (parts.Count() > 1) {
      PickInstance();
    } else if (parts.ConstGet(0).HasMesh()) {
      qreK_QueryPartMesh(parts.ConstGet(0));
      EndMode();
    } else {
      ShowError("qreK_PINoMeshError");
    }
    return;
  }
  if (!parts.HasMesh()) {
    ShowError("qreK_NoMeshError");
    return;
  }
  qreK_QueryPartMesh(parts.ConstGet(0));
  EndMode();
}

void qreK_PartMeshProc::PickInstance() {
  ClearStepStk();
  pick_ = new psl_BasicPickStep(this, Editor(), 1, true);
  pick_->SetPickOne(true);
  pick_->SetPickBodies(true);
  pick_->SetPickMesh(true);
  pick_->setPrompt(atr_String("Select the part instance to be queried"));
  ExecuteStep(pick_);
}

void qreK_PartMeshProc::OnStepDone(modC_Step* step) {
  if (step != pick_) return;
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  if (hits.NumCompositeHits() > 0) {
    mgt_MeshPart part(PrimaryObject(), unsigned(hits.GetCompositeHit(0)->InstanceId()));
    if (!part.HasMesh()) {
      ShowError("qreK_PINoMeshError");
      return;
    }
    qreK_QueryPartMesh(part);
  }
  PickInstance();
}

void qreK_InstanceProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  if (ftr_Accessor<asoF_Instance>::GetNumberActive(PrimaryObject()->ConstGetFeatureList()) == 0) {
    ShowError("qreK_NoInstancesError");
    return;
  }
  pick_ = new psl_BasicPickStep(this, Editor(), 1, true);
  pick_->SetPickBodies(true);
  pick_->SetPickMesh(true);
  pick_->setPrompt(atr_String("Select an instance to query its position"));
  ExecuteStep(pick_);
}

void qreK_InstanceProc::OnStepDone(modC_Step* step) {
  if (step != pick_) return;
  ftr_PrimaryObject const& object = *PrimaryObject();
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  // Instances picked by geometry first, then by mesh; each once.
  std::vector<asoF_Instance const*> picked;
  std::set<int> seen;
  for (bool geometry : {true, false})
    for (int i = 0; i < hits.NumCompositeHits(); ++i) {
      gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
      if (IsGeometryKind(hit->Kind()) != geometry || !seen.insert(hit->InstanceId()).second) continue;
      if (asoF_Instance const* instance = asoF_Utils::ConstGetPartInstance(object, hit->InstanceId()))
        picked.push_back(instance);
    }
  for (asoF_Instance const* instance : picked) CommandWriter().InstancePosition(instance->GetName());
  ClearStepStk();
  OnFirstStep();
}
