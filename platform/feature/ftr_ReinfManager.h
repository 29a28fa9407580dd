#pragma once
// The reinforcement interface of a primary object: what the feature
// framework and the viewer ask of the skins and stringers that a part
// carries. A part implements it (its manager holds no data and works on the
// part's feature list); every operation here does nothing, so an object
// without reinforcements answers nothing. Managers are owned by their
// objects and never deleted through this interface.
#include "cow_List.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"
#include "omu_Varray.h"

class ftr_PrimaryObject;

class ftr_ReinfManager : public mem_AllocationOperators {
public:
  // The numbers of skins and of stringers.
  virtual void NumReinforcements(ftr_PrimaryObject const*, unsigned&, unsigned&, int) const {}
  // The names of the skins and of the stringers.
  virtual void GetReinforcementNames(ftr_PrimaryObject const*, cow_List<cow_String>&, cow_List<cow_String>&, bool,
                                     int) const {}
  virtual void Reserved() const {}
  // Names and set ids of the skins, then of the stringers, in list order.
  virtual void GetReinforcementNamesAndIds(ftr_PrimaryObject const*, cow_List<cow_String>&, cow_List<int>&,
                                           cow_List<cow_String>&, cow_List<int>&, bool, int) const {}
  // The geometric components of the reinforcements of one set id.
  virtual void GetReinforcementComps(ftr_PrimaryObject const*, int, omu_BaseVarray*, int) const {}
  // The geometric components of all skins and of all stringers.
  virtual void GetReinforcementComps(ftr_PrimaryObject const*, omu_BaseVarray*, omu_BaseVarray*, int) const {}

protected:
  ftr_ReinfManager() = default;
  ftr_ReinfManager(ftr_ReinfManager const&) = default;
  ftr_ReinfManager& operator=(ftr_ReinfManager const&) = default;
  ~ftr_ReinfManager() = default;
};
