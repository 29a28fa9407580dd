#include "tet_SliverFlipper.h"

#include <algorithm>
#include <cstdint>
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

// The work of one pass: the tetrahedra on each node (the fill's in one
// array, made on the first flip; those the flips made in a short list per
// node), which tetrahedra are gone, and the shapes.
class Pass {
public:
  Pass(std::vector<double> const& nodes, std::vector<Tet>& tets, std::unordered_set<Face, FaceHash> const& kept)
      : nodes_(nodes), tets_(tets), kept_(kept), original_(tets.size()) {
    gone_.assign(tets.size(), 0);
  }

  double Shape(Tet const& t) const {
    return tet_ShapeRaiser::Shape(At(t[0]), At(t[1]), At(t[2]), At(t[3]));
  }
  // Whether t's shape is surely not below `below` (no roots taken).
  bool Clear(Tet const& t, double below) const {
    return tet_ShapeRaiser::Above(At(t[0]), At(t[1]), At(t[2]), At(t[3]), below * (1.0 + 1e-6));
  }
  bool Gone(std::size_t t) const { return gone_[t] != 0; }

  // Tries the flips of tetrahedron t, faces first; true when one was taken.
  bool TryFlips(int t) {
    if (first_.empty()) Index();
    double const own = Shape(tets_[std::size_t(t)]);
    for (auto const& k : kFaces)
      if (TwoThree(t, k, own)) return true;
    static int const kEdges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (auto const& e : kEdges)
      if (ThreeTwo(t, tets_[std::size_t(t)][std::size_t(e[0])], tets_[std::size_t(t)][std::size_t(e[1])], own))
        return true;
    return false;
  }

private:
  double const* At(int n) const { return &nodes_[std::size_t(n) * 3]; }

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
    int const id = int(tets_.size()) - 1;
    for (int n : t) added_[n].push_back(id);
    return id;
  }
  // The node of tetrahedron t that is none of a, b, c.
  int Apex(int t, int a, int b, int c) const {
    for (int n : tets_[std::size_t(t)])
      if (n != a && n != b && n != c) return n;
    return -1;
  }

  // The two tetrahedra on the face of t opposite corner k[3] become three
  // round the segment of their apexes.
  bool TwoThree(int t, int const* k, double own) {
    Tet const& tt = tets_[std::size_t(t)];
    int const a = tt[std::size_t(k[0])], b = tt[std::size_t(k[1])], c = tt[std::size_t(k[2])], d = tt[std::size_t(k[3])];
    Face const f = Sorted(a, b, c);
    if (kept_.count(f)) return false;
    int const u = Other(f, t);
    if (u < 0) return false;
    int const e = Apex(u, a, b, c);
    double const old = std::min(own, Shape(tets_[std::size_t(u)]));
    Tet const made[3] = {{a, b, e, d}, {b, c, e, d}, {c, a, e, d}};
    double least = 1.0;
    for (auto const& m : made) least = std::min(least, Shape(m));
    if (!(least > old) || !(least > 0.0)) return false;
    gone_[std::size_t(t)] = gone_[std::size_t(u)] = 1;
    for (auto const& m : made) Append(m);
    return true;
  }

  // The three tetrahedra round the inner edge p q of t become two on the
  // triangle of their other nodes.
  bool ThreeTwo(int t, int p, int q, double own) {
    int ring[3], others[3];
    int current = t;
    // Walks round the edge across the faces holding it.
    int r = -1, s = -1;
    for (int n : tets_[std::size_t(t)])
      if (n != p && n != q) (r < 0 ? r : s) = n;
    int from = r;  // the face p q from already crossed (or left for last)
    int count = 0;
    int next = s;
    while (true) {
      if (count == 3) return false;
      ring[count] = current;
      others[count] = from;
      ++count;
      Face const f = Sorted(p, q, next);
      if (kept_.count(f)) return false;
      int const across = Other(f, current);
      if (across < 0) return false;
      if (across == t) break;
      current = across;
      from = next;
      next = Apex(current, p, q, from);
    }
    if (count != 3) return false;
    double old = own;
    for (int i = 1; i < 3; ++i) old = std::min(old, Shape(tets_[std::size_t(ring[i])]));
    int x = others[0], y = others[1], z = others[2];
    Tet top = {x, y, z, p};
    if (Shape(top) < 0.0) {
      std::swap(y, z);
      top = {x, y, z, p};
    }
    Tet const bottom = {x, z, y, q};
    double const least = std::min(Shape(top), Shape(bottom));
    if (!(least > old) || !(least > 0.0)) return false;
    for (int i = 0; i < 3; ++i) gone_[std::size_t(ring[i])] = 1;
    Append(top);
    Append(bottom);
    return true;
  }

  std::vector<double> const& nodes_;
  std::vector<Tet>& tets_;
  std::unordered_set<Face, FaceHash> const& kept_;
  std::size_t original_;
  std::vector<int> first_, uses_;
  std::unordered_map<int, std::vector<int>> added_;
  std::vector<char> gone_;
};

}  // namespace

int tet_SliverFlipper::Flip(std::vector<double> const& nodes, std::vector<std::array<int, 4>>& tets,
                            std::vector<std::array<int, 3>> const& kept) const {
  std::unordered_set<Face, FaceHash> keptFaces;
  keptFaces.reserve(kept.size());
  for (auto const& k : kept) keptFaces.insert(Sorted(k[0], k[1], k[2]));
  int flips = 0;
  for (int pass = 0; pass < passes_; ++pass) {
    Pass work(nodes, tets, keptFaces);
    int taken = 0;
    // Each flip leaves fewer or as many tetrahedra below the bound near
    // it; the ones it makes are tried in the same pass, up to as many
    // flips as there were tetrahedra.
    std::size_t const cap = tets.size();
    for (std::size_t t = 0; t < tets.size() && std::size_t(taken) < cap; ++t) {
      if (work.Gone(t) || work.Clear(tets[t], below_) || !(work.Shape(tets[t]) < below_)) continue;
      taken += work.TryFlips(int(t));
    }
    if (taken) {
      std::size_t kept = 0;
      for (std::size_t t = 0; t < tets.size(); ++t)
        if (!work.Gone(t)) tets[kept++] = tets[t];
      tets.resize(kept);
    }
    flips += taken;
    if (!taken) break;
  }
  return flips;
}
