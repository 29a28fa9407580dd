#pragma once
// Reinforcement names that imported geometry gives its faces under a named
// attribute ("skins" of a layer, for instance), and their reading.
#include "att_Attrib.h"
#include "cow_List.h"
#include "cow_String.h"
#include "gml_GeometricModel.h"

constexpr int gml_ReinforcementAttribType = (778 << 16) | 42;

// The names under one attribute name.
class gml_ReinforcementAttrib : public att_Attrib {
public:
  gml_ReinforcementAttrib(cow_String const& attribute, cow_List<cow_String> const& names)
      : attribute_(attribute), names_(names) {}
  int AttribType() const override { return gml_ReinforcementAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new gml_ReinforcementAttrib(attribute_, names_); }
  cow_String const& AttributeName() const { return attribute_; }
  cow_List<cow_String> const& Names() const { return names_; }

private:
  cow_String attribute_;
  cow_List<cow_String> names_;
};

// Adds reinforcement names under an attribute name (to those already there).
void gml_AddReinforcementNames(gml_GeometricComponent& component, cow_String const& attribute,
                               cow_List<cow_String> const& names);
// The component's reinforcement names under the attribute name, in order.
cow_List<cow_String> gml_GetReinforcementNames(gml_GeometricComponent const& component, cow_String const& attribute);
