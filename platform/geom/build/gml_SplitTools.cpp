// The splits of the partitions and the tools that cut along paths on faces.
#include <algorithm>
#include <cmath>
#include <memory>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepLib.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <GProp_PEquation.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include "gml_Construct.h"
#include "gml_ToolBuild.h"
#include "gsl_Util.h"
#include "vtp_Coedge.h"

namespace {
TopoDS_Shape Carried(TopoDS_Shape const& shape, gsl_Matrix const& m) {
  if (shape.IsNull() || m.IsIdentity()) return shape;
  BRepBuilderAPI_Transform t(shape, gml_ToTrsf(m), true);
  return t.IsDone() ? t.Shape() : TopoDS_Shape();
}

// The placement of a tool in the frame of the entities it cuts.
gsl_Matrix Placement(gsl_Matrix const& toolTransform, gsl_Matrix const& entitiesTransform) {
  if (toolTransform == entitiesTransform) return gsl_Matrix();
  return entitiesTransform.InverseRigidTransform() * toolTransform;
}

std::unique_ptr<gml_ToolGeometry> Made(TopoDS_Shape const& shape, gsl_Matrix const& m) {
  TopoDS_Shape placed = Carried(shape, m);
  if (placed.IsNull()) {
    cax_SetError(cax_KernelError, "The splitting tool could not be made");
    return nullptr;
  }
  return std::make_unique<gml_ToolGeometry>(placed);
}

// The face's parameters at a point, and a direction of space expressed in
// the parameters there (least squares on the surface's first derivatives).
gp_Pnt2d ParamsAt(ShapeAnalysis_Surface& sas, gsl_Point const& p, double tolerance) {
  return sas.ValueOfUV(gp_Pnt(p.x(), p.y(), p.z()), tolerance);
}

gp_Vec2d ParamDirection(Handle(Geom_Surface) const& s, gp_Pnt2d const& uv, gsl_Vector const& d) {
  gp_Pnt p;
  gp_Vec du, dv;
  s->D1(uv.X(), uv.Y(), p, du, dv);
  gp_Vec v(d.x(), d.y(), d.z());
  double a = du.Dot(du), b = du.Dot(dv), c = dv.Dot(dv);
  double r1 = du.Dot(v), r2 = dv.Dot(v);
  double det = a * c - b * b;
  if (std::fabs(det) < 1e-300) return gp_Vec2d(0, 0);
  return gp_Vec2d((c * r1 - b * r2) / det, (a * r2 - b * r1) / det);
}

// The edge on the surface along the curve given in its parameters.
TopoDS_Shape EdgeOnSurface(Handle(Geom2d_Curve) const& curve, Handle(Geom_Surface) const& surface) {
  BRepBuilderAPI_MakeEdge edge(curve, surface);
  if (!edge.IsDone()) return TopoDS_Shape();
  TopoDS_Edge e = edge.Edge();
  BRepLib::BuildCurves3d(e);
  return e;
}

// The box around the box's corners carried by m.
gsl_BBox Carried(gsl_BBox const& box, gsl_Matrix const& m) {
  gsl_BBox placed;
  if (box.IsEmpty()) return placed;
  for (int i = 0; i < 8; ++i)
    placed.Add(m.Apply(gsl_Point(i & 1 ? box.High().x() : box.Low().x(), i & 2 ? box.High().y() : box.Low().y(),
                                 i & 4 ? box.High().z() : box.Low().z())));
  return placed;
}

// Half the side of a square about `center` that reaches past the box.
double Reach(gsl_BBox const& box, gsl_Point const& center) {
  if (box.IsEmpty()) return 1.0;
  double r = box.Diagonal().Length() + center.Distance(box.Center());
  return r > 0.0 ? r : 1.0;
}
// A path on the face's surface, its curve in the surface's parameters made
// by `curve`, carried by m; null with `failure` as the error when it cannot
// be made.
template <class MakeCurve>
std::unique_ptr<gml_ToolGeometry> PathOnFace(gml_FaceGI const* face, gsl_Matrix const& m, char const* failure,
                                             MakeCurve curve) {
  double tolerance = face->Model() ? face->Model()->Tolerance() : gsl_Util::DistanceResolution();
  TopoDS_Shape edge;
  cax_RunGuarded([&] {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face->Shape()));
    ShapeAnalysis_Surface sas(surface);
    Handle(Geom2d_Curve) c = curve(sas, surface, tolerance);
    if (c.IsNull()) return false;
    edge = EdgeOnSurface(c, surface);
    return !edge.IsNull();
  });
  if (edge.IsNull()) {
    cax_SetError(cax_KernelError, failure);
    return nullptr;
  }
  return Made(edge, m);
}
}  // namespace

namespace {
// The edges along which the tools cut the faces, placed in the faces' frame;
// null, the error set, when the faces are not of one model or nothing cuts.
gml_GeometricModel* FaceCut(std::vector<gml_ToolGeometry*> const& tools, gsl_Matrix const& toolTransform,
                            gml_FaceGI* const* faces, int n, gsl_Matrix const& facesTransform, TopoDS_Compound& cut) {
  cax_ClearError();
  if (n < 1 || !faces || !faces[0]) {
    cax_SetError(cax_BadInputError, "No faces to split");
    return nullptr;
  }
  gml_GeometricModel* model = faces[0]->Model();
  for (int i = 1; i < n; ++i)
    if (!faces[i] || faces[i]->Model() != model) {
      cax_SetError(cax_BadInputError, "The faces belong to different models");
      return nullptr;
    }
  if (!gml_CheckModel(model)) return nullptr;
  gsl_Matrix placement = Placement(toolTransform, facesTransform);
  bool any = false;
  bool ran = cax_RunGuarded([&] {
    BRep_Builder b;
    b.MakeCompound(cut);
    for (gml_ToolGeometry const* tool : tools) {
      if (!tool || tool->IsEmpty()) continue;
      TopoDS_Shape placed = Carried(tool->Shape(), placement);
      if (placed.IsNull()) continue;
      if (!TopExp_Explorer(placed, TopAbs_FACE).More()) {
        // A path on the faces: it cuts along itself.
        for (TopExp_Explorer e(placed, TopAbs_EDGE); e.More(); e.Next(), any = true) b.Add(cut, e.Current());
        continue;
      }
      for (int i = 0; i < n; ++i) {
        BRepAlgoAPI_Section section(faces[i]->Shape(), placed, false);
        section.ComputePCurveOn1(true);
        section.Approximation(true);
        section.Build();
        if (!section.IsDone()) continue;
        for (TopExp_Explorer e(section.Shape(), TopAbs_EDGE); e.More(); e.Next(), any = true) b.Add(cut, e.Current());
      }
    }
    return true;
  });
  if (!ran) return nullptr;
  if (!any) {
    cax_SetError(cax_KernelError, "The tool does not cross the faces");
    return nullptr;
  }
  return model;
}
}  // namespace

bool gml_Split::Face(std::vector<gml_ToolGeometry*> const& tools, gsl_Matrix const& toolTransform,
                     gml_FaceGI* const* faces, int n, gsl_Matrix const& facesTransform) {
  TopoDS_Compound cut;
  gml_GeometricModel* model = FaceCut(tools, toolTransform, faces, n, facesTransform, cut);
  if (!model) return false;
  // A cut that parts no face (a bridge to a hole alone, a path along an
  // edge) leaves the model as it was.
  int const added = gml_SplitFacesAdding(model, std::vector<gml_FaceGI const*>(faces, faces + n), cut);
  if (added == 0) cax_SetError(cax_KernelError, "The tool does not cross the faces");
  return added == 1;
}

std::unique_ptr<gml_GeometricModel> gml_Split::FaceOf(std::vector<gml_ToolGeometry*> const& tools,
                                                      gsl_Matrix const& toolTransform, gml_FaceGI* const* faces,
                                                      int n, gsl_Matrix const& facesTransform) {
  TopoDS_Compound cut;
  gml_GeometricModel const* model = FaceCut(tools, toolTransform, faces, n, facesTransform, cut);
  if (!model) return nullptr;
  int added = -1;
  std::unique_ptr<gml_GeometricModel> split =
      gml_SplitFacesAddingOf(*model, std::vector<gml_FaceGI const*>(faces, faces + n), cut, added);
  if (added == 0) cax_SetError(cax_KernelError, "The tool does not cross the faces");
  return split;
}

namespace {
// The cells of the first cell's model and the tool placed among them; false
// (the error set) without cells or a tool.
bool SLDCellsInput(gml_ToolGeometry const& tool, gsl_Matrix const& toolTransform, gml_CellGI* const* cells, int n,
                   gsl_Matrix const& cellsTransform, std::vector<gml_CellGI*>& chosen, TopoDS_Shape& placed) {
  cax_ClearError();
  if (n < 1 || !cells || !cells[0] || tool.IsEmpty()) {
    cax_SetError(cax_BadInputError, "Cells and a splitting tool are needed");
    return false;
  }
  gml_GeometricModel* model = cells[0]->Model();
  for (int i = 0; i < n; ++i)
    if (cells[i] && cells[i]->Model() == model) chosen.push_back(cells[i]);
  placed = Carried(tool.Shape(), Placement(toolTransform, cellsTransform));
  return true;
}
}  // namespace

bool gml_Split::SLDCells(gml_ToolGeometry const& tool, gsl_Matrix const& toolTransform, gml_CellGI* const* cells,
                         int n, gsl_Matrix const& cellsTransform) {
  std::vector<gml_CellGI*> chosen;
  TopoDS_Shape placed;
  if (!SLDCellsInput(tool, toolTransform, cells, n, cellsTransform, chosen, placed)) return false;
  return Cells(chosen[0]->Model(), chosen, placed);
}

std::unique_ptr<gml_GeometricModel> gml_Split::SLDCellsOf(gml_ToolGeometry const& tool,
                                                          gsl_Matrix const& toolTransform, gml_CellGI* const* cells,
                                                          int n, gsl_Matrix const& cellsTransform) {
  std::vector<gml_CellGI*> chosen;
  TopoDS_Shape placed;
  if (!SLDCellsInput(tool, toolTransform, cells, n, cellsTransform, chosen, placed)) return nullptr;
  return CellsOf(*chosen[0]->Model(), chosen, placed);
}

bool gml_Split::CellCoverEdges(gml_CellGI* cell, int n, gml_CoedgeGI* const* coedges) {
  std::vector<TopoDS_Shape> edges;
  for (int i = 0; i < n && coedges; ++i)
    if (coedges[i]) edges.push_back(coedges[i]->Edge()->Shape());
  return CellCoverEdges(cell, edges, nullptr);
}

bool gml_Split::CellCoverEdges(gml_CellGI* cell, std::vector<TopoDS_Shape> const& entities,
                               gml_FaceGI* const* faces) {
  cax_ClearError();
  if (!cell || entities.size() < 2) {
    cax_SetError(cax_BadInputError, "A cell and the edges around a patch are needed");
    return false;
  }
  TopoDS_Shape patch;
  bool made = cax_RunGuarded([&] {
    BRepOffsetAPI_MakeFilling filling;
    for (std::size_t i = 0; i < entities.size(); ++i) {
      gml_FaceGI const* support = faces ? faces[i] : nullptr;
      for (TopExp_Explorer e(entities[i], TopAbs_EDGE); e.More(); e.Next()) {
        // A side on a face runs on it; the patch crosses the face there.
        if (support) filling.Add(TopoDS::Edge(e.Current()), TopoDS::Face(support->Shape()), GeomAbs_C0);
        else filling.Add(TopoDS::Edge(e.Current()), GeomAbs_C0);
      }
    }
    filling.Build();
    if (!filling.IsDone()) return false;
    patch = filling.Shape();
    return !patch.IsNull();
  });
  if (!made) {
    cax_SetError(cax_KernelError, "The patch could not be made");
    return false;
  }
  return Cells(cell->Model(), {cell}, patch);
}

namespace {
// The model of the n coedges, or null (the error set) when there are none or
// they lie in more than one model.
gml_GeometricModel* CoedgesModel(gml_CoedgeGI* const* coedges, int n) {
  cax_ClearError();
  if (n < 1 || !coedges || !coedges[0] || !coedges[0]->Edge()) {
    cax_SetError(cax_BadInputError, "No edges to split");
    return nullptr;
  }
  gml_GeometricModel* model = coedges[0]->Model();
  for (int i = 1; i < n; ++i)
    if (!coedges[i] || !coedges[i]->Edge() || coedges[i]->Model() != model) {
      cax_SetError(cax_BadInputError, "The edges belong to different models");
      return nullptr;
    }
  return gml_CheckModel(model) ? model : nullptr;
}

// Splits the edges on which the points lie at new vertices there; false when
// no vertex was added.
bool SplitAtPoints(gml_GeometricModel* model, std::vector<gsl_Point> const& points) {
  if (points.empty()) {
    cax_SetError(cax_KernelError, "No edge was split");
    return false;
  }
  BRep_Builder b;
  TopoDS_Compound vertices;
  b.MakeCompound(vertices);
  for (gsl_Point const& p : points) b.Add(vertices, BRepBuilderAPI_MakeVertex(gp_Pnt(p.x(), p.y(), p.z())).Vertex());
  int const added = gml_SplitBodyAdding(model, vertices, TopAbs_VERTEX);
  if (added == 0) cax_SetError(cax_KernelError, "No edge was split");
  return added == 1;
}
}  // namespace

bool gml_Split::EdgeByShellTool(gml_ToolGeometry const& tool, gsl_Matrix const& toolTransform,
                                gml_CoedgeGI* const* coedges, int n, gsl_Matrix const& edgesTransform) {
  gml_GeometricModel* model = CoedgesModel(coedges, n);
  if (!model) return false;
  if (tool.IsEmpty()) {
    cax_SetError(cax_BadInputError, "No splitting tool");
    return false;
  }
  std::vector<gsl_Point> points;
  bool crossed = cax_RunGuarded([&] {
    TopoDS_Shape placed = Carried(tool.Shape(), Placement(toolTransform, edgesTransform));
    if (placed.IsNull()) return false;
    for (int i = 0; i < n; ++i) {
      BRepAlgoAPI_Section section(coedges[i]->Edge()->Shape(), placed, false);
      section.Build();
      if (!section.IsDone()) continue;
      for (TopExp_Explorer v(section.Shape(), TopAbs_VERTEX); v.More(); v.Next()) {
        gp_Pnt q = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
        points.emplace_back(q.X(), q.Y(), q.Z());
      }
    }
    return true;
  });
  return crossed && SplitAtPoints(model, points);
}

bool gml_Split::EdgesAtParam(gml_CoedgeGI* const* coedges, int n, double const* params) {
  gml_GeometricModel* model = CoedgesModel(coedges, n);
  if (!model || !params) return false;
  std::vector<gsl_Point> points;
  for (int i = 0; i < n; ++i) points.push_back(coedges[i]->Edge()->PointAt(gml_CurveParameterFromNorm(coedges[i], params[i])));
  return SplitAtPoints(model, points);
}

bool gml_Split::EdgeAtPoint(gml_CoedgeGI* coedge, gsl_Point const& q) {
  gml_GeometricModel* model = CoedgesModel(&coedge, 1);
  if (!model) return false;
  return SplitAtPoints(model, {coedge->Edge()->ClosestPoint(q)});
}

gml_EdgeGI* gml_VirtualChildAndLocalParam(gml_EdgeGI const* edge, double t, double& local) {
  local = 0.0;
  std::vector<gml_EdgeGI*> chain;
  for (gml_GeometricComponent* m : gml_VirtualMembers(edge))
    if (auto* e = gml_Cast<gml_EdgeGI>(m)) chain.push_back(e);
  if (chain.empty()) return nullptr;
  auto meets = [](gml_VertexGI const* v, gml_EdgeGI const* e) {
    return v && (v == e->StartVertex() || v == e->EndVertex());
  };
  // Whether each member runs along the chain: its end meets the next member
  // (the last: its start meets the one before).
  std::size_t k = chain.size();
  std::vector<bool> forward(k, true);
  for (std::size_t i = 0; k > 1 && i < k; ++i)
    forward[i] = i + 1 < k ? meets(chain[i]->EndVertex(), chain[i + 1]) : meets(chain[i]->StartVertex(), chain[i - 1]);
  int i = vtp_EdgeChain(std::vector<gml_EdgeGI const*>(chain.begin(), chain.end()), forward).MemberAt(t, local);
  return chain[std::size_t(i)];
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::ShellSplitBetweenPoints(gml_FaceGI const* face, gsl_Matrix const& m,
                                                                         gsl_Point const& a, gsl_Point const& b) {
  cax_ClearError();
  if (!face || a.IsEqual(b)) {
    cax_SetError(cax_BadInputError, "A face and two distinct points on it are needed");
    return nullptr;
  }
  return PathOnFace(face, m, "The path between the points could not be made",
                    [&](ShapeAnalysis_Surface& sas, Handle(Geom_Surface) const&, double tolerance) {
                      GCE2d_MakeSegment segment(ParamsAt(sas, a, tolerance), ParamsAt(sas, b, tolerance));
                      return segment.IsDone() ? Handle(Geom2d_Curve)(segment.Value()) : Handle(Geom2d_Curve)();
                    });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::PathsInParams(gml_FaceGI const* face, gsl_Matrix const& m,
                                                               std::vector<double> const& params) {
  cax_ClearError();
  if (!face || params.empty() || params.size() % 4 != 0) {
    cax_SetError(cax_BadInputError, "A face and segments in its parameters are needed");
    return nullptr;
  }
  TopoDS_Compound paths;
  bool made = cax_RunGuarded([&] {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face->Shape()));
    TopTools_ListOfShape edges;
    for (std::size_t i = 0; i < params.size(); i += 4) {
      GCE2d_MakeSegment segment(gp_Pnt2d(params[i], params[i + 1]), gp_Pnt2d(params[i + 2], params[i + 3]));
      if (!segment.IsDone()) return false;
      TopoDS_Shape edge = EdgeOnSurface(segment.Value(), surface);
      if (edge.IsNull()) return false;
      edges.Append(edge);
    }
    // The splitter takes one tool as free of crossings: the paths are joined
    // where they meet or cross first.
    BRep_Builder b;
    b.MakeCompound(paths);
    if (edges.Extent() == 1) {
      b.Add(paths, edges.First());
      return true;
    }
    BRepAlgoAPI_BuilderAlgo joined;
    joined.SetArguments(edges);
    joined.Build();
    if (!joined.IsDone() || joined.HasErrors()) return false;
    for (TopExp_Explorer e(joined.Shape(), TopAbs_EDGE); e.More(); e.Next()) b.Add(paths, e.Current());
    return true;
  });
  if (!made) {
    cax_SetError(cax_KernelError, "The paths in the face's parameters could not be made");
    return nullptr;
  }
  return Made(paths, m);
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::ShellSplit2Points(gml_FaceGI const* face, gsl_Matrix const& m,
                                                                   gml_CoedgeGI const* coedge1,
                                                                   gml_CoedgeGI const* coedge2, double u1, double u2) {
  cax_ClearError();
  if (!face || !coedge1 || !coedge2) {
    cax_SetError(cax_BadInputError, "A face and two of its edges are needed");
    return nullptr;
  }
  return PathOnFace(face, m, "The path between the edges could not be made",
                    [&](ShapeAnalysis_Surface& sas, Handle(Geom_Surface) const& surface,
                        double tolerance) -> Handle(Geom2d_Curve) {
                      gp_Pnt2d ends[2];
                      gp_Vec2d into[2];
                      gml_CoedgeGI const* coedges[2] = {coedge1, coedge2};
                      double params[2] = {u1, u2};
                      for (int k = 0; k < 2; ++k) {
                        gml_EdgeGI const* e = coedges[k]->Edge();
                        gsl_Point p = e->PointAt(params[k]);
                        gsl_Vector t = e->TangentAt(params[k]);
                        if (!coedges[k]->Sense()) t = -t;
                        // Loops run counter-clockwise about the face's normal:
                        // the face lies to the left of each coedge.
                        gsl_Vector inward = face->NormalAtPoint(p).Cross(t).Normalized();
                        ends[k] = ParamsAt(sas, p, tolerance);
                        into[k] = ParamDirection(surface, ends[k], inward);
                        if (into[k].Magnitude() <= 0.0) return nullptr;
                        into[k].Normalize();
                      }
                      double reach = ends[0].Distance(ends[1]) / 3.0;
                      if (reach <= 0.0) return nullptr;
                      TColgp_Array1OfPnt2d poles(1, 4);
                      poles(1) = ends[0];
                      poles(2) = ends[0].Translated(into[0] * reach);
                      poles(3) = ends[1].Translated(into[1] * reach);
                      poles(4) = ends[1];
                      return new Geom2d_BezierCurve(poles);
                    });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::ShellSplitPointsAndNormal(gsl_Point const& a, gsl_Point const& b,
                                                                           gsl_Vector const& n, double halfWidth) {
  cax_ClearError();
  gsl_Vector u = (b - a).Normalized();
  gsl_Vector w = n.Cross(u).Normalized();
  if (u.IsZero() || w.IsZero() || !(halfWidth > 0.0)) {
    cax_SetError(cax_BadInputError, "Two points, a normal across their chord and a width are needed");
    return nullptr;
  }
  // A little past each point, so that the cut reaches them.
  double margin = 10.0 * gsl_Util::DistanceResolution();
  gsl_Point from = a - u * margin, to = b + u * margin;
  TopoDS_Shape strip;
  cax_RunGuarded([&] {
    BRepBuilderAPI_MakePolygon polygon;
    for (gsl_Point const& p : {from + w * halfWidth, to + w * halfWidth, to - w * halfWidth, from - w * halfWidth})
      polygon.Add(gp_Pnt(p.x(), p.y(), p.z()));
    polygon.Close();
    if (!polygon.IsDone()) return false;
    BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
    if (!face.IsDone()) return false;
    strip = face.Shape();
    return true;
  });
  if (strip.IsNull()) {
    cax_SetError(cax_KernelError, "The splitting strip could not be made");
    return nullptr;
  }
  return std::make_unique<gml_ToolGeometry>(strip);
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::ShellFromFaces(int n, gml_FaceGI const* const* faces,
                                                                gsl_Matrix const* matrices) {
  cax_ClearError();
  if (n < 1 || !faces) {
    cax_SetError(cax_BadInputError, "No faces to make the tool from");
    return nullptr;
  }
  BRep_Builder b;
  TopoDS_Compound sheet;
  b.MakeCompound(sheet);
  for (int i = 0; i < n; ++i) {
    if (!faces[i]) {
      cax_SetError(cax_BadInputError, "A face of the tool is missing");
      return nullptr;
    }
    TopoDS_Shape placed = Carried(faces[i]->Shape(), matrices ? matrices[i] : gsl_Matrix());
    if (placed.IsNull()) {
      cax_SetError(cax_KernelError, "A face of the tool could not be placed");
      return nullptr;
    }
    b.Add(sheet, placed);
  }
  return std::make_unique<gml_ToolGeometry>(sheet);
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::ShellFromCoedges(std::vector<gml_ToolGeometry const*> const& wires,
                                                                  gsl_Matrix const& m) {
  cax_ClearError();
  for (gml_ToolGeometry const* w : wires)
    if (!w || w->IsEmpty()) {
      gml_MarkConstructionFailed();
      gml_BadConstructionInput("A wire of the sheet is missing");
      return nullptr;
    }
  return gml_BuildTool("The wires bound no sheet", [&](TopoDS_Shape& sheet) {
    BRepBuilderAPI_MakeWire chain;
    for (gml_ToolGeometry const* w : wires)
      for (TopExp_Explorer e(w->Shape(), TopAbs_EDGE); e.More(); e.Next()) chain.Add(TopoDS::Edge(e.Current()));
    if (!chain.IsDone() || !chain.Wire().Closed()) return false;
    BRepBuilderAPI_MakeFace planar(chain.Wire(), true);
    if (planar.IsDone()) {
      sheet = Carried(planar.Face(), m);
      return !sheet.IsNull();
    }
    BRepOffsetAPI_MakeFilling filling;
    for (TopExp_Explorer e(chain.Wire(), TopAbs_EDGE); e.More(); e.Next())
      filling.Add(TopoDS::Edge(e.Current()), GeomAbs_C0);
    filling.Build();
    if (!filling.IsDone()) return false;
    sheet = Carried(filling.Shape(), m);
    return !sheet.IsNull();
  });
}

namespace {
// The coedges' edges, each as its coedge runs, carried by m into one wire
// (a compound when they do not chain); null when one is missing.
TopoDS_Shape ProfileOf(gml_CoedgeGI* const* coedges, int n, gsl_Matrix const& m) {
  if (n < 1 || !coedges) return TopoDS_Shape();
  BRepBuilderAPI_MakeWire wire;
  BRep_Builder b;
  TopoDS_Compound loose;
  b.MakeCompound(loose);
  for (int i = 0; i < n; ++i) {
    if (!coedges[i]) return TopoDS_Shape();
    TopoDS_Shape edge = coedges[i]->Shape();
    b.Add(loose, edge);
    wire.Add(TopoDS::Edge(edge));
  }
  TopoDS_Shape profile = wire.IsDone() ? TopoDS_Shape(wire.Wire()) : TopoDS_Shape(loose);
  return Carried(profile, m);
}
}  // namespace

std::unique_ptr<gml_ToolGeometry> gml_Construct::ShellSweepAlongVector(gml_CoedgeGI* const* coedges, int n,
                                                                       gsl_Matrix const& m, gsl_Vector const& w) {
  cax_ClearError();
  TopoDS_Shape profile;
  cax_RunGuarded([&] {
    profile = ProfileOf(coedges, n, m);
    return !profile.IsNull();
  });
  if (profile.IsNull()) {
    cax_SetError(cax_BadInputError, "The profile's edges are needed");
    return nullptr;
  }
  return Prism(profile, w);
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::ShellSweepEdges(gml_CoedgeGI* const* coedges, int n,
                                                                 gsl_Matrix const& profileTransform,
                                                                 gml_CoedgeGI const* path,
                                                                 gsl_Matrix const& pathTransform, bool fromStart) {
  cax_ClearError();
  if (!path) {
    cax_SetError(cax_BadInputError, "The sweep needs a path");
    return nullptr;
  }
  TopoDS_Shape pipe;
  bool made = cax_RunGuarded([&] {
    TopoDS_Shape profile = ProfileOf(coedges, n, profileTransform);
    TopoDS_Shape along = Carried(path->Shape(), pathTransform);
    if (profile.IsNull() || along.IsNull()) return false;
    // The path runs away from the end the sweep starts at.
    if (!fromStart) along.Reverse();
    BRepOffsetAPI_MakePipe sweep(BRepBuilderAPI_MakeWire(TopoDS::Edge(along)).Wire(), profile);
    sweep.Build();
    if (!sweep.IsDone()) return false;
    pipe = sweep.Shape();
    return !pipe.IsNull();
  });
  if (!made) {
    cax_SetError(cax_KernelError, "The profile could not be swept along the path");
    return nullptr;
  }
  return std::make_unique<gml_ToolGeometry>(pipe);
}

bool gml_CalculatePlane(int n, gml_CoedgeGI* const* coedges, bool& straight, gsl_Point& point, gsl_Vector& normal) {
  straight = false;
  if (n < 1 || !coedges) return false;
  // Each edge sampled at its ends and at seven points between them.
  constexpr int steps = 8;
  TColgp_Array1OfPnt samples(1, n * (steps + 1));
  gsl_BBox box;
  int k = 1;
  double tolerance = 0.0;
  for (int i = 0; i < n; ++i) {
    gml_EdgeGI const* e = coedges[i] ? coedges[i]->Edge() : nullptr;
    if (!e) return false;
    tolerance = std::max(tolerance, e->Model()->Tolerance());
    gml_Range r = e->ParamRange();
    for (int j = 0; j <= steps; ++j) {
      gsl_Point p = e->PointAt(r.low + r.Length() * j / steps);
      box.Add(p);
      samples.SetValue(k++, gp_Pnt(p.x(), p.y(), p.z()));
    }
  }
  double size = box.IsEmpty() ? 0.0 : box.Diagonal().Length();
  GProp_PEquation fit(samples, std::max(10.0 * tolerance, 1e-7 * size));
  if (fit.IsLinear()) {
    gp_Lin line = fit.Line();
    straight = true;
    point = gsl_Point(line.Location().X(), line.Location().Y(), line.Location().Z());
    normal = gsl_Vector(line.Direction().X(), line.Direction().Y(), line.Direction().Z());
    return true;
  }
  if (!fit.IsPlanar()) return false;
  gp_Pln plane = fit.Plane();
  point = gsl_Point(plane.Location().X(), plane.Location().Y(), plane.Location().Z());
  normal = gsl_Vector(plane.Axis().Direction().X(), plane.Axis().Direction().Y(), plane.Axis().Direction().Z());
  return true;
}

double gml_CurveParameterFromNorm(gml_CoedgeGI const* coedge, double t) {
  if (!coedge || !coedge->Edge()) return 0.0;
  gml_Range r = coedge->Edge()->ParamRange();
  return r.low + t * r.Length();
}

std::unique_ptr<gml_ToolGeometry> geu_MakeShellFromExtendedFace(gsl_BBox const& box, gml_FaceGI const* face,
                                                                gsl_Matrix const* targets,
                                                                gsl_Matrix const* faceFrame) {
  cax_ClearError();
  if (!face) {
    cax_SetError(cax_BadInputError, "No face to extend");
    return nullptr;
  }
  // The tool stays in the face's frame: the box is brought into it.
  gsl_BBox reached = box;
  if (targets && faceFrame && !box.IsEmpty()) reached = Carried(box, Placement(*targets, *faceFrame));
  gsl_BBox own = face->BBox();
  gsl_Point centre = own.IsEmpty() ? reached.Center() : own.Center();
  double reach = Reach(reached, centre) + (own.IsEmpty() ? 0.0 : own.Diagonal().Length());
  TopoDS_Shape extended;
  cax_RunGuarded([&] {
    if (face->IsPlanar()) {
      // A plane extends without limit: a square about the box's foot on it.
      gsl_Point c = face->Centroid();
      gsl_Vector nrm = face->NormalAtPoint(c);
      gsl_Point foot = reached.IsEmpty() ? c : reached.Center() - nrm * (reached.Center() - c).Dot(nrm);
      extended = gml_MakePlaneTool(foot, nrm, reach);
      return !extended.IsNull();
    }
    TopoDS_Face out;
    BRepLib::ExtendFace(TopoDS::Face(face->Shape()), reach, true, true, true, true, out);
    extended = out;
    return !extended.IsNull();
  });
  if (extended.IsNull()) {
    cax_SetError(cax_KernelError, "The face could not be extended");
    return nullptr;
  }
  return std::make_unique<gml_ToolGeometry>(extended);
}

std::unique_ptr<gml_ToolGeometry> geu_MakeInfPlanarShellPointNormal(gsl_BBox const& box, gsl_Matrix const& t,
                                                                    gsl_Point const& p, gsl_Vector const& n) {
  cax_ClearError();
  if (n.IsZero()) {
    cax_SetError(cax_BadInputError, "The plane needs a normal");
    return nullptr;
  }
  gsl_BBox placed = Carried(box, t);
  gsl_Vector unit = n.Normalized();
  gsl_Point center = placed.IsEmpty() ? p : placed.Center() - unit * (placed.Center() - p).Dot(unit);
  TopoDS_Shape plane;
  cax_RunGuarded([&] {
    plane = gml_MakePlaneTool(center, unit, Reach(placed, center));
    return !plane.IsNull();
  });
  if (plane.IsNull()) {
    cax_SetError(cax_KernelError, "The cutting plane could not be made");
    return nullptr;
  }
  return std::make_unique<gml_ToolGeometry>(plane);
}

namespace {
bool SameAdapted(BRepAdaptor_Surface const& a, BRepAdaptor_Surface const& b, double tol) {
  if (a.GetType() != b.GetType()) return false;
  double angle = 1e-9;
  switch (a.GetType()) {
    case GeomAbs_Plane: {
      gp_Pln pa = a.Plane(), pb = b.Plane();
      return pa.Axis().IsParallel(pb.Axis(), angle) && pa.Distance(pb.Location()) <= tol;
    }
    case GeomAbs_Cylinder: {
      gp_Cylinder ca = a.Cylinder(), cb = b.Cylinder();
      return std::fabs(ca.Radius() - cb.Radius()) <= tol && ca.Axis().IsParallel(cb.Axis(), angle) &&
             gp_Lin(ca.Axis()).Distance(cb.Location()) <= tol;
    }
    case GeomAbs_Cone: {
      gp_Cone ca = a.Cone(), cb = b.Cone();
      return std::fabs(ca.SemiAngle() - cb.SemiAngle()) <= angle && ca.Apex().Distance(cb.Apex()) <= tol &&
             ca.Axis().IsParallel(cb.Axis(), angle);
    }
    case GeomAbs_Sphere: {
      gp_Sphere sa = a.Sphere(), sb = b.Sphere();
      return std::fabs(sa.Radius() - sb.Radius()) <= tol && sa.Location().Distance(sb.Location()) <= tol;
    }
    case GeomAbs_Torus: {
      gp_Torus ta = a.Torus(), tb = b.Torus();
      return std::fabs(ta.MajorRadius() - tb.MajorRadius()) <= tol &&
             std::fabs(ta.MinorRadius() - tb.MinorRadius()) <= tol && ta.Location().Distance(tb.Location()) <= tol &&
             ta.Axis().IsParallel(tb.Axis(), angle);
    }
    default: return false;
  }
}
}  // namespace

bool gml_SameSurface(gml_FaceGI const* const* faces, int n) {
  if (n < 1 || !faces || !faces[0]) return false;
  double tol = faces[0]->Model() ? faces[0]->Model()->Tolerance() : gsl_Util::DistanceResolution();
  bool same = true;
  cax_RunGuarded([&] {
    TopoDS_Face first = TopoDS::Face(faces[0]->Shape());
    Handle(Geom_Surface) s0 = BRep_Tool::Surface(first);
    BRepAdaptor_Surface a0(first, false);
    for (int i = 1; i < n && same; ++i) {
      if (!faces[i]) {
        same = false;
        break;
      }
      TopoDS_Face f = TopoDS::Face(faces[i]->Shape());
      if (BRep_Tool::Surface(f) == s0) continue;
      same = SameAdapted(a0, BRepAdaptor_Surface(f, false), tol);
    }
    return true;
  });
  return same;
}

bool gml_PointPointCoincide(gsl_Point const& a, gsl_Point const& b, gml_FaceGI const* face) {
  double tol = face && face->Model() ? face->Model()->Tolerance() : gsl_Util::DistanceResolution();
  return a.Distance(b) <= tol;
}

bool gml_PointCloseToSurface(gsl_Point const& p, gml_FaceGI const* face, gsl_Matrix const& t) {
  if (!face) return false;
  gsl_Point local = t.IsIdentity() ? p : t.InverseRigidTransform().Apply(p);
  double tol = face->Model() ? face->Model()->Tolerance() : gsl_Util::DistanceResolution();
  return face->ClosestPoint(local).Distance(local) <= 10.0 * tol;
}

gml_CoedgeGI* gml_GetCoedgeInFace(gml_EdgeGI const* edge, gml_FaceGI const* face) {
  if (!edge || !face) return nullptr;
  for (gml_CoedgeGI* c : edge->Coedges())
    if (c->Face() == face) return c;
  return nullptr;
}

gml_CoedgeGI* gml_GetCoedgeAtVertex(gml_FaceGI const* face, gml_VertexGI const* vertex) {
  if (!face || !vertex) return nullptr;
  for (gml_CoedgeGI* c : face->Coedges())
    if (c->StartVertex() == vertex || c->EndVertex() == vertex) return c;
  return nullptr;
}

int gml_PointOnCoedge(gml_CoedgeGI const* coedge, gsl_Point const& p) {
  gml_EdgeGI const* e = coedge ? coedge->Edge() : nullptr;
  if (!e) return 1;
  double tol = e->Model() ? e->Model()->Tolerance() : gsl_Util::DistanceResolution();
  std::vector<gml_GeometricComponent*> members = gml_VirtualMembers(e);
  if (members.empty()) return e->DistanceTo(p) <= 10.0 * tol ? 0 : 1;
  // A virtual edge runs along its members.
  for (gml_GeometricComponent* m : members) {
    auto const* me = gml_Cast<gml_EdgeGI>(m);
    if (me && me->DistanceTo(p) <= 10.0 * tol) return 0;
  }
  return 1;
}

bool gml_PointsCoincide(int n, gsl_Point const* points, gml_CellGI const* cell) {
  double tol = cell && cell->Model() ? cell->Model()->Tolerance() : gsl_Util::DistanceResolution();
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (points[i].Distance(points[j]) <= tol) return true;
  return false;
}

int gml_PointInCell(gml_CellGI const* cell, gsl_Point const& p) {
  if (!cell) return 1;
  double tol = cell->Model() ? cell->Model()->Tolerance() : gsl_Util::DistanceResolution();
  int where = 1;
  cax_RunGuarded([&] {
    BRepClass3d_SolidClassifier classifier(cell->Shape(), gp_Pnt(p.x(), p.y(), p.z()), 10.0 * tol);
    TopAbs_State state = classifier.State();
    where = state == TopAbs_IN ? 0 : state == TopAbs_ON ? 2 : 1;
    return true;
  });
  return where;
}

gml_CoedgeGI* gml_CoedgeConnectingTwoVertices(gml_VertexGI const* a, gml_VertexGI const* b) {
  if (!a || !b || a == b) return nullptr;
  for (gml_EdgeGI* e : a->Edges())
    if ((e->StartVertex() == a && e->EndVertex() == b) || (e->StartVertex() == b && e->EndVertex() == a))
      return e->Model()->EdgeToCoedge(e);
  return nullptr;
}

gml_FaceGI* gml_FaceConnectingTwoVertices(gml_VertexGI const* a, gml_VertexGI const* b) {
  if (!a || !b) return nullptr;
  for (gml_EdgeGI* e : a->Edges())
    for (gml_FaceGI* f : e->Faces())
      for (gml_VertexGI* v : f->Vertices())
        if (v == b) return f;
  return nullptr;
}
