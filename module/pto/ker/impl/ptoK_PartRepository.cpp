#include "ptoK_PartRepository.h"

#include "typ_ArchCompTable.h"

template <>
unsigned mdl_IDRepository<cow_String, ptoK_Part>::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(ptoK_Component, 2));
}

void ptoK_PartRepositoryMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ptoK_PartRepository>>("ptoK_PartRepository", 800, mdl_Repository::TypeId()));
  mdl_AddIDRepositoryAttributes(reg);
}

std::unique_ptr<mdl_Extension> ptoK_NewPartRepository() { return std::make_unique<ptoK_PartRepository>(); }
