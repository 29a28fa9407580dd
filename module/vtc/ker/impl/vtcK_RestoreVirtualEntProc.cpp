#include "vtcK_RestoreVirtualEntProc.h"

#include <new>
#include <unordered_set>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "mgt_Utils.h"
#include "nex_Exception.h"
#include "rgnK_PickRegionStep.h"
#include "vtcK_LabelMap.h"

namespace {
constexpr int kAssemblyKind = 128;
}  // namespace

vtcK_RestoreVirtualEntProc::vtcK_RestoreVirtualEntProc() { SetModeName("vtcK_RestoreVirtualEntProc"); }

vtcK_RestoreVirtualEntProc::~vtcK_RestoreVirtualEntProc() {
  if (!GetPrimaryObject()) return;
  ShowSoftEntities(false);
  if (gdy_GeomEditor* editor = GetDisplayEditor()) {
    sesC_PickGC filter = editor->PickGC();
    filter.SetPickIgnoredVertices(false);
    filter.SetPickIgnoredEdges(false);
    editor->SetPickGC(filter);
  }
  ClearHighlights();
  RefreshScene();
}

void vtcK_RestoreVirtualEntProc::ShowSoftEntities(bool on) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetShowSoftVertices(on);
  options.SetShowSoftEdges(on);
  scene->SetDisplayOptions(options);
}

void vtcK_RestoreVirtualEntProc::Start(omu_Primitive const*) {
  if (CheckPrerequisites(FATAL)) return;
  ftr_PrimaryObject const* object = GetPrimaryObject();
  if (!mgt_HasVirtualTopology(object)) {
    ShowError(atr_Translate(object->PrimaryObjectKind() == kAssemblyKind
                                ? "The assembly does not contain any entity that was\n"
                                  "ignored by a virtual topology feature."
                                : "The part does not contain any entity that was\n"
                                  "ignored by a virtual topology feature."),
              FATAL, true);
    return;
  }
  ShowSoftEntities(true);
  if (gdy_GeomEditor* editor = GetDisplayEditor()) editor->SetMarkVertices(true);
  RefreshScene();
  StartPicking();
}

void vtcK_RestoreVirtualEntProc::StartPicking() {
  pick_ =
      OwnedStep<rgnK_PickRegionStep>(this, "selectPickStep", PICK, 5, gcu_GetCurrentScene(true), true, false, false);
  modC_PickStep* step = pick_->EntityPickStep();
  step->AllowKind(gdy_VERTEX_HIT);
  step->AllowKind(gdy_EDGE_HIT);
  step->AddPickFlags(modC_PICK_GEOM_POINTS | modC_PICK_EDGES);
  step->SetPickIgnoredVertices(true);
  step->SetPickIgnoredEdges(true);
  pick_->setPrompt(atr_Translate("Select ignored entities to restore"));
  ExecuteStep(pick_, true, true);
}

void vtcK_RestoreVirtualEntProc::Restart() {
  ClearHighlights();
  Reset();
  StartPicking();
}

void vtcK_RestoreVirtualEntProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case PICK: {
      if (!pick_ || pick_->GetSelections().IsEmpty()) {
        EndMode();
        return;
      }
      gdy_HitRecordList selections;
      CopyHits(pick_->GetSelections(), selections);
      if (CheckLockedInstances(selections, ERROR)) return;
      if (CheckMeshAroundEntities(selections, DELETE_MESH)) return;
      if (SendRestore()) Restart();
      return;
    }
    case DELETE_MESH: {
      PopStep();
      ReadDeleteMeshChoice();
      if (pick_) {
        gdy_HitRecordList selections;
        CopyHits(pick_->GetSelections(), selections);
        DeleteMeshAroundEntities(selections);
      }
      if (SendRestore()) Restart();
      return;
    }
    case ERROR:
      Restart();
      return;
    case FATAL:
    default:
      EndMode();
      return;
  }
}

bool vtcK_RestoreVirtualEntProc::SendRestore() {
  if (!pick_) return false;
  atr_String message;
  try {
    Command().SendPickedEntities(*pick_);
    Command().RestoreIgnoredEntity();
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(Source, SendOutOfMemoryLine);
  } catch (...) {
    message = vtcK_LabelMap::Text("vtcK_FailedToCreateSoftFtr");
  }
  if (message.IsEmpty()) return true;
  ShowError(message, ERROR, true);
  return false;
}

std::vector<int> vtcK_RestoreVirtualEntProc::InstancesOf(gdy_HitRecordList const& hits) {
  std::vector<int> ids;
  std::unordered_set<int> seen;
  for (gdy_HitRecord const& h : hits) {
    if (h.HitRecType() != gdy_GEOM_HITREC) continue;
    auto const* r = dynamic_cast<brp_HitRecord const*>(&h);
    if (r && seen.insert(r->InstanceId()).second) ids.push_back(r->InstanceId());
  }
  return ids;
}

bool vtcK_RestoreVirtualEntProc::CheckMeshAroundEntities(gdy_HitRecordList const& hits, int sequence) {
  ftr_PrimaryObject const* object = GetPrimaryObject();
  if (!object) return false;
  // Deleting takes every picked instance's mesh at once.
  for (int id : InstancesOf(hits))
    if (mgt_MeshPart(object, unsigned(id)).ConstGetNativeMesh()) return AskOrDeleteMesh(hits, sequence);
  return false;
}

void vtcK_RestoreVirtualEntProc::DeleteMeshAroundEntities(gdy_HitRecordList const& hits) {
  ftr_PrimaryObject const* object = GetPrimaryObject();
  if (!object) return;
  mgt_MeshPartArray parts(object, true);
  parts.Clear();
  for (int id : InstancesOf(hits)) {
    mgt_MeshPart part(object, unsigned(id));
    if (part.ConstGetNativeMesh()) parts.Add(part);
  }
  if (!parts.IsEmpty()) Command().DeleteMesh(parts);
}
