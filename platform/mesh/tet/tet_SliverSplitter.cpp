#include "tet_SliverSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tet_ShapeRaiser.h"

namespace {

using Tet = std::array<int, 4>;

// The most steps of the search for the new node's place (along
// tet_ShapeRaiser::kSearchDirections).
int const kSteps = 40;
// The most tetrahedra round an edge that is split.
std::size_t const kMostRing = 12;

std::uint64_t TriangleKey(int a, int b, int c) {
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  return (std::uint64_t(std::uint32_t(a)) << 42) ^ (std::uint64_t(std::uint32_t(b)) << 21) ^ std::uint64_t(std::uint32_t(c));
}

double Squared(double const* p, double const* q) {
  double const x = q[0] - p[0], y = q[1] - p[1], z = q[2] - p[2];
  return x * x + y * y + z * z;
}

// The fill's tetrahedra on each node asked for (the original ones in one
// array, the splits' own in a short list per node) and which are gone. The
// nodes asked for are the slivers' (Mend reads those alone): the rest of
// the fill is only read once.
class Work {
public:
  Work(std::vector<double>& nodes, std::vector<Tet>& tets, std::unordered_set<std::uint64_t> const& kept,
       std::vector<char> asked)
      : nodes_(nodes), tets_(tets), kept_(kept), original_(tets.size()), asked_(std::move(asked)),
        gone_(tets.size(), 0) {
    std::size_t const count = nodes.size() / 3;
    first_.assign(count + 1, 0);
    for (Tet const& t : tets)
      for (int n : t)
        if (asked_[std::size_t(n)]) ++first_[std::size_t(n) + 1];
    for (std::size_t i = 0; i < count; ++i) first_[i + 1] += first_[i];
    uses_.resize(first_[count]);
    std::vector<std::size_t> fill(first_.begin(), first_.end() - 1);
    for (std::size_t t = 0; t < original_; ++t)
      for (int n : tets[t])
        if (asked_[std::size_t(n)]) uses_[fill[std::size_t(n)]++] = int(t);
  }

  bool Gone(std::size_t t) const { return gone_[t] != 0; }
  std::vector<char> const& GoneMarks() const { return gone_; }
  double Shape(Tet const& t) const { return tet_ShapeRaiser::Shape(At(t[0]), At(t[1]), At(t[2]), At(t[3])); }

  // Splits the best inner edge of tetrahedron t where the tetrahedra made
  // all measure above it, its node's search stopping at `enough`.
  bool Mend(int t, bool search, double enough) {
    Tet const sliver = tets_[std::size_t(t)];
    double const own = Shape(sliver);
    std::unique_ptr<Node> best;
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) {
        int const a = sliver[std::size_t(i)], b = sliver[std::size_t(j)];
        std::vector<int> ring;
        ring.reserve(2 * kMostRing);
        if (!InnerRing(a, b, ring)) continue;
        // Below the best by more than rounding: a node that passes it by
        // the least still measures as it would without.
        double const beat = best ? best->value - 1e-9 * std::fabs(best->value) : -1.0;
        auto node = std::make_unique<Node>(*this, a, b, std::move(ring), beat);
        if (!best || node->value > best->value) best = std::move(node);
      }
    if (!best) return false;
    if (search) best->Search(enough);
    if (!(best->value > own)) return false;
    int const p = int(nodes_.size() / 3);
    nodes_.insert(nodes_.end(), best->at, best->at + 3);
    for (int u : best->ring) {
      gone_[std::size_t(u)] = 1;
      Tet const q = tets_[std::size_t(u)];
      Append(With(q, best->a, p));
      Append(With(q, best->b, p));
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
    for (int n : t)
      if (std::size_t(n) < asked_.size() && asked_[std::size_t(n)]) added_[n].push_back(id);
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
    if (ring.size() < 3 || ring.size() > kMostRing) return false;
    std::vector<int> sides;
    sides.reserve(2 * ring.size());
    for (int u : ring)
      for (int n : tets_[std::size_t(u)])
        if (n != a && n != b) sides.push_back(n);
    std::sort(sides.begin(), sides.end());
    for (std::size_t i = 0; i < sides.size(); i += 2)
      if (i + 1 >= sides.size() || sides[i] != sides[i + 1] || (i + 2 < sides.size() && sides[i + 2] == sides[i]) ||
          kept_.count(TriangleKey(a, b, sides[i])))
        return false;
    return true;
  }

  // A node splitting edge a b: the tetrahedra it makes of the ring round
  // the edge (the node as -1), its best place so far and their least
  // shape there.
  struct Node {
    // Tries that cannot pass `beat` (just under the best node's so far)
    // are refused early: the node then measures no more than that best,
    // and where it measures more, its place and value are those found
    // without.
    Node(Work const& work, int a, int b, std::vector<int> ring, double beat)
        : work(&work), a(a), b(b), ring(std::move(ring)) {
      made.reserve(2 * this->ring.size());
      around.reserve(4 * this->ring.size());
      for (int u : this->ring) {
        Tet const& q = work.tets_[std::size_t(u)];
        made.push_back(With(q, a, -1));
        made.push_back(With(q, b, -1));
        around.insert(around.end(), q.begin(), q.end());
        for (int i = 0; i < 4; ++i)
          for (int j = i + 1; j < 4; ++j)
            if (!((q[std::size_t(i)] == a && q[std::size_t(j)] == b) || (q[std::size_t(i)] == b && q[std::size_t(j)] == a)))
              shortest = std::min(shortest, Squared(work.At(q[std::size_t(i)]), work.At(q[std::size_t(j)])));
      }
      std::sort(around.begin(), around.end());
      around.erase(std::unique(around.begin(), around.end()), around.end());
      corners.resize(made.size());
      for (std::size_t i = 0; i < made.size(); ++i) corners[i].Take(made[i], work);
      double const *pa = work.At(a), *pb = work.At(b);
      for (int k = 0; k < 3; ++k) at[k] = 0.5 * (pa[k] + pb[k]);
      value = Measure(at, beat);
      // Tries from the middle toward the mean of the other corners of the
      // tetrahedra made and the apex of the regular tetrahedron on the
      // worst one's face opposite the node, on the node's side.
      double const middle[3] = {at[0], at[1], at[2]};
      double mean[3] = {0.0, 0.0, 0.0}, worst = 2.0;
      Tet const* poorest = nullptr;
      for (Tet const& m : made) {
        for (int n : m)
          if (n >= 0)
            for (int k = 0; k < 3; ++k) mean[k] += work.At(n)[k] / double(3 * made.size());
        double const q = ShapeAt(m, middle);
        if (q < worst) {
          worst = q;
          poorest = &m;
        }
      }
      std::vector<std::array<double, 3>> targets;
      targets.reserve(2);
      targets.push_back({mean[0], mean[1], mean[2]});
      if (poorest) {
        double const* f[3];
        int j = 0;
        for (int n : *poorest)
          if (n >= 0 && j < 3) f[j++] = work.At(n);
        double u[3], v[3], centre[3];
        for (int k = 0; k < 3; ++k) {
          u[k] = f[1][k] - f[0][k];
          v[k] = f[2][k] - f[0][k];
          centre[k] = (f[0][k] + f[1][k] + f[2][k]) / 3.0;
        }
        double const normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        double const length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        double const side = (middle[0] - centre[0]) * normal[0] + (middle[1] - centre[1]) * normal[1] +
                            (middle[2] - centre[2]) * normal[2];
        if (j == 3 && length > 0.0 && side != 0.0) {
          double const h =
              std::sqrt(2.0 / 3.0) * (std::sqrt(Squared(f[0], f[1])) + std::sqrt(Squared(f[1], f[2])) + std::sqrt(Squared(f[2], f[0]))) / 3.0;
          double const scale = (side > 0.0 ? h : -h) / length;
          targets.push_back({centre[0] + normal[0] * scale, centre[1] + normal[1] * scale, centre[2] + normal[2] * scale});
        }
      }
      for (auto const& target : targets)
        for (double share : {1.0, 0.5, 0.25}) {
          double x[3];
          for (int k = 0; k < 3; ++k) x[k] = middle[k] + share * (target[std::size_t(k)] - middle[k]);
          double const v = Measure(x, std::max(value, beat));
          if (v > value) {
            value = v;
            std::copy(x, x + 3, at);
          }
        }
    }

    // Steps on from the best place (see tet_ShapeRaiser::Search).
    void Search(double enough) {
      double const step = 0.25 * std::sqrt(Squared(work->At(a), work->At(b)));
      value = tet_ShapeRaiser::Search(at, value, step, 4e-3 * step, enough, kSteps,
                                      [&](double const* x, double floor, double& v) {
                                        v = Measure(x, floor);
                                        return v > floor;
                                      });
    }

    double ShapeAt(Tet const& m, double const* x) const {
      double const* c[4];
      for (int k = 0; k < 4; ++k) c[k] = m[std::size_t(k)] < 0 ? x : work->At(m[std::size_t(k)]);
      return tet_ShapeRaiser::Shape(c[0], c[1], c[2], c[3]);
    }

    // The least shape of the tetrahedra made with the node at x, or -1
    // where one of them measures no more than `floor` or the node stands
    // too near another.
    double Measure(double const* x, double floor) const {
      // The tetrahedron that last failed first: a try that fails mostly
      // fails there. The nearness check after the shapes (most tries fail
      // on a shape): the answer is the same in either order.
      double least = 1.0;
      for (std::size_t i = 0, j = failed; i < made.size(); ++i, j = j + 1 == made.size() ? 0 : j + 1) {
        double shape = 0.0;
        if (!tet_ShapeRaiser::AboveShape(corners[j].With(x), std::max(floor, 0.0), shape)) {
          failed = j;
          return -1.0;
        }
        least = std::min(least, shape);
      }
      for (int n : around)
        if (Squared(x, work->At(n)) < 0.25 * shortest) return -1.0;
      return least;
    }

    // A tetrahedron of `made` as tet_ShapeRaiser::SquaresOfEdges reads
    // it: the places of its corners but the node's, and its edges off the
    // node's corner, measured once.
    struct Corners {
      void Take(Tet const& m, Work const& work) {
        for (int k = 0; k < 4; ++k) {
          if (m[std::size_t(k)] < 0) {
            node = k;
            continue;
          }
          double const* p = work.At(m[std::size_t(k)]);
          at[k][0] = p[0];
          at[k][1] = p[1];
          at[k][2] = p[2];
        }
        for (int i = 0; i < 6; ++i) {
          int const p = tet_ShapeRaiser::kEdgeEnds[i][0], q = tet_ShapeRaiser::kEdgeEnds[i][1];
          if (p == node || q == node) continue;
          for (int k = 0; k < 3; ++k) edges[i][k] = at[q][k] - at[p][k];
          squared[i] = tet_ShapeRaiser::Squared(edges[i]);
        }
      }
      // The Squares with the node at x.
      tet_ShapeRaiser::Squares With(double const* x) const {
        using Edges = std::make_index_sequence<6>;
        switch (node) {
          case 0: return WithAt<0>(x, Edges());
          case 1: return WithAt<1>(x, Edges());
          case 2: return WithAt<2>(x, Edges());
          default: return WithAt<3>(x, Edges());
        }
      }
      // Each edge read at a fixed place, so that the edges stay out of
      // memory: those on corner N from x, the others as kept.
      template <int N, std::size_t... I>
      tet_ShapeRaiser::Squares WithAt(double const* x, std::index_sequence<I...>) const {
        double e[6][3], l[6];
        (Edge<N, int(I)>(x, e, l), ...);
        return tet_ShapeRaiser::SquaresOfEdges(e, l);
      }
      template <int N, int I>
      void Edge(double const* x, double (&e)[6][3], double (&l)[6]) const {
        constexpr int p = tet_ShapeRaiser::kEdgeEnds[I][0], q = tet_ShapeRaiser::kEdgeEnds[I][1];
        if constexpr (p == N || q == N) {
          double const* from = p == N ? x : at[p];
          double const* to = q == N ? x : at[q];
          e[I][0] = to[0] - from[0];
          e[I][1] = to[1] - from[1];
          e[I][2] = to[2] - from[2];
          l[I] = tet_ShapeRaiser::Squared(e[I]);
        } else {
          e[I][0] = edges[I][0];
          e[I][1] = edges[I][1];
          e[I][2] = edges[I][2];
          l[I] = squared[I];
        }
      }
      int node = 0;
      double at[4][3] = {};
      double edges[6][3] = {};
      double squared[6] = {};
    };

    Work const* work;
    int a, b;
    std::vector<int> ring;
    std::vector<Tet> made;
    std::vector<Corners> corners;  // made's, as measured
    std::vector<int> around;
    double shortest = 1e300;  // the ring's shortest edge but a b, squared
    double at[3] = {0.0, 0.0, 0.0};
    double value = -1.0;
    mutable std::size_t failed = 0;
  };

  std::vector<double>& nodes_;
  std::vector<Tet>& tets_;
  std::unordered_set<std::uint64_t> const& kept_;
  std::size_t original_;
  std::vector<char> asked_;
  std::vector<std::size_t> first_;
  std::vector<int> uses_;
  std::unordered_map<int, std::vector<int>> added_;
  std::vector<char> gone_;
};

}  // namespace

int tet_SliverSplitter::Split(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
                              std::vector<std::array<int, 3>> const& kept, tet_PoorList* poor) const {
  if (poor && !poor->Covers(options_.below)) poor = nullptr;
  // The tetrahedra below the bound (with every corner fixed, where only
  // those are split), worst first.
  std::vector<std::pair<double, int>> slivers;
  auto const each = [&](std::size_t t) {
    Tet const& q = tets[t];
    if (options_.fixedOnly && std::max({q[0], q[1], q[2], q[3]}) >= fixed) return;
    double const *a = &nodes[std::size_t(q[0]) * 3], *b = &nodes[std::size_t(q[1]) * 3],
                 *c = &nodes[std::size_t(q[2]) * 3], *d = &nodes[std::size_t(q[3]) * 3];
    if (tet_ShapeRaiser::Above(a, b, c, d, options_.below)) return;
    slivers.emplace_back(tet_ShapeRaiser::Shape(a, b, c, d), int(t));
  };
  if (poor)
    for (int t : poor->Ids()) each(std::size_t(t));
  else
    for (std::size_t t = 0; t < tets.size(); ++t) each(t);
  if (slivers.empty()) return 0;
  std::sort(slivers.begin(), slivers.end());
  std::unordered_set<std::uint64_t> keptKeys;
  keptKeys.reserve(kept.size());
  for (auto const& k : kept) keptKeys.insert(TriangleKey(k[0], k[1], k[2]));
  std::vector<char> asked(nodes.size() / 3, 0);
  for (auto const& s : slivers)
    for (int n : tets[std::size_t(s.second)]) asked[std::size_t(n)] = 1;
  Work work(nodes, tets, keptKeys, std::move(asked));
  std::size_t const original = tets.size();
  int splits = 0;
  for (auto const& s : slivers)
    if (!work.Gone(std::size_t(s.second))) splits += work.Mend(s.second, options_.search, options_.fixedOnly ? 2.0 : options_.below);
  if (splits) {
    std::size_t left = 0;
    for (std::size_t t = 0; t < tets.size(); ++t)
      if (!work.Gone(t)) tets[left++] = tets[t];
    tets.resize(left);
    if (poor) poor->Renumber(work.GoneMarks(), original, nodes, tets);
  }
  return splits;
}
