#pragma once
// mgt_MeshPartArray: the handles of one part object, one for a part and one
// per part instance for the assembly, in feature-list order, all on one
// feature list and no two of one id. Copies share the entries until one of
// them changes. The largest id answers membership of larger ids at once (0:
// to be recomputed); an index of the ids, built on the first test and kept
// up by Add, answers the others without a walk.
#include <memory>
#include <unordered_set>

#include "cow_List.h"
#include "mgt_MeshPart.h"

class mgt_MeshPartArray {
public:
  // An empty array with room for `capacity` entries.
  explicit mgt_MeshPartArray(unsigned capacity = 0);
  // The handles of the object: the part's, or one per part instance of the
  // assembly (with `activeOnly`, suppressed and failed ones left out). A
  // null object gives an empty array.
  mgt_MeshPartArray(ftr_PrimaryObject const* object, bool activeOnly);

  int Count() const { return entries_.Length(); }
  bool IsEmpty() const { return entries_.IsEmpty(); }
  // The entry at the index; outside 0..Count()-1 the list's range error.
  mgt_MeshPart const& ConstGet(int i) const { return entries_.ConstGet(i); }
  // For change: the id index is built again at the next membership test.
  mgt_MeshPart& Get(int i) {
    index_.reset();
    largestId_ = 0;
    return entries_.Get(i);
  }
  ftr_FeatureList const* ConstFeatureList() const { return list_; }

  bool IsMember(unsigned id) const;
  // Appends the handle; false (nothing changes) for a handle without part
  // instance or part, without feature list, of an id already present, or of
  // another feature list than the array's.
  bool Add(mgt_MeshPart const& handle);
  // Inserts before the index (0..Count()-1; use Add to append); false for a
  // handle without feature list or of another list, or of an id present.
  bool Insert(mgt_MeshPart const& handle, int index);
  // False outside 0..Count()-1.
  bool Remove(int index);
  void Clear();
  // The handles made again from the object for the same ids, in order;
  // false (and the array as it was) when one of them is refused.
  bool Rebuild(ftr_PrimaryObject const* object);

  bool HasGeometry() const;
  bool HasOrphanMesh() const;
  bool HasMesh() const;
  bool HasNativeMesh() const;
  // Exactly one entry, a part handle.
  bool HasPart() const;
  // Not empty and the first entry an instance handle.
  bool HasInstances() const;

private:
  // Some entry answers the query; the walk stops at the first yes.
  bool Any(bool (mgt_MeshPart::*query)() const) const {
    for (mgt_MeshPart const& p : entries_)
      if ((p.*query)()) return true;
    return false;
  }
  bool CanTake(mgt_MeshPart const& handle) const;
  void RaiseLargestId(unsigned id);
  // Notes an appended or inserted id in the index when this array alone
  // holds it; a shared or absent index is built again when needed.
  void IndexId(unsigned id);

  cow_List<mgt_MeshPart> entries_;
  ftr_FeatureList const* list_ = nullptr;
  unsigned largestId_ = 0;
  mutable std::shared_ptr<std::unordered_set<unsigned>> index_;
};
