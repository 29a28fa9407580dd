#include "rgnF_ElemGeomSenseProp.h"

#include "cls_ClassMetadata.h"
#include "gml_ElemGeomSense.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hSense("_sense", rgnF_EntityProp::NextField);
}  // namespace

unsigned rgnF_ElemGeomSenseProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_ElemGeomSensePropClassNumber));
}

rgnF_ElemGeomSenseProp::rgnF_ElemGeomSenseProp(cls_ReadVisitor const& r)
    : rgnF_EntityProp(r, "element sense"), sense_(r.ReadBool(hSense)) {}

void rgnF_ElemGeomSenseProp::DBWrite(cls_WriteVisitor const& w) const {
  if (Write(w, TypeId())) w.WriteBool(hSense, sense_);
}

bool rgnF_ElemGeomSenseProp::Regenerate(ftr_FeatureList& list) {
  if (!Find(list)) return false;
  for (gml_InstanceGC const& e : Entities()) gml_SetElemGeomSense(e.GC(), sense_);
  return true;
}

void rgnF_RegisterElemGeomSenseClass(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<rgnF_ElemGeomSenseProp>>("rgnF_ElemGeomSenseProp", 800, ftr_Feature::TypeId()));
  rgnF_EntityProp::AddFields(reg);
  reg.AddAttribute(hSense, cls_AttrBool, 1, cls_CollSingle);
}

namespace {
void RegisterElemGeomSenseClass() {
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&rgnF_RegisterElemGeomSenseClass, 3);
}

// Registered with the modelling-kernel library before any start-up runs.
struct ElemGeomSenseHooks {
  ElemGeomSenseHooks() { plt_RegisterLibraryHooks("Viewer_ModKer", &RegisterElemGeomSenseClass, nullptr); }
} const elemGeomSenseHooks;
}  // namespace
