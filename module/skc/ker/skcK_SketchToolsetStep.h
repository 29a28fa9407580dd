#pragma once
// The toolset step a feature or partition procedure runs while the user
// sketches ("sktG_ToolsetGui"). When it is done it ends normally only while
// the constrained sketcher session has an open sketch and the check (if
// any) agrees; else it is cancelled.
#include "modC_Step.h"

class skcK_SketchToolsetStep : public modC_ToolsetStep {
public:
  using Check = bool (*)(modC_Procedure*, int);
  skcK_SketchToolsetStep(modC_Procedure* procedure, int id, Check doneCheck = nullptr);
  void Done() override;

private:
  modC_Procedure* procedure_;
  int id_;
  Check doneCheck_;
};
