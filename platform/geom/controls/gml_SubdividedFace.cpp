#include "gml_SubdividedFace.h"

#include <algorithm>
#include <memory>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt2d.hxx>

#include "cax_Body.h"
#include "gml_Construct.h"
#include "gml_Lists.h"


gml_SubdividedFace::gml_SubdividedFace(gml_FaceGI const* face, std::vector<cax_CoedgeMpTable> const& records,
                                       std::vector<gml_VertexGI const*> const& corners)
    : gml_SubdividedModel(face->Shape()), face_(face) {
  ok_ = corners.size() >= 3 && records.size() == corners.size() &&
        cax_RunGuarded([&] { return Build(records, corners.size()); });
}

bool gml_SubdividedFace::Build(std::vector<cax_CoedgeMpTable> const& records, std::size_t numCorners) {
  // The sheet's components stand for the face's: keep the link by
  // persistent id through the split.
  std::vector<gsl_Point> cuts;
  std::vector<gp_Pnt2d> uvs;
  double u = 0.0, v = 0.0;
  for (cax_CoedgeMpTable const& r : records) {
    if (!r.coedge || r.coedge->Face() != face_) return false;
    gsl_Point const p = r.coedge->Edge()->PointAt(r.parameter);
    double pu = 0.0, pv = 0.0;
    face_->ClosestPoint(p, &pu, &pv);
    u += pu;
    v += pv;
    cuts.push_back(p);
    uvs.emplace_back(pu, pv);
  }
  gp_Pnt2d const center(u / double(records.size()), v / double(records.size()));
  gsl_Point const inner = face_->PointAt(center.X(), center.Y());
  if (!face_->Contains(inner, Tolerance())) return false;
  // The cuts run straight in the face's parameters and share the inner
  // vertex.
  Handle(Geom_Surface) const surface = BRep_Tool::Surface(TopoDS::Face(face_->Shape()));
  TopoDS_Vertex const hub = BRepBuilderAPI_MakeVertex(gp_Pnt(inner.x(), inner.y(), inner.z()));
  BRep_Builder builder;
  TopoDS_Compound tools;
  builder.MakeCompound(tools);
  for (gp_Pnt2d const& uv : uvs) {
    if (uv.Distance(center) <= Precision::PConfusion()) return false;
    gp_Pnt const end = surface->Value(uv.X(), uv.Y());
    Handle(Geom2d_Line) line = new Geom2d_Line(center, gp_Dir2d(uv.XY() - center.XY()));
    BRepBuilderAPI_MakeEdge edge(line, surface, hub, BRepBuilderAPI_MakeVertex(end), 0.0, uv.Distance(center));
    if (!edge.IsDone()) return false;
    TopoDS_Edge e = edge.Edge();
    BRepLib::BuildCurves3d(e);
    builder.Add(tools, e);
  }
  if (!gml_SplitBody(this, tools) || NumberOfFaces() != int(numCorners)) return false;
  LinkToOriginals({const_cast<gml_FaceGI*>(face_)});
  for (int i = 1; i <= NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = GetEdge(i);
    if (e->PtrOriginalGC()) continue;
    for (std::size_t k = 0; k < cuts.size(); ++k)
      if (e->StartVertex()->Point().IsEqual(cuts[k], 10 * Tolerance()) ||
          e->EndVertex()->Point().IsEqual(cuts[k], 10 * Tolerance()))
        SetCutElements(e, int(records[k].crossDivNo + 0.5));
    if (CutElements(e) < 1) return false;
  }
  return true;
}

void gml_SubdividedModel::LinkToOriginals(std::vector<gml_FaceGI*> const& faces) {
  double const tolerance = 10.0 * Tolerance();
  std::vector<gml_EdgeGI*> edges;
  std::vector<gml_VertexGI*> vertices;
  for (gml_FaceGI const* f : faces) {
    for (gml_EdgeGI* e : f->Edges())
      if (std::find(edges.begin(), edges.end(), e) == edges.end()) edges.push_back(e);
    for (gml_VertexGI* v : f->Vertices())
      if (std::find(vertices.begin(), vertices.end(), v) == vertices.end()) vertices.push_back(v);
  }
  // A piece lies on what it was cut from; a cut lies inside.
  for (int i = 1; i <= NumberOfFaces(); ++i) {
    gml_FaceGI* f = GetFace(i);
    gsl_Point const p = f->InteriorPoint();
    for (gml_FaceGI* o : faces)
      if (o->DistanceTo(p) <= tolerance) f->SetOriginalGC(o);
  }
  for (int i = 1; i <= NumberOfEdges(); ++i) {
    gml_EdgeGI* e = GetEdge(i);
    gsl_Point const mid = e->Midpoint();
    for (gml_EdgeGI* o : edges)
      if (o->DistanceTo(mid) <= tolerance) e->SetOriginalGC(o);
  }
  for (int i = 1; i <= NumberOfVertices(); ++i) {
    gml_VertexGI* vx = GetVertex(i);
    for (gml_VertexGI* o : vertices)
      if (o->Point().Distance(vx->Point()) <= tolerance) vx->SetOriginalGC(o);
  }
  for (int i = 1; i <= NumberOfCoedges(); ++i) {
    gml_CoedgeGI* c = GetCoedge(i);
    auto const* edge = gml_Cast<gml_EdgeGI>(c->Edge()->PtrOriginalGC());
    auto const* face = gml_Cast<gml_FaceGI>(c->Face()->PtrOriginalGC());
    c->SetOriginalGC(edge && face ? gml_GetCoedgeInFace(edge, face) : nullptr);
  }
}

int gml_SubdividedModel::CutElements(gml_EdgeGI const* edge) const {
  if (!edge || edge->Model() != this) return 0;
  std::size_t const i = std::size_t(edge->GetGCIndex());
  return i < cutElements_.size() ? cutElements_[i] : 0;
}

void gml_SubdividedModel::SetCutElements(gml_EdgeGI const* edge, int n) {
  std::size_t const i = std::size_t(edge->GetGCIndex());
  if (cutElements_.size() <= i) cutElements_.resize(i + 1, 0);
  cutElements_[i] = n;
}

bool gml_WriteAcis(gml_GeometricModel const& model, std::string const& path) {
  return !model.IsEmpty() && BRepTools::Write(model.Body(), path.c_str());
}
