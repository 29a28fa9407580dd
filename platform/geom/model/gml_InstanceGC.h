#pragma once
// A component of a part or of an instance of it: the owner's id
// (ftr_OWNER_ID for the part itself, otherwise the instance's id) and the
// component.
#include "ftr_OwnerId.h"
#include "gml_GeometricComponent.h"

class gml_InstanceGC {
public:
  gml_InstanceGC() = default;
  gml_InstanceGC(int owner, gml_GeometricComponent* gc) : owner_(owner), gc_(gc) {}

  int Owner() const { return owner_; }
  gml_GeometricComponent* Component() const { return gc_; }
  gml_GeometricComponent* GC() const { return gc_; }
  bool IsNull() const { return gc_ == nullptr; }
  bool operator==(gml_InstanceGC const& o) const { return owner_ == o.owner_ && gc_ == o.gc_; }
  bool operator!=(gml_InstanceGC const& o) const { return !(*this == o); }

private:
  int owner_ = 0;
  gml_GeometricComponent* gc_ = nullptr;
};

// A component of one kind (gml_FaceGI, gml_CellGI, ...) of a part or an
// instance of it.
template <class T>
class gml_BaseIGC : public gml_InstanceGC {
public:
  gml_BaseIGC() = default;
  gml_BaseIGC(int owner, T* gc) : gml_InstanceGC(owner, gc) {}
  T* Get() const { return static_cast<T*>(GC()); }
};
