#include "tet_SliverSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tet_ShapeRaiser.h"

namespace {

using Tet = std::array<int, 4>;

// The most steps of the search for the new node's place (along
// tet_ShapeRaiser::kSearchDirections).
int const kSteps = 40;

std::uint64_t TriangleKey(int a, int b, int c) {
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  return (std::uint64_t(std::uint32_t(a)) << 42) ^ (std::uint64_t(std::uint32_t(b)) << 21) ^ std::uint64_t(std::uint32_t(c));
}

// The fill's tetrahedra on each node (the original ones in one array, the
// splits' own in a short list per node) and which are gone.
class Work {
public:
  Work(std::vector<double>& nodes, std::vector<Tet>& tets, std::unordered_set<std::uint64_t> const& kept)
      : nodes_(nodes), tets_(tets), kept_(kept), original_(tets.size()), gone_(tets.size(), 0) {
    std::size_t const count = nodes.size() / 3;
    first_.assign(count + 1, 0);
    for (Tet const& t : tets)
      for (int n : t) ++first_[std::size_t(n) + 1];
    for (std::size_t i = 0; i < count; ++i) first_[i + 1] += first_[i];
    uses_.resize(first_[count]);
    std::vector<std::size_t> fill(first_.begin(), first_.end() - 1);
    for (std::size_t t = 0; t < original_; ++t)
      for (int n : tets[t]) uses_[fill[std::size_t(n)]++] = int(t);
  }

  bool Gone(std::size_t t) const { return gone_[t] != 0; }
  double Shape(Tet const& t) const { return tet_ShapeRaiser::Shape(At(t[0]), At(t[1]), At(t[2]), At(t[3])); }

  // Splits the best inner edge of tetrahedron t, if any split raises the
  // least shape round it.
  bool Mend(int t) {
    Tet const sliver = tets_[std::size_t(t)];
    double const own = Shape(sliver);
    double best = own;
    std::vector<int> bestRing;
    double bestAt[3] = {0, 0, 0};
    int bestA = -1, bestB = -1;
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) {
        int const a = sliver[std::size_t(i)], b = sliver[std::size_t(j)];
        std::vector<int> ring;
        if (!InnerRing(a, b, ring)) continue;
        double old = own;
        for (int u : ring) old = std::min(old, Shape(tets_[std::size_t(u)]));
        double at[3];
        double const least = Place(a, b, ring, at);
        if (least > old && least > best) {
          best = least;
          bestRing = std::move(ring);
          std::copy(at, at + 3, bestAt);
          bestA = a;
          bestB = b;
        }
      }
    if (bestA < 0) return false;
    int const p = int(nodes_.size() / 3);
    nodes_.insert(nodes_.end(), bestAt, bestAt + 3);
    for (int u : bestRing) {
      gone_[std::size_t(u)] = 1;
      Tet const q = tets_[std::size_t(u)];
      Append(With(q, bestA, p));
      Append(With(q, bestB, p));
    }
    return true;
  }

private:
  double const* At(int n) const { return &nodes_[std::size_t(n) * 3]; }
  static Tet With(Tet t, int from, int to) {
    for (int& n : t)
      if (n == from) n = to;
    return t;
  }
  void Append(Tet const& t) {
    tets_.push_back(t);
    gone_.push_back(0);
    int const id = int(tets_.size()) - 1;
    for (int n : t) added_[n].push_back(id);
  }
  template <class F>
  void EachOn(int n, F const& f) const {
    for (std::size_t i = first_[std::size_t(n)]; i < first_[std::size_t(n) + 1]; ++i)
      if (!gone_[std::size_t(uses_[i])]) f(uses_[i]);
    auto made = added_.find(n);
    if (made != added_.end())
      for (int u : made->second)
        if (!gone_[std::size_t(u)]) f(u);
  }

  // The tetrahedra round edge a b, where it is an inner edge (each face on
  // it held by two of them) on no kept triangle.
  bool InnerRing(int a, int b, std::vector<int>& ring) const {
    EachOn(a, [&](int u) {
      Tet const& q = tets_[std::size_t(u)];
      if (std::find(q.begin(), q.end(), b) != q.end()) ring.push_back(u);
    });
    if (ring.size() < 3) return false;
    std::unordered_map<int, int> sides;
    for (int u : ring)
      for (int n : tets_[std::size_t(u)])
        if (n != a && n != b) ++sides[n];
    for (auto const& s : sides)
      if (s.second != 2 || kept_.count(TriangleKey(a, b, s.first))) return false;
    return true;
  }

  // The best place for a node splitting edge a b and the least shape of
  // the tetrahedra it makes there.
  double Place(int a, int b, std::vector<int> const& ring, double* at) const {
    std::vector<Tet> made;
    made.reserve(ring.size() * 2);
    int const p = -1;
    for (int u : ring) {
      made.push_back(With(tets_[std::size_t(u)], a, p));
      made.push_back(With(tets_[std::size_t(u)], b, p));
    }
    // The least shape of the tetrahedra made with the node at x, or -1
    // where one of them measures no more than `floor` (found without
    // roots: most tries fail on one tetrahedron).
    auto least = [&](double const* x, double floor) {
      double worst = 1.0;
      for (Tet const& m : made) {
        double const* c[4];
        for (int k = 0; k < 4; ++k) c[k] = m[std::size_t(k)] == p ? x : At(m[std::size_t(k)]);
        if (!tet_ShapeRaiser::Above(c[0], c[1], c[2], c[3], std::max(floor, 0.0))) return -1.0;
      }
      for (Tet const& m : made) {
        double const* c[4];
        for (int k = 0; k < 4; ++k) c[k] = m[std::size_t(k)] == p ? x : At(m[std::size_t(k)]);
        worst = std::min(worst, tet_ShapeRaiser::Shape(c[0], c[1], c[2], c[3]));
      }
      return worst;
    };
    double const *pa = At(a), *pb = At(b);
    for (int k = 0; k < 3; ++k) at[k] = 0.5 * (pa[k] + pb[k]);
    double value = least(at, -1.0);
    double step = 0.25 * std::sqrt((pb[0] - pa[0]) * (pb[0] - pa[0]) + (pb[1] - pa[1]) * (pb[1] - pa[1]) +
                                   (pb[2] - pa[2]) * (pb[2] - pa[2]));
    return tet_ShapeRaiser::Search(at, value, step, 4e-3 * step, 2.0, kSteps,
                                   [&](double const* x, double floor, double& v) {
                                     v = least(x, floor);
                                     return v > floor;
                                   });
  }

  std::vector<double>& nodes_;
  std::vector<Tet>& tets_;
  std::unordered_set<std::uint64_t> const& kept_;
  std::size_t original_;
  std::vector<std::size_t> first_;
  std::vector<int> uses_;
  std::unordered_map<int, std::vector<int>> added_;
  std::vector<char> gone_;
};

}  // namespace

int tet_SliverSplitter::Split(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
                              std::vector<std::array<int, 3>> const& kept) const {
  // The slivers with every corner fixed, worst first.
  std::vector<std::pair<double, int>> slivers;
  for (std::size_t t = 0; t < tets.size(); ++t) {
    Tet const& q = tets[t];
    if (std::max({q[0], q[1], q[2], q[3]}) >= fixed) continue;
    double const *a = &nodes[std::size_t(q[0]) * 3], *b = &nodes[std::size_t(q[1]) * 3],
                 *c = &nodes[std::size_t(q[2]) * 3], *d = &nodes[std::size_t(q[3]) * 3];
    if (tet_ShapeRaiser::Above(a, b, c, d, below_)) continue;
    slivers.emplace_back(tet_ShapeRaiser::Shape(a, b, c, d), int(t));
  }
  if (slivers.empty()) return 0;
  std::sort(slivers.begin(), slivers.end());
  std::unordered_set<std::uint64_t> keptKeys;
  keptKeys.reserve(kept.size());
  for (auto const& k : kept) keptKeys.insert(TriangleKey(k[0], k[1], k[2]));
  Work work(nodes, tets, keptKeys);
  int splits = 0;
  for (auto const& s : slivers)
    if (!work.Gone(std::size_t(s.second))) splits += work.Mend(s.second);
  if (splits) {
    std::size_t left = 0;
    for (std::size_t t = 0; t < tets.size(); ++t)
      if (!work.Gone(t)) tets[left++] = tets[t];
    tets.resize(left);
  }
  return splits;
}
