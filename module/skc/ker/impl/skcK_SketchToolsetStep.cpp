#include "skcK_SketchToolsetStep.h"

#include "cmdC_WIP.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"

skcK_SketchToolsetStep::skcK_SketchToolsetStep(modC_Procedure* procedure, int id, Check doneCheck)
    : modC_ToolsetStep(procedure, id, cow_String("sktG_ToolsetGui"), nullptr),
      procedure_(procedure),
      id_(id),
      doneCheck_(doneCheck) {}

void skcK_SketchToolsetStep::Done() {
  if (!IsActive()) return;
  if (!skcK_GetToolset()->GetSketch()) {
    modC_ToolsetStep::Cancel();
    if (Receiver()) Receiver()->StepAbort(this);
    cmdC_GetWIP()->Warning(skcK_LabelMap::LabelString(skcK_WHERE_IS_SKETCH));
    return;
  }
  if (!doneCheck_ || doneCheck_(procedure_, id_)) modC_ToolsetStep::Done();
  else modC_ToolsetStep::Cancel();
}
