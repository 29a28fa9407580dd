#pragma once
// The headless host of interactive procedures. It starts a mode, shows what
// the current step asks for (prompt, form name, step id and kind) and
// answers it as the user would: picks, typed values, list choices, a button
// index (0 the first button), a dialog's values, the option button of a
// flip-flop step; or it cancels or backs up. The procedure it runs belongs
// to it and stays readable after the mode has ended.
//
//   modC_Driver d;
//   d.StartMode("rgn", "rgnK_CreateSetProc");
//   d.SubmitForm(values);        // dialog step 0
//   d.Pick(hits);                // pick step 1
//   EXPECT_TRUE(d.IsEnded());
#include <array>
#include <memory>
#include <vector>

#include <gp_Trsf.hxx>

#include "cow_List.h"
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "modC_Step.h"

class modC_PickMethod;
class modC_PickMethodInput;

class modC_Driver {
public:
  modC_Driver() = default;
  modC_Driver(modC_Driver const&) = delete;
  modC_Driver& operator=(modC_Driver const&) = delete;
  // A procedure still running is cancelled.
  ~modC_Driver();

  // Makes the procedure through the mode-factory registry and installs it;
  // false when no factory makes that mode.
  bool StartMode(cow_String const& factoryName, cow_String const& modeName, omu_Primitive const* argument = nullptr);
  bool StartMode(cow_String const& modeName, omu_Primitive const* argument = nullptr);
  // Installs a procedure made by the caller.
  void Start(std::unique_ptr<modC_Procedure> procedure, omu_Primitive const* argument = nullptr);

  modC_Procedure* Procedure() const { return procedure_.get(); }
  bool IsRunning() const { return procedure_ && procedure_->IsRunning(); }
  bool IsEnded() const { return procedure_ && procedure_->IsEnded(); }
  bool WasCancelled() const { return procedure_ && procedure_->State() == modC_CANCELLED; }

  // The step waiting for an answer (the innermost active one), or null.
  modC_Step* Step() const;
  template <class S>
  S* StepAs() const {
    return dynamic_cast<S*>(Step());
  }
  int StepId() const;
  cow_String StepName() const;
  atr_String Prompt() const;
  cow_String FormName() const;
  modC_StepKind StepKind() const;

  // Answers. Each finishes the waiting step, except SetField and AddPicks.
  // An answer of the wrong kind, or one the step refuses, throws and leaves
  // the step waiting.
  void Pick(gdy_CompositeHitSet const& hits);
  void Pick(gdy_CompositeHitSet const& hits, gdy_CompositeHitSet const& excluded);
  void AddPicks(gdy_CompositeHitSet const& hits);
  // Typed values, or typed coordinates of a point pick step.
  void Type(cow_String const& text);
  // A pick at (x, y) in the plane of a step that takes points, and the
  // cursor moving there (modC_PointInput).
  void PickPoint(double x, double y);
  // The cursor moving to (x, y): to a point step as it is, to a step with a
  // pick method as the screen point of (x, y) in the plane.
  void MoveCursor(double x, double y);
  // Steps with a pick method (modC_PickMethodInput) are answered at points
  // of the plane set here (placed in the model by `planeToModel`; the
  // identity until set), which the current scene's camera turns into
  // screen points and pick boxes; without a scene the plane's x and y are
  // the screen's.
  void SetPlane(gp_Trsf const& planeToModel) { plane_ = planeToModel; }
  // A click at (x, y) with a pick action (modC_PickAction).
  void PickAt(double x, double y, int action = 0);
  // An area dragged from (x0, y0) to (x1, y1) and let go, with an action.
  void DragArea(double x0, double y0, double x1, double y1, int action = 0);
  // A drag: the cursor rests at the first point, the button goes down
  // there, the cursor moves through every point with the button down
  // (the first again included) and the button is let go at the last, as a
  // new pick there.
  void Drag(std::vector<std::array<double, 2>> const& points);
  // The parts of a drag: the cursor moving to (x, y) with the button down,
  // and the button let go at (x, y).
  void DragTo(double x, double y);
  void LetGo(double x, double y);
  // The next or previous of several candidates, or the one shown accepted,
  // at the last pick's place.
  void NextCandidate() { Act(3); }
  void PreviousCandidate() { Act(4); }
  void AcceptCandidate() { Act(5); }
  // A choice (from 1) of the waiting step's options.
  void ChooseOption(int item);
  void Select(cow_List<int> const& positions);
  void SelectNames(cow_List<cow_String> const& names);
  // A question's button, or a dialog's button (0 the first, OK).
  void Press(int button);
  void Yes() { Press(0); }
  void No() { Press(1); }
  void SetField(cow_String const& name, cow_String const& value);
  // Changes a keyword of the waiting dialog (a Boolean: not zero).
  void SetKeyword(cow_String const& name, double value);
  void SubmitForm(std::shared_ptr<omu_PrimTuple const> values = nullptr, int button = 0);
  // A modeless form's values change while it stays shown (an Apply
  // button): the step reports the change and keeps waiting.
  void ChangeForm(std::shared_ptr<omu_PrimTuple const> values);
  // Finishes the waiting step as it stands (an error dialog's OK, a pick
  // step confirmed with its pre-selected picks).
  void Done();
  void Flip();
  // Backs up: inside a composite step first, else one procedure step. A
  // step that completes itself when backed out of (a set list) is answered
  // instead, and the procedure is not backed up. False when nothing
  // changed.
  bool Backup();
  void Cancel();

private:
  modC_Step* Waiting(char const* what) const;
  modC_PickMethod& PickMethodOf(modC_PickMethodInput*& input) const;
  void ScreenPoint(double x, double y, float& sx, float& sy) const;
  void Act(int action);
  gp_Trsf plane_;
  template <class S>
  S* Expect(char const* what) const;
  std::unique_ptr<modC_Procedure> procedure_;
};
