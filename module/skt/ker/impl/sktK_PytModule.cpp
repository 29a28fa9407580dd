#include "sktK_PytModule.h"

#include "sktK_Enums.h"

omu_InterfaceObj::methodTable const sktK_PytModule::methods[] = {{nullptr, nullptr}};

sktK_PytModule::sktK_PytModule() : pyo_Module("sketch", methods, ImportAll) { DefineConstants(); }

void sktK_PytModule::DefineConstants() {
  DefineConstant(omu_PrimEnum<sktK_OrientationEnm, 1>());
  DefineConstant(omu_PrimEnum<sktK_ProjectionFilterEnm, 1>());
}
