#include "vtcK_SoftenEntityProc.h"

#include <new>

#include "atr_Translate.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "rgnK_PickRegionStep.h"
#include "vtcK_LabelMap.h"
#include "vtcK_VirtualTopoMgr.h"
#include "vtp_Builders.h"

namespace {
constexpr unsigned kMaxChildFaces = 50;
}

vtcK_SoftenEntityProc::vtcK_SoftenEntityProc() { SetModeName("vtcK_SoftenEntityProc"); }

vtcK_SoftenEntityProc::~vtcK_SoftenEntityProc() {
  if (pick_) {
    pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
    pick_->ClearSideDisplay();
  }
  ClearHighlights();
  RefreshScene();
}

void vtcK_SoftenEntityProc::Start(omu_Primitive const*) {
  if (CheckPrerequisites(FATAL)) return;
  StartPicking();
}

void vtcK_SoftenEntityProc::StartPicking() {
  Reset();
  validEntities_.Clear();
  useValid_ = true;
  alsoVertices_ = false;
  pick_ = new rgnK_PickRegionStep(this, "selectPickStep", PICK, 5, gcu_GetCurrentScene(true), true, false, false);
  pick_->EntityPickStep()->AllowKind(gdy_VERTEX_HIT);
  pick_->EntityPickStep()->AllowKind(gdy_EDGE_HIT);
  pick_->EntityPickStep()->AddPickFlags(modC_PICK_GEOM_POINTS | modC_PICK_EDGES);
  pick_->setPrompt(atr_Translate("Select the entities to be ignored during meshing"));
  ExecuteStep(pick_, true, true);
}

void vtcK_SoftenEntityProc::Reset() {
  if (pick_) {
    ClearHighlights();
    RefreshScene();
  }
  pick_ = nullptr;
  yesNo_ = nullptr;
  vtcK_VirtualTopoProc::Reset();
}

void vtcK_SoftenEntityProc::CancelHook() {
  ClearHighlights();
  pick_ = nullptr;
  yesNo_ = nullptr;
}

void vtcK_SoftenEntityProc::HighlightSelections(bool on) {
  if (pick_) pick_->EntityPickStep()->Highlight(on, true);
}

void vtcK_SoftenEntityProc::ClearHighlights() {
  if (pick_) pick_->EntityPickStep()->ClearHighlights();
  vtcK_VirtualTopoProc::ClearHighlights();
}

bool vtcK_SoftenEntityProc::CheckValid(vtcK_VirtualTopoMgr& m, int sequence) {
  if (!m.ClassifyEntitiesToIgnore(true)) {
    ShowError(vtcK_LabelMap::Text("vtcK_InvalidSoftEntity"), ERROR);
    return false;
  }
  validEntities_.Clear();
  m.GetValidEntities(validEntities_);
  useValid_ = true;
  if (m.AllEntitiesValid()) return true;
  gdy_HitRecordList invalid;
  m.GetInvalidEntities(invalid);
  HighlightHits(invalid, 2);
  RefreshScene();
  ShowWarning(vtcK_LabelMap::Text("vtcK_RemoveInvalidEntities"), sequence);
  return false;
}

bool vtcK_SoftenEntityProc::CheckSharpEntities(vtcK_VirtualTopoMgr const& m, int sequence) {
  sharpEntities_.Clear();
  smoothEntities_.Clear();
  m.GetSharpEntities(sharpEntities_);
  m.GetSmoothEntities(smoothEntities_);
  if (sharpEntities_.IsEmpty()) return false;
  HighlightHits(sharpEntities_, 2);
  RefreshScene();
  ShowWarning(vtcK_LabelMap::Text("vtcK_RemoveEntitiesAtSharpAngles"), sequence);
  return true;
}

bool vtcK_SoftenEntityProc::CheckTooComplex(vtcK_VirtualTopoMgr const& m) {
  if (m.childFaceCount <= int(kMaxChildFaces)) return false;
  ShowWarning(vtcK_LabelMap::Text("vtcK_CombinedFaceTooComplex"), COMPLEX);
  return true;
}

bool vtcK_SoftenEntityProc::ProposeVertices(vtcK_VirtualTopoMgr const& m) {
  proposed_.reset();
  int count = 0;
  proposed_ = m.GetVerticesToIgnore(count);
  if (!proposed_ || count == 0) {
    proposed_.reset();
    return false;
  }
  HighlightHits(*proposed_, 2);
  RefreshScene();
  yesNo_ = new modC_YesNoStep(this, "autoCombineStep", VERTICES, 1, false);
  yesNo_->setPrompt(atr_Translate("OK to also ignore the end vertices highlighted in magenta?"));
  yesNo_->appendButtonLabel(atr_Translate("Yes"), "Yes");
  yesNo_->appendButtonLabel(atr_Translate("No"), "No");
  ExecuteStep(yesNo_, true, true);
  return true;
}

bool vtcK_SoftenEntityProc::CommitIgnore() {
  if (!pick_ || pick_->GetSelections().IsEmpty()) return true;
  if (alsoVertices_ && proposed_) {
    pick_->AddPrevSelections(ToHitSet(*proposed_));
    pick_->CreateGeometrySequences();
  }
  vtp_Outcome* outcome = omi_Singleton<vtp_Outcome>::Instance();
  outcome->ClearOutcomeFlags();
  atr_String message;
  try {
    Command().SendPickedEntities(*pick_);
    Command().IgnoreEntity();
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw("module/vtc/ker/impl/vtcK_SoftenEntityProc", __LINE__);
  } catch (...) {
    message = vtcK_LabelMap::Text(outcome->InconsistentNormalFailure() ? "vtcK_SoftenEdgesInconsistentNormal"
                                                                       : "vtcK_FailedToCreateSoftFtr");
  }
  if (message.IsEmpty()) return true;
  ShowError(message, FATAL, true);
  RestoreSelections(*pick_);
  HighlightSelections(true);
  return false;
}

void vtcK_SoftenEntityProc::Reselect(gdy_HitRecordList const& hits) {
  pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
  pick_->AddPrevSelections(ToHitSet(hits));
  pick_->CreateGeometrySequences();
}

void vtcK_SoftenEntityProc::GoOn(vtcK_VirtualTopoMgr const& m, bool complexity) {
  if (complexity && CheckTooComplex(m)) return;
  if (ProposeVertices(m)) return;
  if (CheckMeshAroundEntities(validEntities_, DELETE_MESH)) return;
  if (CommitIgnore()) StartPicking();
}

void vtcK_SoftenEntityProc::StepDoneHook(modC_Step* step) {
  ftr_PrimaryObject* primary = GetPrimaryObject();
  switch (step->StepId()) {
    case PICK: {
      if (!pick_ || pick_->GetSelections().IsEmpty()) {
        EndMode();
        return;
      }
      SaveSelections(*pick_);
      gdy_HitRecordList selections;
      CopyHits(pick_->GetSelections(), selections);
      if (CheckLockedInstances(selections, ERROR)) return;
      vtcK_VirtualTopoMgr m(primary, selections, kMaxChildFaces);
      if (!CheckValid(m, INVALID)) return;
      if (CheckSharpEntities(m, SHARP)) return;
      if (CheckTooComplex(m)) return;
      if (ProposeVertices(m)) return;
      if (CheckMeshAroundEntities(selections, DELETE_MESH)) return;
      if (CommitIgnore()) StartPicking();
      return;
    }
    case ERROR:
      StartPicking();
      return;
    case VERTICES: {
      if (!yesNo_) {
        StartPicking();
        return;
      }
      PopStep();
      if (yesNo_->GetChoice() != 1 && proposed_) {
        CopyHits(*proposed_, validEntities_);
        pick_->AddPrevSelections(ToHitSet(*proposed_));
        pick_->CreateGeometrySequences();
        if (CheckMeshAroundEntities(validEntities_, DELETE_MESH)) return;
        alsoVertices_ = true;
      } else if (CheckMeshAroundEntities(validEntities_, DELETE_MESH)) {
        return;
      }
      if (CommitIgnore()) StartPicking();
      return;
    }
    case DELETE_MESH:
      PopStep();
      ReadDeleteMeshChoice();
      DeleteMeshAroundEntities(validEntities_);
      if (CommitIgnore()) StartPicking();
      return;
    case SHARP: {
      PopStep();
      if (WarningStep() && WarningStep()->Confirmed()) {
        pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
        if (smoothEntities_.IsEmpty()) {
          ClearHighlights();
          ShowError(vtcK_LabelMap::Text("vtcK_IgnoreEntityAllUnselected"), ERROR);
          return;
        }
        useValid_ = false;
        Reselect(smoothEntities_);
        gdy_HitRecordList smooth;
        CopyHits(smoothEntities_, smooth);
        vtcK_VirtualTopoMgr m(primary, smooth, kMaxChildFaces);
        ClearHighlights();
        HighlightHits(smoothEntities_, 1);
        RefreshScene();
        if (!CheckValid(m, INVALID_SMOOTH)) return;
        GoOn(m, true);
      } else {
        vtcK_VirtualTopoMgr m(primary, validEntities_, kMaxChildFaces);
        m.ClassifyEntitiesToIgnore(true);
        ClearHighlights();
        HighlightHits(validEntities_, 1);
        GoOn(m, true);
      }
      return;
    }
    case INVALID: {
      PopStep();
      if (!WarningStep() || !WarningStep()->Confirmed()) {
        StartPicking();
        return;
      }
      Reselect(validEntities_);
      ClearHighlights();
      HighlightHits(validEntities_, 1);
      RefreshScene();
      vtcK_VirtualTopoMgr m(primary, validEntities_, kMaxChildFaces);
      m.ClassifyEntitiesToIgnore(true);
      if (CheckSharpEntities(m, SHARP)) return;
      GoOn(m, true);
      return;
    }
    case INVALID_SMOOTH: {
      PopStep();
      if (!WarningStep() || !WarningStep()->Confirmed()) {
        StartPicking();
        return;
      }
      pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
      if (validEntities_.IsEmpty()) {
        ClearHighlights();
        ShowError(vtcK_LabelMap::Text("vtcK_IgnoreEntityAllUnselected"), ERROR);
        return;
      }
      Reselect(validEntities_);
      vtcK_VirtualTopoMgr m(primary, validEntities_, kMaxChildFaces);
      m.ClassifyEntitiesToIgnore(true);
      GoOn(m, true);
      return;
    }
    case COMPLEX: {
      PopStep();
      if (!WarningStep() || !WarningStep()->Confirmed()) {
        StartPicking();
        return;
      }
      gdy_HitRecordList entities;
      CopyHits(useValid_ ? validEntities_ : smoothEntities_, entities);
      vtcK_VirtualTopoMgr m(primary, entities, kMaxChildFaces);
      m.ClassifyEntitiesToIgnore(true);
      GoOn(m, false);
      return;
    }
    case FATAL:
      EndMode();
      return;
    default:
      return;
  }
}

void vtcK_SoftenEntityProc::BackupHook(modC_Step* step) {
  int const s = step ? step->StepId() : 0;
  if (pick_ && (s == VERTICES || s == SHARP || s == INVALID || s == INVALID_SMOOTH || s == COMPLEX)) {
    vtcK_VirtualTopoProc::ClearHighlights();
    RestoreSelections(*pick_);
    HighlightSelections(true);
    RefreshScene();
  }
  vtcK_VirtualTopoProc::BackupHook(step);
}
