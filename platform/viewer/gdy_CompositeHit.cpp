#include "gdy_CompositeHit.h"

#include <algorithm>

bool gdy_CompositeHitCTX::SameGroup(gdy_CompositeHitCTX const& o) const {
  return hitRecType == o.hitRecType && kind == o.kind && surfType == o.surfType && instanceId == o.instanceId &&
         ignored == o.ignored && reinforcement == o.reinforcement && reinforcementKind == o.reinforcementKind &&
         reinforcementName.Compare(o.reinforcementName) == 0 && virtualMark == o.virtualMark && interior == o.interior;
}

bool gdy_CompositeHitCTX::operator==(gdy_CompositeHitCTX const& o) const {
  return representation == o.representation && SameGroup(o);
}

bool gdy_CompHitTrav::First(int& number) {
  pos_ = 0;
  return Next(number);
}

bool gdy_CompHitTrav::Next(int& number) {
  if (pos_ >= numbers_.size()) return false;
  number = numbers_[pos_++];
  return true;
}

bool gdy_CompositeHit::IsEqual(gdy_CompositeHit const& o) const {
  return ctx_.SameGroup(o.ctx_) && Numbers() == o.Numbers();
}

std::unique_ptr<gdy_CompHitTrav> gdy_CompositeHit::CreateCompHitTrav() const {
  return std::make_unique<gdy_CompHitTrav>(Numbers());
}

bool gdy_CompositeHit::Contains(int number) const {
  std::vector<int> n = Numbers();
  return std::binary_search(n.begin(), n.end(), number);
}

omi_BlkBitVect gdy_CompositeHit::Bits() const {
  omi_BlkBitVect b;
  for (int n : Numbers())
    if (n >= 0) b.SetBit(uint32_t(n));
  return b;
}

namespace {
gdy_CompositeHitCTX WithRep(gdy_CompositeHitCTX ctx, int rep) {
  ctx.representation = rep;
  return ctx;
}
}  // namespace

gdy_BitVecCompHit::gdy_BitVecCompHit(gdy_CompositeHitCTX ctx) : gdy_CompositeHit(WithRep(ctx, gdy_BIT_VECTOR)) {}

gdy_BitVecCompHit::gdy_BitVecCompHit(int hitRecType, int kind, int surfType, int instanceId)
    : gdy_CompositeHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, hitRecType, kind, surfType, instanceId)) {}

gdy_BitVecCompHit::gdy_BitVecCompHit(gdy_CompositeHitCTX ctx, omi_BlkBitVect const& bits)
    : gdy_CompositeHit(WithRep(ctx, gdy_BIT_VECTOR)), bits_(bits) {}

void gdy_BitVecCompHit::AddHit(int number, double, double, double, double) {
  if (number >= 0) bits_.SetBit(uint32_t(number));
}

std::vector<int> gdy_BitVecCompHit::Numbers() const {
  std::vector<int> out;
  out.reserve(bits_.Count());
  for (omi_BlkBitVectTrav t(bits_); t.More(); t.Next()) out.push_back(int(t.Current()));
  return out;
}

gdy_IdListCompHit::gdy_IdListCompHit(gdy_CompositeHitCTX ctx) : gdy_CompositeHit(WithRep(ctx, gdy_ID_LIST)) {}

void gdy_IdListCompHit::AddHit(int number, double, double, double, double) {
  if (number < 0 || present_.Test(uint32_t(number))) return;
  present_.SetBit(uint32_t(number));
  ids_.add(gdy_ZId{number, 0});
}

std::vector<int> gdy_IdListCompHit::Numbers() const {
  std::vector<int> out;
  for (gdy_ZId const& id : ids_) out.push_back(id.number);
  std::sort(out.begin(), out.end());
  return out;
}

gdy_SingleCompHit::gdy_SingleCompHit(int hitRecType, int kind, int surfType, int instanceId, int number, double param)
    : gdy_CompositeHit(gdy_CompositeHitCTX(gdy_SINGLE, hitRecType, kind, surfType, instanceId)),
      number_(number),
      param_(param) {}

gdy_SingleCompHit::gdy_SingleCompHit(gdy_CompositeHitCTX ctx, int number, gdy_PickPoint const& point)
    : gdy_CompositeHit(WithRep(ctx, gdy_SINGLE)), number_(number), point_(point) {}

gdy_CompositeHitSet::gdy_CompositeHitSet(gdy_CompositeHitSet const& o) {
  hits_.reserve(o.hits_.size());
  for (auto const& h : o.hits_) hits_.emplace_back(h->Copy());
}

gdy_CompositeHitSet& gdy_CompositeHitSet::operator=(gdy_CompositeHitSet const& o) {
  if (this == &o) return *this;
  gdy_CompositeHitSet copy(o);
  hits_ = std::move(copy.hits_);
  cursor_ = 0;
  nthCache_ = NthCache();
  return *this;
}

gdy_CompositeHit const* gdy_CompositeHitSet::GetCompositeHit(int i) const {
  if (i < 0 || i >= NumCompositeHits()) cow_RaiseOutOfRange(i, NumCompositeHits());
  return hits_[std::size_t(i)].get();
}

gdy_CompositeHit* gdy_CompositeHitSet::GetCompositeHit(int i) {
  if (i < 0 || i >= NumCompositeHits()) cow_RaiseOutOfRange(i, NumCompositeHits());
  nthCache_ = NthCache();  // the caller may change the hit
  return hits_[std::size_t(i)].get();
}

int gdy_CompositeHitSet::HitCount() const {
  int n = 0;
  for (auto const& h : hits_) n += h->HitCount();
  return n;
}

bool gdy_CompositeHitSet::GetNthHit(int n, gdy_CompositeHitCTX& ctx, int& number, gdy_PickPoint& point) const {
  if (n < 0) return false;
  // Sequential visits reuse the numbers of the hit visited last.
  std::size_t i = 0;
  int base = 0;
  if (nthCache_.hit < hits_.size() && n >= nthCache_.base) {
    i = nthCache_.hit;
    base = nthCache_.base;
  }
  for (; i < hits_.size(); ++i) {
    gdy_CompositeHit const* h = hits_[i].get();
    int c = h->HitCount();
    if (n < base + c) {
      if (nthCache_.hit != i || nthCache_.base != base) {
        nthCache_.hit = i;
        nthCache_.base = base;
        nthCache_.numbers = h->Numbers();
      }
      ctx = h->Context();
      number = nthCache_.numbers[std::size_t(n - base)];
      auto const* single = dynamic_cast<gdy_SingleCompHit const*>(h);
      point = single ? single->Point() : gdy_PickPoint{0, 0, 0};
      return true;
    }
    base += c;
  }
  return false;
}

void gdy_CompositeHitSet::AddCompositeHit(std::unique_ptr<gdy_CompositeHit> hit) {
  nthCache_ = NthCache();
  if (hit) hits_.push_back(std::move(hit));
}

void gdy_CompositeHitSet::AddBitVecHit(gdy_CompositeHitCTX const& ctx, omi_BlkBitVect const& bits) {
  nthCache_ = NthCache();
  if (bits.IsEmpty()) return;
  for (auto& h : hits_) {
    if (h->Representation() == gdy_BIT_VECTOR && h->Context().SameGroup(ctx)) {
      static_cast<gdy_BitVecCompHit&>(*h).BitVector() |= bits;
      return;
    }
  }
  hits_.emplace_back(new gdy_BitVecCompHit(ctx, bits));
}

void gdy_CompositeHitSet::AddHit(gdy_CompositeHitCTX const& ctx, int number) {
  if (number < 0) return;
  nthCache_ = NthCache();
  // The bit goes straight into the group's vector: a union with a vector
  // of one bit would sweep the whole vector for every hit added.
  for (auto& h : hits_) {
    if (h->Representation() == gdy_BIT_VECTOR && h->Context().SameGroup(ctx)) {
      static_cast<gdy_BitVecCompHit&>(*h).BitVector().SetBit(uint32_t(number));
      return;
    }
  }
  omi_BlkBitVect b;
  b.SetBit(uint32_t(number));
  hits_.emplace_back(new gdy_BitVecCompHit(ctx, b));
}

void gdy_CompositeHitSet::AddCompositeHitSet(gdy_CompositeHitSet const& o) {
  nthCache_ = NthCache();
  if (this == &o) return;
  for (auto const& h : o.hits_) hits_.emplace_back(h->Copy());
}

void gdy_CompositeHitSet::SubtractCompositeHitSet(gdy_CompositeHitSet const& o) {
  nthCache_ = NthCache();
  std::vector<std::unique_ptr<gdy_CompositeHit>> kept;
  for (auto& h : hits_) {
    omi_BlkBitVect bits = h->Bits();
    for (auto const& other : o.hits_)
      if (other->Context().SameGroup(h->Context())) bits.Subtract(other->Bits());
    if (bits.IsEmpty()) continue;
    if (bits.Count() == std::size_t(h->HitCount())) {
      kept.push_back(std::move(h));
    } else {
      kept.emplace_back(new gdy_BitVecCompHit(h->Context(), bits));
      kept.back()->SetText(h->Text());
    }
  }
  hits_ = std::move(kept);
  cursor_ = 0;
}

void gdy_CompositeHitSet::RemoveCompositeHit(int i) {
  nthCache_ = NthCache();
  GetCompositeHit(i);
  hits_.erase(hits_.begin() + i);
}

std::vector<std::unique_ptr<gdy_CompositeHit>> gdy_CompositeHitSet::TakeCompositeHits() {
  nthCache_ = NthCache();
  cursor_ = 0;
  std::vector<std::unique_ptr<gdy_CompositeHit>> taken = std::move(hits_);
  hits_.clear();
  return taken;
}

bool gdy_CompositeHitSet::Contains(int kind, int instanceId, int number) const {
  for (auto const& h : hits_)
    if (h->Kind() == kind && h->InstanceId() == instanceId && h->Contains(number)) return true;
  return false;
}

std::vector<int> gdy_CompositeHitSet::InstanceIds() const {
  std::vector<int> ids;
  for (auto const& h : hits_)
    if (std::find(ids.begin(), ids.end(), h->InstanceId()) == ids.end()) ids.push_back(h->InstanceId());
  return ids;
}

gdy_CompositeHit const* gdy_CompositeHitSet::FirstHit() const {
  cursor_ = 0;
  return CurrentHit();
}

gdy_CompositeHit const* gdy_CompositeHitSet::CurrentHit() const {
  return cursor_ < hits_.size() ? hits_[cursor_].get() : nullptr;
}

gdy_CompositeHit const* gdy_CompositeHitSet::NextHit() const {
  if (cursor_ < hits_.size()) ++cursor_;
  return CurrentHit();
}

void gdy_ConvertToBitVecHits(gdy_CompositeHitSet const& from, gdy_CompositeHitSet& to) {
  for (int i = 0; i < from.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = from.GetCompositeHit(i);
    to.AddBitVecHit(h->Context(), h->Bits());
  }
}
