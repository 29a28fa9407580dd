#include "gml_FaceUnion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepLib.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pln.hxx>

#include "gml_GeometricModel.h"

namespace {
// The one solid of a solid or of a compound holding only it, else null.
TopoDS_Shape OneSolid(TopoDS_Shape const& s) {
  if (s.IsNull()) return TopoDS_Shape();
  if (s.ShapeType() == TopAbs_SOLID) return s;
  if (s.ShapeType() != TopAbs_COMPOUND) return TopoDS_Shape();
  TopoDS_Shape only;
  int n = 0;
  for (TopoDS_Iterator it(s); it.More(); it.Next()) {
    only = it.Value();
    ++n;
  }
  return n == 1 && only.ShapeType() == TopAbs_SOLID ? only : TopoDS_Shape();
}

// The plane of a planar face and its outward normal (the face's orientation
// taken into account); false for any other face.
bool PlaneOf(TopoDS_Face const& f, gp_Pln& plane, gp_Dir& normal) {
  TopLoc_Location at;
  Handle(Geom_Surface) s = BRep_Tool::Surface(f, at);
  Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(s);
  if (p.IsNull()) return false;
  plane = p->Pln().Transformed(at.Transformation());
  gp_Ax3 const& ax = plane.Position();
  normal = ax.XDirection().Crossed(ax.YDirection());
  if (f.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

bool IsLine(TopoDS_Edge const& e) {
  double first, last;
  TopLoc_Location at;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, at, first, last);
  return !c.IsNull() && c->DynamicType() == STANDARD_TYPE(Geom_Line);
}

// Whether the segment pq meets the box (Liang-Barsky clipping).
bool SegmentMeets(gp_Pnt const& p, gp_Pnt const& q, Bnd_Box const& box) {
  double lo[3], hi[3];
  box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  double a = 0.0, b = 1.0;
  double const from[3] = {p.X(), p.Y(), p.Z()}, d[3] = {q.X() - p.X(), q.Y() - p.Y(), q.Z() - p.Z()};
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0) {
      if (from[k] < lo[k] || from[k] > hi[k]) return false;
      continue;
    }
    double t0 = (lo[k] - from[k]) / d[k], t1 = (hi[k] - from[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    a = std::max(a, t0);
    b = std::min(b, t1);
    if (a > b) return false;
  }
  return true;
}

// The boxes of the model's faces: those of planar faces bounded by straight
// edges from their vertices (such a face lies within their hull), others
// by the kernel.
class FaceBoxes {
public:
  explicit FaceBoxes(gml_GeometricModel const& m) : m_(m) {
    TopTools_IndexedMapOfShape const& vertices = m.ShapeMap(gml_VertexKind);
    points_.resize(std::size_t(vertices.Extent()) + 1);
    for (int i = 1; i <= vertices.Extent(); ++i) points_[std::size_t(i)] = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)));
    TopTools_IndexedMapOfShape const& edges = m.ShapeMap(gml_EdgeKind);
    line_.resize(std::size_t(edges.Extent()) + 1, false);
    for (int i = 1; i <= edges.Extent(); ++i) line_[std::size_t(i)] = IsLine(TopoDS::Edge(edges(i)));
  }

  Bnd_Box Of(int face) const {
    Bnd_Box box;
    gml_FaceGI const* f = m_.GetFace(face);
    TopoDS_Face const& shape = TopoDS::Face(m_.ShapeMap(gml_FaceKind)(face));
    bool straight = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(shape)).IsNull() == false;
    for (gml_LoopGI const* l : f->Loops())
      for (gml_CoedgeGI const* c : l->Coedges()) {
        gml_EdgeGI const* e = c->Edge();
        straight = straight && line_[std::size_t(e->GetGCIndex())] && e->StartVertex() && e->EndVertex();
        if (!straight) break;
        box.Add(points_[std::size_t(e->StartVertex()->GetGCIndex())]);
        box.Add(points_[std::size_t(e->EndVertex()->GetGCIndex())]);
      }
    if (straight) {
      box.Enlarge(BRep_Tool::Tolerance(shape));
      return box;
    }
    Bnd_Box kernel;
    BRepBndLib::Add(shape, kernel, false);
    return kernel;
  }

private:
  gml_GeometricModel const& m_;
  std::vector<gp_Pnt> points_;
  std::vector<bool> line_;
};

// The tool's face on the plane, opposite the body's face, when the tool
// stands on it: planar faces with straight edges, the footprint one loop,
// every other vertex above the plane and every other face touching it at
// most along an edge of the footprint. Null otherwise.
TopoDS_Face Footprint(TopoDS_Shape const& shell, gp_Pln const& plane, gp_Dir const& up, double tol) {
  TopoDS_Face foot;
  std::vector<TopoDS_Face> faces;
  for (TopoDS_Iterator it(shell); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_FACE) return TopoDS_Face();
    TopoDS_Face f = TopoDS::Face(it.Value());
    gp_Pln p;
    gp_Dir n;
    if (!PlaneOf(f, p, n)) return TopoDS_Face();
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next())
      if (!IsLine(TopoDS::Edge(e.Current()))) return TopoDS_Face();
    faces.push_back(f);
    if (n.Dot(up) < -1.0 + 1e-9 && plane.Distance(p.Location()) <= tol) {
      if (!foot.IsNull()) return TopoDS_Face();
      foot = f;
    }
  }
  if (foot.IsNull()) return foot;
  int wires = 0;
  for (TopoDS_Iterator it(foot); it.More(); it.Next()) ++wires;
  if (wires != 1) return TopoDS_Face();
  TopTools_IndexedMapOfShape footVertices, footEdges;
  TopExp::MapShapes(foot, TopAbs_VERTEX, footVertices);
  TopExp::MapShapes(foot, TopAbs_EDGE, footEdges);
  gp_Pnt const o = plane.Location();
  auto height = [&](TopoDS_Shape const& v) { return gp_Vec(o, BRep_Tool::Pnt(TopoDS::Vertex(v))).Dot(gp_Vec(up)); };
  for (int i = 1; i <= footVertices.Extent(); ++i)
    if (std::fabs(height(footVertices(i))) > tol) return TopoDS_Face();
  for (TopoDS_Face const& f : faces) {
    if (f.IsSame(foot)) continue;
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(f, TopAbs_VERTEX, vertices);
    std::vector<TopoDS_Shape> low;
    for (int i = 1; i <= vertices.Extent(); ++i) {
      double h = height(vertices(i));
      if (h < -tol) return TopoDS_Face();
      if (h <= tol) {
        if (!footVertices.Contains(vertices(i))) return TopoDS_Face();
        low.push_back(vertices(i));
      }
    }
    if (low.size() > 2) return TopoDS_Face();
    if (low.size() == 2) {
      bool along = false;
      for (TopExp_Explorer e(f, TopAbs_EDGE); e.More() && !along; e.Next()) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(TopoDS::Edge(e.Current()), a, b);
        along = footEdges.Contains(e.Current()) &&
                ((a.IsSame(low[0]) && b.IsSame(low[1])) || (a.IsSame(low[1]) && b.IsSame(low[0])));
      }
      if (!along) return TopoDS_Face();
    }
  }
  return foot;
}

// Whether the point of the plane lies inside the face, whose straight edges
// all keep clear of the box round it; false when an edge comes near or is
// not straight.
bool InsideClear(TopoDS_Face const& face, gp_Pln const& plane, gp_Pnt const& at, Bnd_Box const& clear) {
  gp_Ax3 const& ax = plane.Position();
  gp_Pnt const o = ax.Location();
  auto uv = [&](gp_Pnt const& p, double& u, double& v) {
    gp_Vec d(o, p);
    u = d.Dot(gp_Vec(ax.XDirection()));
    v = d.Dot(gp_Vec(ax.YDirection()));
  };
  double u0, v0;
  uv(at, u0, v0);
  int crossings = 0;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    TopoDS_Edge const& edge = TopoDS::Edge(e.Current());
    if (!IsLine(edge) || BRep_Tool::IsClosed(edge, face)) return false;
    TopoDS_Vertex a, b;
    TopExp::Vertices(edge, a, b);
    if (a.IsNull() || b.IsNull()) return false;
    gp_Pnt p = BRep_Tool::Pnt(a), q = BRep_Tool::Pnt(b);
    if (SegmentMeets(p, q, clear)) return false;
    double pu, pv, qu, qv;
    uv(p, pu, pv);
    uv(q, qu, qv);
    if ((pv > v0) != (qv > v0) && pu + (v0 - pv) * (qu - pu) / (qv - pv) > u0) ++crossings;
  }
  return crossings % 2 == 1;
}
}  // namespace

std::unique_ptr<gml_GeometricModel> gml_FaceUnion::Unite(TopoDS_Shape const& tool, gml_GeometricModel const& model) {
  TopoDS_Shape solid = OneSolid(model.Body()), toolSolid = OneSolid(tool);
  if (solid.IsNull() || toolSolid.IsNull()) return nullptr;
  TopoDS_Shape toolShell;
  int shells = 0;
  for (TopoDS_Iterator it(toolSolid); it.More(); it.Next()) {
    toolShell = it.Value();
    ++shells;
  }
  if (shells != 1 || toolShell.ShapeType() != TopAbs_SHELL) return nullptr;
  for (TopoDS_Iterator it(solid); it.More(); it.Next())
    if (it.Value().ShapeType() != TopAbs_SHELL) return nullptr;

  // The body's one face whose box meets the tool's.
  double const tol = model.Tolerance();
  Bnd_Box toolBox;
  BRepBndLib::Add(toolSolid, toolBox, false);
  toolBox.Enlarge(tol);
  FaceBoxes boxes(model);
  int base = 0;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    if (boxes.Of(i).IsOut(toolBox)) continue;
    if (base) return nullptr;
    base = i;
  }
  if (!base) return nullptr;
  TopoDS_Shape const& baseShape = model.ShapeMap(gml_FaceKind)(base);

  // The base face as the shell holds it.
  TopoDS_Shape baseShell;
  TopoDS_Face baseFace;
  for (TopoDS_Iterator s(solid); s.More() && baseShell.IsNull(); s.Next())
    for (TopoDS_Iterator f(s.Value()); f.More(); f.Next())
      if (f.Value().IsSame(baseShape)) {
        if (!baseShell.IsNull() || (f.Value().Orientation() != TopAbs_FORWARD &&
                                    f.Value().Orientation() != TopAbs_REVERSED))
          return nullptr;
        baseShell = s.Value();
        baseFace = TopoDS::Face(f.Value());
      }
  if (baseFace.IsNull()) return nullptr;
  gp_Pln plane;
  gp_Dir up;
  if (!PlaneOf(baseFace, plane, up)) return nullptr;
  TopoDS_Face foot = Footprint(toolShell, plane, up, tol);
  if (foot.IsNull()) return nullptr;
  TopoDS_Wire footWire;
  for (TopExp_Explorer w(foot, TopAbs_WIRE); w.More(); w.Next()) footWire = TopoDS::Wire(w.Current());
  TopExp_Explorer first(foot, TopAbs_VERTEX);
  if (!InsideClear(baseFace, plane, BRep_Tool::Pnt(TopoDS::Vertex(first.Current())), toolBox)) return nullptr;

  // The base face with the footprint as one more loop: run as the
  // footprint runs on the tool, it bounds a hole of the base face.
  BRep_Builder b;
  TopoDS_Face face = TopoDS::Face(baseFace.Oriented(TopAbs_FORWARD).EmptyCopied());
  for (TopoDS_Iterator w(baseFace.Oriented(TopAbs_FORWARD)); w.More(); w.Next()) b.Add(face, w.Value());
  b.Add(face, baseFace.Orientation() == TopAbs_REVERSED ? footWire.Reversed() : TopoDS_Shape(footWire));
  for (TopExp_Explorer e(footWire, TopAbs_EDGE); e.More(); e.Next())
    BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(e.Current()), face);
  face.Orientation(baseFace.Orientation());

  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (TopoDS_Iterator f(baseShell); f.More(); f.Next()) b.Add(shell, f.Value().IsSame(baseFace) ? face : f.Value());
  for (TopoDS_Iterator f(toolShell); f.More(); f.Next())
    if (!f.Value().IsSame(foot)) b.Add(shell, f.Value());
  shell.Closed(baseShell.Closed());
  TopoDS_Solid united;
  b.MakeSolid(united);
  for (TopoDS_Iterator s(solid); s.More(); s.Next()) b.Add(united, s.Value().IsSame(baseShell) ? shell : s.Value());
  TopoDS_Compound body;
  b.MakeCompound(body);
  b.Add(body, united);

  Handle(BRepTools_History) history = new BRepTools_History();
  history->AddModified(baseShape, face);
  history->Remove(foot);
  return std::make_unique<gml_GeometricModel>(body, model, history);
}
