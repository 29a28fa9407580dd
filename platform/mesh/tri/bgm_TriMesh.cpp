#include "bgm_TriMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

unsigned long long EdgeKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<unsigned long long>(unsigned(a)) << 32) | unsigned(b);
}

unsigned long long DirectedKey(int a, int b) {
  return (static_cast<unsigned long long>(unsigned(a)) << 32) | unsigned(b);
}

// Distance from p to the triangle (a, b, c).
double PointTriangleDistance(btr_Vec const& p, btr_Vec const& a, btr_Vec const& b, btr_Vec const& c) {
  btr_Vec ab = btr_Sub(b, a), ac = btr_Sub(c, a), ap = btr_Sub(p, a);
  double d1 = btr_Dot(ab, ap), d2 = btr_Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return btr_Length(ap);
  btr_Vec bp = btr_Sub(p, b);
  double d3 = btr_Dot(ab, bp), d4 = btr_Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return btr_Length(bp);
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return btr_Distance(p, btr_Add(a, btr_Scale(ab, d1 / (d1 - d3))));
  btr_Vec cp = btr_Sub(p, c);
  double d5 = btr_Dot(ab, cp), d6 = btr_Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return btr_Length(cp);
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return btr_Distance(p, btr_Add(a, btr_Scale(ac, d2 / (d2 - d6))));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return btr_Distance(p, btr_Add(b, btr_Scale(btr_Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  double den = 1.0 / (va + vb + vc);
  btr_Vec q = btr_Add(a, btr_Add(btr_Scale(ab, vb * den), btr_Scale(ac, vc * den)));
  return btr_Distance(p, q);
}

}  // namespace

bgm_TriMesh::bgm_TriMesh(btr_Mesh& facets) { Build(facets); }

void bgm_TriMesh::Build(btr_Mesh& facets) {
  *this = bgm_TriMesh();
  surface_ = facets.TakeSurface();
  if (surface_) frame_ = surface_->Frame();
  int n = facets.NumNodes(), m = facets.NumTriangles();
  nodes_.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) AddNode(facets.Node(i));
  elems_.resize(std::size_t(m));
  std::unordered_map<unsigned long long, std::pair<int, int>> sides;
  sides.reserve(std::size_t(3 * m));
  for (int e = 0; e < m; ++e) {
    bgm_Element& el = elems_[std::size_t(e)];
    std::array<int, 3> const& t = facets.Triangle(e);
    for (int k = 0; k < 3; ++k) el.node[k] = t[std::size_t(k)];
    el.live = true;
    for (int k = 0; k < 3; ++k) {
      parent_[std::size_t(el.node[k])] = e;
      sides.emplace(DirectedKey(el.node[k], el.node[(k + 1) % 3]), std::make_pair(e, k));
    }
  }
  numElems_ = m;
  for (int e = 0; e < m; ++e) {
    bgm_Element& el = elems_[std::size_t(e)];
    for (int k = 0; k < 3; ++k) {
      auto it = sides.find(DirectedKey(el.node[(k + 1) % 3], el.node[k]));
      if (it != sides.end()) el.adj[k] = it->second.first;
    }
  }
}

double bgm_TriMesh::ElemSideLength(int e, int side) const {
  bgm_Element const& el = Elem(e);
  return btr_Distance(Coord(el.node[side]), Coord(el.node[(side + 1) % 3]));
}

void bgm_TriMesh::AddSegment(int a, int b) { segments_.insert(EdgeKey(a, b)); }
void bgm_TriMesh::RemoveSegment(int a, int b) { segments_.erase(EdgeKey(a, b)); }
bool bgm_TriMesh::IsSegment(int a, int b) const { return !segments_.empty() && segments_.count(EdgeKey(a, b)); }

bool bgm_TriMesh::ElementsAroundNode(int n, std::vector<int>& out) const {
  out.clear();
  int start = ParentElem(n);
  if (start < 0) return false;
  // Every walk reads the elements straight from their array: the links
  // come from the mesh.
  bgm_Element const* const el = elems_.data();
  auto cornerOf = [n](bgm_Element const& t) { return t.node[0] == n ? 0 : t.node[1] == n ? 1 : t.node[2] == n ? 2 : -1; };
  // Walk clockwise (across the side leaving n) to the boundary or back. A
  // link to an element without n, or a walk longer than the mesh, ends the
  // walk as the boundary does.
  int e = start, first = start, prev = -1;
  bool closed = false;
  for (int steps = 0;; ++steps) {
    int k = cornerOf(el[e]);
    if (k < 0) {
      first = prev >= 0 ? prev : e;
      break;
    }
    int next = steps > numElems_ ? -1 : el[e].adj[k];
    if (next < 0) {
      first = e;
      break;
    }
    if (next == start) {
      first = start;
      closed = true;
      break;
    }
    prev = e;
    e = next;
  }
  e = first;
  for (;;) {
    int k = cornerOf(el[e]);
    if (k < 0) {
      closed = false;
      break;
    }
    out.push_back(e);
    int next = el[e].adj[(k + 2) % 3];
    if (next < 0 || next == first) break;
    if (out.size() > std::size_t(numElems_)) break;  // a broken fan; CheckTopology reports it
    e = next;
  }
  return closed;
}

void bgm_TriMesh::NodesAroundNode(int n, std::vector<int>& out) const {
  bool closed = ElementsAroundNode(n, out);
  // The fan turns into its nodes in place; an open fan ends on the far
  // node of its last element.
  int last = !out.empty() && !closed ? ElemNode(out.back(), (CornerOf(out.back(), n) + 2) % 3) : -1;
  for (int& e : out) e = ElemNode(e, (CornerOf(e, n) + 1) % 3);
  if (last >= 0) out.push_back(last);
}

bool bgm_TriMesh::FullySurroundedByElems(int n) const {
  int start = ParentElem(n);
  if (start < 0) return false;
  int e = start;
  for (int guard = 0; guard <= numElems_; ++guard) {
    int k = CornerOf(e, n);
    int next = AdjElem(e, (k + 2) % 3);
    if (next < 0) return false;
    if (next == start) return true;
    e = next;
  }
  return false;
}

int bgm_TriMesh::GetBoundaryElement(int n, bool ccw) const {
  int start = ParentElem(n);
  if (start < 0) return -1;
  int e = start;
  for (int guard = 0; guard <= numElems_; ++guard) {
    int k = CornerOf(e, n);
    int next = AdjElem(e, ccw ? (k + 2) % 3 : k);
    if (next < 0 || next == start) return e;
    e = next;
  }
  return e;
}

int bgm_TriMesh::ElementContainingTwoNodes(int a, int b, int* side) const {
  int ab, ba;
  ElementsFromNodes(a, b, ab, ba);
  if (ab >= 0) {
    if (side) *side = CornerOf(ab, a);
    return ab;
  }
  if (ba >= 0) {
    if (side) *side = CornerOf(ba, b);
    return ba;
  }
  return -1;
}

namespace {
// Visits the elements round a node one at a time: counter-clockwise from
// its parent element, then, after a boundary, clockwise from the parent.
struct FanWalk {
  bgm_TriMesh const& mesh;
  int node, start, current, limit, steps = 0;
  bool ccw = true, done = false;
  FanWalk(bgm_TriMesh const& m, int n) : mesh(m), node(n), start(m.ParentElem(n)), current(start), limit(m.NumElems() + 1) {
    done = start < 0;
  }
  // The next element, -1 when the fan is complete.
  int Next() {
    if (done) return -1;
    int e = current;
    int k = mesh.CornerOf(e, node);
    int next = mesh.AdjElem(e, ccw ? (k + 2) % 3 : k);
    if (++steps > limit) next = -1;
    if (next == start) {
      done = true;
    } else if (next < 0) {
      if (ccw) {
        ccw = false;
        int back = mesh.AdjElem(start, mesh.CornerOf(start, node));
        if (back < 0)
          done = true;
        else
          current = back;
      } else {
        done = true;
      }
    } else {
      current = next;
    }
    return e;
  }
};
}  // namespace

void bgm_TriMesh::ElementsFromNodes(int a, int b, int& ab, int& ba) const {
  ab = ba = -1;
  if (!NodeLive(a) || !NodeLive(b)) return;
  // Walk both fans in step: the side's elements lie in each, so the
  // smaller fan bounds the cost.
  FanWalk fa(*this, a), fb(*this, b);
  for (;;) {
    int e = fa.Next();
    if (e >= 0) {
      int k = CornerOf(e, a);
      if (ElemNode(e, (k + 1) % 3) == b) ab = e;
      if (ElemNode(e, (k + 2) % 3) == b) ba = e;
    }
    if (fa.done) return;
    int f = fb.Next();
    if (f >= 0) {
      int k = CornerOf(f, b);
      if (ElemNode(f, (k + 2) % 3) == a) ab = f;
      if (ElemNode(f, (k + 1) % 3) == a) ba = f;
    }
    if (fb.done) return;
  }
}

bool bgm_TriMesh::InteriorFaceOrVertexNode(int n) const {
  btr_ParentType t = Node(n).ParentType();
  if (t == btr_PT_Vertex) return true;
  return t == btr_PT_Face && FullySurroundedByElems(n);
}

double bgm_TriMesh::AverageEdgeLengthAtNode(int n) const {
  std::vector<int> ring;
  NodesAroundNode(n, ring);
  if (ring.empty()) return 0.0;
  double s = 0.0;
  for (int m : ring) s += btr_Distance(Coord(n), Coord(m));
  return s / double(ring.size());
}

int bgm_TriMesh::NearestElementByExhaustiveSearch(btr_Vec const& p, double& distance) const {
  int best = -1;
  distance = std::numeric_limits<double>::max();
  for (int e = 0; e < ElemArrayLength(); ++e) {
    if (!Elem(e).live) continue;
    bgm_Element const& el = Elem(e);
    double d = PointTriangleDistance(p, Coord(el.node[0]), Coord(el.node[1]), Coord(el.node[2]));
    if (d < distance) {
      distance = d;
      best = e;
    }
  }
  return best;
}

bool bgm_TriMesh::DistanceFromNearestElementIsSmall(int e, btr_Vec const& p) const {
  if (!ElemLive(e)) return false;
  bgm_Element const& el = Elem(e);
  double longest = std::max({ElemSideLength(e, 0), ElemSideLength(e, 1), ElemSideLength(e, 2)});
  return PointTriangleDistance(p, Coord(el.node[0]), Coord(el.node[1]), Coord(el.node[2])) <= 0.2 * longest;
}

void bgm_TriMesh::BuildGrid() const {
  grid_.clear();
  btr_Vec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  for (int n = 0; n < NodeArrayLength(); ++n) {
    if (!NodeLive(n)) continue;
    btr_Vec const& c = Coord(n);
    lo = {std::min(lo.x(), c.x()), std::min(lo.y(), c.y()), std::min(lo.z(), c.z())};
    hi = {std::max(hi.x(), c.x()), std::max(hi.y(), c.y()), std::max(hi.z(), c.z())};
  }
  double diag = numNodes_ ? btr_Distance(lo, hi) : 1.0;
  gridCell_ = std::max(diag / std::max(1.0, std::sqrt(double(numNodes_))), 1e-9);
  for (int n = 0; n < NodeArrayLength(); ++n) {
    if (!NodeLive(n)) continue;
    btr_Vec const& c = Coord(n);
    long long ix = (long long)std::floor(c[0] / gridCell_), iy = (long long)std::floor(c[1] / gridCell_),
              iz = (long long)std::floor(c[2] / gridCell_);
    grid_[(ix * 73856093LL) ^ (iy * 19349663LL) ^ (iz * 83492791LL)].push_back(n);
  }
  gridValid_ = true;
}

int bgm_TriMesh::FaceNodeNear(btr_Vec const& p, double tol) const {
  if (!gridValid_) BuildGrid();
  int reach = int(std::ceil(tol / gridCell_));
  if (reach > 4) {
    // A tolerance wider than the grid: look at every node.
    for (int n = 0; n < NodeArrayLength(); ++n)
      if (NodeLive(n) && Node(n).ParentType() == btr_PT_Face && btr_Distance(Coord(n), p) <= tol) return n;
    return -1;
  }
  long long ix = (long long)std::floor(p[0] / gridCell_), iy = (long long)std::floor(p[1] / gridCell_),
            iz = (long long)std::floor(p[2] / gridCell_);
  int best = -1;
  for (long long dx = -reach; dx <= reach; ++dx)
    for (long long dy = -reach; dy <= reach; ++dy)
      for (long long dz = -reach; dz <= reach; ++dz) {
        auto it = grid_.find(((ix + dx) * 73856093LL) ^ ((iy + dy) * 19349663LL) ^ ((iz + dz) * 83492791LL));
        if (it == grid_.end()) continue;
        for (int n : it->second)
          if (NodeLive(n) && Node(n).ParentType() == btr_PT_Face && btr_Distance(Coord(n), p) <= tol &&
              (best < 0 || n < best))
            best = n;
      }
  return best;
}

int bgm_TriMesh::NodeNumbers(std::vector<int>& numbers) const {
  numbers.assign(std::size_t(NodeArrayLength()), -1);
  int k = 0;
  for (int n = 0; n < NodeArrayLength(); ++n)
    if (live_[std::size_t(n)]) numbers[std::size_t(n)] = k++;
  return k;
}

int bgm_TriMesh::ElemNumbers(std::vector<int>& numbers) const {
  numbers.assign(std::size_t(ElemArrayLength()), -1);
  int k = 0;
  for (int e = 0; e < ElemArrayLength(); ++e)
    if (elems_[std::size_t(e)].live) numbers[std::size_t(e)] = k++;
  return k;
}

int bgm_TriMesh::AddNode(btr_NativeNode const& node) {
  int n;
  if (!freeNodes_.empty()) {
    n = freeNodes_.back();
    freeNodes_.pop_back();
    nodes_[std::size_t(n)] = node;
    live_[std::size_t(n)] = true;
    fixed_[std::size_t(n)] = false;
    types_[std::size_t(n)] = bgm_NT_Face;
    sizes_[std::size_t(n)] = -1.0;
    parent_[std::size_t(n)] = -1;
  } else {
    n = NodeArrayLength();
    nodes_.push_back(node);
    live_.push_back(true);
    fixed_.push_back(false);
    types_.push_back(bgm_NT_Face);
    sizes_.push_back(-1.0);
    parent_.push_back(-1);
    normals_.push_back({0.0, 0.0, 1.0});
  }
  ++numNodes_;
  SetNormal(n);
  gridValid_ = false;
  return n;
}

void bgm_TriMesh::SetNormal(int n) {
  btr_NativeNode const& nd = Node(n);
  if (!surface_) {
    normals_[std::size_t(n)] = btr_Vec{0.0, 0.0, 1.0};
    return;
  }
  // A plane's normal is the same at every parameter: asked once.
  if (!planeNormal_) {
    btr_Vec const nrm = surface_->Normal(nd.U(), nd.V());
    if (surface_->IsPlane()) planeNormal_ = nrm;
    normals_[std::size_t(n)] = nrm;
    return;
  }
  normals_[std::size_t(n)] = *planeNormal_;
}

std::optional<btr_Vec> bgm_TriMesh::UniformNormal() const {
  btr_Vec const none{0.0, 0.0, 1.0};
  if (surface_ && !planeNormal_) return std::nullopt;
  btr_Vec const& normal = surface_ ? *planeNormal_ : none;
  for (int n = 0; n < NodeArrayLength(); ++n) {
    btr_Vec const& m = normals_[std::size_t(n)];
    if (live_[std::size_t(n)] && !(m.x() == normal.x() && m.y() == normal.y() && m.z() == normal.z()))
      return std::nullopt;
  }
  return normal;
}

bool bgm_TriMesh::DeleteNode(int n) {
  if (!NodeLive(n) || ParentElem(n) >= 0) return false;
  live_[std::size_t(n)] = false;
  freeNodes_.push_back(n);
  --numNodes_;
  gridValid_ = false;
  return true;
}

void bgm_TriMesh::PlaceNode(int n, btr_Vec const& p) {
  btr_NativeNode& nd = Node(n);
  double u = nd.U(), v = nd.V();
  btr_Vec q = frame_ ? frame_->Project(p, u, v) : surface_ ? surface_->Project(p, u, v) : p;
  nd.SetCoord(q);
  nd.SetUV(u, v);
  SetNormal(n);
  gridValid_ = false;
}

int bgm_TriMesh::NewElem() {
  int e;
  if (!freeElems_.empty()) {
    e = freeElems_.back();
    freeElems_.pop_back();
  } else {
    e = ElemArrayLength();
    elems_.emplace_back();
  }
  elems_[std::size_t(e)] = bgm_Element();
  elems_[std::size_t(e)].live = true;
  ++numElems_;
  return e;
}

void bgm_TriMesh::KillElem(int e) {
  elems_[std::size_t(e)].live = false;
  freeElems_.push_back(e);
  --numElems_;
}

std::vector<int> bgm_TriMesh::ReplaceElements(std::vector<int> const& old,
                                              std::vector<std::array<int, 3>> const& triangles,
                                              bool allowNewBoundary) {
  std::vector<int> made;
  ReplaceElements(old, triangles, allowNewBoundary, made);
  return made;
}

bool bgm_TriMesh::ReplaceElements(std::vector<int> const& old, std::vector<std::array<int, 3>> const& triangles,
                                  bool allowNewBoundary, std::vector<int>& made) {
  made.clear();
  for (auto const& t : triangles)
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || !TurnsCcw(t[0], t[1], t[2])) return false;
  // Outer neighbours of the old elements, by directed side.
  std::vector<OuterSide>& outer = outer_;
  outer.clear();
  auto isOld = [&](int e) { return std::find(old.begin(), old.end(), e) != old.end(); };
  for (int e : old)
    for (int k = 0; k < 3; ++k) {
      int a = Elem(e).adj[k];
      if (a >= 0 && isOld(a)) continue;
      int side = -1;
      if (a >= 0)
        for (int j = 0; j < 3; ++j)
          if (Elem(a).adj[j] == e) side = j;
      outer.push_back({DirectedKey(ElemNode(e, k), ElemNode(e, (k + 1) % 3)), a, side});
    }
  auto findOuter = [&](unsigned long long key) -> OuterSide const* {
    for (auto const& o : outer)
      if (o.key == key) return &o;
    return nullptr;
  };
  // The new triangles' directed sides, three a triangle in turn; the first
  // triangle holding a side (the sides of one are distinct).
  std::vector<unsigned long long>& keys = newSides_;
  keys.clear();
  for (auto const& t : triangles)
    for (int k = 0; k < 3; ++k) keys.push_back(DirectedKey(t[std::size_t(k)], t[std::size_t((k + 1) % 3)]));
  auto holder = [&](unsigned long long key) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return int(i / 3);
    return -1;
  };
  // Every side of a new triangle meets another new one or an outer side.
  if (!allowNewBoundary)
    for (std::size_t i = 0; i < triangles.size(); ++i)
      for (int k = 0; k < 3; ++k) {
        int a = triangles[i][std::size_t(k)], b = triangles[i][std::size_t((k + 1) % 3)];
        if (holder(DirectedKey(b, a)) < 0 && !findOuter(DirectedKey(a, b))) return false;
      }
  // Commit.
  std::vector<int>& oldNodes = oldNodes_;
  oldNodes.clear();
  for (int e : old)
    for (int k = 0; k < 3; ++k) oldNodes.push_back(ElemNode(e, k));
  for (int e : old) KillElem(e);
  for (auto const& t : triangles) {
    int e = NewElem();
    for (int k = 0; k < 3; ++k) elems_[std::size_t(e)].node[k] = t[std::size_t(k)];
    made.push_back(e);
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    bgm_Element& el = elems_[std::size_t(made[i])];
    for (int k = 0; k < 3; ++k) {
      int a = el.node[k], b = el.node[(k + 1) % 3];
      el.adj[k] = -1;
      int j = holder(DirectedKey(b, a));
      if (j >= 0) {
        el.adj[k] = made[std::size_t(j)];
        continue;
      }
      if (OuterSide const* o = findOuter(DirectedKey(a, b))) {
        el.adj[k] = o->elem;
        if (o->elem >= 0) elems_[std::size_t(o->elem)].adj[o->side] = made[i];
      }
    }
    for (int k = 0; k < 3; ++k) parent_[std::size_t(el.node[k])] = made[i];
  }
  // Old sides that no new triangle took become boundary on the outside.
  for (auto const& o : outer) {
    if (o.elem >= 0 && holder(o.key) < 0) elems_[std::size_t(o.elem)].adj[o.side] = -1;
  }
  // Nodes of the old elements that no new triangle holds.
  for (int n : oldNodes) {
    int p = parent_[std::size_t(n)];
    if (p >= 0 && Elem(p).live && CornerOf(p, n) >= 0) continue;
    parent_[std::size_t(n)] = -1;
    for (auto const& o : outer)
      if (o.elem >= 0 && CornerOf(o.elem, n) >= 0) {
        parent_[std::size_t(n)] = o.elem;
        break;
      }
  }
  return true;
}

bool bgm_TriMesh::FlipSide(int e, int side) {
  SidePair pair;
  if (!PairAcross(e, side, pair)) return false;
  int const f = pair.f, a = pair.a, b = pair.b, c = pair.c, d = pair.d;
  int const kb = CornerOf(f, b);
  // The outer neighbours across b c, c a, a d and d b, and their sides
  // facing the pair.
  int const outer[4] = {AdjElem(e, (side + 1) % 3), AdjElem(e, (side + 2) % 3), AdjElem(f, (kb + 1) % 3),
                        AdjElem(f, (kb + 2) % 3)};
  int const from[4] = {e, e, f, f};
  int facing[4];
  for (int i = 0; i < 4; ++i) {
    // A pair sharing a second side: the general replacement decides.
    if (outer[i] == e || outer[i] == f) return !ReplaceElements({e, f}, {{c, a, d}, {d, b, c}}, false).empty();
    facing[i] = -1;
    if (outer[i] >= 0)
      for (int j = 0; j < 3; ++j)
        if (Elem(outer[i]).adj[j] == from[i]) facing[i] = j;
  }
  if (c == a || a == d || c == d || d == b || b == c || !TurnsCcw(c, a, d) || !TurnsCcw(d, b, c)) return false;
  // The slots the replacement gives: the first triangle takes f's, the
  // second e's; the second's nodes take it as their parent last.
  bgm_Element& first = elems_[std::size_t(f)];
  bgm_Element& second = elems_[std::size_t(e)];
  first.node[0] = c, first.node[1] = a, first.node[2] = d;
  first.adj[0] = outer[1], first.adj[1] = outer[2], first.adj[2] = e;
  second.node[0] = d, second.node[1] = b, second.node[2] = c;
  second.adj[0] = outer[3], second.adj[1] = outer[0], second.adj[2] = f;
  int const now[4] = {e, f, f, e};
  for (int i : {1, 2, 3, 0})
    if (outer[i] >= 0 && facing[i] >= 0) elems_[std::size_t(outer[i])].adj[facing[i]] = now[i];
  parent_[std::size_t(a)] = f;
  parent_[std::size_t(b)] = parent_[std::size_t(c)] = parent_[std::size_t(d)] = e;
  return true;
}

bool bgm_TriMesh::SplitPair(int e, int side, int n) {
  int const f = AdjElem(e, side);
  if (f < 0) return false;
  int const a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3), c = ElemNode(e, (side + 2) % 3);
  int const kb = CornerOf(f, b);
  int const d = ElemNode(f, (kb + 2) % 3);
  // Pairs the fast road does not read (a neighbour on two sides, an
  // unlinked side) take the general replacement.
  auto replace = [&] {
    pairOld_.assign({e, f});
    pairTriangles_.assign({{{a, n, c}}, {{n, b, c}}, {{b, n, d}}, {{n, a, d}}});
    return ReplaceElements(pairOld_, pairTriangles_, false, pairMade_);
  };
  if (kb < 0 || ElemNode(f, (kb + 1) % 3) != a || c == d || n == a || n == b || n == c || n == d) return replace();
  // The outer neighbours across b c, c a, a d and d b, and their sides
  // facing the pair.
  int const outer[4] = {AdjElem(e, (side + 1) % 3), AdjElem(e, (side + 2) % 3), AdjElem(f, (kb + 1) % 3),
                        AdjElem(f, (kb + 2) % 3)};
  int const from[4] = {e, e, f, f};
  int facing[4];
  for (int i = 0; i < 4; ++i) {
    if (outer[i] == e || outer[i] == f) return replace();
    facing[i] = -1;
    if (outer[i] >= 0)
      for (int j = 0; j < 3; ++j)
        if (Elem(outer[i]).adj[j] == from[i]) facing[i] = j;
    if (outer[i] >= 0 && facing[i] < 0) return replace();
  }
  if (!TurnsCcw(a, n, c) || !TurnsCcw(n, b, c) || !TurnsCcw(b, n, d) || !TurnsCcw(n, a, d)) return false;
  // The slots the replacement gives: e's and f's freed last first, then
  // the free ones or new ones.
  KillElem(e);
  KillElem(f);
  int s[4];
  for (int& slot : s) slot = NewElem();
  auto set = [&](int slot, std::array<int, 3> nodes, std::array<int, 3> adj) {
    bgm_Element& el = elems_[std::size_t(slot)];
    for (int k = 0; k < 3; ++k) {
      el.node[k] = nodes[std::size_t(k)];
      el.adj[k] = adj[std::size_t(k)];
    }
  };
  set(s[0], {a, n, c}, {s[3], s[1], outer[1]});
  set(s[1], {n, b, c}, {s[2], outer[0], s[0]});
  set(s[2], {b, n, d}, {s[1], s[3], outer[3]});
  set(s[3], {n, a, d}, {s[0], outer[2], s[2]});
  int const now[4] = {s[1], s[0], s[3], s[2]};
  for (int i : {1, 0, 3, 2})
    if (outer[i] >= 0) elems_[std::size_t(outer[i])].adj[facing[i]] = now[i];
  parent_[std::size_t(c)] = s[1];
  parent_[std::size_t(b)] = s[2];
  parent_[std::size_t(a)] = parent_[std::size_t(n)] = parent_[std::size_t(d)] = s[3];
  return true;
}

bool bgm_TriMesh::MergeNodeInto(int from, int into) {
  if (!NodeLive(from) || !NodeLive(into) || from == into) return false;
  std::vector<int> fan, other;
  ElementsAroundNode(from, fan);
  ElementsAroundNode(into, other);
  for (int e : fan) {
    if (CornerOf(e, into) >= 0) return false;
    int k = CornerOf(e, from);
    int a = ElemNode(e, (k + 1) % 3), b = ElemNode(e, (k + 2) % 3);
    btr_Vec nrm = btr_Unit(btr_Add(NodeNormal(into), btr_Add(NodeNormal(a), NodeNormal(b))));
    if (!(Orientation(Coord(into), Coord(a), Coord(b), nrm) > 0.0)) return false;
  }
  for (int e : fan) elems_[std::size_t(e)].node[CornerOf(e, from)] = into;
  std::vector<int> all = fan;
  all.insert(all.end(), other.begin(), other.end());
  for (int e : all)
    for (int k = 0; k < 3; ++k) {
      if (AdjElem(e, k) >= 0) continue;
      int a = ElemNode(e, k), b = ElemNode(e, (k + 1) % 3);
      if (a != into && b != into) continue;
      for (int f : all) {
        if (f == e) continue;
        for (int j = 0; j < 3; ++j)
          if (AdjElem(f, j) < 0 && ElemNode(f, j) == b && ElemNode(f, (j + 1) % 3) == a) {
            elems_[std::size_t(e)].adj[k] = f;
            elems_[std::size_t(f)].adj[j] = e;
          }
      }
    }
  parent_[std::size_t(from)] = -1;
  if (ParentElem(into) < 0 && !fan.empty()) parent_[std::size_t(into)] = fan.front();
  DeleteNode(from);
  return true;
}

bool bgm_TriMesh::CheckTopology(std::string* fault) const {
  auto fail = [&](std::string const& s) {
    if (fault) *fault = s;
    return false;
  };
  int nodes = 0, elems = 0;
  for (int n = 0; n < NodeArrayLength(); ++n) {
    if (!NodeLive(n)) continue;
    ++nodes;
    int p = ParentElem(n);
    if (p >= 0 && (!ElemLive(p) || CornerOf(p, n) < 0))
      return fail("node " + std::to_string(n) + " has a parent element without it");
  }
  for (int e = 0; e < ElemArrayLength(); ++e) {
    if (!ElemLive(e)) continue;
    ++elems;
    bgm_Element const& el = Elem(e);
    for (int k = 0; k < 3; ++k) {
      if (!NodeLive(el.node[k])) return fail("element " + std::to_string(e) + " has a dead node");
      if (ParentElem(el.node[k]) < 0) return fail("node " + std::to_string(el.node[k]) + " has no parent element");
      int a = el.adj[k];
      if (a < 0) continue;
      if (!ElemLive(a)) return fail("element " + std::to_string(e) + " has a dead neighbour");
      int back = -1;
      for (int j = 0; j < 3; ++j)
        if (Elem(a).adj[j] == e) back = j;
      if (back < 0) return fail("elements " + std::to_string(e) + " and " + std::to_string(a) + " disagree");
      if (Elem(a).node[back] != el.node[(k + 1) % 3] || Elem(a).node[(back + 1) % 3] != el.node[k])
        return fail("elements " + std::to_string(e) + " and " + std::to_string(a) + " share no side");
    }
    if (el.node[0] == el.node[1] || el.node[1] == el.node[2] || el.node[0] == el.node[2])
      return fail("element " + std::to_string(e) + " repeats a node");
    if (!TurnsCcw(el.node[0], el.node[1], el.node[2]))
      return fail("element " + std::to_string(e) + " is inverted");
  }
  if (nodes != numNodes_ || elems != numElems_) return fail("counts disagree");
  return true;
}
