#include "modC_Driver.h"

#include "mmgK_ModeFactory.h"
#include "modC_CompositeStep.h"
#include "gdy_Scene.h"
#include "modC_PickMethod.h"
#include "modC_PointInput.h"
#include "nex_Exception.h"
#include "psl_PickStep.h"

modC_Driver::~modC_Driver() {
  if (IsRunning()) procedure_->Cancel();
}

bool modC_Driver::StartMode(cow_String const& factoryName, cow_String const& modeName, omu_Primitive const* argument) {
  std::unique_ptr<modC_Procedure> p = mmgK_GetModeFactories()->MakeProcedure(factoryName, modeName);
  if (!p) return false;
  Start(std::move(p), argument);
  return true;
}

bool modC_Driver::StartMode(cow_String const& modeName, omu_Primitive const* argument) {
  std::unique_ptr<modC_Procedure> p = mmgK_GetModeFactories()->MakeProcedure(modeName);
  if (!p) return false;
  Start(std::move(p), argument);
  return true;
}

void modC_Driver::Start(std::unique_ptr<modC_Procedure> procedure, omu_Primitive const* argument) {
  if (IsRunning()) procedure_->Cancel();
  procedure_ = std::move(procedure);
  if (procedure_) procedure_->Install(argument);
}

modC_Step* modC_Driver::Step() const {
  if (!IsRunning()) return nullptr;
  modC_Step* top = procedure_->CurrentStep();
  if (!top || !top->IsActive()) return nullptr;
  return top->ActiveStep();
}

int modC_Driver::StepId() const {
  modC_Step* s = Step();
  return s ? s->StepId() : -1;
}

cow_String modC_Driver::StepName() const {
  modC_Step* s = Step();
  return s ? s->StepName() : cow_String();
}

atr_String modC_Driver::Prompt() const {
  modC_Step* s = Step();
  return s ? s->getPrompt() : atr_String();
}

cow_String modC_Driver::FormName() const {
  modC_Step* s = Step();
  return s ? s->FormName() : cow_String();
}

modC_StepKind modC_Driver::StepKind() const {
  modC_Step* s = Step();
  if (!s) NEX_THROW(nex_TextException(atr_String("No step is waiting for an answer")));
  return s->Kind();
}

modC_Step* modC_Driver::Waiting(char const* what) const {
  modC_Step* s = Step();
  if (!s) {
    atr_String m("No step is waiting for ");
    m << what;
    NEX_THROW(nex_TextException(m));
  }
  return s;
}

template <class S>
S* modC_Driver::Expect(char const* what) const {
  modC_Step* s = Waiting(what);
  S* typed = dynamic_cast<S*>(s);
  if (!typed) {
    atr_String m("The waiting step does not take ");
    m << what;
    NEX_THROW(nex_TextException(m));
  }
  return typed;
}

void modC_Driver::Pick(gdy_CompositeHitSet const& hits) {
  modC_PickStep* s = Expect<modC_PickStep>("picks");
  s->SetPicks(hits);
  s->Done();
}

void modC_Driver::Pick(gdy_CompositeHitSet const& hits, gdy_CompositeHitSet const& excluded) {
  modC_PickStep* s = Expect<modC_PickStep>("picks");
  s->SetPicks(hits);
  s->SetExcludedPicks(excluded);
  s->Done();
}

void modC_Driver::AddPicks(gdy_CompositeHitSet const& hits) { Expect<modC_PickStep>("picks")->AddPicks(hits); }

void modC_Driver::Type(cow_String const& text) {
  if (auto* point = dynamic_cast<psl_BasicPickStep*>(Step())) {
    point->KeyInPoint(text);
    point->Done();
    return;
  }
  if (auto* point = dynamic_cast<modC_PointInput*>(Step())) {
    if (!point->TakesKeyIn()) NEX_THROW(nex_TextException(atr_String("The waiting step takes no typed values")));
    modC_Step* s = Step();
    point->KeyInPoint(text);
    if (Step() == s) s->Done();
    return;
  }
  modC_KeyInStep* s = Expect<modC_KeyInStep>("typed values");
  s->SetText(text);
  s->Done();
}

void modC_Driver::PickPoint(double x, double y) { Expect<modC_PointInput>("points")->PickPoint(x, y); }

void modC_Driver::MoveCursor(double x, double y) {
  if (auto* input = dynamic_cast<modC_PickMethodInput*>(Step())) {
    modC_PickMethod& m = PickMethodOf(input);
    float sx, sy;
    ScreenPoint(x, y, sx, sy);
    m.SetLocation(sx, sy);
    input->CursorMoved();
    return;
  }
  Expect<modC_PointInput>("points")->CursorAt(x, y);
}

modC_PickMethod& modC_Driver::PickMethodOf(modC_PickMethodInput*& input) const {
  if (!input) input = Expect<modC_PickMethodInput>("picks at points");
  modC_PickMethod* m = input->PickMethod();
  if (!m || !m->IsActive()) NEX_THROW(nex_TextException(atr_String("The waiting step has no pick method")));
  return *m;
}

void modC_Driver::ScreenPoint(double x, double y, float& sx, float& sy) const {
  gp_Pnt const p = gp_Pnt(x, y, 0.0).Transformed(plane_);
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  if (!scene) {
    sx = float(p.X()), sy = float(p.Y());
    return;
  }
  g3d_Point const s = scene->ModelToScreen(g3d_Point{float(p.X()), float(p.Y()), float(p.Z())});
  sx = s.x, sy = s.y;
}

void modC_Driver::PickAt(double x, double y, int action) {
  modC_PickMethodInput* input = nullptr;
  modC_PickMethod& m = PickMethodOf(input);
  float sx, sy;
  ScreenPoint(x, y, sx, sy);
  m.SetLocation(sx, sy);
  m.SetDraggingArea(false);
  m.SetAction(action);
  input->PickChanged();
}

void modC_Driver::DragArea(double x0, double y0, double x1, double y1, int action) {
  modC_PickMethodInput* input = nullptr;
  modC_PickMethod& m = PickMethodOf(input);
  float a[2], b[2];
  ScreenPoint(x0, y0, a[0], a[1]);
  ScreenPoint(x1, y1, b[0], b[1]);
  // The rubber band follows the cursor, then the area is let go.
  m.SetDraggingArea(true);
  m.SetArea(a[0], a[1], b[0], b[1]);
  input->CursorMoved();
  m.SetAction(action);
  input->PickChanged();
  m.SetDraggingArea(false);
}

void modC_Driver::Drag(std::vector<std::array<double, 2>> const& points) {
  if (points.empty()) return;
  MoveCursor(points[0][0], points[0][1]);
  modC_Step* const step = Step();
  for (auto const& p : points) {
    // The step may end while the button is down.
    if (Step() != step) return;
    DragTo(p[0], p[1]);
  }
  if (Step() == step) LetGo(points.back()[0], points.back()[1]);
}

void modC_Driver::DragTo(double x, double y) {
  modC_PickMethodInput* input = nullptr;
  modC_PickMethod& m = PickMethodOf(input);
  float sx, sy;
  ScreenPoint(x, y, sx, sy);
  m.SetDraggingArea(true);
  m.SetLocation(sx, sy);
  input->CursorMoved();
}

// Let go, the button's last motion is a new pick there.
void modC_Driver::LetGo(double x, double y) { PickAt(x, y, modC_PICK_NEW); }

void modC_Driver::Act(int action) {
  modC_PickMethodInput* input = nullptr;
  modC_PickMethod& m = PickMethodOf(input);
  m.SetDraggingArea(false);
  m.SetAction(action);
  input->PickChanged();
}

void modC_Driver::ChooseOption(int item) {
  auto* input = Expect<modC_PickMethodInput>("a choice of options");
  if (!input->ChooseOption(item)) NEX_THROW(nex_TextException(atr_String("The waiting step offers no options")));
}

void modC_Driver::Select(cow_List<int> const& positions) {
  modC_ListStep* s = Expect<modC_ListStep>("a choice from a list");
  s->Select(positions);
  s->Done();
}

void modC_Driver::SelectNames(cow_List<cow_String> const& names) {
  modC_ListStep* s = Expect<modC_ListStep>("a choice from a list");
  s->SelectNames(names);
  s->Done();
}

void modC_Driver::Press(int button) {
  modC_Step* s = Waiting("a button");
  if (auto* q = dynamic_cast<modC_YesNoStep*>(s)) {
    q->Press(button);
    q->Done();
    return;
  }
  if (auto* d = dynamic_cast<modC_DialogStep*>(s)) {
    d->SetButton(button);
    d->Done();
    return;
  }
  NEX_THROW(nex_TextException(atr_String("The waiting step does not take a button")));
}

void modC_Driver::SetField(cow_String const& name, cow_String const& value) {
  Expect<modC_DialogStep>("dialog values")->SetField(name, value);
}

void modC_Driver::SetKeyword(cow_String const& name, double value) {
  Expect<modC_DialogStep>("dialog values")->SetKeyword(name, value);
}

void modC_Driver::SubmitForm(std::shared_ptr<omu_PrimTuple const> values, int button) {
  modC_DialogStep* s = Expect<modC_DialogStep>("dialog values");
  if (values) s->SetValues(std::move(values));
  s->SetButton(button);
  s->Done();
}

void modC_Driver::ChangeForm(std::shared_ptr<omu_PrimTuple const> values) {
  modC_DialogStep* s = Expect<modC_DialogStep>("dialog values");
  s->SetValues(std::move(values));
  s->ValueChanged();
}

void modC_Driver::Done() { Waiting("confirmation")->Done(); }

void modC_Driver::Flip() {
  if (!IsRunning()) return;
  // The innermost flip-flop on the way to the waiting step.
  modC_Step* s = procedure_->CurrentStep();
  modC_FlipFlopStep* flip = nullptr;
  while (s) {
    if (auto* f = dynamic_cast<modC_FlipFlopStep*>(s)) {
      flip = f;
      s = f->ActiveAlternative();
    } else if (auto* c = dynamic_cast<modC_CompositeStep*>(s)) {
      s = c->CurrentSubStep();
    } else {
      break;
    }
  }
  if (!flip) NEX_THROW(nex_TextException(atr_String("The waiting step has no alternative to flip to")));
  flip->Flip();
}

bool modC_Driver::Backup() {
  if (!IsRunning()) return false;
  modC_Step* top = procedure_->CurrentStep();
  if (top && top->IsActive()) {
    int answered = procedure_->StepsAnswered();
    if (top->Backup()) return true;
    // The step completed itself instead of backing up (a set list takes
    // its choice): the procedure has moved on, and stays where it is now.
    if (procedure_->StepsAnswered() != answered) return true;
  }
  return procedure_->Backup();
}

void modC_Driver::Cancel() {
  if (IsRunning()) procedure_->Cancel();
}
