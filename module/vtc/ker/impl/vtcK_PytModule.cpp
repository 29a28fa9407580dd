#include "vtcK_PytModule.h"

omu_InterfaceObj::methodTable const vtcK_PytModule::methods[] = {{nullptr, nullptr}};

vtcK_PytModule::vtcK_PytModule() : pyo_Module("virtualTopology", methods, ImportAll) { DefineConstants(); }
