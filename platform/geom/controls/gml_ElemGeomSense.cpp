#include "gml_ElemGeomSense.h"

#include "att_Attach.h"
#include "gml_GeometricComponent.h"

bool gml_GetElemGeomSense(gml_GeometricComponent const* gc) {
  auto const* a = gc ? static_cast<gml_ElemGeomSenseAttrib const*>(gc->FindAttrib(gml_ElemGeomSenseAttribType)) : nullptr;
  return !a || a->Sense();
}

void gml_SetElemGeomSense(gml_GeometricComponent* gc, bool sense) {
  if (!gc) return;
  if (auto* a = static_cast<gml_ElemGeomSenseAttrib*>(gc->FindAttrib(gml_ElemGeomSenseAttribType))) a->SetSense(sense);
  else att_Attach(*gc, std::make_unique<gml_ElemGeomSenseAttrib>(sense));
}
