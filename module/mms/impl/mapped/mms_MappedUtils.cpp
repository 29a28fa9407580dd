#include "mms_MappedUtils.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_MeshRegion.h"
#include "mms_Utils.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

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
