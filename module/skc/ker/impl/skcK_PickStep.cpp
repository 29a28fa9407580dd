#include "skcK_PickStep.h"

#include <algorithm>
#include <cmath>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omu_PrimTuple.h"
#include "skcK_BaseProcedure.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"

int skcK_PickStep::rememberedPickOption = 1;

namespace {
// Rubber-band modes by sketch mode 0..30 (-1: left as it is); 37 to 39
// below.
int const rubberModes[] = {0,  4,  2,  6,  7,  9,  3,  -1, 10, 11, 8,  4,  2,  21, 22, 23,
                           24, 12, 13, 14, 15, -1, 16, 29, 30, 17, 18, 19, 20, 31, 32};

bool BothOff(int mode) {
  return mode == 11 || mode == 12 || mode == 18 || mode == 20 || (mode >= 22 && mode <= 26) ||
         (mode >= 28 && mode <= 30);
}
bool GridSnapOff(int mode) { return mode == 17 || mode == 19 || mode == 27 || mode == 38; }

// A point of the sketch plane from a screen point.
gsl_Point PlanePoint(skc_PDO const&, float x, float y) { return skcK_GetToolset()->ScreenToSketch(x, y); }

gru_HitList::Hit HitOf(skm_Pick const& p) {
  return {p.kind, p.id, p.point.X(), p.point.Y(), p.point.Z(), p.snap};
}
}  // namespace

int skcK_PickStep::RubberModeOf(int mode) {
  if (mode >= 0 && mode < int(sizeof rubberModes / sizeof rubberModes[0])) return rubberModes[mode];
  if (mode >= 37 && mode <= 39) return mode - 12;
  return -1;
}

skcK_PickStep::skcK_PickStep(SketchModeType mode, unsigned kinds, bool singlePick, int stepId, unsigned filter,
                             bool runBasicStepLast)
    : modC_PickStep(nullptr, stepId),
      entityKinds(kinds),
      typeFilter(filter),
      mode_(mode),
      singlePick_(singlePick),
      runBasicStepLast_(runBasicStepLast),
      basic_(nullptr, stepId) {
  buttonLabels_.Append(atr_Translate("Done"));
}

skcK_PickStep::~skcK_PickStep() {
  DropMethods();
  basic_.Cancel();
  if (skc_PDO* pdo = skcK_GetToolset()->SketchPDO()) pdo->ClearSettings();
}

void skcK_PickStep::DropMethods() {
  pick_.reset();
  doneButton_ = false;
  optionsShown_ = false;
}

void skcK_PickStep::Execute(modC_StepReceiver* receiver) {
  modC_Step::Execute(receiver);
  disambiguating_ = false;
  skcK_Toolset* t = skcK_GetToolset();
  skc_PDO* pdo = t->SketchPDO();
  if (!pdo) return;
  HighlightSelections(true);
  selections.Clear();
  hits_.Clear();
  pdo->SetPickFilter(int(entityKinds), int(typeFilter), singlePick_ ? 0 : 1);
  int const rubber = RubberModeOf(mode_);
  if (rubber >= 0) pdo->RubberMode(rubber);
  bool preselect = pdo->GetPreSelectOn();
  bool snap = pdo->gridSnap;
  if (BothOff(mode_)) preselect = snap = false;
  if (GridSnapOff(mode_)) snap = false;
  pdo->gridSnap = snap;
  pdo->SetPreSelectOn(preselect);
  if (!optionsMade_) {
    optionLabels_ = cow_List<atr_String>();
    optionLabels_.Append(atr_Translate("individually"));
    optionLabels_.Append(atr_Translate("by chain"));
    optionsMade_ = true;
  }
  optionsShown_ = showPickOptions_;
  chainPick_ = optionsShown_ && rememberedPickOption == 2;
  pdo->chainPick = chainPick_;
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->ExposeVP();
  pick_ = std::make_unique<modC_PickMethod>();
  pick_->Activate();
  if (!runBasicStepLast_) basic_.Execute(receiver);
  doneButton_ = !singlePick_;
  if (runBasicStepLast_) basic_.Execute(receiver);
}

bool skcK_PickStep::ChooseOption(int item) {
  if (!IsActive() || !optionsShown_) return false;
  if (item != 1 && item != 2) return true;
  chainPick_ = item == 2;
  rememberedPickOption = item;
  if (skc_PDO* pdo = skcK_GetToolset()->SketchPDO()) pdo->chainPick = chainPick_;
  return true;
}

void skcK_PickStep::Offer(g3d_Point const box[2], bool area, bool remove) {
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  gsl_Point const a = PlanePoint(*pdo, box[0].x, box[0].y);
  gsl_Point const b = PlanePoint(*pdo, box[1].x, box[1].y);
  std::vector<skm_Pick> found;
  if (area) {
    found = pdo->PickInside(gp_Pnt2d(std::min(a.X(), b.X()), std::min(a.Y(), b.Y())),
                            gp_Pnt2d(std::max(a.X(), b.X()), std::max(a.Y(), b.Y())));
  } else {
    gsl_Point const centre(0.5 * (a.X() + b.X()), 0.5 * (a.Y() + b.Y()), 0.0);
    double const aperture = 0.5 * std::max(std::fabs(b.X() - a.X()), std::fabs(b.Y() - a.Y()));
    found = pdo->PickAllAt(skm_FromGsl(centre), aperture);
  }
  std::vector<gru_HitList::Hit> offered;
  for (skm_Pick const& p : found) {
    offered.push_back(HitOf(p));
    // By chain, a curve brings the curves joined to it.
    if (chainPick_ && p.kind == 2)
      for (unsigned id : pdo->Chain(p.id))
        if (id != p.id) offered.push_back({2, id, p.point.X(), p.point.Y(), p.point.Z(), 0.0});
  }
  if (remove) {
    for (auto const& h : offered) hits_.Remove(h);
    return;
  }
  hits_.Offer(offered);
}

void skcK_PickStep::PickChanged() {
  if (!IsActive() || !pick_) return;
  skcK_Toolset* t = skcK_GetToolset();
  skc_PDO* pdo = t->SketchPDO();
  if (!pdo) return;
  bool const area = pick_->IsDraggingArea();
  g3d_Point box[2];
  pick_->GetPickBox(box);
  if (!singlePick_ && (area || chainPick_))
    hits_.SelectAll();
  else
    hits_.SelectFirst();
  bool const preselect = pdo->GetPreSelectOn();
  pdo->SetPreSelectOn(false);
  if (hook_) hook_->PickMadeHook();
  int const action = pick_->Action();
  switch (action) {
    case modC_PICK_NEW:
      hits_.Clear();
      selections.Clear();
      if (pdo->pickPreselection && pdo->Preselection().kind != 0) {
        skc_HitRecord const& h = pdo->Preselection();
        hits_.Offer({{h.kind, unsigned(h.id), h.position.X(), h.position.Y(), h.position.Z(), 0.0}});
      } else {
        Offer(box, area, false);
      }
      break;
    case modC_PICK_ADD:
      hits_.Mark();
      Offer(box, area, false);
      break;
    case modC_PICK_REMOVE: Offer(box, false, true); break;
    case modC_PICK_NEXT: hits_.CycleForward(false); break;
    case modC_PICK_PREVIOUS: hits_.CycleBackward(false); break;
    default: break;
  }
  pdo->ClearSelection();
  for (auto const& h : hits_.Hits())
    pdo->AppendSelection({h.kind, int(h.id), gsl_Point(h.x, h.y, h.z), h.kind == 2 ? int(h.id) : -1, 0});
  pdo->SetPreSelectOn(preselect);
  t->RefreshScene();
  if (action == modC_PICK_REMOVE) return;
  int const candidates = hits_.NumHits();
  if (singlePick_) {
    if (action == modC_PICK_ACCEPT) hits_.Prune();
    if (action == modC_PICK_ACCEPT || candidates == 1 || (candidates > 1 && !waitForDisambiguation_)) {
      disambiguating_ = false;
      Finish();
      return;
    }
    if (candidates > 1) {
      disambiguating_ = true;
      pick_->Disambiguate();
    }
    return;
  }
  if (area || chainPick_) return;
  if (action == modC_PICK_ACCEPT) {
    disambiguating_ = false;
    hits_.Prune();
  } else if (candidates > 1) {
    disambiguating_ = true;
    pick_->Disambiguate();
  }
}

void skcK_PickStep::CursorMoved() {
  if (!IsActive() || !pick_) return;
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  if (!pdo) return;
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  bool const pressed = pick_->IsDraggingArea();
  g3d_Point const at = pick_->GetLocation();
  if (pressed) {
    if (!singlePick_ && !(hook_ && hook_->SuppressRubberBandHook()) && scene) {
      g3d_Point box[2];
      pick_->GetPickBox(box);
      scene->SetRectRubberBand(box[0], box[1]);
    }
    pdo->chainPick = false;
    pdo->SetPreSelectOn(false);
  } else {
    pdo->SetPreSelectOn(true);
    g3d_Point box[2];
    pick_->GetPickBox(box);
    gsl_Point const a = PlanePoint(*pdo, box[0].x, box[0].y), b = PlanePoint(*pdo, box[1].x, box[1].y);
    pdo->PreSelect(gsl_Point(0.5 * (a.X() + b.X()), 0.5 * (a.Y() + b.Y()), 0.0),
                   0.5 * std::max(std::fabs(b.X() - a.X()), std::fabs(b.Y() - a.Y())));
    pdo->chainPick = chainPick_;
  }
  if (hook_) hook_->PointerMotionHook(PlanePoint(*pdo, at.x, at.y), pressed);
  if (scene) {
    scene->RefreshOverlay();
    scene->ClearRectRubberBand();
  }
}

void skcK_PickStep::Finish() {
  DropMethods();
  selections.Clear();
  for (auto const& h : hits_.Hits())
    selections.Append({h.kind, int(h.id), gsl_Point(h.x, h.y, h.z), h.kind == 2 ? int(h.id) : -1, 0});
  hits_.Report();
  if (Receiver()) Receiver()->ResumeOption();
  basic_.Cancel();
  modC_Step::Done();
}

void skcK_PickStep::Done() {
  if (!IsActive()) return;
  if (!skcK_GetToolset()->SketchPDO()) return;
  if (hits_.Count() > 0) {
    Finish();
    return;
  }
  if (Receiver() && Receiver()->FirstStep(this)) {
    Receiver()->EndMode();
    return;
  }
  cmdC_GetWIP()->Warning(skcK_LabelMap::LabelString(skcK_CANNOT_CONTINUE));
}

void skcK_PickStep::Cancel() {
  DropMethods();
  basic_.Cancel();
  modC_Step::Cancel();
}

void skcK_PickStep::Suspend() {
  if (pick_) pick_->Deactivate();
  basic_.Suspend();
  modC_Step::Suspend();
}

void skcK_PickStep::Resume() {
  if (pick_) {
    pick_->Activate();
    if (disambiguating_) pick_->Disambiguate();
  }
  basic_.Resume();
  modC_Step::Resume();
}

void skcK_PickStep::SetEntityFilter(unsigned kinds) {
  entityKinds = kinds;
  if (skc_PDO* pdo = skcK_GetToolset()->SketchPDO())
    pdo->SetPickFilter(int(entityKinds), int(typeFilter), singlePick_ ? 0 : 1);
}

void skcK_PickStep::ClearSelections() {
  hits_.Clear();
  selections.Clear();
}

void skcK_PickStep::HighlightSelections(bool on) {
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  if (!pdo) return;
  for (skc_HitRecord const& h : selections) pdo->HighlightHit(h, on);
}

bool skcK_PickStep::getPickData(omu_PrimTuple& data) {
  skcK_SketchCmd const& cmd = skcK_GetToolset()->Command();
  omu_PrimTuple sketch(0), picked(0);
  cow_String current("currentSketch = ");
  current << cmd.SketchVariable().Name() << "\n";
  sketch.Put(current);
  for (skc_HitRecord const& h : selections) {
    omu_TempVariable const* variable = h.kind == 2    ? &cmd.GeometryVariable()
                                       : h.kind == 1  ? &cmd.VerticesVariable()
                                       : h.kind == 4  ? &cmd.DimensionsVariable()
                                       : h.kind == 16 ? &cmd.ConstraintsVariable()
                                                      : nullptr;
    if (!variable) continue;
    cow_String entry(variable->Name());
    entry << "[" << h.id << "]";
    picked.Put(entry);
  }
  data = omu_PrimTuple(0);
  data.Put(sketch);
  data.Put(picked);
  pickData_ = std::make_unique<omu_PrimTuple>(data);
  return true;
}
