#include "ptoK_PartRepository.h"

#include "typ_ArchCompTable.h"

template <>
unsigned mdl_IDRepository<cow_String, ptoK_Part>::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(ptoK_Component, 2));
}

void ptoK_PartRepositoryMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(new cls_TypeAdapter<ptoK_PartRepository>("ptoK_PartRepository", 800, mdl_Repository::TypeId()));
  // The two trees are found by name (index -1).
  reg.AddAttribute(cls_FieldHandle("nameToID", -1), cls_AttrObject, cls_StringMapTypeId, cls_CollStringUIntMap,
                  true);
  reg.AddAttribute(cls_FieldHandle("IDToObj", -1), cls_AttrObject, cls_StringMapTypeId, cls_CollIntObjectMap,
                  true);
  reg.AddAttribute(cls_FieldHandle("lastID", 2), cls_AttrUInt, 1, cls_CollSingle);
}

mdl_Extension* ptoK_NewPartRepository() { return new ptoK_PartRepository(); }
