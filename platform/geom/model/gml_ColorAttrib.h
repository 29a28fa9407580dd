#pragma once
// Colours that imported geometry gives its faces, hung on the faces of a
// geometric model as attributes, and the entities of one colour.
#include <vector>

#include "att_Attrib.h"
#include "cax_Body.h"
#include "gml_GeometricModel.h"

constexpr int gml_ColorAttribType = (778 << 16) | 40;

// Red, green and blue, 0 to 255 each.
class gml_ColorAttrib : public att_Attrib {
public:
  gml_ColorAttrib(int red, int green, int blue) : rgb_{red, green, blue} {}
  int AttribType() const override { return gml_ColorAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new gml_ColorAttrib(rgb_[0], rgb_[1], rgb_[2]); }
  int Red() const { return rgb_[0]; }
  int Green() const { return rgb_[1]; }
  int Blue() const { return rgb_[2]; }
  bool Is(int const rgb[3]) const { return rgb_[0] == rgb[0] && rgb_[1] == rgb[1] && rgb_[2] == rgb[2]; }

private:
  int rgb_[3];
};

// Sets (replaces) the colour of a component.
void gml_SetColorAttribute(gml_GeometricComponent& component, int red, int green, int blue);
// The colour of a component, or null.
gml_ColorAttrib const* gml_GetColorAttribute(gml_GeometricComponent const& component);
// Puts a body's face colours on the faces of a model made from that body
// (faces are numbered alike); colours of faces the model lacks are skipped.
void gml_ApplyFaceColours(gml_GeometricModel& model, std::vector<cax_FaceColour> const& colours);
// The faces (with `facesOnly` false also the cells, edges and vertices) of
// the model that carry the colour, in model order.
std::vector<gml_GeometricComponent const*> gml_GetEntitiesByColorAttribute(gml_GeometricModel const& model,
                                                                          int const rgb[3], bool facesOnly);
