#include "vtcK_SoftenEntityProc.h"

#include "rgnK_PickRegionStep.h"
#include "vtcK_LabelMap.h"
#include "vtcK_VirtualTopoMgr.h"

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
  StartPickStep({gdy_VERTEX_HIT, gdy_EDGE_HIT}, modC_PICK_GEOM_POINTS | modC_PICK_EDGES,
                "Select the entities to be ignored during meshing");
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
  return WarnTooComplex(m.childFaceCount, COMPLEX);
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
  AskYesNo(VERTICES, "OK to also ignore the end vertices highlighted in magenta?");
  return true;
}

bool vtcK_SoftenEntityProc::CommitIgnore() {
  if (!pick_ || pick_->GetSelections().IsEmpty()) return true;
  if (alsoVertices_ && proposed_) {
    pick_->AddPrevSelections(ToHitSet(*proposed_));
    pick_->CreateGeometrySequences();
  }
  atr_String const message =
      SendIgnore("module/vtc/ker/impl/vtcK_SoftenEntityProc", "vtcK_SoftenEdgesInconsistentNormal");
  if (message.IsEmpty()) return true;
  ShowError(message, FATAL, true);
  RestoreSelections(*pick_);
  HighlightSelections(true);
  return false;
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
      gdy_HitRecordList selections;
      if (!TakePicks(selections, ERROR)) return;
      vtcK_VirtualTopoMgr m(primary, selections, maxChildFaces);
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
        vtcK_VirtualTopoMgr m(primary, smooth, maxChildFaces);
        ClearHighlights();
        HighlightHits(smoothEntities_, 1);
        RefreshScene();
        if (!CheckValid(m, INVALID_SMOOTH)) return;
        GoOn(m, true);
      } else {
        vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
        m.ClassifyEntitiesToIgnore(true);
        ClearHighlights();
        HighlightHits(validEntities_, 1);
        GoOn(m, true);
      }
      return;
    }
    case INVALID: {
      if (!WarningConfirmed()) return;
      KeepValid(validEntities_);
      vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
      m.ClassifyEntitiesToIgnore(true);
      if (CheckSharpEntities(m, SHARP)) return;
      GoOn(m, true);
      return;
    }
    case INVALID_SMOOTH: {
      if (!WarningConfirmed()) return;
      pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
      if (validEntities_.IsEmpty()) {
        ClearHighlights();
        ShowError(vtcK_LabelMap::Text("vtcK_IgnoreEntityAllUnselected"), ERROR);
        return;
      }
      Reselect(validEntities_);
      vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
      m.ClassifyEntitiesToIgnore(true);
      GoOn(m, true);
      return;
    }
    case COMPLEX: {
      if (!WarningConfirmed()) return;
      gdy_HitRecordList entities;
      CopyHits(useValid_ ? validEntities_ : smoothEntities_, entities);
      vtcK_VirtualTopoMgr m(primary, entities, maxChildFaces);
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
