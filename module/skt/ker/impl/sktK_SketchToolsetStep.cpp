#include "sktK_SketchToolsetStep.h"

#include "cmdC_WIP.h"
#include "sktK_LabelMap.h"
#include "sktK_Toolset.h"

sktK_SketchToolsetStep::sktK_SketchToolsetStep(modC_Procedure* procedure, int value, Check check)
    : modC_ToolsetStep(procedure, value, cow_String("sktG_ToolsetGui"), nullptr),
      procedure_(procedure),
      value_(value),
      check_(check) {}

void sktK_SketchToolsetStep::Done() {
  if (!IsActive()) return;
  if (sktK_GetToolset()->GetSketch()) {
    if (!check_ || check_(procedure_, value_))
      modC_ToolsetStep::Done();
    else
      modC_ToolsetStep::Cancel();
    return;
  }
  modC_ToolsetStep::Cancel();
  if (Receiver()) Receiver()->StepAbort(this);
  cmdC_GetWIP()->Warning(sktK_LabelMap::LabelString(sktK_WHERE_IS_SKETCH));
}
