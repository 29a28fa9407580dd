#include "gml_FaceFacets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Pnt2d.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include "cax_Body.h"

namespace {

// Union of facet node copies: the lowest index stands for all.
struct NodeUnion {
  std::vector<int> up;
  explicit NodeUnion(int n) : up(std::size_t(n)) { std::iota(up.begin(), up.end(), 0); }
  int Find(int i) {
    while (up[std::size_t(i)] != i) i = up[std::size_t(i)] = up[std::size_t(up[std::size_t(i)])];
    return i;
  }
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a != b) up[std::size_t(std::max(a, b))] = std::min(a, b);
  }
};

double Distance(gp_Pnt const& p, gsl_Point const& q) {
  return std::sqrt((p.X() - q.x()) * (p.X() - q.x()) + (p.Y() - q.y()) * (p.Y() - q.y()) +
                   (p.Z() - q.z()) * (p.Z() - q.z()));
}

}  // namespace

bool gml_FacetFace(gml_FaceGI const* face, int attempt, double size, gml_FaceFacets& out) {
  out = gml_FaceFacets();
  if (!face) return false;
  TopoDS_Face original = TopoDS::Face(face->Shape());
  BRepBuilderAPI_Copy copier(original, true, false);
  TopoDS_Face copy = TopoDS::Face(copier.Shape());
  Bnd_Box box;
  BRepBndLib::Add(original, box, false);
  double diagonal = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
  double deflection = size > 0.0 ? 0.05 * size : 0.01 * diagonal;
  double angle = 0.5 / double(std::max(1, attempt));
  bool meshed = cax_RunGuarded([&] {
    BRepMesh_IncrementalMesh mesher(copy, deflection, false, angle, false);
    return mesher.IsDone();
  });
  if (!meshed) return false;
  TopLoc_Location loc;
  Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(copy, loc);
  if (tri.IsNull() || tri->NbTriangles() == 0 || !tri->HasUVNodes()) return false;
  gp_Trsf trsf = loc.Transformation();
  int n = tri->NbNodes();

  // The face's coedges by the copy's edges.
  std::vector<gml_CoedgeGI const*> coedgeOf;
  TopTools_DataMapOfShapeInteger edgeIndex;
  for (gml_CoedgeGI const* c : face->Coedges()) {
    TopoDS_Shape e = copier.ModifiedShape(c->Edge()->Shape());
    if (!edgeIndex.IsBound(e)) {
      edgeIndex.Bind(e, int(coedgeOf.size()));
      coedgeOf.push_back(c);
    }
  }

  std::vector<gml_FacetNode> nodes(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    gml_FacetNode& node = nodes[std::size_t(i - 1)];
    gp_Pnt p = tri->Node(i).Transformed(trsf);
    gp_Pnt2d uv = tri->UVNode(i);
    node.xyz = {p.X(), p.Y(), p.Z()};
    node.u = uv.X();
    node.v = uv.Y();
    node.parentKind = gml_FaceKind;
    node.parent = face;
  }
  NodeUnion same(n);
  // Edge polygons: inner nodes on the edge, end nodes at its vertices. A
  // seam has two polygons with the same parameters; a collapsed edge puts
  // every node on its vertex.
  std::map<int, std::vector<std::pair<double, int>>> firstPolygon;  // edge index -> (param, node)
  std::map<gml_VertexGI const*, int> vertexNode;
  for (TopExp_Explorer ex(copy, TopAbs_EDGE); ex.More(); ex.Next()) {
    TopoDS_Edge edge = TopoDS::Edge(ex.Current());
    if (!edgeIndex.IsBound(edge)) continue;
    int index = edgeIndex.Find(edge);
    gml_CoedgeGI const* coedge = coedgeOf[std::size_t(index)];
    gml_EdgeGI const* gedge = coedge->Edge();
    Handle(Poly_PolygonOnTriangulation) poly = BRep_Tool::PolygonOnTriangulation(edge, tri, loc);
    if (poly.IsNull()) continue;
    int m = poly->NbNodes();
    bool degenerate = BRep_Tool::Degenerated(edge);
    auto vertexAt = [&](int node) -> gml_VertexGI const* {
      gp_Pnt p(nodes[std::size_t(node)].xyz[0], nodes[std::size_t(node)].xyz[1], nodes[std::size_t(node)].xyz[2]);
      gml_VertexGI const* s = gedge->StartVertex();
      gml_VertexGI const* e = gedge->EndVertex();
      if (!s) return e;
      if (!e) return s;
      return Distance(p, s->Point()) <= Distance(p, e->Point()) ? s : e;
    };
    std::vector<std::pair<double, int>> row;
    for (int k = 1; k <= m; ++k) {
      int node = poly->Node(k) - 1;
      double t = poly->HasParameters() ? poly->Parameter(k) : 0.0;
      bool end = k == 1 || k == m;
      if (end || degenerate) {
        gml_VertexGI const* v = vertexAt(node);
        if (!v) continue;
        gml_FacetNode& fn = nodes[std::size_t(node)];
        fn.parentKind = gml_VertexKind;
        fn.parent = v;
        fn.param = -1e8;
        auto it = vertexNode.find(v);
        if (it == vertexNode.end())
          vertexNode[v] = node;
        else
          same.Join(it->second, node);
        continue;
      }
      gml_FacetNode& fn = nodes[std::size_t(node)];
      fn.parentKind = gml_CoedgeKind;
      fn.parent = coedge;
      fn.param = t;
      row.push_back({t, node});
    }
    if (degenerate) continue;
    auto first = firstPolygon.find(index);
    if (first == firstPolygon.end()) {
      firstPolygon[index] = row;
      continue;
    }
    // The seam's second polygon: join node for node by parameter.
    std::vector<std::pair<double, int>> a = first->second, b = row;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) same.Join(a[k].second, b[k].second);
  }

  // At a vertex where the surface is singular (a cone's apex, a pole) the
  // faceter may leave several nodes: they are the vertex's node.
  {
    BRepAdaptor_Surface surface(copy, false);
    Handle(ShapeAnalysis_Surface) analysis;
    double tol = std::max(BRep_Tool::Tolerance(copy), 1e-7);
    for (gml_VertexGI const* v : face->Vertices()) {
      gsl_Point q = v->Point();
      // The vertex's own facet node holds its parameters; a projection
      // (which first samples the whole surface) only for a vertex without.
      gp_Pnt2d uv;
      auto const at = vertexNode.find(v);
      if (at != vertexNode.end()) {
        uv.SetCoord(nodes[std::size_t(at->second)].u, nodes[std::size_t(at->second)].v);
      } else {
        if (analysis.IsNull()) analysis = new ShapeAnalysis_Surface(BRep_Tool::Surface(copy));
        uv = analysis->ValueOfUV(gp_Pnt(q.x(), q.y(), q.z()), tol);
      }
      gp_Pnt p;
      gp_Vec du, dv;
      surface.D1(uv.X(), uv.Y(), p, du, dv);
      if (du.Crossed(dv).Magnitude() > 1e-9 * std::max(1.0, du.Magnitude() * dv.Magnitude())) continue;
      int first = -1;
      auto it = vertexNode.find(v);
      if (it != vertexNode.end()) first = it->second;
      for (int i = 0; i < n; ++i) {
        gml_FacetNode const& fn = nodes[std::size_t(i)];
        if (Distance(gp_Pnt(fn.xyz[0], fn.xyz[1], fn.xyz[2]), q) > tol) continue;
        if (first < 0) {
          first = i;
          vertexNode[v] = i;
        } else {
          same.Join(first, i);
        }
      }
    }
  }

  // Compact the representatives; drop triangles that collapse.
  std::vector<int> number(std::size_t(n), -1);
  for (int i = 0; i < n; ++i) {
    int r = same.Find(i);
    if (number[std::size_t(r)] < 0) {
      number[std::size_t(r)] = int(out.nodes.size());
      gml_FacetNode node = nodes[std::size_t(r)];
      out.nodes.push_back(node);
    }
    number[std::size_t(i)] = number[std::size_t(r)];
  }
  // A representative joined with a vertex copy is that vertex's node.
  for (auto const& [v, node] : vertexNode) {
    gml_FacetNode& fn = out.nodes[std::size_t(number[std::size_t(node)])];
    fn.parentKind = gml_VertexKind;
    fn.parent = v;
  }
  bool reversed = copy.Orientation() == TopAbs_REVERSED;
  for (int i = 1; i <= tri->NbTriangles(); ++i) {
    int a, b, c;
    tri->Triangle(i).Get(a, b, c);
    a = number[std::size_t(a - 1)];
    b = number[std::size_t(b - 1)];
    c = number[std::size_t(c - 1)];
    if (a == b || b == c || a == c) continue;
    if (reversed) std::swap(b, c);
    out.triangles.push_back({a, b, c});
  }
  return !out.triangles.empty();
}

gml_FaceSurface::gml_FaceSurface(gml_FaceGI const* face)
    : adaptor_(TopoDS::Face(face->Shape()), false),
      analysis_(new ShapeAnalysis_Surface(BRep_Tool::Surface(TopoDS::Face(face->Shape())))) {
  reversed_ = face->Shape().Orientation() == TopAbs_REVERSED;
  plane_ = adaptor_.GetType() == GeomAbs_Plane;
  flat_ = plane_ && face->Shape().Location().IsIdentity();
  if (flat_) {
    flatPlane_ = adaptor_.Plane();
    flatToLocal_.SetTransformation(flatPlane_.Position());
  }
  tolerance_ = std::max(1e-9, BRep_Tool::Tolerance(TopoDS::Face(face->Shape())) * 0.1);
}

gsl_Vector gml_FaceSurface::Point(double u, double v) const {
  gp_Pnt p = flat_ ? ElSLib::Value(u, v, flatPlane_) : adaptor_.Value(u, v);
  return {p.X(), p.Y(), p.Z()};
}

gsl_Vector gml_FaceSurface::Normal(double u, double v) const {
  gp_Pnt p;
  gp_Vec du, dv;
  if (flat_) {
    du = gp_Vec(flatPlane_.Position().XDirection());
    dv = gp_Vec(flatPlane_.Position().YDirection());
  } else {
    adaptor_.D1(u, v, p, du, dv);
  }
  gp_Vec n = du.Crossed(dv);
  // At a pole or an apex the normal is not defined.
  if (n.Magnitude() <= 1e-9 * std::max(1e-300, du.Magnitude() * dv.Magnitude()) || n.Magnitude() < 1e-300)
    return {0.0, 0.0, 0.0};
  n.Normalize();
  if (reversed_) n.Reverse();
  return {n.X(), n.Y(), n.Z()};
}

bool gml_FaceSurface::Shrinks(double u, double v) const {
  if (flat_) return false;
  gp_Pnt p;
  gp_Vec du, dv;
  adaptor_.D1(u, v, p, du, dv);
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  BRepTools::UVBounds(adaptor_.Face(), u0, u1, v0, v1);
  return du.Magnitude() * (u1 - u0) <= tolerance_ || dv.Magnitude() * (v1 - v0) <= tolerance_;
}

bool gml_FaceSurface::FlatFrame(gsl_Vector& origin, gsl_Vector& uDir, gsl_Vector& vDir) const {
  if (!flat_) return false;
  gp_Ax3 const& frame = flatPlane_.Position();
  origin = {frame.Location().X(), frame.Location().Y(), frame.Location().Z()};
  uDir = {frame.XDirection().X(), frame.XDirection().Y(), frame.XDirection().Z()};
  vDir = {frame.YDirection().X(), frame.YDirection().Y(), frame.YDirection().Z()};
  return true;
}

gsl_Vector gml_FaceSurface::Project(gsl_Vector const& p, double& u, double& v) const {
  gp_Pnt q(p[0], p[1], p[2]);
  if (flat_) {
    gp_Pnt const local = q.Transformed(flatToLocal_);
    u = local.X();
    v = local.Y();
    gp_Pnt r = ElSLib::Value(u, v, flatPlane_);
    return {r.X(), r.Y(), r.Z()};
  }
  gp_Pnt2d uv = analysis_->NextValueOfUV(gp_Pnt2d(u, v), q, tolerance_);
  u = uv.X();
  v = uv.Y();
  gp_Pnt r = adaptor_.Value(u, v);
  return {r.X(), r.Y(), r.Z()};
}
