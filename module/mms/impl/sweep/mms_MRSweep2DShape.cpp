// The shape tests of the swept cell region: whether the sweep paths are
// congruent translates (every layer the source moved by one vector) or the
// side faces carry a constant cross-section along one path.
#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

#include "gsl_Util.h"
#include "mms_FaceTests.h"
#include "mms_MRSweep2D.h"
#include "mms_MeshabilityAttribs.h"

namespace {

// Surface codes the tests use: 1 plane, 2 cylinder or cone, 3 sphere,
// 4 torus, 5 any other surface, 6 a virtual face.
int SurfaceCode(gml_FaceGI const* face) {
  if (gml_IsVirtual(face)) return 6;
  switch (face->SurfaceKind()) {
    case gml_PlaneSurface: return 1;
    case gml_CylinderSurface:
    case gml_ConeSurface: return 2;
    case gml_SphereSurface: return 3;
    case gml_TorusSurface: return 4;
    default: return 5;
  }
}

// Curve codes: 1 a straight line, 0 a conic (never straight), 3 a free-form
// curve that may be straight.
int CurveCode(gml_CoedgeGI const* coedge) {
  switch (coedge->Edge()->CurveKind()) {
    case gml_LineCurve: return 1;
    case gml_BezierCurve:
    case gml_BSplineCurve:
    case gml_OffsetCurve:
    case gml_OtherCurve: return 3;
    default: return 0;
  }
}

// The half angle of a cone-family face (0 for a cylinder).
double ConeAngle(gml_FaceGI const* face) {
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()));
  return s.GetType() == GeomAbs_Cone ? s.Cone().SemiAngle() : 0.0;
}

// The edge is straight within the relative tolerance: its length exceeds
// the distance between its ends by at most that fraction.
bool IsStraight(gml_CoedgeGI const* coedge, double tolerance) {
  gml_EdgeGI const* e = coedge->Edge();
  gml_Range r = e->ParamRange();
  double chord = e->PointAt(r.low).Distance(e->PointAt(r.high));
  if (chord <= gsl_Util::DistanceResolution()) return false;
  return e->Length() / chord - 1.0 <= tolerance;
}

bool SameCoordinates(gsl_Vector const& a, gsl_Vector const& b, double tolerance) {
  return gsl_RealEqual(a.x(), b.x(), tolerance) && gsl_RealEqual(a.y(), b.y(), tolerance) &&
         gsl_RealEqual(a.z(), b.z(), tolerance);
}

double ChainLength(msh_PolyCurve const* chain) {
  double length = 0.0;
  for (int k = 0; k < chain->NumCoedges(); ++k) length += chain->GetCoedge(k)->Edge()->Length();
  return length;
}

// The other coedge of a chain's first coedge is on the same edge as the
// first or the last coedge of the other chain.
bool ChainsShareEdge(msh_PolyCurve const* a, msh_PolyCurve const* b) {
  gml_EdgeGI const* e = a->GetCoedge(0)->Edge();
  return e == b->GetCoedge(0)->Edge() || e == b->GetCoedge(b->NumCoedges() - 1)->Edge();
}

}  // namespace

// The two end curves of every side face that has both are equally long
// within a part in `parts` of the source-side length (at least 0.0001).
bool mms_MRSweep2D::EndCurvesAgree(double parts) const {
  for (std::size_t i = 0; 2 * i + 1 < endCurves_.size(); ++i) {
    msh_PolyCurve const* a = endCurves_[2 * i].get();
    msh_PolyCurve const* b = endCurves_[2 * i + 1].get();
    if (!a || !b) continue;
    double const la = a->Length(), lb = b->Length();
    if (!gsl_RealEqual(la, lb, std::max(la / parts, 0.0001))) return false;
  }
  return true;
}

// Translation sweep.

bool mms_MRSweep2D::CanSweepByTranslation() {
  if (!ArePathsTranslational()) return false;
  SetEndCurves();
  if (!EndCurvesAgree(50.0)) return false;
  gml_FaceGI const* source = sourceFaces_->Face(0);
  gml_FaceGI const* target = targetFaces_->Face(0);
  if (SurfaceCode(source) == 1 && SurfaceCode(target) == 1 && !AreEndPlanesParallel(source, target)) return false;
  nodePlacement_ = 1;
  return true;
}

bool mms_MRSweep2D::ArePathsTranslational() {
  int const sides = sideFaces_ ? sideFaces_->NumFaces() : 0;
  for (int i = 0; i < sides; ++i) {
    gml_FaceGI const* face = sideFaces_->Face(i);
    msh_PolyCurve const* a = 2 * std::size_t(i) < pathChains_.size() ? pathChains_[2 * std::size_t(i)].get() : nullptr;
    msh_PolyCurve const* b =
        2 * std::size_t(i) + 1 < pathChains_.size() ? pathChains_[2 * std::size_t(i) + 1].get() : nullptr;
    if (a && b) {
      bool meet = a->StartVertex() == b->EndVertex() || a->StartVertex() == b->StartVertex();
      if (meet && !(IsSideFaceTranslational(face) && IsPathNormalToTarget(a))) return false;
    } else if (!IsSideFaceTranslational(face)) {
      return false;
    }
  }
  msh_PolyCurve const* first = nullptr;
  for (auto const& chain : pathChains_)
    if (chain && !chain->IsEmpty()) {
      first = chain.get();
      break;
    }
  if (!first) return true;
  int const kind = CurveCode(first->GetCoedge(0));
  double const size = targetFaces_->Face(0)->BBox().Size();
  switch (kind) {
    case 0: return ArePathsEqualDisplacements();
    case 1:
    case 3:
      for (auto const& chain : pathChains_)
        if (chain && !chain->IsEmpty() && (kind == 3 || chain.get() != first) && !IsChainStraight(chain.get(), size))
          return false;
      return ArePathsEqualTranslates();
    default: return false;
  }
}

bool mms_MRSweep2D::IsChainStraight(msh_PolyCurve const* chain, double size) const {
  for (int k = 0; k < chain->NumCoedges(); ++k) {
    gml_CoedgeGI const* c = chain->GetCoedge(k);
    if (CurveCode(c) == 1) continue;
    double const a = c->Edge()->Length();
    double tolerance = 0.00001;
    if (5.0 * size < a) tolerance = std::min(std::sqrt(std::pow(0.00001 * size, 2) + a * a) / a - 1.0, 0.00001);
    if (!IsStraight(c, tolerance)) return false;
  }
  return true;
}

bool mms_MRSweep2D::ArePathsEqualTranslates() {
  // The chain's point on the source and its point on the target.
  auto ends = [this](msh_PolyCurve const* chain, gsl_Point& source, gsl_Point& target) {
    bool fromSource = IsSourceVertex(chain->StartVertex());
    source = (fromSource ? chain->StartVertex() : chain->EndVertex())->Point();
    target = (fromSource ? chain->EndVertex() : chain->StartVertex())->Point();
  };
  msh_PolyCurve const* first = nullptr;
  double length = 0.0;
  gsl_Vector d;
  for (auto const& chain : pathChains_) {
    if (!chain || chain->IsEmpty()) continue;
    gsl_Point p, q;
    ends(chain.get(), p, q);
    if (!first) {
      first = chain.get();
      length = ChainLength(first);
      d = p - q;
      double const tol = gsl_Util::DistanceResolution();
      if (gsl_RealEqual(d.x(), 0.0, tol) && gsl_RealEqual(d.y(), 0.0, tol) && gsl_RealEqual(d.z(), 0.0, tol))
        return false;
      continue;
    }
    if (!gsl_RealEqual(ChainLength(chain.get()), length, 0.0001)) return false;
    if (!IsSameDisplacement(d.x(), d.y(), d.z(), p, q)) return false;
  }
  return true;
}

bool mms_MRSweep2D::ArePathsEqualDisplacements() const {
  msh_PolyCurve const* first = nullptr;
  double length = 0.0;
  gsl_Vector d;
  for (auto const& chain : pathChains_) {
    if (!chain || chain->IsEmpty()) continue;
    gsl_Vector e = chain->StartVertex()->Point() - chain->EndVertex()->Point();
    if (!first) {
      first = chain.get();
      length = ChainLength(first);
      d = e;
      if (SameCoordinates(d, gsl_Vector(0, 0, 0), 0.0001)) return false;
      continue;
    }
    if (!gsl_RealEqual(ChainLength(chain.get()), length, 0.00001) || !SameCoordinates(d, e, 0.001)) return false;
  }
  return true;
}

bool mms_MRSweep2D::IsSameDisplacement(double dx, double dy, double dz, gsl_Point const& p, gsl_Point const& q) {
  return SameCoordinates(gsl_Vector(dx, dy, dz), p - q, 0.001);
}

bool mms_MRSweep2D::IsSideFaceTranslational(gml_FaceGI const* face) const {
  int const code = SurfaceCode(face);
  if (code != 2 && code != 5) return false;
  if (code == 2 && !gsl_RealEqual(ConeAngle(face), 0.0, 0.0001)) return false;
  if (face->Loops().size() != 2 || IsRightAngledRingFace(face)) {
    gml_FaceGI const* source = sourceFaces_->Face(0);
    gml_FaceGI const* target = targetFaces_->Face(0);
    return SurfaceCode(source) == 1 && SurfaceCode(target) == 1 && AreEndPlanesParallel(source, target);
  }
  return false;
}

bool mms_MRSweep2D::IsPathNormalToTarget(msh_PolyCurve const* chain) {
  gsl_Point const start = chain->StartVertex()->Point(), end = chain->EndVertex()->Point();
  gsl_Vector const direction = (end - start).Normalized();
  gsl_Point const contact = IsSourceVertex(chain->StartVertex()) ? end : start;
  gsl_Vector const n = targetFaces_->Face(0)->NormalAtPoint(contact).Normalized();
  double const angle = n.Angle(direction);
  return gsl_RealEqual(angle, 0.0, 0.01) || gsl_RealEqual(angle, 3.141592653589793, 0.01);
}

bool mms_MRSweep2D::PlaneOf(gml_FaceGI const* face, gsl_Point& point, gsl_Vector& normal) {
  if (SurfaceCode(face) != 1) return false;
  std::vector<gml_VertexGI*> vertices = face->Vertices();
  point = vertices.empty() ? face->InteriorPoint() : vertices.front()->Point();
  normal = face->NormalAtPoint(point).Normalized();
  return true;
}

bool mms_MRSweep2D::AreEndPlanesParallel(gml_FaceGI const* source, gml_FaceGI const* target) const {
  gsl_Point ps, pt;
  gsl_Vector ns, nt;
  if (!PlaneOf(source, ps, ns) || !PlaneOf(target, pt, nt)) return false;
  if (!SameCoordinates(ns, -nt, 0.0001) && !SameCoordinates(ns, nt, 0.0001)) return false;
  gsl_Vector const u = (pt - ps).Normalized();
  return !gsl_RealEqual(u.Dot(ns), 0.0, 0.0001);
}

// Constant sweep.

bool mms_MRSweep2D::CanSweepConstantlyUnlessRevolvable() {
  mms_MeshabilityAttribs const* attribs = mms_GetMeshabilityAttribs(cell_);
  if (attribs && attribs->CanBeRevolved()) return false;
  return CanSweepConstantly();
}

bool mms_MRSweep2D::CanSweepConstantly() {
  int const sides = sideFaces_ ? sideFaces_->NumFaces() : 0;
  bool other = false;
  for (int i = 0; i < sides; ++i) {
    int code = SurfaceCode(sideFaces_->Face(i));
    if (code != 1 && code != 2) other = true;
  }
  if (!other) return false;
  for (int i = 0; i < sides; ++i)
    if (!IsSideFaceSweepable(sideFaces_->Face(i), i)) return false;
  SetEndCurves();
  if (!EndCurvesAgree(100.0)) return false;
  for (int i = 0; i < sides; ++i)
    if (!IsSideFaceConstant(sideFaces_->Face(i), i)) return false;
  bool anyPath = false;
  for (auto const& chain : pathChains_) anyPath = anyPath || (chain && !chain->IsEmpty());
  if (!anyPath) return false;
  nodePlacement_ = 0;
  return true;
}

bool mms_MRSweep2D::IsSideFaceSweepable(gml_FaceGI const* face, int index) const {
  int const code = SurfaceCode(face);
  if (code == 1) {
    if (face->Loops().size() != 1) return false;
    for (std::size_t slot : {2 * std::size_t(index), 2 * std::size_t(index) + 1}) {
      msh_PolyCurve const* chain = slot < pathChains_.size() ? pathChains_[slot].get() : nullptr;
      if (!chain || chain->IsEmpty() || CurveCode(chain->GetCoedge(0)) == 1) return false;
    }
    return true;
  }
  if (code == 2 && face->Loops().size() == 1) {
    for (gml_CoedgeGI const* c : face->Loops()[0]->Coedges()) {
      std::size_t steps = c->Edge()->Coedges().size();
      for (gml_CoedgeGI const* o = c->Partner(); o && o != c && steps > 0; o = o->Partner(), --steps)
        if (o->Face() == face) return false;
    }
  }
  return true;
}

bool mms_MRSweep2D::IsSideFaceConstant(gml_FaceGI const* face, int index) {
  int const code = SurfaceCode(face);
  if (code == 6) return false;
  cow_List<double> first, second;
  bool alongFirst = true;
  if (!GetSideFaceIsoParams(face, index, first, second, alongFirst)) return false;
  if (code == 1 || code == 2) return true;
  int const nu = first.Length(), nv = second.Length();
  std::vector<std::vector<gsl_Point>> rows;
  int const numRows = alongFirst ? nu : nv, numColumns = alongFirst ? nv : nu;
  rows.reserve(std::size_t(numRows));
  for (int r = 0; r < numRows; ++r) {
    std::vector<gsl_Point> row;
    row.reserve(std::size_t(numColumns));
    for (int c = 0; c < numColumns; ++c)
      row.push_back(alongFirst ? face->PointAt(first[r], second[c]) : face->PointAt(first[c], second[r]));
    rows.push_back(std::move(row));
  }
  if (!HasEqualSpacing(rows)) return false;
  return ArePathsIsoLines(face, index, alongFirst);
}

bool mms_MRSweep2D::HasEqualSpacing(std::vector<std::vector<gsl_Point>> const& rows) {
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].empty() || rows[r - 1].empty()) continue;
    double const reference = rows[r][0].SquareDistance(rows[r - 1][0]);
    double const s = std::sqrt(reference);
    std::size_t const columns = std::min(rows[r].size(), rows[r - 1].size());
    for (std::size_t c = 1; c < columns; ++c) {
      double const d = rows[r][c].SquareDistance(rows[r - 1][c]);
      if (gsl_RealEqual(d, reference, 2.0 * s * 0.005)) continue;
      if (!gsl_RealEqual(d, reference, 2.0 * s * 0.02)) return false;
      projectSideNodes_ = true;
    }
  }
  return true;
}

bool mms_MRSweep2D::GetSideFaceIsoParams(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                                         cow_List<double>& secondParams, bool& alongFirst) const {
  if (SurfaceCode(face) == 1) return true;
  std::size_t const slot = 2 * std::size_t(index);
  msh_PolyCurve const* a = slot < pathChains_.size() ? pathChains_[slot].get() : nullptr;
  msh_PolyCurve const* b = slot + 1 < pathChains_.size() ? pathChains_[slot + 1].get() : nullptr;
  if (a && a->IsEmpty()) a = nullptr;
  if (b && b->IsEmpty()) b = nullptr;
  if (!a && !b) return GetIsoParamsFromEndCurves(face, index, firstParams, secondParams, alongFirst);
  if (a && b && !ChainsShareEdge(a, b))
    return GetIsoParamsFromPaths(face, index, firstParams, secondParams, alongFirst);
  return GetIsoParamsFromPathAndCurve(face, index, firstParams, secondParams, alongFirst);
}

bool mms_MRSweep2D::GetIsoParamsFromPaths(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                                          cow_List<double>& secondParams, bool& alongFirst) const {
  std::size_t const slot = 2 * std::size_t(index);
  if (slot + 1 >= pathChains_.size() || !pathChains_[slot] || !pathChains_[slot + 1]) return false;
  bool const sameSense = pathChainSenses_[slot] == pathChainSenses_[slot + 1];
  return mms_GetQuadRegionParamGrid(face, *pathChains_[slot], *pathChains_[slot + 1], sameSense, firstParams,
                                    secondParams, alongFirst, 0.0001);
}

bool mms_MRSweep2D::GetIsoParamsFromPathAndCurve(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                                                 cow_List<double>& secondParams, bool& alongFirst) const {
  std::size_t const slot = 2 * std::size_t(index);
  msh_PolyCurve const* chain = slot < pathChains_.size() ? pathChains_[slot].get() : nullptr;
  if (!chain || chain->IsEmpty()) chain = slot + 1 < pathChains_.size() ? pathChains_[slot + 1].get() : nullptr;
  if (!chain || chain->IsEmpty()) return false;
  msh_PolyCurve const* curve = slot < endCurves_.size() ? endCurves_[slot].get() : nullptr;
  if (!curve || (chain->StartVertex() != curve->StartVertex() && chain->StartVertex() != curve->EndVertex()))
    curve = slot + 1 < endCurves_.size() ? endCurves_[slot + 1].get() : nullptr;
  if (!curve || curve->IsEmpty()) return false;
  return mms_GetSeamRegionParamGrid(face, *curve, *chain, firstParams, secondParams, alongFirst, 0.0001);
}

bool mms_MRSweep2D::GetIsoParamsFromEndCurves(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                                              cow_List<double>& secondParams, bool& alongFirst) const {
  std::size_t const slot = 2 * std::size_t(index);
  if (slot + 1 >= endCurves_.size() || !endCurves_[slot] || !endCurves_[slot + 1]) return false;
  return mms_GetRingRegionParamGrid(face, *endCurves_[slot], *endCurves_[slot + 1], firstParams, secondParams,
                                    alongFirst);
}

bool mms_MRSweep2D::ArePathsIsoLines(gml_FaceGI const* face, int index, bool alongFirst) const {
  std::size_t const slot = 2 * std::size_t(index);
  msh_PolyCurve const* a = slot < pathChains_.size() ? pathChains_[slot].get() : nullptr;
  msh_PolyCurve const* b = slot + 1 < pathChains_.size() ? pathChains_[slot + 1].get() : nullptr;
  if (a && a->IsEmpty()) a = nullptr;
  if (b && b->IsEmpty()) b = nullptr;
  if (!a && !b) return true;
  bool const onBoundary = !a || !b || ChainsShareEdge(a, b);
  return IsChainIsoLine(face, a, onBoundary, alongFirst) && IsChainIsoLine(face, b, onBoundary, alongFirst);
}

bool mms_MRSweep2D::IsChainIsoLine(gml_FaceGI const* face, msh_PolyCurve const* chain, bool onBoundary,
                                   bool alongFirst) const {
  if (!chain || chain->IsEmpty()) return true;
  gml_Range ru, rv;
  face->ParamRange(ru, rv);
  double const tolU = std::max(std::fabs(ru.Length()) * 0.0001, 0.0001);
  double const tolV = std::max(std::fabs(rv.Length()) * 0.0001, 0.0001);
  gsl_Point const start = ParamsOf(face, chain->StartVertex()->Point());
  for (int k = 0; k < chain->NumCoedges(); ++k) {
    gml_EdgeGI const* e = chain->GetCoedge(k)->Edge();
    gml_Range const r = e->ParamRange();
    for (int step = 1; step <= 7; ++step) {
      gsl_Point const uv = ParamsOf(face, e->PointAt(r.low + r.Length() * step / 7.0));
      bool ok = false;
      if (onBoundary && alongFirst)
        ok = gsl_RealEqual(uv.X(), ru.low, tolU) || gsl_RealEqual(uv.X(), ru.high, tolU);
      else if (onBoundary)
        ok = gsl_RealEqual(uv.Y(), rv.low, tolV) || gsl_RealEqual(uv.Y(), rv.high, tolV);
      else if (alongFirst)
        ok = gsl_RealEqual(uv.X(), start.X(), tolU);
      else
        ok = gsl_RealEqual(uv.Y(), start.Y(), tolV);
      if (!ok) return false;
    }
  }
  return true;
}
