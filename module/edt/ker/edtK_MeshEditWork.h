#pragma once
// The frame every mesh edit runs in, and the helpers that turn picks into
// index lists and back.
#include "cow_List.h"
#include "gdy_CompositeHit.h"

class ftr_FeatureList;

class edtK_MeshEditWork {
public:
  explicit edtK_MeshEditWork(ftr_FeatureList* list) : list_(list) {}
  // Takes a copy of the picks; always true.
  bool SetHits(gdy_CompositeHitSet const& hits);
  gdy_CompositeHitSet const& Hits() const { return hits_; }
  ftr_FeatureList* FeatureList() const { return list_; }

private:
  ftr_FeatureList* list_;
  gdy_CompositeHitSet hits_;
};

// Appends the hit's entity indices in traversal order.
void edtK_HitToIndexList(gdy_CompositeHit const* hit, cow_List<int>& indices);
// Adds each index to the hit, in order.
void edtK_IndexListToHit(cow_List<int> const& indices, gdy_CompositeHit* hit);
// `map` gets `count` entries: -1 for a removed index, else the index less
// the removed ones below it. One pass over the count.
void edtK_BuildIndexMap(cow_List<int> const& removed, cow_List<int>& map, int count);
// The test hook of the allocation failures: "ZENTRO_OUTOFMEMORY_TESTING"
// equal to "ON" throws the out-of-memory error, else
// "ZENTRO_BADALLOC_TESTING" equal to "ON" throws std::bad_alloc.
void edtK_OutOfMemoryTestHook();
