#include "skcK_DragProcedure.h"

#include "atr_Translate.h"
#include "gdy_Scene.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"

bool skcK_DragProcedure::firstPathPointRecorded = false;

namespace {
void Expose() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(true)) scene->ExposeVP();
}
}  // namespace

skcK_DragProcedure::~skcK_DragProcedure() {
  skcK_Toolset* t = skcK_GetToolset();
  if (skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO()) {
    if (pdo->ShowsWorkingCopy()) {
      pdo->SetSketch(t->GetSketch());
      pdo->Rebuild();
    }
    pdo->dragging = false;
    pdo->pickPreselection = false;
  }
  Expose();
  grabbed_ = false;
  grab_.reset();
}

void skcK_DragProcedure::Start(omu_Primitive const*) { NewPass(); }

void skcK_DragProcedure::NewPass() {
  path_ = cow_List<gsl_Point>();
  grab_.reset();
  grabbed_ = false;
  if (skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO()) pdo->pickPreselection = false;
  // The old copy goes once the new one is shown.
  std::unique_ptr<skc_Sketch> copy = ShowNewWorkingCopy(true);
  copy_ = std::move(copy);
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 7, true, 1, 0, true);
  pick_->SetHookProcedure(this);
  pick_->SetWaitForDisambiguation(false);
  pick_->setPrompt(atr_String("Drag entity or dimension"));
  ExecuteStartStep("pickStep", pick_);
}

void skcK_DragProcedure::PointerMotionHook(gsl_Point const& at, bool pressed) {
  skcK_Toolset* t = skcK_GetToolset();
  skc_Sketch const* named = skcK_GetNamedConstSketch(t->GetSketchName());
  if (copy_ && named) copy_->DisplayOptions() = named->DisplayOptions();
  if (!pressed) {
    Expose();
    return;
  }
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!pdo || !copy_) return;
  pdo->dragging = true;
  if (!grab_) {
    skc_HitRecord const& pre = pdo->Preselection();
    if (pre.kind != 1 && pre.kind != 2 && pre.kind != 4) return;
    hit_ = pre;
    grabbed_ = true;
    entity_ = pre.id;
    typeId_ = pre.kind == 1 ? skc_Vertex::TypeId : pre.kind == 2 ? skc_Geom::TypeId : skc_Dim::TypeId;
    grab_ = std::make_unique<gsl_Point>(pre.position);
    if (skc_Geom const* g = pre.kind == 2 ? copy_->ConstGetGeom(entity_) : nullptr) {
      skm_Point on;
      if (g->GetPointFromParam(g->GetParamFromPoint(skm_FromGsl(pre.position)), on)) grab_ = std::make_unique<gsl_Point>(skm_ToGsl(on));
    }
    current_ = *grab_;
    firstPathPointRecorded = false;
    return;
  }
  gsl_Point snapped;
  current_ = t->SnapToGrid(at, 3.f, snapped) ? snapped : at;
  if (typeId_ == skc_Dim::TypeId) {
    if (skc_Dim* d = copy_->GetDimension(entity_)) d->SetTextPoint(gp_Pnt2d(current_.X(), current_.Y()));
  } else {
    cow_List<int> entities;
    entities.Append(entity_);
    cow_List<gsl_Vector> moves;
    moves.Append(current_ - *grab_);
    if (copy_->DynamicEvaluate(entities, typeId_, moves)) {
      if (!firstPathPointRecorded) {
        path_.Append(*grab_);
        firstPathPointRecorded = true;
      }
      path_.Append(current_);
    }
  }
  pdo->Rebuild();
  Expose();
}

void skcK_DragProcedure::PickMadeHook() {
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!pdo) return;
  pdo->SetPreselection(hit_);
  pdo->pickPreselection = grabbed_;
}

cow_List<gsl_Point> skcK_DragProcedure::Thinned(cow_List<gsl_Point> const& path) {
  cow_List<gsl_Point> out;
  int const n = path.Length();
  if (n == 0) return out;
  out.Append(path.ConstGet(0));
  for (int i = 1; i < n - 2; i += 10) out.Append(path.ConstGet(i));
  if (n > 1) out.Append(path.ConstGet(n - 1));
  return out;
}

void skcK_DragProcedure::IssueDrag() {
  if (!grabbed_) return;
  skcK_SketchCmd const cmd = Writer();
  if (typeId_ == skc_Dim::TypeId) {
    cmd.SetDimensionTextPoint(entity_, current_);
    return;
  }
  if (path_.Length() < 2) return;
  cmd.DragEntity(Thinned(path_), entity_, unsigned(typeId_));
}

void skcK_DragProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != pick_ || step->StepId() != 1) return;
  if (skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO()) {
    pdo->pickPreselection = false;
    pdo->dragging = false;
  }
  IssueDrag();
  ClearStepStk();
  NewPass();
}
