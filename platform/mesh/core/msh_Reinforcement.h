#pragma once
// A reinforcement of a native mesh: the face (skin) or coedge (stringer) it
// lies on, the scope identifier of the reinforcement that asked for it, and
// its elements. The component is an opaque pointer of the geometry model.
#include <memory>

#include "gme_ReinforcementData.h"

class gml_GeometricComponent;

class msh_Reinforcement : public gme_Reinforcement {
public:
  // The elements ids[0], ..., ids[count - 1].
  msh_Reinforcement(gml_GeometricComponent const* component, unsigned scope, int count, int const* ids)
      : gme_Reinforcement(std::vector<int>(ids, ids + (count > 0 ? count : 0))), component_(component), scope_(scope) {}
  std::unique_ptr<gme_Reinforcement> Clone() const override {
    return std::unique_ptr<gme_Reinforcement>(new msh_Reinforcement(*this));
  }

  gml_GeometricComponent const* Component() const { return component_; }
  void SetComponent(gml_GeometricComponent const* component) { component_ = component; }
  unsigned Scope() const { return scope_; }

private:
  msh_Reinforcement(msh_Reinforcement const&) = default;
  gml_GeometricComponent const* component_;
  unsigned scope_;
};
