#include "tet_SliverFlipper.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "tet_ShapeRaiser.h"

namespace {

using Face = std::array<int, 3>;
using Tet = std::array<int, 4>;

Face Sorted(int a, int b, int c) {
  Face f = {a, b, c};
  std::sort(f.begin(), f.end());
  return f;
}

struct FaceHash {
  std::size_t operator()(Face const& f) const {
    std::uint64_t h = std::uint64_t(std::uint32_t(f[0]));
    h = h * 0x9E3779B97F4A7C15ull ^ std::uint64_t(std::uint32_t(f[1]));
    h = h * 0x9E3779B97F4A7C15ull ^ std::uint64_t(std::uint32_t(f[2]));
    return std::size_t(h ^ (h >> 29));
  }
};

// The faces of a tetrahedron (a, b, c, d) turning positively, each with
// the corner opposite last: (face, corner) again turns positively.
int const kFaces[4][4] = {{1, 3, 2, 0}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 1, 2, 3}};

// The most tetrahedra round an edge that a flip replaces.
int const kMostRing = 7;
// The most tetrahedra on an edge read at once (more are found face by face).
int const kMostOnEdge = 16;

// The work of every pass: the tetrahedra on each node (the fill's in one
// array, made on the first flip; those the flips made in a short list per
// node), which tetrahedra are gone, and the shapes.
class Work {
public:
  Work(std::vector<double> const& nodes, std::vector<Tet>& tets, std::unordered_set<Face, FaceHash> const& kept,
       double below)
      : nodes_(nodes), tets_(tets), kept_(kept), original_(tets.size()), below_(below) {
    gone_.assign(tets.size(), 0);
    failedAt_.assign(tets.size(), 0);
    madeAt_.assign(nodes.size() / 3, 0);
  }

  double Shape(Tet const& t) const {
    return tet_ShapeRaiser::Shape(At(t[0]), At(t[1]), At(t[2]), At(t[3]));
  }
  // Whether t's shape is surely not below `below` (no roots taken).
  bool Clear(Tet const& t, double below) const {
    return tet_ShapeRaiser::Above(At(t[0]), At(t[1]), At(t[2]), At(t[3]), below * (1.0 + 1e-6));
  }
  bool Gone(std::size_t t) const { return gone_[t] != 0; }
  std::vector<char> const& GoneMarks() const { return gone_; }
  // The tetrahedra not gone.
  std::size_t Live() const { return tets_.size() - goneCount_; }

  // Takes the flip of tetrahedron t (across a face or round an edge) whose
  // tetrahedra's least shape is highest; true when one was taken. A try
  // reads only the tetrahedra on t's nodes, so one that failed fails again
  // until a flip makes a tetrahedron on one of them.
  bool TryFlips(int t) {
    if (Unchanged(t)) return false;
    if (first_.empty()) Index();
    double const own = Shape(tets_[std::size_t(t)]);
    static int const kEdges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    auto flip = [&](int i, bool take, double floor) {
      Tet const& tt = tets_[std::size_t(t)];
      return i < 4 ? TwoThree(t, kFaces[i], own, take, floor)
                   : RemoveEdge(t, tt[std::size_t(kEdges[i - 4][0])], tt[std::size_t(kEdges[i - 4][1])], own, take,
                                floor);
    };
    // A flip whose least shape cannot pass the best so far is left as
    // soon as that shows.
    int best = -1;
    double highest = 0.0;
    for (int i = 0; i < 10; ++i) {
      double const least = flip(i, false, highest);
      if (least > highest) {
        highest = least;
        best = i;
      }
    }
    if (best >= 0 && flip(best, true, 0.0) > 0.0) {
      ++flips_;
      return true;
    }
    failedAt_[std::size_t(t)] = flips_ + 1;
    return false;
  }

private:
  double const* At(int n) const { return &nodes_[std::size_t(n) * 3]; }

  // Whether t's last try failed and no flip since made a tetrahedron on
  // its nodes (a flip's tetrahedra hold the nodes of those it replaced).
  bool Unchanged(int t) const {
    std::size_t const at = failedAt_[std::size_t(t)];
    if (!at) return false;
    for (int n : tets_[std::size_t(t)])
      if (madeAt_[std::size_t(n)] >= at) return false;
    return true;
  }

  void Index() {
    std::size_t const count = nodes_.size() / 3;
    first_.assign(count + 1, 0);
    for (std::size_t t = 0; t < original_; ++t)
      for (int n : tets_[t]) ++first_[std::size_t(n) + 1];
    for (std::size_t i = 0; i < count; ++i) first_[i + 1] += first_[i];
    uses_.resize(std::size_t(first_[count]));
    std::vector<int> fill(first_.begin(), first_.end() - 1);
    for (std::size_t t = 0; t < original_; ++t)
      for (int n : tets_[t]) uses_[std::size_t(fill[std::size_t(n)]++)] = int(t);
  }
  bool Holds(int u, int b, int c) const {
    Tet const& q = tets_[std::size_t(u)];
    bool hasB = false, hasC = false;
    for (int n : q) {
      hasB = hasB || n == b;
      hasC = hasC || n == c;
    }
    return hasB && hasC;
  }
  // Calls f for each tetrahedron on node n not gone.
  template <class F>
  void EachOn(int n, F const& f) const {
    for (int i = first_[std::size_t(n)]; i < first_[std::size_t(n) + 1]; ++i)
      if (!gone_[std::size_t(uses_[std::size_t(i)])]) f(uses_[std::size_t(i)]);
    auto made = added_.find(n);
    if (made != added_.end())
      for (int u : made->second)
        if (!gone_[std::size_t(u)]) f(u);
  }
  // The other tetrahedron on face f of t; -1 on the boundary.
  int Other(Face const& f, int t) const {
    int const a = f[0], b = f[1], c = f[2];
    for (int i = first_[std::size_t(a)]; i < first_[std::size_t(a) + 1]; ++i) {
      int const u = uses_[std::size_t(i)];
      if (u != t && !gone_[std::size_t(u)] && Holds(u, b, c)) return u;
    }
    auto made = added_.find(a);
    if (made != added_.end())
      for (int u : made->second)
        if (u != t && !gone_[std::size_t(u)] && Holds(u, b, c)) return u;
    return -1;
  }
  int Append(Tet const& t) {
    tets_.push_back(t);
    gone_.push_back(0);
    failedAt_.push_back(0);
    int const id = int(tets_.size()) - 1;
    for (int n : t) {
      added_[n].push_back(id);
      madeAt_[std::size_t(n)] = flips_ + 1;
    }
    return id;
  }
  // The node of tetrahedron t that is none of a, b, c.
  int Apex(int t, int a, int b, int c) const {
    for (int n : tets_[std::size_t(t)])
      if (n != a && n != b && n != c) return n;
    return -1;
  }

  // The two tetrahedra on the face of t opposite corner k[3] become three
  // round the segment of their apexes. Answers the least shape of those
  // made, -1 where the flip is not to be taken or that shape is no more
  // than `floor`; flips only with `take`.
  double TwoThree(int t, int const* k, double own, bool take, double floor) {
    Tet const& tt = tets_[std::size_t(t)];
    int const a = tt[std::size_t(k[0])], b = tt[std::size_t(k[1])], c = tt[std::size_t(k[2])], d = tt[std::size_t(k[3])];
    Face const f = Sorted(a, b, c);
    if (kept_.count(f)) return -1.0;
    int const u = Other(f, t);
    if (u < 0) return -1.0;
    int const e = Apex(u, a, b, c);
    double const old = std::min(own, Shape(tets_[std::size_t(u)]));
    Tet const made[3] = {{a, b, e, d}, {b, c, e, d}, {c, a, e, d}};
    double const bar = std::max(old, floor);
    double least = 1.0;
    for (auto const& m : made) {
      least = std::min(least, Shape(m));
      if (!(least > bar)) return -1.0;
    }
    if (!(least > old) || !(least > 0.0)) return -1.0;
    if (!take) return least;
    gone_[std::size_t(t)] = gone_[std::size_t(u)] = 1;
    goneCount_ += 2;
    for (auto const& m : made) Append(m);
    return least;
  }

  // The tetrahedra round the inner edge p q of t (three to kMostRing)
  // become those on a triangulation of the ring of their other nodes, two
  // on each triangle (three become two, four another four, five six...):
  // the triangulation whose least shape is highest, found over the ring's
  // chords. Answers as TwoThree does.
  double RemoveEdge(int t, int p, int q, double own, bool take, double floor) {
    int ring[kMostRing], others[kMostRing];
    // The tetrahedra on the edge, read once from p's: the walk crosses
    // among them (a face is held by two at most), as Other would find.
    int onEdge[kMostOnEdge];
    int held = 0;
    bool many = false;
    EachOn(p, [&](int u) {
      if (!Holds(u, p, q)) return;
      if (held < kMostOnEdge) onEdge[held++] = u;
      else many = true;
    });
    auto across = [&](int from, int apex) {
      if (many) return Other(Sorted(p, q, apex), from);
      for (int i = 0; i < held; ++i) {
        int const u = onEdge[i];
        if (u == from) continue;
        for (int n : tets_[std::size_t(u)])
          if (n == apex) return u;
      }
      return -1;
    };
    int current = t;
    // Walks round the edge across the faces holding it.
    int r = -1, s = -1;
    for (int n : tets_[std::size_t(t)])
      if (n != p && n != q) (r < 0 ? r : s) = n;
    int from = r;  // the face p q from already crossed (or left for last)
    int count = 0;
    int next = s;
    while (true) {
      if (count == kMostRing) return -1.0;
      ring[count] = current;
      others[count] = from;
      ++count;
      Face const f = Sorted(p, q, next);
      if (kept_.count(f)) return -1.0;
      int const beyond = across(current, next);
      if (beyond < 0) return -1.0;
      if (beyond == t) break;
      current = beyond;
      from = next;
      next = Apex(current, p, q, from);
    }
    if (count < 3) return -1.0;
    double old = own;
    int oldBelow = 0;
    for (int i = 0; i < count; ++i) {
      double const shape = i ? Shape(tets_[std::size_t(ring[i])]) : own;
      old = std::min(old, shape);
      oldBelow += shape < below_;
    }
    // Seen from p, the ring turns clockwise where (p, q, r0, r1) turns
    // positively; each triangle (i < j < k) of the ring then makes
    // (i, k, j, p) and (i, j, k, q).
    bool const clockwise = tet_ShapeRaiser::Shape(At(p), At(q), At(others[0]), At(others[1])) > 0.0;
    auto made = [&](int i, int j, int k) {
      int const a = others[i], b = others[j], c = others[k];
      return clockwise ? std::array<Tet, 2>{Tet{a, c, b, p}, Tet{a, b, c, q}}
                       : std::array<Tet, 2>{Tet{a, b, c, p}, Tet{a, c, b, q}};
    };
    // best[i][j]: the highest least shape of the tetrahedra on a
    // triangulation of the ring's nodes i to j (j - i >= 2), apex[i][j] the
    // third node of its triangle on i j.
    // A triangle whose value cannot pass both the best of its span so far
    // and `bar` is left unmeasured: a triangulation holding it is not
    // taken, so the one found, where it passes `bar`, is the same.
    double const bar = std::max(old, floor);
    double best[kMostRing][kMostRing];
    int apex[kMostRing][kMostRing];
    for (int span = 2; span < count; ++span)
      for (int i = 0; i + span < count; ++i) {
        int const j = i + span;
        best[i][j] = -2.0;
        apex[i][j] = -1;
        for (int k = i + 1; k < j; ++k) {
          double const above = std::max(best[i][j], bar);
          double value = std::numeric_limits<double>::infinity();
          if (k - i >= 2) value = std::min(value, best[i][k]);
          if (j - k >= 2) value = std::min(value, best[k][j]);
          if (!(value > above)) continue;
          auto const pair = made(i, k, j);
          value = std::min(value, Shape(pair[0]));
          if (!(value > above)) continue;
          value = std::min(value, Shape(pair[1]));
          if (value > best[i][j]) {
            best[i][j] = value;
            apex[i][j] = k;
          }
        }
      }
    double const least = best[0][count - 1];
    if (!(least > old) || !(least > 0.0)) return -1.0;
    // The triangles, and the tetrahedra on them: from a ring of four on, no
    // more below the bound than before.
    std::vector<Tet> out;
    std::vector<std::array<int, 2>> spans = {{0, count - 1}};
    while (!spans.empty()) {
      auto const [i, j] = spans.back();
      spans.pop_back();
      int const k = apex[i][j];
      auto const pair = made(i, k, j);
      out.insert(out.end(), pair.begin(), pair.end());
      if (k - i >= 2) spans.push_back({i, k});
      if (j - k >= 2) spans.push_back({k, j});
    }
    int newBelow = 0;
    for (auto const& m : out) newBelow += Shape(m) < below_;
    if (count >= 4 && newBelow > oldBelow) return -1.0;
    if (!take) return least;
    for (int i = 0; i < count; ++i) gone_[std::size_t(ring[i])] = 1;
    goneCount_ += std::size_t(count);
    for (auto const& m : out) Append(m);
    return least;
  }

  std::vector<double> const& nodes_;
  std::vector<Tet>& tets_;
  std::unordered_set<Face, FaceHash> const& kept_;
  std::size_t original_;
  std::vector<int> first_, uses_;
  std::unordered_map<int, std::vector<int>> added_;
  std::vector<char> gone_;
  std::size_t goneCount_ = 0;
  // Flips taken; for each tetrahedron one more than that count when its
  // try last failed, for each node when a flip last made a tetrahedron on
  // it (0: never).
  std::size_t flips_ = 0;
  std::vector<std::size_t> failedAt_, madeAt_;
  double below_;
};

}  // namespace

int tet_SliverFlipper::Flip(std::vector<double> const& nodes, std::vector<std::array<int, 4>>& tets,
                            std::vector<std::array<int, 3>> const& kept, tet_PoorList* poor) const {
  if (poor && !poor->Covers(below_)) poor = nullptr;
  std::unordered_set<Face, FaceHash> keptFaces;
  keptFaces.reserve(kept.size());
  for (auto const& k : kept) keptFaces.insert(Sorted(k[0], k[1], k[2]));
  // Nodes never move, so a tetrahedron above the bound stays so: after
  // the first pass only those left below it and the flips' own are
  // visited again, in the order a pass over the fill without the gone
  // ones would meet them, and the gone ones leave once at the end.
  Work work(nodes, tets, keptFaces, below_);
  std::size_t const original = tets.size();
  std::vector<int> visit, left;
  bool everyOne = true;
  int flips = 0;
  for (int pass = 0; pass < passes_; ++pass) {
    int taken = 0;
    // Each flip leaves fewer or as many tetrahedra below the bound near
    // it; the ones it makes are tried in the same pass, up to as many
    // flips as there were tetrahedra.
    std::size_t const cap = work.Live();
    std::size_t start = everyOne ? 0 : tets.size();
    left.clear();
    auto visited = [&](std::size_t t) {
      if (std::size_t(taken) >= cap) {
        left.push_back(int(t));  // unvisited: the next pass's
        return;
      }
      if (work.Gone(t) || work.Clear(tets[t], below_) || !(work.Shape(tets[t]) < below_)) return;
      taken += work.TryFlips(int(t));
      if (!work.Gone(t)) left.push_back(int(t));
    };
    for (int t : visit) visited(std::size_t(t));
    // The first pass over a listed fill meets the listed ones, in order,
    // then the flips' own: the rest measure above the bound.
    if (everyOne && poor) {
      for (int t : poor->Ids()) visited(std::size_t(t));
      start = original;
    }
    for (std::size_t t = start; t < tets.size(); ++t) visited(t);
    everyOne = false;
    visit.swap(left);
    flips += taken;
    if (!taken) break;
  }
  if (flips) {
    std::size_t live = 0;
    for (std::size_t t = 0; t < tets.size(); ++t)
      if (!work.Gone(t)) tets[live++] = tets[t];
    tets.resize(live);
    if (poor) poor->Renumber(work.GoneMarks(), original, nodes, tets);
  }
  return flips;
}
