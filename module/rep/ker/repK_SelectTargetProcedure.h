#pragma once
// The base of the repair procedures: checks that the current part can be
// repaired and shows the module's error and warning steps. The module's
// dialog switches live here, shared by every repair procedure.
#include "cow_String.h"
#include "modC_Procedure.h"

class ftr_PrimaryObject;
class modC_Step;
class modC_WarningStep;

class repK_SelectTargetProcedure : public modC_PickProcedure {
public:
  // Step identifiers.
  enum { SELECT_STEP = 97, DIALOG_STEP = 98, ERROR_BACKUP_STEP = 99, ERROR_END_STEP = 100, WARNING_STEP = 199 };

  // Whether the delete-mesh warning and each whole-part repair's warning
  // are shown (true at load; a user's answer turns one off).
  static bool showDeleteMeshWarning;
  static bool showStitchWarning;
  static bool showFaceNormalsWarning;
  static bool showConvertToPreciseWarning;
  static bool showConvertToAnalyticalWarning;

  repK_SelectTargetProcedure();
  ~repK_SelectTargetProcedure() override = default;

  // A locked part, a part without geometry, a part with an instance holding
  // an initial state: false with the reason in `message`.
  virtual bool CheckPreRequisites(atr_String& message);
  // The failed check's reason is shown as a warning.
  bool CheckPreRequisites() override;
  void BackupHook(modC_Step*) override {}
  void StepAbortHook(modC_Step*) override {}

  // True when the object holds geometry (an orphan mesh holds none).
  static bool HasGeometry(ftr_PrimaryObject const& object);

protected:
  void ShowError(atr_String const& message, int id = ERROR_END_STEP);
  void ShowWarning(atr_String const& message, int id);
  static ftr_PrimaryObject const* CurrentPrimaryObject();

  modC_Step* errorStep_ = nullptr;
  modC_WarningStep* warningStep_ = nullptr;
};
