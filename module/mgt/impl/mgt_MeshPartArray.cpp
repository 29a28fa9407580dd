#include "mgt_MeshPartArray.h"

#include "asoF_PartInstance.h"

mgt_MeshPartArray::mgt_MeshPartArray(unsigned capacity) {
  if (capacity) entries_.Initialize(int(capacity));
}

mgt_MeshPartArray::mgt_MeshPartArray(ftr_PrimaryObject const* object, bool activeOnly) {
  if (!object) return;
  list_ = &object->ConstGetFeatureList();
  int kind = object->PrimaryObjectKind();
  if (kind == ftr_PART_KIND || kind == ftr_ORPHAN_MESH_PART_KIND) {
    entries_.Append(mgt_MeshPart(object, ftr_OWNER_ID));
    return;
  }
  cow_List<int> ids = ftr_Accessor<asoF_PartInstance>::GetIds(*list_, activeOnly);
  entries_.Initialize(ids.Length());
  for (int id : ids) {
    entries_.Append(mgt_MeshPart(object, unsigned(id)));
    if (unsigned(id) > largestId_) largestId_ = unsigned(id);
  }
}

bool mgt_MeshPartArray::IsMember(unsigned id) const {
  if (largestId_ && id > largestId_) return false;
  if (!index_) {
    auto index = std::make_shared<std::unordered_set<unsigned>>();
    index->reserve(std::size_t(Count()));
    for (mgt_MeshPart const& p : entries_) index->insert(p.GetID());
    index_ = std::move(index);
  }
  return index_->count(id) > 0;
}

void mgt_MeshPartArray::IndexId(unsigned id) {
  if (index_ && index_.use_count() == 1)
    index_->insert(id);
  else
    index_.reset();
}

void mgt_MeshPartArray::RaiseLargestId(unsigned id) {
  if (!largestId_)
    for (mgt_MeshPart const& p : entries_)
      if (p.GetID() > largestId_) largestId_ = p.GetID();
  if (id > largestId_) largestId_ = id;
}

bool mgt_MeshPartArray::CanTake(mgt_MeshPart const& handle) const {
  ftr_FeatureList const* list = handle.ConstFeatureList();
  return list && (!list_ || list_ == list) && !IsMember(handle.GetID());
}

bool mgt_MeshPartArray::Add(mgt_MeshPart const& handle) {
  if (!handle.IsPartInstance() && !handle.IsPart()) return false;
  if (!CanTake(handle)) return false;
  list_ = handle.ConstFeatureList();
  RaiseLargestId(handle.GetID());
  entries_.Append(handle);
  IndexId(handle.GetID());
  return true;
}

bool mgt_MeshPartArray::Insert(mgt_MeshPart const& handle, int index) {
  if (index < 0 || index >= Count() || !CanTake(handle)) return false;
  RaiseLargestId(handle.GetID());
  entries_.Insert(index, handle);
  IndexId(handle.GetID());
  return true;
}

bool mgt_MeshPartArray::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  unsigned id = entries_[index].GetID();
  if (id == largestId_) largestId_ = 0;
  entries_.Remove(index);
  if (index_ && index_.use_count() == 1)
    index_->erase(id);
  else
    index_.reset();
  return true;
}

void mgt_MeshPartArray::Clear() {
  entries_ = cow_List<mgt_MeshPart>();
  list_ = nullptr;
  largestId_ = 0;
  index_.reset();
}

bool mgt_MeshPartArray::Rebuild(ftr_PrimaryObject const* object) {
  if (!object) return false;
  if (IsEmpty()) return true;
  mgt_MeshPartArray fresh{unsigned(Count())};
  for (mgt_MeshPart const& p : entries_)
    if (!fresh.Add(mgt_MeshPart(object, p.GetID()))) return false;
  *this = fresh;
  return true;
}

bool mgt_MeshPartArray::HasGeometry() const { return Any(&mgt_MeshPart::HasGeometry); }
bool mgt_MeshPartArray::HasOrphanMesh() const { return Any(&mgt_MeshPart::HasOrphanMesh); }
bool mgt_MeshPartArray::HasMesh() const { return Any(&mgt_MeshPart::HasMesh); }
bool mgt_MeshPartArray::HasNativeMesh() const { return Any(&mgt_MeshPart::HasNativeMesh); }

bool mgt_MeshPartArray::HasPart() const { return Count() == 1 && entries_[0].IsPart(); }

bool mgt_MeshPartArray::HasInstances() const { return !IsEmpty() && entries_[0].IsPartInstance(); }
