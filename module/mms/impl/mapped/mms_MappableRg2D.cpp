#include "mms_MappableRg2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

#include "cmdC_WIP.h"
#include "msh_MakeMesh.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {
[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }
char const* const kNoSides = "mms_MappableRg2D:Error: cannot create discrete sides";
char const* const kNoSplit = "mms_MappableRg2D:Error: cannot split region";
}  // namespace

// Collects the nodes and elements of the pieces of one mappable region.
// Side nodes are shared by identity (the row and index of the node, or the
// vertex), so pieces that meet along an inner side share its nodes; the
// segments along the top region's sides remember their elements.
class mms_MeshBuilder2D {
public:
  explicit mms_MeshBuilder2D(mms_MappableRg2D const& top) : top_(top) {
    for (int i = 0; i < 4; ++i) {
      int n = std::max(0, top.NumNodes(i) - 1);
      segElem_[i].assign(std::size_t(n), INT32_MIN);
      segEdge_[i].assign(std::size_t(n), 0);
    }
  }

  int SideNode(mms_MappableRg2D const& r, int side, int k) {
    mms_NodeKey key = r.Key(side, k);
    auto it = keys_.find(key);
    if (it != keys_.end()) return it->second;
    int id = NewNode(r.Node(side, k));
    keys_.emplace(key, id);
    return id;
  }
  double const* Position(int node) const { return &xyz_[std::size_t(node) * 3]; }
  int NewNode(double const* p) {
    xyz_.insert(xyz_.end(), p, p + 3);
    return int(xyz_.size() / 3) - 1;
  }
  void Reserve(std::size_t nodes, std::size_t quads) {
    xyz_.reserve(xyz_.size() + nodes * 3);
    quads_.reserve(quads_.size() + quads * 4);
  }
  // Element codes: quadrilaterals 0, 1, ...; triangles -1, -2, ...
  int Quad(int a, int b, int c, int d) {
    quads_.insert(quads_.end(), {a, b, c, d});
    return int(quads_.size() / 4) - 1;
  }
  int Tri(int a, int b, int c) {
    tris_.insert(tris_.end(), {a, b, c});
    return -int(tris_.size() / 3);
  }
  int NumQuads() const { return int(quads_.size() / 4); }
  int NumTris() const { return int(tris_.size() / 3); }

  // Segment k of side `side` of piece r lies on element `code`, local edge.
  void Segment(mms_MappableRg2D const& r, int side, int k, int code, int localEdge) {
    mms_MesherEdge const& e = r.sides_[side];
    int t = e.Tag();
    if (t < 0) return;
    mms_MesherEdge const& te = top_.sides_[t];
    int a = ToTop(te, t, e.DataIndex(r.first_[side] + k));
    int b = ToTop(te, t, e.DataIndex(r.first_[side] + k + 1));
    int s = std::min(a, b);
    if (s < 0 || s >= int(segElem_[t].size()) || std::abs(a - b) != 1) Fail(kNoSides);
    segElem_[t][std::size_t(s)] = code;
    segEdge_[t][std::size_t(s)] = (signed char)localEdge;
  }

  // Records the segments of the piece's sides by looking their node pairs
  // up among the elements made since the given counts. The pairs are
  // directed as the piece's elements run along them (sides 0 and 1 in
  // their own direction, sides 2 and 3 against it), so two sides on the
  // same nodes (the seam of a closed face, as sides 1 and 3) each find the
  // element on their own side.
  void SegmentsByLookup(mms_MappableRg2D const& r, int quadBase, int triBase) {
    std::unordered_map<uint64_t, std::pair<int, int>> wanted;
    for (int side = 0; side < 4; ++side) {
      if (r.sides_[side].Tag() < 0) continue;
      for (int k = 0; k + 1 < r.NumNodes(side); ++k) {
        int a = SideNode(r, side, k), b = SideNode(r, side, k + 1);
        if (side >= 2) std::swap(a, b);
        wanted.emplace(DirectedKey(a, b), std::make_pair(side, k));
      }
    }
    auto scan = [&](std::vector<int> const& conn, int per, int base, bool tri) {
      for (int e = base; e < int(conn.size()) / per; ++e)
        for (int l = 0; l < per; ++l) {
          int a = conn[std::size_t(e * per + l)], b = conn[std::size_t(e * per + (l + 1) % per)];
          auto it = wanted.find(DirectedKey(a, b));
          if (it != wanted.end()) Segment(r, it->second.first, it->second.second, tri ? -(e + 1) : e, l + 1);
        }
    };
    scan(quads_, 4, quadBase, false);
    scan(tris_, 3, triBase, true);
  }

  std::unique_ptr<msh_Mesh2D> Finish(mms_DiscreteSide out[4], bool checkHoles) {
    int numQuads = NumQuads();
    auto nodes = std::make_unique<msh_NodeData>();
    int n = int(xyz_.size() / 3);
    nodes->Reserve(n);
    for (int i = 0; i < n; ++i)
      nodes->Append(xyz_[std::size_t(i) * 3], xyz_[std::size_t(i) * 3 + 1], xyz_[std::size_t(i) * 3 + 2], 0);
    for (int t = 0; t < 4; ++t) {
      mms_DiscreteSide& d = out[t];
      d = mms_DiscreteSide();
      int count = top_.NumNodes(t);
      for (int k = 0; k < count; ++k) {
        auto it = keys_.find(top_.Key(t, k));
        if (it == keys_.end()) Fail(kNoSides);
        d.nodes.push_back(it->second);
        nodes->SetKind(it->second, (unsigned char)(k == 0 || k == count - 1 ? 3 : 2));
      }
      for (std::size_t s = 0; s < segElem_[t].size(); ++s) {
        int code = segElem_[t][s];
        if (code == INT32_MIN) Fail(kNoSides);  // a piece of the side has no element: a hole
        d.elements.push_back(code >= 0 ? code : numQuads + (-code - 1));
        d.localEdges.push_back(segEdge_[t][s]);
      }
    }
    for (int t = 0; t < 4; ++t)
      for (int k : out[t].nodes) nodes->SetKind(k, std::max<unsigned char>(nodes->Kind(k), 2));
    for (int t = 0; t < 4; ++t)
      if (!out[t].nodes.empty()) {
        nodes->SetKind(out[t].nodes.front(), 3);
        nodes->SetKind(out[t].nodes.back(), 3);
      }
    if (checkHoles) CheckClosed();
    auto elements = std::make_unique<bme_ElementData>();
    elements->AddClass(bme_ElementClass::ConstructObject(numQuads, "S4R", std::move(quads_)));
    int numTris = NumTris();
    if (numTris > 0) elements->AddClass(bme_ElementClass::ConstructObject(numTris, "S3", std::move(tris_)));
    return msh_MakeMesh<msh_Mesh2D>(std::move(nodes), std::move(elements), nullptr, 2);
  }

private:
  static uint64_t DirectedKey(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }
  static uint64_t EdgeKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return DirectedKey(a, b);
  }
  int ToTop(mms_MesherEdge const& te, int t, int dataIndex) const {
    int k = te.Flipped() ? te.NumNodes() - 1 - dataIndex : dataIndex;
    return k - top_.first_[t];
  }
  // Every element edge used once must lie on a side of the top region that
  // no other side of it shares; anything else is a hole or an overlap.
  void CheckClosed() const {
    std::unordered_map<uint64_t, int> uses;
    uses.reserve(quads_.size() + tris_.size());
    auto count = [&](std::vector<int> const& conn, int per) {
      for (std::size_t e = 0; e < conn.size() / std::size_t(per); ++e)
        for (int l = 0; l < per; ++l) ++uses[EdgeKey(conn[e * per + l], conn[e * per + (l + 1) % per])];
    };
    count(quads_, 4);
    count(tris_, 3);
    std::size_t free = 0;
    for (auto const& u : uses) {
      if (u.second > 2) Fail(kNoSides);
      if (u.second == 1) ++free;
    }
    std::size_t expected = 0;
    for (int t = 0; t < 4; ++t) {
      bool shared = false;
      for (int o = 0; o < 4; ++o)
        if (o != t && top_.sides_[o].Row() == top_.sides_[t].Row()) shared = true;
      if (!shared) expected += segElem_[t].size();
    }
    if (free != expected) Fail(kNoSides);
  }

  mms_MappableRg2D const& top_;
  std::vector<double> xyz_;
  std::vector<int> quads_;
  std::vector<int> tris_;
  std::unordered_map<mms_NodeKey, int, mms_NodeKeyHash> keys_;
  std::vector<int> segElem_[4];
  std::vector<signed char> segEdge_[4];
};

mms_MappableRg2D::mms_MappableRg2D() = default;

mms_MappableRg2D::mms_MappableRg2D(mms_MesherEdge const& s0, mms_MesherEdge const& s1, mms_MesherEdge const& s2,
                                   mms_MesherEdge const& s3) {
  mms_MesherEdge const* s[4] = {&s0, &s1, &s2, &s3};
  for (int i = 0; i < 4; ++i) {
    sides_[i] = *s[i];
    sides_[i].SetTag(i);
    first_[i] = 0;
    last_[i] = sides_[i].NumNodes() - 1;
  }
  ClassifyLayout();
}

void mms_MappableRg2D::SetSide(int i, mms_MesherEdge const& edge, int first, int last) {
  sides_[i] = edge;
  first_[i] = first;
  last_[i] = last;
}

void mms_MappableRg2D::SetFirstNodes(int a, int b, int c, int d) {
  first_[0] = a;
  first_[1] = b;
  first_[2] = c;
  first_[3] = d;
}

void mms_MappableRg2D::SetLastNodes(int a, int b, int c, int d) {
  last_[0] = a;
  last_[1] = b;
  last_[2] = c;
  last_[3] = d;
}

void mms_MappableRg2D::FlipSide(int i) {
  int n = sides_[i].NumNodes();
  int f = first_[i];
  first_[i] = n - 1 - last_[i];
  last_[i] = n - 1 - f;
  sides_[i].FlipOrientation();
}

void mms_MappableRg2D::ClassifyLayout() {
  int n0 = NumNodes(0), n1 = NumNodes(1), n2 = NumNodes(2), n3 = NumNodes(3);
  int sum = n0 + n1 + n2 + n3;
  int d02 = std::abs(n0 - n2), d13 = std::abs(n1 - n3);
  if (d02 == 0 && d13 == 0)
    layout_ = 1;
  else if (d02 == 0)
    layout_ = d13 == 1 ? 2 : 3;
  else if (d13 == 0)
    layout_ = d02 == 1 ? 2 : 3;
  else
    layout_ = (d02 == 1 || d13 == 1) && sum % 2 == 1 ? 3 : 4;
}

double mms_MappableRg2D::U(int side, int k) const {
  mms_MesherEdge const& e = sides_[side];
  double p0 = e.Parameter(first_[side]), p1 = e.Parameter(last_[side]);
  return p1 != p0 ? (e.Parameter(first_[side] + k) - p0) / (p1 - p0) : 0.0;
}

void mms_MappableRg2D::SidePoint(int side, double s, double out[3]) const {
  mms_MesherEdge const& e = sides_[side];
  double p0 = e.Parameter(first_[side]), p1 = e.Parameter(last_[side]);
  e.PointAt(p0 + s * (p1 - p0), out);
}

void mms_MappableRg2D::Blend(double u, double v, double const* b, double const* t, double const* l,
                             double const* r, double out[3]) const {
  double const* p00 = Node(0, 0);
  double const* p10 = Node(0, NumNodes(0) - 1);
  double const* p01 = Node(2, 0);
  double const* p11 = Node(2, NumNodes(2) - 1);
  for (int d = 0; d < 3; ++d)
    out[d] = (1 - u) * l[d] + u * r[d] + (1 - v) * b[d] + v * t[d] - (1 - u) * (1 - v) * p00[d] -
             u * (1 - v) * p10[d] - (1 - u) * v * p01[d] - u * v * p11[d];
}

mms_MappableRg2D mms_MappableRg2D::Turned(int k) const {
  mms_MappableRg2D r;
  for (int pos = 0; pos < 4; ++pos) {
    int s = (k + pos) % 4;
    r.SetSide(pos, sides_[s], first_[s], last_[s]);
  }
  // Old sides to flip for each turn: 1 -> 0 and 2, 2 -> all, 3 -> 1 and 3.
  for (int s = 0; s < 4; ++s) {
    bool flip = k == 2 || (k == 1 && (s == 0 || s == 2)) || (k == 3 && (s == 1 || s == 3));
    if (flip) r.FlipSide((s - k + 4) % 4);
  }
  r.ClassifyLayout();
  return r;
}

void mms_MappableRg2D::MeshGrid(mms_MeshBuilder2D& out, std::vector<int>* grid) const {
  int nu = NumNodes(0), nv = NumNodes(1);
  out.Reserve(std::size_t(nu) * std::size_t(nv), std::size_t(nu - 1) * std::size_t(nv - 1));
  std::vector<int> ids(std::size_t(nu) * std::size_t(nv));
  std::vector<double> u(static_cast<std::size_t>(nu));
  for (int i = 0; i < nu; ++i) u[std::size_t(i)] = (U(0, i) + U(2, i)) / 2;
  for (int i = 0; i < nu; ++i) ids[std::size_t(i)] = out.SideNode(*this, 0, i);
  double p[3];
  for (int j = 1; j + 1 < nv; ++j) {
    double v = (U(3, j) + U(1, j)) / 2;
    std::size_t row = std::size_t(j) * std::size_t(nu);
    ids[row] = out.SideNode(*this, 3, j);
    double const* l = Node(3, j);
    double const* r = Node(1, j);
    for (int i = 1; i + 1 < nu; ++i) {
      Blend(u[std::size_t(i)], v, Node(0, i), Node(2, i), l, r, p);
      ids[row + std::size_t(i)] = out.NewNode(p);
    }
    ids[row + std::size_t(nu) - 1] = out.SideNode(*this, 1, j);
  }
  std::size_t top = std::size_t(nv - 1) * std::size_t(nu);
  for (int i = 0; i < nu; ++i) ids[top + std::size_t(i)] = out.SideNode(*this, 2, i);
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));

  int base = out.NumQuads();
  for (int j = 1; j < nv; ++j) {
    std::size_t lo = std::size_t(j - 1) * std::size_t(nu), hi = std::size_t(j) * std::size_t(nu);
    for (int i = 1; i < nu; ++i) out.Quad(ids[lo + i - 1], ids[lo + i], ids[hi + i], ids[hi + i - 1]);
  }
  auto quad = [&](int j, int i) { return base + (j - 1) * (nu - 1) + (i - 1); };
  if (grid) *grid = ids;
  for (int i = 1; i < nu; ++i) {
    out.Segment(*this, 0, i - 1, quad(1, i), 1);
    out.Segment(*this, 2, i - 1, quad(nv - 1, i), 3);
  }
  for (int j = 1; j < nv; ++j) {
    out.Segment(*this, 3, j - 1, quad(j, 1), 4);
    out.Segment(*this, 1, j - 1, quad(j, nu - 1), 2);
  }
}

void mms_MappableRg2D::MeshTransition(mms_MeshBuilder2D& out) const {
  int base;
  if (NumNodes(0) == NumNodes(2))
    base = NumNodes(1) < NumNodes(3) ? 1 : 3;
  else
    base = NumNodes(0) < NumNodes(2) ? 0 : 2;
  mms_MappableRg2D r = Turned(base);
  int n = r.NumNodes(0), m = r.NumNodes(1);
  if (r.NumNodes(2) != n + 1 || r.NumNodes(3) != m || n < 2 || m < 2) Fail(kNoSplit);
  int t0 = m / 2, c = n / 2;
  int quadBase = out.NumQuads(), triBase = out.NumTris();
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(m));
  double p[3], b[3], t[3];
  for (int j = 0; j < m; ++j) {
    int w = j < t0 ? n : n + 1;
    std::vector<int>& row = rows[std::size_t(j)];
    row.resize(std::size_t(w));
    if (j == 0) {
      for (int i = 0; i < n; ++i) row[std::size_t(i)] = out.SideNode(r, 0, i);
      continue;
    }
    if (j == m - 1) {
      for (int i = 0; i <= n; ++i) row[std::size_t(i)] = out.SideNode(r, 2, i);
      continue;
    }
    double v = (r.U(3, j) + r.U(1, j)) / 2;
    row[0] = out.SideNode(r, 3, j);
    for (int i = 1; i + 1 < w; ++i) {
      double ub, ut;
      if (j < t0) {
        ub = r.U(0, i);
        ut = i < c ? r.U(2, i) : i == c ? (r.U(2, c) + r.U(2, c + 1)) / 2 : r.U(2, i + 1);
      } else {
        ut = r.U(2, i);
        ub = i <= c ? r.U(0, i) : r.U(0, i - 1);
      }
      double u = (ub + ut) / 2;
      r.SidePoint(0, u, b);
      r.SidePoint(2, u, t);
      r.Blend(u, v, b, t, r.Node(3, j), r.Node(1, j), p);
      row[std::size_t(i)] = out.NewNode(p);
    }
    row[std::size_t(w) - 1] = out.SideNode(r, 1, j);
  }
  for (int j = 1; j < m; ++j) {
    std::vector<int> const& lo = rows[std::size_t(j) - 1];
    std::vector<int> const& hi = rows[std::size_t(j)];
    if (j != t0) {
      for (std::size_t i = 1; i < lo.size(); ++i) out.Quad(lo[i - 1], lo[i], hi[i], hi[i - 1]);
      continue;
    }
    for (int k = 1; k <= c; ++k)
      out.Quad(lo[std::size_t(k) - 1], lo[std::size_t(k)], hi[std::size_t(k)], hi[std::size_t(k) - 1]);
    out.Tri(lo[std::size_t(c)], hi[std::size_t(c) + 1], hi[std::size_t(c)]);
    for (int k = c + 2; k <= n; ++k)
      out.Quad(lo[std::size_t(k) - 2], lo[std::size_t(k) - 1], hi[std::size_t(k)], hi[std::size_t(k) - 1]);
  }
  out.SegmentsByLookup(r, quadBase, triBase);
}

int mms_MappableRg2D::GradedRowsTurn() const {
  int const n[4] = {NumNodes(0), NumNodes(1), NumNodes(2), NumNodes(3)};
  for (int k = 0; k < 4; ++k) {
    int const nB = n[k], nR = n[(k + 1) % 4], nT = n[(k + 2) % 4], nL = n[(k + 3) % 4];
    if (nR != nL || nB - nT < 2 || (nB - nT) % 2 != 0 || nT < 2 || nR < 2) continue;
    // Each step of rows holds at most as many patterns as its upper row
    // has segments.
    int const patterns = (nB - nT) / 2, steps = nR - 1;
    int const most = (patterns + steps - 1) / steps;
    if (most > nT - 1) return -1;
    return k;
  }
  return -1;
}

void mms_MappableRg2D::MeshGradedRows(mms_MeshBuilder2D& out, int turn) const {
  mms_MappableRg2D r = Turned(turn);
  int const nB = r.NumNodes(0), nT = r.NumNodes(2), m = r.NumNodes(1);
  if (r.NumNodes(3) != m || nB - nT < 2 || (nB - nT) % 2 != 0 || m < 2) Fail(kNoSplit);
  int const patterns = (nB - nT) / 2, steps = m - 1;
  int const quadBase = out.NumQuads(), triBase = out.NumTris();
  // Nodes per row.
  std::vector<int> width(static_cast<std::size_t>(m), nB);
  for (int j = 1; j < m; ++j) {
    int const before = int(std::lround(double(patterns) * (j - 1) / steps));
    int const after = int(std::lround(double(patterns) * j / steps));
    width[std::size_t(j)] = width[std::size_t(j) - 1] - 2 * (after - before);
  }
  if (width.back() != nT) Fail(kNoSplit);
  // The normalised parameter at fractional index s (0..1) of side 0 or 2.
  auto along = [&](int side, double s) {
    double const x = s * (r.NumNodes(side) - 1);
    int const i = std::min(int(x), r.NumNodes(side) - 2);
    double const f = x - i;
    return (1 - f) * r.U(side, i) + f * r.U(side, i + 1);
  };
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(m));
  double p[3], b[3], t[3];
  for (int j = 0; j < m; ++j) {
    int const w = width[std::size_t(j)];
    std::vector<int>& row = rows[std::size_t(j)];
    row.resize(std::size_t(w));
    if (j == 0 || j == m - 1) {
      int const side = j == 0 ? 0 : 2;
      for (int i = 0; i < w; ++i) row[std::size_t(i)] = out.SideNode(r, side, i);
      continue;
    }
    double const v = (r.U(3, j) + r.U(1, j)) / 2;
    row[0] = out.SideNode(r, 3, j);
    row[std::size_t(w) - 1] = out.SideNode(r, 1, j);
    for (int i = 1; i + 1 < w; ++i) {
      double const s = double(i) / double(w - 1);
      double const u = (1 - v) * along(0, s) + v * along(2, s);
      r.SidePoint(0, u, b);
      r.SidePoint(2, u, t);
      r.Blend(u, v, b, t, r.Node(3, j), r.Node(1, j), p);
      row[std::size_t(i)] = out.NewNode(p);
    }
  }
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
  auto point = [&](int node) { return out.Position(node); };
  for (int j = 1; j < m; ++j) {
    std::vector<int> const& lo = rows[std::size_t(j) - 1];
    std::vector<int> const& hi = rows[std::size_t(j)];
    int const lower = int(lo.size()) - 1, upper = int(hi.size()) - 1, count = (lower - upper) / 2;
    int const plain = lower - 3 * count;
    if (plain < 0) Fail(kNoSplit);
    int a = 0, c = 0;  // segment of the lower and upper row
    for (int g = 0; g <= count; ++g) {
      int const run = plain * (g + 1) / (count + 1) - plain * g / (count + 1);
      for (int k = 0; k < run; ++k, ++a, ++c)
        out.Quad(lo[std::size_t(a)], lo[std::size_t(a) + 1], hi[std::size_t(c) + 1], hi[std::size_t(c)]);
      if (g == count) break;
      // Three lower segments under one upper one: two inner nodes, four
      // quadrilaterals.
      double q1[3], q2[3];
      for (int d = 0; d < 3; ++d) {
        double const b0 = point(hi[std::size_t(c)])[d], b1 = point(hi[std::size_t(c) + 1])[d];
        double const a1 = point(lo[std::size_t(a) + 1])[d], a2 = point(lo[std::size_t(a) + 2])[d];
        q1[d] = 0.5 * (a1 + (2 * b0 + b1) / 3);
        q2[d] = 0.5 * (a2 + (b0 + 2 * b1) / 3);
      }
      int const c1 = out.NewNode(q1), c2 = out.NewNode(q2);
      out.Quad(lo[std::size_t(a)], lo[std::size_t(a) + 1], c1, hi[std::size_t(c)]);
      out.Quad(lo[std::size_t(a) + 1], lo[std::size_t(a) + 2], c2, c1);
      out.Quad(lo[std::size_t(a) + 2], lo[std::size_t(a) + 3], hi[std::size_t(c) + 1], c2);
      out.Quad(c1, c2, hi[std::size_t(c) + 1], hi[std::size_t(c)]);
      a += 3;
      ++c;
    }
    if (a != lower || c != upper) Fail(kNoSplit);
  }
  out.SegmentsByLookup(r, quadBase, triBase);
}

mms_MesherEdge mms_MappableRg2D::MakeInnerSide(double ua, double va, double ub, double vb, int k,
                                               mms_MesherVertexPtr start, mms_MesherVertexPtr end) const {
  if (k < 2) Fail(kNoSplit);
  std::vector<double> xyz(static_cast<std::size_t>(k) * 3), params(static_cast<std::size_t>(k));
  double b[3], t[3], l[3], r[3];
  for (int i = 0; i < k; ++i) {
    double s = double(i) / double(k - 1);
    double u = ua + s * (ub - ua), v = va + s * (vb - va);
    SidePoint(0, u, b);
    SidePoint(2, u, t);
    SidePoint(3, v, l);
    SidePoint(1, v, r);
    Blend(u, v, b, t, l, r, &xyz[std::size_t(i) * 3]);
    params[std::size_t(i)] = s;
  }
  if (start)
    std::copy(start->Position(), start->Position() + 3, xyz.begin());
  else
    start = std::make_shared<mms_MesherVertex>(xyz[0], xyz[1], xyz[2]);
  std::size_t lastAt = std::size_t(k - 1) * 3;
  if (end)
    std::copy(end->Position(), end->Position() + 3, xyz.begin() + std::ptrdiff_t(lastAt));
  else
    end = std::make_shared<mms_MesherVertex>(xyz[lastAt], xyz[lastAt + 1], xyz[lastAt + 2]);
  return mms_MesherEdge(std::move(xyz), std::move(params), std::move(start), std::move(end));
}

namespace {
// A vertex standing for node k of side `side` of the region.
mms_MesherVertexPtr VertexAt(mms_MesherEdge const& e, int index) {
  if (index == 0) return e.StartVertexPtr();
  if (index == e.NumNodes() - 1) return e.EndVertexPtr();
  double const* p = e.Node(index);
  auto v = std::make_shared<mms_MesherVertex>(p[0], p[1], p[2]);
  v->SetAlias(e.Key(index));
  return v;
}

std::unique_ptr<mms_MappableRg2D> Piece(mms_MesherEdge const& e0, int f0, int l0, mms_MesherEdge const& e1, int f1,
                                        int l1, mms_MesherEdge const& e2, int f2, int l2, mms_MesherEdge const& e3,
                                        int f3, int l3) {
  auto p = std::make_unique<mms_MappableRg2D>();
  p->SetSide(0, e0, f0, l0);
  p->SetSide(1, e1, f1, l1);
  p->SetSide(2, e2, f2, l2);
  p->SetSide(3, e3, f3, l3);
  for (int i = 0; i < 4; ++i)
    if (p->NumNodes(i) < 2) Fail(kNoSplit);
  p->ClassifyLayout();
  return p;
}

mms_MesherEdge Flipped(mms_MesherEdge e) {
  e.FlipOrientation();
  return e;
}
}  // namespace

std::vector<std::unique_ptr<mms_MappableRg2D>> mms_MappableRg2D::SplitInFour() const {
  int e[4];
  for (int i = 0; i < 4; ++i) e[i] = NumNodes(i) - 1;
  int k;
  if (e[0] - e[2] >= 2)
    k = 0;
  else if (e[2] - e[0] >= 2)
    k = 2;
  else if (e[1] - e[3] >= 2)
    k = 1;
  else if (e[3] - e[1] >= 2)
    k = 3;
  else
    Fail(kNoSplit);
  mms_MappableRg2D r = Turned(k);
  mms_MesherEdge const& B = r.sides_[0];
  int nB = r.NumNodes(0), eT = r.NumNodes(2) - 1, nL = r.NumNodes(3), nR = r.NumNodes(1);
  int f = (nB - eT) / 2 + 1;
  int g = nB - 2 * f + 2;
  if (g < 2) {
    g = 2;
    f = (nB - 2) / 2 + 1;
  }
  int s1 = f - 1, s2 = f + g - 2;
  int b0 = r.first_[0];
  double pFirst = B.Parameter(b0), pLast = B.Parameter(r.last_[0]);
  double total = B.ArcLength(pFirst, pLast);
  if (total <= 0.0) Fail(kNoSplit);
  double t = B.ArcLength(pFirst, B.Parameter(b0 + s1)) / total;
  double w = 1.0 - B.ArcLength(B.Parameter(b0 + s2), pLast) / total;
  double h = 0.707 * f;
  double q1 = nL / (nL + h), q2 = nR / (nR + h);
  mms_MesherEdge e1 = r.MakeInnerSide(r.U(0, s1), 0, t, q1, nL, VertexAt(B, b0 + s1), nullptr);
  mms_MesherEdge e2 = r.MakeInnerSide(r.U(0, s2), 0, w, q2, nR, VertexAt(B, b0 + s2), nullptr);
  mms_MesherEdge e3 = r.MakeInnerSide(t, q1, w, q2, g, e1.EndVertexPtr(), e2.EndVertexPtr());
  mms_MesherEdge const& T = r.sides_[2];
  mms_MesherEdge e4 = r.MakeInnerSide(t, q1, 0, 1, f, e1.EndVertexPtr(), VertexAt(T, r.first_[2]));
  mms_MesherEdge e5 = r.MakeInnerSide(w, q2, 1, 1, f, e2.EndVertexPtr(), VertexAt(T, r.last_[2]));
  std::vector<std::unique_ptr<mms_MappableRg2D>> out;
  out.push_back(Piece(B, b0, b0 + f - 1, e1, 0, nL - 1, Flipped(e4), 0, f - 1, r.sides_[3], r.first_[3], r.last_[3]));
  out.push_back(Piece(B, b0 + f - 1, b0 + s2, e2, 0, nR - 1, e3, 0, g - 1, e1, 0, nL - 1));
  out.push_back(Piece(B, b0 + s2, r.last_[0], r.sides_[1], r.first_[1], r.last_[1], e5, 0, f - 1, e2, 0, nR - 1));
  out.push_back(Piece(e3, 0, g - 1, e5, 0, f - 1, T, r.first_[2], r.last_[2], e4, 0, f - 1));
  return out;
}

std::vector<std::unique_ptr<mms_MappableRg2D>> mms_MappableRg2D::SplitInThree() const {
  int e[4];
  for (int i = 0; i < 4; ++i) e[i] = NumNodes(i) - 1;
  bool flag = e[3] >= e[1];
  int k = e[2] < e[0] ? (flag ? 3 : 0) : (flag ? 2 : 1);
  mms_MappableRg2D r = Turned(k);
  int eB = r.NumNodes(0) - 1, eR = r.NumNodes(1) - 1, eT = r.NumNodes(2) - 1, eL = r.NumNodes(3) - 1;
  int d0 = eB - eT, d1 = eR - eL;
  int a = eL + 1, d = eT + 1, c3 = d0 + 1;
  if (std::abs(d0 - d1) >= 2) {
    int h = (d0 + d1 + 1) / 2 + 1;
    c3 = h;
    if (eR < eB)
      d = (eL + eT + eB - eR) / 2 + 1;
    else
      a = (eL + eT + eR - eB) / 2 + 1;
  }
  int s = eB - d + 1, q = a - 1;
  if (s < 1 || s >= eB || q < 1 || q >= eR || c3 < 2) Fail(kNoSplit);
  mms_MesherEdge const& B = r.sides_[0];
  mms_MesherEdge const& R = r.sides_[1];
  mms_MesherEdge const& T = r.sides_[2];
  int b0 = r.first_[0], r0 = r.first_[1];
  double lb = B.ArcLength(B.Parameter(b0), B.Parameter(r.last_[0]));
  double lr = R.ArcLength(R.Parameter(r0), R.Parameter(r.last_[1]));
  if (lb <= 0.0 || lr <= 0.0) Fail(kNoSplit);
  double t = B.ArcLength(B.Parameter(b0), B.Parameter(b0 + s)) / lb;
  double sv = R.ArcLength(R.Parameter(r0), R.Parameter(r0 + q)) / lr;
  mms_MesherEdge e1 = r.MakeInnerSide(r.U(0, s), 0, t, sv, a, VertexAt(B, b0 + s), nullptr);
  mms_MesherEdge e2 = r.MakeInnerSide(t, sv, 1, r.U(1, q), d, e1.EndVertexPtr(), VertexAt(R, r0 + q));
  mms_MesherEdge e3 = r.MakeInnerSide(t, sv, 0, 1, c3, e1.EndVertexPtr(), VertexAt(T, r.first_[2]));
  std::vector<std::unique_ptr<mms_MappableRg2D>> out;
  out.push_back(Piece(B, b0 + s, r.last_[0], R, r0, r0 + q, e2, 0, d - 1, e1, 0, a - 1));
  out.push_back(Piece(B, b0, b0 + s, e1, 0, a - 1, Flipped(e3), 0, c3 - 1, r.sides_[3], r.first_[3], r.last_[3]));
  out.push_back(Piece(e2, 0, d - 1, R, r0 + q, r.last_[1], T, r.first_[2], r.last_[2], e3, 0, c3 - 1));
  return out;
}

std::unique_ptr<msh_Mesh2D> mms_MappableRg2D::GenerateMesh(bool /*sideMesh*/) {
  ClassifyLayout();
  for (int i = 0; i < 4; ++i)
    if (sides_[i].IsNull() || NumNodes(i) < 2) Fail(kNoSides);
  mms_MeshBuilder2D out(*this);
  pieces_ = 1;
  grid_.clear();
  if (layout_ == 1)
    MeshGrid(out, &grid_);
  else if (layout_ == 2)
    MeshTransition(out);
  else if (int const turn = GradedRowsTurn(); turn >= 0)
    MeshGradedRows(out, turn);
  else {
    // Every piece is meshed: a growing work list, bounded only against a
    // split that would not end.
    // Pieces stay alive until the mesh is assembled.
    std::deque<std::unique_ptr<mms_MappableRg2D>> work;
    std::vector<std::unique_ptr<mms_MappableRg2D>> done;
    auto split = [&](mms_MappableRg2D const& r) {
      for (auto& p : r.Layout() == 3 ? r.SplitInFour() : r.SplitInThree()) work.push_back(std::move(p));
    };
    split(*this);
    pieces_ = 0;
    int limit = 16 + 4 * (NumNodes(0) + NumNodes(1) + NumNodes(2) + NumNodes(3));
    while (!work.empty()) {
      std::unique_ptr<mms_MappableRg2D> p = std::move(work.front());
      work.pop_front();
      if (++pieces_ > limit) Fail(kNoSplit);
      if (p->Layout() == 1)
        p->MeshGrid(out);
      else if (p->Layout() == 2)
        p->MeshTransition(out);
      else if (int const turn = p->GradedRowsTurn(); turn >= 0)
        p->MeshGradedRows(out, turn);
      else {
        --pieces_;
        split(*p);
      }
      done.push_back(std::move(p));
    }
  }
  return out.Finish(discrete_, pieces_ > 1);
}
