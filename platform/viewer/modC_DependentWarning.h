#pragma once
// The warning a sketcher shows once per sketch before a mode that may
// change a sketch whose feature has dependent features: the dialog
// "modG_DontShowAgainWarningForm" with the tuple (2) and step id 1234321,
// run while the procedure's mode is renamed to the sketcher's monitor, and
// the answer that silences it for the rest of the process.
#include "modC_Procedure.h"
#include "modC_Step.h"

class modC_DependentWarning {
public:
  static constexpr int stepId = 1234321;
  // Executes a new warning dialog for `procedure`, which owns it from then
  // on, with the mode named `monitor` for that time.
  static modC_DialogStep* Show(modC_Procedure& procedure, char const* monitor);
  // The dialog's answer: the first value of its tuple as an int, 1 when
  // absent; 0 asks to see the warning again.
  static int Answer(modC_DialogStep const* dialog);
};
