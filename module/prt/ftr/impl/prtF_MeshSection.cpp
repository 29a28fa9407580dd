#include "prtF_MeshSection.h"

#include <algorithm>
#include <cmath>

#include "omi_Primes.h"

namespace {
// Hexahedron numbering: the edges by their nodes, the faces by their edges.
int const edgeNodes[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
int const faceEdges[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 9, 4, 8}, {1, 10, 5, 9}, {2, 11, 6, 10}, {3, 8, 7, 11}};

// The two faces of each edge.
struct EdgeFaces {
  int faces[12][2];
  EdgeFaces() {
    int n[12] = {0};
    for (int f = 0; f < 6; ++f)
      for (int e : faceEdges[f]) faces[e][n[e]++] = f;
  }
  int Other(int edge, int face) const { return faces[edge][0] == face ? faces[edge][1] : faces[edge][0]; }
};
EdgeFaces const edgeFaces;

// Crossings this close (as a fraction of the edge) to a node snap onto it.
constexpr double kSnap = 0.001;

bool IsHexahedron(bme_ElementClass const& c) { return c.Topology().Dimension() == 3 && c.NumNodesPerElement() == 8; }
}  // namespace

prtF_MeshSection::prtF_MeshSection(bme_Mesh const& mesh, gsl_Point const& a, gsl_Point const& b, gsl_Point const& c,
                                   prtF_SectionLists* nodePoints, prtF_SectionLists* elementSections)
    : nodes_(mesh.ConstGetNodeData()), origin_(a), nodePoints_(nodePoints) {
  if (nodePoints) {
    nodePoints->clear();
    nodePoints->resize(std::size_t(mesh.NumNodes()));
  }
  if (elementSections) {
    elementSections->clear();
    elementSections->resize(std::size_t(mesh.NumElements()));
  }
  gsl_Vector normal = b - a;
  if (normal.IsZero()) return;
  z_ = normal.Normalized();
  // x towards the projection of c; any direction in the plane when c lies
  // on the normal through a.
  gsl_Vector toC = c - a;
  gsl_Vector inPlane = toC - z_ * toC.Dot(z_);
  if (inPlane.IsZero()) {
    gsl_Vector axis = std::fabs(z_.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
    inPlane = axis - z_ * axis.Dot(z_);
  }
  x_ = inPlane.Normalized();
  y_ = z_.Cross(x_);

  int const nn = nodes_.NumNodes();
  distance_.resize(std::size_t(nn));
  side_.resize(std::size_t(nn));
  for (int i = 0; i < nn; ++i) {
    double const* p = nodes_.Coords(i);
    distance_[std::size_t(i)] = (p[0] - a.x()) * z_.x() + (p[1] - a.y()) * z_.y() + (p[2] - a.z()) * z_.z();
    side_[std::size_t(i)] = distance_[std::size_t(i)] > 0.0 ? 1 : 0;
  }

  bme_ElementData const& elements = mesh.ConstGetElementData();
  struct Cut {
    int cls, index;
  };
  std::vector<Cut> cut;
  for (int k = 0; k < elements.NumClasses(); ++k) {
    bme_ElementClass const& cls = elements.Class(k);
    if (!IsHexahedron(cls)) continue;
    for (int i = 0; i < cls.NumElements(); ++i) {
      int const* row = cls.Connectivity(i);
      int above = 0;
      for (int v = 0; v < 8; ++v) above += side_[std::size_t(row[v])];
      if (above >= 1 && above <= 7) cut.push_back({k, i});
    }
  }
  cutElements_ = int(cut.size());
  if (cut.empty()) return;
  uint64_t const wanted = std::min<uint64_t>(uint64_t(20) * cut.size(), 4294967291u);
  table_.resize(omi_nextPrime(uint32_t(wanted)));
  nodePoint_.assign(std::size_t(nn), -1);

  // First pass: each edge once, its crossing where it is cut.
  for (Cut const& e : cut) {
    int const* row = elements.Class(e.cls).Connectivity(e.index);
    for (auto const& en : edgeNodes) {
      int na = row[en[0]], nb = row[en[1]];
      bool inserted = false;
      int slot = Find(std::min(na, nb), std::max(na, nb), inserted);
      if (!inserted || side_[std::size_t(na)] == side_[std::size_t(nb)]) continue;
      Edge& edge = table_[std::size_t(slot)];
      edge.cut = true;
      double da = std::fabs(distance_[std::size_t(na)]), db = std::fabs(distance_[std::size_t(nb)]);
      double s = db / (da + db);
      if (s > kSnap && 1.0 - s > kSnap) {
        double const* pa = nodes_.Coords(na);
        double const* pb = nodes_.Coords(nb);
        double p[3];
        for (int d = 0; d < 3; ++d) p[d] = s * pa[d] + (1.0 - s) * pb[d];
        edge.point = NewPoint(p);
      } else {
        int node = s <= kSnap ? nb : na;
        edge.snapped = node;
        int& shared = nodePoint_[std::size_t(node)];
        if (shared < 0) shared = NewPoint(nodes_.Coords(node));
        edge.point = shared;
      }
      Note(nodePoints_, na, edge.point);
      Note(nodePoints_, nb, edge.point);
    }
  }

  // Second pass: the loops of each cut element and their quadrilaterals.
  std::vector<std::vector<int>> loops;
  std::vector<int> kept;
  for (Cut const& e : cut) {
    int const* row = elements.Class(e.cls).Connectivity(e.index);
    int slots[12];
    for (int k = 0; k < 12; ++k) {
      int na = row[edgeNodes[k][0]], nb = row[edgeNodes[k][1]];
      bool inserted = false;
      slots[k] = Find(std::min(na, nb), std::max(na, nb), inserted);
    }
    Loops(row, slots, loops);
    kept.clear();
    Close(loops, kept);
    if (elementSections) {
      int global = elements.GlobalIndex(e.cls, e.index);
      std::unique_ptr<cow_List<int>>& list = (*elementSections)[std::size_t(global)];
      if (!list) list = std::make_unique<cow_List<int>>(6);
      for (int q : kept) list->Append(q);
    }
  }
}

int prtF_MeshSection::Find(int lo, int hi, bool& inserted) {
  uint32_t const size = uint32_t(table_.size());
  uint32_t const ulo = uint32_t(lo), uhi = uint32_t(hi);
  uint32_t const g = 16u * ulo * ulo + ulo;
  uint32_t const h = g + 256u * g * uhi;
  uint32_t slot = (h + 4096u * h * uhi) % size;
  uint32_t const step = 8u - ulo % 8u;
  for (uint32_t probe = 0; probe < size; ++probe) {
    Edge& e = table_[slot];
    if (!e.used) {
      e.lo = lo;
      e.hi = hi;
      e.used = true;
      inserted = true;
      return int(slot);
    }
    if (e.lo == lo && e.hi == hi) {
      inserted = false;
      return int(slot);
    }
    slot = uint32_t((uint64_t(slot) + step) % size);
  }
  // The table keeps its load at 0.6 or less: never reached.
  inserted = false;
  return int(slot);
}

int prtF_MeshSection::NewPoint(double const* p) {
  double v[3] = {p[0] - origin_.x(), p[1] - origin_.y(), p[2] - origin_.z()};
  points_.push_back(v[0] * x_.x() + v[1] * x_.y() + v[2] * x_.z());
  points_.push_back(v[0] * y_.x() + v[1] * y_.y() + v[2] * y_.z());
  return NumPoints() - 1;
}

void prtF_MeshSection::Note(prtF_SectionLists* lists, int index, int value) {
  if (!lists) return;
  std::unique_ptr<cow_List<int>>& list = (*lists)[std::size_t(index)];
  if (!list) list = std::make_unique<cow_List<int>>(6);
  // A point snapped onto a node comes from every cut edge at the node.
  if (!list->Contains(value)) list->Append(value);
}

void prtF_MeshSection::Loops(int const* row, int const (&slots)[12], std::vector<std::vector<int>>& loops) const {
  loops.clear();
  bool cut[12], taken[12];
  int count[6] = {0};
  for (int k = 0; k < 12; ++k) {
    cut[k] = table_[std::size_t(slots[k])].cut;
    taken[k] = false;
  }
  for (int f = 0; f < 6; ++f)
    for (int e : faceEdges[f]) count[f] += cut[e] ? 1 : 0;
  auto point = [&](int edge) { return table_[std::size_t(slots[edge])].point; };
  for (;;) {
    int face = -1, start = -1;
    for (int f = 0; f < 6 && face < 0; ++f) {
      if (count[f] <= 0) continue;
      for (int e : faceEdges[f])
        if (cut[e] && !taken[e]) {
          face = f;
          start = e;
          break;
        }
      // Counted but all taken: nothing is left to start from here.
      if (face < 0) count[f] = 0;
    }
    if (face < 0) return;
    std::vector<int> loop{point(start)};
    taken[start] = true;
    int entering = start;
    // Each step takes two crossings of a face: twelve edges bound the walk.
    for (int step = 0; step < 12; ++step) {
      int leave = -1;
      if (count[face] == 4) {
        int const* fe = faceEdges[face];
        double centre = 0.0;
        for (int k : {0, 2})
          for (int v : edgeNodes[fe[k]]) centre += distance_[std::size_t(row[v])] / 4.0;
        char centreSide = centre > 0.0 ? 1 : 0;
        int through = edgeNodes[entering][side_[std::size_t(row[edgeNodes[entering][0]])] != centreSide ? 0 : 1];
        for (int e : faceEdges[face])
          if (e != entering && (edgeNodes[e][0] == through || edgeNodes[e][1] == through)) leave = e;
      } else if (count[face] == 2) {
        for (int k = 3; k >= 0 && leave < 0; --k) {
          int e = faceEdges[face][k];
          if (e != entering && cut[e] && !taken[e]) leave = e;
        }
        if (leave < 0 && std::find(faceEdges[face], faceEdges[face] + 4, start) != faceEdges[face] + 4) leave = start;
      }
      if (leave < 0) break;
      loop.push_back(point(leave));
      taken[leave] = true;
      count[face] -= 2;
      if (leave == start) break;
      face = edgeFaces.Other(leave, face);
      entering = leave;
    }
    loops.push_back(std::move(loop));
  }
}

void prtF_MeshSection::Close(std::vector<std::vector<int>> const& loops, std::vector<int>& kept) {
  auto candidate = [&](int q0, int q1, int q2, int q3) {
    if (q0 == q2 || q1 == q3 || (q0 == q3 && q1 == q2) || (q0 == q1 && q2 == q3)) return;
    int q[4] = {q0, q1, q2, q3};
    Orient(q);
    quads_.insert(quads_.end(), q, q + 4);
    kept.push_back(int(quads_.size() / 4) - 1);
  };
  if (loops.size() == 1) {
    std::vector<int> const& loop = loops.front();
    int crossings = int(loop.size()) - 1;
    if (crossings > 4) {
      int c = Centroid(loop);
      for (int i = 0; i < crossings; ++i) candidate(c, loop[std::size_t(i)], loop[std::size_t(i) + 1], loop[std::size_t(i) + 1]);
    } else if (crossings >= 3) {
      candidate(loop[1], loop[2], loop[3], loop[0]);
    }
    return;
  }
  for (std::vector<int> const& loop : loops) {
    int crossings = int(loop.size()) - 1;
    if (crossings == 3 || crossings == 4) candidate(loop[0], loop[1], loop[2], loop[3]);
  }
}

int prtF_MeshSection::Centroid(std::vector<int> const& loop) {
  int const n = int(loop.size()) - 1;
  auto at = [&](int i, int d) { return points_[std::size_t(loop[std::size_t(i)]) * 2 + std::size_t(d)]; };
  double cx = 0.0, cy = 0.0;
  for (int i = 0; i < n; ++i) {
    cx += at(i, 0) / n;
    cy += at(i, 1) / n;
  }
  for (int pass = 0; pass < 5; ++pass) {
    double area = 0.0, gx = 0.0, gy = 0.0;
    for (int i = 0; i < n; ++i) {
      double ax = at(i, 0) - cx, ay = at(i, 1) - cy, bx = at(i + 1, 0) - cx, by = at(i + 1, 1) - cy;
      double t = std::fabs(ax * by - ay * bx) / 2.0;
      area += t;
      gx += t * (cx + at(i, 0) + at(i + 1, 0)) / 3.0;
      gy += t * (cy + at(i, 1) + at(i + 1, 1)) / 3.0;
    }
    if (area <= 0.0) break;
    cx = gx / area;
    cy = gy / area;
  }
  points_.push_back(cx);
  points_.push_back(cy);
  return NumPoints() - 1;
}

void prtF_MeshSection::Orient(int* q) const {
  auto x = [&](int i) { return points_[std::size_t(q[i]) * 2]; };
  auto y = [&](int i) { return points_[std::size_t(q[i]) * 2 + 1]; };
  // (midpoint of 1-2 minus that of 3-0) x (midpoint of 2-3 minus that of 0-1).
  double ux = (x(1) + x(2) - x(3) - x(0)) / 2.0, uy = (y(1) + y(2) - y(3) - y(0)) / 2.0;
  double vx = (x(2) + x(3) - x(0) - x(1)) / 2.0, vy = (y(2) + y(3) - y(0) - y(1)) / 2.0;
  if (ux * vy - uy * vx >= 0.0) return;
  if (q[2] == q[3]) std::swap(q[0], q[1]);
  else if (q[1] == q[2]) std::swap(q[1], q[3]);
  else std::reverse(q, q + 4);
}
