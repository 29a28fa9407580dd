#include "sktK_PickStep.h"

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "pnt_DebugPrint.h"
#include "sktK_LabelMap.h"
#include "sktK_PointStep.h"
#include "sktK_Toolset.h"
#include "typ_DebugFlags.h"

int sktK_PickStep::pickOption = 1;

namespace {
// Snapping and preselection by sketch mode, as for the point kinds; the
// second pick of an extension (33) as the second picks of dimensions.
bool NoGridSnap(int mode) { return mode == 33 || sktK_PointStep::NoGridSnap(mode); }
bool NoPreselection(int mode) { return sktK_PointStep::NoPreselection(mode); }
}  // namespace

int sktK_PickStep::DragModeOf(int mode) {
  switch (mode) {
    case 7: return -1;
    case 32: return 25;
    case 33: return 26;
    case 34: return 27;
    default: return mode >= 0 && mode <= 25 ? sktK_PointStep::DragModeOf(mode) : -1;
  }
}

sktK_PickStep::sktK_PickStep(int sketchMode, unsigned classes, Number number, MB2Status mb2Status, int stepId,
                             unsigned kinds)
    : modC_Step(nullptr, stepId),
      mode_(sketchMode),
      classes_(classes),
      kinds_(kinds),
      number_(number),
      mb2_(mb2Status),
      offerOptions_((classes & 2) && number == SEVERAL_PICKS) {
  buttonLabels_.Append(atr_String("Done"));
}

sktK_PickStep::~sktK_PickStep() = default;

void sktK_PickStep::DropMethods() {
  pick_.reset();
  doneButton_ = false;
  optionsShown_ = false;
}

void sktK_PickStep::Execute(modC_StepReceiver* receiver) {
  nothingSelected = false;
  disambiguating_ = false;
  picked_ = false;
  modC_Step::Execute(receiver);
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo) return;
  if (storedOnce_) {
    // Run again: the selection it ended with goes back into the hit list.
    pdo->ClearSelection();
    if (number_ == SEVERAL_PICKS) {
      pdo->SetPickFilter(int(classes_), int(kinds_), int(number_));
      t->selection.Clear();
      for (ske_SketchPDO::Component const& c : stored_) {
        pdo->AppendSelection(c);
        t->selection.Add({c.kind, c.id, c.point.x(), c.point.y(), c.point.z(), c.snap});
      }
      pdo->RepopulateHitlist();
    }
    t->refreshPending = true;
  }
  int const noted = pdo->FilterClasses();
  pdo->SetPickFilter(int(classes_), int(kinds_), int(number_));
  pdo->spotsAsCurves = mode_ == 33 || mode_ == 34;
  int const drag = DragModeOf(mode_);
  if (drag >= 0) pdo->dragMode = drag;
  pdo->gridSnap = NoGridSnap(mode_) ? false : t->GetGridSnap();
  pdo->preselection = NoPreselection(mode_) ? false : t->GetPreselection();
  if (!optionsMade_) {
    optionItems_ = cow_List<atr_String>();
    optionItems_.Append(atr_Translate("individually"));
    optionItems_.Append(atr_Translate("by chain"));
    optionsLabel_ = atr_String("Pick Options");
    optionsMade_ = true;
  }
  optionsShown_ = offerOptions_;
  byChain_ = optionsShown_ && pickOption == 2;
  pdo->chainPick = byChain_;
  bool const vertices = (noted & 1) || (classes_ & 1);
  if (t->refreshPending || (unsigned(noted) != classes_ && vertices))
    t->RefreshSketch();
  else
    t->RefreshOverlay();
  pick_ = std::make_unique<modC_PickMethod>();
  pick_->Activate();
  doneButton_ = number_ == SEVERAL_PICKS;
}

bool sktK_PickStep::ChooseOption(int item) {
  if (!IsActive() || !OptionsShown()) return false;
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo) return true;
  if (item != 1 && item != 2) return true;
  byChain_ = item == 2;
  pdo->chainPick = byChain_;
  pickOption = item;
  // The pick so far is taken again under the new option.
  if (picked_) PickChanged();
  return true;
}

void sktK_PickStep::PickChanged() {
  if (!IsActive() || !pick_) return;
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo) return;
  picked_ = true;
  g3d_Point box[2];
  pick_->GetPickBox(box);
  bool const area = pick_->IsDraggingArea();
  if (number_ == SEVERAL_PICKS && (area || byChain_))
    t->selection.SelectAll();
  else
    t->selection.SelectFirst();
  int const action = pick_->Action();
  switch (action) {
    case modC_PICK_NEW:
      t->selection.Clear();
      pdo->ClearSelection();
      t->SelectInBox(box, area, false);
      break;
    case modC_PICK_ADD:
      t->selection.Mark();
      t->SelectInBox(box, area, false);
      break;
    case modC_PICK_REMOVE: t->SelectInBox(box, false, true); break;
    case modC_PICK_NEXT:
      t->selection.CycleForward(false);
      t->SyncDisplaySelection();
      break;
    case modC_PICK_PREVIOUS:
      t->selection.CycleBackward(false);
      t->SyncDisplaySelection();
      break;
    default: break;
  }
  t->RefreshSketch();
  if (typ_DebugFlags::GetDebugFlags(779) > 1) {
    pnt_debugPrint("module/skt/ker/impl/sktK_PickStep: Number of hits = %d\n", t->selection.NumHits());
    pnt_debugPrint("module/skt/ker/impl/sktK_PickStep: Number selected = %d\n", t->selection.Count());
  }
  if (number_ == ONE_PICK) {
    if (t->selection.NumHits() == 1 || action == modC_PICK_ACCEPT) {
      if (action == modC_PICK_ACCEPT) t->selection.Prune();
      Finish();
      return;
    }
    if (t->selection.NumHits() > 1) {
      disambiguating_ = true;
      pick_->Disambiguate();
    }
  } else if (!area && !byChain_) {
    if (action == modC_PICK_ACCEPT || action == modC_PICK_REMOVE) {
      disambiguating_ = false;
      t->selection.Prune();
      t->SyncDisplaySelection();
    } else if (t->selection.NumHits() > 1) {
      disambiguating_ = true;
      pick_->Disambiguate();
    }
  }
  if (area) pdo->preselection = true;
}

void sktK_PickStep::CursorMoved() {
  if (!IsActive() || !pick_) return;
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo) return;
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  g3d_Point const at = pick_->GetLocation();
  if (pick_->IsDraggingArea()) {
    g3d_Point box[2];
    pick_->GetPickBox(box);
    if (scene) scene->SetRectRubberBand(box[0], box[1]);
    pdo->chainPick = false;
    t->SuspendPreselection();
  } else {
    t->ResumePreselection();
    float const cursor[2] = {at.x, at.y};
    t->PreselectAt(cursor);
    pdo->chainPick = byChain_;
    pdo->cursor = gsl_Point(at.x, at.y, 0.0);
  }
  t->RefreshOverlay();
  if (scene) scene->ClearRectRubberBand();
}

void sktK_PickStep::StoreSelection() {
  stored_.clear();
  storedOnce_ = true;
  ske_SketchPDO* pdo = sktK_GetToolset()->SketchPDO();
  if (!pdo) return;
  for (int i = 0; i < pdo->GetNumSelected(); ++i) stored_.push_back(*pdo->GetSelection(i));
}

void sktK_PickStep::Finish() {
  sktK_Toolset* t = sktK_GetToolset();
  DropMethods();
  t->selection.Report();
  if (Receiver()) Receiver()->ResumeOption();
  StoreSelection();
  modC_Step::Done();
}

void sktK_PickStep::Done() {
  if (!IsActive()) return;
  sktK_Toolset* t = sktK_GetToolset();
  if (!t->SketchPDO()) return;
  if (mb2_ == DONE_REFUSED) {
    cmdC_GetWIP()->Warning(sktK_LabelMap::LabelString(sktK_CANNOT_CONTINUE));
    return;
  }
  nothingSelected = t->selection.Count() == 0;
  Finish();
}

void sktK_PickStep::Cancel() {
  DropMethods();
  modC_Step::Cancel();
  sktK_Toolset* t = sktK_GetToolset();
  if (t->SketchPDO()) t->ClearSOL(sktK_DO_NOT_REFRESH);
}

void sktK_PickStep::Suspend() {
  if (pick_) pick_->Deactivate();
  modC_Step::Suspend();
}

void sktK_PickStep::Resume() {
  nothingSelected = false;
  if (pick_) {
    pick_->Activate();
    if (disambiguating_) pick_->Disambiguate();
  }
  modC_Step::Resume();
}

void sktK_PickStep::AddToggleMethod(cow_String const& name, bool on) {
  toggleName_ = name;
  toggleOn_ = on;
}

void sktK_PickStep::setToggleLabel(int index, atr_String const& label) {
  if (index == 0) toggleLabel_ = label;
}
