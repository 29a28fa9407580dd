#pragma once
// The key-in step of the node procedures: the point key-in step with,
// ahead of its coordinate fields, a label naming the coordinate system in
// use, a "Select..." button that asks for another system, and a
// "Coordinates:" label. The three widgets exist from Execute until Done or
// Cancel takes them down.
#include <memory>

#include "cow_List.h"
#include "cow_String.h"
#include "modC_Step.h"

class edtK_CsysKeyinPointStep : public modC_KeyinPointStep {
public:
  // One dialog widget of the step as the host shows it.
  struct Widget {
    cow_String name;
    atr_String text;
    cow_List<atr_String> labels;  // a button list's labels
    cow_List<cow_String> keys;    // and its keys
    bool shown = false;
    bool suspended = false;
  };

  // `csysKind`: 0 the part's system, 1 local cartesian, 2 local
  // cylindrical, any other local spherical. The rest goes to the base.
  edtK_CsysKeyinPointStep(modC_Procedure* procedure, double x, double y, double z, int csysKind, char const* name,
                          int id, double lower, double upper, bool = true, bool = true, bool = false, bool = false);
  edtK_CsysKeyinPointStep(modC_Procedure* procedure, double x, double y, int csysKind, char const* name, int id,
                          double lower, double upper, bool = true, bool = true, bool = false, bool = false);
  edtK_CsysKeyinPointStep(modC_Procedure* procedure, int csysKind, char const* name, int id, double lower,
                          double upper, bool = true, bool = true, bool = false, bool = false);
  ~edtK_CsysKeyinPointStep() override;

  // Shows the system's label ("Selection Label"), the select button and
  // "Coordinates:" ("Coordinates Label"), then the coordinate fields.
  void Execute(modC_StepReceiver* receiver) override;
  void Done() override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;
  // The user pressed the select button: only recorded; the step goes on.
  void SelectPressed();
  bool SelectRequested() const { return selectRequested_; }
  int CsysKind() const { return csysKind_; }

  // The label text of a system kind ("Part CSYS", "Local cartesian",
  // "Local cylindrical", "Local spherical").
  static atr_String CsysLabel(int csysKind);
  // Null before Execute and after Done or Cancel.
  Widget const* SelectionLabel() const { return selectionLabel_.get(); }
  Widget const* SelectButton() const { return selectButton_.get(); }
  Widget const* CoordinatesLabel() const { return coordinatesLabel_.get(); }

private:
  void TakeDown();
  int csysKind_;
  bool selectRequested_ = false;
  cow_List<atr_String> buttonLabels_;
  cow_List<cow_String> buttonKeys_;
  std::unique_ptr<Widget> selectionLabel_, selectButton_, coordinatesLabel_;
};
