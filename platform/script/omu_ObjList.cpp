#include "omu_ObjList.h"

#include "cow_List.h"

omu_ObjRefs omu_ObjRefs::Of(omu_Primitive const* object) {
  omu_ObjRefs one;
  if (object) one.Add(*object);
  return one;
}

omu_Primitive const* omu_ObjRefs::operator[](int i) const {
  if (i < 0 || i >= Length()) cow_RaiseOutOfRange(i, Length());
  return items_[std::size_t(i)];
}

omu_Primitive const* omu_ObjList::operator[](int i) const {
  if (i < 0 || i >= Length()) cow_RaiseOutOfRange(i, Length());
  return items_[std::size_t(i)].get();
}

void omu_ObjList::Add(std::unique_ptr<omu_Primitive> owned) {
  if (owned) items_.push_back(std::move(owned));
}

void omu_ObjList::AddCopy(omu_Primitive const& object) { Add(std::unique_ptr<omu_Primitive>(object.Copy())); }

void omu_ObjList::Append(omu_ObjList&& other) {
  if (&other == this) return;
  items_.reserve(items_.size() + other.items_.size());
  for (auto& o : other.items_) items_.push_back(std::move(o));
  other.items_.clear();
}

omu_ObjList omu_ObjList::Copy() const {
  omu_ObjList copy;
  copy.items_.reserve(items_.size());
  for (auto const& o : items_) copy.AddCopy(*o);
  return copy;
}

std::vector<std::unique_ptr<omu_Primitive>> omu_ObjList::TakeAll() noexcept {
  Store taken;
  taken.swap(items_);
  return taken;
}

omu_ObjRefs omu_ObjList::Refs() const {
  omu_ObjRefs refs;
  for (auto const& o : items_) refs.Add(*o);
  return refs;
}

