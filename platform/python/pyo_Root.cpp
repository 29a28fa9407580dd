#include "pyo_Root.h"

#include "omu_InterfaceObj.h"

namespace {
std::shared_ptr<omu_InterfaceObj>& Root() {
  static std::shared_ptr<omu_InterfaceObj> root;
  return root;
}
std::function<std::unique_ptr<omu_InterfaceObj>()>& Factory() {
  static std::function<std::unique_ptr<omu_InterfaceObj>()> factory;
  return factory;
}
std::function<std::unique_ptr<omu_InterfaceObj>()>& SessionFactory() {
  static std::function<std::unique_ptr<omu_InterfaceObj>()> factory;
  return factory;
}
}  // namespace

void pyo_SetRootObject(std::shared_ptr<omu_InterfaceObj> root) {
  Root() = std::move(root);
  Factory() = nullptr;
}

void pyo_SetRootFactory(std::function<std::unique_ptr<omu_InterfaceObj>()> factory) {
  Factory() = std::move(factory);
  Root().reset();
}

std::shared_ptr<omu_InterfaceObj> pyo_RootObject() {
  if (Factory()) return std::shared_ptr<omu_InterfaceObj>(Factory()());
  return Root();
}

void pyo_SetSessionFactory(std::function<std::unique_ptr<omu_InterfaceObj>()> factory) { SessionFactory() = std::move(factory); }

std::shared_ptr<omu_InterfaceObj> pyo_SessionObject() {
  if (!SessionFactory()) return nullptr;
  return std::shared_ptr<omu_InterfaceObj>(SessionFactory()());
}
