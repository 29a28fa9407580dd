#include "vtcK_CombineFacesProc.h"

#include "rgnK_PickRegionStep.h"
#include "vtcK_LabelMap.h"
#include "vtcK_VirtualTopoMgr.h"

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
  StartPickStep({gdy_FACE_HIT}, modC_PICK_FACES, "Select the faces to combine");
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
  return WarnTooComplex(m.childFaceCount, COMPLEX);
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
  AskYesNo(VERTICES, "OK to also combine the bounding edges at the vertices shown in magenta?");
  return true;
}

bool vtcK_CombineFacesProc::CommitCombine() {
  if (!pick_ || pick_->GetSelections().IsEmpty()) return true;
  if (entitiesToIgnore_.IsEmpty()) {
    ShowError(vtcK_LabelMap::Text("vtcK_InvalidCombinedFaces"), FATAL, true);
    return false;
  }
  gdy_HitRecordList entities;
  CopyHits(entitiesToIgnore_, entities);
  if (alsoVertices && proposed_) CopyHits(*proposed_, entities);
  Reselect(entities);
  atr_String const message =
      SendIgnore("module/vtc/ker/impl/vtcK_CombineFacesProc", "vtcK_CombineFacesInconsistentNormal");
  if (message.IsEmpty()) return true;
  ShowError(message, FATAL, true);
  RestoreSelections(*pick_);
  HighlightSelections(true);
  return false;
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
      proposeFromSmooth = true;
      gdy_HitRecordList selections;
      if (!TakePicks(selections, ERROR)) return;
      vtcK_VirtualTopoMgr m(primary, selections, maxChildFaces);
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
        vtcK_VirtualTopoMgr m(primary, faces, maxChildFaces);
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
        vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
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
      if (!WarningConfirmed()) return;
      KeepValid(validEntities_);
      vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
      m.ClassifyFacesToCombine(true, true);
      GoOn(m, SHARP_CHECK, validEntities_);
      return;
    }
    case COMPLEX: {
      if (!WarningConfirmed()) return;
      gdy_HitRecordList faces;
      CopyHits(useValid ? validEntities_ : combinedFaces_, faces);
      vtcK_VirtualTopoMgr m(primary, faces, maxChildFaces);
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
