#include "gml_ShapeTable.h"

#include <algorithm>
#include <climits>

#include <TopoDS_Iterator.hxx>

namespace {
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}
}  // namespace

std::uint64_t gml_ShapeTable::Hash(TopoDS_TShape const* tshape, TopLoc_Location const& location) {
  std::uint64_t h = Mix(std::uint64_t(reinterpret_cast<std::uintptr_t>(tshape)));
  if (!location.IsIdentity()) h = Mix(h ^ std::uint64_t(location.HashCode(INT_MAX)));
  return h;
}

int gml_ShapeTable::FindIndex(TopoDS_Shape const& shape) const {
  if (slots_.empty() || shape.IsNull()) return 0;
  std::size_t const mask = slots_.size() - 1;
  for (std::size_t s = std::size_t(Hash(shape.TShape().get(), shape.Location())) & mask;; s = (s + 1) & mask) {
    int i = slots_[s];
    if (i == 0) return 0;
    if (keys_[std::size_t(i - 1)].IsSame(shape)) return i;
  }
}

void gml_ShapeTable::Rehash(std::size_t slots) {
  slots_.assign(slots, 0);
  for (int i = 1; i <= Extent(); ++i) Place(i);
}

void gml_ShapeTable::ReSize(int n) {
  std::size_t want = 16;
  while (want < 2 * std::size_t(n < 0 ? 0 : n)) want *= 2;
  keys_.reserve(std::size_t(n < 0 ? 0 : n));
  if (want > slots_.size()) Rehash(want);
}

void gml_ShapeTable::Place(int i) {
  std::size_t const mask = slots_.size() - 1;
  std::size_t s = std::size_t(Hash(keys_[std::size_t(i - 1)])) & mask;
  while (slots_[s] != 0) s = (s + 1) & mask;
  slots_[s] = i;
}

int gml_ShapeTable::Add(TopoDS_Shape const& shape) {
  if (int at = FindIndex(shape)) return at;
  if (2 * (keys_.size() + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
  keys_.emplace_back(shape);
  Place(Extent());
  return Extent();
}

std::size_t gml_ShapeTable::SlotOf(int i) const {
  std::size_t const mask = slots_.size() - 1;
  std::size_t s = std::size_t(Hash(keys_[std::size_t(i - 1)])) & mask;
  while (slots_[s] != i) s = (s + 1) & mask;
  return s;
}

void gml_ShapeTable::Vacate(std::size_t hole) {
  std::size_t const mask = slots_.size() - 1;
  for (std::size_t s = (hole + 1) & mask; slots_[s] != 0; s = (s + 1) & mask) {
    std::size_t home = std::size_t(Hash(keys_[std::size_t(slots_[s] - 1)])) & mask;
    // The entry may move back into the hole when its home does not lie
    // after the hole up to where it sits (cyclically).
    bool stays = hole <= s ? (hole < home && home <= s) : (hole < home || home <= s);
    if (stays) continue;
    slots_[hole] = slots_[s];
    hole = s;
  }
  slots_[hole] = 0;
}

void gml_ShapeTable::Substitute(int i, TopoDS_Shape const& shape) {
  gml_HeldShape& key = keys_[std::size_t(i - 1)];
  if (key.IsSame(shape)) {
    key.Orient(shape.Orientation());
    return;
  }
  Vacate(SlotOf(i));
  key = gml_HeldShape(shape);
  Place(i);
}

void gml_ShapeTable::Swap(int a, int b) {
  if (a == b) return;
  std::size_t sa = SlotOf(a), sb = SlotOf(b);
  std::swap(keys_[std::size_t(a - 1)], keys_[std::size_t(b - 1)]);
  slots_[sa] = b;
  slots_[sb] = a;
}

void gml_ShapeTable::MoveLastAfter(int q, int m) {
  int const n = Extent();
  if (m <= 0 || m > n || q < 0 || q >= n - m) return;
  int const n0 = n - m;
  std::rotate(keys_.begin() + q, keys_.begin() + n0, keys_.end());
  for (int& i : slots_) {
    if (i > n0) i -= n0 - q;
    else if (i > q) i += m;
  }
}

void gml_ShapeTable::RemoveLast() {
  Vacate(SlotOf(Extent()));
  keys_.pop_back();
}

void gml_ShapeTable::Clear() {
  keys_.clear();
  slots_.clear();
}

void gml_ShapeTable::Exchange(gml_ShapeTable& other) {
  keys_.swap(other.keys_);
  slots_.swap(other.slots_);
}

void gml_ShapeTable::AssignFirst(gml_ShapeTable const& from, int count) {
  if (count >= from.Extent()) {
    keys_ = from.keys_;
    slots_ = from.slots_;
    return;
  }
  keys_.assign(from.keys_.begin(), from.keys_.begin() + std::ptrdiff_t(count < 0 ? 0 : count));
  std::size_t want = 16;
  while (want < 2 * keys_.size()) want *= 2;
  Rehash(want);
}

void gml_MapShapeTypes(TopoDS_Shape const& shape, gml_ShapeTablesByType const& tables) {
  gml_ShapeTable* own = tables[std::size_t(shape.ShapeType())];
  if (own) {
    int const before = own->Extent();
    if (own->Add(shape) <= before) return;
  }
  if (shape.ShapeType() == TopAbs_VERTEX) return;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) gml_MapShapeTypes(it.Value(), tables);
}
