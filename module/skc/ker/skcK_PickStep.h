#pragma once
// Picks existing sketch entities on the display object (vertices,
// geometry, dimensions, constraints), one or several, individually or by
// chain, and hands them to the procedure as hit records.
#include <memory>

#include "cow_List.h"
#include "gru_HitList.h"
#include "modC_PickMethod.h"
#include "modC_Step.h"
#include "skcK_SketchModeType.h"
#include "skc_PDO.h"

class skcK_BaseProcedure;

class skcK_PickStep : public modC_PickStep, public modC_PickMethodInput {
public:
  skcK_PickStep(SketchModeType mode, unsigned entityKinds, bool singlePick, int stepId, unsigned typeFilter = 0,
                bool runBasicStepLast = false);
  ~skcK_PickStep() override;

  void Execute(modC_StepReceiver* receiver) override;
  void Done() override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;
  bool getPickData(omu_PrimTuple& data) override;

  // modC_PickMethodInput
  modC_PickMethod* PickMethod() override { return pick_.get(); }
  void PickChanged() override;
  void CursorMoved() override;
  bool ChooseOption(int item) override;

  // The i-th selection; out of range throws the list's range error.
  skc_HitRecord const& GetSelection(int i) const { return selections.ConstGet(i); }
  void SetShowPickOptions(bool on) { showPickOptions_ = on; }
  void SetEntityFilter(unsigned kinds);
  void ClearSelections();
  void HighlightSelections(bool on);
  void SetWaitForDisambiguation(bool on) { waitForDisambiguation_ = on; }
  void SetHookProcedure(skcK_BaseProcedure* p) { hook_ = p; }

  // The display's rubber-band mode for a sketch mode (-1: left as it is).
  static int RubberModeOf(int mode);
  bool OptionsShown() const { return optionsShown_; }
  cow_List<atr_String> const& OptionLabels() const { return optionLabels_; }
  bool ChainPick() const { return chainPick_; }
  bool Disambiguating() const { return disambiguating_; }
  bool HasDoneButton() const { return doneButton_; }
  modC_BasicStep& BasicStep() { return basic_; }
  // The pick data last given.
  omu_PrimTuple const* PickData() const { return pickData_.get(); }

  cow_List<skc_HitRecord> selections;
  unsigned entityKinds;
  unsigned typeFilter;
  // The last choice of any step's "Pick Options": 1 individually, 2 by chain.
  static int rememberedPickOption;

private:
  void DropMethods();
  void Finish();
  void Offer(g3d_Point const box[2], bool area, bool remove);
  SketchModeType mode_;
  bool singlePick_;
  bool disambiguating_ = false;
  bool chainPick_ = false;
  bool optionsMade_ = false;
  bool optionsShown_ = false;
  bool showPickOptions_ = false;
  bool waitForDisambiguation_ = true;
  bool runBasicStepLast_;
  bool doneButton_ = false;
  std::unique_ptr<modC_PickMethod> pick_;
  cow_List<atr_String> optionLabels_;
  cow_List<atr_String> buttonLabels_;
  gru_HitList hits_;
  skcK_BaseProcedure* hook_ = nullptr;
  modC_BasicStep basic_;
  std::unique_ptr<omu_PrimTuple> pickData_;
};
