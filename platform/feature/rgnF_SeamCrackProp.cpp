#include "rgnF_SeamCrackProp.h"

#include "cls_ClassMetadata.h"
#include "gml_SeamCrack.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

unsigned rgnF_SeamCrackCreateProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SeamCrackCreatePropClassNumber));
}

unsigned rgnF_SeamCrackDelProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SeamCrackDelPropClassNumber));
}

bool rgnF_SeamCrackProp::Mark(ftr_FeatureList& list, bool on) {
  if (!Find(list)) return false;
  for (gml_InstanceGC const& e : Entities()) gml_SetGCSeamCrack(e.GC(), on);
  return true;
}

void rgnF_RegisterSeamCrackClasses(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<rgnF_SeamCrackCreateProp>>("rgnF_SeamCrackCreateProp", 800, ftr_Feature::TypeId()));
  rgnF_EntityProp::AddFields(reg);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<rgnF_SeamCrackDelProp>>("rgnF_SeamCrackDelProp", 800, ftr_Feature::TypeId()));
  rgnF_EntityProp::AddFields(reg);
}

namespace {
void RegisterSeamCrackClasses() {
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&rgnF_RegisterSeamCrackClasses, 3);
}

// Registered with the modelling-kernel library before any start-up runs.
struct SeamCrackHooks {
  SeamCrackHooks() { plt_RegisterLibraryHooks("Viewer_ModKer", &RegisterSeamCrackClasses, nullptr); }
} const seamCrackHooks;
}  // namespace
