// The cell cut into one block per corner: cuts along the faces from each
// face's point to the midpoints of its edge chains, straight lines from the
// inner point to the face points, and one patch per edge chain
// spanned by its midpoint, its two face points and the inner point
// (planar where they lie in a plane, otherwise filled).
#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <ShapeFix_Edge.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt2d.hxx>

#include "cax_Body.h"
#include "gml_Construct.h"
#include "gml_Lists.h"
#include "gml_SubdividedFace.h"

namespace {
gp_Pnt Pnt(gsl_Point const& p) { return gp_Pnt(p.x(), p.y(), p.z()); }

// The coedge's partner on another face of the cell.
gml_CoedgeGI const* PartnerInCell(gml_CoedgeGI const* coedge, gml_CellGI const* cell) {
  for (gml_CoedgeGI const* p = coedge->Partner(); p && p != coedge; p = p->Partner()) {
    gml_FaceGI const* f = p->Face();
    if (f && f != coedge->Face() && (f->PtrFrontCell() == cell || f->PtrBackCell() == cell)) return p;
  }
  return nullptr;
}

// A face on the surface of `filled` bounded by the wire's edges
// themselves, `inner` inside it; null when none can be made.
TopoDS_Shape OnEdges(TopoDS_Shape const& filled, TopoDS_Wire wire, gp_Pnt const& inner) {
  TopExp_Explorer e(filled, TopAbs_FACE);
  if (!e.More()) return TopoDS_Shape();
  Handle(Geom_Surface) const surface = BRep_Tool::Surface(TopoDS::Face(e.Current()));
  TopoDS_Face const natural = BRepBuilderAPI_MakeFace(surface, Precision::Confusion());
  for (TopExp_Explorer w(wire, TopAbs_EDGE); w.More(); w.Next())
    ShapeFix_Edge().FixAddPCurve(TopoDS::Edge(w.Current()), natural, false);
  GeomAPI_ProjectPointOnSurf project(inner, surface);
  if (!project.NbPoints()) return TopoDS_Shape();
  double u = 0.0, v = 0.0;
  project.LowerDistanceParameters(u, v);
  for (int attempt = 0; attempt < 2; ++attempt, wire.Reverse()) {
    BRepBuilderAPI_MakeFace make(surface, wire, true);
    if (!make.IsDone()) continue;
    TopoDS_Face face = make.Face();
    BRepLib::SameParameter(face, Precision::Confusion(), true);
    if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), Precision::Confusion()).State() == TopAbs_IN) return face;
  }
  return TopoDS_Shape();
}

struct FaceCut {
  gml_FaceGI const* face;
  gsl_Point point;
  gp_Pnt2d uv;
  TopoDS_Vertex vertex;
  TopoDS_Edge toCenter;
  int divNo = 0;
};
}  // namespace

gml_SubdividedCell::gml_SubdividedCell(gml_CellGI const* cell, std::vector<gml_VertexGI const*> const& corners,
                                       std::vector<cax_CoedgeMpTable> const& records)
    : gml_SubdividedModel(cell->Shape()), cell_(cell) {
  ok_ = corners.size() >= 4 && records.size() >= 6 && cax_RunGuarded([&] { return Build(records, corners); });
}

bool gml_SubdividedCell::Build(std::vector<cax_CoedgeMpTable> const& records,
                               std::vector<gml_VertexGI const*> const& corners) {
  double const tolerance = 10.0 * Tolerance();
  for (gml_VertexGI const* v : corners) cornerPoints_.push_back(v->Point());
  // The face points: the mean in the face's parameters of the midpoints on
  // it.
  std::map<gml_FaceGI const*, FaceCut> faces;
  std::vector<gsl_Point> mids;
  std::vector<std::array<gml_FaceGI const*, 2>> sides;
  for (cax_CoedgeMpTable const& r : records) {
    gml_CoedgeGI const* across = r.coedge ? PartnerInCell(r.coedge, cell_) : nullptr;
    if (!across) return false;
    gsl_Point const m = r.coedge->Edge()->PointAt(r.parameter);
    mids.push_back(m);
    midPoints_.push_back(m);
    sides.push_back({r.coedge->Face(), across->Face()});
    for (int k = 0; k < 2; ++k) {
      FaceCut& f = faces[sides.back()[std::size_t(k)]];
      f.face = sides.back()[std::size_t(k)];
      f.divNo = int((k == 0 ? r.ownDivNo : r.crossDivNo) + 0.5);
      double u = 0.0, v = 0.0;
      f.face->ClosestPoint(m, &u, &v);
      f.uv.SetCoord(f.uv.X() + u, f.uv.Y() + v);
    }
  }
  std::map<gml_FaceGI const*, int> count;
  for (auto const& s : sides)
    for (gml_FaceGI const* f : s) ++count[f];
  gsl_Point center(0, 0, 0);
  for (auto& [face, f] : faces) {
    f.uv.SetCoord(f.uv.X() / count[face], f.uv.Y() / count[face]);
    f.point = face->PointAt(f.uv.X(), f.uv.Y());
    if (!face->Contains(f.point, tolerance)) return false;
    center.Set(center.x() + f.point.x(), center.y() + f.point.y(), center.z() + f.point.z());
  }
  double const nf = double(faces.size());
  center.Set(center.x() / nf, center.y() / nf, center.z() / nf);
  if (!cell_->Contains(center, tolerance)) return false;
  TopoDS_Vertex const hub = BRepBuilderAPI_MakeVertex(Pnt(center));
  for (auto& [face, f] : faces) {
    f.vertex = BRepBuilderAPI_MakeVertex(Pnt(f.point));
    f.toCenter = BRepBuilderAPI_MakeEdge(f.vertex, hub);
  }
  // One patch per edge chain: midpoint, face point, inner point, other
  // face point; the two sides on the faces run straight in their
  // parameters.
  BRep_Builder b;
  TopoDS_Compound tools;
  b.MakeCompound(tools);
  for (std::size_t i = 0; i < mids.size(); ++i) {
    TopoDS_Vertex const vm = BRepBuilderAPI_MakeVertex(Pnt(mids[i]));
    TopoDS_Edge cuts[2];
    for (int k = 0; k < 2; ++k) {
      FaceCut const& f = faces[sides[i][std::size_t(k)]];
      Handle(Geom_Surface) const surface = BRep_Tool::Surface(TopoDS::Face(f.face->Shape()));
      double u = 0.0, v = 0.0;
      f.face->ClosestPoint(mids[i], &u, &v);
      gp_Pnt2d const end(u, v);
      if (end.Distance(f.uv) <= Precision::PConfusion()) return false;
      Handle(Geom2d_Line) line = new Geom2d_Line(f.uv, gp_Dir2d(end.XY() - f.uv.XY()));
      BRepBuilderAPI_MakeEdge cut(line, surface, f.vertex, vm, 0.0, end.Distance(f.uv));
      if (!cut.IsDone()) return false;
      cuts[k] = cut.Edge();
      BRepLib::BuildCurves3d(cuts[k]);
    }
    // The patch: midpoint, face point, inner point, other face point; a
    // plane when they lie in one, else a surface filled to its edges.
    FaceCut const& f0 = faces[sides[i][0]];
    FaceCut const& f1 = faces[sides[i][1]];
    BRepBuilderAPI_MakeWire wire;
    for (TopoDS_Edge const& e : {cuts[0], f0.toCenter, f1.toCenter, cuts[1]}) wire.Add(e);
    if (!wire.IsDone()) return false;
    TopoDS_Shape patch;
    BRepBuilderAPI_MakeFace planar(wire.Wire(), true);
    if (planar.IsDone()) {
      patch = planar.Face();
    } else {
      BRepOffsetAPI_MakeFilling filling;
      for (TopoDS_Edge const& e : {cuts[0], f0.toCenter, f1.toCenter, cuts[1]}) filling.Add(e, GeomAbs_C0);
      filling.Build();
      if (!filling.IsDone()) return false;
      // The filled surface bounded by the patch's own edges: the patches
      // then share their edges to the inner point and close the blocks.
      gsl_Point const mean((mids[i].x() + f0.point.x() + f1.point.x() + center.x()) / 4,
                           (mids[i].y() + f0.point.y() + f1.point.y() + center.y()) / 4,
                           (mids[i].z() + f0.point.z() + f1.point.z() + center.z()) / 4);
      patch = OnEdges(filling.Shape(), wire.Wire(), Pnt(mean));
      if (patch.IsNull()) return false;
    }
    b.Add(tools, patch);
  }
  if (!gml_SplitBody(this, tools) || NumberOfCells() != int(corners.size())) return false;
  for (int i = 1; i <= NumberOfCells(); ++i) GetCell(i)->SetOriginalGC(const_cast<gml_CellGI*>(cell_));
  LinkToOriginals(cell_->Faces());
  // Counts of the cuts: layers of the face from the inner point, and
  // across a face the division number of the face beyond the chain.
  for (int i = 1; i <= NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = GetEdge(i);
    if (e->PtrOriginalGC()) continue;
    gsl_Point const a = e->StartVertex()->Point(), z = e->EndVertex()->Point();
    for (auto const& [face, f] : faces) {
      bool const atFace = f.point.Distance(a) <= tolerance || f.point.Distance(z) <= tolerance;
      if (!atFace) continue;
      if (center.Distance(a) <= tolerance || center.Distance(z) <= tolerance) SetCutElements(e, f.divNo);
      for (std::size_t k = 0; k < mids.size(); ++k)
        if (mids[k].Distance(a) <= tolerance || mids[k].Distance(z) <= tolerance) {
          gml_FaceGI const* beyond = sides[k][0] == face ? sides[k][1] : sides[k][0];
          SetCutElements(e, faces[beyond].divNo);
        }
    }
    if (CutElements(e) < 1) return false;
  }
  return true;
}

int gml_SubdividedCell::NumberOfLumps() const {
  int const n = NumberOfCells();
  if (n == 0) return 0;
  std::vector<int> root(std::size_t(n) + 1);
  std::iota(root.begin(), root.end(), 0);
  auto find = [&](int x) {
    while (root[std::size_t(x)] != x) x = root[std::size_t(x)] = root[std::size_t(root[std::size_t(x)])];
    return x;
  };
  for (int i = 1; i <= NumberOfFaces(); ++i) {
    gml_FaceGI const* f = GetFace(i);
    if (f->PtrFrontCell() && f->PtrBackCell())
      root[std::size_t(find(f->PtrFrontCell()->GetGCIndex()))] = find(f->PtrBackCell()->GetGCIndex());
  }
  int lumps = 0;
  for (int i = 1; i <= n; ++i) lumps += find(i) == i;
  return lumps;
}

bool gml_SubdividedCell::QuadVertices(gml_FaceGI const* face, gml_VertexGI const* corners[4]) const {
  if (!face || face->Model() != this || face->Loops().size() != 1) return false;
  double const tolerance = 10.0 * Tolerance();
  int k = 0;
  for (gml_CoedgeGI const* c : face->Loops().front()->Coedges()) {
    gml_VertexGI const* v = c->StartVertex();
    // Vertices of a split edge of the cell lie inside the block's sides.
    bool inside = false;
    if (v->PtrOriginalGC()) {
      inside = true;
      for (auto const* points : {&cornerPoints_, &midPoints_})
        for (gsl_Point const& p : *points)
          if (p.Distance(v->Point()) <= tolerance) inside = false;
    }
    if (inside) continue;
    if (k == 4) return false;
    corners[k++] = v;
  }
  return k == 4;
}
