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

#include "mms_MeshabilityAttribs.h"
#include "mms_SideCurve.h"
#include "mms_MeshRegion.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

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
