#include "tri_MeshRefiner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

#include "gme_MeshQuality.h"
#include "pnt_DebugPrint.h"
#include "shp_Topology.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// An element whose least corner is under this is thin: a crowded node on
// it goes after the swaps that follow refinement.
constexpr double kThinCorner = 10.0 * kPi / 180.0;

// Coordinates of points in the plane through `origin` across `normal`.
struct Plane2D {
  btr_Vec origin, ex, ey;
  Plane2D(btr_Vec const& o, btr_Vec const& normal) : origin(o) {
    btr_Vec a = std::fabs(normal[0]) < 0.9 ? btr_Vec{1.0, 0.0, 0.0} : btr_Vec{0.0, 1.0, 0.0};
    ex = btr_Unit(btr_Cross(a, normal));
    ey = btr_Cross(normal, ex);
  }
  std::array<double, 2> Of(btr_Vec const& p) const {
    btr_Vec d = btr_Sub(p, origin);
    return {btr_Dot(d, ex), btr_Dot(d, ey)};
  }
};

double Cross2(std::array<double, 2> const& a, std::array<double, 2> const& b, std::array<double, 2> const& c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

bool SegmentsCross(std::array<double, 2> const& a, std::array<double, 2> const& b, std::array<double, 2> const& c,
                   std::array<double, 2> const& d) {
  double d1 = Cross2(a, b, c), d2 = Cross2(a, b, d), d3 = Cross2(c, d, a), d4 = Cross2(c, d, b);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// u x v as btr_Cross forms it, kept inline: each Delaunay test below takes
// two, and the swap rounds of a large face run a million tests.
inline __attribute__((always_inline)) btr_Vec CrossInline(btr_Vec const& u, btr_Vec const& v) {
  return {u.y() * v.z() - u.z() * v.y(), u.z() * v.x() - u.x() * v.z(), u.x() * v.y() - u.y() * v.x()};
}

// Whether the angles at c of (c, a, b) and at d of (d, b, a) sum to more
// than pi + 1e-9: the side a b is not Delaunay. Each angle is the argument
// of (dot, |cross|); their sum is that of the product of the two, so one
// comparison of its parts decides, without arc tangents.
bool OppositeAnglesExceedPi(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c, btr_Vec const& d) {
  btr_Vec u1 = a - c, v1 = b - c, u2 = b - d, v2 = a - d;
  double s1 = CrossInline(u1, v1).Length(), c1 = u1.Dot(v1);
  double s2 = CrossInline(u2, v2).Length(), c2 = u2.Dot(v2);
  // The product turned by pi: its argument is the sum less pi.
  double x = s1 * s2 - c1 * c2, y = -(s1 * c2 + c1 * s2);
  return y >= 0.0 && y > 1e-9 * x;
}

// A key growing with the smallest angle of the triangle (a, b, c), the
// angle btr_MinAngle measures: minus its cosine, -1 when degenerate.
double MinAngleKey(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c) {
  btr_Vec ab = b - a, bc = c - b, ca = a - c;
  double lab = ab.Dot(ab), lbc = bc.Dot(bc), lca = ca.Dot(ca);
  // The corner opposite the shortest side, between its two sides.
  double dot, l;
  if (lbc <= lab && lbc <= lca) {
    dot = -ab.Dot(ca);
    l = lab * lca;
  } else if (lca <= lab) {
    dot = -bc.Dot(ab);
    l = lbc * lab;
  } else {
    dot = -ca.Dot(bc);
    l = lca * lbc;
  }
  return l > 0.0 ? -dot / std::sqrt(l) : -1.0;
}

// MinAngleKey of a triangle of a plane, its corners given as lengths along
// the plane's two directions: the same operations without the third
// components.
double MinAngleKeyInPlane(double const* a, double const* b, double const* c) {
  double const abx = b[0] - a[0], aby = b[1] - a[1], bcx = c[0] - b[0], bcy = c[1] - b[1];
  double const cax = a[0] - c[0], cay = a[1] - c[1];
  double const lab = abx * abx + aby * aby, lbc = bcx * bcx + bcy * bcy, lca = cax * cax + cay * cay;
  double dot, l;
  if (lbc <= lab && lbc <= lca) {
    dot = -(abx * cax + aby * cay);
    l = lab * lca;
  } else if (lca <= lab) {
    dot = -(bcx * abx + bcy * aby);
    l = lbc * lab;
  } else {
    dot = -(cax * bcx + cay * bcy);
    l = lca * lbc;
  }
  return l > 0.0 ? -dot / std::sqrt(l) : -1.0;
}
}  // namespace

void tri_MeshRefiner::Initialize(std::unique_ptr<btr_Mesh> facets, bool planar, gml_GeometricComponent const* face) {
  face_ = face;
  planar_ = planar;
  attempt_ = 1;
  if (facets) Build(*facets);
}

int tri_MeshRefiner::InsertNodeInElement(int e, btr_Vec const& p, double size) {
  if (!ElemLive(e)) return -1;
  bgm_Element const el = Elem(e);
  // Start the projection at the nearest corner (a seam may separate the others).
  int hint = el.node[0];
  for (int k = 1; k < 3; ++k)
    if (btr_Distance(Coord(el.node[k]), p) < btr_Distance(Coord(hint), p)) hint = el.node[k];
  btr_NativeNode node(p, Node(hint).U(), Node(hint).V(), btr_PT_Face, face_);
  int n = AddNode(node);
  PlaceNode(n, p);
  SetElemSize(n, size);
  int a = el.node[0], b = el.node[1], c = el.node[2];
  splitOld_.assign({e});
  splitTriangles_.assign({{a, b, n}, {b, c, n}, {c, a, n}});
  if (!ReplaceElements(splitOld_, splitTriangles_, false, splitMade_)) {
    DeleteNode(n);
    return -1;
  }
  return n;
}

bool tri_MeshRefiner::MoveEdgeNode(int n, btr_Vec const& p) {
  if (!NodeLive(n) || IsFixedNode(n)) return false;
  btr_NativeNode saved = Node(n);
  btr_Vec savedNormal = NodeNormal(n);
  std::vector<int> fan;
  ElementsAroundNode(n, fan);
  double u = saved.U(), v = saved.V();
  if (surface_) surface_->Project(p, u, v);
  Node(n).SetCoord(p);
  Node(n).SetUV(u, v);
  SetNormal(n);
  for (int e : fan)
    if (!TurnsCcw(ElemNode(e, 0), ElemNode(e, 1), ElemNode(e, 2))) {
      Node(n) = saved;
      normals_[std::size_t(n)] = savedNormal;
      return false;
    }
  return true;
}

int tri_MeshRefiner::SplitSide(int x, int y, btr_Vec const& p, std::vector<int> const& old,
                               std::vector<std::array<int, 3>> triangles, bool boundary, bgm_NodeType type) {
  int n = AddNode(btr_NativeNode(p, Node(x).U(), Node(x).V(), btr_PT_Edge, nullptr));
  PlaceNode(n, p);
  Node(n).SetCoord(p);
  for (auto& t : triangles)
    for (int& k : t)
      if (k < 0) k = n;
  if (ReplaceElements(old, triangles, boundary).empty()) {
    DeleteNode(n);
    return -1;
  }
  if (IsSegment(x, y)) {
    RemoveSegment(x, y);
    AddSegment(x, n);
    AddSegment(n, y);
  }
  SetFixedNode(n, true);
  SetNodeType(n, type);
  return n;
}

int tri_MeshRefiner::InsertExteriorEdgeNode(int before, int after, btr_Vec const& p) {
  int e = ElementContainingTwoNodes(before, after);
  if (e < 0) return -1;
  int k = CornerOf(e, before);
  if (ElemNode(e, (k + 1) % 3) != after) k = CornerOf(e, after);
  if (AdjElem(e, k) >= 0) return -1;
  int x = ElemNode(e, k), y = ElemNode(e, (k + 1) % 3), c = ElemNode(e, (k + 2) % 3);
  return SplitSide(x, y, p, {e}, {{x, -1, c}, {-1, y, c}}, true, bgm_NT_Boundary);
}

int tri_MeshRefiner::InsertInteriorEdgeNode(int before, int after, btr_Vec const& p) {
  int e1, e2;
  ElementsFromNodes(before, after, e1, e2);
  if (e1 < 0 || e2 < 0) return -1;
  int x = before, y = after;
  int c = ElemNode(e1, (CornerOf(e1, x) + 2) % 3), d = ElemNode(e2, (CornerOf(e2, y) + 2) % 3);
  return SplitSide(x, y, p, {e1, e2}, {{x, -1, c}, {-1, y, c}, {y, -1, d}, {-1, x, d}}, false, bgm_NT_InteriorEdge);
}

namespace {
// The triangle with sides ab and ac from its first node and normal w (ab x
// ac) turns counter-clockwise about the summed normal nrm of its nodes and
// is not flat: Orientation > 1e-6 |ab| |ac|, squared, so no roots.
inline bool TurnsAbout(btr_Vec const& ab, btr_Vec const& ac, btr_Vec const& w, btr_Vec const& nrm) {
  double d = btr_Dot(w, nrm);
  double scale = btr_Dot(ab, ab) * btr_Dot(ac, ac), n2 = btr_Dot(nrm, nrm);
  return scale > 0.0 && n2 > 0.0 && d > 0.0 && d * d > 1e-12 * scale * n2;
}

// The triangle's normal w is within 60 degrees of each of its nodes'
// surface normals that is not zero: SurfaceFit >= 0.5, squared.
inline bool FollowsNormals(btr_Vec const& w, btr_Vec const* const normals[3]) {
  double w2 = btr_Dot(w, w);
  bool any = false;
  // Equal normals (a plane's) answer alike: the first stands for all.
  auto same = [](btr_Vec const& u, btr_Vec const& v) { return u.x() == v.x() && u.y() == v.y() && u.z() == v.z(); };
  int const count = same(*normals[0], *normals[1]) && same(*normals[0], *normals[2]) ? 1 : 3;
  for (int k = 0; k < count; ++k) {
    btr_Vec const& normal = *normals[k];
    if (!(btr_Dot(normal, normal) > 0.0)) continue;
    any = true;
    double d = btr_Dot(w, normal);
    if (!(d >= 0.0 && d * d >= 0.25 * w2)) return false;
  }
  return !any || w2 > 0.0;
}
}  // namespace

bool tri_MeshRefiner::TurnsRight(int a, int b, int c) const {
  // Every split asks it of each triangle it makes: the places and normals
  // at the mesh's own indices are read straight from their arrays.
  btr_NativeNode const* const node = nodes_.data();
  btr_Vec const* const normal = normals_.data();
  btr_Vec ab = btr_Sub(node[b].Coord(), node[a].Coord()), ac = btr_Sub(node[c].Coord(), node[a].Coord());
  btr_Vec nrm = btr_Add(normal[a], btr_Add(normal[b], normal[c]));
  return TurnsAbout(ab, ac, btr_Cross(ab, ac), nrm);
}

bool tri_MeshRefiner::FollowsSurface(int a, int b, int c) const {
  btr_Vec const* normals[3] = {&NodeNormal(a), &NodeNormal(b), &NodeNormal(c)};
  return FollowsNormals(btr_Cross(btr_Sub(Coord(b), Coord(a)), btr_Sub(Coord(c), Coord(a))), normals);
}

bool tri_MeshRefiner::TurnsRightOnSurface(int a, int b, int c) const {
  btr_Vec const* x[3] = {&Coord(a), &Coord(b), &Coord(c)};
  btr_Vec const* normals[3] = {&NodeNormal(a), &NodeNormal(b), &NodeNormal(c)};
  return TurnsRightOnSurface(x, normals);
}

bool tri_MeshRefiner::TurnsRightOnSurface(btr_Vec const* const x[3], btr_Vec const* const normal[3]) {
  btr_Vec const& pa = *x[0];
  btr_Vec ab = btr_Sub(*x[1], pa), ac = btr_Sub(*x[2], pa), w = btr_Cross(ab, ac);
  return TurnsAbout(ab, ac, w, btr_Add(*normal[0], btr_Add(*normal[1], *normal[2]))) && FollowsNormals(w, normal);
}

tri_MeshRefiner::SharedNormal::SharedNormal(btr_Vec const& n)
    : normal(n), sum(btr_Add(n, btr_Add(n, n))), sum2(btr_Dot(sum, sum)) {}

tri_MeshRefiner::PlaneMeasure::PlaneMeasure(btr_PlaneFrame const& f, SharedNormal const& shared) : frame(f) {
  btr_Vec const axis = btr_Cross(frame.uDir, frame.vDir);
  normalAlong = btr_Dot(axis, shared.normal);
  sumAlong = btr_Dot(axis, shared.sum);
  sum2 = shared.sum2;
  hasNormal = btr_Dot(shared.normal, shared.normal) > 0.0;
}

bool tri_MeshRefiner::TurnsRightOnSurface(btr_Vec const* const x[3], SharedNormal const& shared) {
  btr_Vec const& pa = *x[0];
  btr_Vec ab = btr_Sub(*x[1], pa), ac = btr_Sub(*x[2], pa), w = btr_Cross(ab, ac);
  // TurnsAbout with the summed normal, then FollowsNormals with one normal
  // standing for the three.
  double d = btr_Dot(w, shared.sum);
  double scale = btr_Dot(ab, ab) * btr_Dot(ac, ac);
  if (!(scale > 0.0 && shared.sum2 > 0.0 && d > 0.0 && d * d > 1e-12 * scale * shared.sum2)) return false;
  double w2 = btr_Dot(w, w);
  if (!(btr_Dot(shared.normal, shared.normal) > 0.0)) return true;
  double f = btr_Dot(w, shared.normal);
  return f >= 0.0 && f * f >= 0.25 * w2 && w2 > 0.0;
}

double tri_MeshRefiner::SurfaceFit(int a, int b, int c) const {
  // As TurnsRight, read straight from the arrays.
  btr_NativeNode const* const node = nodes_.data();
  btr_Vec const* const normals = normals_.data();
  btr_Vec const &pa = node[a].Coord(), &pb = node[b].Coord(), &pc = node[c].Coord();
  btr_Vec normal = btr_Unit(btr_Cross(btr_Sub(pb, pa), btr_Sub(pc, pa)));
  double fit = 1.0;
  // Equal normals (a plane's) answer alike: the first stands for all.
  btr_Vec const &na = normals[a], &nb = normals[b], &nc = normals[c];
  auto same = [](btr_Vec const& u, btr_Vec const& v) { return u.x() == v.x() && u.y() == v.y() && u.z() == v.z(); };
  if (same(na, nb) && same(na, nc)) return btr_Dot(na, na) > 0.0 ? std::min(fit, btr_Dot(normal, na)) : fit;
  for (int n : {a, b, c})
    if (btr_Dot(NodeNormal(n), NodeNormal(n)) > 0.0) fit = std::min(fit, btr_Dot(normal, NodeNormal(n)));
  return fit;
}

bool tri_MeshRefiner::RetriangulatePolygon(std::vector<int> const& polygon, btr_Vec const& normal,
                                           std::vector<std::array<int, 3>>& out) const {
  std::size_t m = polygon.size();
  if (m < 3) return m == 2;
  btr_Vec centre{0.0, 0.0, 0.0};
  for (int n : polygon) centre = btr_Add(centre, Coord(n));
  Plane2D plane(btr_Scale(centre, 1.0 / double(m)), normal);
  std::vector<std::array<double, 2>> xy;
  for (int n : polygon) xy.push_back(plane.Of(Coord(n)));
  // A simple counter-clockwise polygon only.
  double area = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    auto const& a = xy[i];
    auto const& b = xy[(i + 1) % m];
    area += a[0] * b[1] - a[1] * b[0];
  }
  if (!(area > 0.0)) return false;
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = i + 2; j < m; ++j) {
      if (i == 0 && j == m - 1) continue;
      if (SegmentsCross(xy[i], xy[(i + 1) % m], xy[j], xy[(j + 1) % m])) return false;
    }
  std::vector<std::size_t> idx(m);
  for (std::size_t i = 0; i < m; ++i) idx[i] = i;
  while (idx.size() > 3) {
    std::size_t k = idx.size(), best = k;
    double bestScore = -1.0;
    for (std::size_t i = 0; i < k; ++i) {
      std::size_t a = idx[(i + k - 1) % k], b = idx[i], c = idx[(i + 1) % k];
      if (!(Cross2(xy[a], xy[b], xy[c]) > 0.0) || !TurnsRight(polygon[a], polygon[b], polygon[c])) continue;
      bool empty = true;
      for (std::size_t j = 0; j < k && empty; ++j) {
        std::size_t q = idx[j];
        if (q == a || q == b || q == c) continue;
        if (Cross2(xy[a], xy[b], xy[q]) >= 0.0 && Cross2(xy[b], xy[c], xy[q]) >= 0.0 &&
            Cross2(xy[c], xy[a], xy[q]) >= 0.0)
          empty = false;
      }
      if (!empty) continue;
      double score = btr_MinAngle(Coord(polygon[a]), Coord(polygon[b]), Coord(polygon[c]));
      if (score > bestScore) {
        bestScore = score;
        best = i;
      }
    }
    if (best == k) return false;
    out.push_back({polygon[idx[(best + k - 1) % k]], polygon[idx[best]], polygon[idx[(best + 1) % k]]});
    idx.erase(idx.begin() + std::ptrdiff_t(best));
  }
  if (!(Cross2(xy[idx[0]], xy[idx[1]], xy[idx[2]]) > 0.0) ||
      !TurnsRight(polygon[idx[0]], polygon[idx[1]], polygon[idx[2]]))
    return false;
  out.push_back({polygon[idx[0]], polygon[idx[1]], polygon[idx[2]]});
  return true;
}

bool tri_MeshRefiner::RemoveNodeByRing(int n, int keepA, int keepB, int towards) {
  std::vector<int> fan;
  ElementsAroundNode(n, fan);
  if (fan.empty()) return DeleteNode(n);
  bool closed = FullySurroundedByElems(n);
  std::vector<int> ring;
  for (int e : fan) ring.push_back(ElemNode(e, (CornerOf(e, n) + 1) % 3));
  if (!closed) ring.push_back(ElemNode(fan.back(), (CornerOf(fan.back(), n) + 2) % 3));
  // A segment through n other than the kept pair holds it.
  for (int r : ring)
    if (IsSegment(n, r) && r != keepA && r != keepB) return false;
  if (!closed) {
    // The new boundary side may not double a side that exists already.
    int first = ring.front(), last = ring.back();
    if (fan.size() == 1) {
      if (AdjElem(fan[0], (CornerOf(fan[0], n) + 1) % 3) < 0) return false;
    } else {
      int e = ElementContainingTwoNodes(first, last);
      if (e >= 0 && std::find(fan.begin(), fan.end(), e) == fan.end()) return false;
    }
  }
  // A fill is good when no triangle is flat or turned and no side inside
  // the ring doubles a side outside it; the fill of an inner face node
  // also keeps to the surface.
  bool inner = closed && keepA < 0;
  auto good = [&](std::vector<std::array<int, 3>> const& t) {
    for (auto const& x : t) {
      if (!TurnsRight(x[0], x[1], x[2]) || (inner && !FollowsSurface(x[0], x[1], x[2]))) return false;
      for (int k = 0; k < 3; ++k) {
        int e = ElementContainingTwoNodes(x[std::size_t(k)], x[std::size_t((k + 1) % 3)]);
        if (e >= 0 && std::find(fan.begin(), fan.end(), e) == fan.end()) {
          // An outer element on a ring side is fine; elsewhere it doubles a side.
          int a = x[std::size_t(k)], b = x[std::size_t((k + 1) % 3)];
          bool ringSide = false;
          for (std::size_t i = 0; i + 1 < ring.size() + (closed ? 1 : 0); ++i) {
            int p = ring[i], q = ring[(i + 1) % ring.size()];
            if ((p == a && q == b) || (p == b && q == a)) ringSide = true;
          }
          if (!ringSide) return false;
        }
      }
    }
    return true;
  };
  // Fills: ears in the tangent plane, then fans from a ring node (the
  // collapse of n onto that node).
  std::vector<std::array<int, 3>> tris;
  btr_Vec const& normal = NodeNormal(n);
  bool found = false;
  std::size_t m = ring.size();
  if (keepA >= 0) {
    // Split the ring at the kept pair and fill both halves.
    auto ia = std::find(ring.begin(), ring.end(), keepA), ib = std::find(ring.begin(), ring.end(), keepB);
    if (!closed || ia == ring.end() || ib == ring.end()) return false;
    std::size_t a = std::size_t(ia - ring.begin()), b = std::size_t(ib - ring.begin());
    std::vector<int> one, two;
    for (std::size_t i = a;; i = (i + 1) % m) {
      one.push_back(ring[i]);
      if (i == b) break;
    }
    for (std::size_t i = b;; i = (i + 1) % m) {
      two.push_back(ring[i]);
      if (i == a) break;
    }
    found = RetriangulatePolygon(one, normal, tris) && RetriangulatePolygon(two, normal, tris) && good(tris);
    for (std::size_t apex : {a, b}) {
      if (found) break;
      tris.clear();
      for (std::size_t i = 0; i < m; ++i) {
        std::size_t j = (i + 1) % m;
        if (i != apex && j != apex) tris.push_back({ring[apex], ring[i], ring[j]});
      }
      found = good(tris);
    }
  } else {
    std::size_t first = std::size_t(std::find(ring.begin(), ring.end(), towards) - ring.begin());
    if (first < m) {
      // The collapse onto the given neighbour first.
      for (std::size_t i = 0; i + 1 < m + (closed ? 1 : 0); ++i) {
        std::size_t j = (i + 1) % m;
        if (i != first && j != first) tris.push_back({ring[first], ring[i], ring[j]});
      }
      found = (closed || first == 0 || first == m - 1) && good(tris);
      if (!found) tris.clear();
    }
    if (!found) found = RetriangulatePolygon(ring, normal, tris) && good(tris);
    for (std::size_t apex = 0; apex < m && !found; ++apex) {
      // An open ring fans only from an end (the chord is one of its sides).
      if (!closed && apex != 0 && apex != m - 1) continue;
      tris.clear();
      for (std::size_t i = 0; i + 1 < m + (closed ? 1 : 0); ++i) {
        std::size_t j = (i + 1) % m;
        if (i != apex && j != apex) tris.push_back({ring[apex], ring[i], ring[j]});
      }
      found = good(tris);
    }
  }
  if (!found) return false;
  if (closed && tris.empty()) return false;
  std::vector<int> made = ReplaceElements(fan, tris, !closed);
  if (made.empty() && !tris.empty()) return false;
  if (ParentElem(n) >= 0) return false;  // cannot happen: n is in no new triangle
  DeleteNode(n);
  if (keepA >= 0) {
    RemoveSegment(keepA, n);
    RemoveSegment(n, keepB);
    AddSegment(keepA, keepB);
  }
  // Polish the new sides.
  std::vector<SwapEntry> queue;
  for (int e : made)
    for (int k = 0; k < 3; ++k) queue.push_back({e, k});
  int swaps = 0;
  SwapQueue(queue, tri_SC_Delaunay, -1, swaps);
  return true;
}

bool tri_MeshRefiner::DeleteExteriorEdgeNode(int n) {
  if (!NodeLive(n) || IsFixedNode(n) || FullySurroundedByElems(n)) return false;
  return RemoveNodeByRing(n, -1, -1, -1);
}

bool tri_MeshRefiner::DeleteInteriorEdgeNode(int n, int prev, int next) {
  if (!NodeLive(n) || IsFixedNode(n) || !FullySurroundedByElems(n) || prev == next) return false;
  return RemoveNodeByRing(n, prev, next, -1);
}

bool tri_MeshRefiner::DeleteInteriorFaceNode(int n) {
  if (!NodeLive(n) || IsFixedNode(n) || Node(n).ParentType() != btr_PT_Face || !FullySurroundedByElems(n))
    return false;
  return RemoveNodeByRing(n, -1, -1, -1);
}

int tri_MeshRefiner::DeleteExcessInteriorFaceNodes() { return RemoveCrowdedNodes(0.5); }

int tri_MeshRefiner::DeleteCrowdedNodesOfThinElements() { return RemoveCrowdedNodes(0.25, kThinCorner); }

int tri_MeshRefiner::CollapseThinCornersOnEdges() {
  // The thin corners found, then each one still thin in its turn.
  std::vector<std::array<int, 3>> thin;
  for (int e = 0; e < ElemArrayLength(); ++e) {
    if (!ElemLive(e)) continue;
    for (int k = 0; k < 3; ++k) {
      int const s = ElemNode(e, k), a = ElemNode(e, (k + 1) % 3), b = ElemNode(e, (k + 2) % 3);
      if (Node(s).ParentType() != btr_PT_Edge || Node(a).ParentType() != btr_PT_Face ||
          Node(b).ParentType() != btr_PT_Face)
        continue;
      if (btr_AngleAt(Coord(s), Coord(a), Coord(b)) < kThinCorner) thin.push_back({s, a, b});
    }
  }
  int count = 0;
  for (auto const& [s, a, b] : thin) {
    if (!NodeLive(a) || !NodeLive(b) || ElementContainingTwoNodes(s, a) < 0 || ElementContainingTwoNodes(a, b) < 0 ||
        !(btr_AngleAt(Coord(s), Coord(a), Coord(b)) < kThinCorner))
      continue;
    int near = a, far = b;
    if (btr_Distance(Coord(s), Coord(b)) < btr_Distance(Coord(s), Coord(a))) std::swap(near, far);
    if (CollapseFanNode(far, near, true) || CollapseFanNode(near, far, true)) ++count;
  }
  return count;
}

int tri_MeshRefiner::RemoveCrowdedNodes(double fraction, double thinCorner) {
  int count = 0;
  std::vector<int> ring, fan;
  for (int n = 0; n < NodeArrayLength(); ++n) {
    if (!NodeLive(n) || IsFixedNode(n) || Node(n).ParentType() != btr_PT_Face || ElemSize(n) <= 0.0) continue;
    if (thinCorner > 0.0) {
      ElementsAroundNode(n, fan);
      if (std::none_of(fan.begin(), fan.end(), [&](int e) { return ElemMinAngle(e) < thinCorner; })) continue;
    }
    NodesAroundNode(n, ring);
    int nearest = -1;
    double gap = std::numeric_limits<double>::max();
    bool close = false;
    for (int m : ring) {
      double s = ElemSize(m) > 0.0 ? std::min(ElemSize(n), ElemSize(m)) : ElemSize(n);
      double d = btr_Distance(Coord(n), Coord(m));
      if (d < fraction * s) close = true;
      if (d < gap) {
        gap = d;
        nearest = m;
      }
    }
    // Sides the wall facing the face needed split stay so.
    if (!close || WallHoldsNode(n, ring)) continue;
    // Where the ring does not lie flat about the node (near an apex or a
    // pole) the node collapses onto its nearest neighbour instead.
    if (DeleteInteriorFaceNode(n) || (FullySurroundedByElems(n) && RemoveNodeByRing(n, -1, -1, nearest))) ++count;
  }
  return count;
}

int tri_MeshRefiner::DeleteInteriorFaceNodesAround(int n) {
  std::vector<int> ring;
  NodesAroundNode(n, ring);
  int count = 0;
  for (int m : ring)
    if (DeleteInteriorFaceNode(m)) ++count;
  return count;
}

int tri_MeshRefiner::DeleteAllInteriorFaceNodes() {
  int count = 0;
  for (bool progress = true; progress;) {
    progress = false;
    for (int n = 0; n < NodeArrayLength(); ++n)
      if (DeleteInteriorFaceNode(n)) {
        ++count;
        progress = true;
      }
  }
  return count;
}

bool tri_MeshRefiner::SwapSide(int e, int side) {
  SidePair pair;
  if (!ElemLive(e) || !PairAcross(e, side, pair)) return false;
  if (pair.c == pair.d || IsSegment(pair.a, pair.b) || ElementContainingTwoNodes(pair.c, pair.d) >= 0) return false;
  return FlipSide(e, side);
}

bool tri_MeshRefiner::SwapImproves(int e, int side, tri_swap_criterion criterion) const {
  // Asked a million times on a large face: each element's record is read
  // once, and the places at the mesh's own indices straight from the array.
  bgm_Element const& el = Elem(e);
  int f = el.adj[side];
  if (f < 0) return false;
  int a = el.node[side], b = el.node[(side + 1) % 3], c = el.node[(side + 2) % 3];
  bgm_Element const& fl = Elem(f);
  int kb = fl.node[0] == b ? 0 : fl.node[1] == b ? 1 : fl.node[2] == b ? 2 : -1;
  if (kb < 0) return false;
  int d = fl.node[(kb + 2) % 3];
  if (IsSegment(a, b)) return false;
  btr_NativeNode const* const node = nodes_.data();
  switch (criterion) {
    case tri_SC_Delaunay:
      if (!OppositeAnglesExceedPi(node[a].Coord(), node[b].Coord(), node[c].Coord(), node[d].Coord())) return false;
      // On a curved face the swapped pair may not stand up off the surface.
      return planar_ || std::min(SurfaceFit(c, a, d), SurfaceFit(d, b, c)) >=
                            std::min(swapFit_, std::min(SurfaceFit(a, b, c), SurfaceFit(b, a, d)));
    case tri_SC_Curvature: {
      auto normal = [&](int p, int q, int r) {
        return btr_Unit(btr_Cross(btr_Sub(Coord(q), Coord(p)), btr_Sub(Coord(r), Coord(p))));
      };
      double turn = std::clamp(btr_Dot(normal(a, b, c), normal(b, a, d)), -1.0, 1.0);
      // Under about 0.03 degrees no swap can lessen the turn by 1e-3.
      if (turn > 0.9999999) return false;
      double now = std::acos(turn);
      double then = std::acos(std::clamp(btr_Dot(normal(c, a, d), normal(d, b, c)), -1.0, 1.0));
      return then < now - 1e-3 &&
             btr_MinAngle(Coord(c), Coord(a), Coord(d)) > 0.2 * btr_MinAngle(Coord(a), Coord(b), Coord(c));
    }
    case tri_SC_Opposite:
      return false;
  }
  return false;
}

void tri_MeshRefiner::SwapQueue(std::vector<SwapEntry>& queue, tri_swap_criterion criterion, int, int& swaps) {
  std::size_t limit = 20 * (queue.size() + std::size_t(NumElems())) + 100;
  std::size_t steps = 0;
  // On a plane a swap leaves its new side Delaunay: the four nodes stay
  // convex (both new triangles turn right), so the angles facing the new
  // side sum to 2 pi less those that exceeded pi. Its test is skipped
  // while both triangles on it are as the swap made them.
  bool const settles = planar_ && criterion == tri_SC_Delaunay;
  auto madeAt = [&](int g) {
    return g >= 0 && std::size_t(g) < remadeAt_.size() ? remadeAt_[std::size_t(g)] : -2;
  };
  while (!queue.empty() && steps++ < limit) {
    SwapEntry& entry = queue.back();
    int const e = entry.elem, k = entry.side;
    long long const settled = entry.made == k ? entry.settled : -1;
    if (entry.below > 0) {
      --entry.below;
      --entry.side;
    } else {
      queue.pop_back();
    }
    if (!ElemLive(e)) continue;
    if (settled >= 0 && madeAt(e) == settled && madeAt(AdjElem(e, k)) == settled) continue;
    if (!SwapImproves(e, k, criterion)) continue;
    int a = ElemNode(e, k), b = ElemNode(e, (k + 1) % 3), c = ElemNode(e, (k + 2) % 3);
    if (!SwapSide(e, k)) continue;
    ++swaps;
    // The two new elements are the parents of a and b; their outer sides
    // may now want swapping.
    int c1 = ParentElem(a), c2 = ParentElem(b);
    long long const stamp = ++swapClock_;
    for (int g : {c1, c2})
      if (g >= 0) {
        if (remadeAt_.size() < std::size_t(ElemArrayLength())) remadeAt_.resize(std::size_t(ElemArrayLength()), -1);
        remadeAt_[std::size_t(g)] = stamp;
      }
    for (int g : {c1, c2})
      if (g >= 0) {
        int made = -1;
        for (int j = 0; j < 3 && settles; ++j) {
          // The new side joins c to d: the side at c without a or b.
          int const x = ElemNode(g, j), y = ElemNode(g, (j + 1) % 3);
          if ((x == c || y == c) && x != a && y != a && x != b && y != b) made = j;
        }
        queue.push_back({g, 2, 2, made, made >= 0 ? stamp : -1});
      }
  }
}

int tri_MeshRefiner::MakeAllNodesOptimal(tri_swap_criterion criterion) {
  // On a plane every element's normal is the plane's: no side turns.
  if (criterion == tri_SC_Curvature && planar_) return 0;
  std::vector<SwapEntry> queue;
  for (int e = 0; e < ElemArrayLength(); ++e) {
    if (!ElemLive(e)) continue;
    for (int k = 0; k < 3; ++k)
      if (AdjElem(e, k) > e) queue.push_back({e, k});
  }
  std::reverse(queue.begin(), queue.end());
  int swaps = 0;
  SwapQueue(queue, criterion, -1, swaps);
  return swaps;
}

int tri_MeshRefiner::MakeNodeOptimalByOppSwaps(int n, tri_swap_criterion criterion) {
  if (!NodeLive(n)) return 0;
  int swaps = 0;
  std::vector<int> fan;
  for (int guard = 0; guard < 4 * NumElems() + 10; ++guard) {
    ElementsAroundNode(n, fan);
    bool swapped = false;
    if (criterion == tri_SC_Opposite) {
      // Free inner neighbours collapse onto the node.
      std::vector<int> ring;
      NodesAroundNode(n, ring);
      for (int r : ring)
        if (NodeLive(r) && !IsFixedNode(r) && Node(r).ParentType() == btr_PT_Face && FullySurroundedByElems(r) &&
            RemoveNodeByRing(r, -1, -1, n)) {
          ++swaps;
          swapped = true;
          break;
        }
      if (swapped) continue;
    }
    for (int e : fan) {
      int side = (CornerOf(e, n) + 1) % 3;
      int f = AdjElem(e, side);
      if (f < 0 || CornerOf(f, n) >= 0) continue;
      if (criterion == tri_SC_Opposite) {
        // A free inner node beyond the side goes first when it can.
        int d = ElemNode(f, (CornerOf(f, ElemNode(e, (side + 1) % 3)) + 2) % 3);
        if (DeleteInteriorFaceNode(d)) {
          swapped = true;
          break;
        }
      } else if (!SwapImproves(e, side, criterion)) {
        continue;
      }
      if (SwapSide(e, side)) {
        ++swaps;
        swapped = true;
        break;
      }
    }
    if (!swapped) break;
  }
  return swaps;
}

int tri_MeshRefiner::DeleteThinElements(double h) {
  int removed = 0;
  for (int e = 0; e < ElemArrayLength(); ++e) {
    if (!ElemLive(e)) continue;
    int longest = 0;
    for (int k = 1; k < 3; ++k)
      if (ElemSideLength(e, k) > ElemSideLength(e, longest)) longest = k;
    double l = ElemSideLength(e, longest);
    bgm_Element const& el = Elem(e);
    double area2 = btr_Length(btr_Cross(btr_Sub(Coord(el.node[1]), Coord(el.node[0])),
                                        btr_Sub(Coord(el.node[2]), Coord(el.node[0]))));
    if (l <= 0.0 || area2 / l >= h) continue;
    int a = ElemNode(e, longest), b = ElemNode(e, (longest + 1) % 3);
    if (!SwapSide(e, longest)) continue;
    ++removed;
    // Keep the neighbourhood Delaunay (a swap that undoes this one wins).
    std::vector<SwapEntry> queue;
    for (int g : {ParentElem(a), ParentElem(b)})
      for (int j = 0; j < 3; ++j) queue.push_back({g, j});
    int swaps = 0;
    SwapQueue(queue, tri_SC_Delaunay, -1, swaps);
  }
  return removed;
}

namespace {
// A side may be this much longer than the size of its element before the
// element is split; the halves then stay above 0.7 of the size.
constexpr double kSplitRatio = 1.4;
// A corner over this keeps kSplitRatio under a boundary ratio of its own.
constexpr double kWideCorner = 160.0 * kPi / 180.0;
// A boundary node whose corner lies between kWideCorner and this (a
// straight side's node has 180 degrees) is on an arc: a quadrilateral
// taking both its boundary sides would keep a corner no free node opens.
constexpr double kArcCorner = 175.0 * kPi / 180.0;
// On a curved face whose sizes are the seed's (the normal turns less than
// kSeedSizedTurn over a size: curvature did not lower them), a side from
// kCurvedSplitRatio sizes is split too where its arc stands more than
// kChordSag sizes off its chord: the faceter's widest rows leave sides of
// 1.2 to 1.4 sizes whole, bands of large triangles whose facets cut the
// surface deeper than sides of the size do (the sag grows with the square
// of the length). Where curvature set the sizes they are smaller than the
// seed's already.
constexpr double kCurvedSplitRatio = 1.2;
constexpr double kChordSag = 0.03;
constexpr double kSeedSizedTurn = 13.5 * kPi / 180.0;
// An inner side whose ends' normals differ by more than this is split
// whatever the sizes (a seed coarse against the surface's radius): its
// chord would cut into the solid, e.g. through a coaxial bore's wall ...
constexpr double kSideTurn = 60.0 * kPi / 180.0;
// ... where the arc through its ends stands further than this part of the
// element's size from the chord (not round an apex, where sides are short).
constexpr double kSideSag = 0.1;
constexpr double kSingularReach = 1.5;
// A side's arc may stand off its chord by this part of the gap to the
// wall facing it; sides shorter than kWallFloor sizes, or whose arc
// stands off by less than kWallLeastSag sizes, are left.
constexpr double kWallSag = 0.2;
constexpr double kWallFloor = 0.1;
constexpr double kWallLeastSag = 0.001;
}  // namespace

double tri_MeshRefiner::MeanSize(int e) const {
  bgm_Element const& el = Elem(e);
  double sum = 0.0;
  int sized = 0;
  for (int k = 0; k < 3; ++k)
    if (ElemSize(el.node[k]) > 0.0) {
      sum += ElemSize(el.node[k]);
      ++sized;
    }
  return sized ? sum / sized : 0.0;
}

bool tri_MeshRefiner::LeftUnsplit(double ratio) const {
  for (int e = 0; e < ElemArrayLength(); ++e) {
    if (!ElemLive(e)) continue;
    double const h = MeanSize(e);
    if (!(h > 0.0)) continue;
    for (int k = 0; k < 3; ++k)
      if (ElemSideLength(e, k) > ratio * h) return true;
  }
  return false;
}

double tri_MeshRefiner::SplitRatio(int e) const {
  if (!(innerSplitRatio_ > 0.0) && !(boundarySplitRatio_ > 0.0)) return kSplitRatio;
  bgm_Element const& el = Elem(e);
  bool inner = true;
  for (int k = 0; k < 3; ++k)
    inner = inner && NodeType(el.node[k]) == bgm_NT_Face && Node(el.node[k]).ParentType() == btr_PT_Face;
  if (inner) return innerSplitRatio_ > 0.0 ? innerSplitRatio_ : kSplitRatio;
  if (!(boundarySplitRatio_ > 0.0)) return kSplitRatio;
  for (int k = 0; k < 3; ++k)
    if (btr_AngleAt(Coord(el.node[k]), Coord(el.node[(k + 1) % 3]), Coord(el.node[(k + 2) % 3])) > kWideCorner ||
        OnAnArc(el.node[k]))
      return kSplitRatio;
  return boundarySplitRatio_;
}

bool tri_MeshRefiner::OnAnArc(int n) const {
  std::vector<int> fan;
  if (ElementsAroundNode(n, fan)) return false;
  double corner = 0.0;
  for (int e : fan) {
    int const k = CornerOf(e, n);
    corner += btr_AngleAt(Coord(n), Coord(ElemNode(e, (k + 1) % 3)), Coord(ElemNode(e, (k + 2) % 3)));
  }
  return corner > kWideCorner && corner < kArcCorner;
}

int tri_MeshRefiner::SplitBesideArcNodes() {
  int made = 0;
  std::vector<int> fan;
  for (int n = 0; n < NodeArrayLength(); ++n) {
    if (!NodeLive(n) || NodeType(n) != bgm_NT_Boundary || !OnAnArc(n)) continue;
    ElementsAroundNode(n, fan);
    if (fan.size() != 2) continue;
    // The sides opposite the node, the longer first.
    std::array<std::pair<int, int>, 2> sides{{{fan[0], (CornerOf(fan[0], n) + 1) % 3}, {fan[1], (CornerOf(fan[1], n) + 1) % 3}}};
    if (ElemSideLength(sides[1].first, sides[1].second) > ElemSideLength(sides[0].first, sides[0].second))
      std::swap(sides[0], sides[1]);
    for (auto const& [e, side] : sides)
      if (SplitInnerSide(e, side) >= 0) {
        ++made;
        break;
      }
  }
  return made;
}

bool tri_MeshRefiner::TooLong(int e, int& side) const {
  bgm_Element const& el = Elem(e);
  double const h = MeanSize(e);
  if (!(h > 0.0)) return false;
  side = 0;
  // ElemSideLength's lengths, the corners read once: every element of
  // every pass is asked.
  btr_Vec const &p0 = Coord(el.node[0]), &p1 = Coord(el.node[1]), &p2 = Coord(el.node[2]);
  double const lengths[3] = {btr_Distance(p0, p1), btr_Distance(p1, p2), btr_Distance(p2, p0)};
  double longest = lengths[0];
  for (int k = 1; k < 3; ++k) {
    double l = lengths[k];
    if (l > longest) {
      longest = l;
      side = k;
    }
  }
  // Within the least ratio any element may have, its own need not be read
  // (its corners' angles and its boundary nodes' fans).
  double const inner = innerSplitRatio_ > 0.0 ? innerSplitRatio_ : kSplitRatio;
  double const boundary = boundarySplitRatio_ > 0.0 ? boundarySplitRatio_ : kSplitRatio;
  if (longest > std::min({kSplitRatio, inner, boundary}) * h && longest > SplitRatio(e) * h) return true;
  if (planar_) return false;
  if (longest > kCurvedSplitRatio * h && DeepSeedSizedSide(e, side, h)) return true;
  double worst = kSideSag * h;
  bool turns = false;
  for (int k = 0; k < 3; ++k) {
    int a = el.node[k], b = el.node[(k + 1) % 3];
    if (AdjElem(e, k) < 0 || IsSegment(a, b)) continue;
    btr_Vec const &na = NodeNormal(a), &nb = NodeNormal(b);
    if (btr_Dot(na, na) == 0.0 || btr_Dot(nb, nb) == 0.0) continue;
    double turn = std::acos(std::clamp(btr_Dot(na, nb), -1.0, 1.0));
    // The sag of the circular arc through both ends with these normals.
    double sag = 0.5 * ElemSideLength(e, k) * std::tan(0.25 * turn);
    if (turn <= kSideTurn || sag <= worst) continue;
    bool near = false;
    for (btr_Vec const& p : singular_)
      near = near || btr_Distance(Coord(a), p) < kSingularReach * h || btr_Distance(Coord(b), p) < kSingularReach * h;
    if (!near) {
      worst = sag;
      side = k;
      turns = true;
    }
  }
  return turns || (wallGap_ && DeepAgainstWall(e, side, h));
}

double tri_MeshRefiner::SagAgainstWall(btr_Vec const& a, btr_Vec const& b, btr_Vec const& na, btr_Vec const& nb, double h,
                                      WallGap const& gap) {
  double const l = btr_Distance(a, b);
  if (l <= kWallFloor * h || btr_Dot(na, na) == 0.0 || btr_Dot(nb, nb) == 0.0) return 0.0;
  double const turn = std::acos(std::clamp(btr_Dot(na, nb), -1.0, 1.0));
  double const sag = 0.5 * l * std::tan(0.25 * turn);
  btr_Vec const mean = btr_Add(na, nb);
  if (sag <= kWallLeastSag * h || btr_Dot(mean, mean) == 0.0) return 0.0;
  btr_Vec const n = btr_Unit(mean);
  // The arc's middle lies off the chord's on the side its normals open to.
  btr_Vec const ab = btr_Sub(b, a);
  double const toward = btr_Dot(ab, na) - btr_Dot(ab, nb) < 0.0 ? sag : -sag;
  btr_Vec const arc = btr_Add(btr_Scale(btr_Add(a, b), 0.5), btr_Scale(n, toward));
  double const reach = std::min(sag / kWallSag, h);
  double const wall = gap(arc, n, reach);
  return wall <= reach && sag > kWallSag * wall ? sag : 0.0;
}

double tri_MeshRefiner::SideSagAgainstWall(int a, int b, double h) const {
  // By the ends' places, not their numbers: a node taken out frees its
  // number for another.
  btr_Vec const &pa = Coord(std::min(a, b)), &pb = Coord(std::max(a, b));
  SideKey const key{{pa[0], pa[1], pa[2], pb[0], pb[1], pb[2]}};
  auto found = gaps_.find(key);
  return found != gaps_.end()
             ? found->second
             : (gaps_[key] = SagAgainstWall(Coord(a), Coord(b), NodeNormal(a), NodeNormal(b), h, wallGap_));
}

bool tri_MeshRefiner::WallHoldsNode(int n, std::vector<int> const& ring) const {
  if (!wallGap_) return false;
  // A fill of the ring joins nodes that are not neighbours round it.
  std::size_t const m = ring.size();
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = i + 2; j < m; ++j)
      if ((i > 0 || j + 1 < m) && SideSagAgainstWall(ring[i], ring[j], ElemSize(n)) > 0.0) return true;
  return false;
}

bool tri_MeshRefiner::DeepAgainstWall(int e, int& side, double h) const {
  bgm_Element const& el = Elem(e);
  double worst = 0.0;
  for (int k = 0; k < 3; ++k) {
    int a = el.node[k], b = el.node[(k + 1) % 3];
    if (AdjElem(e, k) < 0 || IsSegment(a, b)) continue;
    double const sag = SideSagAgainstWall(a, b, h);
    if (sag > worst) {
      worst = sag;
      side = k;
    }
  }
  return worst > 0.0;
}

bool tri_MeshRefiner::DeepSeedSizedChord(double l, double turn, double h, double turnPerSize) {
  // The sag of the circular arc through both ends with these normals.
  return l > kCurvedSplitRatio * h && turnPerSize < kSeedSizedTurn && 0.5 * l * std::tan(0.25 * turn) > kChordSag * h;
}

bool tri_MeshRefiner::DeepSeedSizedSide(int e, int side, double h) const {
  bgm_Element const& el = Elem(e);
  for (btr_Vec const& p : singular_)
    for (int n : el.node)
      if (btr_Distance(Coord(n), p) < kSingularReach * h) return false;
  double perSize = 0.0, turn = 0.0;
  for (int k = 0; k < 3; ++k) {
    btr_Vec const &na = NodeNormal(el.node[k]), &nb = NodeNormal(el.node[(k + 1) % 3]);
    double l = ElemSideLength(e, k);
    if (btr_Dot(na, na) == 0.0 || btr_Dot(nb, nb) == 0.0 || !(l > 0.0)) return false;
    double t = std::acos(std::clamp(btr_Dot(na, nb), -1.0, 1.0));
    perSize = std::max(perSize, t * h / l);
    if (k == side) turn = t;
  }
  return DeepSeedSizedChord(ElemSideLength(e, side), turn, h, perSize);
}

void tri_MeshRefiner::SwapRound(int n) {
  std::vector<int>& fan = roundFan_;
  ElementsAroundNode(n, fan);
  std::vector<SwapEntry>& queue = roundQueue_;
  queue.clear();
  for (int e : fan) queue.push_back({e, (CornerOf(e, n) + 1) % 3});
  int swaps = 0;
  SwapQueue(queue, tri_SC_Delaunay, -1, swaps);
}

int tri_MeshRefiner::SplitInnerSide(int e, int side) {
  int a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3), c = ElemNode(e, (side + 2) % 3);
  int f = AdjElem(e, side);
  if (f < 0 || IsSegment(a, b)) return -1;
  double sa = ElemSize(a), sb = ElemSize(b);
  int kb = CornerOf(f, b);
  int d = ElemNode(f, (kb + 2) % 3);
  btr_Vec mid = btr_Scale(btr_Add(Coord(a), Coord(b)), 0.5);
  btr_NativeNode node(mid, Node(a).U(), Node(a).V(), btr_PT_Face, face_);
  int n = AddNode(node);
  PlaceNode(n, mid);
  SetElemSize(n, sa > 0.0 && sb > 0.0 ? 0.5 * (sa + sb) : std::max(sa, sb));
  // The surface point must lie near the chord's middle (not across a
  // fold of the surface) and the four triangles must follow the surface.
  double chord = btr_Distance(Coord(a), Coord(b));
  bool near = btr_Distance(Coord(n), mid) < 0.5 * chord;
  // Near a pole, an apex or a seam the surface point may land on a node
  // already there; such a split would only stack nodes.
  for (int x : {a, b, c, d}) near = near && btr_Distance(Coord(n), Coord(x)) > 0.25 * chord;
  std::array<std::array<int, 3>, 4> t{{{a, n, c}, {n, b, c}, {b, n, d}, {n, a, d}}};
  bool good = near;
  // On a plane every node lies in it and has its normal, so a triangle
  // that turns right about the normals has the plane's normal: a fit of 1
  // to rounding, above any bar here (at most 0.2). The fits are skipped.
  double const before = planar_ ? 0.0 : std::min(0.2, std::min(SurfaceFit(a, b, c), SurfaceFit(b, a, d)));
  for (auto const& x : t)
    good = good && TurnsRight(x[0], x[1], x[2]) && (planar_ || SurfaceFit(x[0], x[1], x[2]) >= before);
  if (good && SplitPair(e, side, n)) return n;
  DeleteNode(n);
  return -1;
}

int tri_MeshRefiner::SplitForSize(int e, int side) {
  int a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3), c = ElemNode(e, (side + 2) % 3);
  double sa = ElemSize(a), sb = ElemSize(b), sc = ElemSize(c);
  int const split = SplitInnerSide(e, side);
  if (split >= 0) {
    SwapRound(split);
    return split;
  }
  // Inside the element, at its centroid.
  btr_Vec centre = btr_Scale(btr_Add(btr_Add(Coord(a), Coord(b)), Coord(c)), 1.0 / 3.0);
  double sum = 0.0;
  int sized = 0;
  for (double s : {sa, sb, sc})
    if (s > 0.0) {
      sum += s;
      ++sized;
    }
  // As in SplitInnerSide, on a plane the fits (bar at most 0.5) are met.
  double const fitBefore = planar_ ? 1.0 : SurfaceFit(a, b, c);
  double shortest = std::min({ElemSideLength(e, 0), ElemSideLength(e, 1), ElemSideLength(e, 2)});
  int n = InsertNodeInElement(e, centre, sized ? sum / sized : -1.0);
  if (n < 0) return -1;
  for (int x : {a, b, c})
    if (!(btr_Distance(Coord(n), Coord(x)) > 0.25 * shortest)) {
      RemoveNodeByRing(n, -1, -1, -1);
      return -1;
    }
  std::vector<int> fan;
  ElementsAroundNode(n, fan);
  for (int g : fan) {
    int k = CornerOf(g, n);
    int x = ElemNode(g, k), y = ElemNode(g, (k + 1) % 3), z = ElemNode(g, (k + 2) % 3);
    if (!TurnsRight(x, y, z) || (!planar_ && SurfaceFit(x, y, z) < std::min(0.5, fitBefore))) {
      // Too flat: take the node out again.
      RemoveNodeByRing(n, -1, -1, -1);
      return -1;
    }
  }
  SwapRound(n);
  return n;
}

// The least corner a free node leaves at a singular point (8 degrees).
constexpr double kApexCorner = 0.1396;

bool tri_MeshRefiner::RefineMesh(int maxPasses) {
  passes_ = 0;
  gaps_.clear();
  if (NumElems() == 0) return false;
  // Elements a pass looks at: first all, then those made by the last pass.
  std::vector<int> work;
  work.reserve(std::size_t(ElemArrayLength()));
  for (int e = 0; e < ElemArrayLength(); ++e)
    if (ElemLive(e)) work.push_back(e);
  std::vector<char> refused(std::size_t(ElemArrayLength()), 0);
  // Elements already in `next`: each goes in once, and only those are sorted.
  std::vector<char> listed;
  std::vector<int> next;
  auto list = [&](int g) {
    if (listed.size() <= std::size_t(g)) listed.resize(std::max(std::size_t(g) + 1, 2 * listed.size()), 0);
    if (!listed[std::size_t(g)]) {
      listed[std::size_t(g)] = 1;
      next.push_back(g);
    }
  };
  while (!work.empty() && passes_ < maxPasses) {
    ++passes_;
    next.clear();
    std::vector<int> fan;
    for (int e : work) {
      int side;
      if (!ElemLive(e) || (std::size_t(e) < refused.size() && refused[std::size_t(e)]) || !TooLong(e, side))
        continue;
      int n = SplitForSize(e, side);
      if (refused.size() < std::size_t(ElemArrayLength())) refused.resize(std::size_t(ElemArrayLength()), 0);
      if (n < 0) {
        if (ElemLive(e)) refused[std::size_t(e)] = 1;
        continue;
      }
      ElementsAroundNode(n, fan);
      for (int g : fan) {
        refused[std::size_t(g)] = 0;
        list(g);
        // Neighbours swapped round the node may have grown too.
        for (int k = 0; k < 3; ++k)
          if (AdjElem(g, k) >= 0) list(AdjElem(g, k));
      }
    }
    // In order of index: where the pass listed many elements a scan of
    // the marks lists them sorted, else they are sorted.
    if (next.size() >= listed.size() / 16) {
      next.clear();
      for (std::size_t g = 0; g < listed.size(); ++g)
        if (listed[g]) {
          listed[g] = 0;
          next.push_back(int(g));
        }
    } else {
      for (int g : next) listed[std::size_t(g)] = 0;
      std::sort(next.begin(), next.end());
    }
    work.swap(next);
  }
  // Nodes the faceting crowded together (round an apex, along a pole)
  // that no split came near. A node at a singular point has the normal of
  // one generatrix only: the fills round it are judged without it.
  std::vector<std::pair<int, btr_Vec>> kept;
  for (int n = 0; n < NodeArrayLength() && !singular_.empty(); ++n)
    for (btr_Vec const& p : singular_)
      if (NodeLive(n) && btr_Distance(Coord(n), p) == 0.0) {
        kept.push_back({n, normals_[std::size_t(n)]});
        normals_[std::size_t(n)] = btr_Vec{0.0, 0.0, 0.0};
      }
  RemoveCrowdedNodes(0.25);
  // The faceting's rows round such a point leave its fan uneven: a free
  // node that closes a corner of under kApexCorner there goes.
  std::vector<int> fan;
  for (auto const& entry : kept) {
    int const s = entry.first;
    for (bool removed = true; removed;) {
      removed = false;
      ElementsAroundNode(s, fan);
      for (int e : fan) {
        int const c = CornerOf(e, s), a = ElemNode(e, (c + 1) % 3), b = ElemNode(e, (c + 2) % 3);
        if (btr_AngleAt(Coord(s), Coord(a), Coord(b)) >= kApexCorner) continue;
        for (auto [x, y] : {std::pair<int, int>{a, b}, std::pair<int, int>{b, a}}) {
          if (IsFixedNode(x) || Node(x).ParentType() != btr_PT_Face || !FullySurroundedByElems(x)) continue;
          if (DeleteInteriorFaceNode(x) || RemoveNodeByRing(x, -1, -1, y)) {
            removed = true;
            break;
          }
        }
        if (removed) break;
      }
    }
  }
  for (auto const& [n, normal] : kept) normals_[std::size_t(n)] = normal;
  return true;
}

// Ring nodes of a singular point's fan move round it when they stand
// within this factor of each other's distances from it: the fan's
// corners are evened within about one row.
constexpr double kFanRow = 2.0;
constexpr int kFanSweeps = 4;
// Below this least shape the tetrahedra that a fan allows on its point
// hold the solid's fill down (its other tetrahedra reach about this).
constexpr double kFanReach = 0.2;
// The least angle (20 degrees) a collapse on a fan must keep, where the
// triangles round the two nodes kept more.
constexpr double kDropFloor = 0.35;
// Below this tip shape a fan of three evened for a thin corner has the
// rows beyond it crowded against its ring (the faceting's rows, which the
// curvature sizing keeps fine near the point): the tetrahedra across the
// tip on its ring and those rows fall to 0.1. The ring and two rows
// beyond are smoothed and swapped again after the evening. So are they,
// unswapped, round a fan of three whose tip is under kTipShort that no
// move reached (its fills short of kFanReach or not) while a corner
// under kUnevenCorner (16 degrees) stays at the point.
constexpr double kTipShort = 0.1;
constexpr int kTipRows = 2;
constexpr double kUnevenCorner = 2.0 * kApexCorner;

double tri_MeshRefiner::ElemMinAngle(int e) const {
  return btr_MinAngle(Coord(ElemNode(e, 0)), Coord(ElemNode(e, 1)), Coord(ElemNode(e, 2)));
}

double tri_MeshRefiner::LeastAngleRound(int a, int b) const {
  double least = kPi;
  std::vector<int> fan;
  for (int n : {a, b}) {
    ElementsAroundNode(n, fan);
    for (int e : fan) least = std::min(least, ElemMinAngle(e));
  }
  return least;
}

bool tri_MeshRefiner::FanTurnsOneWay(int s, btr_Vec const& axis) const {
  std::vector<int> fan;
  ElementsAroundNode(s, fan);
  int way = 0;
  for (int e : fan) {
    int const c = CornerOf(e, s);
    double const turn = btr_Dot(axis, btr_Cross(btr_Sub(Coord(ElemNode(e, (c + 1) % 3)), Coord(s)),
                                                btr_Sub(Coord(ElemNode(e, (c + 2) % 3)), Coord(s))));
    int const here = turn > 0.0 ? 1 : turn < 0.0 ? -1 : 0;
    if (here == 0 || (way != 0 && here != way)) return false;
    way = here;
  }
  return way != 0;
}

bool tri_MeshRefiner::EvenFanNode(int s, int x, int a, int b, btr_Vec const& axis, double floor) {
  if (!MovableFaceNode(x)) return false;
  btr_Vec const p = Coord(s);
  // A neighbour on an edge out of the point (a seam) keeps the edge's
  // spacing: the row is judged without it.
  double const lx = btr_Distance(Coord(x), p);
  double nearest = lx, farthest = lx;
  for (int n : {a, b}) {
    if (Node(n).ParentType() != btr_PT_Face) continue;
    double const l = btr_Distance(Coord(n), p);
    nearest = std::min(nearest, l);
    farthest = std::max(farthest, l);
  }
  if (farthest > kFanRow * nearest) return false;
  // Angles round the axis from a's, turned the way the ring runs from a
  // through x to b.
  btr_Vec const ta = btr_Sub(Coord(a), p), ua = btr_Sub(ta, btr_Scale(axis, btr_Dot(ta, axis)));
  if (!(btr_Length(ua) > 0.0)) return false;
  btr_Vec const e1 = btr_Unit(ua), e2 = btr_Cross(axis, e1);
  auto angle = [&](int n) {
    btr_Vec const d = btr_Sub(Coord(n), p);
    double const t = std::atan2(btr_Dot(d, e2), btr_Dot(d, e1));
    return t < 0.0 ? t + 2.0 * kPi : t;
  };
  double toX = angle(x), toB = angle(b), way = 1.0;
  if (toX > toB) {
    toX = 2.0 * kPi - toX;
    toB = 2.0 * kPi - toB;
    way = -1.0;
  }
  if (!(toX < toB)) return false;
  double const whole = way * (0.5 * toB - toX);
  if (std::fabs(whole) < 1e-3) return false;
  // The elements round x off the fan that turn right before the move
  // must after it; the fan's own turn one way about the axis.
  std::vector<int> around;
  ElementsAroundNode(x, around);
  std::vector<int> off;
  for (int e : around)
    if (CornerOf(e, s) < 0 && TurnsRight(ElemNode(e, 0), ElemNode(e, 1), ElemNode(e, 2))) off.push_back(e);
  btr_NativeNode const saved = Node(x);
  btr_Vec const savedNormal = normals_[std::size_t(x)];
  btr_Vec const d = btr_Sub(Coord(x), p);
  for (double part : {1.0, 0.5, 0.25}) {
    // x turned about the axis through the point, then put on the surface.
    double const by = part * whole, c = std::cos(by), sn = std::sin(by);
    btr_Vec const turned = btr_Add(btr_Add(btr_Scale(d, c), btr_Scale(btr_Cross(axis, d), sn)),
                                   btr_Scale(axis, btr_Dot(axis, d) * (1.0 - c)));
    PlaceNode(x, btr_Add(p, turned));
    bool right = FanTurnsOneWay(s, axis);
    for (std::size_t k = 0; k < off.size() && right; ++k)
      right = TurnsRight(ElemNode(off[k], 0), ElemNode(off[k], 1), ElemNode(off[k], 2));
    if (right && LeastAngleRound(s, x) > floor) return true;
    Node(x) = saved;
    normals_[std::size_t(x)] = savedNormal;
  }
  return false;
}

namespace {

// The shape measure of the tetrahedron a b c d (its least corner
// distortion, 1 for the regular one) where it turns the way `sign` says
// (the sign of its volume), -1 where it does not.
double TurnedTetShape(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c, btr_Vec const& d, double sign) {
  static shp_Topology const* const tet = shp_Topology::Find("C3D4");
  double const volume = btr_Dot(btr_Sub(d, a), btr_Cross(btr_Sub(b, a), btr_Sub(c, a)));
  if (!(volume * sign > 0.0) || !tet) return -1.0;
  btr_Vec const& second = volume > 0.0 ? b : c;
  btr_Vec const& third = volume > 0.0 ? c : b;
  double const xa[3] = {a.x(), a.y(), a.z()}, xb[3] = {second.x(), second.y(), second.z()},
               xc[3] = {third.x(), third.y(), third.z()}, xd[3] = {d.x(), d.y(), d.z()};
  double const* const xyz[4] = {xa, xb, xc, xd};
  return std::fabs(gme_ElementQuality(*tet, xyz, gme_MQM_Distortion));
}

}  // namespace

double tri_MeshRefiner::TipShape(int s, std::vector<int> const& ring) const {
  // The tetrahedron on the point and its three neighbours, and each one
  // on the three and the far node beyond a side between two of them.
  auto shape = [](btr_Vec const& a, btr_Vec const& b, btr_Vec const& c, btr_Vec const& d) {
    double const volume = btr_Dot(btr_Sub(d, a), btr_Cross(btr_Sub(b, a), btr_Sub(c, a)));
    return TurnedTetShape(a, b, c, d, volume > 0.0 ? 1.0 : -1.0);
  };
  btr_Vec const &r0 = Coord(ring[0]), &r1 = Coord(ring[1]), &r2 = Coord(ring[2]);
  double least = shape(Coord(s), r0, r1, r2);
  std::vector<int> around;
  for (std::size_t i = 0; i < 3; ++i) {
    int const x = ring[i], y = ring[(i + 1) % 3];
    ElementsAroundNode(x, around);
    for (int e : around) {
      if (CornerOf(e, s) >= 0 || CornerOf(e, y) < 0) continue;
      int const c = CornerOf(e, x), next = ElemNode(e, (c + 1) % 3);
      int const far = next == y ? ElemNode(e, (c + 2) % 3) : next;
      least = std::min(least, shape(r0, r1, r2, Coord(far)));
    }
  }
  return least;
}

bool tri_MeshRefiner::FanRing(int s, std::vector<int>& ring) const {
  // A closed fan's nodes come round it in the order of its triangles.
  NodesAroundNode(s, ring);
  if (ring.size() >= 3 && FullySurroundedByElems(s)) return true;
  ring.clear();
  return false;
}

double tri_MeshRefiner::FanReach(int s, bool eitherFill) const {
  std::vector<int> nodes;
  if (!FanRing(s, nodes)) return 1.0;
  std::vector<btr_Vec> ring;
  for (int n : nodes) ring.push_back(Coord(n));
  return FanReachOf(Coord(s), ring, eitherFill);
}

double tri_MeshRefiner::FanReachOf(btr_Vec const& p, std::vector<btr_Vec> const& ring, bool eitherFill) {
  std::size_t const m = ring.size();
  if (m < 3) return 1.0;
  btr_Vec centre{0.0, 0.0, 0.0};
  for (btr_Vec const& r : ring) centre = btr_Add(centre, btr_Scale(r, 1.0 / double(m)));
  double const sign = btr_Dot(btr_Sub(centre, p), btr_Cross(btr_Sub(ring[0], p), btr_Sub(ring[1], p))) > 0.0 ? 1.0 : -1.0;
  // No inner node: the best fill of the ring's polygon by tetrahedra on
  // the point (best[i][j] over the polygon's nodes i to j).
  std::vector<std::vector<double>> best(m, std::vector<double>(m, 1.0));
  for (std::size_t span = 2; span < m; ++span)
    for (std::size_t i = 0; i + span < m; ++i) {
      std::size_t const j = i + span;
      double most = -1.0;
      for (std::size_t k = i + 1; k < j; ++k)
        most = std::max(most, std::min({best[i][k], best[k][j], TurnedTetShape(p, ring[i], ring[k], ring[j], sign)}));
      best[i][j] = most;
    }
  double reach = best[0][m - 1];
  // One inner node, searched from points on the way to the ring's middle.
  auto round = [&](btr_Vec const& x) {
    double least = 1.0;
    for (std::size_t i = 0; i < m && least > -1.0; ++i)
      least = std::min(least, TurnedTetShape(p, ring[i], ring[(i + 1) % m], x, sign));
    return least;
  };
  btr_Vec const way = btr_Sub(centre, p);
  btr_Vec at = centre;
  double here = -1.0;
  for (double depth : {0.25, 0.5, 0.75, 1.0, 1.25, 1.5}) {
    btr_Vec const x = btr_Add(p, btr_Scale(way, depth));
    double const q = round(x);
    if (q > here) {
      here = q;
      at = x;
    }
  }
  double step = 0.25 * btr_Length(way);
  btr_Vec const steps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int pass = 0; pass < 60 && step > 1e-4 * btr_Length(way); ++pass) {
    bool moved = false;
    for (btr_Vec const& d : steps) {
      btr_Vec const x = btr_Add(at, btr_Scale(d, step));
      double const q = round(x);
      if (q > here) {
        here = q;
        at = x;
        moved = true;
      }
    }
    if (!moved) step *= 0.5;
  }
  return eitherFill ? std::min(reach, here) : std::max(reach, here);
}

bool tri_MeshRefiner::CollapseFanNode(int x, int a, bool raise) {
  std::vector<int> around;
  if (!MovableFaceNode(x, around)) return false;
  // x's triangles without a take a in its place.
  std::vector<std::array<int, 3>> tris;
  double least = kPi;
  for (int e : around) {
    if (CornerOf(e, a) >= 0) continue;
    std::array<int, 3> t{ElemNode(e, 0), ElemNode(e, 1), ElemNode(e, 2)};
    for (int& n : t)
      if (n == x) n = a;
    // Near the point the normals turn faster than a triangle of the fan's
    // size follows: turning right about each node's normal suffices.
    if (!TurnsRight(t[0], t[1], t[2])) return false;
    // No new side may double one outside x's triangles.
    for (int c = 0; c < 3; ++c) {
      int const u = t[std::size_t(c)], v = t[std::size_t((c + 1) % 3)];
      int const g = u == a || v == a ? ElementContainingTwoNodes(u, v) : -1;
      if (g >= 0 && std::find(around.begin(), around.end(), g) == around.end()) return false;
    }
    least = std::min(least, btr_MinAngle(Coord(t[0]), Coord(t[1]), Coord(t[2])));
    tris.push_back(t);
  }
  double const before = LeastAngleRound(x, a);
  if (!(least >= std::min(before, kDropFloor)) || (raise && !(least > before))) return false;
  if (ReplaceElements(around, tris, false).empty()) return false;
  DeleteNode(x);
  return true;
}

int tri_MeshRefiner::DropFanNodes(int s) {
  std::vector<int> nodes;
  if (!FanRing(s, nodes) || nodes.size() < 6) return 0;
  btr_Vec const p = Coord(s);
  // Greedily, on the ring's points alone: the node whose going leaves the
  // best reach (the narrowest corners on a tie), down to a fan of four.
  std::vector<int> left = nodes, plan;
  std::vector<btr_Vec> ring;
  for (int n : left) ring.push_back(Coord(n));
  double best = FanReachOf(p, ring);
  std::size_t keep = 0;
  while (left.size() > 4) {
    std::size_t const m = left.size();
    double most = -1.0, narrowest = 0.0;
    std::size_t pick = m;
    for (std::size_t i = 0; i < m; ++i) {
      if (!MovableFaceNode(left[i])) continue;
      std::vector<btr_Vec> without;
      for (std::size_t j = 0; j < m; ++j)
        if (j != i) without.push_back(ring[j]);
      double const reach = FanReachOf(p, without);
      double const corners =
          btr_AngleAt(p, ring[(i + m - 1) % m], ring[i]) + btr_AngleAt(p, ring[i], ring[(i + 1) % m]);
      if (reach > most || (reach == most && corners < narrowest)) {
        most = reach;
        narrowest = corners;
        pick = i;
      }
    }
    if (pick == m) break;
    plan.push_back(left[pick]);
    left.erase(left.begin() + std::ptrdiff_t(pick));
    ring.erase(ring.begin() + std::ptrdiff_t(pick));
    if (most > best) {
      best = most;
      keep = plan.size();
    }
  }
  // The best stretch of the plan, each node collapsed onto a ring
  // neighbour (the nearer to the point first).
  int dropped = 0;
  for (std::size_t k = 0; k < keep; ++k) {
    int const x = plan[k];
    if (!FanRing(s, nodes)) break;
    std::size_t const m = nodes.size();
    std::size_t const i = std::size_t(std::find(nodes.begin(), nodes.end(), x) - nodes.begin());
    if (i == m) break;
    int a = nodes[(i + m - 1) % m], b = nodes[(i + 1) % m];
    if (btr_Distance(Coord(b), p) < btr_Distance(Coord(a), p)) std::swap(a, b);
    if (!CollapseFanNode(x, a) && !CollapseFanNode(x, b)) break;
    ++dropped;
  }
  return dropped;
}

int tri_MeshRefiner::SmoothRowsRound(int s, int rows, bool swap) {
  // The ring and the rows beyond, one breadth of the node graph a row.
  std::vector<int> near{s}, ring, fan;
  std::vector<char> seen(std::size_t(NodeArrayLength()), 0);
  seen[std::size_t(s)] = 1;
  for (std::size_t row = 0, from = 0; row <= std::size_t(rows); ++row) {
    std::size_t const to = near.size();
    for (std::size_t i = from; i < to; ++i) {
      NodesAroundNode(near[i], ring);
      for (int n : ring)
        if (!seen[std::size_t(n)]) {
          seen[std::size_t(n)] = 1;
          near.push_back(n);
        }
    }
    from = to;
  }
  int changes = 0;
  for (int sweep = 0; sweep < 3; ++sweep) {
    int moved = 0;
    for (std::size_t i = 1; i < near.size(); ++i) {
      int const n = near[i];
      if (!MovableFaceNode(n, fan)) continue;
      NodesAroundNode(n, ring);
      btr_Vec centre{0.0, 0.0, 0.0};
      for (int m : ring) centre = btr_Add(centre, Coord(m));
      centre = btr_Scale(centre, 1.0 / double(ring.size()));
      double before = kPi;
      for (int e : fan) before = std::min(before, ElemMinAngle(e));
      btr_NativeNode const saved = Node(n);
      btr_Vec const savedNormal = normals_[std::size_t(n)];
      PlaceNode(n, centre);
      bool kept = true;
      double after = kPi;
      for (int e : fan) {
        kept = kept && TurnsRight(ElemNode(e, 0), ElemNode(e, 1), ElemNode(e, 2));
        after = std::min(after, ElemMinAngle(e));
      }
      if (kept && after > before) {
        ++moved;
        continue;
      }
      Node(n) = saved;
      normals_[std::size_t(n)] = savedNormal;
    }
    changes += moved;
    if (moved == 0) break;
  }
  if (!swap) return changes;
  std::vector<SwapEntry> queue;
  for (int n : near) {
    ElementsAroundNode(n, fan);
    for (int e : fan)
      for (int k = 0; k < 3; ++k)
        if (AdjElem(e, k) >= 0) queue.push_back({e, k});
  }
  int swaps = 0;
  SwapQueue(queue, tri_SC_Curvature, -1, swaps);
  return changes + swaps;
}

int tri_MeshRefiner::EvenSingularFans() {
  int moves = 0;
  std::vector<int> fan, ring;
  for (btr_Vec const& p : singular_) {
    int s = -1;
    for (int n = 0; n < NodeArrayLength() && s < 0; ++n)
      if (NodeLive(n) && btr_Distance(Coord(n), p) == 0.0) s = n;
    if (s < 0) continue;
    // The point has the normal of one generatrix only: the triangles
    // round it are judged without it.
    btr_Vec const normal = normals_[std::size_t(s)];
    normals_[std::size_t(s)] = btr_Vec{0.0, 0.0, 0.0};
    bool dropTried = false;
    // A fan of three whose fills and tip (TipShape) are short of
    // kFanReach is evened by moves round the point alone, kept only where
    // the tip then reaches kFanReach.
    bool tipEvened = false;
    bool thinThree = false;
    double leastCorner = kPi;
    int const movesBefore = moves;
    std::vector<std::pair<int, std::pair<btr_NativeNode, btr_Vec>>> tipSaved;
    for (int sweep = 0; sweep < kFanSweeps; ++sweep) {
      ElementsAroundNode(s, fan);
      if (fan.size() < 3 || !FullySurroundedByElems(s)) break;
      ring.clear();
      btr_Vec axis{0.0, 0.0, 0.0};
      for (int e : fan) {
        ring.push_back(ElemNode(e, (CornerOf(e, s) + 1) % 3));
        axis = btr_Add(axis, btr_Unit(btr_Sub(Coord(ring.back()), p)));
      }
      if (!(btr_Length(axis) > 0.0) || !FanTurnsOneWay(s, btr_Unit(axis))) break;
      axis = btr_Unit(axis);
      // A fan is evened where it keeps a corner under kApexCorner, or has
      // three to five triangles and its fills cannot reach kFanReach (nor,
      // for three, its tip): the volume fill answers other moves unevenly
      // (a fan of three evened where its tip reached kFanReach, or left
      // short of it, left its next row a sliver; one of six a fill short of
      // its reach).
      // A fan of six or more short of kFanReach first loses the nodes
      // whose going raises its reach, and is looked at again.
      if (sweep == 0) {
        double corner = kPi;
        for (int e : fan) {
          int const c = CornerOf(e, s);
          corner = std::min(corner, btr_AngleAt(p, Coord(ElemNode(e, (c + 1) % 3)), Coord(ElemNode(e, (c + 2) % 3))));
        }
        bool const thin = corner < kApexCorner;
        thinThree = thin && fan.size() == 3;
        leastCorner = corner;
        if (!thin && !dropTried) {
          dropTried = true;
          int const dropped = FanReach(s) < kFanReach ? DropFanNodes(s) : 0;
          if (dropped > 0) {
            moves += dropped;
            sweep = -1;
            continue;
          }
        }
        // Where a neighbour on an edge out of the point (a seam) stands
        // more than kFanRow times as far as the nearest free one, the
        // volume fill may take the ring's polygon fill, which joins the
        // near nodes: the fan is judged by the lower of its two fills.
        double nearest = std::numeric_limits<double>::infinity(), edge = 0.0;
        for (int n : ring) {
          double const l = btr_Distance(Coord(n), p);
          if (Node(n).ParentType() != btr_PT_Face)
            edge = std::max(edge, l);
          else
            nearest = std::min(nearest, l);
        }
        bool const eitherFill = edge > kFanRow * nearest;
        double reach = thin || fan.size() > 5 ? 1.0 : FanReach(s, eitherFill);
        if (!thin && fan.size() == 3 && reach < kFanReach) {
          reach = std::max(reach, TipShape(s, ring));
          tipEvened = reach < kFanReach;
          if (tipEvened)
            for (int n : ring) tipSaved.push_back({n, {Node(n), normals_[std::size_t(n)]}});
        }
        if (!thin && reach >= kFanReach) break;
      }
      int const c0 = CornerOf(fan[0], s);
      double const way = btr_Dot(axis, btr_Cross(btr_Sub(Coord(ElemNode(fan[0], (c0 + 1) % 3)), p),
                                                 btr_Sub(Coord(ElemNode(fan[0], (c0 + 2) % 3)), p)));
      int const before = moves;
      // A free node of the ring with three elements only goes where the
      // one triangle left in their place, turning round the point as the
      // fan does, raises the least angle round the point.
      std::size_t const m = ring.size();
      for (std::size_t i = 0; i < m && m > 3; ++i) {
        int const x = ring[i], a = ring[(i + m - 1) % m], b = ring[(i + 1) % m];
        std::vector<int> around;
        if (!MovableFaceNode(x, around) || around.size() != 3) continue;
        double left = btr_MinAngle(p, Coord(a), Coord(b));
        for (int e : fan)
          if (CornerOf(e, x) < 0) left = std::min(left, ElemMinAngle(e));
        if (!(left > LeastAngleRound(s, x)) ||
            btr_Dot(axis, btr_Cross(btr_Sub(Coord(a), p), btr_Sub(Coord(b), p))) * way <= 0.0 ||
            !DeleteInteriorFaceNode(x))
          continue;
        ++moves;
        break;
      }
      if (moves > before) continue;
      // A thin triangle beyond the fan gives the fan its far node.
      for (int e : fan) {
        if (tipEvened) break;
        // A swap tried and undone may leave the pair in each other's slots.
        if (!ElemLive(e) || CornerOf(e, s) < 0) continue;
        int const side = (CornerOf(e, s) + 1) % 3, f = AdjElem(e, side);
        if (f < 0 || CornerOf(f, s) >= 0) continue;
        int const a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3);
        int const x = ElemNode(f, (CornerOf(f, b) + 2) % 3);
        if (x == a || ElemMinAngle(f) >= kApexCorner || !MovableFaceNode(x)) continue;
        double const floor = LeastAngleRound(s, x);
        if (!SwapSide(e, side)) continue;
        if (EvenFanNode(s, x, a, b, axis, floor)) {
          ++moves;
          break;
        }
        int k = -1;
        int const g = ElementContainingTwoNodes(s, x, &k);
        if (g >= 0) SwapSide(g, k);
      }
      if (moves > before) continue;
      for (std::size_t i = 0; i < m; ++i)
        if (EvenFanNode(s, ring[i], ring[(i + m - 1) % m], ring[(i + 1) % m], axis, LeastAngleRound(s, ring[i])))
          ++moves;
      if (moves == before) break;
    }
    if (moves > movesBefore && tipEvened &&
        !(FanRing(s, ring) && ring.size() == 3 && TipShape(s, ring) >= kFanReach)) {
      for (auto const& [n, saved] : tipSaved) {
        Node(n) = saved.first;
        normals_[std::size_t(n)] = saved.second;
      }
      moves = movesBefore;
    }
    bool const evened = moves > movesBefore && thinThree;
    bool const unmoved = moves == movesBefore && leastCorner < kUnevenCorner;
    if ((evened || unmoved) && FanRing(s, ring) && ring.size() == 3 && TipShape(s, ring) < kTipShort)
      moves += SmoothRowsRound(s, kTipRows, evened);
    normals_[std::size_t(s)] = normal;
  }
  return moves;
}

int tri_MeshRefiner::SmoothAllInteriorNodes() {
  int moves = 0;
  // Moves change no topology: each movable node's triangles (their nodes
  // as stored) and ring are gathered once, side by side in node order, for
  // every sweep; node n's are [from[n], from[n + 1]), none for a node that
  // may not move.
  std::size_t const count = std::size_t(NodeArrayLength());
  std::vector<std::array<int, 3>> tris;
  std::vector<int> rings, elems, from(count + 1, 0), fan;
  tris.reserve(6 * count);
  rings.reserve(6 * count);
  elems.reserve(6 * count);
  for (int n = 0; n < NodeArrayLength(); ++n) {
    std::size_t const i = std::size_t(n);
    from[i + 1] = from[i];
    // The fan closes round n: its ring is each element's next corner.
    if (!MovableFaceNode(n, fan) || fan.size() < 3) continue;
    for (int e : fan) {
      tris.push_back({ElemNode(e, 0), ElemNode(e, 1), ElemNode(e, 2)});
      rings.push_back(ElemNode(e, (CornerOf(e, n) + 1) % 3));
      elems.push_back(e);
    }
    from[i + 1] = int(tris.size());
  }
  std::optional<btr_Vec> const uniform = UniformNormal();
  std::optional<SharedNormal> const shared = uniform ? std::optional<SharedNormal>(*uniform) : std::nullopt;
  // On a plane of one frame the trials measure in the frame's two
  // dimensions, each node's lengths along its directions kept beside the
  // mesh, and touch the mesh only for a move kept.
  bool const plane = shared && frame_;
  PlaneMeasure const frame = plane ? PlaneMeasure(*frame_, *shared) : PlaneMeasure();
  std::vector<std::array<double, 2>> lengths(plane ? count : 0);
  if (plane)
    for (int n = 0; n < NodeArrayLength(); ++n)
      if (NodeLive(n)) frame.Along(Coord(n), lengths[std::size_t(n)].data());
  std::array<double, 2>* const lengthAt = lengths.data();
  // No node is added while smoothing: the places and normals, and every
  // table at indices taken from the mesh, are read straight from their
  // arrays.
  btr_NativeNode const* const node = nodes_.data();
  btr_Vec const* const normal = normals_.data();
  auto keyOf = [&](std::array<int, 3> const& t) {
    if (plane) return MinAngleKeyInPlane(lengthAt[t[0]].data(), lengthAt[t[1]].data(), lengthAt[t[2]].data());
    return MinAngleKey(node[t[0]].Coord(), node[t[1]].Coord(), node[t[2]].Coord());
  };
  // Each element's least-angle key, kept as nodes move: only the elements
  // round a moved node change.
  std::vector<double> key(std::size_t(ElemArrayLength()), 2.0);
  for (int e = 0; e < ElemArrayLength(); ++e)
    if (ElemLive(e)) key[std::size_t(e)] = keyOf({ElemNode(e, 0), ElemNode(e, 1), ElemNode(e, 2)});
  std::vector<double> trial;
  // A node is tried again only when it or a neighbour moved since its last
  // trial: nothing else changes its outcome.
  std::vector<char> dirty(count, 1);
  char* const dirtyAt = dirty.data();
  double* const keyAt = key.data();
  int const* const fromAt = from.data();
  int const* const ringAt = rings.data();
  int const* const elemAt = elems.data();
  std::array<int, 3> const* const triAt = tris.data();
  for (int sweep = 0; sweep < 3; ++sweep) {
    int moved = 0;
    for (int n = 0; n < NodeArrayLength(); ++n) {
      std::size_t const i = std::size_t(n);
      if (!dirtyAt[i]) continue;
      dirtyAt[i] = 0;
      if (fromAt[i] == fromAt[i + 1]) continue;
      std::size_t const first = std::size_t(fromAt[i]), last = std::size_t(fromAt[i + 1]);
      btr_Vec centre{0.0, 0.0, 0.0};
      for (std::size_t j = first; j < last; ++j) centre = btr_Add(centre, node[ringAt[j]].Coord());
      centre = btr_Scale(centre, 1.0 / double(last - first));
      // The least angle round the node, compared by a key that grows with
      // it (no arc tangents).
      double worst = 2.0;
      for (std::size_t j = first; j < last; ++j) worst = std::min(worst, keyAt[elemAt[j]]);
      // On a plane the node's lengths move to the trial's; elsewhere the
      // node itself, put back where the move is not kept.
      std::array<double, 2> here{};
      std::optional<btr_NativeNode> saved;
      btr_Vec savedNormal;
      if (plane) {
        here = lengthAt[i];
        double at[2];
        frame.Along(frame.frame.Project(centre, at[0], at[1]), at);
        lengthAt[i] = {at[0], at[1]};
      } else {
        saved = Node(n);
        savedNormal = NodeNormal(n);
        PlaceNode(n, centre);
      }
      double after = 2.0;
      trial.resize(last - first);
      double* const tried = trial.data();
      for (std::size_t j = first; j < last; ++j) {
        tried[j - first] = keyOf(triAt[j]);
        after = std::min(after, tried[j - first]);
        if (after < worst) break;  // the worst only falls
      }
      // Most trials fail on the angles: the turns are read only for a
      // move that the angles would keep.
      bool ok = !(after < worst);
      for (std::size_t j = first; j < last && ok; ++j) {
        std::array<int, 3> const& t = triAt[j];
        if (plane) {
          ok = TurnsRightInPlane(lengthAt[t[0]].data(), lengthAt[t[1]].data(), lengthAt[t[2]].data(), frame);
          continue;
        }
        btr_Vec const* x[3] = {&node[t[0]].Coord(), &node[t[1]].Coord(), &node[t[2]].Coord()};
        if (shared) {
          ok = TurnsRightOnSurface(x, *shared);
          continue;
        }
        btr_Vec const* normals[3] = {normal + t[0], normal + t[1], normal + t[2]};
        ok = TurnsRightOnSurface(x, normals);
      }
      if (!ok) {
        if (plane) {
          lengthAt[i] = here;
        } else {
          Node(n) = *saved;
          normals_[i] = savedNormal;
        }
        continue;
      }
      if (plane) PlaceNode(n, centre);
      for (std::size_t j = first; j < last; ++j) keyAt[elemAt[j]] = tried[j - first];
      dirtyAt[i] = 1;
      for (std::size_t j = first; j < last; ++j) dirtyAt[ringAt[j]] = 1;
      ++moved;
    }
    moves += moved;
    if (!moved) break;
  }
  return moves;
}

void tri_MeshRefiner::AssignSizesToInteriorNodes(double mean, bool uniform) {
  if (uniform || mean <= 0.0) {
    for (int n = 0; n < NodeArrayLength(); ++n)
      if (NodeLive(n) && ElemSize(n) <= 0.0 && mean > 0.0) SetElemSize(n, mean);
    return;
  }
  // From the sized nodes inward along sides, nearest source first.
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
  std::vector<double> dist(std::size_t(NodeArrayLength()), std::numeric_limits<double>::max());
  std::vector<double> source(std::size_t(NodeArrayLength()), mean);
  std::vector<bool> given(std::size_t(NodeArrayLength()), false);
  for (int n = 0; n < NodeArrayLength(); ++n)
    if (NodeLive(n) && ElemSize(n) > 0.0) {
      dist[std::size_t(n)] = 0.0;
      source[std::size_t(n)] = ElemSize(n);
      given[std::size_t(n)] = true;
      heap.push({0.0, n});
    }
  std::vector<int> ring;
  while (!heap.empty()) {
    auto [d, n] = heap.top();
    heap.pop();
    if (d > dist[std::size_t(n)]) continue;
    NodesAroundNode(n, ring);
    for (int m : ring) {
      double dm = d + btr_Distance(Coord(n), Coord(m));
      if (dm < dist[std::size_t(m)]) {
        dist[std::size_t(m)] = dm;
        source[std::size_t(m)] = source[std::size_t(n)];
        heap.push({dm, m});
      }
    }
  }
  for (int n = 0; n < NodeArrayLength(); ++n) {
    if (!NodeLive(n) || given[std::size_t(n)]) continue;
    double s = source[std::size_t(n)];
    double w = dist[std::size_t(n)] < std::numeric_limits<double>::max() ? std::min(1.0, dist[std::size_t(n)] / (4.0 * s)) : 1.0;
    SetElemSize(n, (1.0 - w) * s + w * mean);
  }
}

namespace {
// Curvature sizing: an element may turn the normal by about 15 degrees,
// but a size need not drop below what keeps the chord within 1 % of the
// seeded size from the surface, nor below a fifth of it; a seeded boundary
// node takes a cap of at least 0.7 of its size only.
constexpr double kTurn = 15.0 * kPi / 180.0;
// A mild cap (the seed turning the normal by kMildTurn up to a ninth over
// kTurn, so a cap at kTurn keeps kMildCap of the size or more) caps at
// kMildTurn instead: the sizes then count as the seed's (below
// kSeedSizedTurn) and the deep sides of 1.2 to 1.4 sizes are split, where
// capped at kTurn they would stay whole and their facets cut off more than
// sides of the size do. Beyond, no cap exceeds the mild one's least, so
// sizes never grow with the curvature.
constexpr double kMildTurn = 12.8 * kPi / 180.0;
constexpr double kMildCap = 0.9;
constexpr double kChord = 0.01;
constexpr double kFloor = 0.2, kSeededFloor = 0.7;
// Sizes change by at most this much per unit of length along the sides:
// rising away from a capped node, and falling away from a seeded node
// inside the face (a seam's: from a size h, half h is reached a quarter h
// in) ...
constexpr double kGrade = 2.0;
// ... but falling by this much only away from the face's boundary: a
// narrow curved face (a fillet, a small hole's wall) keeps about its
// boundary's sizes, as its edges' seeds do, and only a wide one reaches
// its curvature's.
constexpr double kBoundaryGrade = 0.5;
}  // namespace

void tri_MeshRefiner::GradeSizes(std::vector<double>& size, bool down, double grade) const {
  // Min-plus (down: sizes rise at most `grade` per length away from a
  // small one) or max-plus (sizes fall at most `grade` per length away
  // from a large one) over the sides, nearest first.
  using Item = std::pair<double, int>;
  auto order = [down](Item const& a, Item const& b) { return down ? a.first > b.first : a.first < b.first; };
  std::priority_queue<Item, std::vector<Item>, decltype(order)> heap(order);
  for (int n = 0; n < NodeArrayLength(); ++n)
    if (NodeLive(n) && size[std::size_t(n)] > 0.0 && size[std::size_t(n)] < std::numeric_limits<double>::max())
      heap.push({size[std::size_t(n)], n});
  std::vector<int> ring;
  while (!heap.empty()) {
    auto [s, n] = heap.top();
    heap.pop();
    if (s != size[std::size_t(n)]) continue;
    NodesAroundNode(n, ring);
    for (int m : ring) {
      double step = grade * btr_Distance(Coord(n), Coord(m));
      double t = down ? s + step : s - step;
      double& sm = size[std::size_t(m)];
      if (down ? t < sm : t > sm) {
        sm = t;
        heap.push({t, m});
      }
    }
  }
}

void tri_MeshRefiner::AdjustSizesByCurvature() {
  std::size_t const count = std::size_t(NodeArrayLength());
  // What the curvature asks of each inner node, graded; and how small the
  // seeded nodes let sizes get nearby: those on the face's boundary, and
  // those inside it (a seam, an edge in the face).
  std::vector<double> wanted(count, std::numeric_limits<double>::max()), least(count, 0.0), inner(count, 0.0);
  std::vector<int> ring;
  bool any = false;
  for (int n = 0; n < NodeArrayLength(); ++n) {
    double h = ElemSize(n);
    if (!NodeLive(n) || h <= 0.0) continue;
    bool seeded = Node(n).ParentType() != btr_PT_Face;
    std::vector<double>& floor = seeded && FullySurroundedByElems(n) ? inner : least;
    if (seeded) floor[std::size_t(n)] = h;
    NodesAroundNode(n, ring);
    double curvature = 0.0;
    for (int m : ring) {
      double l = btr_Distance(Coord(n), Coord(m));
      if (l <= 0.0 || btr_Dot(NodeNormal(n), NodeNormal(n)) == 0.0 || btr_Dot(NodeNormal(m), NodeNormal(m)) == 0.0)
        continue;
      double a = std::acos(std::clamp(btr_Dot(NodeNormal(n), NodeNormal(m)), -1.0, 1.0));
      curvature = std::max(curvature, a / l);
    }
    if (!(curvature > 0.0) || h * curvature <= kMildTurn) continue;
    // Toward an apex or a pole the curvature grows without bound.
    double s = std::max({kTurn / curvature, std::sqrt(8.0 * kChord * h / curvature), kFloor * h});
    s = std::min(s, std::max(kMildTurn / curvature, kMildCap * kMildTurn / kTurn * h));
    // A seeded node follows a mild turn only: a sharp one means its edge's
    // seeds do not follow the surface, and the seeds win.
    if (s >= h || (seeded && s < kSeededFloor * h)) continue;
    if (seeded) {
      SetElemSize(n, s);
      floor[std::size_t(n)] = s;
    } else {
      wanted[std::size_t(n)] = s;
    }
    any = true;
  }
  if (!any) return;
  GradeSizes(wanted, true, kGrade);
  GradeSizes(least, false, kBoundaryGrade);
  GradeSizes(inner, false, kGrade);
  for (int n = 0; n < NodeArrayLength(); ++n) {
    std::size_t i = std::size_t(n);
    if (!NodeLive(n) || ElemSize(n) <= 0.0 || Node(n).ParentType() != btr_PT_Face) continue;
    SetElemSize(n, std::min(ElemSize(n), std::max({wanted[i], least[i], inner[i]})));
  }
}

bool tri_MeshRefiner::CheckMesh(std::string* fault) const {
  std::string why;
  bool ok = CheckTopology(&why);
  if (ok)
    for (int n = 0; n < NodeArrayLength() && ok; ++n)
      if (NodeLive(n) && ParentElem(n) < 0) {
        why = "node " + std::to_string(n) + " belongs to no element";
        ok = false;
      }
  if (!ok) pnt_debugPrint("Mesh check failed: %s\n", why.c_str());
  if (fault) *fault = why;
  return ok;
}

void tri_MeshRefiner::Debug() const {
  pnt_debugPrint("Triangulation: %d nodes, %d elements\n", NumNodes(), NumElems());
  for (int n = 0; n < NodeArrayLength(); ++n) {
    if (!NodeLive(n)) continue;
    btr_NativeNode const& nd = Node(n);
    pnt_debugPrint("node %d: (%g, %g, %g) parent type %d param %g fixed %d type %d size %g\n", n, nd.Coord(0),
                   nd.Coord(1), nd.Coord(2), int(nd.ParentType()), nd.CurveParam(), int(IsFixedNode(n)),
                   int(NodeType(n)), ElemSize(n));
  }
  for (int e = 0; e < ElemArrayLength(); ++e)
    if (ElemLive(e))
      pnt_debugPrint("elem %d: %d %d %d adj %d %d %d\n", e, Elem(e).node[0], Elem(e).node[1], Elem(e).node[2],
                     Elem(e).adj[0], Elem(e).adj[1], Elem(e).adj[2]);
}

double tri_MeshRefiner::MinAngle() const {
  double m = 180.0;
  for (int e = 0; e < ElemArrayLength(); ++e)
    if (ElemLive(e)) {
      bgm_Element const& el = Elem(e);
      m = std::min(m, btr_MinAngle(Coord(el.node[0]), Coord(el.node[1]), Coord(el.node[2])) * 180.0 / kPi);
    }
  return m;
}

void tri_MeshRefiner::PrintStatistics() const {
  int fixed = 0;
  for (int n = 0; n < NodeArrayLength(); ++n) fixed += NodeLive(n) && IsFixedNode(n);
  pnt_debugPrint("Mesh statistics: %d nodes (%d fixed), %d elements, smallest angle %.2f degrees\n", NumNodes(),
                 fixed, NumElems(), MinAngle());
}
