// The midpoint-subdivision region of a cell: acceptance, the faces' sides,
// the combined sides and the corner vertices.
#include "mms_MRMidPtSub3D.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "mms_RegionGuards.h"
#include "mms_FaceTests.h"
#include "mms_MeshabilityAttribs.h"
#include "nex_Exception.h"
#include "pnt_DebugPrint.h"
#include "typ_DebugFlags.h"

namespace {
// Edges of the cell that meet at the vertex.
int ValencyOfVertex(gml_VertexGI const* v, gml_CellGI const* cell) {
  int n = 0;
  for (gml_EdgeGI const* e : v->Edges())
    for (gml_FaceGI const* f : e->Faces())
      if (f->PtrFrontCell() == cell || f->PtrBackCell() == cell) {
        ++n;
        break;
      }
  return n;
}

// A face the subdivision cannot cut: virtual, of other than one loop, with
// a virtual coedge in its loop, or cut from a face of other than one loop
// or of another coedge count.
bool FaceRejectsVirtualTopology(gml_FaceGI const* face) {
  if (gml_IsVirtual(face) || face->Loops().size() != 1) return true;
  for (gml_CoedgeGI const* c : face->Loops().front()->Coedges())
    if (gml_IsVirtual(c->Edge())) return true;
  auto const* parent = gml_Cast<gml_FaceGI>(face->PtrOriginalGC());
  if (!parent || parent == face) return false;
  return parent->Loops().size() != 1 ||
         parent->Loops().front()->Coedges().size() != face->Loops().front()->Coedges().size();
}
// The cell's outward normal of the face at p.
gsl_Vector OutwardNormal(gml_FaceGI const* face, gml_CellGI const* cell, gsl_Point const& p) {
  gsl_Vector n = face->NormalAtPoint(p);
  return face->PtrFrontCell() == cell ? n : n * -1.0;
}

// The direction from p on the edge into the face, across the edge.
gsl_Vector IntoFace(gml_FaceGI const* face, gsl_Point const& p, gsl_Vector const& tangent, double h) {
  gsl_Vector b = face->NormalAtPoint(p).Cross(tangent);
  b = b * (1.0 / b.Length());
  gsl_Point const q(p.x() + h * b.x(), p.y() + h * b.y(), p.z() + h * b.z());
  return face->DistanceTo(q) < 0.1 * h ? b : b * -1.0;
}

// Whether the cell's faces at the edge fold into the cell by more than the
// angle (degrees): the second face rises above the first's tangent plane.
bool EdgeIsConcave(gml_EdgeGI const* edge, gml_CellGI const* cell, double angle, double tolerance) {
  std::vector<gml_FaceGI const*> faces;
  for (gml_FaceGI const* f : edge->Faces())
    if (f->PtrFrontCell() == cell || f->PtrBackCell() == cell) faces.push_back(f);
  if (faces.size() != 2 || edge->IsDegenerate()) return false;
  gml_Range const r = edge->ParamRange();
  double const t = 0.5 * (r.low + r.high);
  gsl_Point const p = edge->PointAt(t);
  gsl_Vector const tangent = edge->TangentAt(t);
  double const h = 1e-3 * std::max(edge->Length(), 1e-6);
  gsl_Vector const n1 = OutwardNormal(faces[0], cell, p);
  gsl_Vector const b2 = IntoFace(faces[1], p, tangent, h);
  return n1.Dot(b2) > std::sin(angle * M_PI / 180.0) + tolerance;
}

// Whether every corner of the face (a vertex of valency 3 in the cell)
// holds the face's material within the angle (degrees).
bool FaceGeometryAcceptable(gml_FaceGI const* face, gml_CellGI const* cell, double angle) {
  for (gml_LoopGI const* loop : face->Loops())
    for (gml_CoedgeGI const* c : loop->Coedges())
      if (ValencyOfVertex(c->StartVertex(), cell) == 3 && mms_GetMaterialAngle(c) * 180.0 / M_PI > angle) return false;
  return true;
}
}  // namespace

mms_MRMidPtSub3D::mms_MRMidPtSub3D(gml_CellGI const* cell, bool checkGeometry)
    : mms_MeshRegion(cell, true, true, true), cell_(cell) {
  SetRegionType(mms_MRT_MidPtSub3D);
  faces_ = gml_GetCellFaces(cell);
  valid_ = mms_AcceptanceGuard([&] {
    if (!Accept() || (checkGeometry && !(EdgesAreConvex() && FacesGeometryAcceptable()))) return false;
    SetSmoothing(true);
    SetSmootherSwitch(2, true);
    SetCombSides();
    CollectCornerVertices();
    return true;
  });
  if (!valid_) {
    combinedSides_.clear();
    corners_.clear();
  }
}

bool mms_MRMidPtSub3D::Accept() {
  if (cell_->Shells().size() > 1 || faces_.size() < 4) return false;
  for (gml_FaceGI const* f : faces_)
    if (FaceRejectsVirtualTopology(f)) return false;
  for (gml_FaceGI const* f : faces_)
    if (GetRegionSides(f).size() < 3) {
      if (typ_DebugFlags::GetDebugFlags(mms_Component) >= 2)
        pnt_debugPrint("StartDebug\nError - two sided faces are not permitted \nEndDebug\n");
      return false;
    }
  for (gml_FaceGI const* f : faces_)
    if (f->PtrFrontCell() && f->PtrFrontCell() == f->PtrBackCell()) return false;
  std::vector<gml_VertexGI const*> seen;
  for (gml_FaceGI const* f : faces_) {
    if (f->Loops().size() != 1) return false;
    for (gml_CoedgeGI const* c : f->Loops().front()->Coedges()) {
      gml_VertexGI const* v = c->StartVertex();
      if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
      seen.push_back(v);
      if (ValencyOfVertex(v, cell_) > 3) return false;
    }
  }
  return true;
}

bool mms_MRMidPtSub3D::EdgesAreConvex() const {
  std::vector<gml_EdgeGI const*> edges;
  for (gml_FaceGI const* f : faces_)
    for (gml_EdgeGI const* e : f->Edges())
      if (std::find(edges.begin(), edges.end(), e) == edges.end()) edges.push_back(e);
  for (gml_EdgeGI const* e : edges)
    if (EdgeIsConcave(e, cell_, 15.0, 1e-6)) {
      if (typ_DebugFlags::GetDebugFlags(mms_Component) > 1)
        pnt_debugPrint("StartDebug\nError - edges are not convex - not meshable\nEndDebug\n");
      return false;
    }
  return true;
}

bool mms_MRMidPtSub3D::FacesGeometryAcceptable() const {
  for (gml_FaceGI const* f : faces_) {
    mms_GeomAcceptAttrib* record = mms_FindGeomAcceptAttrib(f);
    if (!record) record = att_MakeOnChain<mms_GeomAcceptAttrib>(f);
    bool const at150 = std::fabs(record->GetSetting() - 150.0) < 0.001;
    if (at150 && record->GetState() == mms_GeomAcceptAttrib::NotAcceptable) return false;
    if (at150 && record->GetState() == mms_GeomAcceptAttrib::Acceptable) continue;
    bool const ok = FaceGeometryAcceptable(f, cell_, 150.0);
    record->Set(ok ? mms_GeomAcceptAttrib::Acceptable : mms_GeomAcceptAttrib::NotAcceptable, 150.0);
    if (!ok) return false;
  }
  return true;
}

bool mms_MRMidPtSub3D::IsCorner(gml_VertexGI const* v) const { return ValencyOfVertex(v, cell_) == 3; }

std::vector<gml_CoedgeList> mms_MRMidPtSub3D::GetRegionSides(gml_FaceGI const* face) const {
  std::vector<gml_CoedgeList> sides;
  for (gml_LoopGI const* loop : face->Loops()) {
    auto const& cs = loop->Coedges();
    std::size_t const n = cs.size();
    std::size_t start = 0;
    while (start < n && !IsCorner(cs[start]->StartVertex())) ++start;
    if (start == n) return {};
    for (std::size_t k = 0; k < n;) {
      gml_CoedgeList side;
      do {
        side.Append(cs[(start + k) % n]);
        ++k;
      } while (k < n && !IsCorner(cs[(start + k) % n]->StartVertex()));
      sides.push_back(side);
    }
  }
  return sides;
}

int mms_MRMidPtSub3D::GetNumFaceSides(gml_FaceGI const* face) const { return int(GetRegionSides(face).size()); }

std::vector<gml_VertexGI const*> mms_MRMidPtSub3D::GetFaceCorners(gml_FaceGI const* face) const {
  std::vector<gml_CoedgeList> sides = GetRegionSides(face);
  std::vector<gml_VertexGI const*> out;
  if (sides.size() < 3) return out;
  for (gml_CoedgeList const& s : sides) out.push_back(s.GetCoedge(0)->StartVertex());
  return out;
}

void mms_MRMidPtSub3D::SetCombSides() {
  gml_CoedgeList work;
  for (gml_FaceGI const* f : faces_)
    for (gml_CoedgeList const& side : GetRegionSides(f)) {
      if (side.Length() < 2 || work.EdgeInList(side.GetCoedge(0))) continue;
      for (gml_CoedgeGI* c : side.Coedges()) work.Append(c);
      combinedSides_.push_back(side);
    }
}

void mms_MRMidPtSub3D::CollectCornerVertices() {
  auto add = [this](gml_VertexGI const* v) {
    if (std::find(corners_.begin(), corners_.end(), v) == corners_.end()) corners_.push_back(v);
  };
  for (gml_FaceGI const* f : faces_)
    for (gml_CoedgeList const& side : GetRegionSides(f)) {
      add(side.GetCoedge(0)->StartVertex());
      add(side.GetCoedge(side.Length() - 1)->EndVertex());
    }
}

void mms_MRMidPtSub3D::CopyToComponent(gml_GeometricComponent const* component) {
  auto const* cell = gml_Cast<gml_CellGI>(component);
  if (!cell) return;
  // The new region belongs to the cell's attribute chain.
  att_MakeOnChain<mms_MRMidPtSub3D>(cell, true);
}
