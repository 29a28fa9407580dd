#pragma once
// A Fragment: a registry of scripting methods and members that a module adds
// to the scripting objects of type T. A Fragment made with the default
// constructor registers itself until it is destroyed; copies do not.
// The object of type T offers the methods of every registered Fragment.
#include <algorithm>
#include <vector>

#include "omu_InterfaceObj.h"

template <class T>
class omu_Fragment : public omu_InterfaceObj {
public:
  omu_Fragment() : registered_(true) { Registry().push_back(this); }
  omu_Fragment(omu_Fragment const& o) : omu_InterfaceObj(o), registered_(false) {}
  omu_Fragment& operator=(omu_Fragment const&) = delete;
  ~omu_Fragment() override {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  // The registered Fragments, in order of creation.
  static std::vector<omu_Fragment*> const& Fragments() { return Registry(); }

private:
  static std::vector<omu_Fragment*>& Registry() {
    static std::vector<omu_Fragment*> registry;
    return registry;
  }
  bool registered_;
};
