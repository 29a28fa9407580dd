#include "mgr_MeshSizeChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>

#include "shp_Topology.h"

namespace {

using Point = std::array<double, 3>;

// Corner edges and faces of the hexahedron and the wedge, corners numbered
// as a layer's ring and then the ring above it.
constexpr int kHexEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr int kWedgeEdges[9][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
constexpr int kTetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
std::vector<std::vector<int>> const kHexFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                 {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
std::vector<std::vector<int>> const kWedgeFaces = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
std::vector<std::vector<int>> const kTetFaces = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};

double Distance(Point const& a, Point const& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

Point Mid(Point const& a, Point const& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

mgr_SizeSpread Spread(std::vector<double> v) {
  mgr_SizeSpread s;
  s.count = int(v.size());
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.least = v.front();
  s.most = v.back();
  return s;
}

// An edge of the shape with its curve and box, to test points against.
struct ShapeEdge {
  TopoDS_Edge edge;
  Bnd_Box box;
  double length = 0.0;
  bool On(Point const& p, double tol) const {
    if (box.IsOut(gp_Pnt(p[0], p[1], p[2]))) return false;
    double first = 0, last = 0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) return false;
    GeomAPI_ProjectPointOnCurve proj(gp_Pnt(p[0], p[1], p[2]), curve, first, last);
    double best = 1e300;
    if (proj.NbPoints() > 0) best = proj.LowerDistance();
    best = std::min(best, curve->Value(first).Distance(gp_Pnt(p[0], p[1], p[2])));
    best = std::min(best, curve->Value(last).Distance(gp_Pnt(p[0], p[1], p[2])));
    return best <= tol;
  }
};

struct ShapeFace {
  TopoDS_Face face;
  Bnd_Box box;
  Handle(Geom_Surface) surface;
  std::shared_ptr<BRepTopAdaptor_FClass2d> classifier;  // built once a face
  bool On(Point const& p, double tol) const {
    if (box.IsOut(gp_Pnt(p[0], p[1], p[2]))) return false;
    GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p[0], p[1], p[2]), surface);
    if (proj.NbPoints() == 0 || proj.LowerDistance() > tol) return false;
    double u = 0, v = 0;
    proj.LowerDistanceParameters(u, v);
    return classifier->Perform(gp_Pnt2d(u, v)) != TopAbs_OUT;
  }
};

// Signed volume of a closed polyhedron from its faces (each a ring of
// points), fanned from the face centroids.
double PolyhedronVolume(std::vector<Point> const& p, std::vector<std::vector<int>> const& faces) {
  double v = 0.0;
  for (std::vector<int> const& f : faces) {
    Point c{0, 0, 0};
    for (int i : f)
      for (int k = 0; k < 3; ++k) c[k] += p[std::size_t(i)][k] / double(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
      Point const& a = p[std::size_t(f[i])];
      Point const& b = p[std::size_t(f[(i + 1) % f.size()])];
      v += (c[0] * (a[1] * b[2] - a[2] * b[1]) - c[1] * (a[0] * b[2] - a[2] * b[0]) + c[2] * (a[0] * b[1] - a[1] * b[0])) /
           6.0;
    }
  }
  return v;
}

}  // namespace

double mgr_ShapeVolume(TopoDS_Shape const& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

double mgr_Diagonal(TopoDS_Shape const& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
}

mgr_MeshSizes mgr_MeasureSizes(bme_Mesh const& mesh, TopoDS_Shape const& shape, double tolerance) {
  mgr_MeshSizes out;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  auto at = [&](int node) {
    double const* c = nd.Coords(node);
    return Point{c[0], c[1], c[2]};
  };
  // Solid elements: volumes, every edge once, faces counted to find the
  // boundary.
  std::map<std::pair<int, int>, double> edges;
  std::map<std::vector<int>, std::pair<int, std::vector<int>>> faces;  // sorted nodes -> uses, ring
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    if (t.Dimension() != 3) continue;
    int const* conn = ed.Connectivity(e);
    int const nc = t.NumCorners();
    std::vector<std::pair<int, int>> elementEdges;
    std::vector<std::vector<int>> const* elementFaces = nullptr;
    if (nc == 8) {
      for (auto const& p : kHexEdges) elementEdges.push_back({p[0], p[1]});
      elementFaces = &kHexFaces;
    } else if (nc == 6) {
      for (auto const& p : kWedgeEdges) elementEdges.push_back({p[0], p[1]});
      elementFaces = &kWedgeFaces;
    } else if (nc == 4) {
      for (auto const& p : kTetEdges) elementEdges.push_back({p[0], p[1]});
      elementFaces = &kTetFaces;
    } else {
      continue;
    }
    ++out.solids;
    std::vector<Point> corners;
    for (int i = 0; i < nc; ++i) corners.push_back(at(conn[i]));
    out.volume += std::fabs(PolyhedronVolume(corners, *elementFaces));
    for (auto const& [a, b] : elementEdges) {
      int const na = conn[a], nb = conn[b];
      edges[{std::min(na, nb), std::max(na, nb)}] = Distance(corners[std::size_t(a)], corners[std::size_t(b)]);
    }
    for (std::vector<int> const& f : *elementFaces) {
      std::vector<int> ring;
      for (int i : f) ring.push_back(conn[i]);
      std::vector<int> key = ring;
      std::sort(key.begin(), key.end());
      auto& entry = faces[key];
      ++entry.first;
      entry.second = ring;
    }
  }
  for (auto const& [key, length] : edges) out.elementEdges.push_back(length);

  // The boundary's element edges.
  std::map<std::pair<int, int>, double> boundary;
  for (auto const& [key, entry] : faces) {
    if (entry.first != 1) continue;
    std::vector<int> const& ring = entry.second;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      int const a = ring[i], b = ring[(i + 1) % ring.size()];
      std::pair<int, int> k{std::min(a, b), std::max(a, b)};
      boundary[k] = edges[k];
    }
  }

  std::vector<ShapeEdge> shapeEdges;
  for (TopExp_Explorer x(shape, TopAbs_EDGE); x.More(); x.Next()) {
    ShapeEdge s;
    s.edge = TopoDS::Edge(x.Current());
    if (BRep_Tool::Degenerated(s.edge)) continue;
    bool seen = false;
    for (ShapeEdge const& o : shapeEdges) seen = seen || o.edge.IsSame(s.edge);
    if (seen) continue;
    BRepBndLib::Add(s.edge, s.box);
    s.box.Enlarge(tolerance);
    BRepAdaptor_Curve curve(s.edge);
    s.length = GCPnts_AbscissaPoint::Length(curve);
    shapeEdges.push_back(s);
  }
  std::vector<ShapeFace> shapeFaces;
  for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
    ShapeFace s;
    s.face = TopoDS::Face(x.Current());
    bool seen = false;
    for (ShapeFace const& o : shapeFaces) seen = seen || o.face.IsSame(s.face);
    if (seen) continue;
    BRepBndLib::Add(s.face, s.box);
    s.box.Enlarge(tolerance);
    s.surface = BRep_Tool::Surface(s.face);
    s.classifier = std::make_shared<BRepTopAdaptor_FClass2d>(s.face, 1e-7);
    shapeFaces.push_back(s);
  }
  std::vector<std::vector<double>> alongEdges(shapeEdges.size()), onFaces(shapeFaces.size());
  for (auto const& [key, length] : boundary) {
    Point const a = at(key.first), b = at(key.second), m = Mid(a, b);
    bool onEdge = false;
    for (std::size_t i = 0; i < shapeEdges.size(); ++i)
      if (shapeEdges[i].On(a, tolerance) && shapeEdges[i].On(b, tolerance) &&
          shapeEdges[i].On(m, tolerance + 0.2 * length)) {
        alongEdges[i].push_back(length);
        onEdge = true;
        break;
      }
    if (onEdge) continue;
    for (std::size_t i = 0; i < shapeFaces.size(); ++i)
      if (shapeFaces[i].On(m, tolerance + 0.2 * length) && shapeFaces[i].On(a, tolerance) &&
          shapeFaces[i].On(b, tolerance)) {
        onFaces[i].push_back(length);
        break;
      }
  }
  for (std::size_t i = 0; i < shapeEdges.size(); ++i) {
    out.edges.push_back(Spread(alongEdges[i]));
    out.edgeLengths.push_back(shapeEdges[i].length);
  }
  for (std::vector<double> const& v : onFaces) out.faces.push_back(Spread(v));
  return out;
}

std::string mgr_SizeFaults(mgr_MeshSizes const& sizes, double h, mgr_SizeLimits const& limits) {
  std::ostringstream s;
  for (std::size_t i = 0; i < sizes.edges.size(); ++i) {
    mgr_SizeSpread const& e = sizes.edges[i];
    double const length = i < sizes.edgeLengths.size() ? sizes.edgeLengths[i] : 0.0;
    if (length < 2.0 * h) continue;
    if (e.count == 0) {
      s << "edge " << i << " (length " << length << "): no element edges along it\n";
      continue;
    }
    if (e.median < limits.low * h || e.median > limits.high * h || e.most > limits.most * h)
      s << "edge " << i << " (length " << length << "): " << e.count << " elements, median " << e.median / h
        << " h, range " << e.least / h << " to " << e.most / h << " h\n";
  }
  for (std::size_t i = 0; i < sizes.faces.size(); ++i) {
    mgr_SizeSpread const& f = sizes.faces[i];
    if (f.count < 8) continue;
    if (std::fabs(f.median - h) > limits.faceTolerance * h)
      s << "face " << i << ": median " << f.median / h << " h over " << f.count << " element edges, range "
        << f.least / h << " to " << f.most / h << " h\n";
  }
  return s.str();
}
