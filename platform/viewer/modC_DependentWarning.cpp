#include "modC_DependentWarning.h"

#include <memory>

#include "omu_PrimTuple.h"

modC_DialogStep* modC_DependentWarning::Show(modC_Procedure& procedure, char const* monitor) {
  auto tuple = std::make_shared<omu_PrimTuple>(1);
  tuple->Put(2);
  auto* dialog = procedure.OwnedStep<modC_DialogStep>("modG_DontShowAgainWarningForm", tuple, stepId, &procedure);
  cow_String const own = procedure.ModeName();
  procedure.SetModeName(cow_String(monitor));
  procedure.ExecuteStep(dialog, true, true);
  procedure.SetModeName(own);
  return dialog;
}

int modC_DependentWarning::Answer(modC_DialogStep const* dialog) {
  int answer = 1;
  if (!dialog || !dialog->GetValues()) return answer;
  omu_PrimTuple values(*dialog->GetValues());
  if (values.Length() == 0) return answer;
  values.Begin();
  values.Get(answer);
  values.End("");
  return answer;
}
