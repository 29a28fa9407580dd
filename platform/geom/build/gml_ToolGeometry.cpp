#include "gml_ToolGeometry.h"

#include <cmath>
#include <memory>
#include <utility>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <Bnd_Box.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <BRepBuilderAPI_MakeShape.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_SelfIntersection.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <gp_Ax3.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include "gml_Construct.h"
#include "gml_LocalBoolean.h"
#include "gml_SweepGenerators.h"
#include "gml_ToolBuild.h"
#include "gsl_Util.h"

namespace {
bool lastSuccess = true;

gp_Pnt P(gsl_Point const& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
gp_Vec V(gsl_Vector const& v) { return gp_Vec(v.x(), v.y(), v.z()); }

template <class F>
std::unique_ptr<gml_ToolGeometry> Build(char const* failure, F&& make) {
  return gml_BuildTool(failure, std::forward<F>(make));
}

// Whether the wire is one straight edge; `v` from its first to its last vertex.
bool StraightPath(TopoDS_Wire const& wire, gp_Vec& v) {
  TopExp_Explorer e(wire, TopAbs_EDGE);
  if (!e.More()) return false;
  TopoDS_Edge edge = TopoDS::Edge(e.Current());
  e.Next();
  if (e.More()) return false;
  BRepAdaptor_Curve c(edge);
  if (c.GetType() != GeomAbs_Line) return false;
  TopoDS_Vertex a, b;
  TopExp::Vertices(wire, a, b);
  if (a.IsNull() || b.IsNull()) return false;
  v = gp_Vec(BRep_Tool::Pnt(a), BRep_Tool::Pnt(b));
  return v.Magnitude() > gsl_Util::DistanceResolution();
}

bool BadInput(char const* text) { return gml_BadConstructionInput(text); }

// The tool, its faces that the sweep's generator types name marked with
// them as a text attribute, which models made from the body read as
// generator types.
std::unique_ptr<gml_ToolGeometry> Marked(std::unique_ptr<gml_ToolGeometry> tool,
                                         gml_SweepGeneratorFaces const& marks) {
  if (!tool || marks.empty()) return tool;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(tool->Shape(), TopAbs_FACE, faces);
  for (auto const& m : marks)
    if (faces.Contains(m.first))
      tool->Body()->SetStringAttribute(m.first, gml_GeneratorAttribute, std::to_string(int(m.second)));
  return tool;
}

// The wires of a profile: the outer wire of a face first, then its holes;
// a wire or an edge as a single wire.
std::vector<TopoDS_Wire> ProfileWires(TopoDS_Shape const& profile) {
  std::vector<TopoDS_Wire> wires;
  if (profile.IsNull()) return wires;
  if (profile.ShapeType() == TopAbs_FACE) {
    TopoDS_Face f = TopoDS::Face(profile);
    TopoDS_Wire outer = BRepTools::OuterWire(f);
    wires.push_back(outer);
    for (TopExp_Explorer e(f, TopAbs_WIRE); e.More(); e.Next())
      if (!e.Current().IsSame(outer)) wires.push_back(TopoDS::Wire(e.Current()));
  } else if (profile.ShapeType() == TopAbs_WIRE) {
    wires.push_back(TopoDS::Wire(profile));
  } else if (profile.ShapeType() == TopAbs_EDGE) {
    wires.push_back(BRepBuilderAPI_MakeWire(TopoDS::Edge(profile)).Wire());
  }
  return wires;
}

TopoDS_Compound Compound(std::vector<TopoDS_Shape> const& shapes) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (TopoDS_Shape const& s : shapes)
    if (!s.IsNull()) b.Add(c, s);
  return c;
}

// The sweep cut back where it meets the face: the pieces of the sweep on the
// profile's side of the face (a plane face stands for its whole plane).
bool CutBackAtFace(TopoDS_Shape& sweep, TopoDS_Shape const& profile, TopoDS_Shape const& face) {
  if (face.IsNull() || face.ShapeType() != TopAbs_FACE) return BadInput("The end face of a sweep must be a face");
  TopoDS_Shape cutter = face;
  BRepAdaptor_Surface surface(TopoDS::Face(face));
  if (surface.GetType() == GeomAbs_Plane) {
    Bnd_Box box;
    BRepBndLib::Add(sweep, box);
    BRepBndLib::Add(face, box);
    gp_Pln pln = surface.Plane();
    gp_Pnt o = pln.Location();
    gp_Dir n = pln.Axis().Direction();
    cutter = gml_MakePlaneTool(gsl_Point(o.X(), o.Y(), o.Z()), gsl_Vector(n.X(), n.Y(), n.Z()),
                               std::sqrt(box.SquareExtent()));
  }
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(sweep);
  tools.Append(cutter);
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  if (!split.IsDone() || split.HasErrors()) return false;
  TopAbs_ShapeEnum kind = TopExp_Explorer(sweep, TopAbs_SOLID).More() ? TopAbs_SOLID : TopAbs_FACE;
  std::vector<TopoDS_Shape> kept;
  int pieces = 0;
  double tol = 10.0 * gsl_Util::DistanceResolution();
  for (TopExp_Explorer e(split.Shape(), kind); e.More(); e.Next()) {
    ++pieces;
    BRepExtrema_DistShapeShape d(e.Current(), profile);
    if (d.IsDone() && d.Value() <= tol) kept.push_back(e.Current());
  }
  int whole = 0;
  for (TopExp_Explorer e(sweep, kind); e.More(); e.Next()) ++whole;
  if (pieces <= whole || kept.empty()) {
    cax_SetError(cax_BadInputError, "The extrusion does not reach the face it ends at");
    return false;
  }
  sweep = kept.size() == 1 ? kept.front() : Compound(kept);
  return true;
}

// A sweep with an end face is cut back at it.
bool EndAtFace(TopoDS_Shape& sweep, TopoDS_Shape const& profile, cax_SweepOptions const& options) {
  return options.UpToFace().IsNull() || CutBackAtFace(sweep, profile, options.UpToFace());
}

// Whether two bodies differ in dimension (or either mixes dimensions), so
// that a Boolean fuse cannot unite them.
bool MixedDimensions(TopoDS_Shape const& a, TopoDS_Shape const& b) {
  int da = BOPTools_AlgoTools::Dimension(a), db = BOPTools_AlgoTools::Dimension(b);
  return da < 0 || db < 0 || da != db;
}

// The solids of a shape, and its other pieces (shells, faces, wires,
// vertices that bound no solid), compounds opened.
void SplitByDimension(TopoDS_Shape const& s, std::vector<TopoDS_Shape>& solids, std::vector<TopoDS_Shape>& rest) {
  if (s.IsNull()) return;
  TopAbs_ShapeEnum t = s.ShapeType();
  if (t == TopAbs_COMPOUND || t == TopAbs_COMPSOLID) {
    for (TopoDS_Iterator it(s); it.More(); it.Next()) SplitByDimension(it.Value(), solids, rest);
  } else if (t == TopAbs_SOLID) {
    solids.push_back(s);
  } else {
    rest.push_back(s);
  }
}

// Whether some solid of the shape is inside out.
bool HasInvertedSolid(TopoDS_Shape const& s) {
  for (TopExp_Explorer e(s, TopAbs_SOLID); e.More(); e.Next())
    if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(e.Current()))) return true;
  return false;
}

// The model of `body` made from `previous` by an operation with that history.
std::unique_ptr<gml_GeometricModel> NewModel(TopoDS_Shape const& body, gml_GeometricModel const& previous,
                                             Handle(BRepTools_History) const& history) {
  if (body.IsNull()) return nullptr;
  if (previous.IsEmpty()) return std::make_unique<gml_GeometricModel>(body);
  return std::make_unique<gml_GeometricModel>(body, previous, history);
}
}  // namespace

gp_Trsf gml_ToTrsf(gsl_Matrix const& m) {
  gp_Trsf t;
  t.SetValues(m(0, 0), m(0, 1), m(0, 2), m(0, 3), m(1, 0), m(1, 1), m(1, 2), m(1, 3), m(2, 0), m(2, 1), m(2, 2),
              m(2, 3));
  return t;
}

gsl_Matrix gml_FromTrsf(gp_Trsf const& t) {
  gsl_Matrix m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = t.Value(r + 1, c + 1);
  return m;
}

gml_ToolGeometry::gml_ToolGeometry() : body_(cax_Body_CreateBody(TopoDS_Shape())) {}
gml_ToolGeometry::gml_ToolGeometry(TopoDS_Shape const& shape) : body_(cax_Body_CreateBody(shape)) {}
gml_ToolGeometry::gml_ToolGeometry(cax_BODY body) : body_(body ? body : cax_Body_CreateBody(TopoDS_Shape())) {}
gml_ToolGeometry::~gml_ToolGeometry() { cax_DeleteBody(body_); }

bool gml_ToolGeometry::OK() const { return !body_->IsNull() && cax_CheckBody(body_->Shape()); }

cax_BODY gml_ToolGeometry::Release() {
  cax_BODY b = body_;
  body_ = cax_Body_CreateBody(TopoDS_Shape());
  return b;
}

bool gml_ToolGeometry::ApplyTransform() {
  if (pending_.IsIdentity() || body_->IsNull()) return true;
  gp_Trsf t = gml_ToTrsf(pending_);
  bool ok = cax_RunGuarded([&] {
    BRepBuilderAPI_Transform tr(body_->Shape(), t, true);
    if (!tr.IsDone()) return false;
    body_->SetShape(tr.Shape());
    return true;
  });
  if (ok) pending_ = gsl_Matrix();
  return ok;
}

int gml_ToolGeometry::GetNumberOfCells() const { return cax_NumberOfCells(body_->Shape()); }

namespace {
// The kernel's self-intersection check, extended to triangles of one face:
// a single swept face can pass through itself. Triangles of one face that
// share a mesh node are neighbours and are not tested.
class FaceCrossings : public BRepExtrema_SelfIntersection {
 public:
  FaceCrossings(TopoDS_Shape const& shape, double tolerance) : BRepExtrema_SelfIntersection(shape, tolerance) {}

 protected:
  FilterResult PreCheckElements(Standard_Integer a, Standard_Integer b) override {
    Handle(BRepExtrema_TriangleSet) const& set = ElementSet();
    if (set->GetFaceID(a) != set->GetFaceID(b)) return BRepExtrema_SelfIntersection::PreCheckElements(a, b);
    BVH_Vec3d pa[3], pb[3];
    set->GetVertices(a, pa[0], pa[1], pa[2]);
    set->GetVertices(b, pb[0], pb[1], pb[2]);
    for (BVH_Vec3d const& p : pa)
      for (BVH_Vec3d const& q : pb)
        if (p.x() == q.x() && p.y() == q.y() && p.z() == q.z()) return NoCheck;
    return DoCheck;
  }
};
}  // namespace

bool gml_ToolGeometry::HasFaceIntersections() const {
  if (body_->IsNull()) return false;
  bool crossing = false;
  cax_RunGuarded([&] {
    // Triangles of the faces in a bounding-volume tree: only pairs whose
    // boxes overlap are tested, and neighbours that share an edge or a
    // vertex count as touching, not crossing. Triangles must truly cross:
    // a gap of any width (the two ends of a very thin sweep) is no
    // intersection.
    TopoDS_Shape shape = BRepBuilderAPI_Copy(body_->Shape()).Shape();
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (box.IsVoid()) return true;
    double size = std::sqrt(box.SquareExtent());
    BRepMesh_IncrementalMesh mesh(shape, 0.002 * size, false, 0.2);
    FaceCrossings check(shape, 0.0);
    check.Perform();
    crossing = check.IsDone() && check.OverlapElements().Size() > 0;
    return true;
  });
  return crossing;
}

cax_BODY cax_Body_Copy(cax_BODY body) { return cax_CopyBody(body); }
int cax_Body_CheckBody(cax_BODY body, int, int) { return body && cax_CheckBody(body->Shape()) ? 1 : 0; }
void cax_Modeling_Delete(cax_BODY body) { cax_DeleteBody(body); }

bool gml_Construct::Success() { return lastSuccess; }

std::unique_ptr<gml_ToolGeometry> gml_FinishConstruction(bool ok, TopoDS_Shape const& shape, char const* failure) {
  lastSuccess = ok && !shape.IsNull();
  if (!lastSuccess) {
    if (!cax_GetErrorString()) cax_SetError(cax_KernelError, failure);
    return nullptr;
  }
  return std::make_unique<gml_ToolGeometry>(shape);
}

void gml_MarkConstructionFailed() { lastSuccess = false; }

bool gml_BadConstructionInput(char const* text) {
  cax_SetError(cax_BadInputError, text);
  return false;
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::WireTwoPoints(gsl_Point const& a, gsl_Point const& b) {
  return Build("The wire could not be made", [&](TopoDS_Shape& out) {
    if (a.IsEqual(b)) return BadInput("The wire's end points coincide");
    BRepBuilderAPI_MakeEdge e(P(a), P(b));
    if (!e.IsDone()) return false;
    out = BRepBuilderAPI_MakeWire(e.Edge()).Wire();
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::WireLinear(std::vector<gsl_Point> const& points, bool closed) {
  return Build("The wire could not be made", [&](TopoDS_Shape& out) {
    if (points.size() < 2) return BadInput("A wire needs two points or more");
    BRepBuilderAPI_MakeWire w;
    std::size_t n = points.size(), segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      gsl_Point const& a = points[i];
      gsl_Point const& b = points[(i + 1) % n];
      if (a.IsEqual(b)) return BadInput("Consecutive points of the wire coincide");
      w.Add(BRepBuilderAPI_MakeEdge(P(a), P(b)).Edge());
      if (!w.IsDone()) return false;
    }
    out = w.Wire();
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::WireArcFromCenter(gsl_Point const& center, gsl_Point const& start,
                                                                   gsl_Vector const& axis, double angle) {
  return Build("The arc could not be made", [&](TopoDS_Shape& out) {
    if (axis.IsZero() || std::fabs(angle) <= 0.0) return BadInput("An arc needs an axis and an angle");
    gsl_Vector radial = start - center;
    gp_Dir n(V(axis));
    double r = radial.Length();
    if (r <= gsl_Util::DistanceResolution()) {
      // Zero radius: a degenerate closed wire on the centre.
      out = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(P(center), n), 0.0)).Edge()).Wire();
      return true;
    }
    // A negative angle runs the other way about the axis.
    gp_Dir dir = angle > 0 ? n : n.Reversed();
    gp_Circ c(gp_Ax2(P(center), dir, gp_Dir(V(radial))), r);
    double a = std::fabs(angle) * M_PI / 180.0;
    BRepBuilderAPI_MakeEdge e = std::fabs(std::fabs(angle) - 360.0) < 1e-12 ? BRepBuilderAPI_MakeEdge(c)
                                                                           : BRepBuilderAPI_MakeEdge(c, 0.0, a);
    if (!e.IsDone()) return false;
    out = BRepBuilderAPI_MakeWire(e.Edge()).Wire();
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::Prism(TopoDS_Shape const& profile, gsl_Vector const& direction) {
  gml_SweepGeneratorFaces marks;
  return Marked(Build("The extrusion could not be made", [&](TopoDS_Shape& out) {
    if (profile.IsNull() || direction.Length() <= gsl_Util::DistanceResolution())
      return BadInput("An extrusion needs a profile and a direction");
    BRepPrimAPI_MakePrism m(profile, V(direction), true);
    if (!m.IsDone()) return false;
    out = m.Shape();
    gml_AddSweepGenerators(m, m.FirstShape(), m.LastShape(), profile, marks);
    return true;
  }), marks);
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::Revolve(TopoDS_Shape const& profile, gsl_Point const& origin,
                                                         gsl_Vector const& axis, double angle) {
  gml_SweepGeneratorFaces marks;
  return Marked(Build("The revolution could not be made", [&](TopoDS_Shape& out) {
    if (profile.IsNull() || axis.IsZero() || std::fabs(angle) <= 0.0 || std::fabs(angle) > 360.0)
      return BadInput("A revolution needs a profile, an axis and an angle up to 360 degrees");
    gp_Ax1 ax(P(origin), gp_Dir(V(axis)));
    BRepPrimAPI_MakeRevol m(profile, ax, angle * M_PI / 180.0, true);
    if (!m.IsDone()) return false;
    out = m.Shape();
    gml_AddSweepGenerators(m, m.FirstShape(), m.LastShape(), profile, marks);
    return true;
  }), marks);
}

namespace {
// The area a closed planar wire encloses (0 for an open one).
double EnclosedArea(TopoDS_Wire const& w) {
  if (!w.Closed()) return 0.0;
  BRepBuilderAPI_MakeFace f(w, true);
  if (!f.IsDone()) return 0.0;
  GProp_GProps g;
  BRepGProp::SurfaceProperties(f.Face(), g);
  return std::fabs(g.Mass());
}

// The closed planar wire offset in its plane by `inward` (negative: out).
TopoDS_Wire OffsetWire(TopoDS_Wire const& w, double inward) {
  if (std::fabs(inward) <= gsl_Util::DistanceResolution()) return w;
  double area = EnclosedArea(w);
  for (double sign : {1.0, -1.0}) {
    BRepOffsetAPI_MakeOffset m(w, GeomAbs_Intersection);
    m.Perform(sign * inward);
    if (!m.IsDone()) continue;
    TopExp_Explorer e(m.Shape(), TopAbs_WIRE);
    if (!e.More()) continue;
    TopoDS_Wire o = TopoDS::Wire(e.Current());
    e.Next();
    if (e.More()) continue;  // split into pieces: no single section
    double a = EnclosedArea(o);
    if ((inward > 0) == (a < area)) return o;
  }
  return TopoDS_Wire();
}

// The first piece with the others (the swept holes of a face) cut out.
// The marked faces after the cut: a face it changed passes its type to the
// faces made from it, a face it removed loses it.
void FollowCut(BRepAlgoAPI_Cut& cut, gml_SweepGeneratorFaces& marks) {
  gml_SweepGeneratorFaces next;
  for (auto const& [face, type] : marks) {
    if (cut.IsDeleted(face)) continue;
    TopTools_ListOfShape const& modified = cut.Modified(face);
    if (modified.IsEmpty()) next.emplace_back(face, type);
    for (TopTools_ListOfShape::Iterator it(modified); it.More(); it.Next())
      if (it.Value().ShapeType() == TopAbs_FACE) next.emplace_back(it.Value(), type);
  }
  marks.swap(next);
}

bool CutHoles(std::vector<TopoDS_Shape> const& pieces, TopoDS_Shape& out, gml_SweepGeneratorFaces* marks = nullptr) {
  out = pieces.front();
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    BRepAlgoAPI_Cut cut(out, pieces[i]);
    if (!cut.IsDone() || cut.HasErrors()) return false;
    if (marks) FollowCut(cut, *marks);
    out = cut.Shape();
  }
  return true;
}

// A ruled loft from the wire to its offset moved by `v`; the holes of a
// face grow as the outline shrinks.
bool DraftedPrism(std::vector<TopoDS_Wire> const& wires, gp_Vec const& v, double draftDegrees, bool solid,
                  TopoDS_Shape& out) {
  double inward = v.Magnitude() * std::tan(draftDegrees * M_PI / 180.0);
  gp_Trsf move;
  move.SetTranslation(v);
  std::vector<TopoDS_Shape> pieces;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (!wires[i].Closed()) return BadInput("A drafted sweep needs closed profile wires");
    TopoDS_Wire top = OffsetWire(wires[i], i == 0 ? inward : -inward);
    if (top.IsNull()) {
      cax_SetError(cax_BadInputError, "The draft angle closes the profile before the end of the sweep");
      return false;
    }
    BRepOffsetAPI_ThruSections loft(solid, true);
    loft.AddWire(wires[i]);
    loft.AddWire(TopoDS::Wire(top.Moved(TopLoc_Location(move))));
    loft.Build();
    if (!loft.IsDone()) return false;
    pieces.push_back(loft.Shape());
  }
  return CutHoles(pieces, out);
}

// A helix on the cylinder about `axis` through `center`, as one edge: the
// straight 2-D line from (0, 0) to (angle, rise) in the cylinder's
// parameters.
TopoDS_Edge HelixEdge(double radius, gp_Pnt const& center, gp_Dir const& axis, gp_Dir const& radial, double radians,
                      double rise) {
  gp_Ax3 frame(center, axis, radial);
  Handle(Geom_CylindricalSurface) cyl = new Geom_CylindricalSurface(frame, radius);
  gp_Vec2d d(radians, rise);
  Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(0, 0), gp_Dir2d(d));
  TopoDS_Edge e = BRepBuilderAPI_MakeEdge(line, cyl, 0.0, d.Magnitude()).Edge();
  BRepLib::BuildCurves3d(e);
  return e;
}

// Sweeps the wires along the path, one pipe shell each; the holes of a
// face are swept too and cut out.
bool PipeSweep(std::vector<TopoDS_Wire> const& wires, TopoDS_Wire const& path, TopoDS_Wire const& auxiliary,
               cax_SweepOptions const& options, bool solid, TopoDS_Shape& out, gml_SweepGeneratorFaces& marks) {
  std::vector<TopoDS_Shape> pieces;
  for (TopoDS_Wire const& w : wires) {
    BRepOffsetAPI_MakePipeShell pipe(path);
    if (!auxiliary.IsNull()) pipe.SetMode(auxiliary, true, BRepFill_NoContact);
    else if (!options.FixedBinormal().IsZero()) pipe.SetMode(gp_Dir(V(options.FixedBinormal())));
    pipe.Add(w);
    pipe.Build();
    if (!pipe.IsDone()) return false;
    if (solid && !pipe.MakeSolid()) return false;
    if (solid) gml_AddSweepGenerators(pipe, pipe.FirstShape(), pipe.LastShape(), w, marks);
    pieces.push_back(pipe.Shape());
  }
  return CutHoles(pieces, out, solid ? &marks : nullptr);
}

// A frame at the start of the path wire: its first point and tangent.
bool PathStart(TopoDS_Wire const& path, gp_Pnt& p, gp_Vec& t) {
  BRepTools_WireExplorer e(path);
  if (!e.More()) return false;
  BRepAdaptor_Curve c(e.Current());
  bool reversed = e.Current().Orientation() == TopAbs_REVERSED;
  c.D1(reversed ? c.LastParameter() : c.FirstParameter(), p, t);
  if (reversed) t.Reverse();
  return t.Magnitude() > gp::Resolution();
}
}  // namespace

std::unique_ptr<gml_ToolGeometry> gml_Construct::WireHelix(double radius, gsl_Point const& center,
                                                           gsl_Vector const& radial, gsl_Vector const& axis,
                                                           double angle, double pitch) {
  return Build("The helix could not be made", [&](TopoDS_Shape& out) {
    if (!(radius > gsl_Util::DistanceResolution()) || axis.IsZero() || radial.IsZero() || angle == 0.0)
      return BadInput("A helix needs a radius, an axis, a radial direction and an angle");
    gsl_Vector n = axis.Normalized();
    gsl_Vector r = radial - n * radial.Dot(n);
    if (r.IsZero()) return BadInput("The radial direction of a helix runs along its axis");
    // A negative angle turns the other way: the frame's axis reversed, the
    // rise kept along `axis`.
    gp_Dir about(V(angle > 0 ? n : -n));
    double radians = std::fabs(angle) * M_PI / 180.0;
    double rise = pitch * std::fabs(angle) / 360.0;
    TopoDS_Edge e = HelixEdge(radius, P(center), about, gp_Dir(V(r)), radians, angle > 0 ? rise : -rise);
    out = BRepBuilderAPI_MakeWire(e).Wire();
    return true;
  });
}

namespace {
// Whether a plane face holds the path's start tangent: swept along the path
// it encloses no volume.
bool LiesAlongPath(TopoDS_Shape const& profile, TopoDS_Wire const& path) {
  gp_Pnt start;
  gp_Vec t;
  if (profile.ShapeType() != TopAbs_FACE || !PathStart(path, start, t)) return false;
  BRepAdaptor_Surface surface(TopoDS::Face(profile));
  if (surface.GetType() != GeomAbs_Plane) return false;
  return std::fabs(gp_Vec(surface.Plane().Axis().Direction()).Dot(t.Normalized())) < gsl_Util::AngleResolution();
}

// One profile (a face, a wire or an edge) swept along the path wire, cut
// back at the end face when there is one.
bool SweepOne(TopoDS_Shape const& profile, TopoDS_Shape const& path, cax_SweepOptions const& options,
              TopoDS_Shape& out, gml_SweepGeneratorFaces& marks) {
  std::vector<TopoDS_Wire> paths = ProfileWires(path), wires = ProfileWires(profile);
  if (paths.size() != 1 || wires.empty()) return BadInput("A sweep needs a profile and one path wire");
  bool solid = options.EndFace() && profile.ShapeType() == TopAbs_FACE;
  if (solid && LiesAlongPath(profile, paths.front())) {
    // Only the outline is swept: a sweep without cells.
    solid = false;
    wires.resize(1);
  }
  double twist = options.TwistAngle(), draft = options.DraftAngle();
  gp_Vec straight;
  bool isStraight = StraightPath(paths.front(), straight);
  if ((twist != 0.0 || draft != 0.0) && !isStraight)
    return BadInput("Twisted and drafted sweeps need a straight path");
  if (twist != 0.0 && draft != 0.0) {
    cax_SetError(cax_NotSupportedError, "A sweep cannot be both twisted and drafted");
    return false;
  }
  if (draft != 0.0) {
    if (std::fabs(draft) >= 90.0) return BadInput("The draft angle must lie between -90 and 90 degrees");
    return DraftedPrism(wires, straight, draft, solid, out) && EndAtFace(out, profile, options);
  }
  if (twist != 0.0) {
    // The profile turns about the line through the centre of twist along
    // the path, steered by a helix about that line.
    gp_Pnt c = P(options.CenterOfTwist());
    gp_Dir along(straight);
    gp_Dir radial = std::fabs(along.Dot(gp::DX())) < 0.9 ? along.Crossed(gp::DX()) : along.Crossed(gp::DY());
    double depth = straight.Magnitude();
    TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c, c.Translated(straight)).Edge()).Wire();
    double radians = std::fabs(twist) * M_PI / 180.0;
    gp_Dir about = twist > 0 ? along : along.Reversed();
    TopoDS_Edge helix = HelixEdge(std::max(1.0, depth), c, about, radial, radians, twist > 0 ? depth : -depth);
    return PipeSweep(wires, spine, BRepBuilderAPI_MakeWire(helix).Wire(), options, solid, out, marks) &&
           EndAtFace(out, profile, options);
  }
  if (isStraight) {
    // A straight sweep is a prism: exact planar sides, one face per edge.
    BRepPrimAPI_MakePrism m(solid || profile.ShapeType() != TopAbs_FACE ? profile : wires.front(), straight, true);
    if (!m.IsDone()) return false;
    out = m.Shape();
    if (solid) gml_AddSweepGenerators(m, m.FirstShape(), m.LastShape(), profile, marks);
    return EndAtFace(out, profile, options);
  }
  return PipeSweep(wires, paths.front(), TopoDS_Wire(), options, solid, out, marks) &&
         EndAtFace(out, profile, options);
}

// A compound profile (several faces, or the wires of a shell) is swept
// piece by piece, the pieces kept together.
bool Sweep(TopoDS_Shape const& profile, TopoDS_Shape const& path, cax_SweepOptions const& options,
           TopoDS_Shape& out, gml_SweepGeneratorFaces& marks) {
  if (profile.IsNull() || profile.ShapeType() != TopAbs_COMPOUND) return SweepOne(profile, path, options, out, marks);
  std::vector<TopoDS_Shape> pieces;
  for (TopoDS_Iterator it(profile); it.More(); it.Next()) {
    TopoDS_Shape piece;
    if (!Sweep(it.Value(), path, options, piece, marks)) return false;
    pieces.push_back(piece);
  }
  if (pieces.empty()) return BadInput("A sweep needs a profile and one path wire");
  out = pieces.size() == 1 ? pieces.front() : Compound(pieces);
  return true;
}
}  // namespace

std::unique_ptr<gml_ToolGeometry> gml_Construct::SweepAlong2(TopoDS_Shape const& profile, TopoDS_Shape const& path,
                                                             cax_SweepOptions const& options) {
  gml_SweepGeneratorFaces marks;
  return Marked(Build("The sweep could not be made",
                      [&](TopoDS_Shape& out) { return Sweep(profile, path, options, out, marks); }),
                marks);
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::SweepAlong1(TopoDS_Shape const& profile, gsl_Point const& point,
                                                             TopoDS_Shape const& path, gsl_Vector const& xAxis,
                                                             cax_SweepOptions const& options) {
  std::vector<TopoDS_Wire> paths = ProfileWires(path);
  gp_Pnt start;
  gp_Vec tangent;
  gsl_Vector x = xAxis;
  bool placed = !profile.IsNull() && paths.size() == 1 && PathStart(paths.front(), start, tangent);
  if (placed) {
    gp_Dir t(tangent);
    x = x - gsl_Vector(t.X(), t.Y(), t.Z()) * x.Dot(gsl_Vector(t.X(), t.Y(), t.Z()));
    placed = !x.IsZero();
  }
  if (!placed) {
    lastSuccess = false;
    cax_SetError(cax_BadInputError, "A sweep needs a profile, one path wire and an x axis across its start");
    return nullptr;
  }
  gp_Trsf place;
  // The profile's own frame at `point` moved onto the frame at the path's start.
  place.SetDisplacement(gp_Ax3(P(point), gp::DZ(), gp::DX()), gp_Ax3(start, gp_Dir(tangent), gp_Dir(V(x))));
  TopoDS_Shape moved = BRepBuilderAPI_Transform(profile, place, true).Shape();
  return SweepAlong2(moved, path, options);
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::Align(TopoDS_Shape const& profile, TopoDS_Shape const& path,
                                                       gsl_Point const& point, gsl_Matrix const& placement) {
  return Build("The profile could not be aligned with the path", [&](TopoDS_Shape& out) {
    std::vector<TopoDS_Wire> paths = ProfileWires(path);
    if (profile.IsNull() || paths.size() != 1) return BadInput("Aligning needs a profile and one path wire");
    BRepExtrema_DistShapeShape near(BRepBuilderAPI_MakeVertex(P(point)).Vertex(), paths.front());
    if (!near.IsDone() || near.NbSolution() == 0) return false;
    gp_Vec tangent;
    gp_Pnt on;
    bool found = false;
    for (int i = 1; i <= near.NbSolution() && !found; ++i) {
      if (near.SupportTypeShape2(i) != BRepExtrema_IsOnEdge) continue;
      double u = 0;
      near.ParOnEdgeS2(i, u);
      BRepAdaptor_Curve c(TopoDS::Edge(near.SupportOnShape2(i)));
      c.D1(u, on, tangent);
      found = tangent.Magnitude() > gp::Resolution();
    }
    if (!found && !PathStart(paths.front(), on, tangent)) return false;
    gp_Vec normal(placement(0, 2), placement(1, 2), placement(2, 2));
    if (normal.Magnitude() <= gp::Resolution()) return BadInput("The profile's placement has no normal");
    gp_Trsf turn;
    if (!normal.IsParallel(tangent, 1e-12)) {
      gp_Vec about = normal.Crossed(tangent);
      turn.SetRotation(gp_Ax1(P(point), gp_Dir(about)), normal.Angle(tangent));
    } else if (normal.Dot(tangent) < 0) {
      gp_Dir any = std::fabs(gp_Dir(normal).Dot(gp::DX())) < 0.9 ? gp::DX() : gp::DY();
      turn.SetRotation(gp_Ax1(P(point), gp_Dir(gp_Vec(any).Crossed(normal))), M_PI);
    }
    out = BRepBuilderAPI_Transform(profile, turn, true).Shape();
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::RotationalPattern(gml_ToolGeometry const& tool, gsl_Vector const& axis,
                                                                   gsl_Point const& point, double angle, int count,
                                                                   double pitch, bool unify) {
  return Build("The pattern could not be made", [&](TopoDS_Shape& out) {
    if (tool.IsEmpty() || axis.IsZero() || count < 1) return BadInput("A pattern needs a tool, an axis and a count");
    gp_Ax1 ax(P(point), gp_Dir(V(axis)));
    gp_Vec step = gp_Vec(ax.Direction()) * (pitch * std::fabs(angle) / 360.0);
    TopTools_ListOfShape first, rest;
    first.Append(tool.Shape());
    for (int i = 1; i < count; ++i) {
      gp_Trsf turn, move;
      turn.SetRotation(ax, i * angle * M_PI / 180.0);
      move.SetTranslation(step * double(i));
      rest.Append(BRepBuilderAPI_Transform(tool.Shape(), move * turn, true).Shape());
    }
    if (rest.IsEmpty()) {
      out = tool.Shape();
      return true;
    }
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(first);
    fuse.SetTools(rest);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) return false;
    out = fuse.Shape();
    if (unify) {
      ShapeUpgrade_UnifySameDomain u(out, true, true, true);
      u.Build();
      out = u.Shape();
    }
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::Loft(std::vector<TopoDS_Shape> const& sections, bool solid,
                                                      bool ruled) {
  return Build("The loft could not be made", [&](TopoDS_Shape& out) {
    if (sections.size() < 2) return BadInput("A loft needs two sections or more");
    BRepOffsetAPI_ThruSections loft(solid, ruled);
    for (TopoDS_Shape const& s : sections) {
      if (s.IsNull()) return BadInput("A section of the loft is missing");
      if (s.ShapeType() == TopAbs_VERTEX) {
        loft.AddVertex(TopoDS::Vertex(s));
        continue;
      }
      std::vector<TopoDS_Wire> w = ProfileWires(s);
      if (w.size() != 1) return BadInput("Each section of a loft is one wire");
      loft.AddWire(w.front());
    }
    loft.Build();
    if (!loft.IsDone()) return false;
    out = loft.Shape();
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::Combine(gml_ToolGeometry const& a, gml_ToolGeometry const& b) {
  std::unique_ptr<gml_ToolGeometry> t = Build("The tools could not be combined", [&](TopoDS_Shape& out) {
    out = Compound({a.Shape(), b.Shape()});
    return true;
  });
  if (t) {
    t->Body()->AddStringAttributes(a.Body()->StringAttributes());
    t->Body()->AddStringAttributes(b.Body()->StringAttributes());
  }
  return t;
}

namespace {
// The attributes of `from` on the images of their entities in a fused result.
void CarryThroughFuse(cax_Body& to, std::vector<cax_StringAttribute> const& from, BRepAlgoAPI_BuilderAlgo& fuse) {
  for (cax_StringAttribute const& a : from) {
    TopTools_ListOfShape const& images = fuse.Modified(a.entity);
    if (images.IsEmpty()) {
      if (!fuse.IsDeleted(a.entity)) to.SetStringAttribute(a.entity, a.name, a.value);
      continue;
    }
    for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next())
      to.SetStringAttribute(it.Value(), a.name, a.value);
  }
}
}  // namespace

std::unique_ptr<gml_ToolGeometry> gml_Construct::WireSegments(std::vector<gsl_Point> const& points, bool boolean) {
  cax_Body marks;
  std::unique_ptr<gml_ToolGeometry> t = Build("The wire could not be made", [&](TopoDS_Shape& out) {
    if (points.size() < 2 || points.size() % 2 != 0) return BadInput("A wire needs pairs of points");
    TopTools_ListOfShape edges;
    std::vector<TopoDS_Shape> all;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
      if (points[i].IsEqual(points[i + 1])) return BadInput("The wire's end points coincide");
      TopoDS_Edge e = BRepBuilderAPI_MakeEdge(P(points[i]), P(points[i + 1])).Edge();
      // Each edge is new: appending keeps this linear in the number of edges.
      marks.AppendStringAttribute(e, "VXM_ATTRIB_LWIRE_NUM", std::to_string(i / 2));
      edges.Append(e);
      all.push_back(e);
    }
    if (!boolean || all.size() == 1) {
      out = all.size() == 1 ? all.front() : Compound(all);
      return true;
    }
    BRepAlgoAPI_BuilderAlgo fuse;
    fuse.SetArguments(edges);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) return false;
    out = fuse.Shape();
    cax_Body carried;
    CarryThroughFuse(carried, marks.StringAttributes(), fuse);
    marks = carried;
    return true;
  });
  // The tool's body is new and the marks name each entity once.
  if (t)
    for (cax_StringAttribute const& a : marks.StringAttributes())
      t->Body()->AppendStringAttribute(a.entity, a.name, a.value);
  return t;
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::WireSpline(std::vector<gsl_Point> const& points,
                                                            gsl_Vector const& startTangent,
                                                            gsl_Vector const& endTangent, double tolerance,
                                                            bool closed) {
  return Build("The spline could not be made", [&](TopoDS_Shape& out) {
    if (points.size() < 2) return BadInput("A spline needs two points or more");
    Handle(TColgp_HArray1OfPnt) through = new TColgp_HArray1OfPnt(1, int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) through->SetValue(int(i) + 1, P(points[i]));
    GeomAPI_Interpolate fit(through, closed, tolerance);
    // Tangents are given only at both ends, and only when both are set.
    if (!startTangent.IsZero() && !endTangent.IsZero()) fit.Load(V(startTangent), V(endTangent));
    fit.Perform();
    if (!fit.IsDone()) return BadInput("The spline's points are too close together");
    out = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(fit.Curve()).Edge()).Wire();
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::Unite(gml_ToolGeometry const& a, gml_ToolGeometry const& b) {
  cax_Body marks;
  std::unique_ptr<gml_ToolGeometry> t = Build("The tools could not be united", [&](TopoDS_Shape& out) {
    if (a.IsEmpty() || b.IsEmpty()) return BadInput("A union needs two tools");
    TopTools_ListOfShape args;
    args.Append(a.Shape());
    args.Append(b.Shape());
    BRepAlgoAPI_BuilderAlgo fuse;
    fuse.SetArguments(args);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) return false;
    out = fuse.Shape();
    CarryThroughFuse(marks, a.Body()->StringAttributes(), fuse);
    CarryThroughFuse(marks, b.Body()->StringAttributes(), fuse);
    return true;
  });
  if (t) t->Body()->AddStringAttributes(marks.StringAttributes());
  return t;
}

std::unique_ptr<gml_GeometricModel> gml_Construct::BlendEdges(gml_GeometricModel const& model,
                                                              std::vector<gml_EdgeGI*> const& edges, double size,
                                                              int blendType) {
  cax_ClearError();
  lastSuccess = false;
  if (model.IsEmpty() || edges.empty() || !(size > gsl_Util::DistanceResolution())) {
    cax_SetError(cax_BadInputError, "A blend needs a body, edges and a size");
    return nullptr;
  }
  std::unique_ptr<gml_GeometricModel> result;
  cax_RunGuarded([&] {
    TopTools_ListOfShape args;
    args.Append(model.Body());
    if (blendType == 1) {
      BRepFilletAPI_MakeChamfer m(model.Body());
      for (gml_EdgeGI* e : edges) m.Add(size, TopoDS::Edge(e->Shape()));
      m.Build();
      if (!m.IsDone()) return false;
      Handle(BRepTools_History) h = new BRepTools_History(args, m);
      result = NewModel(m.Shape(), model, h);
    } else {
      BRepFilletAPI_MakeFillet m(model.Body());
      for (gml_EdgeGI* e : edges) m.Add(size, TopoDS::Edge(e->Shape()));
      m.Build();
      if (!m.IsDone()) return false;
      Handle(BRepTools_History) h = new BRepTools_History(args, m);
      result = NewModel(m.Shape(), model, h);
    }
    return result != nullptr;
  });
  if (!result && !cax_GetErrorString()) cax_SetError(cax_KernelError, "The edges could not be blended");
  lastSuccess = result != nullptr;
  return result;
}

std::unique_ptr<gml_GeometricModel> gml_Construct::BooleanCopy(TopoDS_Shape const& tool,
                                                               gml_GeometricModel const& model, int operation,
                                                               bool keepInternal) {
  cax_ClearError();
  if (tool.IsNull() || operation < gml_Unite || operation > gml_Intersect) {
    cax_SetError(cax_BadInputError, "A tool body and a Boolean operation are needed");
    return nullptr;
  }
  if (model.IsEmpty()) {
    if (operation != gml_Unite) {
      cax_SetError(cax_BadInputError, "The model has no body");
      return nullptr;
    }
    auto first = std::make_unique<gml_GeometricModel>(tool);
    bool inverted = true;  // unknown, should the check fail
    cax_RunGuarded([&] {
      inverted = HasInvertedSolid(tool);
      return true;
    });
    first->SetCellsFaceOutward(!inverted);
    return first;
  }
  std::unique_ptr<gml_GeometricModel> result;
  cax_RunGuarded([&] {
    // The Boolean looks for inside-out solids among its inputs, classifying
    // a point against every face of the body, unless both inputs are known
    // to face outward: the tool is checked here, the body only when its
    // model does not know. The result of such inputs faces outward too.
    bool outward = (model.CellsFaceOutward() || !HasInvertedSolid(model.Body())) && !HasInvertedSolid(tool);
    if (operation == gml_Unite && (keepInternal || MixedDimensions(model.Body(), tool))) {
      // Faces or wires beside solids: the solids are united by the fuse,
      // then the general fuse keeps the rest at its own dimension, split
      // where it meets them. With internal boundaries kept, every solid
      // goes to the general fuse as it is.
      std::vector<TopoDS_Shape> solids, rest;
      SplitByDimension(model.Body(), solids, rest);
      std::size_t modelSolids = solids.size();
      SplitByDimension(tool, solids, rest);
      TopoDS_Shape united = Compound(solids);
      Handle(BRepTools_History) history;
      if (!keepInternal && modelSolids > 0 && solids.size() > modelSolids) {
        TopTools_ListOfShape objects, tools;
        for (std::size_t i = 0; i < solids.size(); ++i) (i < modelSolids ? objects : tools).Append(solids[i]);
        BRepAlgoAPI_Fuse fuse;
        fuse.SetArguments(objects);
        fuse.SetTools(tools);
        fuse.SetCheckInverted(!outward);
        fuse.Build();
        if (!fuse.IsDone() || fuse.HasErrors()) return false;
        united = fuse.Shape();
        history = fuse.History();
      }
      TopTools_ListOfShape args;
      if (keepInternal)
        for (TopoDS_Shape const& s : solids) args.Append(s);
      else if (!solids.empty())
        args.Append(united);
      for (TopoDS_Shape const& r : rest) args.Append(r);
      BRepAlgoAPI_BuilderAlgo split;
      split.SetArguments(args);
      split.SetCheckInverted(!outward);
      split.Build();
      if (!split.IsDone() || split.HasErrors() || split.Shape().IsNull()) return false;
      if (history.IsNull()) history = split.History();
      else history->Merge(split.History());
      result = NewModel(split.Shape(), model, history);
      if (result) result->SetCellsFaceOutward(outward);
      return result != nullptr;
    }
    // A tool that meets the body only on one planar face, or through two
    // parallel ones, is joined or cut there, not over the whole body; where
    // the kernel fails on that road, the whole-body Boolean decides.
    if (outward && (operation == gml_Unite || operation == gml_Subtract)) {
      try {
        result = operation == gml_Unite ? gml_LocalBoolean::Unite(tool, model)
                                        : gml_LocalBoolean::Subtract(tool, model);
      } catch (Standard_Failure const&) {
        result.reset();
      }
      if (result) {
        result->SetCellsFaceOutward(true);
        return true;
      }
    }
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
    if (operation == gml_Unite) op = std::make_unique<BRepAlgoAPI_Fuse>();
    else if (operation == gml_Subtract) op.reset(new BRepAlgoAPI_Cut());
    else op.reset(new BRepAlgoAPI_Common());
    TopTools_ListOfShape objects, tools;
    objects.Append(model.Body());
    tools.Append(tool);
    op->SetArguments(objects);
    op->SetTools(tools);
    op->SetCheckInverted(!outward);
    op->Build();
    if (!op->IsDone() || op->HasErrors() || op->Shape().IsNull()) return false;
    result = NewModel(op->Shape(), model, op->History());
    if (result) result->SetCellsFaceOutward(outward);
    return result != nullptr;
  });
  if (!result && !cax_GetErrorString()) cax_SetError(cax_KernelError, "The Boolean operation failed");
  return result;
}

std::unique_ptr<gml_GeometricModel> gml_Construct::CombineCopy(TopoDS_Shape const& body,
                                                               gml_GeometricModel const& model) {
  cax_ClearError();
  if (body.IsNull()) {
    cax_SetError(cax_BadInputError, "A body is needed");
    return nullptr;
  }
  std::unique_ptr<gml_GeometricModel> result;
  cax_RunGuarded([&] {
    result = model.IsEmpty() ? std::make_unique<gml_GeometricModel>(body)
                             : std::make_unique<gml_GeometricModel>(Compound({model.Body(), body}), model, nullptr);
    return true;
  });
  return result;
}

void gml_CreateBoolMarkNonMeshable(gml_ToolGeometry& tool) {
  if (tool.IsEmpty()) return;
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(tool.Shape(), TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) tool.Body()->SetStringAttribute(edges(i), gml_NonMeshableAttribute, "1");
}

bool gml_IsNonMeshable(gml_GeometricModel const& model, gml_GeometricComponent const* gc) {
  return model.GetStringAttribute(gc, gml_NonMeshableAttribute) != nullptr;
}
