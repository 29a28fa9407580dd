#pragma once
// The constrained sketcher's exports of a stand-alone sketch of the current
// model to the file named by their start argument: the sketch chosen from
// a list, for IGES a flavour and for ACIS a version, then one writer call
// handed to the host. They run whether or not a sketch is open.
#include "cow_String.h"
#include "modC_Procedure.h"
#include "modC_Step.h"

class skcK_ExportIgesProcedure : public modC_Procedure {
public:
  skcK_ExportIgesProcedure() : modC_Procedure() {}
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  void ShowError(atr_String const& message);
  void Send(cow_String const& flavor);
  cow_String fileName_;
  cow_String sketchName_;
  modC_DialogStep* list_ = nullptr;
  modC_DialogStep* flavor_ = nullptr;
  modC_ErrorStep* error_ = nullptr;
};

// "acis", "step" or "vda".
class skcK_ExportAcisProcedure : public modC_Procedure {
public:
  explicit skcK_ExportAcisProcedure(cow_String const& kind) : kind_(kind) {}
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  cow_String const& ExportKind() const { return kind_; }
  static constexpr char const* removeStepTools = "import initSteptools; initSteptools.removeTools()";

private:
  void Write();
  cow_String kind_;
  cow_String fileName_;
  cow_String sketchName_;
  modC_DialogStep* list_ = nullptr;
  modC_DialogStep* version_ = nullptr;
  float version_value_ = -1.0f;
};
