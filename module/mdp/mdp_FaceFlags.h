#pragma once
// A set of faces, of any model, with the faces in order of adding.
#include <unordered_set>

#include "mdp_Topology.h"

class mdp_FaceFlags {
public:
  mdp_FaceFlags() = default;
  explicit mdp_FaceFlags(mdp_FaceList const& faces) {
    for (mdp_Face const* f : faces) Add(f);
  }
  // False when the face was there already.
  bool Add(mdp_Face const* f) {
    if (!f || !set_.insert(f).second) return false;
    list_.push_back(f);
    return true;
  }
  bool Contains(mdp_Face const* f) const { return set_.count(f) != 0; }
  mdp_FaceList const& List() const { return list_; }
  void Clear() {
    set_.clear();
    list_.clear();
  }

private:
  std::unordered_set<mdp_Face const*> set_;
  mdp_FaceList list_;
};
