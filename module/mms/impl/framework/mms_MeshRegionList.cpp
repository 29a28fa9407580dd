#include "mms_MeshRegionList.h"

#include "atr_Translate.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

mms_MeshRegionList::mms_MeshRegionList(mms_MeshRegion const& region) { Append(region); }

mms_MeshRegionList::mms_MeshRegionList(mms_MeshRegionList const& other) {
  for (mms_MeshRegionListNode* n = other.first_; n; n = n->next_) Append(*n->data_);
}

mms_MeshRegionList& mms_MeshRegionList::operator=(mms_MeshRegionList const& other) {
  if (this == &other) return *this;
  Clear();
  for (mms_MeshRegionListNode* n = other.first_; n; n = n->next_) Append(*n->data_);
  return *this;
}

mms_MeshRegionList::~mms_MeshRegionList() { Clear(); }

void mms_MeshRegionList::Clear() {
  while (first_) {
    mms_MeshRegionListNode* n = first_;
    first_ = n->next_;
    delete n;
  }
  last_ = nullptr;
  count_ = 0;
}

mms_MeshRegion const* mms_MeshRegionList::GetMeshRegion(int index) const {
  if (index < 0 || index >= count_)
    NEX_THROW(mut_MesException(atr_Translate("mms_MeshRegionList:Error: Index out of range"), false));
  mms_MeshRegionListNode* n = first_;
  for (int i = 0; i < index; ++i) n = n->next_;
  return n->data_;
}

void mms_MeshRegionList::Append(mms_MeshRegion const& region) {
  auto* n = new mms_MeshRegionListNode(&region);
  n->previous_ = last_;
  if (last_)
    last_->next_ = n;
  else
    first_ = n;
  last_ = n;
  ++count_;
}

void mms_MeshRegionList::Prepend(mms_MeshRegion const& region) {
  auto* n = new mms_MeshRegionListNode(&region);
  n->next_ = first_;
  if (first_)
    first_->previous_ = n;
  else
    last_ = n;
  first_ = n;
  ++count_;
}

bool mms_MeshRegionList::Remove(mms_MeshRegion const& region) {
  for (mms_MeshRegionListNode* n = first_; n; n = n->next_) {
    if (n->data_ != &region) continue;
    if (n->previous_)
      n->previous_->next_ = n->next_;
    else
      first_ = n->next_;
    if (n->next_)
      n->next_->previous_ = n->previous_;
    else
      last_ = n->previous_;
    delete n;
    --count_;
    return true;
  }
  return false;
}

bool mms_MeshRegionList::Member(mms_MeshRegion const& region, int& index) const {
  if (!first_) return false;
  int i = 0;
  for (mms_MeshRegionListNode* n = first_; n; n = n->next_, ++i)
    if (n->data_ == &region) {
      index = i;
      return true;
    }
  index = count_;
  return false;
}
