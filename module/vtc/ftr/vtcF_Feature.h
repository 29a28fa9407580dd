#pragma once
// The base of the three virtual-topology features: a property whose
// regeneration changes the instance geometry it recovers its entities in.
// What the three answer alike lives here.
#include "dep_Graph.h"
#include "rgnF_Property.h"

class vtcF_Feature : public rgnF_Property {
public:
  bool IsDetachable() const override { return false; }
  bool IsDisplayable() const override { return true; }
  bool AllowOnInvalidGeometry() const override { return false; }
  bool IsOk() const override { return ok_; }
  void UpdateTimeStamps() override { UpdateTimeStamp(ftr_TS_GEOMETRY, false); }
  bool WillRegenerateChangeGeometry() const override { return true; }
  // The feature's parents, the part owner when it edits the part itself; in
  // the assembly's list, the instances it edits as owners.
  void AddToGraph(dep_Graph& graph) const override;
  cow_String GetSpecDescription() const override { return GetDescription(); }
  // The instances of its entity records.
  void GetEditedInstances(bool all, omi_BlkBitVect& instances) const override;
  cow_String IdMapSuffix() const override { return cow_String(); }
  bool OkToDeletePartMeshOnCreation() const override { return false; }

protected:
  using rgnF_Property::rgnF_Property;
  vtcF_Feature(vtcF_Feature const&) = default;
  vtcF_Feature& operator=(vtcF_Feature const& o) {
    rgnF_Property::operator=(o);
    return *this;
  }
  void SetOk(bool ok) { ok_ = ok; }

private:
  bool ok_ = false;
};
