#include "gml_QualityMeasures.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Torus.hxx>

#include "gml_FaceQueries.h"
#include "gsl_Util.h"

namespace {

constexpr double kPi = 3.141592653589793;

gp_Vec ToVec(gsl_Vector const& v) { return gp_Vec(v.x(), v.y(), v.z()); }

// The unit tangent of an edge shape in the sense it runs (its orientation
// taken into account) at its start or at its end; null when degenerate.
gp_Vec RunningTangent(TopoDS_Edge const& edge, bool atStart) {
  if (BRep_Tool::Degenerated(edge)) return gp_Vec();
  BRepAdaptor_Curve c(edge);
  bool const forward = edge.Orientation() != TopAbs_REVERSED;
  double const t = (atStart == forward) ? c.FirstParameter() : c.LastParameter();
  gp_Pnt p;
  gp_Vec d;
  c.D1(t, p, d);
  if (!forward) d.Reverse();
  return d.Magnitude() > gsl_Util::ZeroTolerance() ? d.Normalized() : gp_Vec();
}

gp_Vec StartTangent(gml_CoedgeGI const* c) { return RunningTangent(TopoDS::Edge(c->Shape()), true); }
gp_Vec EndTangent(gml_CoedgeGI const* c) { return RunningTangent(TopoDS::Edge(c->Shape()), false); }

// Angle in [0, pi] between two directions; pi when either is null.
double Between(gp_Vec const& a, gp_Vec const& b) {
  if (a.Magnitude() == 0.0 || b.Magnitude() == 0.0) return kPi;
  return a.Angle(b);
}

// The coedge of the face on the coedge's edge (itself first), or null.
gml_CoedgeGI const* CoedgeInFace(gml_CoedgeGI const* c, gml_FaceGI const* face) {
  if (!face || c->Face() == face) return c;
  for (gml_CoedgeGI const* p = c->Partner(); p && p != c; p = p->Partner())
    if (p->Face() == face) return p;
  return nullptr;
}

// Parameter of the arc direction of a blend surface: u for a cylinder, v
// for a torus; false for other surfaces.
bool ArcRange(TopoDS_Face const& face, BRepAdaptor_Surface const& s, double& a0, double& a1, bool& arcIsU) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (s.GetType() == GeomAbs_Cylinder) {
    arcIsU = true;
    a0 = u0;
    a1 = u1;
    return true;
  }
  if (s.GetType() == GeomAbs_Torus) {
    arcIsU = false;
    a0 = v0;
    a1 = v1;
    return true;
  }
  return false;
}

}  // namespace

double gml_FaceArea(gml_FaceGI const* face, double accuracy) {
  if (!face) return 0.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face->Shape(), props, accuracy);
  return props.Mass();
}

bool gml_FaceAreaGreaterThan(gml_FaceGI const* face, double area) { return face && face->Area() > area; }

void gml_GetSmallFaces(gml_GeometricModel const& model, double threshold, std::vector<gml_FaceGI*>& out) {
  double const bound = threshold - gsl_Util::DistanceResolution();
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (!gml_FaceAreaGreaterThan(model.GetFace(i), bound)) out.push_back(model.GetFace(i));
}

std::vector<gml_CoedgeGI*> gml_GetVertexCoedges(gml_VertexGI const* vertex) {
  std::vector<gml_CoedgeGI*> out;
  if (!vertex) return out;
  for (gml_EdgeGI* e : vertex->Edges()) {
    gml_CoedgeGI* c = e->Coedges().empty() ? nullptr : e->Coedges().front();
    if (e->StartVertex() == vertex) out.push_back(c);
    if (e->EndVertex() == vertex) out.push_back(c);
  }
  return out;
}

bool gml_IsSurfaceSeam(gml_CoedgeGI const* coedge) {
  if (!coedge || !coedge->Face()) return false;
  return BRep_Tool::IsClosed(TopoDS::Edge(coedge->Edge()->Shape()), TopoDS::Face(coedge->Face()->Shape()));
}

bool gml_IsScratch(gml_CoedgeGI const* coedge) {
  if (!coedge) return false;
  auto const& ring = coedge->Edge()->Coedges();
  if (ring.size() != 2) return false;
  gml_CoedgeGI const* a = ring[0];
  gml_CoedgeGI const* b = ring[1];
  if (a->Face() != b->Face() || gml_IsSurfaceSeam(a)) return false;
  return a->Next() == b || b->Next() == a;
}

bool gml_GetAspectRatio(gml_FaceGI const* face, double& ratio) {
  if (!face) return false;
  double const area = face->Area();
  if (!(area > gsl_Util::ZeroTolerance())) return false;
  gml_LoopGI const* outer = nullptr;
  for (gml_LoopGI const* l : face->Loops())
    if (!outer || l->IsOuter()) outer = l;
  if (!outer) return false;
  GProp_GProps props;
  BRepGProp::LinearProperties(outer->Shape(), props);
  double const perimeter = props.Mass();
  // A rectangle r : 1 of the area has perimeter^2 / (4 area) = r + 2 + 1/r.
  double const k = perimeter * perimeter / (4.0 * area) - 2.0;
  ratio = k <= 2.0 ? 1.0 : 0.5 * (k + std::sqrt(k * k - 4.0));
  return true;
}

double gml_GetMaterialAngle(gml_VertexGI const* vertex, gml_CoedgeGI const* coedge, gml_FaceGI const* face) {
  gml_CoedgeGI const* c = coedge ? CoedgeInFace(coedge, face) : nullptr;
  if (!vertex || !c || !c->Previous()) return kPi;
  gp_Vec const in = EndTangent(c->Previous());
  gp_Vec const out = StartTangent(c);
  if (in.Magnitude() == 0.0 || out.Magnitude() == 0.0) return kPi;
  gp_Vec const n = ToVec(c->Face()->NormalAtPoint(vertex->Point()));
  // The loop keeps the material on its left about the face's normal: a
  // left turn is a convex corner.
  double const turn = std::atan2(in.Crossed(out).Dot(n), in.Dot(out));
  return kPi - turn;
}

bool gml_GetCornerAngle(gml_VertexGI const* vertex, gml_CoedgeGI const* coedge, gml_FaceGI const* face,
                        double& value) {
  gml_CoedgeGI const* c = coedge ? CoedgeInFace(coedge, face) : nullptr;
  if (!vertex || !c) return false;
  if (c->StartVertex() == vertex && c->Previous()) {
    value = Between(EndTangent(c->Previous()).Reversed(), StartTangent(c));
    return true;
  }
  if (c->EndVertex() == vertex && c->Next()) {
    value = Between(EndTangent(c).Reversed(), StartTangent(c->Next()));
    return true;
  }
  return false;
}

bool gml_GetCornerAngle(gml_VertexGI const* vertex, double& angle, int& count) {
  if (!vertex) return false;
  std::vector<gp_Vec> away;
  for (gml_EdgeGI const* e : vertex->Edges()) {
    TopoDS_Edge const edge = TopoDS::Edge(e->Shape());
    if (e->StartVertex() == vertex) away.push_back(RunningTangent(edge, true));
    if (e->EndVertex() == vertex) away.push_back(RunningTangent(edge, false).Reversed());
  }
  if (away.size() < 2) return false;
  count = int(away.size()) - 1;
  angle = Between(away[0], away[1]);
  return true;
}

bool gml_GetCornerAngle(gml_CoedgeGI const* coedge, double& angle, int& count) {
  if (!coedge) return false;
  auto const& ring = coedge->Edge()->Coedges();
  if (ring.size() < 2) return false;
  gml_FaceGI const* f1 = ring[0]->Face();
  gml_FaceGI const* f2 = ring[1]->Face();
  if (!f1 || !f2) return false;
  count = int(ring.size()) - 1;
  gsl_Point const m = coedge->Edge()->Midpoint();
  gp_Vec const n1 = ToVec(f1->NormalAtPoint(m));
  gp_Vec const n2 = ToVec(f2->NormalAtPoint(m));
  angle = kPi - Between(n1, n2);
  return true;
}

gml_FaceGI const* gml_GetFaceBoundedByEdges(gml_CoedgeGI const* a, gml_CoedgeGI const* b) {
  if (!a || !b) return nullptr;
  for (gml_CoedgeGI const* ca : a->Edge()->Coedges())
    for (gml_CoedgeGI const* cb : b->Edge()->Coedges())
      if (ca->Face() && ca->Face() == cb->Face()) return ca->Face();
  return nullptr;
}

gml_VertexGI const* gml_GetVertexBoundedByEdges(gml_CoedgeGI const* a, gml_CoedgeGI const* b) {
  if (!a || !b) return nullptr;
  gml_EdgeGI const* ea = a->Edge();
  gml_EdgeGI const* eb = b->Edge();
  for (gml_VertexGI const* v : {ea->StartVertex(), ea->EndVertex()})
    if (v && (v == eb->StartVertex() || v == eb->EndVertex())) return v;
  return nullptr;
}

bool gml_GetSmallestMaterialAngle(gml_CoedgeGI const* a, gml_CoedgeGI const* b, double& angle) {
  if (!a || !b || a->Edge() == b->Edge()) return false;
  bool found = false;
  // Each coedge of either edge whose predecessor in its loop is the other's.
  auto visit = [&](gml_EdgeGI const* first, gml_EdgeGI const* second) {
    for (gml_CoedgeGI const* c : first->Coedges()) {
      gml_CoedgeGI const* before = c->Previous();
      if (!before || before->Edge() != second || !c->Face()) continue;
      double const value = gml_GetMaterialAngle(c->StartVertex(), c, c->Face());
      if (!found || value < angle) angle = value;
      found = true;
    }
  };
  visit(a->Edge(), b->Edge());
  visit(b->Edge(), a->Edge());
  return found;
}

std::vector<gml_FaceGI const*> gml_VirtualMemberFaces(gml_FaceGI const* face) {
  std::vector<gml_FaceGI const*> out;
  for (gml_GeometricComponent const* m : gml_VirtualMembers(face))
    if (auto const* f = gml_Cast<gml_FaceGI>(m)) out.push_back(f);
  return out;
}

bool gml_GetBlendSides(gml_FaceGI const* face, gml_BlendSides& out) {
  out = gml_BlendSides();
  std::vector<gml_FaceGI const*> const members = gml_VirtualMemberFaces(face);
  if (!members.empty()) {
    // A virtual face is a blend when each member is; its sides gather theirs.
    for (gml_FaceGI const* m : members) {
      gml_BlendSides one;
      if (!gml_GetBlendSides(m, one)) return false;
      for (std::size_t i = 0; i < one.sides.size(); ++i) {
        if (!one.sides[i]) continue;
        if (!out.sides[i]) out.sides[i] = std::make_unique<gml_CoedgeList>();
        for (gml_CoedgeGI* c : one.sides[i]->Coedges()) out.sides[i]->Append(c);
      }
      out.tangent0 = out.tangent0 || one.tangent0;
      out.tangent1 = out.tangent1 || one.tangent1;
    }
    out.count = 0;
    for (auto const& l : out.sides) out.count += l ? 1 : 0;
    return true;
  }
  if (!face || face->Loops().size() != 1) return false;
  TopoDS_Face const f = TopoDS::Face(face->Shape());
  // The surface alone tells the kind: the face's bounds are not needed.
  BRepAdaptor_Surface const s(f, false);
  if (s.GetType() != GeomAbs_Cylinder && s.GetType() != GeomAbs_Torus) return false;
  double a0 = 0, a1 = 0;
  bool arcIsU = true;
  if (!ArcRange(f, s, a0, a1, arcIsU) || a1 - a0 >= 2.0 * kPi - 1e-6) return false;
  double const tol = 1e-7 * std::max(1.0, std::fabs(a1 - a0));
  for (gml_CoedgeGI* c : face->Coedges()) {
    double first = 0, last = 0;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(c->Edge()->Shape()), f, first, last);
    int side = 2;
    if (!pc.IsNull()) {
      auto arc = [&](double t) { return arcIsU ? pc->Value(t).X() : pc->Value(t).Y(); };
      double const p = arc(first), q = arc(last), m = arc(0.5 * (first + last));
      if (std::fabs(p - a0) < tol && std::fabs(q - a0) < tol && std::fabs(m - a0) < tol) side = 0;
      if (std::fabs(p - a1) < tol && std::fabs(q - a1) < tol && std::fabs(m - a1) < tol) side = 1;
    }
    if (!out.sides[std::size_t(side)]) out.sides[std::size_t(side)] = std::make_unique<gml_CoedgeList>();
    out.sides[std::size_t(side)]->Append(c);
  }
  auto smooth = [&](int side) {
    gml_CoedgeList const* l = out.sides[std::size_t(side)].get();
    if (!l) return false;
    for (gml_CoedgeGI const* c : l->Coedges())
      for (gml_CoedgeGI const* p = c->Partner(); p && p != c; p = p->Partner())
        if (p->Face() && p->Face() != face && gml_FacesMeetSmoothly(face, p->Face())) return true;
    return false;
  };
  out.tangent0 = smooth(0);
  out.tangent1 = smooth(1);
  for (auto const& l : out.sides) out.count += l ? 1 : 0;
  return out.tangent0 || out.tangent1;
}

bool gml_GetBlendRadius(gml_FaceGI const* face, gsl_Point const& point, bool atPoint, double& radius) {
  if (!face) return false;
  TopoDS_Face const f = TopoDS::Face(face->Shape());
  BRepAdaptor_Surface const s(f);
  if (s.GetType() == GeomAbs_Cylinder) {
    radius = s.Cylinder().Radius();
    return true;
  }
  if (s.GetType() == GeomAbs_Torus) {
    radius = s.Torus().MinorRadius();
    return true;
  }
  double u = 0, v = 0;
  if (atPoint) {
    face->ClosestPoint(point, &u, &v);
  } else {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    u = 0.5 * (u0 + u1);
    v = 0.5 * (v0 + v1);
  }
  BRepLProp_SLProps props(s, u, v, 2, gsl_Util::DistanceResolution());
  if (!props.IsCurvatureDefined()) return false;
  double const k = std::max(std::fabs(props.MaxCurvature()), std::fabs(props.MinCurvature()));
  if (!(k > gsl_Util::ZeroTolerance())) return false;
  radius = 1.0 / k;
  return true;
}

bool gml_GetBlendSubtendAngle(gml_FaceGI const* face, double& angle) {
  if (!face) return false;
  std::vector<gml_FaceGI const*> const members = gml_VirtualMemberFaces(face);
  if (!members.empty()) {
    // The largest turn of the members.
    angle = 0.0;
    for (gml_FaceGI const* m : members) {
      double a = 0;
      if (!gml_GetBlendSubtendAngle(m, a)) return false;
      angle = std::max(angle, a);
    }
    return true;
  }
  TopoDS_Face const f = TopoDS::Face(face->Shape());
  BRepAdaptor_Surface const s(f);
  double a0 = 0, a1 = 0;
  bool arcIsU = true;
  if (!ArcRange(f, s, a0, a1, arcIsU)) return false;
  angle = a1 - a0;
  return true;
}
