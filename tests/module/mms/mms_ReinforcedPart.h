#pragma once
// A part whose skins lie on the given faces and stringers on the given
// edges, all of one reinforcement set:
//
//   mms_ReinforcedPart part(11);
//   part.provider.components = {face};
//   mms_RebuildReinforcements(&part, 0, mesh, {face});
#include <vector>

#include "ftr_PrimaryObject.h"
#include "ftr_ReinfManager.h"
#include "omu_Varray.h"

class mms_ReinforcementProvider : public ftr_ReinfManager {
public:
  explicit mms_ReinforcementProvider(unsigned scope) : scope_(scope) {}
  void GetReinforcementNamesAndIds(ftr_PrimaryObject const*, cow_List<cow_String>& skinNames, cow_List<int>& skinIds,
                                   cow_List<cow_String>&, cow_List<int>&, bool, int) const override {
    skinNames.Append(cow_String("Skin-1"));
    skinIds.Append(int(scope_));
  }
  void GetReinforcementComps(ftr_PrimaryObject const*, int id, omu_BaseVarray* out, int) const override {
    auto* comps = dynamic_cast<omu_Varray<gml_GeometricComponent*>*>(out);
    if (comps && id == int(scope_))
      for (gml_GeometricComponent* gc : components) comps->Add(gc);
  }
  std::vector<gml_GeometricComponent*> components;

private:
  unsigned scope_;
};

class mms_ReinforcedPart : public ftr_PrimaryObject {
public:
  explicit mms_ReinforcedPart(unsigned scope) : ftr_PrimaryObject(cow_String("Part-1"), 129), provider(scope) {}
  ftr_ReinfManager const* ConstGetReinfManager() const override { return &provider; }
  mms_ReinforcementProvider provider;
};
