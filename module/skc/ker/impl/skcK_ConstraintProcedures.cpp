#include "skcK_ConstraintProcedures.h"

#include <string>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"
#include "skc_SessionOptions.h"

skcK_ConstraintProcedure::~skcK_ConstraintProcedure() {
  if (clearOnExit_) skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
}

void skcK_ConstraintProcedure::Start(omu_Primitive const*) { ExecuteStartStep(FirstName(), FirstPick()); }

skcK_PickStep* skcK_ConstraintProcedure::NewPick(int id, char const* prompt, unsigned kinds, unsigned filter,
                                                 bool one) {
  auto* step = OwnedStep<skcK_PickStep>(SketchModeType(0), kinds, one, id, filter, true);
  step->setPrompt(atr_String(prompt));
  return step;
}

void skcK_ConstraintProcedure::StartOver() {
  skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH);
  ClearStepStk();
  ExecuteStep(FirstPick(), true, true);
}

skc_HitRecord const* skcK_ConstraintProcedure::Picked(modC_Step* step, int id) {
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  if (!pick || step->StepId() != id || pick->selections.Length() == 0) return nullptr;
  return &pick->GetSelection(0);
}

// Pair chains -----------------------------------------------------------------------

skcK_PickStep* skcK_PairChainProcedure::FirstPick() { return NewPick(1, Prompt(), 2, Filter(), false); }

void skcK_PairChainProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  if (!pick || step->StepId() != 1) return;
  if (pick->selections.Length() == 1) {
    Warn(OneOnly());
    Repeat();
    return;
  }
  cow_List<int> ids;
  for (skc_HitRecord const& h : pick->selections) ids.Append(h.id);
  skcK_SketchCmd const cmd = Writer();
  for (int i = 0; i + 1 < ids.Length(); ++i) {
    Issue(cmd, ids[i], ids[i + 1]);
    if (i > 0) ClearCommandFlag();
  }
  StartOver();
}

// Two picks -----------------------------------------------------------------------------

skcK_PickStep* skcK_TwoPickProcedure::FirstPick() {
  std::string const prompt = std::string("Select the first entity for the ") + Noun() + " constraint";
  return NewPick(1, prompt.c_str(), Kinds(), Filter(), true);
}

skcK_PickStep* skcK_TwoPickProcedure::SecondPick() {
  std::string const prompt = std::string("Select the second entity for the ") + Noun() + " constraint";
  return NewPick(2, prompt.c_str(), Kinds(), Filter(), true);
}

int skcK_TwoPickProcedure::Refused(skc_HitRecord const& second, char const*&) const {
  return second.id == first_.id && second.kind == first_.kind ? skcK_SAME_ENTITY : -1;
}

void skcK_TwoPickProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (skc_HitRecord const* first = Picked(step, 1)) {
    first_ = *first;
    ExecuteStep(SecondPick(), true, true);
    return;
  }
  skc_HitRecord const* second = Picked(step, 2);
  if (!second) return;
  char const* text = nullptr;
  int const label = Refused(*second, text);
  if (label >= 0 || text) {
    if (text)
      Warn(text);
    else
      Warn(label);
    Repeat();
    return;
  }
  Issue(Writer(), *second);
  StartOver();
}

int skcK_ConCoincidentProcedure::Refused(skc_HitRecord const& second, char const*& text) const {
  int const same = skcK_TwoPickProcedure::Refused(second, text);
  if (same >= 0) return same;
  if (first_.kind != 2 || second.kind != 2) return -1;
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  skc_Geom const* a = s ? s->ConstGetGeom(first_.id) : nullptr;
  skc_Geom const* b = s ? s->ConstGetGeom(second.id) : nullptr;
  if (!a || !b) return -1;
  if (a->DynTypeId() != b->DynTypeId()) return skcK_TYPES_DO_NOT_MATCH;
  if (a->IsA(skc_Spline::TypeId)) text = "Cannot create coincident constraint between two splines or nurbs.";
  return -1;
}

skcK_PickStep* skcK_ConConcentricProcedure::FirstPick() {
  return NewPick(1, "Select the first circle/arc/vertex for the concentric constraint", 3, 8, true);
}

skcK_PickStep* skcK_ConConcentricProcedure::SecondPick() {
  if (first_.kind == 1) return NewPick(2, "Select the second circle/arc for the concentric constraint", 2, 8, true);
  return NewPick(2, "Select the second circle/arc/vertex for the concentric constraint", 3, 8, true);
}

// One pick ----------------------------------------------------------------------------------

void skcK_OnePickProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  skc_HitRecord const* picked = Picked(step, 1);
  if (!picked) return;
  Issue(Writer(), *picked);
  StartOver();
}

// Automatic constraints -----------------------------------------------------------------------

void skcK_ConAutomaticProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  if (!pick || step->StepId() != 1) return;
  cow_List<int> ids;
  for (skc_HitRecord const& h : pick->selections)
    if (h.kind == 2) ids.Append(h.id);
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  int const before = s ? s->NmrConstraints(true) : 0;
  Writer().AutoConstrain(ids);
  s = skcK_GetToolset()->GetSketch();
  int const added = (s ? s->NmrConstraints(true) : 0) - before;
  cmdC_GetWIP()->Verbose(atr_String((std::to_string(added) + " constraints added\n").c_str()));
  ClearStepStk();
  ExecuteStep(FirstPick(), true, true);
}

// Symmetry -------------------------------------------------------------------------------------

skcK_PickStep* skcK_ConSymmetryProcedure::EntityPick(int id) {
  return NewPick(id,
                 id == 2 ? "Select the first entity for the symmetry constraint"
                         : "Select the second entity for the symmetry constraint",
                 3, 0, true);
}

void skcK_ConSymmetryProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto same = [](skc_HitRecord const& a, skc_HitRecord const& b) { return a.id == b.id && a.kind == b.kind; };
  if (skc_HitRecord const* axis = Picked(step, 1)) {
    axis_ = *axis;
    ExecuteStep(EntityPick(2), true, true);
    return;
  }
  if (skc_HitRecord const* first = Picked(step, 2)) {
    if (same(*first, axis_)) {
      Warn(skcK_SYMMETRY_AXIS_SELECTED);
      Repeat();
      return;
    }
    first_ = *first;
    ExecuteStep(EntityPick(3), true, true);
    return;
  }
  skc_HitRecord const* picked = Picked(step, 3);
  if (!picked) return;
  skc_HitRecord const second = *picked;
  int label = -1;
  if (second.kind != first_.kind)
    label = skcK_TYPES_DO_NOT_MATCH;
  else if (second.id == first_.id)
    label = skcK_SAME_ENTITY;
  else if (same(second, axis_))
    label = skcK_SYMMETRY_AXIS_SELECTED;
  if (label >= 0) {
    Warn(label);
    Repeat();
    return;
  }
  bool const geometries = first_.kind == 2;
  if (geometries) {
    skc_Sketch const* s = skcK_GetToolset()->GetSketch();
    skc_Geom const* a = s ? s->ConstGetGeom(first_.id) : nullptr;
    skc_Geom const* b = s ? s->ConstGetGeom(second.id) : nullptr;
    if (a && b && a->DynTypeId() != b->DynTypeId()) {
      showStepErrorDialog(atr_Translate("The types of entities do not match."), false, 1);
      // The dialog is about this pick: the step waits for another.
      Repeat();
      return;
    }
  }
  try {
    Writer().SymmetryConstraint(first_.id, second.id, axis_.id, geometries);
  } catch (nex_TextException const& e) {
    showStepErrorDialog(e.UserReport(), true, 1);
    return;
  }
  skcK_Toolset* t = skcK_GetToolset();
  t->ClearSOL(skcK_DO_NOT_REFRESH);
  ClearStepStk();
  if (skc_PDO* pdo = t->SketchPDO()) pdo->HighlightHit(axis_, true);
  ExecuteStep(EntityPick(2), true, true);
}

// Equal distance ---------------------------------------------------------------------------------

void skcK_ConMidpointProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (skc_HitRecord const* first = Picked(step, 1)) {
    first_ = *first;
    ExecuteStep(first_.kind == 1 ? NewPick(2, "Select the next vertex for the equal distance constraint", 1, 0, true)
                                 : NewPick(2, "Select the next line for the equal distance constraint", 2, 4, true),
                true, true);
    return;
  }
  if (skc_HitRecord const* second = Picked(step, 2)) {
    int const label = second->id == first_.id     ? skcK_SAME_ENTITY
                      : second->kind != first_.kind ? skcK_TYPES_DO_NOT_MATCH
                                                    : -1;
    if (label >= 0) {
      Warn(label);
      Repeat();
      return;
    }
    second_ = *second;
    ExecuteStep(NewPick(3,
                        first_.kind == 2 ? "Select a vertex that will be equi-distant from the two lines"
                                         : "Select a vertex that will be equi-distant from the two vertices",
                        1, 0, true),
                true, true);
    return;
  }
  skc_HitRecord const* vertex = Picked(step, 3);
  if (!vertex) return;
  bool const lines = first_.kind == 2;
  if (lines) {
    skc_Sketch const* s = skcK_GetToolset()->GetSketch();
    skc_Vertex const* v = s ? s->ConstGetVertex(vertex->id) : nullptr;
    cow_List<int> const owners = v ? v->GetOwnerIds() : cow_List<int>();
    if (owners.Contains(first_.id) || owners.Contains(second_.id)) {
      Warn("The vertex selected cannot be a vertex of either of the two sketch geometries selected previously.");
      Repeat();
      return;
    }
  } else if (vertex->id == first_.id || vertex->id == second_.id) {
    Warn("The vertex selected cannot be the same as either of the two vertices selected previously.");
    Repeat();
    return;
  }
  Writer().EqualDistanceConstraint(first_.id, second_.id, vertex->id, lines);
  ClearStepStk();
  ExecuteStep(FirstPick(), true, true);
}

// Automatic dimensions ------------------------------------------------------------------------------

skcK_PickStep* skcK_ConDimAutoProc::FirstPick() {
  skcK_PickStep* step = NewPick(1, "Select the entities to dimension", 2, 0, false);
  step->BasicStep().AddToggle(cow_String("selectautoconstrain"), atr_Translate("Also auto-constrain entities"),
                              autoConstrain_);
  return step;
}

// Its step runs at once: the mode never warns of dependents.
void skcK_ConDimAutoProc::Start(omu_Primitive const*) { ExecuteStep(FirstPick(), true, true); }

void skcK_ConDimAutoProc::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  if (!pick || step->StepId() != 1) return;
  autoConstrain_ = pick->BasicStep().Toggle(cow_String("selectautoconstrain"));
  cow_List<int> ids;
  for (skc_HitRecord const& h : pick->selections)
    if (h.kind == 2) ids.Append(h.id);
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  int const constraints = s ? s->NmrConstraints(true) : 0, dimensions = s ? s->NmrDimensions() : 0;
  std::string text;
  if (autoConstrain_) {
    Writer().AutoConstrainAndDimension(ids);
    s = skcK_GetToolset()->GetSketch();
    text = std::to_string((s ? s->NmrConstraints(true) : 0) - constraints) + " constraints added, " +
           std::to_string((s ? s->NmrDimensions() : 0) - dimensions) + " dimensions added\n";
  } else {
    Writer().AutoDimension(ids);
    s = skcK_GetToolset()->GetSketch();
    text = std::to_string((s ? s->NmrDimensions() : 0) - dimensions) + " dimensions added\n";
  }
  cmdC_GetWIP()->Verbose(atr_String(text.c_str()));
  ClearStepStk();
  ExecuteStep(FirstPick(), true, true);
}
