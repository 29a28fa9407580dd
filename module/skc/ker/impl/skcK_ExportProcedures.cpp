#include "skcK_ExportProcedures.h"

#include <cstdlib>
#include <string>

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "pyt_InterpreterRole.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "sktK_ExportSteps.h"

namespace {
modC_DialogStep* ShowList(modC_Procedure* p, char const* prompt) {
  std::shared_ptr<omu_PrimTuple> list = sktK_SketchListData(skcK_GetSketchNames());
  if (!list) return nullptr;
  auto* step = p->OwnedStep<modC_DialogStep>("sktG_SketchListForm", list, 1, p);
  step->setPrompt(atr_Translate(prompt));
  p->ExecuteStep(step, true, true);
  return step;
}

// The kind's failure message and, on its own lines, the failure's text.
atr_String Failure(int label, atr_String const& cause) {
  std::string text = skcK_LabelMap::LabelString(label).Std();
  if (!cause.Std().empty()) text += "\n\n" + cause.Std();
  return atr_String(text.c_str());
}

// The host's STEP translator tools released; a failure there is not the
// export's.
void RemoveStepTools() {
  try {
    pyt_InterpreterRole::Instance().RunCommand(cow_String(skcK_ExportAcisProcedure::removeStepTools), false);
  } catch (nex_Exception const&) {
  }
}
}  // namespace

// ---- IGES ----------------------------------------------------------------

void skcK_ExportIgesProcedure::ShowError(atr_String const& message) {
  error_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", message, 999);
  error_->setPrompt(atr_String(" "));
  ExecuteStep(error_, true, true);
}

void skcK_ExportIgesProcedure::Start(omu_Primitive const* argument) {
  fileName_ = sktK_ExportFileName(argument);
  list_ = ShowList(this, "Select a sketch from the dialog to export to IGES");
  if (!list_) ShowError(skcK_LabelMap::LabelString(skcK_NO_STANDALONE_SKETCHES));
}

// The flavour goes bare into the command text: only an offered one (or
// none) is written.
void skcK_ExportIgesProcedure::Send(cow_String const& flavor) {
  if (!sktK_IsOfferedFlavor(flavor)) {
    ShowError(Failure(skcK_EXPORT_IGES_FAILED, atr_String(("Unknown IGES flavor: " + flavor.Std()).c_str())));
    return;
  }
  cow_String text = sktK_WriterCall(sketchName_, "writeIgesFile");
  text << omu_PrimString(fileName_).AsString(0);
  if (!flavor.IsEmpty()) text << ", flavor=" << flavor;
  text << ")";
  atr_String cause;
  if (!sktK_DeliverExport(text, &cause)) {
    ShowError(Failure(skcK_EXPORT_IGES_FAILED, cause));
    return;
  }
  sktK_ReportWritten(skcK_LabelMap::LabelString(skcK_SKETCH_WRITTEN_IGES), sketchName_, fileName_);
  EndMode();
}

void skcK_ExportIgesProcedure::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case 1: {
      if (step != list_ || !sktK_SingleText(step, sketchName_)) {
        EndMode();
        return;
      }
      if (!skcK_GetNamedConstSketch(sketchName_)) {
        ShowError(skcK_LabelMap::LabelString(skcK_SKETCH_MISSING));
        return;
      }
      auto flavors = std::make_shared<omu_PrimTuple>();
      for (int i = 0; i < sktK_IgesFlavors().Length(); ++i) flavors->Put(sktK_IgesFlavors().ConstGet(i));
      flavor_ = OwnedStep<modC_DialogStep>("sktG_SelectItemForm", flavors, 2, this);
      flavor_->setPrompt(atr_Translate("Select a flavor from the dialog with which to write the IGES file"));
      ExecuteStep(flavor_, true, true);
      return;
    }
    case 2: {
      if (step != flavor_) return;
      cow_String flavor;
      std::shared_ptr<omu_PrimTuple const> values = flavor_->GetValues();
      if (values && values->Length() > 0) {
        auto const* s = dynamic_cast<omu_PrimString const*>(values->ItemAt(0));
        flavor = s ? s->Value() : cow_String(values->ItemAt(0)->AsString(0));
      }
      Send(flavor);
      return;
    }
    default: EndMode(); return;
  }
}

// ---- ACIS, STEP and VDA ----------------------------------------------------------------

void skcK_ExportAcisProcedure::Start(omu_Primitive const* argument) {
  fileName_ = sktK_ExportFileName(argument);
  list_ = ShowList(this, "Select a sketch from the dialog to export to ACIS");
  if (!list_) showStepErrorDialog(skcK_LabelMap::LabelString(skcK_NO_STANDALONE_SKETCHES), true, 1);
}

void skcK_ExportAcisProcedure::Write() {
  bool const step = kind_ == "step", vda = kind_ == "vda";
  cow_String text = sktK_WriterCall(sketchName_, step ? "writeStepFile" : vda ? "writeVdaFile" : "writeAcisFile");
  text << "fileName=" << omu_PrimString(fileName_).AsString(0);
  if (!step && !vda) text << ", version=" << cow_String(double(version_value_));
  text << ")";
  atr_String cause;
  if (!sktK_DeliverExport(text, &cause)) {
    if (step) RemoveStepTools();
    int const label = step ? skcK_EXPORT_STEP_FAILED : vda ? skcK_EXPORT_VDA_FAILED : skcK_EXPORT_ACIS_FAILED;
    showStepErrorDialog(Failure(label, cause), true, 1);
    return;
  }
  sktK_ReportWritten(skcK_LabelMap::LabelString(skcK_SKETCH_WRITTEN), sketchName_, fileName_);
  if (step) RemoveStepTools();
  EndMode();
}

void skcK_ExportAcisProcedure::StepDoneHook(modC_Step* step) {
  if (step->StepId() == 2 && step == version_) {
    cow_String text;
    version_value_ = sktK_SingleText(step, text) ? float(std::atoi(text.Std().c_str())) : -1.0f;
    Write();
    return;
  }
  if (step->StepId() != 1 || step != list_ || !sktK_SingleText(step, sketchName_)) {
    EndMode();
    return;
  }
  if (!skcK_GetNamedConstSketch(sketchName_)) {
    showStepErrorDialog(skcK_LabelMap::LabelString(skcK_SKETCH_MISSING), true, 1);
    return;
  }
  if (kind_ != "acis") {
    Write();
    return;
  }
  version_ = OwnedStep<modC_DialogStep>("modG_SelectAcisVersionForm", 2, this);
  version_->setPrompt(atr_Translate("Select a version with which to write the SAT file"));
  ExecuteStep(version_, true, true);
}
