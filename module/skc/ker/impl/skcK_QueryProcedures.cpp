#include "skcK_QueryProcedures.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omu_PrimTuple.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"
#include "skc_PDO.h"

namespace {
void Expose() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->ExposeVP();
}

gdy_TransientEditor* Transient() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  return scene ? scene->GetGdyEditor()->GetTransientEditor() : nullptr;
}

void Print(atr_String const& text) { cmdC_GetWIP()->Verbose(text); }

// The translated text with its %d and %f conversions replaced in order by
// the values (a value for %d is taken whole).
atr_String Filled(char const* key, std::initializer_list<double> values) {
  std::string const format = atr_Translate(key).Std();
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char const c = i + 1 < format.size() ? format[i + 1] : '\0';
    if (format[i] == '%' && (c == 'd' || c == 'f') && next != values.end()) {
      char buf[64];
      if (c == 'd')
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(*next));
      else
        std::snprintf(buf, sizeof buf, "%f", *next);
      out += buf;
      ++next;
      ++i;
    } else {
      out += format[i];
    }
  }
  return atr_String(out.c_str());
}

// The two points that orient a line: a construction line's point and one
// along its angle, another geometry's first two vertices.
bool LinePoints(skc_Sketch const& s, int id, gp_Pnt2d& a, gp_Pnt2d& b) {
  skc_Geom const* g = s.ConstGetGeom(id);
  if (!g || g->Vertices().empty()) return false;
  a = s.VertexPoint(g->Vertex(0));
  if (g->IsA(skc_ConstructionLine::TypeId)) {
    b = gp_Pnt2d(a.X() + std::cos(g->Angle()), a.Y() + std::sin(g->Angle()));
    return true;
  }
  if (g->Vertices().size() < 2) return false;
  b = s.VertexPoint(g->Vertex(1));
  return true;
}

int SelectedId(modC_Step* step) {
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  return pick && pick->selections.Length() > 0 ? int(pick->GetSelection(0).id) : -1;
}
}  // namespace

bool skcK_QueryProcedure::CheckPreRequisites(atr_String& message) {
  if (skcK_GetToolset()->started) return true;
  message = atr_Translate("To use this tool a sketch must be displayed.");
  return false;
}

bool skcK_QueryProcedure::CheckPreRequisites() {
  atr_String message;
  if (CheckPreRequisites(message)) return true;
  cmdC_GetWIP()->Error(message);
  return false;
}

// ---- angle and distance ----------------------------------------------------------------

skcK_PickStep* skcK_PairQueryProcedure::NewPick(int id) {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), Kinds(), true, id, Filter(), true);
  pick_->setPrompt(atr_Translate(id == 1 ? FirstPrompt() : SecondPrompt()));
  return pick_;
}

void skcK_PairQueryProcedure::Start(omu_Primitive const*) { ExecuteStartStep("pick1Step", NewPick(1)); }

void skcK_PairQueryProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != pick_) return;
  if (step->StepId() == 1) {
    FirstPicked();
    first_ = SelectedId(step);
    ExecuteStep(NewPick(2), true, true);
    return;
  }
  if (step->StepId() != 2) return;
  second_ = SelectedId(step);
  if (second_ == first_) {
    Warn(skcK_SAME_ENTITY);
    Repeat();
    return;
  }
  Answer();
  ClearStepStk();
  skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
  ExecuteStep(NewPick(1), true, true);
}

skcK_AngleProcedure::~skcK_AngleProcedure() {
  if (gdy_TransientEditor* t = Transient()) t->ClearArrows();
}

void skcK_AngleProcedure::FirstPicked() {
  if (gdy_TransientEditor* t = Transient()) t->ClearArrows();
}

void skcK_AngleProcedure::Answer() {
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  gp_Pnt2d a1, b1, a2, b2;
  if (!s || !LinePoints(*s, First(), a1, b1) || !LinePoints(*s, Second(), a2, b2)) return;
  if (gdy_TransientEditor* t = Transient()) {
    for (auto const& line : {std::make_pair(a1, b1), std::make_pair(a2, b2)}) {
      double const mid[3] = {float((line.first.X() + line.second.X()) / 2), float((line.first.Y() + line.second.Y()) / 2),
                             0.0};
      double const along[3] = {float(line.second.X() - line.first.X()), float(line.second.Y() - line.first.Y()), 0.0};
      t->AddArrow(mid, along);
    }
    Expose();
  }
  gsl_Vector const v1(b1.X() - a1.X(), b1.Y() - a1.Y(), 0);
  gsl_Vector const v2(b2.X() - a2.X(), b2.Y() - a2.Y(), 0);
  double const degrees = v1.Angle(v2) * 180.0 / 3.141592653589793;
  Print(Filled("The angle between line %d and line %d is %f ", {double(First()), double(Second()), degrees}));
}

void skcK_DistanceProcedure::Answer() {
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  skc_Vertex const* v1 = s ? s->ConstGetVertex(First()) : nullptr;
  skc_Vertex const* v2 = s ? s->ConstGetVertex(Second()) : nullptr;
  if (!v1 || !v2) return;
  double const distance = v1->Point().Distance(v2->Point());
  Print(Filled("The distance between vertex %d and vertex %d is %f ", {double(First()), double(Second()), distance}));
}

// ---- query constraint ----------------------------------------------------------------

char const* skcK_QueryConstraintProcedure::TypeName(int type) {
  static char const* const names[] = {"Coincident", "Concentric", "Tangent",  "Parallel", "Perpendicular",
                                      "Fixed",      "Equal length", "Horizontal", "Vertical", "Normal",
                                      "Symmetry",   "Equal distance", "Equal radius"};
  return type >= 0 && type < int(sizeof names / sizeof names[0]) ? names[type] : "";
}

skcK_QueryConstraintProcedure::~skcK_QueryConstraintProcedure() {
  if (shown_ != -1) ShowConstraint(shown_, false);
}

skcK_PickStep* skcK_QueryConstraintProcedure::NewPick(char const* prompt) {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 16, true, 1, 0, true);
  pick_->setPrompt(atr_Translate(prompt));
  return pick_;
}

void skcK_QueryConstraintProcedure::Start(omu_Primitive const*) {
  ExecuteStartStep("pick1Step", NewPick("Select the Constraint "));
}

void skcK_QueryConstraintProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (shown_ != -1) ShowConstraint(shown_, false);
  if (step != pick_ || step->StepId() != 1) return;
  shown_ = SelectedId(step);
  ShowConstraint(shown_, true);
  ClearStepStk();
  ExecuteStep(NewPick("Select the constraint"), true, true);
}

// Hiding prints nothing: the shown constraint's lines were printed when it
// was shown. A constraint gone since does nothing.
void skcK_QueryConstraintProcedure::ShowConstraint(int id, bool on) {
  skcK_Toolset* t = skcK_GetToolset();
  skc_Sketch const* s = t->GetSketch();
  skc_Constraint const* c = s ? s->ConstGetConstraint(id) : nullptr;
  if (!c) return;
  skc_PDO* pdo = t->SketchPDO();
  if (pdo) pdo->Highlight(16, id, on);
  std::string entities;
  for (unsigned ref : c->References()) {
    bool const vertex = s->ConstGetVertex(int(ref)) != nullptr;
    if (!vertex && !s->ConstGetGeom(int(ref))) continue;
    if (pdo) pdo->Highlight(vertex ? 1 : 2, int(ref), on);
    entities += atr_Translate(vertex ? "Vertex " : "Geometry ").Std() + std::to_string(ref) + atr_Translate(" ").Std();
  }
  Expose();
  if (!on) return;
  Print(atr_String((atr_Translate("Constraint type: ").Std() + TypeName(c->Type())).c_str()));
  Print(atr_String((atr_Translate("Entities: ").Std() + entities).c_str()));
}

// ---- sketch detail ----------------------------------------------------------------

void skcK_SketchDetailProcedure::Start(omu_Primitive const*) {
  if (skc_Sketch const* s = skcK_GetToolset()->GetSketch()) {
    Print(Filled("Number of geometries: %d\nNumber of vertices: %d\nNumber of constraints: %d \nNumber of dimensions: "
                 "%d\nNumber of unconstrained DOF:%d ",
                 {double(s->NmrGeoms(false)), double(s->NmrVertices()), double(s->NmrConstraints(false)),
                  double(s->NmrDimensions()), double(s->DegreesOfFreedom())}));
  }
  EndMode();
}

// ---- highlight dimension ----------------------------------------------------------------

int skcK_HighlightDimProcedure::highlighted = -1;

void skcK_HighlightDimProcedure::Start(omu_Primitive const* argument) {
  auto const* given = dynamic_cast<omu_PrimTuple const*>(argument);
  skcK_Toolset* t = skcK_GetToolset();
  cow_String path;
  bool on = false;
  if (given) {
    omu_PrimTuple tuple(*given);
    tuple.Begin();
    tuple.Get(path);
    tuple.Get(on);
    try {
      tuple.End("");
    } catch (nex_Exception const&) {
      given = nullptr;
    }
  }
  skc_Sketch const* s = t->GetSketch();
  if (!given || !t->started || !s) {
    EndMode();
    return;
  }
  skc_PDO* pdo = t->SketchPDO();
  int const index = skc_Parameter::GetDimensionFromPath(path, *s);
  if (index == -1) {
    if (pdo) pdo->Highlight(4, highlighted, false);
    Expose();
    EndMode();
    return;
  }
  if (on && pdo) pdo->Highlight(4, highlighted, false);
  if (pdo) pdo->Highlight(4, index, on);
  highlighted = on ? index : -1;
  Expose();
  EndMode();
}

// ---- add parameter ----------------------------------------------------------------

void skcK_AddParameterProcedure::Start(omu_Primitive const*) {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 4, false, 1, 0, true);
  pick_->setPrompt(atr_Translate("Select dimensions to create parameters"));
  ExecuteStartStep("pick1Step", pick_);
}

void skcK_AddParameterProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step == pick_ && step->StepId() == 1) {
    skc_Sketch const* s = skcK_GetToolset()->GetSketch();
    std::remove(fileName);
    std::ofstream out(fileName, std::ios::out | std::ios::trunc);
    int const n = pick_->selections.Length();
    out << n << "\n";
    for (int i = 0; i < n; ++i) {
      int const id = int(pick_->GetSelection(i).id);
      skc_Dim const* d = s ? s->ConstGetDimension(id) : nullptr;
      out << id << "\t" << cow_String(d ? d->GetValue() : 0.0).Std() << "\t" << (d && d->IsReference() ? 1 : 0)
          << "\n";
    }
    out.close();
    if (!out) {
      cmdC_GetWIP()->Error(atr_String((atr_Translate("The parameter file cannot be written: ").Std() + fileName).c_str()));
    }
  }
  EndMode();
}
