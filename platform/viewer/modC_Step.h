#pragma once
// Steps of interactive procedures. A step asks the user one thing (a pick,
// a choice from a list, typed values, a dialog, a yes/no question) and
// reports to its receiver when it is answered. Headless, the answer comes
// from modC_Driver, which calls the answering members below and then Done.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "cow_List.h"
#include "cow_String.h"
#include "g3d_Values.h"
#include "gdy_CompositeHit.h"
#include "mem_AllocationOperators.h"
#include "modC_Procedure.h"

class omu_PrimTuple;

// What a step asks for.
enum modC_StepKind {
  modC_PICK_STEP,
  modC_LIST_STEP,
  modC_KEYIN_STEP,
  modC_DIALOG_STEP,
  modC_YESNO_STEP,
  modC_WARNING_STEP,
  modC_TOOLSET_STEP,
  modC_COMPOSITE_STEP,
  modC_FLIPFLOP_STEP,
  modC_BASIC_STEP
};

class modC_Step : public mem_AllocationOperators {
public:
  modC_Step(modC_Procedure* procedure, int id, char const* name = "");
  modC_Step& operator=(modC_Step const&) = delete;
  // A pick step that goes stops being the current one (gdy_PickStep).
  virtual ~modC_Step();

  virtual modC_StepKind Kind() const = 0;
  int StepId() const { return id_; }
  cow_String const& StepName() const { return name_; }
  void SetStepName(cow_String const& name) { name_ = name; }
  modC_Procedure* Procedure() const { return procedure_; }
  modC_StepReceiver* Receiver() const { return receiver_; }

  virtual void setPrompt(atr_String const& prompt) { prompt_ = prompt; }
  virtual atr_String getPrompt() const { return prompt_; }
  // The form a dialog step shows; empty for other steps.
  virtual cow_String FormName() const { return cow_String(); }

  // Becomes the step the user answers; reports to `receiver`.
  virtual void Execute(modC_StepReceiver* receiver);
  // The answer is complete: the receiver's StepTerminated.
  virtual void Done();
  virtual void ValueChanged();
  virtual void Cancel() { active_ = false; }
  virtual void Suspend() { suspended_ = true; }
  virtual void Resume() { suspended_ = false; }
  virtual void CommitData() {}
  // Backs up inside the step; 1 when it did (a composite step going back to
  // an earlier sub-step), 0 when the procedure must back up past it.
  virtual int Backup() { return 0; }
  virtual void ClearHighlights() {}
  // The innermost step that takes the answer (the step itself, or the
  // current sub-step of a composite or flip-flop step).
  virtual modC_Step* ActiveStep() { return this; }
  // What the step picked, as texts for the host's command (two lists);
  // false when the step has nothing to give.
  virtual bool getPickData(omu_PrimTuple&) { return false; }
  // Picks in the viewport are no longer taken (a step kept on show).
  virtual void MakeNonPickabale() { pickable_ = false; }
  bool Pickable() const { return pickable_; }
  // The point the step took, in model coordinates; false when none.
  virtual bool getG3dPoint(g3d_Point&) const { return false; }
  // The mesh node the step picked; -1 when none.
  virtual int getPickedNode() const { return -1; }

  bool IsActive() const { return active_; }
  bool IsSuspended() const { return suspended_; }
  bool IsDone() const { return done_; }
  int TimesExecuted() const { return executed_; }

protected:
  // A copy takes the receiver, the step id, the name and the prompt; it has
  // not run yet.
  modC_Step(modC_Step const& o)
      : mem_AllocationOperators(), procedure_(o.procedure_), id_(o.id_), name_(o.name_), prompt_(o.prompt_),
        receiver_(o.receiver_) {}
  modC_Procedure* procedure_;
  int id_;
  cow_String name_;
  atr_String prompt_;
  modC_StepReceiver* receiver_ = nullptr;
  bool active_ = false;
  bool suspended_ = false;
  bool done_ = false;
  bool pickable_ = true;
  int executed_ = 0;
};

// Pick settings of a pick step, as the host's picking reads them (the
// allowed kinds decide what a pick may hold).
enum modC_PickFlag : unsigned {
  modC_PICK_GEOM_POINTS = 1u << 0,      // vertices (geometric pick type 5)
  modC_PICK_EDGES = 1u << 1,            // edges (pick type 8)
  modC_PICK_FACES = 1u << 2,            // faces (pick type 10)
  modC_PICK_CELLS = 1u << 3,
  modC_PICK_REFPOINTS = 1u << 4,
  modC_PICK_SETS_OF_ENTITIES = 1u << 5,  // whole sets of entities at once
  modC_EXCLUDE_LOWER_DIM = 1u << 6,     // entities on a picked one are taken out
  modC_PICK_GEOM_SURFACES = 1u << 7,    // faces and edges with their sides
  modC_PICK_HIGHEST_DIM = 1u << 8,      // the entities of each body's highest dimension
  modC_PICK_NODES = 1u << 9,
  modC_PICK_ELEMENTS = 1u << 10,
  modC_PICK_ELEM_FACES = 1u << 11,
  modC_PICK_ELEM_EDGES = 1u << 12,
  modC_PICK_MESH_SURFACES = 1u << 13,   // element faces and edges with their sides
  modC_NO_WIRE_ELEMENTS = 1u << 14,
  modC_NO_POINT_ELEMENTS = 1u << 15,
  modC_PICK_SOLID_ELEMENTS = 1u << 16,
  modC_PICK_SHELL_ELEMENTS = 1u << 17
};

// Picks entities in the viewport. The picks are composite hits; a filter of
// allowed kinds (empty: any), the excluded instances and the pick-one
// setting check them.
class modC_PickStep : public modC_Step {
public:
  modC_PickStep(modC_Procedure* procedure, int id, char const* name = "");
  modC_StepKind Kind() const override { return modC_PICK_STEP; }

  void AllowKind(int kind);
  // No kind allowed until the next AllowKind (a filter changed).
  void ClearAllowedKinds() { allowedKinds_.clear(); }
  bool IsKindAllowed(int kind) const;
  std::vector<int> const& AllowedKinds() const { return allowedKinds_; }
  void SetPickOne(bool one) { pickOne_ = one; }
  bool PickOne() const { return pickOne_; }
  void SetHighlightLevel(int level) { highlightLevel_ = level; }
  int HighlightLevel() const { return highlightLevel_; }
  void SetUnhighlightOnConfirm(bool on) { unhighlightOnConfirm_ = on; }
  void SetNativePickPermission(bool on) { nativePick_ = on; }
  bool NativePickPermission() const { return nativePick_; }
  void SetPickThru(bool on) { pickThru_ = on; }
  bool PickThru() const { return pickThru_; }
  // Pick settings (modC_PickFlag bits), added to those already set.
  void AddPickFlags(unsigned flags) { flags_ |= flags; }
  // Pick settings replacing those set.
  void SetPickFlags(unsigned flags) { flags_ = flags; }
  unsigned PickFlags() const { return flags_; }
  // Faces picked by the angle between neighbours (off until allowed).
  void AllowPickFacesByAngle(bool on) { facesByAngle_ = on; }
  bool FacesByAngleAllowed() const { return facesByAngle_; }
  // Instances whose entities cannot be picked (a pick in one is refused).
  void SetExcludedInstances(std::vector<int> ids) { excludedInstances_ = std::move(ids); }
  std::vector<int> const& ExcludedInstances() const { return excludedInstances_; }
  // Vertices and edges picked among the ignored ones (marked so in their
  // hits) are refused unless allowed here.
  void SetPickIgnoredVertices(bool on) { pickIgnoredVertices_ = on; }
  void SetPickIgnoredEdges(bool on) { pickIgnoredEdges_ = on; }
  bool PickIgnoredVertices() const { return pickIgnoredVertices_; }
  bool PickIgnoredEdges() const { return pickIgnoredEdges_; }

  // Answers: the picks replace the ones held (checked against the filter and
  // pick-one; a refused pick throws omu_ValueErrorException and changes
  // nothing); excluded picks are the entities the user took out.
  void SetPicks(gdy_CompositeHitSet const& hits);
  void AddPicks(gdy_CompositeHitSet const& hits);
  void SetExcludedPicks(gdy_CompositeHitSet const& hits) { excluded_ = hits; }
  // Earlier picks the step starts with (an edited set's entities).
  void AddPrevSelections(gdy_CompositeHitSet const& hits) { hits_.AddCompositeHitSet(hits); }
  // True while the step reports that its picks changed (SetPicks,
  // AddPicks), so a receiver can tell a pick from other value changes.
  bool ReportingPicks() const;

  gdy_CompositeHitSet const* ConstPickHitSet() const { return &hits_; }
  gdy_CompositeHitSet* PickHitSet() { return &hits_; }
  gdy_CompositeHitSet const* ExcludedHitSet() const { return &excluded_; }
  int HitCount() const { return hits_.HitCount(); }

  // Highlights the picks in the scene's editor while `on`.
  virtual void Highlight(bool on, bool refresh = false);
  bool IsHighlighted() const { return highlighted_; }
  void ClearHighlights() override { Highlight(false); }
  void Done() override;

private:
  void Check(gdy_CompositeHitSet const& hits, int alreadyHeld) const;
  void ReportPicks();
  std::vector<int> allowedKinds_;
  gdy_CompositeHitSet hits_;
  gdy_CompositeHitSet excluded_;
  bool pickOne_ = false;
  bool pickIgnoredVertices_ = false;
  bool pickIgnoredEdges_ = false;
  int highlightLevel_ = 1;
  bool unhighlightOnConfirm_ = true;
  bool nativePick_ = true;
  bool pickThru_ = false;
  bool highlighted_ = false;
  bool facesByAngle_ = false;
  unsigned flags_ = 0;
  std::vector<int> excludedInstances_;
};

// Chooses items from a list.
class modC_ListStep : public modC_Step {
public:
  modC_ListStep(modC_Procedure* procedure, int id, cow_List<cow_String> const& items, bool multiple = false,
                char const* name = "");
  modC_StepKind Kind() const override { return modC_LIST_STEP; }
  cow_List<cow_String> const& Items() const { return items_; }
  void SetItems(cow_List<cow_String> const& items);
  bool Multiple() const { return multiple_; }
  // Answer by positions (from 0) or by item texts; out of range, unknown or
  // several for a single choice: omu_ValueErrorException, nothing changes.
  void Select(cow_List<int> const& positions);
  void SelectNames(cow_List<cow_String> const& names);
  cow_List<int> const& Selected() const { return selected_; }
  cow_List<cow_String> SelectedNames() const;
private:
  cow_List<cow_String> items_;
  bool multiple_;
  cow_List<int> selected_;
};

// Types one or more values in the prompt area.
class modC_KeyInStep : public modC_Step {
public:
  enum ValueKind { REAL, INTEGER, TEXT };
  modC_KeyInStep(modC_Procedure* procedure, int id, ValueKind kind = REAL, int count = 1, char const* name = "");
  modC_StepKind Kind() const override { return modC_KEYIN_STEP; }
  ValueKind GetValueKind() const { return kind_; }
  int ValueCount() const { return count_; }
  // The default text shown in the entry.
  void SetDefault(cow_String const& text) { default_ = text; }
  cow_String const& Default() const { return default_; }
  // Answer as the user types it: values separated by commas or blanks. A
  // wrong count or a value that does not read as the kind throws
  // omu_ValueErrorException and changes nothing. An empty entry takes the
  // default.
  void SetText(cow_String const& text);
  cow_List<cow_String> const& Texts() const { return texts_; }
  cow_List<double> Reals() const;
  cow_List<int> Integers() const;
  cow_String Text() const;
  // Whole numbers outside [lower, upper] are refused like a wrong entry.
  void SetIntegerBounds(int lower, int upper);
  int LowerBound() const { return lower_; }
  int UpperBound() const { return upper_; }
  // Reals outside [lower, upper] are refused likewise.
  void SetRealBounds(double lower, double upper);
  double RealLowerBound() const { return realLower_; }
  double RealUpperBound() const { return realUpper_; }
private:
  ValueKind kind_;
  int count_;
  cow_String default_;
  cow_List<cow_String> texts_;
  int lower_ = -2147483647 - 1;
  int upper_ = 2147483647;
  double realLower_ = -1e300;
  double realUpper_ = 1e300;
};

// Types one real from a lower to an upper bound (both allowed), named,
// starting from a default value.
class modC_FloatStep : public modC_KeyInStep {
public:
  modC_FloatStep(modC_Procedure* procedure, double defaultValue, int id, char const* name, double lower,
                 double upper, bool = true, bool = true, bool = false);
  double DefaultValue() const { return defaultValue_; }
  // The number typed (the default before an answer).
  double Value() const;
private:
  double defaultValue_;
};

// Types a point: three reals (two for a point in the plane), each from a
// lower to an upper bound (both allowed), starting from default
// coordinates when given.
class modC_KeyinPointStep : public modC_KeyInStep {
public:
  modC_KeyinPointStep(modC_Procedure* procedure, double x, double y, double z, char const* name, int id,
                      double lower, double upper, bool = true, bool = true, bool = false, bool = false);
  modC_KeyinPointStep(modC_Procedure* procedure, double x, double y, char const* name, int id, double lower,
                      double upper, bool = true, bool = true, bool = false, bool = false);
  modC_KeyinPointStep(modC_Procedure* procedure, char const* name, int id, double lower, double upper,
                      bool = true, bool = true, bool = false, bool = false);
  bool HasDefault() const { return hasDefault_; }
  // The coordinates typed (the defaults before an answer; 0 for a
  // coordinate without either); the third is 0 for a point in the plane.
  std::array<double, 3> Point() const;
private:
  double defaults_[3] = {0, 0, 0};
  bool hasDefault_;
};

// Types one text (a new name, say); GetValue answers what was typed once
// the step has ended (the default before).
class modC_StringStep : public modC_KeyInStep {
public:
  modC_StringStep(modC_Procedure* procedure, int id, cow_String const& defaultText = cow_String(),
                  char const* name = "")
      : modC_KeyInStep(procedure, id, TEXT, 1, name) {
    SetDefault(defaultText);
  }
  cow_String GetValue() const { return Texts().Length() ? Text() : Default(); }
};

// Chooses one of its entries from a drop-down list; choices count from 1.
class modC_ComboStep : public modC_ListStep {
public:
  modC_ComboStep(modC_Procedure* procedure, cow_List<cow_String> const& choices, char const* name, int id,
                 int value = 1, bool = false, bool = true);
  // The entry chosen (the starting value before an answer).
  int Choice() const;
private:
  int value_;
};

// Types one whole number from a lower to an upper bound (both allowed),
// under a label, starting from a default value.
class modC_IntStep : public modC_KeyInStep {
public:
  modC_IntStep(modC_Procedure* procedure, int defaultValue, int id, atr_String const& label, int lower, int upper,
               bool = true, bool = true, bool = false);
  atr_String const& Label() const { return label_; }
  int DefaultValue() const { return defaultValue_; }
  // The number typed (the default before an answer).
  int Value() const;
private:
  atr_String label_;
  int defaultValue_;
};

// Value holders that a dialog form fills (the toolkit's targets). A dialog
// step hands them to its form in a fixed order; unPackageValues gives each
// the value at its position in the tuple the form returned.
class GKTTarget : public mem_AllocationOperators {
public:
  virtual ~GKTTarget() = default;
  // Takes a value returned by the form; a value of another kind is ignored.
  virtual void Unpack(omu_Primitive const& value) = 0;
};

class GKTStringTarget : public GKTTarget {
public:
  explicit GKTStringTarget(cow_String const& value = cow_String()) : value_(value) {}
  void setValue(cow_String const& value) { value_ = value; }
  cow_String const& getValue() const { return value_; }
  void Unpack(omu_Primitive const& value) override;
private:
  cow_String value_;
};

class GKTIntTarget : public GKTTarget {
public:
  explicit GKTIntTarget(int value = 0) : value_(value) {}
  void setValue(int value) { value_ = value; }
  int getValue() const { return value_; }
  void Unpack(omu_Primitive const& value) override;
private:
  int value_;
};

class GKTFloatTarget : public GKTTarget {
public:
  explicit GKTFloatTarget(double value = 0.0) : value_(value) {}
  void setValue(double value) { value_ = value; }
  double getValue() const { return value_; }
  void Unpack(omu_Primitive const& value) override;
private:
  double value_;
};

// The commands or targets handed to a form, in order (not owned).
using FXObjectList = std::vector<GKTTarget*>;

// Shows a dialog form (by name) whose values travel both ways in a value
// tuple: the procedure gives the initial values, the form returns the
// user's. The tuple belongs to the scripting layer and is held shared.
class modC_DialogStep : public modC_Step {
public:
  modC_DialogStep(char const* formName, int id, modC_Procedure* procedure = nullptr);
  modC_DialogStep(char const* formName, std::shared_ptr<omu_PrimTuple const> values, int id,
                  modC_Procedure* procedure = nullptr);
  modC_StepKind Kind() const override { return modC_DIALOG_STEP; }
  cow_String FormName() const override { return formName_; }
  void SetFormName(cow_String const& name) { formName_ = name; }
  std::shared_ptr<omu_PrimTuple const> const& GetValues() const { return values_; }
  std::shared_ptr<omu_PrimTuple const> const& GetInitialValues() const { return initial_; }
  void SetValues(std::shared_ptr<omu_PrimTuple const> values) { values_ = std::move(values); }
  void SetInitialValues(std::shared_ptr<omu_PrimTuple const> values) { initial_ = values_ = std::move(values); }
  // Named text fields of the form (the targets a form fills), for forms
  // that hand back plain values rather than a tuple.
  void SetField(cow_String const& name, cow_String const& value);
  cow_String Field(cow_String const& name) const;
  bool HasField(cow_String const& name) const;
  cow_List<cow_String> FieldNames() const;
  // Buttons of the form; the answer's button index (0 the first, "OK").
  int Button() const { return button_; }
  void SetButton(int button) { button_ = button; }
  // The commands and targets the form gets (copied; null: none).
  void setCommandsAndTargets(FXObjectList const* commands, FXObjectList const* targets);
  FXObjectList const& Commands() const { return commands_; }
  FXObjectList const& Targets() const { return targets_; }
  // Gives each target the value at its position in the value tuple.
  void unPackageValues();
  // The user changes a keyword of the dialog's commands (a Boolean: not
  // zero); the receiver hears of each change. An unknown name throws
  // omu_ValueErrorException and changes nothing.
  void SetKeyword(cow_String const& name, double value);
  // New data for the form while it is shown (a message it displays); each
  // reset is kept, in order.
  void ResetData(std::shared_ptr<omu_PrimTuple const> data) { resets_.push_back(std::move(data)); }
  std::vector<std::shared_ptr<omu_PrimTuple const>> const& DataResets() const { return resets_; }
private:
  std::vector<std::shared_ptr<omu_PrimTuple const>> resets_;
  cow_String formName_;
  std::shared_ptr<omu_PrimTuple const> values_;
  std::shared_ptr<omu_PrimTuple const> initial_;
  std::vector<std::pair<cow_String, cow_String>> fields_;
  int button_ = 0;
  FXObjectList commands_;
  FXObjectList targets_;
};

// The error dialog: a message on the form "modG_ErrorForm" (step id 900 in
// the region procedures); its only answer is to acknowledge it.
class modC_ErrorStep : public modC_DialogStep {
public:
  modC_ErrorStep(modC_Procedure* procedure, char const* formName, atr_String const& message, int id);
  atr_String const& Message() const { return message_; }
private:
  atr_String message_;
};

// A question answered by pressing one of its buttons (0 the first).
class modC_YesNoStep : public modC_Step {
public:
  modC_YesNoStep(modC_Procedure* procedure, char const* name, int id, int defaultButton = 0, bool flag = false);
  modC_StepKind Kind() const override { return modC_YESNO_STEP; }
  // Adds a button with its label and value name.
  void appendButtonLabel(atr_String const& label, cow_String const& value = cow_String());
  int ButtonCount() const { return labels_.Length(); }
  cow_List<atr_String> const& ButtonLabels() const { return labels_; }
  int DefaultButton() const { return defaultButton_; }
  void SetDefaultButton(int button) { defaultButton_ = button; }
  // Answer: the button pressed; out of range throws omu_ValueErrorException.
  void Press(int button);
  // Index of the button pressed (from 0), -1 before an answer.
  int GetChoice() const { return choice_; }
  cow_String GetChoiceName() const;
  bool Flag() const { return flag_; }
private:
  cow_List<atr_String> labels_;
  cow_List<cow_String> values_;
  int defaultButton_;
  bool flag_;
  int choice_ = -1;
};

// A warning the user confirms (button 0, "Yes") or declines (button 1, "No").
class modC_WarningStep : public modC_YesNoStep {
public:
  modC_WarningStep(modC_Procedure* procedure, int id, atr_String const& message, char const* name = "warningStep");
  modC_StepKind Kind() const override { return modC_WARNING_STEP; }
  atr_String const& Message() const { return message_; }
  bool Confirmed() const { return GetChoice() == 0; }
private:
  atr_String message_;
};

// Runs a toolset (another module's session, such as the sketcher) as a step.
// The runner is called on Execute; when it answers true the step is done at
// once, otherwise it waits for Done (the toolset's own end).
class modC_ToolsetStep : public modC_Step {
public:
  modC_ToolsetStep(modC_Procedure* procedure, int id, cow_String const& toolset, std::function<bool()> runner,
                   char const* name = "");
  modC_StepKind Kind() const override { return modC_TOOLSET_STEP; }
  cow_String const& Toolset() const { return toolset_; }
  void Execute(modC_StepReceiver* receiver) override;
private:
  cow_String toolset_;
  std::function<bool()> runner_;
};

// An options area of toggles and combo boxes that a procedure fills and
// shows beside another step; each change reports a value change.
class modC_BasicStep : public modC_Step {
public:
  modC_BasicStep(modC_Procedure* procedure, int id, char const* name = "");
  modC_StepKind Kind() const override { return modC_BASIC_STEP; }
  void AddToggle(cow_String const& name, atr_String const& label, bool on = false);
  void AddComboBox(cow_String const& name, atr_String const& label, cow_List<cow_String> const& items,
                   int current = 0);
  // Answers; an unknown name or an item out of range throws
  // omu_ValueErrorException and changes nothing.
  void SetToggle(cow_String const& name, bool on);
  void SetComboItem(cow_String const& name, int item);
  bool Toggle(cow_String const& name) const;
  int ComboItem(cow_String const& name) const;
  // A combo box's entries (empty for another name).
  cow_List<cow_String> ComboItems(cow_String const& name) const;
  // A typed number between `lower` and `upper` (both allowed); the three
  // flags go to the form as given.
  void AddFloatMethod(cow_String const& name, atr_String const& label, double value, double lower, double upper,
                      bool flag1, bool flag2, bool flag3);
  // Out of the bounds, or not a number entry, throws omu_ValueErrorException.
  void SetFloat(cow_String const& name, double value);
  // The number (0 for a name that is not a number entry).
  double Float(cow_String const& name) const;
  // A button beside the controls that acts at once ("Split Edge").
  void AddChoiceButton(cow_String const& name, atr_String const& label);
  bool HasChoiceButton(cow_String const& name) const;
  // Answer: the button pressed; an unknown name throws
  // omu_ValueErrorException.
  void PressChoice(cow_String const& name);
  cow_List<cow_String> ControlNames() const;
  // The label shown beside a control (empty for an unknown name).
  atr_String ControlLabel(cow_String const& name) const;
  // The name of the control changed last (empty when none or after a reset).
  cow_String const& LastChanged() const { return last_; }
  void ResetLastChanged() { last_ = cow_String(); }
private:
  struct Control {
    cow_String name;
    atr_String label;
    cow_List<cow_String> items;  // empty for a toggle
    int value = 0;
    bool isFloat = false;
    double real = 0.0, lower = 0.0, upper = 0.0;
    bool flags[3] = {false, false, false};
    bool isChoice = false;
  };
  Control* Find(cow_String const& name);
  Control const* Find(cow_String const& name) const;
  std::vector<Control> controls_;
  cow_String last_;
};
