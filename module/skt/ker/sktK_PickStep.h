#pragma once
// Asks for sketch entities picked in the viewport: vertices, curves or
// dimensions (classes), of some kinds, one pick or several (ended by Done),
// by single entities or whole chains. The session's hit list and the
// display object's selection hold what is picked; the step keeps the
// selection it ended with and puts it back when it runs again.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "modC_PickMethod.h"
#include "modC_Step.h"
#include "ske_SketchPDO.h"

class sktK_PickStep : public modC_Step, public modC_PickMethodInput {
public:
  enum Number { ONE_PICK = 0, SEVERAL_PICKS = 1 };
  // DONE_REFUSED: Done is refused with message 0.
  enum MB2Status { DONE_ALLOWED = 0, DONE_REFUSED = 1 };
  sktK_PickStep(int sketchMode, unsigned classes, Number number, MB2Status mb2Status, int stepId, unsigned kinds);
  ~sktK_PickStep() override;

  modC_StepKind Kind() const override { return modC_PICK_STEP; }
  void Execute(modC_StepReceiver* receiver) override;
  void Done() override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;

  // modC_PickMethodInput
  modC_PickMethod* PickMethod() override { return pick_.get(); }
  void PickChanged() override;
  void CursorMoved() override;
  bool ChooseOption(int item) override;

  // The "Pick Options" choice ("individually", "by chain") is shown.
  bool OptionsShown() const { return optionsMade_ && optionsShown_; }
  cow_List<atr_String> const& OptionItems() const { return optionItems_; }
  atr_String const& OptionsLabel() const { return optionsLabel_; }
  bool ByChain() const { return byChain_; }
  bool HasDoneButton() const { return doneButton_; }
  cow_List<atr_String> const& ButtonLabels() const { return buttonLabels_; }
  bool Disambiguating() const { return disambiguating_; }
  int SketchMode() const { return mode_; }
  // The selection the step ended with.
  std::vector<ske_SketchPDO::Component> const& StoredSelection() const { return stored_; }

  // The display's drag mode for a sketch mode (-1: left as it is).
  static int DragModeOf(int sketchMode);

  // A toggle offered beside the pick, by name, and the label of toggle
  // `index` (0 the first); the user's answer sets its state.
  void AddToggleMethod(cow_String const& name, bool on);
  void setToggleLabel(int index, atr_String const& label);
  void SetToggle(bool on) { toggleOn_ = on; }
  bool HasToggle() const { return !toggleName_.IsEmpty(); }
  bool ToggleState() const { return toggleOn_; }
  cow_String const& ToggleName() const { return toggleName_; }
  atr_String const& ToggleLabel() const { return toggleLabel_; }

  // The pick option of every curve pick for the life of the process:
  // 1 individually, 2 by chain.
  static int pickOption;
  bool nothingSelected = false;

private:
  void DropMethods();
  void StoreSelection();
  void Finish();
  int mode_;
  unsigned classes_;
  unsigned kinds_;
  Number number_;
  MB2Status mb2_;
  std::vector<ske_SketchPDO::Component> stored_;
  bool storedOnce_ = false;
  std::unique_ptr<modC_PickMethod> pick_;
  bool picked_ = false;
  bool doneButton_ = false;
  bool optionsMade_ = false;
  bool optionsShown_ = false;
  bool offerOptions_;
  bool byChain_ = false;
  bool disambiguating_ = false;
  cow_List<atr_String> optionItems_;
  atr_String optionsLabel_;
  cow_List<atr_String> buttonLabels_;
  cow_String toggleName_;
  atr_String toggleLabel_;
  bool toggleOn_ = false;
};
