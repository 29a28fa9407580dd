#include "mms_MeshRegionList.h"

#include "atr_Translate.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

mms_MeshRegionList::mms_MeshRegionList(mms_MeshRegion const& region) { Append(region); }

mms_MeshRegionList::mms_MeshRegionList(mms_MeshRegionList const& other) {
  for (mms_MeshRegionListNode* n = other.Head(); n; n = n->Next()) Append(*n->data_);
}

mms_MeshRegionList& mms_MeshRegionList::operator=(mms_MeshRegionList const& other) {
  if (this == &other) return *this;
  Clear();
  for (mms_MeshRegionListNode* n = other.Head(); n; n = n->Next()) Append(*n->data_);
  return *this;
}

mms_MeshRegionList::~mms_MeshRegionList() { Clear(); }

void mms_MeshRegionList::Clear() {
  // One node at a time: a long list is not freed by recursion.
  while (first_) first_ = std::move(first_->next_);
  last_ = nullptr;
  count_ = 0;
}

mms_MeshRegion const* mms_MeshRegionList::GetMeshRegion(int index) const {
  if (index < 0 || index >= count_)
    NEX_THROW(mut_MesException(atr_Translate("mms_MeshRegionList:Error: Index out of range"), false));
  mms_MeshRegionListNode* n = Head();
  for (int i = 0; i < index; ++i) n = n->Next();
  return n->data_;
}

void mms_MeshRegionList::Append(mms_MeshRegion const& region) {
  auto n = std::make_unique<mms_MeshRegionListNode>(&region);
  mms_MeshRegionListNode* added = n.get();
  n->previous_ = last_;
  if (last_)
    last_->next_ = std::move(n);
  else
    first_ = std::move(n);
  last_ = added;
  ++count_;
}

void mms_MeshRegionList::Prepend(mms_MeshRegion const& region) {
  auto n = std::make_unique<mms_MeshRegionListNode>(&region);
  n->next_ = std::move(first_);
  if (n->next_)
    n->next_->previous_ = n.get();
  else
    last_ = n.get();
  first_ = std::move(n);
  ++count_;
}

bool mms_MeshRegionList::Remove(mms_MeshRegion const& region) {
  for (mms_MeshRegionListNode* n = Head(); n; n = n->Next()) {
    if (n->data_ != &region) continue;
    mms_MeshRegionListNode* previous = n->previous_;
    std::unique_ptr<mms_MeshRegionListNode> next = std::move(n->next_);
    if (next)
      next->previous_ = previous;
    else
      last_ = previous;
    // The slot that owns n takes the node after it, which frees n.
    (previous ? previous->next_ : first_) = std::move(next);
    --count_;
    return true;
  }
  return false;
}

bool mms_MeshRegionList::Member(mms_MeshRegion const& region, int& index) const {
  if (!first_) return false;
  int i = 0;
  for (mms_MeshRegionListNode* n = Head(); n; n = n->Next(), ++i)
    if (n->data_ == &region) {
      index = i;
      return true;
    }
  index = count_;
  return false;
}
