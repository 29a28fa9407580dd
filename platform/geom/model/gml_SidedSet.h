#pragma once
// Sets installed on components: a set (a feature's id) tags each of its
// components, with the component's side code, the set's two migration types
// and the side names; GetSetIds answers the sets a component belongs to. The
// tags travel with copies of the model.
#include <string>
#include <vector>

#include "gml_GeometricComponent.h"

// How a set's entities follow a change of geometry.
enum cax_MigrationType { cax_MT_None = 0, cax_MT_Keep = 1, cax_MT_Split = 6 };

// Side names by component position.
using gml_SideNameMap = std::vector<std::vector<std::string>>;

// Tags each component with the set; `sides` holds one side code per
// component (missing ones are 0).
void gml_InstallSidedSet(std::vector<gml_GeometricComponent*> const& components, int setId, std::vector<int> const& sides,
                         cax_MigrationType first, cax_MigrationType second, gml_SideNameMap const& names);
// The sets the component belongs to, in the order they were installed.
std::vector<int> gml_GetSetIds(gml_GeometricComponent const* gc);
// Takes the component out of the set; false when it was not in it.
bool gml_RemoveFromSet(gml_GeometricComponent* gc, int setId);
