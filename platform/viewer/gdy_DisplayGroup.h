#pragma once
// The display group a viewport shows: per instance, the elements and the
// edges it holds; an instance it does not list shows everything. Its time
// stamp (of the feature clock) rises at every change, so caches of what is
// shown can tell.
#include <map>

#include "mem_AllocationOperators.h"
#include "omi_BlkBitVect.h"

class gdy_DisplayGroup : public mem_AllocationOperators {
public:
  // The instance shows only these elements (indices) or edges (numbers).
  void SetElements(int instance, omi_BlkBitVect const& elements);
  void SetEdges(int instance, omi_BlkBitVect const& edges);
  // Null when the group does not restrict the instance.
  omi_BlkBitVect const* Elements(int instance) const;
  omi_BlkBitVect const* Edges(int instance) const;
  double TimeStamp() const { return stamp_; }

private:
  std::map<int, omi_BlkBitVect> elements_, edges_;
  double stamp_ = 0.0;
};
