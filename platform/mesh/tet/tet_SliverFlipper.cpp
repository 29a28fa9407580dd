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

// The work of one pass: the tetrahedra on each face (at most two, -1 for
// none), which tetrahedra are gone, and the shapes.
class Pass {
public:
  Pass(std::vector<double> const& nodes, std::vector<Tet>& tets, std::unordered_set<Face, FaceHash> const& kept)
      : nodes_(nodes), tets_(tets), kept_(kept) {
    faces_.reserve(tets.size() * 3);
    for (std::size_t t = 0; t < tets.size(); ++t)
      for (auto const& k : kFaces) Add(Sorted(tets[t][std::size_t(k[0])], tets[t][std::size_t(k[1])], tets[t][std::size_t(k[2])]), int(t));
    gone_.assign(tets.size(), 0);
  }

  double Shape(Tet const& t) const {
    return tet_ShapeRaiser::Shape(At(t[0]), At(t[1]), At(t[2]), At(t[3]));
  }
  bool Gone(std::size_t t) const { return gone_[t] != 0; }

  // Tries the flips of tetrahedron t, faces first; true when one was taken.
  bool TryFlips(int t) {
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

  void Add(Face const& f, int t) {
    auto it = faces_.find(f);
    if (it == faces_.end()) faces_.emplace(f, std::array<int, 2>{t, -1});
    else it->second[1] = t;
  }
  void Replace(Face const& f, int was, int now) {
    auto& pair = faces_[f];
    if (pair[0] == was) pair[0] = now;
    else if (pair[1] == was) pair[1] = now;
  }
  // The other tetrahedron on face f of t; -1 on the boundary.
  int Other(Face const& f, int t) const {
    auto it = faces_.find(f);
    if (it == faces_.end()) return -1;
    return it->second[0] == t ? it->second[1] : it->second[1] == t ? it->second[0] : -1;
  }
  int Append(Tet const& t) {
    tets_.push_back(t);
    gone_.push_back(0);
    return int(tets_.size()) - 1;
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
    faces_.erase(f);
    gone_[std::size_t(t)] = gone_[std::size_t(u)] = 1;
    int id[3];
    for (int i = 0; i < 3; ++i) id[i] = Append(made[i]);
    int const corner[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      int const p = corner[i], q = corner[(i + 1) % 3];
      Replace(Sorted(p, q, d), t, id[i]);
      Replace(Sorted(p, q, e), u, id[i]);
      // The face of p on the new segment, shared with the tetrahedron
      // before.
      faces_[Sorted(p, d, e)] = {id[i], id[(i + 2) % 3]};
    }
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
    for (int o : {x, y, z}) faces_.erase(Sorted(p, q, o));
    int const up = Append(top), down = Append(bottom);
    for (int i = 0; i < 3; ++i) {
      gone_[std::size_t(ring[i])] = 1;
      int const o1 = others[i], o2 = Apex(ring[i], p, q, o1);
      Replace(Sorted(p, o1, o2), ring[i], up);
      Replace(Sorted(q, o1, o2), ring[i], down);
    }
    faces_[Sorted(x, y, z)] = {up, down};
    return true;
  }

  std::vector<double> const& nodes_;
  std::vector<Tet>& tets_;
  std::unordered_set<Face, FaceHash> const& kept_;
  std::unordered_map<Face, std::array<int, 2>, FaceHash> faces_;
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
      if (work.Gone(t) || !(work.Shape(tets[t]) < below_)) continue;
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
