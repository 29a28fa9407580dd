#include "tri_QMorphMesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
// A quad-dominant merge keeps a pair only when its corners stay within
// about 60 degrees of square.
constexpr double kDominantQuality = 0.3;
// Quadrilaterals only: any corner between about 5 and 175 degrees.
constexpr double kAllQuality = 0.05;
// Triangles an augmenting search reaches before it gives up.
constexpr int kSearchLimit = 4000;
}  // namespace

int tri_QMorphMesher::ElemConnect(int e, int nodes[4]) const {
  int f = Partner(e);
  if (f < 0) {
    for (int k = 0; k < 3; ++k) nodes[k] = ElemNode(e, k);
    return 3;
  }
  int side = -1;
  for (int k = 0; k < 3; ++k)
    if (AdjElem(e, k) == f) side = k;
  int a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3), c = ElemNode(e, (side + 2) % 3);
  int d = ElemNode(f, (CornerOf(f, b) + 2) % 3);
  nodes[0] = a;
  nodes[1] = d;
  nodes[2] = b;
  nodes[3] = c;
  return 4;
}

int tri_QMorphMesher::ElemNumbers(std::vector<int>& numbers) const {
  numbers.assign(std::size_t(ElemArrayLength()), -1);
  int next = 0;
  for (int e = 0; e < ElemArrayLength(); ++e)
    if (ElemLive(e) && Partner(e) < 0) numbers[std::size_t(e)] = next++;
  for (int e = 0; e < ElemArrayLength(); ++e) {
    int f = Partner(e);
    if (!ElemLive(e) || f < 0 || f < e) continue;
    numbers[std::size_t(e)] = numbers[std::size_t(f)] = next++;
  }
  return next;
}

double tri_QMorphMesher::MergeQuality(int e, int side) const {
  int f = AdjElem(e, side);
  if (f < 0) return 0.0;
  int a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3);
  if (IsSegment(a, b)) return 0.0;
  int c = ElemNode(e, (side + 2) % 3);
  int kb = CornerOf(f, b);
  if (kb < 0) return 0.0;
  int d = ElemNode(f, (kb + 2) % 3);
  int q[4] = {a, d, b, c};
  double worst = 1.0;
  for (int k = 0; k < 4; ++k) {
    int p = q[(k + 3) % 4], m = q[k], n = q[(k + 1) % 4];
    if (!(Orientation(p, m, n) > 0.0)) return 0.0;
    double angle = btr_AngleAt(Coord(m), Coord(n), Coord(p));
    worst = std::min(worst, 1.0 - std::fabs(angle - kHalfPi) / kHalfPi);
  }
  return std::max(worst, 1e-6);
}

namespace {

// Maximum matching of the triangles' neighbour graph (at most three
// neighbours each) by augmenting paths with blossoms, every search bounded
// to the vertices it reaches.
class DualMatching {
public:
  explicit DualMatching(std::vector<std::array<int, 3>> adj)
      : adj_(std::move(adj)), n_(int(adj_.size())), match_(std::size_t(n_), -1), p_(std::size_t(n_), -1),
        base_(std::size_t(n_)), used_(std::size_t(n_), 0), blossom_(std::size_t(n_), 0), mark_(std::size_t(n_), 0) {
    for (int i = 0; i < n_; ++i) base_[std::size_t(i)] = i;
  }
  std::vector<int>& Match() { return match_; }
  // Side k of vertex v now leads to `to` (-1: may not merge).
  void SetEdge(int v, int k, int to) { adj_[std::size_t(v)][std::size_t(k)] = to; }
  // Extends the matching by a path from the free vertex; false when none
  // was found within the bound.
  bool Augment(int root, int limit) {
    int v = FindPath(root, limit);
    bool found = v >= 0;
    while (v >= 0) {
      int pv = p_[std::size_t(v)], ppv = match_[std::size_t(pv)];
      match_[std::size_t(v)] = pv;
      match_[std::size_t(pv)] = v;
      v = ppv;
    }
    Reset();
    return found;
  }

private:
  int Lca(int a, int b) {
    ++stamp_;
    for (;;) {
      a = base_[std::size_t(a)];
      mark_[std::size_t(a)] = stamp_;
      if (match_[std::size_t(a)] < 0) break;
      a = p_[std::size_t(match_[std::size_t(a)])];
    }
    for (;;) {
      b = base_[std::size_t(b)];
      if (mark_[std::size_t(b)] == stamp_) return b;
      b = p_[std::size_t(match_[std::size_t(b)])];
    }
  }
  void MarkPath(int v, int b, int children) {
    while (base_[std::size_t(v)] != b) {
      blossom_[std::size_t(base_[std::size_t(v)])] = blossom_[std::size_t(base_[std::size_t(match_[std::size_t(v)])])] = 1;
      p_[std::size_t(v)] = children;
      children = match_[std::size_t(v)];
      v = p_[std::size_t(match_[std::size_t(v)])];
    }
  }
  void Touch(int v) {
    if (!used_[std::size_t(v)] && p_[std::size_t(v)] < 0) touched_.push_back(v);
  }
  void Reset() {
    for (int v : touched_) {
      used_[std::size_t(v)] = 0;
      p_[std::size_t(v)] = -1;
      base_[std::size_t(v)] = v;
      blossom_[std::size_t(v)] = 0;
    }
    touched_.clear();
  }
  int FindPath(int root, int limit) {
    std::vector<int> queue{root};
    Touch(root);
    used_[std::size_t(root)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      if (int(touched_.size()) > limit) return -1;
      int v = queue[head];
      for (int to : adj_[std::size_t(v)]) {
        if (to < 0 || base_[std::size_t(v)] == base_[std::size_t(to)] || match_[std::size_t(v)] == to) continue;
        if (to == root || (match_[std::size_t(to)] >= 0 && p_[std::size_t(match_[std::size_t(to)])] >= 0)) {
          int b = Lca(v, to);
          for (int u : touched_) blossom_[std::size_t(u)] = 0;
          MarkPath(v, b, to);
          MarkPath(to, b, v);
          std::size_t count = touched_.size();
          for (std::size_t i = 0; i < count; ++i) {
            int u = touched_[i];
            if (blossom_[std::size_t(base_[std::size_t(u)])]) {
              base_[std::size_t(u)] = b;
              if (!used_[std::size_t(u)]) {
                used_[std::size_t(u)] = 1;
                queue.push_back(u);
              }
            }
          }
        } else if (p_[std::size_t(to)] < 0) {
          Touch(to);
          p_[std::size_t(to)] = v;
          if (match_[std::size_t(to)] < 0) return to;
          int w = match_[std::size_t(to)];
          Touch(w);
          used_[std::size_t(w)] = 1;
          queue.push_back(w);
        }
      }
    }
    return -1;
  }

  std::vector<std::array<int, 3>> adj_;
  int n_;
  std::vector<int> match_, p_, base_;
  std::vector<char> used_, blossom_;
  std::vector<int> mark_;
  int stamp_ = 0;
  std::vector<int> touched_;
};

}  // namespace

int tri_QMorphMesher::MoveToMerge(int e, int side, std::function<bool(int)> const& keeps) {
  int f = AdjElem(e, side);
  if (f < 0 || MergeQuality(e, side) > threshold_) return -1;
  int a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3), c = ElemNode(e, (side + 2) % 3);
  if (IsSegment(a, b)) return -1;
  int d = ElemNode(f, (CornerOf(f, b) + 2) % 3);
  int q[4] = {a, d, b, c};
  std::vector<int> fan;
  for (int i = 0; i < 4; ++i) {
    int n = q[i];
    if (IsFixedNode(n) || Node(n).ParentType() != btr_PT_Face || !FullySurroundedByElems(n)) continue;
    // Toward the corner that completes a parallelogram of the other three.
    btr_Vec square = btr_Sub(btr_Add(Coord(q[(i + 3) % 4]), Coord(q[(i + 1) % 4])), Coord(q[(i + 2) % 4]));
    btr_NativeNode saved = Node(n);
    btr_Vec savedNormal = NodeNormal(n);
    for (double t : {0.5, 0.75, 1.0, 0.25}) {
      PlaceNode(n, btr_Add(btr_Scale(saved.Coord(), 1.0 - t), btr_Scale(square, t)));
      ElementsAroundNode(n, fan);
      bool ok = MergeQuality(e, side) > threshold_;
      for (int g : fan) ok = ok && Orientation(ElemNode(g, 0), ElemNode(g, 1), ElemNode(g, 2)) > 0.0;
      if (ok && keeps(n)) return n;
      Node(n) = saved;
      normals_[std::size_t(n)] = savedNormal;
    }
  }
  return -1;
}

bool tri_QMorphMesher::QMorph(bool allQuadrilaterals) {
  partner_.assign(std::size_t(ElemArrayLength()), -1);
  quads_ = 0;
  fronts_ = 0;
  if (NumElems() == 0) return false;
  if (allQuadrilaterals) {
    // Every boundary loop needs an even number of nodes.
    std::vector<char> seen(std::size_t(NodeArrayLength()), 0);
    std::vector<int> fan;
    // The node after n along the boundary (the end of n's free side).
    auto after = [&](int n) {
      ElementsAroundNode(n, fan);
      for (int g : fan) {
        int k = CornerOf(g, n);
        if (AdjElem(g, k) < 0) return ElemNode(g, (k + 1) % 3);
      }
      return -1;
    };
    for (int e = 0; e < ElemArrayLength(); ++e) {
      if (!ElemLive(e)) continue;
      for (int k = 0; k < 3; ++k) {
        if (AdjElem(e, k) >= 0 || seen[std::size_t(ElemNode(e, k))]) continue;
        int count = 0;
        for (int n = ElemNode(e, k); n >= 0 && !seen[std::size_t(n)]; n = after(n)) {
          seen[std::size_t(n)] = 1;
          ++count;
        }
        if (count % 2) return false;
      }
    }
  }
  double threshold = allQuadrilaterals ? kAllQuality : kDominantQuality;
  threshold_ = threshold;
  // A triangle that no neighbour can merge with (its quadrilaterals would
  // fold or have a straight corner, as where an inner node meets two
  // boundary sides in a row) swaps one of its inner sides when both
  // triangles made can then merge.
  auto mergeable = [&](int e) {
    for (int k = 0; k < 3; ++k)
      if (MergeQuality(e, k) > threshold) return true;
    return false;
  };
  for (int pass = 0; pass < 3; ++pass) {
    int swapped = 0;
    for (int e = 0; e < ElemArrayLength(); ++e) {
      if (!ElemLive(e) || mergeable(e)) continue;
      for (int k = 0; k < 3; ++k) {
        if (AdjElem(e, k) < 0) continue;
        int a = ElemNode(e, k), b = ElemNode(e, (k + 1) % 3), c = ElemNode(e, (k + 2) % 3);
        int f = AdjElem(e, k);
        int d = ElemNode(f, (CornerOf(f, b) + 2) % 3);
        if (MoveToMerge(e, k, [](int) { return true; }) >= 0) {
          ++swapped;
          break;
        }
        if (!SwapSide(e, k)) continue;
        int g = ParentElem(a), h = ParentElem(b);
        if (g >= 0 && h >= 0 && mergeable(g) && mergeable(h)) {
          ++swapped;
          break;
        }
        // Undo: swap the new side c-d back.
        int side = -1;
        int x = ElementContainingTwoNodes(c, d, &side);
        if (x >= 0) SwapSide(x, side);
      }
    }
    if (!swapped) break;
  }
  partner_.assign(std::size_t(ElemArrayLength()), -1);
  // The neighbour graph over live triangles: a side that may be merged.
  std::vector<int> index(std::size_t(ElemArrayLength()), -1), slot;
  for (int e = 0; e < ElemArrayLength(); ++e)
    if (ElemLive(e)) {
      index[std::size_t(e)] = int(slot.size());
      slot.push_back(e);
    }
  std::vector<std::array<int, 3>> adj(slot.size(), {-1, -1, -1});
  struct Candidate {
    double quality;
    int a, b;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < slot.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      int f = AdjElem(slot[i], k);
      if (f < 0) continue;
      double q = MergeQuality(slot[i], k);
      if (q <= threshold) continue;
      adj[i][std::size_t(k)] = index[std::size_t(f)];
      if (index[std::size_t(f)] > int(i)) candidates.push_back({q, int(i), index[std::size_t(f)]});
    }
  std::sort(candidates.begin(), candidates.end(), [](Candidate const& x, Candidate const& y) {
    return x.quality > y.quality || (x.quality == y.quality && x.a < y.a);
  });
  DualMatching matching(adj);
  std::vector<int>& match = matching.Match();
  // First the triangles with a single free neighbour, then the best shaped
  // pair left, and so on.
  std::vector<int> free(slot.size(), 0);
  std::vector<int> single;
  for (std::size_t i = 0; i < slot.size(); ++i) {
    for (int j : adj[i]) free[i] += j >= 0;
    if (free[i] == 1) single.push_back(int(i));
  }
  auto join = [&](int a, int b) {
    match[std::size_t(a)] = b;
    match[std::size_t(b)] = a;
    for (int x : {a, b})
      for (int j : adj[std::size_t(x)])
        if (j >= 0 && match[std::size_t(j)] < 0 && --free[std::size_t(j)] == 1) single.push_back(j);
  };
  std::size_t next = 0;
  for (;;) {
    while (!single.empty()) {
      int a = single.back();
      single.pop_back();
      if (match[std::size_t(a)] >= 0) continue;
      for (int j : adj[std::size_t(a)])
        if (j >= 0 && match[std::size_t(j)] < 0) {
          join(a, j);
          break;
        }
    }
    while (next < candidates.size() &&
           (match[std::size_t(candidates[next].a)] >= 0 || match[std::size_t(candidates[next].b)] >= 0))
      ++next;
    if (next == candidates.size()) break;
    join(candidates[next].a, candidates[next].b);
  }
  // Then augmenting paths for the triangles left.
  for (std::size_t i = 0; i < slot.size(); ++i)
    if (match[i] < 0) matching.Augment(int(i), kSearchLimit);
  if (allQuadrilaterals) {
    // A triangle left over next to a pair that would fold at a free inner
    // node (a corner of the face): the node moves so that the pair opens,
    // keeping every merged pair round it convex, and the search goes on.
    auto refresh = [&](int n) {
      std::vector<int> round;
      ElementsAroundNode(n, round);
      for (int g : round)
        for (int k = 0; k < 3; ++k) {
          int h = AdjElem(g, k);
          if (h < 0) continue;
          int to = MergeQuality(g, k) > threshold ? index[std::size_t(h)] : -1;
          matching.SetEdge(index[std::size_t(g)], k, to);
          int back = -1;
          for (int j = 0; j < 3; ++j)
            if (AdjElem(h, j) == g) back = j;
          if (back >= 0) matching.SetEdge(index[std::size_t(h)], back, to >= 0 ? index[std::size_t(g)] : -1);
        }
    };
    auto pairsHold = [&](int n) {
      std::vector<int> round;
      ElementsAroundNode(n, round);
      for (int g : round) {
        int m = match[std::size_t(index[std::size_t(g)])];
        if (m < 0) continue;
        int h = slot[std::size_t(m)];
        for (int k = 0; k < 3; ++k)
          if (AdjElem(g, k) == h && !(MergeQuality(g, k) > threshold)) return false;
      }
      return true;
    };
    for (int pass = 0; pass < 3; ++pass) {
      bool changed = false;
      for (std::size_t i = 0; i < slot.size(); ++i) {
        if (match[i] >= 0) continue;
        for (int k = 0; k < 3 && match[i] < 0; ++k) {
          int n = MoveToMerge(slot[i], k, pairsHold);
          if (n < 0) continue;
          refresh(n);
          changed = true;
          matching.Augment(int(i), kSearchLimit);
        }
      }
      if (!changed) break;
    }
    for (std::size_t i = 0; i < slot.size(); ++i) fronts_ += match[i] < 0;
    if (fronts_ > 0) return false;
  }
  for (std::size_t i = 0; i < slot.size(); ++i)
    if (match[i] >= 0) partner_[std::size_t(slot[i])] = slot[std::size_t(match[i])];
  for (int e = 0; e < ElemArrayLength(); ++e) quads_ += ElemLive(e) && partner_[std::size_t(e)] > e;
  return true;
}
