#pragma once
// A small ordered list of mesh regions that does not own them (the face
// regions of a logical face of a structured hexahedron, for example). A
// region may appear more than once.
#include <memory>

#include "mem_AllocationOperators.h"

class mms_MeshRegion;

// One node of a region list; each node owns the one after it.
class mms_MeshRegionListNode : public mem_AllocationOperators {
public:
  explicit mms_MeshRegionListNode(mms_MeshRegion const* data) : data_(data) {}
  mms_MeshRegion const* Data() const { return data_; }
  mms_MeshRegionListNode* Next() const { return next_.get(); }
  mms_MeshRegionListNode* Previous() const { return previous_; }

private:
  friend class mms_MeshRegionList;
  mms_MeshRegion const* data_;
  std::unique_ptr<mms_MeshRegionListNode> next_;
  mms_MeshRegionListNode* previous_ = nullptr;
};

class mms_MeshRegionList : public mem_AllocationOperators {
public:
  mms_MeshRegionList() = default;
  explicit mms_MeshRegionList(mms_MeshRegion const& region);
  mms_MeshRegionList(mms_MeshRegionList const& other);
  mms_MeshRegionList& operator=(mms_MeshRegionList const& other);
  ~mms_MeshRegionList();

  int NumRegions() const { return count_; }
  // The region at the index; outside 0..NumRegions()-1 throws
  // mut_MesException "mms_MeshRegionList:Error: Index out of range".
  mms_MeshRegion const* GetMeshRegion(int index) const;
  void Append(mms_MeshRegion const& region);
  void Prepend(mms_MeshRegion const& region);
  // Unlinks the first node holding the region; false when absent.
  bool Remove(mms_MeshRegion const& region);
  // True with the 0-based position of the first occurrence; when absent,
  // false with index = the count (left alone on an empty list).
  bool Member(mms_MeshRegion const& region, int& index) const;
  mms_MeshRegionListNode* Head() const { return first_.get(); }
  mms_MeshRegionListNode* Tail() const { return last_; }

private:
  void Clear();
  std::unique_ptr<mms_MeshRegionListNode> first_;
  mms_MeshRegionListNode* last_ = nullptr;
  int count_ = 0;
};
