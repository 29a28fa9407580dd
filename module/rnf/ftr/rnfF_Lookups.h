#pragma once
// The regions and geometric components of the reinforcement sets (skins and
// stringers) that a part, or the assembly for one instance, records in its
// feature list. An object without reinforcements yields nothing, and an
// entry whose set is gone is passed over.
#include "cow_List.h"
#include "cow_String.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricComponent.h"
#include "omu_Varray.h"
#include "rgnC_Region.h"

// Appends the regions of the part's own reinforcement sets (entries under 1000).
void rnfF_GetPartReinforcementRegions(ftr_PrimaryObject const* object, cow_String const& ownerName,
                                      cow_List<rgnC_Region>& out);
// Appends the regions of the reinforcement sets that the assembly records for
// one instance; each is seen through the instance (path "", instance name).
void rnfF_GetInstReinforcementRegions(ftr_FeatureList const& assemblyList, int instanceId,
                                      ftr_FeatureList const& partList, cow_List<rgnC_Region>& out);
// Appends the geometric components of the part's reinforcement regions.
void rnfF_GetPartReinforcementGCs(ftr_PrimaryObject const* object, cow_String const& modelName,
                                  cow_String const& ownerName, omu_Varray<gml_GeometricComponent*>& out);
// Appends the geometric components of one instance's reinforcement regions
// (nothing when the instance has no part).
void rnfF_GetAssyReinforcementGCs(ftr_PrimaryObject const* assembly, cow_String const& modelName, int instanceId,
                                  omu_Varray<gml_GeometricComponent*>& out);
