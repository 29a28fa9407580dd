#include "skcK_SaveAsProcedure.h"

#include <string>

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "omu_ZentroName.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"

namespace {
bool Among(cow_List<cow_String> const& names, cow_String const& name) {
  for (int i = 0; i < names.Length(); ++i)
    if (names.ConstGet(i).Compare(name) == 0) return true;
  return false;
}
}  // namespace

cow_String skcK_SaveAsProcedure::ProposedName(cow_List<cow_String> const& names) {
  int shown = 0;
  for (int i = 0; i < names.Length(); ++i)
    if (names.ConstGet(i).Std().rfind("_", 0) != 0) ++shown;
  for (int n = shown + 1;; ++n) {
    cow_String const name(("Sketch-" + std::to_string(n)).c_str());
    if (!Among(names, name)) return name;
  }
}

void skcK_SaveAsProcedure::Start(omu_Primitive const*) {
  name_ = OwnedStep<modC_StringStep>(this, 1, ProposedName(skcK_GetSketchNames()), "Save Sketch As");
  name_->setPrompt(atr_Translate("Save sketch as:"));
  ExecuteStartStep("nameStep", name_);
}

// A refused name is asked again, as the step error dialog leaves the step
// waiting.
void skcK_SaveAsProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != name_ || step->StepId() != 1) return;
  cow_String const name = name_->GetValue();
  if (!omu_ZentroName::IsValid(name, omu_SKETCH_NAME)) {
    showStepErrorDialog(atr_Translate("Invalid name.\n\nNames must be 1-38 characters long,\nmay not begin with a "
                                      "number, may not\nbegin or end with a space or an\nunderscore, and may not "
                                      "contain double\nquotes, periods, or backward slashes."),
                        false, 1);
    Repeat();
    return;
  }
  if (Among(skcK_GetSketchNames(), name)) {
    std::string text = atr_Translate("%s already exists and cannot be overwritten.").Std();
    std::size_t const at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name.Std());
    showStepErrorDialog(atr_String(text.c_str()), false, 1);
    Repeat();
    return;
  }
  skcK_GetToolset()->Command().CopySketch(name);
  EndMode();
}
