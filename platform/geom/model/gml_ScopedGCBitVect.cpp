#include "gml_ScopedGCBitVect.h"

#include <tuple>

bool gml_ScopedGCBitVect::Key::operator<(Key const& o) const {
  return std::tie(kind, index, scope) < std::tie(o.kind, o.index, o.scope);
}

void gml_ScopedGCBitVect::Add(gml_GeometricComponent const* gc, unsigned scope) {
  if (gc) pairs_.emplace(Key{gc->Kind(), gc->GetGCIndex(), scope}, Pair(gc, scope));
}

bool gml_ScopedGCBitVect::Contains(gml_GeometricComponent const* gc, unsigned scope) const {
  return gc && pairs_.count(Key{gc->Kind(), gc->GetGCIndex(), scope}) > 0;
}

bool gml_ScopedGCBitVectTrav::First(gml_GeometricComponent const*& gc, unsigned& scope) {
  it_ = set_.pairs_.begin();
  if (it_ == set_.pairs_.end()) return false;
  gc = it_->second.first;
  scope = it_->second.second;
  return true;
}

bool gml_ScopedGCBitVectTrav::Next(gml_GeometricComponent const*& gc, unsigned& scope) {
  if (it_ == set_.pairs_.end() || ++it_ == set_.pairs_.end()) return false;
  gc = it_->second.first;
  scope = it_->second.second;
  return true;
}
