#pragma once
#include <map>
#include <utility>

#include "gml_GeometricComponent.h"

// A set of (component, scope) pairs, in order of component kind, index and
// scope.
class gml_ScopedGCBitVect {
public:
  using Pair = std::pair<gml_GeometricComponent const*, unsigned>;
  void Add(gml_GeometricComponent const* gc, unsigned scope);
  bool Contains(gml_GeometricComponent const* gc, unsigned scope) const;
  int Count() const { return int(pairs_.size()); }
  bool IsEmpty() const { return pairs_.empty(); }

private:
  friend class gml_ScopedGCBitVectTrav;
  struct Key {
    int kind;
    int index;
    unsigned scope;
    bool operator<(Key const& o) const;
  };
  std::map<Key, Pair> pairs_;
};

// Walks the pairs of a gml_ScopedGCBitVect.
class gml_ScopedGCBitVectTrav {
public:
  explicit gml_ScopedGCBitVectTrav(gml_ScopedGCBitVect const& set) : set_(set) {}
  bool First(gml_GeometricComponent const*& gc, unsigned& scope);
  bool Next(gml_GeometricComponent const*& gc, unsigned& scope);

private:
  gml_ScopedGCBitVect const& set_;
  std::map<gml_ScopedGCBitVect::Key, gml_ScopedGCBitVect::Pair>::const_iterator it_;
};
