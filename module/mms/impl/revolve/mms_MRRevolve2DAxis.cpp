// Set-up of a revolved cell: the axis about which the side faces turn, the
// end faces, the paths with their senses and the contact with the axis.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "gml_Construct.h"
#include "gml_Lists.h"
#include "gml_StrLine.h"
#include "gsl_Util.h"
#include "mms_FaceTests.h"
#include "mms_MRRevolve1DSide.h"
#include "mms_MRRevolve2D.h"
#include "mms_Utils.h"

namespace {

constexpr double kTol = 0.0001;
constexpr double kHalfTurnTol = 0.01;

std::unique_ptr<msh_PolyCurve> CopyOf(msh_PolyCurve const* curve) {
  return curve ? std::make_unique<msh_PolyCurve>(*curve) : nullptr;
}

// Componentwise equal, or opposite, within the tolerance.
bool SameOrOpposite(gsl_Vector const& a, gsl_Vector const& b, double tol) {
  bool same = true, opposite = true;
  for (int i = 0; i < 3; ++i) {
    same = same && gsl_RealEqual(a[i], b[i], tol);
    opposite = opposite && gsl_RealEqual(a[i], -b[i], tol);
  }
  return same || opposite;
}

// The edge parameters at the start and at the end of the walk along the
// chain's coedge i.
void WalkParams(msh_PolyCurve const& chain, int i, double& first, double& last) {
  gml_CoedgeGI const* c = chain.GetCoedge(i);
  gml_Range const r = c->Edge()->ParamRange();
  bool const alongEdge = chain.Forward(i) == c->Sense();
  first = alongEdge ? r.low : r.high;
  last = alongEdge ? r.high : r.low;
}

// The unit tangent of the walk along the chain's coedge i at the edge
// parameter.
gsl_Vector WalkTangent(msh_PolyCurve const& chain, int i, double t) {
  gml_CoedgeGI const* c = chain.GetCoedge(i);
  gsl_Vector d = c->Edge()->TangentAt(t);
  return chain.Forward(i) == c->Sense() ? d : -d;
}

}  // namespace

// The working tables of the axis search: the distinct axes with the number
// of groups about each, the side face region of every face (group order,
// face order) and, per axis, two flags a group (first reading, second).
struct mms_MRRevolve2D::AxisSearch {
  explicit AxisSearch(unsigned groups, std::size_t faces)
      : numGroups(groups), regions(faces), firstAxis(groups, -1), secondAxis(groups, -1) {}

  struct Axis {
    gsl_Vector direction;
    gsl_Point point;
    double angle = 0.0;
    int count = 0;
    std::vector<unsigned char> flags;  // 2 g: first reading of group g, 2 g + 1: second
  };

  // The index of the axis the reading matches, a new one when none does.
  int Register(gsl_Vector const& direction, gsl_Point const& point, double angle, double tol) {
    for (std::size_t k = 0; k < axes.size(); ++k)
      if (IsSameRevolution(direction, point, angle, axes[k].direction, axes[k].point, axes[k].angle, tol))
        return int(k);
    Axis a;
    a.direction = direction;
    a.point = point;
    a.angle = angle;
    a.flags.assign(2 * std::size_t(numGroups), 0);
    axes.push_back(std::move(a));
    return int(axes.size()) - 1;
  }
  bool Matches(int k, gsl_Vector const* direction, gsl_Point const* point, double angle, double tol) const {
    return k >= 0 && direction && point &&
           IsSameRevolution(*direction, *point, angle, axes[std::size_t(k)].direction, axes[std::size_t(k)].point,
                            axes[std::size_t(k)].angle, tol);
  }

  unsigned numGroups;
  std::vector<Axis> axes;
  std::vector<std::unique_ptr<mms_MRRevolve1DSide>> regions;
  std::size_t nextSlot = 0;
  std::vector<int> firstAxis;
  std::vector<int> secondAxis;
};

bool mms_MRRevolve2D::IsOnAxis(gsl_Point const& p) const {
  if (!axisDirection_ || !axisPoint_) return false;
  return gsl_RealEqual(gml_GetDistanceToStrLine(p, *axisPoint_, *axisDirection_), 0.0, kTol);
}

bool mms_MRRevolve2D::IsFaceOnAxis(gml_FaceGI const* face) const {
  if (!face || !axisDirection_) return false;
  for (gml_VertexGI const* v : face->Vertices())
    if (IsOnAxis(v->Point())) return true;
  return false;
}

// ---- validity

bool mms_MRRevolve2D::CheckValidity() {
  if (!FindSourceAndTarget()) return false;
  if (!fullRevolution_) {
    ClearEndCurves();
    SetEndCurves();
  }
  DetectAxisContact();
  if (touchesAxis_ && !IsAxisContactValid()) return false;
  FillSourceVertices();
  if (!fullRevolution_) FillTargetVertices();
  if (fullRevolution_) CorrectAxisToPaths();
  if (mms_CellHasVirtualTopology(cell_)) sourceTechnique_ = mms_ST_AdvancingFront;
  return true;
}

bool mms_MRRevolve2D::FindSourceAndTarget() {
  sourceFaces_ = std::make_unique<msh_PolyFace>();
  targetFaces_ = std::make_unique<msh_PolyFace>();
  sideFaces_ = std::make_unique<msh_PolyFace>();
  if (faceGroups_.empty()) faceGroups_ = mms_FindFaceGroupsForMeshSweeping(cell_);
  if (faceGroups_.empty()) return false;
  if (!HasFewIrregularGroups() || !FindRevolutionAxis()) return false;
  SetPathSenses();
  if (fullRevolution_) return true;
  return ChooseSourceAndTarget() && IsEndFaceMeridional(sourceFaces_.get()) &&
         IsEndFaceMeridional(targetFaces_.get()) && ArePathEndsNormal();
}

bool mms_MRRevolve2D::HasFewIrregularGroups() const {
  int irregular = 0;
  for (msh_PolyFace const& group : faceGroups_) {
    for (gml_FaceGI const* f : group.Faces()) {
      std::size_t const loops = f->Loops().size();
      if (loops == 1 || (loops == 2 && f->SurfaceKind() == gml_TorusSurface)) continue;
      ++irregular;
      break;
    }
  }
  return irregular <= 2;
}

// ---- the axis

std::unique_ptr<mms_MRRevolve1DSide> mms_MRRevolve2D::MakeSideRegion(gml_FaceGI const* face) const {
  auto region = std::make_unique<mms_MRRevolve1DSide>(face, gml_FrontCell(face, cell_), AttachRequested());
  // Asked once: the region keeps the answer of its alternative reading.
  if (!region->IsValid() || !region->SourceSide()) return nullptr;
  return region;
}

std::unique_ptr<mms_MRRevolve1DSide> mms_MRRevolve2D::RegisterGroupRevolutions(AxisSearch& search,
                                                                              gml_FaceGI const* face, unsigned g) {
  std::unique_ptr<mms_MRRevolve1DSide> region = MakeSideRegion(face);
  if (!region || !region->AxisDirection() || !region->AxisPoint()) return nullptr;
  double const tol = region->Tolerance();
  int const k = search.Register(*region->AxisDirection(), *region->AxisPoint(), region->Angle(), tol);
  ++search.axes[std::size_t(k)].count;
  search.axes[std::size_t(k)].flags[2 * std::size_t(g)] = 1;
  search.firstAxis[g] = k;
  if (region->NumOrientations() == 2 && region->AltAxisDirection() && region->AltAxisPoint()) {
    int const m = search.Register(*region->AltAxisDirection(), *region->AltAxisPoint(), region->AltAngle(), tol);
    // A second reading about the same axis counts the group once.
    if (m != k) {
      ++search.axes[std::size_t(m)].count;
      search.axes[std::size_t(m)].flags[2 * std::size_t(g) + 1] = 1;
      search.secondAxis[g] = m;
    }
  }
  return region;
}

bool mms_MRRevolve2D::MatchFaceGroupToAxis(AxisSearch& search, unsigned g) {
  msh_PolyFace const& group = faceGroups_[g];
  std::size_t const begin = search.nextSlot;
  std::size_t const size = std::size_t(group.NumFaces());
  search.nextSlot = begin + size;
  if (size == 0) return false;
  std::unique_ptr<mms_MRRevolve1DSide> first = RegisterGroupRevolutions(search, group.Face(0), g);
  if (!first) return false;
  double const tol = first->Tolerance();
  int const a = search.firstAxis[g];
  int const b = search.secondAxis[g];
  search.regions[begin] = std::move(first);
  bool ok = true;
  for (std::size_t i = 1; i < size && ok; ++i) {
    std::unique_ptr<mms_MRRevolve1DSide> r = MakeSideRegion(group.Face(int(i)));
    ok = r != nullptr;
    if (!ok) break;
    bool match = search.Matches(a, r->AxisDirection(), r->AxisPoint(), r->Angle(), tol) ||
                 search.Matches(b, r->AxisDirection(), r->AxisPoint(), r->Angle(), tol);
    if (!match && r->NumOrientations() == 2)
      match = search.Matches(a, r->AltAxisDirection(), r->AltAxisPoint(), r->AltAngle(), tol) ||
              search.Matches(b, r->AltAxisDirection(), r->AltAxisPoint(), r->AltAngle(), tol);
    ok = match;
    search.regions[begin + i] = std::move(r);
  }
  if (ok) return true;
  --search.axes[std::size_t(a)].count;
  search.axes[std::size_t(a)].flags[2 * std::size_t(g)] = 0;
  if (b >= 0) {
    --search.axes[std::size_t(b)].count;
    search.axes[std::size_t(b)].flags[2 * std::size_t(g) + 1] = 0;
  }
  search.firstAxis[g] = search.secondAxis[g] = -1;
  for (std::size_t i = begin; i < begin + size; ++i) search.regions[i].reset();
  return false;
}

bool mms_MRRevolve2D::IsSameRevolution(gsl_Vector const& dir1, gsl_Point const& point1, double angle1,
                                       gsl_Vector const& dir2, gsl_Point const& point2, double angle2, double tol) {
  if (dir1.Length() <= 0.0 || dir2.Length() <= 0.0) return false;
  gsl_Vector const u1 = dir1.Normalized(), u2 = dir2.Normalized();
  if (!SameOrOpposite(u1, u2, tol)) return false;
  if (!gsl_RealEqual(angle1, angle2, tol)) return false;
  if (gsl_RealEqual(point1.X(), point2.X(), tol) && gsl_RealEqual(point1.Y(), point2.Y(), tol) &&
      gsl_RealEqual(point1.Z(), point2.Z(), tol))
    return true;
  gsl_Vector const between = point1 - point2;
  return between.Length() > 0.0 && SameOrOpposite(between.Normalized(), u1, tol);
}

bool mms_MRRevolve2D::FindRevolutionAxis() {
  std::size_t faces = 0;
  for (msh_PolyFace const& g : faceGroups_) faces += std::size_t(g.NumFaces());
  AxisSearch search(NumFaceGroups(), faces);
  int succeeded = 0, failed = 0;
  for (unsigned g = 0; g < NumFaceGroups(); ++g) {
    if (MatchFaceGroupToAxis(search, g))
      ++succeeded;
    else if (++failed > 2)
      return false;
  }
  if (succeeded == 0) return false;
  int chosen = -1;
  if (!SetupFromAxis(search, chosen)) return false;
  AxisSearch::Axis const& axis = search.axes[std::size_t(chosen)];
  axisDirection_ = std::make_unique<gsl_Vector>(axis.direction);
  axisPoint_ = std::make_unique<gsl_Point>(axis.point);
  angle_ = axis.angle;
  return true;
}

void mms_MRRevolve2D::TakeSideFace(mms_MRRevolve1DSide const& region, bool alternative, unsigned j, std::size_t s) {
  bool const alt = alternative && region.NumOrientations() == 2;
  sideFaces_->Append(region.Face());
  endCurves_[s] = CopyOf(alt ? region.AltSource() : region.SourceSide());
  endCurves_[s + 1] = CopyOf(alt ? region.AltTarget() : region.TargetSide());
  if (region.HasPathSide()) {
    unsigned const n = alt ? region.AltNumInterSides() : region.NumInterSides();
    for (unsigned i = 0; i < 2 && i < n; ++i)
      pathChains_[s + i] = CopyOf(alt ? region.AltInterSide(int(i)) : region.InterSides()[i].get());
  } else if (alt || region.MeshFamily() != mms_RFF_TwoApex) {
    sideRingFlags_[j] = 1;
  }
}

bool mms_MRRevolve2D::SetupFromAxis(AxisSearch& search, int& chosen) {
  unsigned const n = search.numGroups;
  std::size_t const F = search.regions.size();
  for (std::size_t k = 0; k < search.axes.size(); ++k) {
    AxisSearch::Axis const& axis = search.axes[k];
    unsigned const c = unsigned(std::max(axis.count, 0));
    if (c == 0) continue;  // left over from a group that failed
    int endGroups = 0;
    if (c == n)
      fullRevolution_ = true;
    else if (c + 2 == n || c + 1 == n) {
      fullRevolution_ = false;
      endGroups = int(n - c);
    } else {
      continue;
    }
    if (n == 1 && search.regions[0] && search.regions[0]->MeshFamily() == mms_RFF_Closed &&
        gml_PointInCell(cell_, axis.point) != 1)
      continue;
    ClearSweepPaths();
    pathChains_.clear();
    pathChains_.resize(2 * F);
    sideRingFlags_.assign(F, 0);
    *sourceFaces_ = msh_PolyFace();
    *targetFaces_ = msh_PolyFace();
    ResetSideFaces();
    endCurves_.clear();
    endCurves_.resize(2 * F);
    unsigned j = 0;
    std::size_t s = 0, offset = 0;
    for (unsigned g = 0; g < n; ++g) {
      msh_PolyFace const& group = faceGroups_[g];
      std::size_t const size = std::size_t(group.NumFaces());
      bool const first = axis.flags[2 * g] != 0, second = axis.flags[2 * g + 1] != 0;
      if (first || second) {
        for (std::size_t i = 0; i < size; ++i, ++j, s += 2)
          if (mms_MRRevolve1DSide const* r = search.regions[offset + i].get()) TakeSideFace(*r, !first, j, s);
      } else if (sourceFaces_->NumFaces() == 0) {
        *sourceFaces_ = group;
      } else if (size <= 1) {
        *targetFaces_ = group;
      } else {
        *targetFaces_ = *sourceFaces_;
        *sourceFaces_ = group;
      }
      offset += size;
    }
    if (endGroups == 1 && gsl_RealEqual(axis.angle, 180.0, kHalfTurnTol) && targetFaces_->NumFaces() == 0) {
      axisDirection_ = std::make_unique<gsl_Vector>(axis.direction);
      axisPoint_ = std::make_unique<gsl_Point>(axis.point);
      SplitEndGroupAtAxis();
      axisDirection_.reset();
      axisPoint_.reset();
    }
    if (CheckSideFaceRing()) {
      pathChains_.resize(s);
      endCurves_.resize(s);
      numOppositePairs_ = j;
      chosen = int(k);
      return true;
    }
  }
  return false;
}

// ---- the end faces

void mms_MRRevolve2D::SplitEndGroupAtAxis() {
  if (!sourceFaces_ || sourceFaces_->NumFaces() < 2 || !axisDirection_) return;
  std::vector<gml_FaceGI const*> const& faces = sourceFaces_->Faces();
  std::unordered_map<gml_FaceGI const*, int> patch;  // 0 unplaced, 1 A, 2 B
  for (gml_FaceGI const* f : faces) patch.emplace(f, 0);
  auto onAxis = [&](gml_CoedgeGI const* c) { return gml_CoedgeOnStrLine(c, *axisPoint_, *axisDirection_, kTol); };
  // The other face of the group across an edge of the face that lies on
  // the axis.
  auto acrossAxis = [&](gml_FaceGI const* f) -> gml_FaceGI const* {
    for (gml_CoedgeGI const* c : f->Coedges()) {
      if (!onAxis(c)) continue;
      for (gml_FaceGI const* g : c->Edge()->Faces())
        if (g != f && patch.count(g)) return g;
    }
    return nullptr;
  };
  gml_FaceGI const* a = nullptr;
  gml_FaceGI const* b = nullptr;
  for (gml_FaceGI const* f : faces) {
    bool hasAxisCoedge = false;
    for (gml_CoedgeGI const* c : f->Coedges()) hasAxisCoedge = hasAxisCoedge || onAxis(c);
    if (hasAxisCoedge && (b = acrossAxis(f))) {
      a = f;
      break;
    }
    if (hasAxisCoedge) return;  // the first face on the axis meets no other across it
  }
  if (!a || !b) return;
  // Spread from the two halves through shared edges, each face once: across
  // an edge on the axis into the other half, else into the same one.
  patch[a] = 1;
  patch[b] = 2;
  std::vector<gml_FaceGI const*> queue = {a, b};
  for (std::size_t q = 0; q < queue.size(); ++q) {
    gml_FaceGI const* f = queue[q];
    int const here = patch[f];
    for (gml_CoedgeGI const* c : f->Coedges())
      for (gml_FaceGI const* g : c->Edge()->Faces()) {
        auto it = patch.find(g);
        if (g == f || it == patch.end() || it->second != 0) continue;
        it->second = onAxis(c) ? 3 - here : here;
        queue.push_back(g);
      }
  }
  if (queue.size() != faces.size()) return;
  msh_PolyFace first, second;
  for (gml_FaceGI const* f : faces) (patch[f] == 1 ? first : second).Append(f);
  bool const firstIsSource = first.NumFaces() > 1;
  *sourceFaces_ = firstIsSource ? first : second;
  *targetFaces_ = firstIsSource ? second : first;
}

bool mms_MRRevolve2D::CheckSideFaceRing() {
  if (!sideFaces_) return false;
  std::vector<gml_FaceGI const*> const& sides = sideFaces_->Faces();
  if (!fullRevolution_) {
    if (!HasPlanarEndFaces()) return false;
    std::unordered_set<gml_EdgeGI const*> source, target;
    for (gml_FaceGI const* f : sourceFaces_->Faces())
      for (gml_EdgeGI const* e : f->Edges()) source.insert(e);
    for (gml_FaceGI const* f : targetFaces_->Faces())
      for (gml_EdgeGI const* e : f->Edges()) target.insert(e);
    for (gml_FaceGI const* f : sides) {
      bool toSource = false, toTarget = false;
      for (gml_EdgeGI const* e : f->Edges()) {
        toSource = toSource || source.count(e) != 0;
        toTarget = toTarget || target.count(e) != 0;
      }
      if (!toSource || !toTarget) return false;
    }
  }
  MarkInternalFaceGroups();
  // Each side face that is not internal meets at most two others.
  std::unordered_map<gml_FaceGI const*, int> index;
  for (std::size_t i = 0; i < sides.size(); ++i)
    if (!(sides[i]->PtrFrontCell() == cell_ && sides[i]->PtrBackCell() == cell_)) index.emplace(sides[i], int(i));
  std::vector<int> neighbours(sides.size(), 0);
  std::unordered_set<long long> pairs;
  for (auto const& entry : index) {
    for (gml_EdgeGI const* e : entry.first->Edges())
      for (gml_FaceGI const* g : e->Faces()) {
        auto it = index.find(g);
        if (it == index.end() || g == entry.first) continue;
        int const lo = std::min(entry.second, it->second), hi = std::max(entry.second, it->second);
        if (!pairs.insert((long long)lo * (long long)sides.size() + hi).second) continue;
        if (neighbours[std::size_t(lo)] >= 2 || neighbours[std::size_t(hi)] >= 2) return false;
        ++neighbours[std::size_t(lo)];
        ++neighbours[std::size_t(hi)];
      }
  }
  return true;
}

bool mms_MRRevolve2D::IsEndFaceMeridional(msh_PolyFace const* faces) const {
  if (!faces || faces->NumFaces() == 0) return true;
  gml_FaceGI const* f = faces->Face(0);
  if (f->SurfaceKind() != gml_PlaneSurface) return true;
  if (!axisDirection_) return false;
  gsl_Vector const normal = f->NormalAtPoint(f->InteriorPoint());
  return gsl_RealEqual(normal.Dot(axisDirection_->Normalized()), 0.0, kTol);
}

// ---- the paths

void mms_MRRevolve2D::SetPathSenses() {
  std::size_t const slots = pathChains_.size();
  hasSweepPath_ = false;
  for (auto const& chain : pathChains_) hasSweepPath_ = hasSweepPath_ || (chain && !chain->IsEmpty());
  pathChainSenses_.assign(slots, false);
  if (!fullRevolution_) {
    for (std::size_t i = 0; i < slots; ++i) {
      bool fromSource = false;
      if (pathChains_[i] && !pathChains_[i]->IsEmpty() && ClassifyPathCurve(pathChains_[i].get(), fromSource))
        pathChainSenses_[i] = fromSource;
    }
    return;
  }
  // The chord from the chain's start to a 36th of its first coedge.
  auto lead = [](msh_PolyCurve const& chain) {
    double first = 0.0, last = 0.0;
    WalkParams(chain, 0, first, last);
    gsl_Point const p = chain.GetCoedge(0)->Edge()->PointAt(first + (last - first) / 36.0);
    return p - chain.StartVertex()->Point();
  };
  std::size_t p = 0;
  while (p < slots && !(pathChains_[p] && !pathChains_[p]->IsEmpty())) ++p;
  if (p == slots) return;
  gsl_Vector const reference = lead(*pathChains_[p]);
  pathChainSenses_[p] = true;
  for (std::size_t i = p + 1; i < slots; ++i)
    if (pathChains_[i] && !pathChains_[i]->IsEmpty()) pathChainSenses_[i] = lead(*pathChains_[i]).Dot(reference) > 0.0;
}

bool mms_MRRevolve2D::ArePathEndsNormal() const {
  if (fullRevolution_) return true;
  std::size_t p = 0;
  while (p < pathChains_.size() && !(pathChains_[p] && !pathChains_[p]->IsEmpty())) ++p;
  if (p == pathChains_.size()) return true;
  msh_PolyCurve const& chain = *pathChains_[p];
  bool const sense = p < pathChainSenses_.size() && pathChainSenses_[p];
  int const last = chain.NumCoedges() - 1;
  // The end of the chain on the face group: its start or its end.
  auto normalAt = [&](msh_PolyFace const* faces, bool atStart) {
    if (!faces || faces->NumFaces() == 0) return false;
    gml_FaceGI const* f = faces->Face(0);
    // The first vertex of the first loop (of the face, for a loop without
    // coedges).
    gml_VertexGI const* at = nullptr;
    if (!f->Loops().empty() && !f->Loops()[0]->Coedges().empty())
      at = f->Loops()[0]->Coedges()[0]->StartVertex();
    else if (!f->Vertices().empty())
      at = f->Vertices().front();
    if (!at) return false;
    gsl_Vector const normal = f->NormalAtPoint(at->Point());
    int const i = atStart ? 0 : last;
    double first = 0.0, end = 0.0;
    WalkParams(chain, i, first, end);
    gsl_Vector const tangent = WalkTangent(chain, i, atStart ? first : end);
    return gsl_RealEqual(tangent.Cross(normal).Length(), 0.0, kTol);
  };
  return normalAt(sourceFaces_.get(), sense) && normalAt(targetFaces_.get(), !sense);
}

void mms_MRRevolve2D::CorrectAxisToPaths() {
  if (pathChains_.empty() || !axisDirection_ || !axisPoint_) return;
  std::vector<gsl_Point> starts;
  for (auto const& chain : pathChains_)
    if (chain && !chain->IsEmpty()) starts.push_back(chain->StartVertex()->Point());
  if (starts.empty()) return;
  gsl_Point const b = starts.front();
  // The farthest of the points (above 0.0001; the first beyond 1.0 at once)
  // by the measure.
  auto farthest = [&](auto measure, gsl_Point& out) {
    double best = kTol;
    bool found = false;
    for (std::size_t i = 1; i < starts.size(); ++i) {
      double const d = measure(starts[i]);
      if (d <= best) continue;
      best = d;
      out = starts[i];
      found = true;
      if (d > 1.0) break;
    }
    return found;
  };
  gsl_Point a, c;
  bool const hasA = farthest([&](gsl_Point const& p) { return p.Distance(b); }, a);
  bool hasC = hasA && farthest([&](gsl_Point const& p) { return std::min(p.Distance(b), p.Distance(a)); }, c);
  msh_PolyCurve const* end = endCurves_.empty() ? nullptr : endCurves_[0].get();
  gml_EdgeGI const* edge = end && !end->IsEmpty() ? end->GetCoedge(0)->Edge() : nullptr;
  auto at = [&](double wFirst, double wLast) {
    double first = 0.0, last = 0.0;
    WalkParams(*end, 0, first, last);
    return edge->PointAt((wFirst * first + wLast * last) / (wFirst + wLast));
  };
  if (!hasA) {
    if (!edge) return;
    a = at(1.0, 2.0);
    c = at(2.0, 1.0);
  } else if (!hasC) {
    if (!edge) return;
    c = at(1.0, 1.0);
  }
  gsl_Vector normal = (a - b).Cross(c - b);
  if (gsl_RealEqual(normal.Length(), 0.0, kTol)) {
    if (!edge) return;
    c = at(1.0, 3.0);
    normal = (a - b).Cross(c - b);
    if (gsl_RealEqual(normal.Length(), 0.0, kTol)) return;
  }
  gsl_Vector const n = normal.Normalized();
  gsl_Vector const d = *axisDirection_ - n * axisDirection_->Dot(n);
  if (d.Length() > 0.0) axisDirection_ = std::make_unique<gsl_Vector>(d.Normalized());
  axisPoint_ = std::make_unique<gsl_Point>(*axisPoint_ - n * (*axisPoint_ - b).Dot(n));
}

// ---- the axis contact

std::vector<gml_FaceGI const*> mms_MRRevolve2D::ContactFaces(bool source) const {
  if (fullRevolution_) {
    std::vector<gml_FaceGI*> const all = cell_->Faces();
    return {all.begin(), all.end()};
  }
  msh_PolyFace const* group = source ? sourceFaces_.get() : targetFaces_.get();
  return group ? group->Faces() : std::vector<gml_FaceGI const*>();
}

void mms_MRRevolve2D::DetectAxisContact() {
  for (gml_FaceGI const* f : ContactFaces(true))
    if (IsFaceOnAxis(f)) {
      touchesAxis_ = true;
      return;
    }
}

bool mms_MRRevolve2D::IsAxisContactValid() const {
  for (gml_FaceGI const* f : ContactFaces(false))
    for (gml_CoedgeGI const* c : f->Coedges()) {
      if (!IsOnAxis(c->StartVertex()->Point()) || IsOnAxis(c->EndVertex()->Point())) continue;
      gml_CoedgeGI const* before = c->Previous();
      if (!before) return false;
      if (before != c->Partner() && !IsOnAxis(before->StartVertex()->Point())) return false;
    }
  return true;
}
