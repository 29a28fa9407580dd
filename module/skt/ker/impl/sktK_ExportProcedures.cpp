#include "sktK_ExportProcedures.h"

#include "sktK_ExportSteps.h"

#include <memory>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "omu_MethodCall.h"
#include "omu_PrimTuple.h"
#include "cow_ListIter.h"
#include "sktK_LabelMap.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

namespace {
modC_DialogStep* ShowList(modC_Procedure* p) {
  std::shared_ptr<omu_PrimTuple> list = sktK_SketchListData(sktK_GetToolset()->GetNameList());
  if (!list) return nullptr;
  auto* step = p->OwnedStep<modC_DialogStep>("sktG_SketchListForm", list, 1, p);
  step->setPrompt(atr_Translate("Select a sketch from the dialog to export"));
  p->ExecuteStep(step, true, true);
  return step;
}

modC_ErrorStep* ShowError(modC_Procedure* p, sktK_LabelEnm label) {
  auto* step = p->OwnedStep<modC_ErrorStep>(p, "modG_ErrorForm", sktK_LabelMap::LabelString(label), 999);
  step->setPrompt(atr_String(""));
  p->ExecuteStep(step, true, true);
  return step;
}

cow_String FileNameOf(omu_Primitive const* argument) { return sktK_ExportFileName(argument); }
bool SingleText(modC_Step* step, cow_String& text) { return sktK_SingleText(step, text); }
cow_String CallOf(cow_String const& sketch, char const* method) { return sktK_WriterCall(sketch, method); }
bool Deliver(cow_String const& text) { return sktK_DeliverExport(text); }
void Report(sktK_LabelEnm label, cow_String const& sketch, cow_String const& file) {
  sktK_ReportWritten(sktK_LabelMap::LabelString(label), sketch, file);
}
}  // namespace

// IGES ----------------------------------------------------------------------------

cow_List<cow_String> sktK_ExportIgesProcedure::Flavors() { return sktK_IgesFlavors(); }

void sktK_ExportIgesProcedure::Start(omu_Primitive const* argument) {
  fileName = FileNameOf(argument);
  listStep = ShowList(this);
  if (!listStep) errorStep = ShowError(this, sktK_NO_STANDALONE_SKETCHES);
}

void sktK_ExportIgesProcedure::Send(cow_String const& flavor) {
  // The flavour goes bare into the command text: only the flavours of
  // the list (or none) are written.
  if (!sktK_IsOfferedFlavor(flavor)) {
    errorStep = ShowError(this, sktK_EXPORT_IGES_FAILED);
    return;
  }
  cow_String text = CallOf(sketchName, "writeIgesFile");
  text << omu_PrimString(fileName).AsString(0);
  if (!flavor.IsEmpty()) text << ", flavor=" << flavor;
  text << ")";
  if (!Deliver(text)) {
    errorStep = ShowError(this, sktK_EXPORT_IGES_FAILED);
    return;
  }
  Report(sktK_SKETCH_WRITTEN_IGES, sketchName, fileName);
  EndMode();
}

void sktK_ExportIgesProcedure::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case 1: {
      if (!SingleText(step, sketchName)) {
        EndMode();
        return;
      }
      if (!sktK_GetNamedSketch(sketchName)) {
        errorStep = ShowError(this, sktK_SKETCH_MISSING);
        return;
      }
      omu_PrimTuple flavors;
      for (cow_ListIter<cow_String> it(Flavors()); it.More(); it.Next()) flavors.Put(it.Current());
      flavorStep = OwnedStep<modC_DialogStep>("sktG_SelectItemForm", std::make_shared<omu_PrimTuple>(flavors), 2, this);
      flavorStep->setPrompt(atr_Translate("Select a flavor from the dialog with which to write the IGES file"));
      ExecuteStep(flavorStep, true, true);
      return;
    }
    case 2: {
      cow_String flavor;
      SingleText(step, flavor);
      Send(flavor);
      return;
    }
    default: EndMode(); return;
  }
}

// ACIS and STEP --------------------------------------------------------------------

void sktK_ExportAcisProcedure::Start(omu_Primitive const* argument) {
  fileName = FileNameOf(argument);
  listStep = ShowList(this);
  if (!listStep) errorStep = ShowError(this, sktK_NO_STANDALONE_SKETCHES);
}

void sktK_ExportAcisProcedure::Send() {
  bool const step = format == "step";
  cow_String text = CallOf(sketchName, step ? "writeStepFile" : "writeAcisFile");
  text << "fileName=" << omu_PrimString(fileName).AsString(0) << ")";
  if (!Deliver(text)) {
    errorStep = ShowError(this, step ? sktK_EXPORT_STEP_FAILED : sktK_EXPORT_ACIS_FAILED);
    return;
  }
  Report(sktK_SKETCH_WRITTEN, sketchName, fileName);
  EndMode();
}

void sktK_ExportAcisProcedure::StepDoneHook(modC_Step* step) {
  if (step->StepId() != 1) {
    EndMode();
    return;
  }
  if (!SingleText(step, sketchName)) {
    EndMode();
    return;
  }
  if (!sktK_GetNamedSketch(sketchName)) {
    errorStep = ShowError(this, sktK_SKETCH_MISSING);
    return;
  }
  Send();
}
