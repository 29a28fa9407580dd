#include "tri_QMorphMesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
// The shortest side at a node (in sizes) that a node move may make where
// the side was longer.
constexpr double kShortSide = 0.4;
// A quad-dominant merge keeps a pair only when its corners stay within
// about 60 degrees of square.
constexpr double kDominantQuality = 0.3;
// Quadrilaterals only: any corner between about 5 and 175 degrees.
constexpr double kAllQuality = 0.05;
// Triangles an augmenting search reaches, and quadrilaterals the search
// for a passage of a triangle left over crosses, before either gives up.
constexpr int kSearchLimit = 4000;
// Sides swapped beside triangles left over, at most, each trial matching
// the whole face again, and no more than kSwapWork over the face's
// triangle count (a large face's few leftovers cost it little); neither
// triangle a swap makes may have a corner under about 26 degrees.
constexpr int kSwapMatchings = 24;
constexpr int kSwapWork = 10000;
constexpr double kSwapAngle = 0.45;
// A triangle left over is passed toward the nearest other one along
// quadrilaterals of at least this shape (corners within about 55 degrees
// of square); only where none such reaches one, the best passage found.
constexpr double kGoodPassage = 0.4;
// Passages are first sought among quadrilaterals with no side under this
// many sizes: a strip of square corners but short sides passes on corners
// alone.
constexpr double kPassageSide = 0.4;
// Quadrilaterals only: a quadrilateral whose worst corner is under 31.5
// degrees or over 148.5 after smoothing has its free nodes moved where
// that gets better (from 157.5, corners of 153 to 155 degrees at a hole's
// node stayed).
constexpr double kPoorCorner = 0.35;
// Quadrilaterals only: one whose worst corner is under 36 degrees or over
// 144 after the node moves has free nodes moved in pairs where that gets
// better, so that a poor one opens on past 31.5 degrees and the nearly
// poor ones beside it open too.
constexpr double kPairedCorner = 0.4;
// A free node may move away from a neighbour nearer than kShortSide
// sizes while every shape round it stays above this (corners within 45
// degrees of square), or gets no worse.
constexpr double kFairShape = 0.5;
// A triangle left over on the boundary whose apex stands under this part
// of an equilateral's height over its boundary side is lifted before a
// second search.
constexpr double kLiftedHeight = 0.6;
// A quadrilateral's corner at a vertex between two boundary sides may be
// at most about 160 degrees (the cosine of 20 degrees).
constexpr double kFlatBoundaryCosine = 0.94;
// A poor quadrilateral is cut again with its neighbours where the worst
// of the cells replaced gets better by at least this; only under
// kRecutAboutMiddle (a corner under about 19 degrees or over 161) may the
// cut make a node, one element more.
constexpr double kRecutGain = 0.05;
constexpr double kRecutAboutMiddle = 0.21;
// The most slots (a triangle one, a quadrilateral two) round a boundary
// triangle's apex that dropping the apex re-cuts.
constexpr int kDroppedRing = 10;
// The parts of the way toward the parallelogram's corner that a node may
// move to open a folded pair.
constexpr double kMergeMoves[] = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};

// The corner of a quadrilateral (corners x, unit normals in turn) farthest
// from square, whether it or any corner is reflex (turns against its
// three nodes' summed normals), and the cosine of its angle. Corners are
// ordered by a key growing with how far each is from square (reflex:
// measured round the turn, past 180 degrees): the squared cosine, or 2
// plus the cosine past any convex corner. Each side's vector and squared
// length are formed once for the two corners that share it.
struct WorstCorner {
  bool reflex = false;
  bool anyReflex = false;
  double cosine = 1.0;
  // The corner's shape: 1 square, 0 flat or closed, below 0 reflex (-1 at
  // 270 degrees); its distance from 90 degrees, as a part of 90 degrees,
  // is the arc sine of the cosine, so no arc tangent is taken.
  double Shape() const {
    double off = std::asin(cosine) / kHalfPi;
    return reflex ? -1.0 - off : 1.0 - std::fabs(off);
  }
};

// The ranking of a quadrilateral's corners into its WorstCorner, one
// corner at a time: whether it is reflex, the product of its arms'
// squared lengths and the dot product of its arms.
class CornerRanking {
public:
  void Take(bool reflex, double l2, double d) {
    double key;
    if (!reflex) {
      key = l2 > 0.0 ? d * d / l2 : 1.0;
    } else {
      double const l = std::sqrt(l2);
      key = 2.0 + (l > 0.0 ? d / l : 1.0);
    }
    anyReflex_ = anyReflex_ || reflex;
    if (key > worstKey_) {
      worstKey_ = key;
      worstReflex_ = reflex;
      worstDot_ = d;
      worstLength2_ = l2;
    }
  }
  WorstCorner Worst() const {
    WorstCorner worst;
    worst.reflex = worstReflex_;
    worst.anyReflex = anyReflex_;
    // A closed corner (an arm of no length) counts as of angle 0.
    if (worstLength2_ > 0.0) worst.cosine = std::max(-1.0, std::min(1.0, worstDot_ / std::sqrt(worstLength2_)));
    return worst;
  }

private:
  double worstKey_ = -1.0, worstDot_ = 1.0, worstLength2_ = 0.0;
  bool anyReflex_ = false, worstReflex_ = false;
};

// The corners' work on bare components, the sides and keys kept in
// registers; with Shared, `shared` is the sum of the three normals at any
// corner (every corner's normals are the same one), else each corner sums
// its own.
template <bool Shared>
__attribute__((noinline)) WorstCorner WorstCornerOf(btr_Vec const* const x[4], btr_Vec const* const normal[4],
                                                    btr_Vec const* shared) {
  double px[4], py[4], pz[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    px[k] = x[k]->x();
    py[k] = x[k]->y();
    pz[k] = x[k]->z();
  }
  double ex[4], ey[4], ez[4], length2[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    int const n = (k + 1) & 3;
    ex[k] = px[n] - px[k];
    ey[k] = py[n] - py[k];
    ez[k] = pz[n] - pz[k];
    length2[k] = ex[k] * ex[k] + ey[k] * ey[k] + ez[k] * ez[k];
  }
  CornerRanking ranking;
  // Corner k between its previous node p and next n.
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    int const p = (k + 3) & 3, n = (k + 1) & 3;
    btr_Vec const sum = Shared ? *shared : btr_Add(*normal[p], btr_Add(*normal[k], *normal[n]));
    double const wx = px[n] - px[p], wy = py[n] - py[p], wz = pz[n] - pz[p];
    double const cx = ey[p] * wz - ez[p] * wy, cy = ez[p] * wx - ex[p] * wz, cz = ex[p] * wy - ey[p] * wx;
    bool const reflex = !(cx * sum.x() + cy * sum.y() + cz * sum.z() > 0.0);
    // The corner's arms are side k and side p reversed.
    double const l2 = length2[k] * length2[p];
    ranking.Take(reflex, l2, -(ex[k] * ex[p] + ey[k] * ey[p] + ez[k] * ez[p]));
  }
  return ranking.Worst();
}

// WorstCornerOf for a quadrilateral of a plane, its corners given in the
// plane's frame: the same operations without the third components, a
// corner reflex where its turn along the frame's normal, times
// `sumAlong` (the summed normals along it), is not positive.
inline WorstCorner WorstCornerInPlane(double const* const x[4], double sumAlong) {
  double px[4], py[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    px[k] = x[k][0];
    py[k] = x[k][1];
  }
  double ex[4], ey[4], length2[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    int const n = (k + 1) & 3;
    ex[k] = px[n] - px[k];
    ey[k] = py[n] - py[k];
    length2[k] = ex[k] * ex[k] + ey[k] * ey[k];
  }
  CornerRanking ranking;
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    int const p = (k + 3) & 3, n = (k + 1) & 3;
    double const wx = px[n] - px[p], wy = py[n] - py[p];
    double const turn = ex[p] * wy - ey[p] * wx;
    bool const reflex = !(turn * sumAlong > 0.0);
    ranking.Take(reflex, length2[k] * length2[p], -(ex[k] * ex[p] + ey[k] * ey[p]));
  }
  return ranking.Worst();
}

// btr_AngleAt and btr_MinAngle in a plane's frame.
inline double AngleInPlane(double const* a, double const* b, double const* c) {
  double const ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
  return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
}
inline double MinAngleInPlane(double const* a, double const* b, double const* c) {
  double const abx = b[0] - a[0], aby = b[1] - a[1], bcx = c[0] - b[0], bcy = c[1] - b[1];
  double const cax = a[0] - c[0], cay = a[1] - c[1];
  double const lab = abx * abx + aby * aby, lbc = bcx * bcx + bcy * bcy, lca = cax * cax + cay * cay;
  if (lbc <= lab && lbc <= lca) return AngleInPlane(a, b, c);
  if (lca <= lab) return AngleInPlane(b, c, a);
  return AngleInPlane(c, a, b);
}

// `shared` as for WorstCornerOf.
inline WorstCorner FindWorstCorner(btr_Vec const* const x[4], btr_Vec const* const normal[4],
                                   btr_Vec const* shared = nullptr) {
  return shared ? WorstCornerOf<true>(x, normal, shared) : WorstCornerOf<false>(x, normal, nullptr);
}
}  // namespace

int tri_QMorphMesher::ElemConnect(int e, int nodes[4]) const {
  int f = Partner(e);
  // Each element's record read once: the smoothers' tables and the
  // shapes ask every cell.
  bgm_Element const& el = Elem(e);
  if (f < 0) {
    for (int k = 0; k < 3; ++k) nodes[k] = el.node[k];
    return 3;
  }
  int side = -1;
  for (int k = 0; k < 3; ++k)
    if (el.adj[k] == f) side = k;
  int a = el.node[side], b = el.node[(side + 1) % 3], c = el.node[(side + 2) % 3];
  int d = Elem(f).node[(CornerOf(f, b) + 2) % 3];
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

bool tri_QMorphMesher::FlatCorner(int at, int p, int q) const {
  if (Node(at).ParentType() == btr_PT_Face) return false;
  btr_Vec const u = btr_Sub(Coord(p), Coord(at)), v = btr_Sub(Coord(q), Coord(at));
  return btr_Dot(u, v) < -kFlatBoundaryCosine * btr_Length(u) * btr_Length(v);
}

bool tri_QMorphMesher::ClosedSide(int a, int b) const {
  int side = -1;
  int const x = ElementContainingTwoNodes(a, b, &side);
  return x >= 0 && (AdjElem(x, side) < 0 || IsSegment(a, b));
}

bool tri_QMorphMesher::LeavesFlatCorner(int e, int side) const {
  int f = AdjElem(e, side);
  int a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3), c = ElemNode(e, (side + 2) % 3);
  int kb = f >= 0 ? CornerOf(f, b) : -1;
  if (kb < 0) return false;
  int const d = ElemNode(f, (kb + 2) % 3), kd = (kb + 1) % 3;
  auto closed = [&](int g, int k) {
    return AdjElem(g, k) < 0 || IsSegment(ElemNode(g, k), ElemNode(g, (k + 1) % 3));
  };
  // The ends of the shared side, then each triangle's own third corner
  // (its angle stays the quadrilateral's).
  return (closed(e, (side + 2) % 3) && closed(f, kd) && FlatCorner(a, c, d)) ||
         (closed(e, (side + 1) % 3) && closed(f, (kd + 1) % 3) && FlatCorner(b, d, c)) ||
         (closed(e, (side + 1) % 3) && closed(e, (side + 2) % 3) && FlatCorner(c, b, a)) ||
         (closed(f, kd) && closed(f, (kd + 1) % 3) && FlatCorner(d, a, b));
}

double tri_QMorphMesher::MergeQuality(int e, int side) const {
  // Asked of every pair by the matching: each element's record is read
  // once, and the places and normals at the mesh's own indices straight
  // from their arrays.
  bgm_Element const& el = Elem(e);
  int f = el.adj[side];
  if (f < 0) return 0.0;
  int a = el.node[side], b = el.node[(side + 1) % 3];
  if (IsSegment(a, b)) return 0.0;
  int c = el.node[(side + 2) % 3];
  int kb = CornerOf(f, b);
  if (kb < 0) return 0.0;
  int d = Elem(f).node[(kb + 2) % 3];
  int q[4] = {a, d, b, c};
  btr_Vec const* x[4];
  btr_Vec const* normal[4];
  btr_NativeNode const* const node = nodes_.data();
  btr_Vec const* const normals = normals_.data();
  for (int k = 0; k < 4; ++k) {
    x[k] = &node[q[k]].Coord();
    normal[k] = normals + q[k];
  }
  // A corner that does not turn counter-clockwise is a reflex one.
  WorstCorner worst = FindWorstCorner(x, normal, sharedSum_ ? &*sharedSum_ : nullptr);
  if (worst.anyReflex) return 0.0;
  double const shape = std::max(std::min(worst.Shape(), 1.0), 1e-6);
  // A shape at or below the morph's least merges no pair as it is.
  if (!(shape > threshold_)) return shape;
  // Nor may the pair leave a node where the boundary runs on near straight
  // (a circle meeting a line tangentially) without an inner side.
  if (LeavesFlatCorner(e, side)) return 0.0;
  return shape;
}

namespace {

// Maximum matching of the triangles' neighbour graph (at most three
// neighbours each) by augmenting paths with blossoms, every search bounded
// to the vertices it reaches.
class DualMatching {
public:
  explicit DualMatching(std::vector<std::array<int, 3>> adj)
      : adj_(std::move(adj)), n_(int(adj_.size())), match_(std::size_t(n_), -1), p_(std::size_t(n_), -1),
        base_(std::size_t(n_)), used_(std::size_t(n_), 0), blossom_(std::size_t(n_), 0), mark_(std::size_t(n_), 0),
        order_(std::size_t(n_), 0), next_(std::size_t(n_), -1), last_(std::size_t(n_)) {
    for (int i = 0; i < n_; ++i) base_[std::size_t(i)] = last_[std::size_t(i)] = i;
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
  void MarkBase(int x) {
    if (blossom_[std::size_t(x)]) return;
    blossom_[std::size_t(x)] = 1;
    marked_.push_back(x);
  }
  void MarkPath(int v, int b, int children) {
    while (base_[std::size_t(v)] != b) {
      MarkBase(base_[std::size_t(v)]);
      MarkBase(base_[std::size_t(match_[std::size_t(v)])]);
      p_[std::size_t(v)] = children;
      children = match_[std::size_t(v)];
      v = p_[std::size_t(match_[std::size_t(v)])];
    }
  }
  void Touch(int v) {
    if (!used_[std::size_t(v)] && p_[std::size_t(v)] < 0) {
      order_[std::size_t(v)] = int(touched_.size());
      touched_.push_back(v);
    }
  }
  // Every vertex whose base is marked takes base b, in the order the
  // search reached them (the unused ones join the queue). Each base keeps
  // the list of vertices it stands for, so the cost is the blossom's size,
  // not the search's.
  void Contract(int b, std::vector<int>& queue) {
    members_.clear();
    for (int x : marked_)
      for (int u = x; u >= 0; u = next_[std::size_t(u)]) members_.push_back(u);
    std::sort(members_.begin(), members_.end(),
              [&](int x, int y) { return order_[std::size_t(x)] < order_[std::size_t(y)]; });
    for (int u : members_) {
      base_[std::size_t(u)] = b;
      if (!used_[std::size_t(u)]) {
        used_[std::size_t(u)] = 1;
        queue.push_back(u);
      }
    }
    for (int x : marked_) {
      if (x == b) continue;
      next_[std::size_t(last_[std::size_t(b)])] = x;
      last_[std::size_t(b)] = last_[std::size_t(x)];
    }
  }
  void ClearMarks() {
    for (int x : marked_) blossom_[std::size_t(x)] = 0;
    marked_.clear();
  }
  void Reset() {
    ClearMarks();
    for (int v : touched_) {
      used_[std::size_t(v)] = 0;
      p_[std::size_t(v)] = -1;
      base_[std::size_t(v)] = v;
      next_[std::size_t(v)] = -1;
      last_[std::size_t(v)] = v;
    }
    touched_.clear();
  }
  int FindPath(int root, int limit) {
    std::vector<int>& queue = queue_;
    queue.assign(1, root);
    Touch(root);
    used_[std::size_t(root)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      if (int(touched_.size()) > limit) return -1;
      int v = queue[head];
      for (int to : adj_[std::size_t(v)]) {
        if (to < 0 || base_[std::size_t(v)] == base_[std::size_t(to)] || match_[std::size_t(v)] == to) continue;
        if (to == root || (match_[std::size_t(to)] >= 0 && p_[std::size_t(match_[std::size_t(to)])] >= 0)) {
          int b = Lca(v, to);
          ClearMarks();
          MarkPath(v, b, to);
          MarkPath(to, b, v);
          Contract(b, queue);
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
  // Per vertex: its place in `touched_`; the next vertex of the same base
  // (-1 at the end of the list) and, for a base, its list's last vertex.
  std::vector<int> order_, next_, last_;
  std::vector<int> touched_;
  std::vector<int> marked_, members_;  // the bases of a blossom, their vertices
  std::vector<int> queue_;  // kept between searches: one allocation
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
  // The shortest side from n to the nodes of its elements.
  auto shortestAt = [&](int n) {
    double shortest = 1e300;
    for (int g : fan)
      for (int k = 0; k < 3; ++k)
        if (ElemNode(g, k) != n) shortest = std::min(shortest, btr_Distance(Coord(n), Coord(ElemNode(g, k))));
    return shortest;
  };
  // Of the places that open the pair, the one whose shortest side at the
  // moved node is longest: a move cuts no side more than opening needs.
  int moved = -1;
  btr_Vec place{0.0, 0.0, 0.0};
  double longest = 0.0;
  for (int i = 0; i < 4; ++i) {
    int n = q[i];
    if (IsFixedNode(n) || Node(n).ParentType() != btr_PT_Face || !FullySurroundedByElems(n)) continue;
    // Toward the corner that completes a parallelogram of the other three.
    btr_Vec square = btr_Sub(btr_Add(Coord(q[(i + 3) % 4]), Coord(q[(i + 1) % 4])), Coord(q[(i + 2) % 4]));
    btr_NativeNode saved = Node(n);
    btr_Vec savedNormal = NodeNormal(n);
    for (double t : kMergeMoves) {
      btr_Vec const at = btr_Add(btr_Scale(saved.Coord(), 1.0 - t), btr_Scale(square, t));
      PlaceNode(n, at);
      ElementsAroundNode(n, fan);
      bool ok = MergeQuality(e, side) > threshold_;
      for (int g : fan) ok = ok && TurnsCcw(ElemNode(g, 0), ElemNode(g, 1), ElemNode(g, 2));
      if (ok && keeps(n)) {
        double const shortest = shortestAt(n);
        if (shortest > longest) {
          longest = shortest;
          moved = n;
          place = at;
        }
      }
      Node(n) = saved;
      normals_[std::size_t(n)] = savedNormal;
    }
  }
  if (moved >= 0) PlaceNode(moved, place);
  return moved;
}

bool tri_QMorphMesher::QMorph(bool allQuadrilaterals) {
  partner_.assign(std::size_t(ElemArrayLength()), -1);
  quads_ = 0;
  fronts_ = 0;
  if (NumElems() == 0) return false;
  // A normal every node shares stays shared: nodes made or moved here take
  // the plane's.
  std::optional<btr_Vec> const uniform = UniformNormal();
  sharedSum_.reset();
  if (uniform) sharedSum_ = SharedNormal(*uniform).sum;
  if (allQuadrilaterals) {
    // The boundary needs an even number of nodes in all: the triangles then
    // come in an even number (a loop of odd count beside another of odd
    // count, as two holes, still pairs).
    std::vector<char> seen(std::size_t(NodeArrayLength()), 0);
    int total = 0;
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
        total += count;
      }
    }
    if (total % 2) return false;
    // An arc node between two triangles only would lose its one inner
    // side to their merge.
    if (SplitBesideArcNodes() > 0) partner_.assign(std::size_t(ElemArrayLength()), -1);
  }
  double threshold = allQuadrilaterals ? kAllQuality : kDominantQuality;
  threshold_ = threshold;
  // A triangle that no neighbour can merge with (its quadrilaterals would
  // fold or have a straight corner, as where an inner node meets two
  // boundary sides in a row) swaps one of its inner sides when both
  // triangles made can then merge.
  // Whether each triangle can merge, kept over the passes (-1: not known)
  // and forgotten only where a node moved or a side swapped.
  std::vector<signed char> canMerge(std::size_t(ElemArrayLength()), -1);
  // The merge qualities measured for those verdicts, three a slot (-1: not
  // measured), forgotten with them: the first matching reads them.
  std::vector<double> measured(3 * std::size_t(ElemArrayLength()), -1.0);
  auto mergeable = [&](int e) {
    if (std::size_t(e) >= canMerge.size()) {
      canMerge.resize(std::size_t(e) + 1, -1);
      measured.resize(3 * canMerge.size(), -1.0);
    }
    signed char& known = canMerge[std::size_t(e)];
    if (known < 0) {
      known = 0;
      for (int k = 0; k < 3 && !known; ++k) {
        // The pair may be measured already from the neighbour's side.
        double q = -1.0;
        int const f = AdjElem(e, k);
        for (int m = 0; m < 3 && f >= 0 && 3 * std::size_t(f) + 2 < measured.size(); ++m)
          if (AdjElem(f, m) == e) q = measured[3 * std::size_t(f) + std::size_t(m)];
        if (q < 0.0) q = MergeQuality(e, k);
        measured[3 * std::size_t(e) + std::size_t(k)] = q;
        known = q > threshold;
      }
    }
    return known > 0;
  };
  std::vector<int> round;
  auto forget = [&](int g) {
    if (std::size_t(g) >= canMerge.size()) return;
    canMerge[std::size_t(g)] = -1;
    for (std::size_t k = 0; k < 3; ++k) measured[3 * std::size_t(g) + k] = -1.0;
  };
  // A swap changes only triangles on its four nodes; a moved node also
  // the pairs its triangles make with their neighbours.
  auto forgetRound = [&](int n, bool neighbours) {
    ElementsAroundNode(n, round);
    for (int g : round) {
      forget(g);
      if (neighbours)
        for (int k = 0; k < 3; ++k) forget(AdjElem(g, k));
    }
  };
  auto forgetSwap = [&](std::initializer_list<int> nodes) {
    for (int n : nodes) forgetRound(n, false);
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
        int moved = MoveToMerge(e, k, [](int) { return true; });
        if (moved >= 0) {
          forgetRound(moved, true);
          ++swapped;
          break;
        }
        if (!SwapSide(e, k)) continue;
        forgetSwap({a, b, c, d});
        int g = ParentElem(a), h = ParentElem(b);
        if (g >= 0 && h >= 0 && mergeable(g) && mergeable(h)) {
          ++swapped;
          break;
        }
        // Undo: swap the new side c-d back.
        int side = -1;
        int x = ElementContainingTwoNodes(c, d, &side);
        if (x >= 0 && SwapSide(x, side)) forgetSwap({a, b, c, d});
      }
    }
    if (!swapped) break;
  }
  // The neighbour graph over live triangles (a side that may be merged)
  // and its matching: forced pairs first, then the best shaped, then
  // augmenting paths. Answers the triangles left unmatched.
  std::vector<int> index, slot;
  std::unique_ptr<DualMatching> matcher;
  // Until the first matching the mesh stays as the verdicts measured it.
  bool fresh = true;
  auto matchAll = [&]() {
    partner_.assign(std::size_t(ElemArrayLength()), -1);
    index.assign(std::size_t(ElemArrayLength()), -1);
    slot.clear();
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
    // Each pair is scored once, from its lower triangle, for both sides;
    // a verdict may have measured it from either.
    auto measuredAt = [&](int e, int k) {
      std::size_t const at = 3 * std::size_t(e) + std::size_t(k);
      return fresh && k >= 0 && at < measured.size() ? measured[at] : -1.0;
    };
    for (std::size_t i = 0; i < slot.size(); ++i)
      for (int k = 0; k < 3; ++k) {
        int f = AdjElem(slot[i], k);
        if (f < 0 || index[std::size_t(f)] < int(i)) continue;
        int back = -1;
        for (int m = 0; m < 3; ++m)
          if (AdjElem(f, m) == slot[i]) back = m;
        double q = measuredAt(slot[i], k);
        if (q < 0.0) q = measuredAt(f, back);
        if (q < 0.0) q = MergeQuality(slot[i], k);
        if (q <= threshold) continue;
        int j = index[std::size_t(f)];
        adj[i][std::size_t(k)] = j;
        if (back >= 0) adj[std::size_t(j)][std::size_t(back)] = int(i);
        candidates.push_back({q, int(i), j});
      }
    fresh = false;
    std::sort(candidates.begin(), candidates.end(), [](Candidate const& x, Candidate const& y) {
      return x.quality > y.quality || (x.quality == y.quality && x.a < y.a);
    });
    matcher = std::make_unique<DualMatching>(adj);
    std::vector<int>& match = matcher->Match();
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
    for (std::size_t i = 0; i < slot.size(); ++i)
      if (match[i] < 0) matcher->Augment(int(i), kSearchLimit);
    int left = 0;
    for (std::size_t i = 0; i < slot.size(); ++i) left += match[i] < 0;
    return left;
  };
  int left = matchAll();
  if (allQuadrilaterals && left > 0) {
    // Each triangle left over ends a strip split into small quadrilaterals
    // (below): a side swapped next to one (its own or one of its
    // neighbour's) is kept where the matching then pairs every triangle.
    int rounds = std::min(kSwapMatchings, kSwapWork / int(std::max<std::size_t>(slot.size(), 1)));
    bool better = true;
    while (better && left > 0 && rounds > 0) {
      better = false;
      std::vector<std::pair<int, int>> tries;
      for (std::size_t i = 0; i < slot.size(); ++i) {
        if (matcher->Match()[i] >= 0) continue;
        int e = slot[i];
        for (int k = 0; k < 3; ++k) {
          int f = AdjElem(e, k);
          if (f < 0) continue;
          tries.push_back({e, k});
          for (int j = 0; j < 3; ++j)
            if (AdjElem(f, j) >= 0 && AdjElem(f, j) != e) tries.push_back({f, j});
        }
      }
      for (auto const& [e, k] : tries) {
        if (rounds <= 0) break;
        if (!ElemLive(e) || AdjElem(e, k) < 0) continue;
        int f = AdjElem(e, k);
        int a = ElemNode(e, k), b = ElemNode(e, (k + 1) % 3);
        int c = ElemNode(e, (k + 2) % 3), kb = CornerOf(f, b);
        if (kb < 0) continue;
        int d = ElemNode(f, (kb + 2) % 3);
        if (!(btr_MinAngle(Coord(c), Coord(a), Coord(d)) > kSwapAngle) ||
            !(btr_MinAngle(Coord(d), Coord(b), Coord(c)) > kSwapAngle) || !SwapSide(e, k))
          continue;
        --rounds;
        int now = matchAll();
        if (now == 0) {
          left = now;
          better = true;
          break;
        }
        int side = -1;
        int x = ElementContainingTwoNodes(c, d, &side);
        if (x >= 0) SwapSide(x, side);
        left = matchAll();
      }
    }
  }
  DualMatching& matching = *matcher;
  std::vector<int>& match = matching.Match();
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
  }
  for (std::size_t i = 0; i < slot.size(); ++i)
    if (match[i] >= 0) partner_[std::size_t(slot[i])] = slot[std::size_t(match[i])];
  if (allQuadrilaterals) {
    // What the matching could not pair: each triangle left over is joined
    // to the nearest other one through the quadrilaterals between them.
    for (int e = 0; e < ElemArrayLength(); ++e)
      if (ElemLive(e) && Partner(e) < 0) JoinLeftover(e);
    for (int e = 0; e < ElemArrayLength(); ++e) fronts_ += ElemLive(e) && Partner(e) < 0;
    if (fronts_ > 0) return false;
  }
  SmoothQuadrilaterals();
  if (allQuadrilaterals) {
    // A quadrilateral the smoothing left folded opens by a move of one of
    // its free nodes: to whichever of a few places gives the best worst
    // shape round the node.
    bool opened = false;
    for (int pass = 0; pass < 4; ++pass) {
      bool any = false;
      for (int e = 0; e < ElemArrayLength(); ++e) {
        if (!ElemLive(e) || CellQuality(e) > 0.0) continue;
        any = true;
        int q[4];
        ElemConnect(e, q);
        for (int k = 0; k < 4 && !(CellQuality(e) > 0.0); ++k)
          if (OpenAt(q[k], q[(k + 3) % 4], q[(k + 1) % 4], q[(k + 2) % 4])) opened = true;
      }
      if (!any) break;
    }
    if (opened) SmoothQuadrilaterals();
    // A quadrilateral with a corner near flat or closed (a boundary node's
    // corner split unevenly by its one inner side) opens as far as its
    // free nodes can move: to a place where the worst shape round the
    // node gets better and no side there gets shorter.
    for (int pass = 0; pass < 2; ++pass)
      for (int e = 0; e < ElemArrayLength(); ++e) {
        if (!ElemLive(e) || Partner(e) < e || !(CellQuality(e) < kPoorCorner)) continue;
        int q[4];
        ElemConnect(e, q);
        for (int k = 0; k < 4; ++k) OpenAt(q[k], q[(k + 3) % 4], q[(k + 1) % 4], q[(k + 2) % 4], true);
      }
    // One still poor, or nearly, has a free node between it and another
    // poor one, where a move of that node alone opens one and closes the
    // other.
    for (int e = 0; e < ElemArrayLength(); ++e) {
      if (!ElemLive(e) || Partner(e) < e || !(CellQuality(e) < kPairedCorner)) continue;
      int q[4];
      ElemConnect(e, q);
      for (int k = 0; k < 4 && CellQuality(e) < kPairedCorner; ++k)
        OpenPairAt(q[k], q[(k + 3) % 4], q[(k + 1) % 4], q[(k + 2) % 4]);
    }
    // One still poor, as where two quadrilaterals split a few-chord hole
    // node's corner unevenly (one corner over 150 degrees that no free
    // node opens), is cut again with its neighbours.
    for (int e = 0; e < ElemArrayLength(); ++e)
      if (ElemLive(e) && Partner(e) > e && CellQuality(e) < kPoorCorner) RecutWithNeighbour(e);
    // A free node nearer a neighbour than kShortSide sizes (a passage's
    // new node beside the boundary) moves away from it where the shapes
    // round it stay fair.
    for (int e = 0; e < ElemArrayLength(); ++e) {
      if (!ElemLive(e) || Partner(e) < e) continue;
      int q[4];
      ElemConnect(e, q);
      for (int k = 0; k < 4; ++k) LengthenAt(q[k]);
    }
    for (int e = 0; e < ElemArrayLength(); ++e)
      if (ElemLive(e) && !(CellQuality(e) > 0.0)) {
        fronts_ = 1;
        return false;
      }
  }
  for (int e = 0; e < ElemArrayLength(); ++e) quads_ += ElemLive(e) && Partner(e) > e;
  return true;
}

double tri_QMorphMesher::CellQuality(int e) const {
  int nodes[4];
  int count = ElemConnect(e, nodes);
  return ShapeOf(nodes, count);
}

namespace {
// ShapeOf of the cell whose corners and their normals are these (3 or 4).
// `shared` as for FindWorstCorner.
double CellShape(btr_Vec const* const x[4], btr_Vec const* const normal[4], int count,
                 btr_Vec const* shared = nullptr) {
  if (count == 3) return btr_MinAngle(*x[0], *x[1], *x[2]) / (kHalfPi * 2.0 / 3.0);
  // Corners measured round the turn, so that a reflex corner (past 180
  // degrees) scores below -1 and a move that lessens it counts. A corner
  // is reflex where it turns against the nodes' summed normals.
  return std::min(1.0, FindWorstCorner(x, normal, shared).Shape());
}

// CellShape of a cell of a plane, its corners in the plane's frame;
// `sumAlong` as for WorstCornerInPlane.
double CellShapeInPlane(double const* const x[4], int count, double sumAlong) {
  if (count == 3) return MinAngleInPlane(x[0], x[1], x[2]) / (kHalfPi * 2.0 / 3.0);
  return std::min(1.0, WorstCornerInPlane(x, sumAlong).Shape());
}

double DistanceInPlane(double const* a, double const* b) {
  double const dx = a[0] - b[0], dy = a[1] - b[1];
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

double tri_QMorphMesher::ShapeOf(int const* nodes, int count) const {
  btr_Vec const* x[4];
  btr_Vec const* normal[4];
  for (int k = 0; k < count; ++k) {
    x[k] = &Coord(nodes[k]);
    normal[k] = &NodeNormal(nodes[k]);
  }
  return CellShape(x, normal, count, sharedSum_ ? &*sharedSum_ : nullptr);
}

int tri_QMorphMesher::CellOf(int e) const {
  int const f = Partner(e);
  return f >= 0 && f < e ? f : e;
}

std::vector<int> tri_QMorphMesher::PolygonOf(int e) const {
  int nodes[4];
  int const corners = ElemConnect(e, nodes);
  return std::vector<int>(nodes, nodes + corners);
}

bool tri_QMorphMesher::JoinLeftover(int start) {
  // Passages whose quadrilaterals keep fair sides first; only then those
  // of any side, before the strip is split.
  Passage passage = Passage::Untouched;
  for (bool floored : {true, false}) {
    if (passage == Passage::Untouched) passage = PassFrom(start, floored);
    if (passage == Passage::Untouched) passage = PassLifted(start, floored);
    if (passage == Passage::Untouched) passage = PassDropped(start, floored);
    if (passage == Passage::Untouched) passage = PassCrossed(start, floored);
  }
  if (passage != Passage::Untouched) return passage == Passage::Joined;
  // Cells are triangles left over and quadrilaterals (named by their lower
  // slot); the walk crosses any side but a segment and stops at the cells
  // left over.
  auto slotsOf = [&](int c, int out[2]) {
    out[0] = c;
    out[1] = Partner(c);
    return out[1] >= 0 ? 2 : 1;
  };
  std::unordered_map<int, int> from{{start, -1}};
  std::vector<int> queue{start}, targets;
  // Triangles left over are few and the search stops at the nearest, so
  // a search may cross the whole face when the two left are far apart.
  std::size_t limit = std::size_t(std::max(kSearchLimit, NumElems()));
  for (std::size_t head = 0; head < queue.size() && targets.size() < 3 && queue.size() < limit; ++head) {
    int c = queue[head];
    if (c != start && Partner(c) < 0) {
      targets.push_back(c);
      continue;
    }
    int slots[2];
    for (int i = 0, m = slotsOf(c, slots); i < m; ++i)
      for (int k = 0; k < 3; ++k) {
        int g = AdjElem(slots[i], k);
        if (g < 0 || CellOf(g) == c || IsSegment(ElemNode(slots[i], k), ElemNode(slots[i], (k + 1) % 3))) continue;
        if (from.emplace(CellOf(g), c).second) queue.push_back(CellOf(g));
      }
  }
  for (int target : targets) {
    std::vector<int> path;
    for (int c = target; c >= 0; c = from[c]) path.push_back(c);
    if (SplitStrip(path)) return true;
  }
  return false;
}

namespace {
// The polygon of two counter-clockwise polygons joined across the side
// they share; empty when they share no side or more than one, or a node
// would repeat.
std::vector<int> JoinPolygons(std::vector<int> const& p, std::vector<int> const& q) {
  std::size_t const np = p.size(), nq = q.size();
  std::size_t at = 0, from = 0;
  int shared = 0;
  for (std::size_t k = 0; k < np; ++k)
    for (std::size_t j = 0; j < nq; ++j)
      if (q[j] == p[(k + 1) % np] && q[(j + 1) % nq] == p[k]) {
        at = k;
        from = j;
        ++shared;
      }
  if (shared != 1) return {};
  std::vector<int> out;
  for (std::size_t i = 1; i <= np; ++i) out.push_back(p[(at + i) % np]);
  for (std::size_t i = 2; i < nq; ++i) out.push_back(q[(from + i) % nq]);
  std::vector<int> sorted = out;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return {};
  return out;
}

}  // namespace

void tri_QMorphMesher::SplitQuad(std::array<int, 4> const& q, std::vector<std::array<int, 3>>& out) const {
  bool first = TurnsCcw(q[0], q[1], q[2]) && TurnsCcw(q[2], q[3], q[0]);
  bool second = TurnsCcw(q[1], q[2], q[3]) && TurnsCcw(q[3], q[0], q[1]);
  if (first && (!second || btr_Distance(Coord(q[0]), Coord(q[2])) <= btr_Distance(Coord(q[1]), Coord(q[3])))) {
    out.push_back({q[0], q[1], q[2]});
    out.push_back({q[2], q[3], q[0]});
  } else {
    out.push_back({q[1], q[2], q[3]});
    out.push_back({q[3], q[0], q[1]});
  }
}

double tri_QMorphMesher::ConvexShape(std::array<int, 4> const& q, std::vector<std::array<int, 3>>& out) const {
  double shape = ShapeOf(q.data(), 4);
  if (!(shape > threshold_)) return 0.0;
  for (int k = 0; k < 4; ++k)
    if (!TurnsCcw(q[std::size_t((k + 3) % 4)], q[std::size_t(k)], q[std::size_t((k + 1) % 4)])) return 0.0;
  for (int k = 0; k < 4; ++k) {
    int const at = q[std::size_t(k)], p = q[std::size_t((k + 3) % 4)], n = q[std::size_t((k + 1) % 4)];
    if (FlatCorner(at, p, n) && ClosedSide(at, p) && ClosedSide(at, n)) return 0.0;
  }
  SplitQuad(q, out);
  return shape;
}

double tri_QMorphMesher::SplitHexagon(std::vector<int> const& six, std::function<bool(int)> const& inside,
                                      std::vector<std::array<int, 4>>& quads, int& middle) {
  auto p = [&](int k) { return six[std::size_t(k % 6)]; };
  btr_Vec sum{0.0, 0.0, 0.0};
  for (int n : six) sum = btr_Add(sum, Coord(n));
  btr_Vec const place = btr_Scale(sum, 1.0 / 6.0);
  int g = AddNode(btr_NativeNode(place, Node(six[0]).U(), Node(six[0]).V(), btr_PT_Face, Face()));
  PlaceNode(g, place);
  SetElemSize(g, ElemSize(six[0]));
  std::vector<std::vector<std::array<int, 4>>> options;
  for (int k = 0; k < 3; ++k) options.push_back({{p(k), p(k + 1), p(k + 2), p(k + 3)}, {p(k + 3), p(k + 4), p(k + 5), p(k)}});
  for (int k = 0; k < 2; ++k)
    options.push_back({{p(k), p(k + 1), p(k + 2), g}, {p(k + 2), p(k + 3), p(k + 4), g}, {p(k + 4), p(k + 5), p(k), g}});
  double best = 0.0;
  std::size_t chosen = options.size();
  for (std::size_t o = 0; o < options.size(); ++o) {
    std::vector<std::array<int, 3>> made;
    double worst = 1.0;
    for (auto const& q : options[o]) worst = std::min(worst, ConvexShape(q, made));
    if (worst > best && FreshSides(made, inside)) {
      best = worst;
      chosen = o;
    }
  }
  middle = chosen >= 3 && chosen < options.size() ? g : -1;
  if (middle < 0) DeleteNode(g);
  if (chosen < options.size()) quads = options[chosen];
  return best;
}

double tri_QMorphMesher::SplitPolygon(std::vector<int> const& ring, std::function<bool(int)> const& inside,
                                      std::vector<std::array<int, 4>>& quads, int& middle, bool aboutMiddle) {
  int const n = int(ring.size());
  quads.clear();
  middle = -1;
  if (n < 4 || n % 2) return 0.0;
  // A side between two ring nodes that the mesh holds outside the cells
  // replaced would be made twice.
  auto fresh = [&](int a, int b) {
    int ab = -1, ba = -1;
    ElementsFromNodes(a, b, ab, ba);
    return (ab < 0 || inside(ab)) && (ba < 0 || inside(ba));
  };
  auto ringSide = [&](int i, int j) { return (j - i + n) % n == 1 || (i - j + n) % n == 1; };
  // best[i][j]: the worst shape of the best split of the chain i..j closed
  // by the side j-i (an even count of nodes), 1 for a side alone; pick its
  // quadrilateral's inner corners i < a < b < j.
  std::size_t const m = std::size_t(n);
  std::vector<double> best(m * m, -1.0);
  std::vector<std::pair<int, int>> pick(m * m, {-1, -1});
  for (int i = 0; i + 1 < n; ++i) best[std::size_t(i) * m + std::size_t(i + 1)] = 1.0;
  for (int span = 3; span < n; span += 2)
    for (int i = 0; i + span < n; ++i) {
      int const j = i + span;
      if (!ringSide(i, j) && !fresh(ring[std::size_t(i)], ring[std::size_t(j)])) continue;
      double& here = best[std::size_t(i) * m + std::size_t(j)];
      for (int a = i + 1; a < j; a += 2)
        for (int b = a + 1; b < j; b += 2) {
          double const left = best[std::size_t(i) * m + std::size_t(a)], mid = best[std::size_t(a) * m + std::size_t(b)],
                       right = best[std::size_t(b) * m + std::size_t(j)];
          double worst = std::min({left, mid, right});
          if (!(worst > here) || !(worst > 0.0)) continue;
          std::vector<std::array<int, 3>> made;
          std::array<int, 4> const q{ring[std::size_t(i)], ring[std::size_t(a)], ring[std::size_t(b)], ring[std::size_t(j)]};
          worst = std::min(worst, ConvexShape(q, made));
          if (!(worst > here) || !FreshSides(made, inside)) continue;
          here = worst;
          pick[std::size_t(i) * m + std::size_t(j)] = {a, b};
        }
    }
  double shape = std::max(best[std::size_t(n - 1)], 0.0);
  // Or quadrilaterals about a new node in the middle, every other ring
  // node a spoke's end.
  int spokes = -1;
  if (aboutMiddle) {
    btr_Vec sum{0.0, 0.0, 0.0};
    for (int r : ring) sum = btr_Add(sum, Coord(r));
    btr_Vec const place = btr_Scale(sum, 1.0 / n);
    int const g = AddNode(btr_NativeNode(place, Node(ring[0]).U(), Node(ring[0]).V(), btr_PT_Face, Face()));
    PlaceNode(g, place);
    SetElemSize(g, ElemSize(ring[0]));
    for (int first = 0; first < 2; ++first) {
      std::vector<std::array<int, 3>> made;
      double worst = 1.0;
      for (int k = first; k < n + first && worst > shape; k += 2)
        worst = std::min(worst, ConvexShape({ring[std::size_t(k % n)], ring[std::size_t((k + 1) % n)],
                                             ring[std::size_t((k + 2) % n)], g},
                                            made));
      if (worst > shape && FreshSides(made, inside)) {
        shape = worst;
        spokes = first;
      }
    }
    middle = spokes >= 0 ? g : -1;
    if (middle < 0) DeleteNode(g);
  }
  if (!(shape > 0.0)) return 0.0;
  if (middle >= 0) {
    for (int k = spokes; k < n + spokes; k += 2)
      quads.push_back({ring[std::size_t(k % n)], ring[std::size_t((k + 1) % n)], ring[std::size_t((k + 2) % n)], middle});
    return shape;
  }
  std::vector<std::pair<int, int>> open{{0, n - 1}};
  while (!open.empty()) {
    auto const [i, j] = open.back();
    open.pop_back();
    if (j == i + 1) continue;
    auto const [a, b] = pick[std::size_t(i) * m + std::size_t(j)];
    quads.push_back({ring[std::size_t(i)], ring[std::size_t(a)], ring[std::size_t(b)], ring[std::size_t(j)]});
    open.push_back({i, a});
    open.push_back({a, b});
    open.push_back({b, j});
  }
  return shape;
}

bool tri_QMorphMesher::FreshSides(std::vector<std::array<int, 3>> const& triangles,
                                  std::function<bool(int)> const& inside) const {
  for (auto const& t : triangles)
    for (int k = 0; k < 3; ++k) {
      int a = t[std::size_t(k)], b = t[std::size_t((k + 1) % 3)];
      if (a > b) continue;
      bool shared = false;
      for (auto const& o : triangles)
        for (int m = 0; m < 3; ++m) shared = shared || (o[std::size_t(m)] == b && o[std::size_t((m + 1) % 3)] == a);
      if (!shared) continue;
      int ab = -1, ba = -1;
      ElementsFromNodes(a, b, ab, ba);
      if ((ab >= 0 && !inside(ab)) || (ba >= 0 && !inside(ba))) return false;
    }
  return true;
}

bool tri_QMorphMesher::FairSides(std::array<int, 4> const& q) const {
  for (std::size_t k = 0; k < 4; ++k) {
    double const size = 0.5 * (ElemSize(q[k]) + ElemSize(q[(k + 1) % 4]));
    if (btr_Distance(Coord(q[k]), Coord(q[(k + 1) % 4])) < kPassageSide * size) return false;
  }
  return true;
}

tri_QMorphMesher::Passage tri_QMorphMesher::PassFrom(int start, bool floored) {
  // Where the triangle got to: the quadrilateral it passed (-1 at the
  // start) and what that became, the worst quadrilateral made on the way.
  struct State {
    std::array<int, 3> tri;
    int cell;
    std::array<int, 4> quad;
    double worst;
    int parent, depth;
  };
  std::vector<int> const first = PolygonOf(start);
  if (first.size() != 3) return Passage::Untouched;
  std::vector<State> states{{{first[0], first[1], first[2]}, -1, {}, 1.0, -1, 0}};
  // The quadrilaterals passed, each by the state it was entered from (the
  // start's own cell too): a passage crosses each once.
  std::unordered_map<int, int> entered{{start, -1}};
  // The best end found: the state the triangle left, the quadrilateral
  // beyond it (-1: the other triangle is its neighbour), that triangle and
  // the quadrilaterals of the end.
  struct End {
    int state = -1, cell = -1, other = -1;
    std::vector<std::array<int, 4>> quads;
    double worst = 0.0;
  } best;
  int centre = -1;  // a node made for the best end
  // The slots of the cells the passage to state s crossed, marked.
  auto markChain = [&](int s) {
    ++stamp_;
    marks_.resize(std::size_t(ElemArrayLength()), 0);
    marks_[std::size_t(start)] = stamp_;
    for (; s >= 0; s = states[std::size_t(s)].parent)
      if (int cell = states[std::size_t(s)].cell; cell >= 0)
        marks_[std::size_t(cell)] = marks_[std::size_t(Partner(cell))] = stamp_;
  };
  auto crossedBy = [&](int e) { return std::size_t(e) < marks_.size() && marks_[std::size_t(e)] == stamp_; };
  auto tryEnd = [&](int s, int cell, int other, std::vector<int> const& polygon) {
    auto holds = [&](int e) { return e == other || (cell >= 0 && (e == cell || e == Partner(cell))) || crossedBy(e); };
    std::vector<std::array<int, 4>> quads;
    int g = -1;
    double worst = 0.0;
    if (polygon.size() == 4) {
      std::vector<std::array<int, 3>> made;
      quads.push_back({polygon[0], polygon[1], polygon[2], polygon[3]});
      worst = ConvexShape(quads[0], made);
      if (!FreshSides(made, holds)) worst = 0.0;
    } else {
      worst = SplitHexagon(polygon, holds, quads, g);
    }
    for (auto const& q : quads)
      if (floored && !FairSides(q)) worst = 0.0;
    worst = std::min(worst, states[std::size_t(s)].worst);
    if (!(worst > best.worst)) {
      if (g >= 0) DeleteNode(g);
      return;
    }
    if (centre >= 0) DeleteNode(centre);
    centre = g;
    best.state = s;
    best.cell = cell;
    best.other = other;
    best.quads = quads;
    best.worst = worst;
  };
  // The shorter passage first among those whose quadrilaterals are all
  // good, else the one whose worst is best. The search stops at the first
  // good end, where no passage left can beat the best end, or, an end
  // found, after as many quadrilaterals again as it took to find it.
  auto key = [&](State const& a) { return std::min(a.worst, kGoodPassage); };
  auto later = [&](int x, int y) {
    State const &a = states[std::size_t(x)], &b = states[std::size_t(y)];
    return key(a) < key(b) || (key(a) == key(b) && a.depth > b.depth);
  };
  std::vector<int> heap{0};
  int crossed = 0, firstEnd = -1;
  int const limit = std::max(kSearchLimit, NumElems());
  while (!heap.empty() && crossed < limit && (firstEnd < 0 || crossed < 2 * firstEnd + 16)) {
    if (firstEnd < 0 && best.state >= 0) firstEnd = crossed;
    if (best.worst >= kGoodPassage) break;
    std::pop_heap(heap.begin(), heap.end(), later);
    int s = heap.back();
    heap.pop_back();
    if (!(key(states[std::size_t(s)]) > best.worst)) break;
    if (int cell = states[std::size_t(s)].cell; cell >= 0) {
      auto it = entered.emplace(cell, states[std::size_t(s)].parent).first;
      if (it->second != states[std::size_t(s)].parent) continue;
    }
    ++crossed;
    markChain(s);
    std::array<int, 3> const tri = states[std::size_t(s)].tri;
    for (int k = 0; k < 3; ++k) {
      int a = tri[std::size_t(k)], b = tri[std::size_t((k + 1) % 3)], apex = tri[std::size_t((k + 2) % 3)];
      if (IsSegment(a, b)) continue;
      int ab = -1, g = -1;
      ElementsFromNodes(a, b, ab, g);
      if (g < 0 || entered.count(CellOf(g))) continue;
      if (Partner(g) < 0) {
        // The other triangle beside it: the two make one quadrilateral.
        int d = ElemNode(g, (CornerOf(g, a) + 1) % 3);
        tryEnd(s, -1, g, {a, d, b, apex});
        continue;
      }
      int const cell = CellOf(g);
      std::vector<int> const quad = PolygonOf(cell);
      std::vector<int> const five = JoinPolygons({tri.begin(), tri.end()}, quad);
      if (five.size() != 5) continue;
      // A triangle left over beyond the quadrilateral: the three cells make
      // a hexagon.
      for (std::size_t j = 0; j < 4; ++j) {
        int x = quad[j], y = quad[(j + 1) % 4], xy = -1, beyond = -1;
        if (IsSegment(x, y)) continue;
        ElementsFromNodes(x, y, xy, beyond);
        if (beyond < 0 || Partner(beyond) >= 0 || entered.count(beyond)) continue;
        std::vector<int> const six = JoinPolygons(five, PolygonOf(beyond));
        if (six.size() == 6) tryEnd(s, cell, beyond, six);
      }
      auto holds = [&](int e) { return e == cell || e == Partner(cell) || crossedBy(e); };
      // Passed on: any three nodes in a row of the pentagon but the
      // triangle's own, the quadrilateral of the other four.
      for (int p = 0; p < 5; ++p) {
        auto at = [&](int i) { return five[std::size_t((p + i) % 5)]; };
        std::array<int, 3> next{at(0), at(1), at(2)};
        std::array<int, 3> sortedNext = next, sortedTri = tri;
        std::sort(sortedNext.begin(), sortedNext.end());
        std::sort(sortedTri.begin(), sortedTri.end());
        if (sortedNext == sortedTri || !TurnsCcw(next[0], next[1], next[2])) continue;
        std::array<int, 4> made4{at(2), at(3), at(4), at(0)};
        std::vector<std::array<int, 3>> made{next};
        double shape = floored && !FairSides(made4) ? 0.0 : ConvexShape(made4, made);
        double worst = std::min(states[std::size_t(s)].worst, shape);
        if (!(worst > best.worst) || !FreshSides(made, holds)) continue;
        states.push_back({next, cell, made4, worst, s, states[std::size_t(s)].depth + 1});
        heap.push_back(int(states.size()) - 1);
        std::push_heap(heap.begin(), heap.end(), later);
      }
    }
  }
  if (best.state < 0) return Passage::Untouched;
  // The passage found, step by step: each replacement is local and leaves
  // a valid mesh.
  std::vector<int> chain;
  for (int s = best.state; s > 0; s = states[std::size_t(s)].parent) chain.push_back(s);
  std::reverse(chain.begin(), chain.end());
  int tri = start;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    State const& step = states[std::size_t(chain[i])];
    std::vector<std::array<int, 3>> made{step.tri};
    SplitQuad(step.quad, made);
    std::vector<int> elems = ReplaceCells({tri, step.cell, Partner(step.cell)}, made, 1);
    if (elems.empty()) {
      if (centre >= 0) DeleteNode(centre);
      return i == 0 ? Passage::Untouched : Passage::Moved;
    }
    tri = elems[0];
  }
  std::vector<std::array<int, 3>> made;
  for (auto const& q : best.quads) SplitQuad(q, made);
  std::vector<int> old{tri, best.other};
  if (best.cell >= 0) {
    old.push_back(best.cell);
    old.push_back(Partner(best.cell));
  }
  if (ReplaceCells(old, made, 0).empty()) {
    if (centre >= 0) DeleteNode(centre);
    return chain.empty() ? Passage::Untouched : Passage::Moved;
  }
  return Passage::Joined;
}

std::vector<int> tri_QMorphMesher::ReplaceCells(std::vector<int> const& old,
                                                std::vector<std::array<int, 3>> const& triangles, std::size_t paired) {
  std::vector<int> saved;
  for (int e : old) saved.push_back(Partner(e));
  for (int e : old) partner_[std::size_t(e)] = -1;
  std::vector<int> elems = ReplaceElements(old, triangles, false);
  if (elems.empty()) {
    for (std::size_t i = 0; i < old.size(); ++i) partner_[std::size_t(old[i])] = saved[i];
    return elems;
  }
  partner_.resize(std::size_t(ElemArrayLength()), -1);
  for (std::size_t i = paired; i + 1 < elems.size(); i += 2) {
    partner_[std::size_t(elems[i])] = elems[i + 1];
    partner_[std::size_t(elems[i + 1])] = elems[i];
  }
  return elems;
}

tri_QMorphMesher::Passage tri_QMorphMesher::PassLifted(int start, bool floored) {
  std::vector<int> fan;
  for (int k = 0; k < 3; ++k) {
    if (AdjElem(start, k) >= 0) continue;
    int const a = ElemNode(start, k), b = ElemNode(start, (k + 1) % 3), apex = ElemNode(start, (k + 2) % 3);
    if (!MovableFaceNode(apex, fan)) continue;
    btr_Vec const side = btr_Sub(Coord(b), Coord(a));
    btr_Vec const inward = btr_Unit(btr_Cross(NodeNormal(apex), side));
    double const height = 0.5 * std::sqrt(3.0) * btr_Length(side);
    btr_Vec const middle = btr_Scale(btr_Add(Coord(a), Coord(b)), 0.5);
    if (!(btr_Dot(btr_Sub(Coord(apex), middle), inward) < kLiftedHeight * height)) continue;
    btr_Vec const goal = btr_Add(middle, btr_Scale(inward, height));
    btr_NativeNode const saved = Node(apex);
    btr_Vec const savedNormal = NodeNormal(apex);
    for (double t : {0.25, 0.5, 0.75, 1.0}) {
      PlaceNode(apex, btr_Add(btr_Scale(saved.Coord(), 1.0 - t), btr_Scale(goal, t)));
      bool valid = true;
      for (int g : fan) {
        int const x = ElemNode(g, 0), y = ElemNode(g, 1), z = ElemNode(g, 2);
        valid = valid && TurnsRightOnSurface(x, y, z) && (Partner(g) < 0 || CellQuality(g) > threshold_);
      }
      if (valid) {
        Passage const passage = PassFrom(start, floored);
        if (passage != Passage::Untouched) return passage;
      }
      Node(apex) = saved;
      normals_[std::size_t(apex)] = savedNormal;
    }
  }
  return Passage::Untouched;
}

tri_QMorphMesher::Passage tri_QMorphMesher::PassDropped(int& start, bool floored) {
  std::vector<int> fan;
  for (int k = 0; k < 3; ++k) {
    if (AdjElem(start, k) >= 0) continue;
    int const apex = ElemNode(start, (k + 2) % 3);
    if (!MovableFaceNode(apex, fan)) continue;
    // The cells round the apex, each by its slots: the triangles left over
    // first, then the quadrilaterals; their sides away from it make the
    // ring, a side for each triangle and two for each quadrilateral. An
    // odd count of triangles leaves one (a triangle alone, or with a
    // quadrilateral or two beside it); an even count is joined there.
    std::vector<int> old{start}, cells{start}, quads;
    for (int g : fan) {
      if (g == start || (Partner(g) >= 0 && std::find(quads.begin(), quads.end(), g) != quads.end())) continue;
      cells.push_back(g);
      if (Partner(g) >= 0) {
        quads.push_back(g);
        quads.push_back(Partner(g));
      } else {
        old.push_back(g);
      }
    }
    std::size_t const triangles = old.size();
    old.insert(old.end(), quads.begin(), quads.end());
    int const ringSize = int(old.size());
    bool const joins = triangles % 2 == 0;
    if (ringSize < 3 || ringSize > kDroppedRing) continue;
    std::vector<int> const ring = RingRound(apex, cells, ringSize);
    int const n = int(ring.size());
    if (n != ringSize) continue;
    auto inside = [&](int e) { return std::find(old.begin(), old.end(), e) != old.end(); };
    double best = 0.0;
    int middle = -1;
    std::vector<std::array<int, 3>> chosen;
    if (joins) {
      // The ring's best convex quadrilaterals: no triangle is left.
      std::vector<std::array<int, 3>> made;
      if (n == 4) {
        best = ConvexShape({ring[0], ring[1], ring[2], ring[3]}, made);
        if (!FreshSides(made, inside)) best = 0.0;
      } else {
        std::vector<std::array<int, 4>> quads;
        best = n == 6 ? SplitHexagon(ring, inside, quads, middle) : SplitPolygon(ring, inside, quads, middle);
        for (auto const& q : quads) SplitQuad(q, made);
      }
      if (!(best > 0.0) || ReplaceCells(old, made, 0).empty()) {
        if (middle >= 0) DeleteNode(middle);
        continue;
      }
      DeleteNode(apex);
      return Passage::Joined;
    }
    // A triangle of three nodes in a row, the rest the best convex
    // quadrilateral or hexagon's quadrilaterals beside it.
    for (int p = 0; p < n; ++p) {
      auto at = [&](int i) { return ring[std::size_t((p + i) % n)]; };
      if (!TurnsCcw(at(0), at(1), at(2))) continue;
      std::vector<std::array<int, 3>> made{{at(0), at(1), at(2)}};
      double shape = 0.0;
      int g = -1;
      if (n == 3) {
        shape = 1.0;
      } else if (n == 5) {
        shape = ConvexShape({at(2), at(3), at(4), at(0)}, made);
      } else {
        std::vector<int> rest;
        for (int i = 2; i <= n; ++i) rest.push_back(at(i));
        std::vector<std::array<int, 4>> quads;
        shape = n == 7 ? SplitHexagon(rest, inside, quads, g) : SplitPolygon(rest, inside, quads, g);
        for (auto const& q : quads) SplitQuad(q, made);
      }
      if (shape > best) {
        if (middle >= 0) DeleteNode(middle);
        best = shape;
        chosen = made;
        middle = g;
      } else if (g >= 0) {
        DeleteNode(g);
      }
    }
    if (chosen.empty()) continue;
    // The cells' triangles as they were, the triangles first and then
    // each quadrilateral's two: put back where no passage starts after all.
    std::vector<std::array<int, 3>> before;
    for (int g : old) before.push_back({ElemNode(g, 0), ElemNode(g, 1), ElemNode(g, 2)});
    std::vector<int> const elems = ReplaceCells(old, chosen, 1);
    if (elems.empty()) {
      if (middle >= 0) DeleteNode(middle);
      continue;
    }
    int const moved = elems[0];
    Passage const passage = PassFrom(moved, floored);
    if (passage == Passage::Untouched) {
      std::vector<int> const back = ReplaceCells(elems, before, triangles);
      if (!back.empty()) {
        start = back[0];
        if (middle >= 0) DeleteNode(middle);
        continue;
      }
    }
    start = moved;
    DeleteNode(apex);
    return passage;
  }
  return Passage::Untouched;
}

tri_QMorphMesher::Passage tri_QMorphMesher::PassCrossed(int& start, bool floored) {
  std::vector<int> const tri = PolygonOf(start);
  if (tri.size() != 3) return Passage::Untouched;
  bool onBoundary = false;
  for (int k = 0; k < 3; ++k) onBoundary = onBoundary || AdjElem(start, k) < 0;
  if (!onBoundary) return Passage::Untouched;
  // Each cut of a heptagon: the old cells' triangles (the start, then
  // each quadrilateral's two), the new triangle and quadrilaterals (-1
  // standing for a node made in the middle), and the worst shape they and
  // the cells round the nodes moved take.
  struct Cut {
    std::vector<std::array<int, 3>> before;
    std::array<int, 3> triangle;
    std::vector<std::array<int, 4>> quads;
    double worst = 0.0;
  };
  std::vector<Cut> cuts;
  for (int k = 0; k < 3; ++k) {
    int const x = tri[std::size_t(k)], y = tri[std::size_t((k + 1) % 3)];
    if (IsSegment(x, y)) continue;
    int xy = -1, g = -1;
    ElementsFromNodes(x, y, xy, g);
    if (g < 0 || Partner(g) < 0) continue;
    int const near = CellOf(g);
    std::vector<int> const quad = PolygonOf(near);
    std::vector<int> const five = JoinPolygons(tri, quad);
    if (five.size() != 5) continue;
    for (std::size_t j = 0; j < 4; ++j) {
      int const u = quad[j], v = quad[(j + 1) % 4];
      if (IsSegment(u, v)) continue;
      int uv = -1, h = -1;
      ElementsFromNodes(u, v, uv, h);
      if (h < 0 || Partner(h) < 0 || CellOf(h) == near) continue;
      int const far = CellOf(h);
      std::vector<int> const seven = JoinPolygons(five, PolygonOf(far));
      if (seven.size() != 7) continue;
      std::vector<std::array<int, 3>> before;
      for (int e : {start, near, Partner(near), far, Partner(far)})
        before.push_back({ElemNode(e, 0), ElemNode(e, 1), ElemNode(e, 2)});
      // A triangle on one side of the heptagon, off the boundary, and the
      // quadrilaterals beyond its other two sides, or three about a node
      // in the middle, the triangle's apex.
      for (int p = 0; p < 7; ++p) {
        auto at = [&](int i) { return seven[std::size_t((p + i) % 7)]; };
        if (ClosedSide(at(0), at(1))) continue;
        cuts.push_back({before, {at(0), at(1), at(4)}, {{at(1), at(2), at(3), at(4)}, {at(4), at(5), at(6), at(0)}}});
        cuts.push_back({before,
                        {at(0), at(1), -1},
                        {{at(1), at(2), at(3), -1}, {at(3), at(4), at(5), -1}, {at(5), at(6), at(0), -1}}});
      }
    }
  }
  if (cuts.empty()) return Passage::Untouched;
  // Cells put back take new slots: a cut finds its cells by their nodes.
  auto slotOf = [&](std::array<int, 3> const& t) {
    int ab = -1, ba = -1;
    ElementsFromNodes(t[0], t[1], ab, ba);
    return ab >= 0 && ElemNode(ab, (CornerOf(ab, t[0]) + 2) % 3) == t[2] ? ab : -1;
  };
  // The nodes a cut moved, as they were, and the node it made.
  struct Saved {
    int node;
    btr_NativeNode place;
    btr_Vec normal;
  };
  std::vector<Saved> saved;
  int middle = -1;
  std::vector<int> elems, fan;
  // Makes the cut and opens its quadrilaterals by moves of their free
  // nodes, `worst` their worst shape; false (nothing changed) when refused.
  auto make = [&](Cut const& cut, double& worst) {
    saved.clear();
    worst = 0.0;
    std::vector<int> old;
    for (auto const& t : cut.before) old.push_back(slotOf(t));
    if (std::find(old.begin(), old.end(), -1) != old.end() || Partner(old[1]) != old[2] || Partner(old[3]) != old[4])
      return false;
    std::array<int, 3> triangle = cut.triangle;
    std::vector<std::array<int, 4>> quads = cut.quads;
    middle = -1;
    if (triangle[2] < 0) {
      // The middle of the heptagon's nodes: the first two of each
      // quadrilateral and the triangle's first.
      btr_Vec place{0.0, 0.0, 0.0};
      for (auto const& q : quads)
        for (int n : {q[0], q[1]}) place = btr_Add(place, Coord(n));
      place = btr_Add(place, Coord(triangle[0]));
      place = btr_Scale(place, 1.0 / 7.0);
      middle = AddNode(btr_NativeNode(place, Node(triangle[0]).U(), Node(triangle[0]).V(), btr_PT_Face, Face()));
      PlaceNode(middle, place);
      SetElemSize(middle, ElemSize(triangle[0]));
      triangle[2] = middle;
      for (auto& q : quads) q[3] = middle;
    }
    std::vector<std::array<int, 3>> made{triangle};
    for (auto const& q : quads) SplitQuad(q, made);
    auto inside = [&](int e) { return std::find(old.begin(), old.end(), e) != old.end(); };
    elems.clear();
    if (FreshSides(made, inside)) elems = ReplaceCells(old, made, 1);
    if (elems.empty()) {
      if (middle >= 0) DeleteNode(middle);
      middle = -1;
      return false;
    }
    for (int pass = 0; pass < 2; ++pass)
      for (auto const& q : quads) {
        if (ShapeOf(q.data(), 4) >= kGoodPassage) continue;
        for (std::size_t c = 0; c < 4; ++c) {
          int const n = q[c];
          btr_NativeNode const place = Node(n);
          btr_Vec const normal = NodeNormal(n);
          if (!OpenAt(n, q[(c + 3) % 4], q[(c + 1) % 4], q[(c + 2) % 4])) continue;
          if (std::none_of(saved.begin(), saved.end(), [&](Saved const& s) { return s.node == n; }))
            saved.push_back({n, place, normal});
        }
      }
    worst = TurnsRight(triangle[0], triangle[1], triangle[2]) ? 1.0 : 0.0;
    std::vector<std::array<int, 3>> split;
    for (auto const& q : quads) {
      worst = std::min(worst, ConvexShape(q, split));
      if (floored && !FairSides(q)) worst = 0.0;
    }
    if (floored && middle >= 0)
      for (int n : {triangle[0], triangle[1]})
        if (btr_Distance(Coord(n), Coord(middle)) < kPassageSide * ElemSize(n)) worst = 0.0;
    for (Saved const& s : saved) {
      ElementsAroundNode(s.node, fan);
      for (int g : fan) worst = std::min(worst, CellQuality(g));
    }
    return true;
  };
  // Puts the nodes and cells back as they were; false (the cut kept, its
  // nodes where the cut moved them) when the mesh refuses.
  auto undo = [&](Cut const& cut) {
    std::vector<Saved> moved;
    for (Saved const& s : saved) moved.push_back({s.node, Node(s.node), NodeNormal(s.node)});
    auto put = [&](std::vector<Saved> const& places) {
      for (Saved const& s : places) {
        Node(s.node) = s.place;
        normals_[std::size_t(s.node)] = s.normal;
      }
    };
    put(saved);
    std::vector<int> const back = ReplaceCells(elems, cut.before, 1);
    if (back.empty()) {
      put(moved);
      return false;
    }
    saved.clear();
    if (middle >= 0) DeleteNode(middle);
    middle = -1;
    start = back[0];
    return true;
  };
  for (Cut& cut : cuts) {
    double worst = 0.0;
    if (!make(cut, worst)) continue;
    cut.worst = worst;
    if (!undo(cut)) {
      start = elems[0];
      return Passage::Moved;
    }
  }
  std::stable_sort(cuts.begin(), cuts.end(), [](Cut const& a, Cut const& b) { return a.worst > b.worst; });
  for (Cut const& cut : cuts) {
    double worst = 0.0;
    if (!(cut.worst > threshold_)) break;
    if (!make(cut, worst)) continue;
    Passage const passage = PassFrom(elems[0], floored);
    if (passage != Passage::Untouched || !undo(cut)) {
      start = elems[0];
      return passage == Passage::Untouched ? Passage::Moved : passage;
    }
  }
  return Passage::Untouched;
}

bool tri_QMorphMesher::SplitStrip(std::vector<int> const& path) {
  std::size_t count = path.size();
  // Each cell's polygon, counter-clockwise.
  std::vector<std::array<int, 4>> poly(count);
  std::vector<int> corners(count);
  std::vector<int> old;
  for (std::size_t i = 0; i < count; ++i) {
    int nodes[4];
    corners[i] = ElemConnect(path[i], nodes);
    for (int k = 0; k < corners[i]; ++k) poly[i][std::size_t(k)] = nodes[k];
    old.push_back(path[i]);
    if (Partner(path[i]) >= 0) old.push_back(Partner(path[i]));
  }
  // The side of cell i shared with cell i + 1, as an index into each.
  auto sideIn = [&](std::size_t i, int x, int y) {
    for (int k = 0; k < corners[i]; ++k) {
      int a = poly[i][std::size_t(k)], b = poly[i][std::size_t((k + 1) % corners[i])];
      if ((a == x && b == y) || (a == y && b == x)) return k;
    }
    return -1;
  };
  std::vector<int> outSide(count, -1), inSide(count, -1);
  for (std::size_t i = 0; i + 1 < count; ++i)
    for (int k = 0; k < corners[i] && outSide[i] < 0; ++k) {
      int a = poly[i][std::size_t(k)], b = poly[i][std::size_t((k + 1) % corners[i])];
      int j = sideIn(i + 1, a, b);
      if (j >= 0) {
        outSide[i] = k;
        inSide[i + 1] = j;
      }
    }
  for (std::size_t i = 0; i + 1 < count; ++i)
    if (outSide[i] < 0) return false;
  // New inner nodes: the middle of each crossed side, four inside each end
  // triangle and the centre of each quadrilateral turned round a corner.
  std::vector<int> made;
  auto node = [&](btr_Vec const& p, int near) {
    int n = AddNode(btr_NativeNode(p, Node(near).U(), Node(near).V(), btr_PT_Face, Face()));
    PlaceNode(n, p);
    SetElemSize(n, ElemSize(near));
    made.push_back(n);
    return n;
  };
  auto centre = [&](std::size_t i) {
    btr_Vec sum{0.0, 0.0, 0.0};
    for (int k = 0; k < corners[i]; ++k) sum = btr_Add(sum, Coord(poly[i][std::size_t(k)]));
    return node(btr_Scale(sum, 1.0 / corners[i]), poly[i][0]);
  };
  std::vector<int> middle(count, -1);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    int a = poly[i][std::size_t(outSide[i])], b = poly[i][std::size_t((outSide[i] + 1) % corners[i])];
    middle[i] = node(btr_Scale(btr_Add(Coord(a), Coord(b)), 0.5), a);
  }
  std::vector<std::array<int, 4>> quads;
  // Each end triangle with the quadrilateral beside it and the middle of
  // that one's far side makes a hexagon, split into quadrilaterals where
  // they stay convex; the triangle's own side then keeps no middle.
  std::vector<char> done(count, 0);
  auto inPath = [&](int e) { return std::find(old.begin(), old.end(), e) != old.end(); };
  auto join = [&](std::size_t t, std::size_t q, int m, int x, int y) {
    std::vector<int> five =
        JoinPolygons({poly[t].begin(), poly[t].begin() + corners[t]}, {poly[q].begin(), poly[q].begin() + corners[q]});
    if (five.size() != 5) return false;
    std::vector<int> six;
    for (std::size_t k = 0; k < 5; ++k) {
      six.push_back(five[k]);
      if (five[k] == x && five[(k + 1) % 5] == y) six.push_back(m);
    }
    std::vector<std::array<int, 4>> split;
    int g = -1;
    if (six.size() != 6 || !(SplitHexagon(six, inPath, split, g) > 0.0)) return false;
    if (g >= 0) made.push_back(g);
    quads.insert(quads.end(), split.begin(), split.end());
    done[t] = done[q] = 1;
    return true;
  };
  if (count >= 4) {
    int const x = poly[1][std::size_t(outSide[1])], y = poly[1][std::size_t((outSide[1] + 1) % corners[1])];
    if (join(0, 1, middle[1], x, y)) {
      DeleteNode(middle[0]);
      made.erase(std::find(made.begin(), made.end(), middle[0]));
    }
    std::size_t const t = count - 1, q = count - 2;
    int const u = poly[q][std::size_t(inSide[q])], v = poly[q][std::size_t((inSide[q] + 1) % corners[q])];
    if (join(t, q, middle[q - 1], u, v)) {
      DeleteNode(middle[q]);
      made.erase(std::find(made.begin(), made.end(), middle[q]));
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (done[i]) continue;
    auto p = [&](int k) { return poly[i][std::size_t(((k % corners[i]) + corners[i]) % corners[i])]; };
    if (corners[i] == 3) {
      // An end triangle, its side split, has four corners a, m, b, c: a
      // quadrilateral about a smaller one inside (two quadrilaterals about
      // one inner node would fold there).
      int j = i == 0 ? outSide[i] : inSide[i];
      int m = i == 0 ? middle[i] : middle[i - 1];
      int a = p(j), b = p(j + 1), c = p(j + 2);
      btr_Vec g = btr_Scale(btr_Add(btr_Add(Coord(a), Coord(b)), Coord(c)), 1.0 / 3.0);
      int inner[4];
      int outer[4] = {a, m, b, c};
      for (int k = 0; k < 4; ++k) inner[k] = node(btr_Scale(btr_Add(g, Coord(outer[k])), 0.5), outer[k]);
      for (int k = 0; k < 4; ++k) quads.push_back({outer[k], outer[(k + 1) % 4], inner[(k + 1) % 4], inner[k]});
      quads.push_back({inner[0], inner[1], inner[2], inner[3]});
      continue;
    }
    int j1 = inSide[i], j2 = outSide[i];
    int m1 = middle[i - 1], m2 = middle[i];
    if ((j2 - j1 + 4) % 4 == 2) {
      quads.push_back({p(j1), m1, m2, p(j1 + 3)});
      quads.push_back({m1, p(j1 + 1), p(j1 + 2), m2});
    } else {
      // Two sides round a corner: three quadrilaterals about the centre.
      int s = (j2 - j1 + 4) % 4 == 1 ? j1 : j2;
      int m = s == j1 ? m1 : m2, n = s == j1 ? m2 : m1;
      int g = centre(i);
      quads.push_back({m, p(s + 1), n, g});
      quads.push_back({n, p(s + 2), p(s + 3), g});
      quads.push_back({p(s + 3), p(s), m, g});
    }
  }
  std::vector<std::array<int, 3>> triangles;
  for (auto const& q : quads) SplitQuad(q, triangles);
  if (ReplaceCells(old, triangles, 0).empty()) {
    for (int n : made) DeleteNode(n);
    return false;
  }
  return true;
}

std::vector<int> tri_QMorphMesher::RingRound(int apex, std::vector<int> const& cells, int size) const {
  std::unordered_map<int, int> next;
  for (int c : cells) {
    int nodes[4];
    int const corners = ElemConnect(c, nodes);
    for (int j = 0; j < corners; ++j)
      if (nodes[j] != apex && nodes[(j + 1) % corners] != apex) next[nodes[j]] = nodes[(j + 1) % corners];
  }
  if (next.empty()) return {};
  std::vector<int> ring{next.begin()->first};
  while (int(ring.size()) <= size && next.count(ring.back()) && next[ring.back()] != ring.front())
    ring.push_back(next[ring.back()]);
  if (int(next.size()) != size || int(ring.size()) != size) return {};
  return ring;
}

bool tri_QMorphMesher::RecutWithNeighbour(int e) {
  std::vector<int> const poly = PolygonOf(e);
  if (poly.size() != 4) return false;
  double const own = CellQuality(e);
  double best = 0.0;
  int other = -1, middle = -1;
  std::vector<std::array<int, 4>> quads;
  for (std::size_t k = 0; k < 4; ++k) {
    int const a = poly[k], b = poly[(k + 1) % 4];
    if (ClosedSide(a, b)) continue;
    int ab = -1, g = -1;
    ElementsFromNodes(a, b, ab, g);
    if (g < 0 || Partner(g) < 0 || CellOf(g) == CellOf(e)) continue;
    int const cell = CellOf(g);
    std::vector<int> const six = JoinPolygons(poly, PolygonOf(cell));
    if (six.size() != 6) continue;
    auto inside = [&](int s) { return CellOf(s) == CellOf(e) || CellOf(s) == cell; };
    std::vector<std::array<int, 4>> split;
    int made = -1;
    double const now = std::min(own, CellQuality(cell));
    double const worst = now < kRecutAboutMiddle ? SplitHexagon(six, inside, split, made)
                                                 : SplitPolygon(six, inside, split, made, false);
    if (worst > std::max(best, now + kRecutGain)) {
      if (middle >= 0) DeleteNode(middle);
      best = worst;
      other = cell;
      middle = made;
      quads = split;
    } else if (made >= 0) {
      DeleteNode(made);
    }
  }
  // Or a free node of it dropped, the ring of the quadrilaterals round it
  // cut into one fewer across its diagonals.
  int dropped = -1;
  std::vector<int> droppedCells;
  std::vector<int> fan;
  for (int n : poly) {
    if (!MovableFaceNode(n, fan)) continue;
    std::vector<int> old;
    bool quadsOnly = true;
    for (int g : fan) {
      quadsOnly = quadsOnly && Partner(g) >= 0;
      if (std::find(old.begin(), old.end(), g) == old.end()) {
        old.push_back(g);
        if (Partner(g) >= 0) old.push_back(Partner(g));
      }
    }
    int const ringSize = int(old.size());
    if (!quadsOnly || ringSize < 6 || ringSize > kDroppedRing) continue;
    std::vector<int> cells;
    double now = 1.0;
    for (std::size_t i = 0; i < old.size(); i += 2) {
      cells.push_back(old[i]);
      now = std::min(now, CellQuality(old[i]));
    }
    std::vector<int> const ring = RingRound(n, cells, ringSize);
    if (int(ring.size()) != ringSize) continue;
    auto inside = [&](int g) { return std::find(old.begin(), old.end(), g) != old.end(); };
    std::vector<std::array<int, 4>> split;
    int made = -1;
    double const worst = SplitPolygon(ring, inside, split, made, false);
    // A cut that leaves one element fewer goes before one that makes a node.
    if (worst > now + kRecutGain && (middle >= 0 || worst > best)) {
      if (middle >= 0) DeleteNode(middle);
      middle = -1;
      best = worst;
      other = -1;
      dropped = n;
      droppedCells = old;
      quads = split;
    }
  }
  if (other < 0 && dropped < 0) return false;
  std::vector<std::array<int, 3>> triangles;
  for (auto const& q : quads) SplitQuad(q, triangles);
  std::vector<int> const old = dropped >= 0 ? droppedCells : std::vector<int>{e, Partner(e), other, Partner(other)};
  if (ReplaceCells(old, triangles, 0).empty()) {
    if (middle >= 0) DeleteNode(middle);
    return false;
  }
  if (dropped >= 0) DeleteNode(dropped);
  return true;
}

double tri_QMorphMesher::ShortestSideAt(std::vector<int> const& cells, int n, int m) const {
  double shortest = std::numeric_limits<double>::max();
  for (int g : cells) {
    int nodes[4];
    int const count = ElemConnect(g, nodes);
    for (int k = 0; k < count; ++k)
      if (nodes[k] == n || nodes[k] == m)
        for (int j : {nodes[(k + 1) % count], nodes[(k + count - 1) % count]})
          shortest = std::min(shortest, btr_Distance(Coord(nodes[k]), Coord(j)));
  }
  return shortest;
}

double tri_QMorphMesher::WorstShapeOf(std::vector<int> const& cells) const {
  double worst = 1.0;
  for (int g : cells) {
    if (!TurnsRight(ElemNode(g, 0), ElemNode(g, 1), ElemNode(g, 2))) return -10.0;
    worst = std::min(worst, CellQuality(g));
  }
  return worst;
}

bool tri_QMorphMesher::OpenAt(int n, int before, int after, int opposite, bool keepSides) {
  if (!MovableFaceNode(n)) return false;
  std::vector<int> fan, ring;
  ElementsAroundNode(n, fan);
  NodesAroundNode(n, ring);
  auto shortestSide = [&]() { return ShortestSideAt(fan, n, n); };
  double const sides = keepSides ? shortestSide() : 0.0;
  auto worstRound = [&]() { return WorstShapeOf(fan); };
  btr_NativeNode saved = Node(n);
  btr_Vec savedNormal = NodeNormal(n);
  double best = worstRound();
  btr_Vec bestAt = saved.Coord();
  btr_Vec centre{0.0, 0.0, 0.0};
  for (int m : ring) centre = btr_Add(centre, Coord(m));
  centre = btr_Scale(centre, 1.0 / double(std::max<std::size_t>(ring.size(), 1)));
  // The corner that makes the quadrilateral a parallelogram.
  btr_Vec square = btr_Sub(btr_Add(Coord(before), Coord(after)), Coord(opposite));
  for (btr_Vec const& goal : {centre, square, btr_Scale(btr_Add(centre, square), 0.5)})
    for (double t : {0.25, 0.5, 0.75, 1.0}) {
      PlaceNode(n, btr_Add(btr_Scale(saved.Coord(), 1.0 - t), btr_Scale(goal, t)));
      double w = worstRound();
      bool fits = true;
      for (int g : fan) fits = fits && FollowsSurface(ElemNode(g, 0), ElemNode(g, 1), ElemNode(g, 2));
      if (fits && w > best + 1e-12 && (!keepSides || shortestSide() >= sides)) {
        best = w;
        bestAt = Node(n).Coord();
      }
      Node(n) = saved;
      normals_[std::size_t(n)] = savedNormal;
    }
  if (bestAt[0] == saved.Coord()[0] && bestAt[1] == saved.Coord()[1] && bestAt[2] == saved.Coord()[2]) return false;
  PlaceNode(n, bestAt);
  return true;
}

bool tri_QMorphMesher::LengthenAt(int n) {
  double const floor = kShortSide * ElemSize(n);
  std::vector<int> fan;
  if (!MovableFaceNode(n, fan)) return false;
  // The nearest node along a side of the cells round n.
  int nearest = -1;
  double shortest = floor;
  for (int g : fan) {
    int nodes[4];
    int const count = ElemConnect(g, nodes);
    for (int k = 0; k < count; ++k)
      if (nodes[k] == n)
        for (int m : {nodes[(k + 1) % count], nodes[(k + count - 1) % count]})
          if (btr_Distance(Coord(n), Coord(m)) < shortest) {
            shortest = btr_Distance(Coord(n), Coord(m));
            nearest = m;
          }
  }
  if (nearest < 0) return false;
  btr_NativeNode const saved = Node(n);
  btr_Vec const savedNormal = NodeNormal(n);
  btr_Vec const away = btr_Unit(btr_Sub(saved.Coord(), Coord(nearest)));
  double const worst = WorstShapeOf(fan);
  double best = shortest;
  btr_Vec bestAt = saved.Coord();
  for (double t : {0.25, 0.5, 0.75, 1.0}) {
    PlaceNode(n, btr_Add(saved.Coord(), btr_Scale(away, t * (floor - shortest) * 1.25)));
    bool fits = WorstShapeOf(fan) >= std::min(worst, kFairShape);
    for (int g : fan) fits = fits && FollowsSurface(ElemNode(g, 0), ElemNode(g, 1), ElemNode(g, 2));
    double const now = ShortestSideAt(fan, n, n);
    if (fits && now > best) {
      best = now;
      bestAt = Node(n).Coord();
    }
    Node(n) = saved;
    normals_[std::size_t(n)] = savedNormal;
  }
  if (!(best > shortest)) return false;
  PlaceNode(n, bestAt);
  return true;
}

bool tri_QMorphMesher::OpenPairAt(int n, int before, int after, int opposite) {
  if (!MovableFaceNode(n)) return false;
  std::vector<int> ring, fan, around;
  NodesAroundNode(n, ring);
  btr_Vec centre{0.0, 0.0, 0.0};
  for (int m : ring) centre = btr_Add(centre, Coord(m));
  centre = btr_Scale(centre, 1.0 / double(std::max<std::size_t>(ring.size(), 1)));
  btr_Vec const square = btr_Sub(btr_Add(Coord(before), Coord(after)), Coord(opposite));
  btr_Vec const from = Coord(n);
  btr_NativeNode const savedN = Node(n);
  btr_Vec const normalN = NodeNormal(n);
  for (int m : ring) {
    if (!MovableFaceNode(m)) continue;
    ElementsAroundNode(n, fan);
    ElementsAroundNode(m, around);
    fan.insert(fan.end(), around.begin(), around.end());
    std::sort(fan.begin(), fan.end());
    fan.erase(std::unique(fan.begin(), fan.end()), fan.end());
    auto shortestSide = [&]() { return ShortestSideAt(fan, n, m); };
    auto worstRound = [&]() { return WorstShapeOf(fan); };
    // The quadrilateral corners round both over about 160 degrees.
    auto flatCorners = [&]() {
      int flat = 0;
      for (int g : fan) {
        int nodes[4];
        if (ElemConnect(g, nodes) != 4) continue;
        for (int k = 0; k < 4; ++k) {
          btr_Vec const u = btr_Sub(Coord(nodes[(k + 3) % 4]), Coord(nodes[k]));
          btr_Vec const v = btr_Sub(Coord(nodes[(k + 1) % 4]), Coord(nodes[k]));
          flat += btr_Dot(u, v) < -kFlatBoundaryCosine * btr_Length(u) * btr_Length(v);
        }
      }
      return flat;
    };
    int const flat = flatCorners();
    double const sides = shortestSide();
    double const floor = kShortSide * std::min(ElemSize(n), ElemSize(m));
    double best = worstRound();
    btr_NativeNode const savedM = Node(m);
    btr_Vec const normalM = NodeNormal(m);
    btr_Vec bestStep{0.0, 0.0, 0.0};
    bool found = false;
    for (btr_Vec const& goal : {centre, square, btr_Scale(btr_Add(centre, square), 0.5)})
      for (double t : {0.25, 0.5, 0.75, 1.0}) {
        btr_Vec const step = btr_Scale(btr_Sub(goal, from), t);
        PlaceNode(n, btr_Add(savedN.Coord(), step));
        PlaceNode(m, btr_Add(savedM.Coord(), step));
        double const w = worstRound();
        bool fits = true;
        for (int g : fan) fits = fits && FollowsSurface(ElemNode(g, 0), ElemNode(g, 1), ElemNode(g, 2));
        double const shortest = shortestSide();
        if (fits && w > best + 1e-12 && (shortest >= sides || shortest >= floor) && flatCorners() <= flat) {
          best = w;
          bestStep = step;
          found = true;
        }
        Node(n) = savedN;
        normals_[std::size_t(n)] = normalN;
        Node(m) = savedM;
        normals_[std::size_t(m)] = normalM;
      }
    if (found) {
      PlaceNode(n, btr_Add(savedN.Coord(), bestStep));
      PlaceNode(m, btr_Add(savedM.Coord(), bestStep));
      return true;
    }
  }
  return false;
}

int tri_QMorphMesher::SmoothQuadrilaterals() {
  int moves = 0;
  // Each slot's shape, kept as nodes move (both slots of a quadrilateral
  // hold its shape, measured once): only the cells round a moved node
  // change.
  std::vector<double> shape(std::size_t(ElemArrayLength()), 0.0);
  for (int e = 0; e < ElemArrayLength(); ++e) {
    int f = Partner(e);
    if (ElemLive(e)) shape[std::size_t(e)] = f >= 0 && f < e && ElemLive(f) ? shape[std::size_t(f)] : CellQuality(e);
  }
  // On a plane every node keeps the plane's normal: its sums are formed
  // once for every cell and turn.
  std::optional<btr_Vec> const uniform = UniformNormal();
  std::optional<SharedNormal> const shared = uniform ? std::optional<SharedNormal>(*uniform) : std::nullopt;
  btr_Vec const* const sharedSum = shared ? &shared->sum : nullptr;
  // On a plane of one frame the trials measure in the frame's two
  // dimensions, each node's lengths along its directions kept beside the
  // mesh, and touch the mesh only for a move kept.
  bool const plane = shared && frame_;
  PlaneMeasure const frame = plane ? PlaneMeasure(*frame_, *shared) : PlaneMeasure();
  // Moves change no topology: each movable node's fan, with its cells'
  // nodes, and its ring are gathered once, side by side in node order, for
  // every sweep (on a plane, a cell in half a cache line). `same` is the
  // earlier fan slot of the same quadrilateral, else -1.
  struct Cell {
    int elem;
    int partner;
    int nodes[4];
    short same;
    unsigned char count;
    // The moving node's place among the cell's.
    unsigned char self;
    // The triangle's nodes, as places among the cell's.
    unsigned char tri[3];
  };
  // Off a plane, beside each cell: its nodes' places and normals (moves
  // change them in place).
  struct Places {
    btr_Vec const* x[4];
    btr_Vec const* normal[4];
  };
  std::size_t const count = std::size_t(NodeArrayLength());
  std::vector<Cell> cells;
  std::vector<Places> places;
  std::vector<int> rings;
  // Node n's cells and ring: [cellFrom[n], cellFrom[n + 1]) and likewise;
  // a node that may not move has none.
  std::vector<int> cellFrom(count + 1, 0), ringFrom(count + 1, 0);
  std::vector<int> fan, ring;
  cells.reserve(6 * count);
  if (!plane) places.reserve(6 * count);
  rings.reserve(6 * count);
  for (int n = 0; n < NodeArrayLength(); ++n) {
    std::size_t const i = std::size_t(n);
    cellFrom[i + 1] = cellFrom[i];
    ringFrom[i + 1] = ringFrom[i];
    if (!MovableFaceNode(n, fan)) continue;
    ring.clear();
    std::size_t const first = cells.size();
    for (std::size_t j = 0; j < fan.size(); ++j) {
      int g = fan[j];
      Cell cell;
      cell.elem = g;
      cell.partner = Partner(g);
      cell.count = static_cast<unsigned char>(ElemConnect(g, cell.nodes));
      // A triangle's fourth slot repeats its first: every cell's places are
      // gathered alike.
      if (cell.count == 3) cell.nodes[3] = cell.nodes[0];
      // A quadrilateral's nodes (ElemConnect) run from its triangle's
      // corner on the shared side: that corner, the partner's, then the
      // triangle's other two in turn.
      bgm_Element const& el = Elem(g);
      for (int k = 0; k < 3; ++k) cell.tri[k] = static_cast<unsigned char>(k);
      for (int k = 0; k < 3 && cell.count == 4; ++k)
        if (el.node[k] == cell.nodes[0]) {
          cell.tri[k] = 0;
          cell.tri[(k + 1) % 3] = 2;
          cell.tri[(k + 2) % 3] = 3;
        }
      cell.same = -1;
      int const f = cell.partner;
      for (std::size_t m = 0; m < j && f >= 0; ++m)
        if (fan[m] == f) cell.same = short(m);
      cell.self = 0;
      for (int k = 0; k < cell.count; ++k)
        if (cell.nodes[k] == n) {
          cell.self = static_cast<unsigned char>(k);
          ring.push_back(cell.nodes[(k + 1) % cell.count]);
          ring.push_back(cell.nodes[(k + cell.count - 1) % cell.count]);
        }
      cells.push_back(cell);
      if (plane) continue;
      Places at;
      for (int k = 0; k < cell.count; ++k) {
        at.x[k] = &Coord(cell.nodes[k]);
        at.normal[k] = &NodeNormal(cell.nodes[k]);
      }
      places.push_back(at);
    }
    std::sort(ring.begin(), ring.end());
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    if (ring.size() < 3) {
      cells.resize(first);
      if (!plane) places.resize(first);
      continue;
    }
    rings.insert(rings.end(), ring.begin(), ring.end());
    cellFrom[i + 1] = int(cells.size());
    ringFrom[i + 1] = int(rings.size());
  }
  std::vector<std::array<double, 2>> lengths(plane ? count : 0);
  if (plane)
    for (int n = 0; n < NodeArrayLength(); ++n)
      if (NodeLive(n)) frame.Along(Coord(n), lengths[std::size_t(n)].data());
  // On a plane, each cell's corners in the frame: a trial puts the moving
  // node's own lengths where it tries it, and back where it is not kept.
  std::vector<std::array<double const*, 4>> corners(plane ? cells.size() : 0);
  for (std::size_t c = 0; c < corners.size(); ++c)
    for (int k = 0; k < 4; ++k) corners[c][std::size_t(k)] = lengths[std::size_t(cells[c].nodes[k])].data();
  std::vector<double> trial;
  // A node is tried again only when it or a node of a cell round it moved
  // since its last trial: nothing else changes its outcome.
  std::vector<char> dirty(count, 1);
  // The sweeps read every table at indices taken from the mesh: straight
  // from their arrays.
  char* const dirtyAt = dirty.data();
  double* const shapeAt = shape.data();
  int const* const cellAt = cellFrom.data();
  int const* const ringAt = ringFrom.data();
  int const* const ringNodes = rings.data();
  std::array<double, 2>* const lengthAt = lengths.data();
  // No node is added while smoothing: the places stay where they are.
  btr_NativeNode const* const node = nodes_.data();
  for (int sweep = 0; sweep < 3; ++sweep) {
    int moved = 0;
    for (int n = 0; n < NodeArrayLength(); ++n) {
      std::size_t const i = std::size_t(n);
      if (!dirtyAt[i]) continue;
      dirtyAt[i] = 0;
      if (cellAt[i] == cellAt[i + 1]) continue;
      Cell const* round = cells.data() + cellAt[i];
      Places const* placed = plane ? nullptr : places.data() + cellAt[i];
      std::size_t const size = std::size_t(cellAt[i + 1] - cellAt[i]);
      trial.resize(size);
      double* const tried = trial.data();
      double before = 1.0, beforeSum = 0.0;
      for (std::size_t j = 0; j < size; ++j) {
        double q = shapeAt[round[j].elem];
        before = std::min(before, q);
        beforeSum += q;
      }
      btr_Vec sum{0.0, 0.0, 0.0};
      for (int r = ringAt[i]; r < ringAt[i + 1]; ++r) sum = btr_Add(sum, node[ringNodes[r]].Coord());
      btr_Vec const target = btr_Scale(sum, 1.0 / double(ringAt[i + 1] - ringAt[i]));
      btr_Vec const from = node[i].Coord();
      // On a plane the node's lengths as they were and the trial's;
      // elsewhere the node as it was.
      std::array<double, 2> const here = plane ? lengthAt[i] : std::array<double, 2>{};
      double* const at = plane ? lengthAt[i].data() : nullptr;
      std::array<double const*, 4> const* const cornerAt = plane ? corners.data() + cellAt[i] : nullptr;
      std::optional<btr_NativeNode> saved;
      btr_Vec savedNormal;
      if (!plane) {
        saved = Node(n);
        savedNormal = NodeNormal(n);
      }
      // The whole way to the middle, else part of it. A move is kept when
      // the worst shape round the node gets no worse, or stays fair while
      // the shapes get better on the whole.
      bool kept = false;
      for (double t : {1.0, 0.5, 0.25}) {
        btr_Vec const place = btr_Add(btr_Scale(from, 1.0 - t), btr_Scale(target, t));
        if (plane)
          frame.Along(frame.frame.Project(place, at[0], at[1]), at);
        else
          PlaceNode(n, place);
        double after = 1.0, afterSum = 0.0;
        bool ok = true;
        for (std::size_t j = 0; j < size && ok; ++j) {
          Cell const& cell = round[j];
          double q;
          if (cell.same >= 0) {
            q = tried[cell.same];
          } else if (plane) {
            q = CellShapeInPlane(cornerAt[j].data(), cell.count, frame.sumAlong);
          } else {
            q = CellShape(placed[j].x, placed[j].normal, cell.count, sharedSum);
          }
          tried[j] = q;
          after = std::min(after, q);
          afterSum += q;
          // The worst only falls as cells are added: past both bars no
          // later cell can save the move.
          if (after < before && after < 0.4) ok = false;
        }
        // Most trials fail on the shapes or gain nothing: the turns are
        // read only for a move that the shapes would keep.
        if (ok && (after >= before || (after >= 0.4 && afterSum > beforeSum + 1e-9)) &&
            (after > before + 1e-9 || afterSum > beforeSum + 1e-9)) {
          // Nor may a side at the node fall short of kShortSide sizes
          // where it was longer: each side once, to its ring node.
          double const floor = kShortSide * ElemSize(n);
          for (int r = ringAt[i]; r < ringAt[i + 1] && ok; ++r) {
            int const m = ringNodes[r];
            if (plane) {
              double const* const there = lengthAt[m].data();
              double const now = DistanceInPlane(at, there);
              ok = now >= floor || now >= DistanceInPlane(here.data(), there);
              continue;
            }
            double const now = btr_Distance(Coord(n), Coord(m));
            ok = now >= floor || now >= btr_Distance(from, Coord(m));
          }
          for (std::size_t j = 0; j < size && ok; ++j) {
            Cell const& cell = round[j];
            if (plane) {
              std::array<double const*, 4> const& x = cornerAt[j];
              ok = TurnsRightInPlane(x[cell.tri[0]], x[cell.tri[1]], x[cell.tri[2]], frame);
              continue;
            }
            Places const& p = placed[j];
            btr_Vec const* x[3] = {p.x[cell.tri[0]], p.x[cell.tri[1]], p.x[cell.tri[2]]};
            if (shared) {
              ok = TurnsRightOnSurface(x, *shared);
              continue;
            }
            btr_Vec const* normals[3] = {p.normal[cell.tri[0]], p.normal[cell.tri[1]], p.normal[cell.tri[2]]};
            ok = TurnsRightOnSurface(x, normals);
          }
          kept = ok;
          if (kept) {
            if (plane) PlaceNode(n, place);
            // A quadrilateral's first slot holds it whole.
            for (std::size_t j = 0; j < size; ++j) {
              Cell const& cell = round[j];
              if (cell.same >= 0) continue;
              shapeAt[cell.elem] = tried[j];
              if (cell.partner >= 0) shapeAt[cell.partner] = tried[j];
              for (int k = 0; k < cell.count; ++k) dirtyAt[cell.nodes[k]] = 1;
            }
            break;
          }
        }
        if (!plane) {
          Node(n) = *saved;
          normals_[std::size_t(n)] = savedNormal;
        }
      }
      if (plane && !kept) lengthAt[i] = here;
      moved += kept;
    }
    moves += moved;
    if (!moved) break;
  }
  return moves;
}
