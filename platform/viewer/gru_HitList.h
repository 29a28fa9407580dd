#pragma once
// A list of picked items: each its class (1 vertex, 2 curve, 4 dimension,
// 8 point), identifier, the point picked and its snap value, kept once per
// (class, id). A box selection offers its candidates, nearest first; the
// selection rule takes the first of them or all; cycling moves the
// selection of a pick from one candidate to the next.
#include <algorithm>
#include <vector>

class gru_HitList {
public:
  struct Hit {
    int kind = 0;
    unsigned id = 0;
    double x = 0, y = 0, z = 0;
    double snap = 0;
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
  // Empties the selection and the candidates (the rule stays).
  void Clear() {
    hits_.clear();
    candidates_.clear();
    current_ = 0;
  }
  // The selected items.
  int Count() const { return int(hits_.size()); }
  Hit const& operator[](int i) const { return hits_[i]; }
  std::vector<Hit> const& Hits() const { return hits_; }

  // The rule of the next offers: the first candidate or all of them.
  void SelectFirst() { all_ = false; }
  void SelectAll() { all_ = true; }
  bool SelectsAll() const { return all_; }
  // The items a box selection found, nearest first: the rule's share is
  // selected.
  void Offer(std::vector<Hit> const& found) {
    candidates_ = found;
    current_ = 0;
    if (all_) {
      for (Hit const& h : found) Add(h);
    } else if (!found.empty()) {
      Add(found.front());
    }
  }
  // The candidates of the last box selection.
  int NumHits() const { return int(candidates_.size()); }
  std::vector<Hit> const& Candidates() const { return candidates_; }
  // The selection so far stays as it is; the next offer adds to it.
  void Mark() {
    candidates_.clear();
    current_ = 0;
  }
  // The selected candidate gives way to the next (previous) one.
  void CycleForward(bool = false) { Cycle(1); }
  void CycleBackward(bool = false) { Cycle(-1); }
  // The candidate shown is the one meant: the others leave the selection.
  void Prune() {
    if (candidates_.empty()) return;
    Hit const kept = candidates_[current_];
    for (Hit const& h : candidates_)
      if (!(h == kept)) Remove(h);
    candidates_.assign(1, kept);
    current_ = 0;
  }
  // The list was reported to its users; counted.
  void Report() { ++reports_; }
  int Reports() const { return reports_; }

private:
  void Cycle(int by) {
    int const n = int(candidates_.size());
    if (n < 2) return;
    Remove(candidates_[current_]);
    current_ = ((current_ + by) % n + n) % n;
    Add(candidates_[current_]);
  }
  std::vector<Hit> hits_;
  std::vector<Hit> candidates_;
  int current_ = 0;
  bool all_ = false;
  int reports_ = 0;
};
