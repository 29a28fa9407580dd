#pragma once
// The whole-part repairs (stitch, face normals, conversion to precise or
// to analytical geometry): an optional warning dialog, then the repair
// command, its outcome checked on the part and reported.
#include "repK_SelectTargetProcedure.h"

class modC_DialogStep;

class repK_RepairProcedure : public repK_SelectTargetProcedure {
public:
  enum Kind { STITCH = 0, FACE_NORMALS = 1, CONVERT_TO_PRECISE = 2, CONVERT_TO_ANALYTICAL = 3 };
  // The identifier of the outcome's error dialog.
  enum { STATUS_ERROR_STEP = 101 };

  explicit repK_RepairProcedure(int kind);
  int GetKind() const { return kind_; }

  void Start(omu_Primitive const* argument) override;
  void CancelHook() override {}
  void StepDoneHook(modC_Step* step) override;
  // It picks nothing.
  void SetupSelectStep() override {}
  void SendCommand() override {}
  bool AcceptHit(brp_HitRecord const&) const override { return true; }

  // Of the first body: valid (the result), without tolerant entities
  // (`precise`), with free edges (`hasFreeEdges`).
  static bool QueryGeometryStatus(bool& precise, bool& hasFreeEdges);

private:
  bool& WarningSwitch() const;
  // The form value the kind's dialog is given.
  int FormValue() const;
  void RunRepair();
  void ShowStatusError(atr_String const& message);

  int kind_;
  modC_DialogStep* dialog_ = nullptr;
};
