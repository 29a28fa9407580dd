#include "rnfF_Lookups.h"

#include "rgnK_Entities.h"
#include "rgnK_Region.h"

namespace {
rgnF_Set const* SetOf(ftr_FeatureList const& list, gdy_Reinforcement const& entry) {
  return dynamic_cast<rgnF_Set const*>(list.ConstGet(entry.setId));
}

void AppendComponents(rgnK_Region const& region, int instance, omu_Varray<gml_GeometricComponent*>& out) {
  omu_Varray<int> sideCodes;
  rgnK_Region::SideNames sideNames;
  region.GetGeomComponents(instance, out, sideCodes, sideNames);
}
}  // namespace

void rnfF_GetPartReinforcementRegions(ftr_PrimaryObject const* object, cow_String const& ownerName,
                                      cow_List<rgnC_Region>& out) {
  if (!object) return;
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  cow_List<gdy_Reinforcement> const* entries = list.GetReinforcements(ftr_OWNER_ID);
  if (!entries) return;
  for (gdy_Reinforcement const& e : *entries)
    if (rgnF_Set const* set = SetOf(list, e)) out.Append(rgnK_Region(list, ownerName, set).GetDescription());
}

void rnfF_GetInstReinforcementRegions(ftr_FeatureList const& assemblyList, int instanceId,
                                      ftr_FeatureList const& partList, cow_List<rgnC_Region>& out) {
  cow_List<gdy_Reinforcement> const* entries = assemblyList.GetReinforcements(instanceId);
  ftr_Feature const* instance = assemblyList.ConstGet(instanceId);
  if (!entries || !instance) return;
  cow_List<cow_String> path = cow_List<cow_String>::Of(cow_String());
  path.Append(instance->GetName());
  for (gdy_Reinforcement const& e : *entries)
    if (rgnF_Set const* set = SetOf(partList, e))
      out.Append(rgnK_Region(partList, assemblyList, path, set).GetDescription());
}

void rnfF_GetPartReinforcementGCs(ftr_PrimaryObject const* object, cow_String const& modelName,
                                  cow_String const& ownerName, omu_Varray<gml_GeometricComponent*>& out) {
  if (!object) return;
  cow_List<rgnC_Region> regions;
  rnfF_GetPartReinforcementRegions(object, ownerName, regions);
  for (rgnC_Region const& r : regions) AppendComponents(rgnK_Region(*object, modelName, r), ftr_OWNER_ID, out);
}

void rnfF_GetAssyReinforcementGCs(ftr_PrimaryObject const* assembly, cow_String const& modelName, int instanceId,
                                  omu_Varray<gml_GeometricComponent*>& out) {
  if (!assembly) return;
  ftr_PrimaryObject const* part = rgnK_GetOriginalPrimaryObject(*assembly, instanceId, modelName);
  if (!part) return;
  cow_List<rgnC_Region> regions;
  rnfF_GetInstReinforcementRegions(assembly->ConstGetFeatureList(), instanceId, part->ConstGetFeatureList(), regions);
  for (rgnC_Region const& r : regions) AppendComponents(rgnK_Region(*assembly, modelName, r), instanceId, out);
}
