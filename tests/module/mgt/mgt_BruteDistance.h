#pragma once
// A distance search independent of the evaluators, for the mesh tools'
// tests: point, segment and triangle distances by plain vector algebra, the
// skin triangles of a mesh, the brute-force separation of two skins, and
// OpenCASCADE triangulations of shapes as three-node shell meshes.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include "bme_ElementData.h"
#include "bme_Mesh.h"
#include "bme_NodeData.h"
#include "gsl_Geometry.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"


using V3 = std::array<double, 3>;
inline V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 Cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
inline V3 Lerp(V3 a, V3 b, double s) { return {a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), a[2] + s * (b[2] - a[2])}; }
inline double Norm(V3 a) { return std::sqrt(Dot(a, a)); }

inline double PointSegment(V3 p, V3 a, V3 b) {
  V3 const d = Sub(b, a);
  double const l = Dot(d, d);
  double s = l > 0 ? Dot(Sub(p, a), d) / l : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return Norm(Sub(p, Lerp(a, b, s)));
}

// The distance of a point to a triangle: the plane when the foot falls
// inside (by the signs of the three sub-triangle normals), else a side.
inline double PointTriangle(V3 p, V3 const (&t)[3]) {
  V3 const n = Cross(Sub(t[1], t[0]), Sub(t[2], t[0]));
  double const nn = Norm(n);
  if (nn > 0) {
    double const d = Dot(Sub(p, t[0]), n) / nn;
    V3 const f = {p[0] - d * n[0] / nn, p[1] - d * n[1] / nn, p[2] - d * n[2] / nn};
    bool inside = true;
    for (int i = 0; i < 3; ++i) inside = inside && Dot(Cross(Sub(t[(i + 1) % 3], t[i]), Sub(f, t[i])), n) >= 0;
    if (inside) return std::fabs(d);
  }
  return std::min({PointSegment(p, t[0], t[1]), PointSegment(p, t[1], t[2]), PointSegment(p, t[2], t[0])});
}

// Segment to segment by a golden-section search along the first: the
// distance of a point moving along it to the second is convex.
inline double SegmentSegment(V3 a, V3 b, V3 c, V3 d) {
  double lo = 0, hi = 1;
  for (int i = 0; i < 80; ++i) {
    double const m1 = lo + (hi - lo) * 0.381966, m2 = hi - (hi - lo) * 0.381966;
    if (PointSegment(Lerp(a, b, m1), c, d) < PointSegment(Lerp(a, b, m2), c, d))
      hi = m2;
    else
      lo = m1;
  }
  return std::min({PointSegment(Lerp(a, b, 0.5 * (lo + hi)), c, d), PointSegment(a, c, d), PointSegment(b, c, d)});
}

// Segment to triangle, 0 when the segment pierces it.
inline double SegmentTriangle(V3 a, V3 b, V3 const (&t)[3]) {
  V3 const n = Cross(Sub(t[1], t[0]), Sub(t[2], t[0]));
  double const da = Dot(Sub(a, t[0]), n), db = Dot(Sub(b, t[0]), n);
  if ((da < 0) != (db < 0) && da != db) {
    V3 const x = Lerp(a, b, da / (da - db));
    if (PointTriangle(x, t) < 1e-12) return 0.0;
  }
  return std::min({PointTriangle(a, t), PointTriangle(b, t), SegmentSegment(a, b, t[0], t[1]),
                   SegmentSegment(a, b, t[1], t[2]), SegmentSegment(a, b, t[2], t[0])});
}

// The triangles of the skin (free faces of solids, shell faces) of a mesh:
// corners only, quadrilaterals cut in two.
inline std::vector<std::array<V3, 3>> SkinTriangles(bme_Mesh const& mesh) {
  std::vector<std::array<V3, 3>> out;
  std::map<std::vector<int>, std::pair<int, std::vector<int>>> faces = tst_SolidFaces(mesh);
  bme_ElementData const& el = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  auto at = [&](int n) { return V3{nd.Coords(n)[0], nd.Coords(n)[1], nd.Coords(n)[2]}; };
  auto add = [&](std::vector<int> const& c) {
    out.push_back({at(c[0]), at(c[1]), at(c[2])});
    if (c.size() == 4) out.push_back({at(c[0]), at(c[2]), at(c[3])});
  };
  for (auto const& [key, use] : faces)
    if (use.first == 1) add(use.second);
  for (int e = 0; e < el.NumElements(); ++e) {
    if (el.Topology(e).Dimension() != 2) continue;
    int const* c = el.Connectivity(e);
    std::vector<int> corners(c, c + el.Topology(e).NumCorners());
    add(corners);
  }
  return out;
}

// Boxes of points, and the least distance between two boxes: no points
// inside them lie nearer each other than that.
using Box3 = std::array<V3, 2>;
template <class Points>
Box3 BoxOf(Points const& points) {
  Box3 bx{points[0], points[0]};
  for (auto const& p : points)
    for (int i = 0; i < 3; ++i) {
      bx[0][i] = std::min(bx[0][i], p[i]);
      bx[1][i] = std::max(bx[1][i], p[i]);
    }
  return bx;
}
inline std::vector<Box3> TriangleBoxes(std::vector<std::array<V3, 3>> const& ts) {
  std::vector<Box3> out;
  out.reserve(ts.size());
  for (auto const& t : ts) out.push_back(BoxOf(t));
  return out;
}
inline double BoxGap(Box3 const& u, Box3 const& v) {
  double g = 0;
  for (int i = 0; i < 3; ++i) {
    double const d = std::max({0.0, u[0][i] - v[1][i], v[0][i] - u[1][i]});
    g += d * d;
  }
  return std::sqrt(g);
}

// The smallest distance between the two skins: every side of every
// triangle of one against every triangle of the other, both ways; pairs
// whose boxes lie farther apart than the best so far are passed over.
inline double BruteSeparation(bme_Mesh const& a, bme_Mesh const& b) {
  auto const ta = SkinTriangles(a), tb = SkinTriangles(b);
  auto const ba = TriangleBoxes(ta), bb = TriangleBoxes(tb);
  double best = 1e300;
  for (auto const& s : ta)
    for (auto const& t : tb)
      for (auto const& p : s)
        for (auto const& q : t) best = std::min(best, Norm(Sub(p, q)));
  auto sweep = [&](std::vector<std::array<V3, 3>> const& from, std::vector<Box3> const& fromBoxes,
                   std::vector<std::array<V3, 3>> const& to, std::vector<Box3> const& toBoxes) {
    for (std::size_t i = 0; i < from.size(); ++i)
      for (std::size_t j = 0; j < to.size(); ++j) {
        if (BoxGap(fromBoxes[i], toBoxes[j]) >= best) continue;
        V3 const tri[3] = {to[j][0], to[j][1], to[j][2]};
        for (int k = 0; k < 3; ++k) best = std::min(best, SegmentTriangle(from[i][k], from[i][(k + 1) % 3], tri));
      }
  };
  sweep(ta, ba, tb, bb);
  sweep(tb, bb, ta, ba);
  return best;
}

// The faces of the shape triangulated by OpenCASCADE as three-node shells.
inline std::unique_ptr<ome_Mesh> Triangulated(TopoDS_Shape const& shape, double deflection, gsl_Vector const& shift) {
  BRepMesh_IncrementalMesh mesher(shape, deflection, false, 0.5, false);
  auto nodes = std::make_unique<bme_NodeData>();
  std::vector<int> rows;
  for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
    TopoDS_Face const& face = TopoDS::Face(x.Current());
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) continue;
    int const base = nodes->NumNodes();
    for (int i = 1; i <= tri->NbNodes(); ++i) {
      gp_Pnt const p = tri->Node(i).Transformed(loc.Transformation());
      nodes->Append(p.X() + shift.x(), p.Y() + shift.y(), p.Z() + shift.z());
    }
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int n1, n2, n3;
      tri->Triangle(i).Get(n1, n2, n3);
      rows.insert(rows.end(), {base + n1 - 1, base + n2 - 1, base + n3 - 1});
    }
  }
  int const count = int(rows.size()) / 3;
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, "S3R", std::move(rows)));
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}


// The box of the mesh's nodes.
inline gsl_BBox NodeExtent(bme_Mesh const& mesh) {
  gsl_BBox extent;
  for (int n = 0; n < mesh.NumNodes(); ++n) {
    double const* c = mesh.ConstGetNodeData().Coords(n);
    extent.Add(gsl_Point(c[0], c[1], c[2]));
  }
  return extent;
}
