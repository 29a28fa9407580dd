#pragma once
// A list of picked items: each its class (1 vertex, 2 curve, 4 dimension,
// 8 point), identifier and the point picked, kept once per (class, id).
#include <algorithm>
#include <vector>

class gru_HitList {
public:
  struct Hit {
    int kind = 0;
    unsigned id = 0;
    double x = 0, y = 0, z = 0;
    bool operator==(Hit const& o) const { return kind == o.kind && id == o.id; }
  };
  // False when the item is there already.
  bool Add(Hit const& h) {
    if (Contains(h)) return false;
    hits_.push_back(h);
    return true;
  }
  bool Remove(Hit const& h) {
    auto it = std::find(hits_.begin(), hits_.end(), h);
    if (it == hits_.end()) return false;
    hits_.erase(it);
    return true;
  }
  bool Contains(Hit const& h) const { return std::find(hits_.begin(), hits_.end(), h) != hits_.end(); }
  void Clear() { hits_.clear(); }
  int Count() const { return int(hits_.size()); }
  Hit const& operator[](int i) const { return hits_[i]; }
  std::vector<Hit> const& Hits() const { return hits_; }

private:
  std::vector<Hit> hits_;
};
