#include "cls_xpLists.h"

#include "cls_ClassMetadata.h"

void cls_RegisterContainers(cls_ClassRegistrar& registrar) {
  // A container stores its items under one field: any other is a damaged one.
  cls_FieldHandle const items("items", 0);
  registrar.AddClassMD(std::make_unique<cls_ClassMetadata>("cls_xo1DArrayList", cls_ListTypeId, 800, false, cls_NoParent));
  registrar.AddAttribute(items, cls_AttrObject, 1, cls_CollObjectList);
  registrar.AddClassMD(std::make_unique<cls_ClassMetadata>("cls_xpMapString2String", cls_StringMapTypeId, 800, false, cls_NoParent));
  registrar.AddAttribute(items, cls_AttrObject, 1, cls_CollStringObjectMap);
  registrar.AddClassMD(std::make_unique<cls_ClassMetadata>("cls_Blob", cls_BlobTypeId, 800, false, cls_NoParent));
}
