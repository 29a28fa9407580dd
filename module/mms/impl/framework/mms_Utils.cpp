#include "mms_Utils.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "gml_SweepPathProp.h"
#include "mms_FaceTests.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRRevolve1D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep1D.h"
#include "mms_MRSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_SideCurve.h"
#include "mms_MRTopRect.h"
#include "mms_MeshRegion.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

// The first coedge of the revolved face region's first intermediate side
// when its intermediate sides are in use.
bool FirstInterSideCoedge(mms_MRRevolve1D const& region, gml_CoedgeGI const*& coedge) {
  if (!region.HasPathSide() || region.NumInterSides() == 0 || !region.InterSides()[0]) return false;
  msh_PolyCurve const& side = *region.InterSides()[0];
  if (side.NumCoedges() == 0) return false;
  coedge = side.GetCoedge(0);
  return true;
}

// The first coedge of the swept face region's first swept side.
bool FirstSweptSideCoedge(mms_MRSweep1D const& region, gml_CoedgeGI const*& coedge) {
  mms_SideCurve const* side = region.PathSide(0);
  if (!side || side->NumCoedges() == 0) return false;
  coedge = side->GetCoedge(0);
  return true;
}

mms_MRRevolve2D* FirstRevolve(gml_GeometricComponent const* cell) {
  return dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Revolve));
}

mms_MRBasicSweep2D* FirstSweep(gml_GeometricComponent const* cell) {
  return dynamic_cast<mms_MRBasicSweep2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Sweep));
}

}  // namespace

bool mms_IsSweepPathPropApplicable(gml_GeometricComponent const* entity, cax_MeshTopology topology) {
  gml_CoedgeGI const* path = nullptr;
  bool sense = true;
  if (!entity || !gml_GetSweepPathFromProp(entity, path, sense) || !path) return false;
  if (entity->Kind() == gml_CellKind) {
    mms_MRRevolve2D const* revolve = FirstRevolve(entity);
    return !(revolve && revolve->TouchesAxis() && topology != 8 && revolve->IsCoedgeInSweepPath(path));
  }
  if (entity->Kind() == gml_FaceKind) {
    mms_MeshRegion const* active = mms_GetMeshRegion(entity);
    if (!active) return false;
    auto const* revolve = dynamic_cast<mms_MRRevolve1D const*>(active);
    return !revolve || topology == 4 || revolve->NumInterSides() != 1;
  }
  return false;
}

bool mms_GetSweepPath(gml_GeometricComponent const* entity, gml_CoedgeGI const*& coedge, bool& sameDirection,
                      cax_MeshTopology topology) {
  coedge = nullptr;
  if (!entity) return false;
  if (entity->Kind() == gml_CellKind) {
    mms_MRBasicSweep2D* region = nullptr;
    mms_MeshRegion* active = mms_GetMeshRegion(entity);
    if (dynamic_cast<mms_MRSweep2D*>(active) || dynamic_cast<mms_MRGenSweep2D*>(active))
      region = static_cast<mms_MRBasicSweep2D*>(active);
    else if (auto* revolve = dynamic_cast<mms_MRRevolve2D*>(active))
      if (!revolve->TouchesAxis() || topology == 8) region = revolve;
    if (!region) {
      mms_MRRevolve2D* revolve = FirstRevolve(entity);
      if (revolve && !(revolve->TouchesAxis() && topology != 8)) region = revolve;
    }
    if (!region) region = FirstSweep(entity);
    if (!region || !region->HasSweepPath()) return false;
    coedge = region->GetCoedgeOnSweepPath(sameDirection);
    return coedge != nullptr;
  }
  if (entity->Kind() != gml_FaceKind) return false;
  sameDirection = true;
  mms_MeshRegion* active = mms_GetMeshRegion(entity);
  if (!active) return false;
  if (auto const* revolve = dynamic_cast<mms_MRRevolve1D const*>(active)) return FirstInterSideCoedge(*revolve, coedge);
  if (auto const* sweep = dynamic_cast<mms_MRSweep1D const*>(active)) return FirstSweptSideCoedge(*sweep, coedge);
  // Trial regions, deleted again (their destructors take them off the chain).
  {
    std::unique_ptr<mms_MRSweep1D> trial(new mms_MRSweep1D(entity, true));
    if (trial->IsValid() && FirstSweptSideCoedge(*trial, coedge)) return true;
  }
  std::unique_ptr<mms_MRRevolve1D> trial(new mms_MRRevolve1D(entity, true, true));
  return trial->IsValid() && FirstInterSideCoedge(*trial, coedge);
}

bool mms_MultiWaySweepRgn(gml_GeometricComponent const* entity, bool allowDegenerate) {
  if (!entity) return false;
  if (entity->Kind() == gml_FaceKind) {
    std::unique_ptr<mms_MRSweep1D> trial(new mms_MRSweep1D(entity, true));
    return trial->IsValid();
  }
  if (entity->Kind() != gml_CellKind) return false;
  if (mms_GetMeshRegionByType(entity, mms_MRT_TopHex)) return true;
  mms_MeshabilityAttribs const* attribs = mms_GetMeshabilityAttribs(entity);
  if (!attribs || !attribs->CanBeSwept()) return false;
  if (attribs->CanBeRevldNoDegen() || (allowDegenerate && attribs->CanBeRevldDegen())) return true;
  mms_MRBasicSweep2D* first = FirstSweep(entity);
  if (!first) return false;
  for (mms_MeshRegion* r = mms_GetNextMeshRegionByType(first, mms_MRT_Sweep); r;
       r = mms_GetNextMeshRegionByType(r, mms_MRT_Sweep))
    if (auto const* other = dynamic_cast<mms_MRBasicSweep2D const*>(r))
      if (!first->IsEndFaceShared(other)) return true;
  if (auto* sweep = dynamic_cast<mms_MRSweep2D*>(first)) {
    if (sweep->IsMultiWaySweep()) return true;
    std::unique_ptr<mms_MRGenSweep2D> trial(new mms_MRGenSweep2D(static_cast<gml_CellGI const*>(entity), true));
    trial->FlagNonSrcTgtFaces(sweep);
    return trial->IsValid();
  }
  if (auto* general = dynamic_cast<mms_MRGenSweep2D*>(first)) return general->IsMultiWaySweep();
  return false;
}

namespace {
bool Near(double a, double b, double tol = 1e-7) { return std::fabs(a - b) <= tol; }
bool SameAxis(gp_Ax1 const& a, gp_Ax1 const& b) {
  return a.IsParallel(b, 1e-9) && gp_Lin(a).Distance(b.Location()) < 1e-7;
}
}  // namespace

bool mms_FacesMatch(gml_FaceGI const* a, gml_FaceGI const* b) {
  if (a == b) return true;
  TopoDS_Face fa = TopoDS::Face(a->Shape()), fb = TopoDS::Face(b->Shape());
  if (BRep_Tool::Surface(fa) == BRep_Tool::Surface(fb)) return true;
  BRepAdaptor_Surface sa(fa, false), sb(fb, false);
  if (sa.GetType() != sb.GetType()) return false;
  switch (sa.GetType()) {
    case GeomAbs_Plane: {
      gp_Pln p = sa.Plane(), q = sb.Plane();
      return p.Axis().IsParallel(q.Axis(), 1e-9) && p.Distance(q.Location()) < 1e-7;
    }
    case GeomAbs_Cylinder:
      return SameAxis(sa.Cylinder().Axis(), sb.Cylinder().Axis()) && Near(sa.Cylinder().Radius(), sb.Cylinder().Radius());
    case GeomAbs_Cone:
      return SameAxis(sa.Cone().Axis(), sb.Cone().Axis()) && sa.Cone().Apex().Distance(sb.Cone().Apex()) < 1e-7 &&
             Near(std::fabs(sa.Cone().SemiAngle()), std::fabs(sb.Cone().SemiAngle()), 1e-9);
    case GeomAbs_Sphere:
      return sa.Sphere().Location().Distance(sb.Sphere().Location()) < 1e-7 &&
             Near(sa.Sphere().Radius(), sb.Sphere().Radius());
    case GeomAbs_Torus:
      return SameAxis(sa.Torus().Axis(), sb.Torus().Axis()) &&
             sa.Torus().Location().Distance(sb.Torus().Location()) < 1e-7 &&
             Near(sa.Torus().MajorRadius(), sb.Torus().MajorRadius()) &&
             Near(sa.Torus().MinorRadius(), sb.Torus().MinorRadius());
    default:
      return false;
  }
}

namespace {

// Finds the first group whose first face lies on the same surface as a
// face without comparing it with every group: faces on one surface object,
// or on analytic surfaces whose scalar keys lie within a slack wider than
// the tolerances of mms_FacesMatch, are the only candidates.
class FaceGroupIndex {
public:
  // The group index of the first matching group, or -1.
  int Find(gml_FaceGI const* face, std::vector<msh_PolyFace> const& groups) const {
    Key const k = KeyOf(face);
    std::vector<int> candidates;
    auto same = bySurface_.find(k.surface);
    if (same != bySurface_.end()) candidates.push_back(same->second);
    if (k.analytic) {
      auto const& keys = byKey_[std::size_t(k.type)];
      for (auto it = keys.lower_bound(k.value - k.slack); it != keys.end() && it->first <= k.value + k.slack; ++it)
        candidates.push_back(it->second);
    }
    std::sort(candidates.begin(), candidates.end());
    for (int g : candidates)
      if (mms_FacesMatch(face, groups[std::size_t(g)].Face(0))) return g;
    return -1;
  }
  // The face is the first of group g.
  void Add(gml_FaceGI const* face, int g) {
    Key const k = KeyOf(face);
    bySurface_.emplace(k.surface, g);
    if (k.analytic) byKey_[std::size_t(k.type)].emplace(k.value, g);
  }

private:
  struct Key {
    Standard_Transient const* surface = nullptr;
    int type = 0;
    bool analytic = false;
    double value = 0.0, slack = 0.0;
  };
  // A direction no model axis is likely to take, for sign-free components.
  static double Along(gp_Dir const& d) { return std::fabs(0.4817 * d.X() + 0.6123 * d.Y() + 0.6269 * d.Z()); }
  static double Size(gp_XYZ const& p) { return p.Modulus(); }
  // The axis's point nearest the point, so that its size is of the model.
  static gp_XYZ Foot(gp_Ax1 const& a, gp_XYZ const& p) {
    gp_XYZ const d = a.Direction().XYZ();
    return a.Location().XYZ() + d * (p - a.Location().XYZ()).Dot(d);
  }
  static double OffAxis(gp_Ax1 const& a, gp_XYZ const& p) { return Foot(a, p).Crossed(a.Direction().XYZ()).Modulus(); }
  static Key KeyOf(gml_FaceGI const* face) {
    TopoDS_Face f = TopoDS::Face(face->Shape());
    Key k;
    k.surface = BRep_Tool::Surface(f).get();
    BRepAdaptor_Surface s(f, false);
    k.type = int(s.GetType());
    // A point of the face (its first vertex): positions are taken there,
    // where they are of the model's size whatever the surface's origin.
    TopExp_Explorer vertices(f, TopAbs_VERTEX);
    gp_XYZ const on = vertices.More() ? BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current())).XYZ() : gp_XYZ(0, 0, 0);
    double scale = Size(on);
    k.analytic = true;
    switch (s.GetType()) {
      case GeomAbs_Plane: {
        gp_Dir const n = s.Plane().Axis().Direction();
        k.value = Along(n) + std::fabs(on.Dot(n.XYZ()));
        break;
      }
      case GeomAbs_Cylinder: {
        gp_Cylinder const c = s.Cylinder();
        k.value = c.Radius() + Along(c.Axis().Direction()) + OffAxis(c.Axis(), on);
        break;
      }
      case GeomAbs_Cone: {
        gp_Cone const c = s.Cone();
        k.value = std::fabs(c.SemiAngle()) + Along(c.Axis().Direction()) + Size(c.Apex().XYZ());
        scale += Size(c.Apex().XYZ());
        break;
      }
      case GeomAbs_Sphere: {
        gp_Sphere const c = s.Sphere();
        k.value = c.Radius() + Size(c.Location().XYZ());
        scale += Size(c.Location().XYZ());
        break;
      }
      case GeomAbs_Torus: {
        gp_Torus const c = s.Torus();
        k.value = c.MajorRadius() + c.MinorRadius() + Along(c.Axis().Direction()) + Size(c.Location().XYZ());
        scale += Size(c.Location().XYZ());
        break;
      }
      default: k.analytic = false;
    }
    k.slack = 1e-4 * (1.0 + scale);
    return k;
  }

  std::unordered_map<Standard_Transient const*, int> bySurface_;
  std::array<std::multimap<double, int>, 16> byKey_;
};

}  // namespace

std::vector<msh_PolyFace> mms_FindFaceGroupsForMeshSweeping(gml_CellGI const* cell) {
  std::vector<gml_FaceGI*> faces = cell->Faces();
  std::size_t const n = faces.size();
  if (n > 64) {
    std::size_t triangles = 0;
    for (gml_FaceGI const* f : faces) {
      if (f->Loops().size() != 1) break;
      std::size_t k = f->Loops()[0]->Coedges().size();
      if (k == 3)
        ++triangles;
      else if (k != 4)
        break;
    }
    if (triangles == n || n > 5000) return {};
  }
  std::vector<msh_PolyFace> groups;
  std::vector<bool> marked;
  int markedCount = 0;
  FaceGroupIndex index;
  for (gml_FaceGI const* f : faces) {
    int const found = index.Find(f, groups);
    std::size_t g = found < 0 ? groups.size() : std::size_t(found);
    if (found < 0) {
      index.Add(f, int(groups.size()));
      groups.emplace_back(f);
      marked.push_back(false);
    } else
      groups[g].Append(f);
    std::size_t loops = f->Loops().size();
    int kind = f->SurfaceKind();
    bool candidate = loops == 1 || (loops == 2 && kind != gml_PlaneSurface && kind != gml_TorusSurface);
    if (!candidate && !marked[g]) {
      marked[g] = true;
      if (++markedCount > 2) return {};
    }
  }
  std::vector<msh_PolyFace> out;
  std::vector<msh_PolyFace> extra;
  for (msh_PolyFace const& g : groups) {
    std::vector<msh_PolyFace> parts;
    if (g.NumFaces() > 1 && !g.IsConnected(parts) && parts.size() > 1) {
      out.push_back(parts[0]);
      extra.insert(extra.end(), parts.begin() + 1, parts.end());
    } else
      out.push_back(g);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

bool mms_FaceIsFullCircularCone(gml_FaceGI const* face) {
  if (face->SurfaceKind() != gml_CylinderSurface) return false;
  bool pu, pv;
  mms_FacePeriodic(face, pu, pv);
  if (!pu && !pv) return false;
  if (face->Loops().size() > 2) return false;
  // Full round the axis: the loops cover the whole period.
  gml_Range fu, fv, su, sv;
  face->ParamRange(fu, fv);
  mms_SurfaceParamRange(face, su, sv);
  gml_Range const range = pu ? su : sv;
  double lo = range.high, hi = range.low;
  for (gml_LoopGI const* loop : face->Loops()) {
    for (gml_CoedgeGI const* c : loop->Coedges()) {
      gml_EdgeGI const* e = c->Edge();
      if (e->IsDegenerate()) continue;
      gml_Range r = e->ParamRange();
      double span = r.Length();
      std::vector<double> ts = {r.low, r.high, r.low + span / 1000, r.high - span / 1000};
      for (int k = 1; k <= 9; ++k) ts.push_back(r.low + span * k / 10);
      for (double t : ts) {
        double u, v;
        face->ClosestPoint(e->PointAt(t), &u, &v);
        double x = pu ? u : v;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    if (std::fabs((hi - lo) - range.Length()) <= range.Length() / 10) return true;
  }
  return false;
}

// ---- hexahedral face groups

namespace {
bool FaceAcceptableForHex(gml_CellGI const* cell, gml_FaceGI const* face, bool byAngles, double angle1,
                          double angle2) {
  mms_MeshRegion* r = mms_GetMeshRegion(face, cell);
  if (r && r->DynTypeId() == mms_MRTopRect::TypeId()) return true;
  if (byAngles) {
    std::vector<gml_CoedgeGI const*> corners;
    return mms_FindFourCornerCoedges(face, corners, angle1, angle2, true);
  }
  return face->Loops().size() == 1 && face->Vertices().size() > 3;
}

bool TouchesCell(gml_FaceGI const* f, gml_CellGI const* cell) {
  return f->PtrFrontCell() == cell || f->PtrBackCell() == cell;
}

// Distinct edges at v of the group's faces; throws when an edge at v of the
// cell's faces is used by only one of them (the cell is open there).
int EdgesAtVertex(gml_CellGI const* cell, msh_PolyFace const& group, gml_VertexGI const* v) {
  std::set<gml_EdgeGI const*> edges;
  for (gml_FaceGI const* f : group.Faces())
    for (gml_EdgeGI const* e : f->Edges()) {
      if (e->StartVertex() != v && e->EndVertex() != v) continue;
      int uses = 0;
      for (gml_CoedgeGI const* c : e->Coedges())
        if (TouchesCell(c->Face(), cell)) ++uses;
      if (uses < 2) NEX_THROW(mut_MesException(atr_String("Free edge detected."), false));
      edges.insert(e);
    }
  return int(edges.size());
}
}  // namespace

bool mms_GetHexCellFaceGroups(gml_CellGI const* cell, std::vector<msh_PolyFace>& groups, bool fourSidedByAngles,
                              double angle1, double angle2) {
  groups.clear();
  std::vector<gml_FaceGI*> faces = cell->Faces();
  if (cell->Shells().size() != 1 || faces.size() < 6) return false;
  for (gml_FaceGI const* f : faces)
    if (!FaceAcceptableForHex(cell, f, fourSidedByAngles, angle1, angle2)) return false;
  // Grow groups of matching faces that share edges.
  std::vector<bool> grouped(faces.size(), false);
  std::vector<msh_PolyFace> g;
  std::size_t next = 0;
  while (true) {
    while (next < faces.size() && grouped[next]) ++next;
    if (next == faces.size()) break;
    if (g.size() == 6) return false;
    g.emplace_back(faces[next]);
    grouped[next] = true;
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t i = 0; i < faces.size(); ++i) {
        if (grouped[i]) continue;
        for (gml_FaceGI const* member : g.back().Faces())
          if (g.back().SharesEdgeWith(faces[i]) && mms_FacesMatch(faces[i], member)) {
            g.back().Append(faces[i]);
            grouped[i] = grew = true;
            break;
          }
      }
    }
  }
  if (g.size() != 6) return false;
  // Pair them: group 0 with the one it shares no edge with, then 2 with 3.
  int opposite0 = -1, second = -1, opposite2 = -1;
  std::vector<int> rest;
  for (int i = 1; i < 6; ++i) {
    if (!g[0].CommonEdge(g[std::size_t(i)])) {
      if (opposite0 >= 0) return false;
      opposite0 = i;
    } else if (second < 0)
      second = i;
    else if (!g[std::size_t(second)].CommonEdge(g[std::size_t(i)])) {
      if (opposite2 >= 0) return false;
      opposite2 = i;
    } else
      rest.push_back(i);
  }
  if (opposite0 < 0 || second < 0 || opposite2 < 0 || rest.size() != 2) return false;
  if (g[std::size_t(rest[0])].CommonEdge(g[std::size_t(rest[1])])) return false;
  std::vector<msh_PolyFace> paired = {g[0], g[std::size_t(opposite0)], g[std::size_t(second)],
                                      g[std::size_t(opposite2)], g[std::size_t(rest[0])], g[std::size_t(rest[1])]};
  // Every combined group needs exactly four corners.
  for (msh_PolyFace const& group : paired) {
    if (group.NumFaces() < 2) continue;
    std::set<gml_VertexGI const*> vertices;
    for (gml_FaceGI const* f : group.Faces())
      for (gml_VertexGI const* v : f->Vertices()) vertices.insert(v);
    int corners = 0;
    for (gml_VertexGI const* v : vertices) {
      int in = 0;
      for (msh_PolyFace const& other : paired) in += other.ContainsVertex(v);
      int edges = EdgesAtVertex(cell, group, v);
      if (in == 1 && (edges < 2 || edges > 4)) return false;
      if (in == 2 && (edges < 2 || edges > 3)) return false;
      if (in == 3) {
        if (edges != 2) return false;
        ++corners;
      }
      if (in >= 4) return false;
    }
    if (corners != 4) return false;
  }
  groups = std::move(paired);
  return true;
}

std::vector<gml_VertexGI const*> mms_GetFaceMapCornersFromNeighborCell(gml_CellGI const* cell, gml_FaceGI const* face,
                                                                       bool useOriginal) {
  gml_FaceGI const* f = face;
  if (useOriginal)
    if (auto const* o = gml_Cast<gml_FaceGI>(face->PtrOriginalGC())) f = o;
  gml_CellGI const* front = f->PtrFrontCell();
  gml_CellGI const* back = f->PtrBackCell();
  gml_CellGI const* cellOfF = useOriginal && cell && cell->PtrOriginalGC() ? gml_Cast<gml_CellGI>(cell->PtrOriginalGC()) : cell;
  if (front != back && front && back) {
    gml_CellGI const* n = front == cellOfF ? back : front;
    std::vector<gml_VertexGI const*> corners;
    bool found = false;
    if (mms_GetMeshRegionByType(n, mms_MRT_TopHex)) {
      if (auto* rect = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegion(f, mms_MRT_TopRect, n))) {
        corners = rect->GetCorners();
        found = true;
      }
    } else if (auto* midpoint = dynamic_cast<mms_MRMidPtSub3D*>(mms_GetMeshRegionByType(n, mms_MRT_MidPtSub3D))) {
      corners = midpoint->GetFaceCorners(f);
      found = true;
    }
    if (found) {
      if (!useOriginal) return corners;
      // The face's own vertices standing for those corners.
      std::vector<gml_VertexGI const*> own;
      for (gml_VertexGI const* v : face->Vertices())
        for (gml_VertexGI const* c : corners)
          if (v->PtrOriginalGC() == c) own.push_back(v);
      return own;
    }
  }
  return mut_GetFaceMapCorners(face, 5, 60.0, false);
}
