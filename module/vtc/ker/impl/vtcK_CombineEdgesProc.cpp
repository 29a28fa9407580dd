#include "vtcK_CombineEdgesProc.h"

#include "rgnK_PickRegionStep.h"
#include "vtcK_LabelMap.h"
#include "vtcK_VirtualTopoMgr.h"

vtcK_CombineEdgesProc::vtcK_CombineEdgesProc() { SetModeName("vtcK_CombineEdgesProc"); }

vtcK_CombineEdgesProc::~vtcK_CombineEdgesProc() {
  ClearHighlights();
  RefreshScene();
}

void vtcK_CombineEdgesProc::Start(omu_Primitive const*) {
  if (CheckPrerequisites(FATAL)) return;
  StartPicking();
}

void vtcK_CombineEdgesProc::StartPicking() {
  Reset();
  validEntities_.Clear();
  sharpChecked_ = true;
  StartPickStep({gdy_EDGE_HIT}, modC_PICK_EDGES, "Select the edges to combine");
}

bool vtcK_CombineEdgesProc::CheckSharpVertices(vtcK_VirtualTopoMgr const& m, int sequence) {
  sharpEntities_.Clear();
  joinedEdges_.Clear();
  m.GetSharpEntities(sharpEntities_);
  m.GetJoinedEdges(joinedEdges_);
  if (sharpEntities_.IsEmpty()) return false;
  HighlightHits(sharpEntities_, 2);
  RefreshScene();
  ShowWarning(vtcK_LabelMap::Text("vtcK_RemoveVerticesAtSharpAngles"), sequence);
  return true;
}

void vtcK_CombineEdgesProc::TakeFrom(vtcK_VirtualTopoMgr const& m) {
  validEntities_.Clear();
  joinVertices_.Clear();
  m.GetValidEntities(validEntities_);
  m.GetJoinVertices(joinVertices_);
}

bool vtcK_CombineEdgesProc::CommitCombine() {
  if (!pick_ || pick_->GetSelections().IsEmpty()) return true;
  Reselect(joinVertices_);
  atr_String const message = SendIgnore("module/vtc/ker/impl/vtcK_CombineEdgesProc", nullptr);
  if (message.IsEmpty()) return true;
  ShowError(message, FATAL, true);
  return false;
}

void vtcK_CombineEdgesProc::CommitAndGoOn() {
  if (CommitCombine()) StartPicking();
}

void vtcK_CombineEdgesProc::StepDoneHook(modC_Step* step) {
  ftr_PrimaryObject* primary = GetPrimaryObject();
  switch (step->StepId()) {
    case PICK: {
      gdy_HitRecordList selections;
      if (!TakePicks(selections, ERROR)) return;
      vtcK_VirtualTopoMgr m(primary, selections, maxChildFaces);
      if (selections.Length() == 1) {
        ShowError(vtcK_LabelMap::Text("vtcK_OneEdgeSelected"), ERROR);
        return;
      }
      if (!m.ClassifyEdgesToCombine(true)) {
        ShowError(vtcK_LabelMap::Text("vtcK_InvalidCombinedEdges"), ERROR);
        return;
      }
      validEntities_.Clear();
      m.GetValidEntities(validEntities_);
      if (!m.AllEntitiesValid()) {
        gdy_HitRecordList invalid;
        m.GetInvalidEntities(invalid);
        HighlightHits(invalid, 2);
        RefreshScene();
        ShowWarning(vtcK_LabelMap::Text("vtcK_RemoveInvalidCombinedEdges"), INVALID);
        return;
      }
      if (CheckSharpVertices(m, SHARP)) return;
      if (CheckMeshAroundEntities(validEntities_, DELETE_MESH)) return;
      joinVertices_.Clear();
      m.GetJoinVertices(joinVertices_);
      CommitAndGoOn();
      return;
    }
    case ERROR:
      StartPicking();
      return;
    case DELETE_MESH: {
      PopStep();
      ReadDeleteMeshChoice();
      if (!pick_ || pick_->GetSelections().IsEmpty()) {
        EndMode();
        return;
      }
      gdy_HitRecordList selections;
      CopyHits(pick_->GetSelections(), selections);
      DeleteMeshAroundEntities(selections);
      // The sharp vertices stay as the warning's answer left them.
      vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
      m.ClassifyEdgesToCombine(sharpChecked_);
      TakeFrom(m);
      CommitAndGoOn();
      return;
    }
    case SHARP: {
      PopStep();
      sharpChecked_ = false;
      if (WarningStep() && WarningStep()->Confirmed()) {
        if (joinedEdges_.IsEmpty()) {
          ClearHighlights();
          ShowError(vtcK_LabelMap::Text("vtcK_CombineEdgeAllTooSharp"), ERROR);
          return;
        }
        gdy_HitRecordList joined;
        CopyHits(joinedEdges_, joined);
        vtcK_VirtualTopoMgr m(primary, joined, maxChildFaces);
        m.ClassifyEdgesToCombine(false);
        TakeFrom(m);
        if (CheckMeshAroundEntities(joined, DELETE_MESH)) return;
        CommitAndGoOn();
      } else {
        vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
        m.ClassifyEdgesToCombine(false);
        if (CheckMeshAroundEntities(validEntities_, DELETE_MESH)) return;
        joinVertices_.Clear();
        m.GetJoinVertices(joinVertices_);
        CommitAndGoOn();
      }
      return;
    }
    case INVALID: {
      if (!WarningConfirmed()) return;
      KeepValid(validEntities_);
      vtcK_VirtualTopoMgr m(primary, validEntities_, maxChildFaces);
      m.ClassifyEdgesToCombine(true);
      if (CheckSharpVertices(m, SHARP)) return;
      if (CheckMeshAroundEntities(validEntities_, DELETE_MESH)) return;
      joinVertices_.Clear();
      m.GetJoinVertices(joinVertices_);
      CommitAndGoOn();
      return;
    }
    case FATAL:
      EndMode();
      return;
    default:
      return;
  }
}

void vtcK_CombineEdgesProc::BackupHook(modC_Step* step) {
  int const sequence = step ? step->StepId() : 0;
  if (pick_ && (sequence == SHARP || sequence == UNUSED || sequence == INVALID)) {
    vtcK_VirtualTopoProc::ClearHighlights();
    RestoreSelections(*pick_);
    HighlightSelections(true);
  }
  RefreshScene();
  vtcK_VirtualTopoProc::BackupHook(step);
}
