#include "gml_ReinforcementAttrib.h"

#include "att_Attach.h"

void gml_AddReinforcementNames(gml_GeometricComponent& component, cow_String const& attribute,
                               cow_List<cow_String> const& names) {
  att_Attach(component, std::make_unique<gml_ReinforcementAttrib>(attribute, names));
}

cow_List<cow_String> gml_GetReinforcementNames(gml_GeometricComponent const& component, cow_String const& attribute) {
  cow_List<cow_String> out;
  for (att_Attrib const* a = component.GetAttrib(); a; a = a->Next())
    if (a->AttribType() == gml_ReinforcementAttribType) {
      auto const* r = static_cast<gml_ReinforcementAttrib const*>(a);
      if (r->AttributeName() == attribute)
        for (cow_String const& n : r->Names()) out.Append(n);
    }
  return out;
}
