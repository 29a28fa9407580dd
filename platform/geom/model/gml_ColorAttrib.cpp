#include "gml_ColorAttrib.h"

#include "att_Attach.h"

void gml_SetColorAttribute(gml_GeometricComponent& component, int red, int green, int blue) {
  if (att_Attrib* old = component.FindAttrib(gml_ColorAttribType)) component.RemoveAttrib(old);
  att_Attach(component, std::make_unique<gml_ColorAttrib>(red, green, blue), att_ChainPlace::Head);
}

gml_ColorAttrib const* gml_GetColorAttribute(gml_GeometricComponent const& component) {
  return static_cast<gml_ColorAttrib const*>(component.FindAttrib(gml_ColorAttribType));
}

void gml_ApplyFaceColours(gml_GeometricModel& model, std::vector<cax_FaceColour> const& colours) {
  for (cax_FaceColour const& c : colours)
    if (gml_GeometricComponent* face = model.GetComponent(gml_FaceKind, c.face))
      gml_SetColorAttribute(*face, c.red, c.green, c.blue);
}

std::vector<gml_GeometricComponent const*> gml_GetEntitiesByColorAttribute(gml_GeometricModel const& model,
                                                                          int const rgb[3], bool facesOnly) {
  std::vector<gml_GeometricComponent const*> out;
  std::vector<int> kinds{gml_FaceKind};
  if (!facesOnly) kinds = {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind};
  for (int kind : kinds)
    for (int i = 1; i <= model.NumberOf(kind); ++i) {
      gml_GeometricComponent const* c = model.GetComponent(kind, i);
      gml_ColorAttrib const* a = c ? gml_GetColorAttribute(*c) : nullptr;
      if (a && a->Is(rgb)) out.push_back(c);
    }
  return out;
}
