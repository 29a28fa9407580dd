#include "sktK_ViewProcedures.h"

void sktK_ResetViewProcedure::Start(omu_Primitive const*) {
  if (CheckStart("", nullptr)) return;
  Writer().ResetView();
  EndMode();
}
