#include "rgnF_SeamCrackProp.h"

#include "gml_GeometricComponent.h"
#include "gml_SeamCrack.h"
#include "typ_ArchCompTable.h"

unsigned rgnF_SeamCrackCreateProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SeamCrackCreatePropClassNumber));
}

unsigned rgnF_SeamCrackDelProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SeamCrackDelPropClassNumber));
}

rgnF_SeamCrackProp::rgnF_SeamCrackProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities,
                                       int firstMigration, int secondMigration, int propertyKind, unsigned count,
                                       char const* description)
    : ftr_Feature(list),
      entities_(entities),
      firstMigration_(firstMigration),
      secondMigration_(secondMigration),
      propertyKind_(propertyKind),
      count_(count) {
  SetDescription(description);
}

bool rgnF_SeamCrackProp::Mark(bool on) {
  ok_ = !entities_.IsEmpty();
  for (gml_InstanceGC const& e : entities_) {
    gml_GeometricComponent const* gc = e.GC();
    int const kind = gc ? gc->Kind() : gml_NoKind;
    if (kind != gml_CoedgeKind && kind != gml_EdgeKind && kind != gml_FaceKind) ok_ = false;
  }
  if (!ok_) return false;
  for (gml_InstanceGC const& e : entities_) gml_SetGCSeamCrack(e.GC(), on);
  return true;
}
