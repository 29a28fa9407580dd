#pragma once
// A display group shown in a viewport. Where the group is made of picked
// entities it keeps them as a composite hit set; regions drawn through the
// group are limited to those entities.
#include <memory>

#include "gdy_CompositeHit.h"
#include "mem_AllocationOperators.h"

class dgbK_DisplayGroupInstance : public mem_AllocationOperators {
public:
  dgbK_DisplayGroupInstance() = default;
  explicit dgbK_DisplayGroupInstance(gdy_CompositeHitSet const& hits) : hits_(new gdy_CompositeHitSet(hits)) {}
  dgbK_DisplayGroupInstance(dgbK_DisplayGroupInstance const& o)
      : hits_(o.hits_ ? new gdy_CompositeHitSet(*o.hits_) : nullptr) {}
  dgbK_DisplayGroupInstance& operator=(dgbK_DisplayGroupInstance const& o) {
    if (this != &o) hits_.reset(o.hits_ ? new gdy_CompositeHitSet(*o.hits_) : nullptr);
    return *this;
  }
  virtual ~dgbK_DisplayGroupInstance() = default;
  // The group's own hits; null for a group not made of picks.
  gdy_CompositeHitSet const* GetCompositeHitSet() const { return hits_.get(); }
  void SetCompositeHitSet(gdy_CompositeHitSet const& hits) { hits_.reset(new gdy_CompositeHitSet(hits)); }
private:
  std::unique_ptr<gdy_CompositeHitSet> hits_;
};
