#include "vtcK_CombineFacesProc.h"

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

vtcK_CombineFacesProc::vtcK_CombineFacesProc() { SetModeName("vtcK_CombineFacesProc"); }

vtcK_CombineFacesProc::~vtcK_CombineFacesProc() {
  ClearHighlights();
  RefreshScene();
}

void vtcK_CombineFacesProc::Start(omu_Primitive const*) {
  if (CheckPrerequisites(FATAL)) return;
  StartPicking();
}

void vtcK_CombineFacesProc::StartPicking() {
  Reset();
  entitiesToIgnore_.Clear();
  useValid = true;
  alsoVertices = false;
  pick_ = new rgnK_PickRegionStep(this, "selectPickStep", PICK, 5, gcu_GetCurrentScene(true), true, false, false);
  pick_->EntityPickStep()->AllowKind(gdy_FACE_HIT);
  pick_->EntityPickStep()->AddPickFlags(modC_PICK_FACES);
  pick_->setPrompt(atr_Translate("Select the faces to combine"));
  ExecuteStep(pick_, true, true);
}

void vtcK_CombineFacesProc::Reset() {
  if (pick_) {
    ClearHighlights();
    RefreshScene();
  }
  pick_ = nullptr;
  yesNo_ = nullptr;
  vtcK_VirtualTopoProc::Reset();
}

void vtcK_CombineFacesProc::CancelHook() {
  ClearHighlights();
  pick_ = nullptr;
  yesNo_ = nullptr;
}

void vtcK_CombineFacesProc::HighlightSelections(bool on) {
  if (pick_) pick_->EntityPickStep()->Highlight(on, true);
}

void vtcK_CombineFacesProc::ClearHighlights() {
  if (pick_) pick_->EntityPickStep()->ClearHighlights();
  vtcK_VirtualTopoProc::ClearHighlights();
}

bool vtcK_CombineFacesProc::CheckSharpEdges(vtcK_VirtualTopoMgr const& m, int sequence) {
  sharpEntities_.Clear();
  combinedFaces_.Clear();
  m.GetSharpEntities(sharpEntities_);
  m.GetCombinedFaces(combinedFaces_);
  if (sharpEntities_.IsEmpty()) return false;
  HighlightHits(sharpEntities_, 2);
  RefreshScene();
  ShowWarning(vtcK_LabelMap::Text("vtcK_RemoveEdgesAtSharpAngles"), sequence);
  return true;
}

bool vtcK_CombineFacesProc::CheckTooComplex(vtcK_VirtualTopoMgr const& m) {
  if (m.childFaceCount <= int(kMaxChildFaces)) return false;
  ShowWarning(vtcK_LabelMap::Text("vtcK_CombinedFaceTooComplex"), COMPLEX);
  return true;
}

bool vtcK_CombineFacesProc::ProposeVertices(vtcK_VirtualTopoMgr& m) {
  proposed_.reset();
  int count = 0;
  proposed_ = m.GetVerticesToIgnore(count, proposeFromSmooth);
  if (!proposed_ || count == 0) {
    proposed_.reset();
    return false;
  }
  HighlightHits(*proposed_, 2);
  RefreshScene();
  yesNo_ = new modC_YesNoStep(this, "autoCombineStep", VERTICES, 1, false);
  yesNo_->setPrompt(atr_Translate("OK to also combine the bounding edges at the vertices shown in magenta?"));
  yesNo_->appendButtonLabel(atr_Translate("Yes"), "Yes");
  yesNo_->appendButtonLabel(atr_Translate("No"), "No");
  ExecuteStep(yesNo_, true, true);
  return true;
}

bool vtcK_CombineFacesProc::CommitCombine() {
  if (!pick_ || pick_->GetSelections().IsEmpty()) return true;
  if (entitiesToIgnore_.IsEmpty()) {
    ShowError(vtcK_LabelMap::Text("vtcK_InvalidCombinedFaces"), FATAL, true);
    return false;
  }
  pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
  pick_->AddPrevSelections(ToHitSet(entitiesToIgnore_));
  if (alsoVertices && proposed_) pick_->AddPrevSelections(ToHitSet(*proposed_));
  pick_->CreateGeometrySequences();
  vtp_Outcome* outcome = omi_Singleton<vtp_Outcome>::Instance();
  outcome->ClearOutcomeFlags();
  atr_String message;
  try {
    Command().SendPickedEntities(*pick_);
    Command().IgnoreEntity();
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw("module/vtc/ker/impl/vtcK_CombineFacesProc", __LINE__);
  } catch (...) {
    message = vtcK_LabelMap::Text(outcome->InconsistentNormalFailure() ? "vtcK_CombineFacesInconsistentNormal"
                                                                       : "vtcK_FailedToCreateSoftFtr");
  }
  if (message.IsEmpty()) return true;
  ShowError(message, FATAL, true);
  RestoreSelections(*pick_);
  HighlightSelections(true);
  return false;
}

void vtcK_CombineFacesProc::Reselect(gdy_HitRecordList const& hits) {
  pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
  pick_->AddPrevSelections(ToHitSet(hits));
  pick_->CreateGeometrySequences();
}

void vtcK_CombineFacesProc::GoOn(vtcK_VirtualTopoMgr& m, Check first, gdy_HitRecordList const& meshed) {
  if (first <= SHARP_CHECK && CheckSharpEdges(m, SHARP)) return;
  if (first <= COMPLEX_CHECK && CheckTooComplex(m)) return;
  if (ProposeVertices(m)) return;
  if (CheckMeshAroundEntities(meshed, DELETE_MESH)) return;
  if (CommitCombine()) StartPicking();
}

void vtcK_CombineFacesProc::StepDoneHook(modC_Step* step) {
  ftr_PrimaryObject* primary = GetPrimaryObject();
  switch (step->StepId()) {
    case PICK: {
      if (!pick_ || pick_->GetSelections().IsEmpty()) {
        EndMode();
        return;
      }
      SaveSelections(*pick_);
      proposeFromSmooth = true;
      gdy_HitRecordList selections;
      CopyHits(pick_->GetSelections(), selections);
      if (CheckLockedInstances(selections, ERROR)) return;
      vtcK_VirtualTopoMgr m(primary, selections, kMaxChildFaces);
      if (selections.Length() == 1) {
        ShowError(vtcK_LabelMap::Text("vtcK_OneFaceSelected"), ERROR);
        return;
      }
      if (!m.ClassifyFacesToCombine(true, true)) {
        ShowError(vtcK_LabelMap::Text("vtcK_InvalidCombinedFaces"), ERROR);
        return;
      }
      validEntities_.Clear();
      entitiesToIgnore_.Clear();
      m.GetValidEntities(validEntities_);
      m.GetEntitiesToIgnore(entitiesToIgnore_, true);
      if (!m.AllEntitiesValid()) {
        gdy_HitRecordList invalid;
        m.GetInvalidEntities(invalid);
        HighlightHits(invalid, 2);
        RefreshScene();
        ShowWarning(vtcK_LabelMap::Text("vtcK_RemoveInvalidCombinedFaces"), INVALID);
        return;
      }
      GoOn(m, SHARP_CHECK, validEntities_);
      return;
    }
    case ERROR:
      StartPicking();
      return;
    case DELETE_MESH:
      PopStep();
      ReadDeleteMeshChoice();
      DeleteMeshAroundEntities(validEntities_);
      if (CommitCombine()) StartPicking();
      return;
    case SHARP: {
      PopStep();
      bool const ok = WarningStep() && WarningStep()->Confirmed();
      if (ok && combinedFaces_.IsEmpty()) {
        ClearHighlights();
        ShowError(vtcK_LabelMap::Text("vtcK_CombineFaceAllTooSharp"), ERROR);
        return;
      }
      if (ok) {
        useValid = false;
        proposeFromSmooth = true;
        Reselect(combinedFaces_);
        gdy_HitRecordList faces;
        CopyHits(combinedFaces_, faces);
        vtcK_VirtualTopoMgr m(primary, faces, kMaxChildFaces);
        m.ClassifyFacesToCombine(true, false);
        validEntities_.Clear();
        m.GetValidEntities(validEntities_);
        ClearHighlights();
        HighlightHits(combinedFaces_, 1);
        RefreshScene();
        entitiesToIgnore_.Clear();
        m.GetSmoothEntities(entitiesToIgnore_);
        m.GetInteriorVertices(entitiesToIgnore_);
        GoOn(m, COMPLEX_CHECK, faces);
      } else {
        proposeFromSmooth = false;
        vtcK_VirtualTopoMgr m(primary, validEntities_, kMaxChildFaces);
        m.ClassifyFacesToCombine(true, true);
        ClearHighlights();
        HighlightHits(validEntities_, 1);
        if (CheckTooComplex(m)) return;
        entitiesToIgnore_.Clear();
        m.GetEntitiesToIgnore(entitiesToIgnore_, true);
        GoOn(m, PROPOSE_CHECK, validEntities_);
      }
      return;
    }
    case VERTICES: {
      if (!yesNo_) {
        StartPicking();
        return;
      }
      PopStep();
      if (yesNo_->GetChoice() != 1) {
        alsoVertices = true;
        if (proposed_) CopyHits(*proposed_, validEntities_);
      }
      if (CheckMeshAroundEntities(validEntities_, DELETE_MESH)) return;
      if (CommitCombine()) StartPicking();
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
      m.ClassifyFacesToCombine(true, true);
      GoOn(m, SHARP_CHECK, validEntities_);
      return;
    }
    case COMPLEX: {
      PopStep();
      if (!WarningStep() || !WarningStep()->Confirmed()) {
        StartPicking();
        return;
      }
      gdy_HitRecordList faces;
      CopyHits(useValid ? validEntities_ : combinedFaces_, faces);
      vtcK_VirtualTopoMgr m(primary, faces, kMaxChildFaces);
      m.ClassifyFacesToCombine(true, !proposeFromSmooth);
      GoOn(m, PROPOSE_CHECK, validEntities_);
      return;
    }
    case FATAL:
      EndMode();
      return;
    default:
      return;
  }
}

void vtcK_CombineFacesProc::BackupHook(modC_Step* step) {
  int const s = step ? step->StepId() : 0;
  if (pick_ && (s == SHARP || s == VERTICES || s == INVALID || s == COMPLEX)) {
    vtcK_VirtualTopoProc::ClearHighlights();
    RestoreSelections(*pick_);
    HighlightSelections(true);
  }
  RefreshScene();
  vtcK_VirtualTopoProc::BackupHook(step);
}
