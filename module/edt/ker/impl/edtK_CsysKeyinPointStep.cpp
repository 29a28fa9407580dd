#include "edtK_CsysKeyinPointStep.h"

#include "atr_Translate.h"

namespace {
std::unique_ptr<edtK_CsysKeyinPointStep::Widget> MakeWidget(char const* name, atr_String const& text) {
  auto widget = std::make_unique<edtK_CsysKeyinPointStep::Widget>();
  widget->name = cow_String(name);
  widget->text = text;
  widget->shown = true;
  return widget;
}
}  // namespace

edtK_CsysKeyinPointStep::edtK_CsysKeyinPointStep(modC_Procedure* procedure, double x, double y, double z,
                                                 int csysKind, char const* name, int id, double lower, double upper,
                                                 bool a, bool b, bool c, bool d)
    : modC_KeyinPointStep(procedure, x, y, z, name, id, lower, upper, a, b, c, d), csysKind_(csysKind) {
  buttonLabels_.Append(atr_Translate("Select..."));
  buttonKeys_.Append(cow_String("Select"));
}

edtK_CsysKeyinPointStep::edtK_CsysKeyinPointStep(modC_Procedure* procedure, double x, double y, int csysKind,
                                                 char const* name, int id, double lower, double upper, bool a, bool b,
                                                 bool c, bool d)
    : modC_KeyinPointStep(procedure, x, y, name, id, lower, upper, a, b, c, d), csysKind_(csysKind) {
  buttonLabels_.Append(atr_Translate("Select..."));
  buttonKeys_.Append(cow_String("Select"));
}

edtK_CsysKeyinPointStep::edtK_CsysKeyinPointStep(modC_Procedure* procedure, int csysKind, char const* name, int id,
                                                 double lower, double upper, bool a, bool b, bool c, bool d)
    : modC_KeyinPointStep(procedure, name, id, lower, upper, a, b, c, d), csysKind_(csysKind) {
  buttonLabels_.Append(atr_Translate("Select..."));
  buttonKeys_.Append(cow_String("Select"));
}

edtK_CsysKeyinPointStep::~edtK_CsysKeyinPointStep() { TakeDown(); }

atr_String edtK_CsysKeyinPointStep::CsysLabel(int csysKind) {
  switch (csysKind) {
    case 0:
      return atr_Translate("Part CSYS");
    case 1:
      return atr_Translate("Local cartesian");
    case 2:
      return atr_Translate("Local cylindrical");
    default:
      return atr_Translate("Local spherical");
  }
}

void edtK_CsysKeyinPointStep::Execute(modC_StepReceiver* receiver) {
  selectionLabel_ = MakeWidget("Selection Label", CsysLabel(csysKind_));
  selectButton_ = MakeWidget("Select", atr_String());
  selectButton_->labels = buttonLabels_;
  selectButton_->keys = buttonKeys_;
  coordinatesLabel_ = MakeWidget("Coordinates Label", atr_Translate("Coordinates:"));
  modC_KeyinPointStep::Execute(receiver);
}

void edtK_CsysKeyinPointStep::SelectPressed() { selectRequested_ = true; }

void edtK_CsysKeyinPointStep::TakeDown() {
  selectionLabel_.reset();
  selectButton_.reset();
  coordinatesLabel_.reset();
}

void edtK_CsysKeyinPointStep::Done() {
  TakeDown();
  modC_KeyinPointStep::Done();
}

void edtK_CsysKeyinPointStep::Cancel() {
  TakeDown();
  modC_KeyinPointStep::Cancel();
}

void edtK_CsysKeyinPointStep::Suspend() {
  for (Widget* w : {selectionLabel_.get(), selectButton_.get(), coordinatesLabel_.get()})
    if (w) w->suspended = true;
  modC_KeyinPointStep::Suspend();
}

void edtK_CsysKeyinPointStep::Resume() {
  for (Widget* w : {selectionLabel_.get(), selectButton_.get(), coordinatesLabel_.get()})
    if (w) w->suspended = false;
  modC_KeyinPointStep::Resume();
}
