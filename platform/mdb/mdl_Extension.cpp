#include "mdl_Extension.h"

#include "cls_ClassMetadata.h"
#include "typ_ArchCompTable.h"

unsigned mdl_Extension::TypeId() { return unsigned(typ_ArchCompTable::TypeId(10, 2)); }
unsigned mdl_Repository::TypeId() { return unsigned(typ_ArchCompTable::TypeId(10, 1)); }

void mdl_Extension::DBWrite(cls_WriteVisitor const& w) const { w.StartWrite(TypeId(), uid_); }

void mdl_Repository::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  mdl_Extension::DBWrite(cls_WriteVisitor(w, mdl_Extension::TypeId()));
}

void mdl_RegisterExtensionClasses(cls_ClassRegistrar& registrar) {
  registrar.AddClassMD(std::make_unique<cls_ClassMetadata>("mdl_Extension", mdl_Extension::TypeId(), 800, false, cls_NoParent));
  registrar.AddClassMD(
      std::make_unique<cls_ClassMetadata>("mdl_Repository", mdl_Repository::TypeId(), 800, false, mdl_Extension::TypeId()));
}

void mdl_AddIDRepositoryAttributes(cls_ClassRegistrar& reg) {
  // The two trees are found by name (index -1).
  reg.AddAttribute(cls_FieldHandle("nameToID", -1), cls_AttrObject, cls_StringMapTypeId, cls_CollStringUIntMap,
                   true);
  reg.AddAttribute(cls_FieldHandle("IDToObj", -1), cls_AttrObject, cls_StringMapTypeId, cls_CollIntObjectMap,
                   true);
  reg.AddAttribute(cls_FieldHandle("lastID", 2), cls_AttrUInt, 1, cls_CollSingle);
}
