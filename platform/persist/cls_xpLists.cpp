#include "cls_xpLists.h"

#include "cls_ClassMetadata.h"

void cls_RegisterContainers(cls_ClassRegistrar& registrar) {
  registrar.AddClassMD(new cls_ClassMetadata("cls_xo1DArrayList", cls_ListTypeId, 800, false, cls_NoParent));
  registrar.AddClassMD(new cls_ClassMetadata("cls_xpMapString2String", cls_StringMapTypeId, 800, false, cls_NoParent));
  registrar.AddClassMD(new cls_ClassMetadata("cls_Blob", cls_BlobTypeId, 800, false, cls_NoParent));
}
