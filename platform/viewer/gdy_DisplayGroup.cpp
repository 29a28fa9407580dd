#include "gdy_DisplayGroup.h"

#include "ftr_Feature.h"

void gdy_DisplayGroup::SetElements(int instance, omi_BlkBitVect const& elements) {
  elements_[instance] = elements;
  stamp_ = ftr_NextTimeStamp();
}

void gdy_DisplayGroup::SetEdges(int instance, omi_BlkBitVect const& edges) {
  edges_[instance] = edges;
  stamp_ = ftr_NextTimeStamp();
}

omi_BlkBitVect const* gdy_DisplayGroup::Elements(int instance) const {
  auto i = elements_.find(instance);
  return i == elements_.end() ? nullptr : &i->second;
}

omi_BlkBitVect const* gdy_DisplayGroup::Edges(int instance) const {
  auto i = edges_.find(instance);
  return i == edges_.end() ? nullptr : &i->second;
}
