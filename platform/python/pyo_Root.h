#pragma once
// The root object of scripting (`mdb`, `trevlin.mdb`). The model database
// registers it at start-up, either as one shared object or as a factory that
// makes a new object (handed over owned) at each access, and clears it at
// shut-down.
#include <functional>
#include <memory>

class omu_InterfaceObj;

void pyo_SetRootObject(std::shared_ptr<omu_InterfaceObj> root);
void pyo_SetRootFactory(std::function<std::unique_ptr<omu_InterfaceObj>()> factory);
// The registered object, or a new one from the factory; null when neither.
std::shared_ptr<omu_InterfaceObj> pyo_RootObject();
// The session object (`session`, `trevlin.session`), registered the same
// way as a factory; null when none is registered.
void pyo_SetSessionFactory(std::function<std::unique_ptr<omu_InterfaceObj>()> factory);
std::shared_ptr<omu_InterfaceObj> pyo_SessionObject();
