#include "skcK_EditProcedures.h"

#include <algorithm>

#include "atr_Translate.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_Factories.h"

double skcK_BlendProcedure::processRadius = -1.0;
double skcK_RotateProcedure::processAngle = 45.0;
double skcK_ScaleProcedure::processFactor = 1.0;
double skcK_OffsetProcedure::processDistance = 1.0;
int skcK_OffsetProcedure::lastSketchStamp = 0;
bool skcK_OffsetProcedure::flipped = false;
bool skcK_OffsetProcedure::filletCorners = false;

namespace {
skc_Sketch const* Open() { return skcK_GetToolset()->GetSketch(); }

// The first selection of a finished pick step (null: none).
skc_HitRecord const* FirstOf(modC_Step* step) {
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  return pick && pick->selections.Length() > 0 ? &pick->GetSelection(0) : nullptr;
}

modC_FloatStep* Value(modC_Procedure* p, double value, int id, char const* name, double lower, double upper,
                      char const* prompt) {
  auto* step = p->OwnedStep<modC_FloatStep>(p, value, id, name, lower, upper, true, true, false);
  step->setPrompt(atr_String(prompt));
  return step;
}
}  // namespace

// ---- undo, redo, reset view ---------------------------------------------------------

void skcK_OneShotProcedure::Start(omu_Primitive const*) {
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!NeedsShownSketch() || (pdo && pdo->ShowsSketch())) {
    if (ExecuteStartStep("", nullptr)) return;
    Issue(Writer());
  }
  EndMode();
}

void skcK_OneShotProcedure::StepDoneHook(modC_Step* step) { WarningStepDone(*step); }

// ---- delete ------------------------------------------------------------------------------

unsigned skcK_DeleteProcedure::KindsOfEntry(int entry) {
  switch (entry) {
    case 1: return 23;
    case 2: return 3;
    case 3: return 4;
    case 4: return 16;
    default: return 0;
  }
}

int skcK_DeleteProcedure::EntryOfKinds(unsigned kinds) {
  switch (kinds) {
    case 3: return 2;
    case 4: return 3;
    case 16: return 4;
    default: return 1;
  }
}

skcK_DeleteProcedure::~skcK_DeleteProcedure() { skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH); }

skcK_PickStep* skcK_DeleteProcedure::NewPick(bool first) {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), kinds_, false, 1, 256, false);
  cow_List<cow_String> entries;
  for (char const* e : {"Any", "Geometry", "Dimensions", "Constraints"}) entries.Append(cow_String(e));
  // Combo positions count from 0, entries from 1.
  pick_->BasicStep().AddComboBox(cow_String("Type"), atr_Translate("Type"), entries,
                                 first ? 0 : EntryOfKinds(kinds_) - 1);
  pick_->setPrompt(atr_String(first ? "Select the entities to delete " : "Select the entities to delete. Scope:"));
  return pick_;
}

void skcK_DeleteProcedure::Start(omu_Primitive const*) { ExecuteStartStep("pickStep", NewPick(true)); }

void skcK_DeleteProcedure::ValueChangedHook(modC_Step* step) {
  if (!pick_ || step != &pick_->BasicStep()) return;
  unsigned const kinds = KindsOfEntry(pick_->BasicStep().ComboItem(cow_String("Type")) + 1);
  if (kinds == 0) return;
  pick_->SetEntityFilter(kinds);
  kinds_ = pick_->entityKinds;
}

void skcK_DeleteProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != pick_ || step->StepId() != 1) return;
  cow_List<int> geoms, vertices, dims, constraints;
  for (skc_HitRecord const& h : pick_->selections) {
    if (!(unsigned(h.kind) & kinds_)) continue;
    if (h.kind == 2) geoms.Append(h.id);
    if (h.kind == 1) vertices.Append(h.id);
    if (h.kind == 4) dims.Append(h.id);
    if (h.kind == 16) constraints.Append(h.id);
  }
  Writer().Delete(geoms, vertices, dims, constraints);
  ClearStepStk();
  ExecuteStep(NewPick(false), true, true);
}

// ---- blend -----------------------------------------------------------------------------------

skcK_PickStep* skcK_BlendProcedure::CurvePick(int id) {
  auto* step = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, true, id, 128, true);
  step->setPrompt(atr_String(id == 2 ? "Select the first entity near the end to be filleted"
                                     : "Select the second entity near the end to be filleted"));
  (id == 2 ? first_ : second_) = step;
  return step;
}

void skcK_BlendProcedure::Start(omu_Primitive const*) {
  radius_ = processRadius;
  if (radius_ < 0.0) {
    skc_Sketch const* s = Open();
    radius_ = (s ? s->DisplayOptions().sheetSize : 200.0) / 100.0;
  }
  value_ = Value(this, radius_, 1, "Fillet Radius", 0.0001, 1000000.0, "Fillet radius:");
  ExecuteStartStep("filletStep", value_);
}

void skcK_BlendProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  switch (step->StepId()) {
    case 1:
      if (step != value_) return;
      radius_ = processRadius = value_->Value();
      ExecuteStep(CurvePick(2), true, true);
      return;
    case 2:
      if (skc_HitRecord const* h = step == first_ ? FirstOf(step) : nullptr) {
        geom1_ = h->id;
        point1_ = h->position;
        ExecuteStep(CurvePick(3), true, true);
      }
      return;
    case 3: {
      skc_HitRecord const* h = step == second_ ? FirstOf(step) : nullptr;
      if (!h) return;
      geom2_ = h->id;
      point2_ = h->position;
      if (geom1_ == geom2_) {
        Warn(skcK_SAME_ENTITY);
        Repeat();
        return;
      }
      try {
        Writer().FilletByRadius(geom1_, geom2_, point1_, point2_, radius_);
      } catch (nex_TextException const& e) {
        showStepErrorDialog(e.UserReport(), true, 1);
        return;
      }
      ClearStepStk();
      ExecuteStep(CurvePick(2), true, true);
      return;
    }
    case 99: Backup(); return;
    default: return;
  }
}

void skcK_BlendProcedure::BackupHook(modC_Step* step) {
  skcK_BaseProcedure::BackupHook(step);
  skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
}

void skcK_BlendProcedure::CancelHook() { skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH); }

void skcK_BlendProcedure::StepAbortHook(modC_Step*) { skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH); }

// ---- the transform family ------------------------------------------------------------------

skcK_TransformProcedure::~skcK_TransformProcedure() {
  if (Open()) skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
}

void skcK_TransformProcedure::Start(omu_Primitive const*) {
  choice_ = OwnedStep<modC_YesNoStep>(this, "choiceStepFirst", 1, 1, false);
  choice_->appendButtonLabel(atr_Translate("Copy"), cow_String("Copy"));
  choice_->appendButtonLabel(atr_Translate("Move"), cow_String("Move"));
  choice_->setPrompt(atr_String((std::string("Select the type of ") + Operation() + " operation: ").c_str()));
  ExecuteStep(choice_, true, true);
}

skcK_PickStep* skcK_TransformProcedure::EntityPick(bool firstPass) {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), firstPass ? 3 : 2, false, 2, firstPass ? 256 : 0, true);
  pick_->setPrompt(atr_String((std::string("Select the entities to ") + Verb()).c_str()));
  return pick_;
}

skcK_PointStep* skcK_TransformProcedure::PointStep(int mode, int id, gsl_Point const* anchor, char const* prompt) {
  auto* step = OwnedStep<skcK_PointStep>(SketchModeType(mode), id, anchor, nullptr, Open(), nullptr);
  step->setPrompt(atr_String(prompt));
  return step;
}

void skcK_TransformProcedure::TakeSelection(modC_Step* step) {
  geoms_ = cow_List<int>();
  vertices_ = cow_List<int>();
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  if (!pick) return;
  for (skc_HitRecord const& h : pick->selections) (h.kind == 2 ? geoms_ : vertices_).Append(h.id);
}

void skcK_TransformProcedure::Present(cow_List<int>& geoms, cow_List<int>& spots) const {
  skc_Sketch const* s = Open();
  geoms = s ? s->GetGeomIds(true) : cow_List<int>();
  spots = cow_List<int>();
  if (!s || vertices_.Length() == 0) return;
  for (int v : s->GetVertexIds())
    if (s->ConstGetVertex(v)->IsSpot()) spots.Append(v);
}

void skcK_TransformProcedure::FollowCopies(cow_List<int> const& geomsBefore, cow_List<int> const& spotsBefore) {
  if (!copy_) return;
  cow_List<int> geoms, spots;
  Present(geoms, spots);
  geoms_ = cow_List<int>();
  vertices_ = cow_List<int>();
  for (int g : geoms)
    if (!geomsBefore.Contains(g)) geoms_.Append(g);
  for (int v : spots)
    if (!spotsBefore.Contains(v)) vertices_.Append(v);
  copy_ = false;
}

void skcK_TransformProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step == choice_ && step->StepId() == 1) {
    copy_ = choice_->GetChoice() == 0;
    AfterChoice();
    return;
  }
  if (step == pick_ && step->StepId() == 2) {
    TakeSelection(step);
    AfterPick();
    return;
  }
  Answered(step);
}

void skcK_TransformProcedure::PickAgain() {
  geoms_ = cow_List<int>();
  vertices_ = cow_List<int>();
  ClearStepStk();
  ExecuteStartStep("pickStep", EntityPick(false));
}

void skcK_TranslateProcedure::AfterPick() {
  start_ = PointStep(1, 3, nullptr, "Pick a start position for the translation vector--or enter X,Y:");
  ExecuteStep(start_, true, true);
}

void skcK_TranslateProcedure::Answered(modC_Step* step) {
  if (step == start_ && step->StepId() == 3) {
    start_->GetPoint(from_);
    skcK_GetToolset()->LoadSketchPDO(skcK_DO_NOT_REFRESH);
    end_ = PointStep(2, 4, &from_, "Pick an endpoint for the translation vector--or enter X,Y:");
    ExecuteStep(end_, true, true);
    return;
  }
  if (step != end_ || step->StepId() != 4) return;
  end_->GetPoints(from_, to_);
  if (from_.X() == to_.X() && from_.Y() == to_.Y() && from_.Z() == to_.Z()) {
    Warn(skcK_COINCIDENT_POINT);
    Repeat();
    return;
  }
  cow_List<int> geoms, spots;
  Present(geoms, spots);
  Writer().Move(to_.X() - from_.X(), to_.Y() - from_.Y(), geoms_, vertices_, copy_);
  FollowCopies(geoms, spots);
  ClearStepStk();
  AfterPick();
}

void skcK_CentredTransformProcedure::AfterPick() {
  centre_ = PointStep(1, 3, nullptr, CentrePrompt());
  ExecuteStep(centre_, true, true);
}

void skcK_CentredTransformProcedure::Answered(modC_Step* step) {
  if (step == centre_ && step->StepId() == 3) {
    centre_->GetPoint(at_);
    value_ = ValueStep();
    ExecuteStep(value_, true, true);
    return;
  }
  if (step == value_ && step->StepId() == 4) Apply(Writer(), value_->Value());
}

modC_FloatStep* skcK_RotateProcedure::ValueStep() {
  return Value(this, processAngle, 4, "Rotation Angle", -360.0, 360.0, "Angle of rotation:");
}

void skcK_RotateProcedure::Apply(skcK_SketchCmd const& cmd, double value) {
  processAngle = value;
  cow_List<int> geoms, spots;
  Present(geoms, spots);
  cmd.Rotate(at_, processAngle, geoms_, vertices_, copy_);
  FollowCopies(geoms, spots);
  ClearStepStk();
  AfterPick();
}

modC_FloatStep* skcK_ScaleProcedure::ValueStep() {
  return Value(this, processFactor, 4, "Scale factor", -100000.0, 100000.0, "Scale factor:");
}

void skcK_ScaleProcedure::Apply(skcK_SketchCmd const& cmd, double value) {
  processFactor = value;
  cmd.Scale(processFactor, at_, geoms_, vertices_, copy_);
  PickAgain();
}

void skcK_MirrorProcedure::AfterChoice() {
  line_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, true, 3, 4, true);
  line_->setPrompt(atr_String("Pick the mirror line"));
  ExecuteStep(line_, true, true);
}

void skcK_MirrorProcedure::Answered(modC_Step* step) {
  skc_HitRecord const* h = step == line_ && step->StepId() == 3 ? FirstOf(step) : nullptr;
  if (!h) return;
  mirrorLine_ = h->id;
  ExecuteStartStep("pickStep", EntityPick(true));
}

void skcK_MirrorProcedure::AfterPick() {
  Writer().Mirror(mirrorLine_, geoms_, vertices_, copy_);
  PickAgain();
}

// ---- offset ----------------------------------------------------------------------------------

skcK_OffsetProcedure::~skcK_OffsetProcedure() {
  ShowSketch(skcK_GetNamedConstSketch(skcK_GetToolset()->GetSketchName()), false);
}

void skcK_OffsetProcedure::NewCopy() { copy_ = ShowNewWorkingCopy(false); }

void skcK_OffsetProcedure::ShowOpen() {
  ShowSketch(Open(), false);
  copy_.reset();
}

skcK_PickStep* skcK_OffsetProcedure::NewPick() {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, false, 1, 128, true);
  pick_->SetShowPickOptions(true);
  pick_->BasicStep().AddToggle(cow_String("Fillet Corners"), atr_Translate("Fillet corners"), filletCorners);
  pick_->setPrompt(atr_String("Select the entities to offset"));
  return pick_;
}

void skcK_OffsetProcedure::Start(omu_Primitive const*) {
  NewCopy();
  ExecuteStartStep("pickStep", NewPick());
}

void skcK_OffsetProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (!copy_) {
    EndMode();
    return;
  }
  switch (step->StepId()) {
    case 1: {
      if (step != pick_) return;
      selected_.Clear();
      for (skc_HitRecord const& h : pick_->selections) selected_.SetBit(uint32_t(h.id));
      if (selected_.IsEmpty()) {
        showStepErrorDialog(atr_Translate("Nothing selected."), false, 1);
        Repeat();
        return;
      }
      skc_Sketch const* s = Open();
      int const stamp = s ? int(s->GetID()) : 0;
      if (stamp != lastSketchStamp) {
        processDistance = distance_ = s->DisplayOptions().GetGridSize();
        lastSketchStamp = stamp;
      }
      filletCorners = pick_->BasicStep().Toggle(cow_String("Fillet Corners"));
      value_ = Value(this, distance_, 2, "Offset Distance", 1e-05, 100000.0, "Offset distance:");
      ExecuteStep(value_, true, true);
      return;
    }
    case 2:
      if (step != value_) return;
      distance_ = processDistance = value_->Value();
      Preview();
      return;
    case 3: {
      if (step != side_) return;
      if (side_->GetChoice() == 1) {
        NewCopy();
        flipped = !flipped;
        PopStep();
        Preview();
        return;
      }
      ShowOpen();
      try {
        Writer().Offset(selected_, flipped, distance_, filletCorners);
      } catch (nex_TextException const& e) {
        showStepErrorDialog(e.UserReport(), false, 1);
        return;
      }
      ClearStepStk();
      selected_.Clear();
      NewCopy();
      ExecuteStep(NewPick(), true, true);
      return;
    }
    default: return;
  }
}

void skcK_OffsetProcedure::Preview() {
  if (!copy_) return;
  if (!skc_GeomFactory(copy_.get(), 2).CreateOffset(selected_, distance_, flipped, filletCorners, 4)) {
    showStepErrorDialog(atr_Translate("Cannot create an offset."), false, 1);
    // The distance waits for another value.
    Repeat();
    return;
  }
  ShowSketch(copy_.get(), true);
  side_ = OwnedStep<modC_YesNoStep>(this, "choiceStep", 3, 1, false);
  side_->appendButtonLabel(atr_Translate("OK"), cow_String("OK"));
  side_->appendButtonLabel(atr_Translate("Flip"), cow_String("Flip"));
  side_->setPrompt(atr_String("Is the offset shown on the correct side?"));
  ExecuteStep(side_, true, true);
}

void skcK_OffsetProcedure::BackupHook(modC_Step* step) {
  skcK_BaseProcedure::BackupHook(step);
  if (step && step->StepId() == 3 && Open()) NewCopy();
}
