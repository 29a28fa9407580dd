#pragma once
// qreK_QueryGeomAspectsProc: the geometry diagnostics of a part or of one
// part instance. A dialog chooses the checks (ten switches and ten
// thresholds); each time its values are applied the checks run again,
// report in the message area, highlight what they found, and the found
// entities can be put in a geometry set. Instances are picked when the
// assembly has several.
#include <array>
#include <vector>

#include "cow_String.h"
#include "modC_ModeFactory.h"
#include "modC_Procedure.h"
#include "qreK_QueryHelpers.h"

class ftr_PrimaryObject;
class omu_Arguments;
class gml_GeometricComponent;
class modC_DialogStep;

class qreK_QueryGeomAspectsProc : public modC_PickProcedure {
public:
  enum StepId { DIALOG_STEP = 1, PICK_STEP = 3, VALIDITY_STEP = 4, NOTICE_STEP = 5, ERROR_STEP = 999 };
  // The dialog's settings: a check runs when its switch is exactly 1.
  enum Check { INVALID, FULL_CHECK, IMPRECISE, FREE_EDGES, SHORT_EDGES, SMALL_FACES, SMALL_ANGLES, SOLID_CELLS,
               SHELL_FACES, WIRE_EDGES, CHECK_COUNT };
  qreK_QueryGeomAspectsProc();
  ~qreK_QueryGeomAspectsProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step*) override {}
  void CancelHook() override;

  // The "Create Set" option: the found entities as a geometry set of the
  // name (an error step when nothing was found).
  void CreateSet(cow_String const& name);

  modC_ModePreReq const& PreReq() const { return preReq_; }
  qreK_Components const& Found() const { return found_; }
  unsigned InstanceId() const { return instance_; }

  // Runs the checks of the settings; true when interrupted.
  bool RunChecks(std::array<int, CHECK_COUNT> const& switches, std::array<double, CHECK_COUNT> const& values);

private:
  // The object the current scene shows (a command may have replaced it).
  void RefreshObject();
  // The call on the part, or on the checked instance through "pi".
  void SendOnChecked(cow_String const& method, omu_Arguments const& args);
  void ShowDialog();
  void ShowError(atr_String const& message, int id = ERROR_STEP);
  void ReadSettings(modC_DialogStep const& dialog);

  modC_ModePreReq preReq_;
  ftr_PrimaryObject const* object_ = nullptr;
  unsigned instance_ = 1000;
  qreK_Components found_;
  std::array<int, CHECK_COUNT> switches_{};
  std::array<double, CHECK_COUNT> values_{};
  bool setCreated_ = false;
  bool validBefore_ = true, validAfter_ = true;
};
