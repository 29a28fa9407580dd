#include "gdy_HitRecordList.h"

gdy_HitRecord& gdy_HitRecordList::operator[](int i) {
  if (i < 0 || i >= Length()) cow_RaiseOutOfRange(i, Length());
  return *records_[std::size_t(i)];
}

gdy_HitRecord const& gdy_HitRecordList::operator[](int i) const {
  if (i < 0 || i >= Length()) cow_RaiseOutOfRange(i, Length());
  return *records_[std::size_t(i)];
}

void gdy_HitRecordList::Add(std::unique_ptr<gdy_HitRecord> record) {
  if (record) records_.push_back(std::move(record));
}

void gdy_HitRecordList::AddCopy(gdy_HitRecord const& record) {
  records_.emplace_back(record.CopyRecord());
}

void gdy_HitRecordList::Append(gdy_HitRecordList&& other) {
  if (&other == this) return;
  records_.reserve(records_.size() + other.records_.size());
  for (auto& r : other.records_) records_.push_back(std::move(r));
  other.records_.clear();
}

void gdy_HitRecordList::AddCompositeHits(gdy_CompositeHitSet&& hits) {
  for (auto& h : hits.TakeCompositeHits()) records_.push_back(std::move(h));
}

gdy_CompositeHitSet gdy_HitRecordList::CompositeHits() const {
  gdy_CompositeHitSet set;
  for (auto const& r : records_)
    if (auto const* h = dynamic_cast<gdy_CompositeHit const*>(r.get())) set.AddCompositeHit(h->Copy());
  return set;
}

int gdy_HitRecordList::CompositeHitCount() const {
  int n = 0;
  for (auto const& r : records_)
    if (auto const* h = dynamic_cast<gdy_CompositeHit const*>(r.get())) n += h->HitCount();
  return n;
}

