#include "msh_ElemGeomSense.h"

#include "gml_GeometricComponent.h"

bool gml_GetElemGeomSense(gml_GeometricComponent const* gc) {
  auto const* a = gc ? static_cast<msh_ElemGeomSenseAttrib const*>(gc->FindAttrib(msh_ElemGeomSenseAttribType)) : nullptr;
  return !a || a->Sense();
}

void gml_SetElemGeomSense(gml_GeometricComponent* gc, bool sense) {
  if (!gc) return;
  if (auto* a = static_cast<msh_ElemGeomSenseAttrib*>(gc->FindAttrib(msh_ElemGeomSenseAttribType))) a->SetSense(sense);
  else gc->AppendAttrib(new msh_ElemGeomSenseAttrib(sense));
}
