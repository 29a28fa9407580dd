#pragma once
// Procedures that export a stand-alone sketch of the current model to a
// file chosen before they start (their start argument): the sketch chosen
// from a list, for IGES also the flavour, then one scripting call of the
// sketch's writer method handed to the host.
#include "cow_String.h"
#include "modC_Procedure.h"
#include "modC_Step.h"

class sktK_ExportIgesProcedure : public modC_Procedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  // The flavours offered, in order.
  static cow_List<cow_String> Flavors();
private:
  void Send(cow_String const& flavor);
  cow_String fileName;
  cow_String sketchName;
  modC_DialogStep* listStep = nullptr;
  modC_DialogStep* flavorStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
};

// ACIS ("acis") or STEP ("step").
class sktK_ExportAcisProcedure : public modC_Procedure {
public:
  explicit sktK_ExportAcisProcedure(char const* format) : format(format) {}
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
private:
  void Send();
  cow_String format;
  cow_String fileName;
  cow_String sketchName;
  modC_DialogStep* listStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
};
