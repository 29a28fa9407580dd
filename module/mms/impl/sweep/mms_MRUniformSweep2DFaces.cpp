// Choosing the source, target and side faces of a uniform sweep from the
// cell's face groups, and the tests that accept a choice.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "gml_Construct.h"
#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "gsl_Util.h"
#include "mms_FaceTests.h"
#include "mms_MRUniformSweep2D.h"
#include "mms_Utils.h"

namespace {

constexpr double kQuasiPlanar = 0.0001;
constexpr double kParamTolerance = 0.0001;
constexpr double kRightAngle = 1.5707963267948966;
constexpr double kObtuseAngle = 2.0944055743687073;
constexpr double kAngleTolerance = 0.01;

bool IsSweepType(int type) { return type == cax_GT_SweepStart || type == cax_GT_SweepSide || type == cax_GT_SweepEnd; }

int OriginalType(gml_FaceGI const* face) {
  gml_GeometricComponent const* original = face->PtrOriginalGC();
  return original ? int(original->GetGeneratorType()) : int(cax_GT_None);
}

// Whether every further face of the group is of the type: by its own type,
// or, when the group's type came from the first face's original, by its
// own type or its original's.
bool RestOfGroupIs(msh_PolyFace const& group, int type, bool fromOriginal) {
  for (int k = 1; k < group.NumFaces(); ++k) {
    gml_FaceGI const* f = group.Face(k);
    bool ok = int(f->GetGeneratorType()) == type || (fromOriginal && OriginalType(f) == type);
    if (!ok) return false;
  }
  return true;
}

// The parameter of the coedge's edge a fraction of the way along the coedge.
double ParamAlong(gml_CoedgeGI const* coedge, double fraction) {
  gml_Range r = coedge->Edge()->ParamRange();
  double t = coedge->Sense() ? fraction : 1.0 - fraction;
  return r.low + t * (r.high - r.low);
}

bool AcceptedRingAngle(double angle) {
  return gsl_RealEqual(angle, kRightAngle, kAngleTolerance) || gsl_RealEqual(angle, kObtuseAngle, kAngleTolerance);
}

}  // namespace

bool mms_MRUniformSweep2D::AssignFacesByGenerator() {
  int first = -1, second = -1;
  std::vector<int> sides;
  for (std::size_t g = 0; g < faceGroups_.size(); ++g) {
    msh_PolyFace const& group = faceGroups_[g];
    if (group.NumFaces() == 0) return false;
    gml_FaceGI const* face = group.Face(0);
    int type = int(face->GetGeneratorType());
    bool fromOriginal = false;
    if (!IsSweepType(type)) {
      type = OriginalType(face);
      fromOriginal = true;
      if (!IsSweepType(type)) return false;
    }
    if (!RestOfGroupIs(group, type, fromOriginal)) return false;
    if (type == cax_GT_SweepStart) {
      if (first >= 0) return false;
      first = int(g);
    } else if (type == cax_GT_SweepEnd) {
      if (second >= 0) return false;
      second = int(g);
    } else {
      if (sides.size() == 4) return false;
      sides.push_back(int(g));
    }
  }
  if (first < 0 || second < 0) return false;
  bool firstLarger = faceGroups_[std::size_t(first)].NumFaces() > faceGroups_[std::size_t(second)].NumFaces();
  AssignEndAndSideGroups(firstLarger ? first : second, firstLarger ? second : first, sides);
  return true;
}

void mms_MRUniformSweep2D::MarkInternalFaceGroups() {
  internalGroupFlags_.assign(faceGroups_.size(), 0);
  hasInternalGroups_ = false;
  for (std::size_t g = 0; g < faceGroups_.size(); ++g) {
    if (faceGroups_[g].NumFaces() == 0) continue;
    gml_FaceGI const* f = faceGroups_[g].Face(0);
    if (f->PtrFrontCell() == cell_ && f->PtrBackCell() == cell_) {
      internalGroupFlags_[g] = 1;
      hasInternalGroups_ = true;
    }
  }
}

void mms_MRUniformSweep2D::BuildGroupAdjacency() {
  MarkInternalFaceGroups();
  std::size_t const n = faceGroups_.size();
  groupAdjacency_.assign(n * n, 0);
  groupDegree_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) groupAdjacency_[i * n + i] = 1;
  // The groups each edge bounds, each group once, in group order.
  std::unordered_map<gml_EdgeGI const*, std::vector<unsigned>> groupsOfEdge;
  for (std::size_t g = 0; g < n; ++g)
    for (gml_FaceGI const* f : faceGroups_[g].Faces())
      for (gml_CoedgeGI const* c : f->Coedges()) {
        std::vector<unsigned>& on = groupsOfEdge[c->Edge()];
        if (on.empty() || on.back() != unsigned(g)) on.push_back(unsigned(g));
      }
  for (auto const& entry : groupsOfEdge) {
    std::vector<unsigned> const& on = entry.second;
    for (std::size_t a = 0; a < on.size(); ++a)
      for (std::size_t b = a + 1; b < on.size(); ++b) {
        unsigned char& cell = groupAdjacency_[on[a] * n + on[b]];
        if (cell) continue;
        cell = 1;
        groupAdjacency_[on[b] * n + on[a]] = 1;
        ++groupDegree_[on[a]];
        ++groupDegree_[on[b]];
      }
  }
}

void mms_MRUniformSweep2D::AssignEndAndSideGroups(int source, int target, std::vector<int> const& sides) {
  sourceFaces_ = std::make_unique<msh_PolyFace>(faceGroups_[std::size_t(source)]);
  targetFaces_ = std::make_unique<msh_PolyFace>(faceGroups_[std::size_t(target)]);
  if (!sideFaces_) sideFaces_ = std::make_unique<msh_PolyFace>();
  for (int g : sides)
    for (gml_FaceGI const* f : faceGroups_[std::size_t(g)].Faces()) sideFaces_->Append(f);
  // The ends changed, so their vertices are found again.
  sourceVertices_.Clear();
  targetVertices_.Clear();
}

bool mms_MRUniformSweep2D::AssignFacesOfThreeGroups() {
  if (faceGroups_.size() != 3) return false;
  auto touch = [this](int a, int b) { return faceGroups_[std::size_t(a)].CommonEdge(faceGroups_[std::size_t(b)]); };
  int side = -1;
  for (int g = 0; g < 3; ++g) {
    int a = (g + 1) % 3, b = (g + 2) % 3;
    if (!touch(g, a) || !touch(g, b)) continue;
    if (side >= 0) return false;
    side = g;
  }
  if (side < 0) return false;
  int a = (side + 1) % 3, b = (side + 2) % 3;
  if (touch(a, b)) return false;
  AssignEndAndSideGroups(std::min(a, b), std::max(a, b), {side});
  if (AreSideFacesAcceptable()) return true;
  ClearFaceChoice();
  return false;
}

bool mms_MRUniformSweep2D::AssignFacesByAdjacency() {
  ClearFaceChoice();
  if (groupDegree_.size() != faceGroups_.size()) BuildGroupAdjacency();
  if (hasInternalGroups_) return AssignFacesWithInternalGroups();
  unsigned const n = NumFaceGroups();
  for (unsigned g = 0; g < n; ++g)
    if (groupDegree_[g] == 5) return false;
  std::vector<bool> used(n, false);
  for (unsigned i = 0; i < n; ++i) {
    if (groupDegree_[i] + 2 != n || used[i]) continue;
    used[i] = true;
    std::vector<int> adjacent;
    int far = -1;
    for (unsigned k = 0; k < n; ++k) {
      if (k == i) continue;
      if (GroupsAdjacent(i, k))
        adjacent.push_back(int(k));
      else
        far = int(k);
    }
    if (adjacent.size() + 2 != n || far < 0) continue;
    used[std::size_t(far)] = true;
    AssignEndAndSideGroups(int(i), far, adjacent);
    if (AreSideFacesAcceptable() && CanSweepUniformly() && HasPlanarEndFaces()) return true;
    ClearSweepPaths();
    ClearFaceChoice();
  }
  return false;
}

bool mms_MRUniformSweep2D::PickEndGroupsOfThree(int const cand[3], int& source, int& target, int& side) {
  int const pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
  int found = -1;
  for (int p = 0; p < 3; ++p) {
    if (GroupsAdjacent(unsigned(cand[pairs[p][0]]), unsigned(cand[pairs[p][1]]))) continue;
    if (found >= 0) return false;
    found = p;
  }
  if (found < 0) return false;
  int a = cand[pairs[found][0]], b = cand[pairs[found][1]], c = cand[pairs[found][2]];
  if (!GroupsAdjacent(unsigned(a), unsigned(c)) || !GroupsAdjacent(unsigned(b), unsigned(c))) return false;
  source = a;
  target = b;
  side = c;
  return true;
}

bool mms_MRUniformSweep2D::PickEndGroupsOfFour(int const cand[4], int& source, int& target, int& side1,
                                               int& side2) {
  int const pairs[6][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}, {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}};
  int found = -1;
  for (int p = 0; p < 6; ++p) {
    if (GroupsAdjacent(unsigned(cand[pairs[p][0]]), unsigned(cand[pairs[p][1]]))) continue;
    if (found >= 0) return false;
    found = p;
  }
  if (found < 0) return false;
  source = cand[pairs[found][0]];
  target = cand[pairs[found][1]];
  side1 = cand[pairs[found][2]];
  side2 = cand[pairs[found][3]];
  return true;
}

bool mms_MRUniformSweep2D::PickEndGroupsOfFive(int const cand[5], int ends[2], int sides[3]) {
  int internal = -1;
  for (unsigned g = 0; g < NumFaceGroups(); ++g)
    if (IsInternalGroup(g)) internal = int(g);
  if (internal < 0) return false;
  int e = 0, s = 0;
  for (int k = 0; k < 5; ++k) {
    if (GroupsAdjacent(unsigned(cand[k]), unsigned(internal))) {
      if (e == 2) return false;
      ends[e++] = cand[k];
    } else {
      if (s == 3) return false;
      sides[s++] = cand[k];
    }
  }
  return e == 2 && s == 3;
}

bool mms_MRUniformSweep2D::SortGroupsWithInternal(unsigned maxCandidates, std::vector<int>& candidates,
                                                  std::vector<int>& sides, std::vector<int>& internals) const {
  unsigned const n = NumFaceGroups();
  for (unsigned g = 0; g < n; ++g) {
    if (IsInternalGroup(g))
      internals.push_back(int(g));
    else if (groupDegree_[g] + 2 == n) {
      if (candidates.size() == maxCandidates) return false;
      candidates.push_back(int(g));
    } else
      sides.push_back(int(g));
  }
  return true;
}

bool mms_MRUniformSweep2D::AssignEndsAroundInternal(int source, int target, std::vector<int> sides,
                                                    std::vector<int> const& internals) {
  for (int g : internals) {
    unsigned d = groupDegree_[std::size_t(g)];
    if (d == 1 || d > 5 || !GroupsAdjacent(unsigned(g), unsigned(source)) ||
        !GroupsAdjacent(unsigned(g), unsigned(target)))
      return false;
  }
  sides.insert(sides.end(), internals.begin(), internals.end());
  AssignEndAndSideGroups(source, target, sides);
  if (AreSideFacesAcceptable()) return true;
  ClearFaceChoice();
  return false;
}

bool mms_MRUniformSweep2D::AssignFacesWithInternalGroups() {
  std::vector<int> cands, sides, internals;
  if (!SortGroupsWithInternal(5, cands, sides, internals)) return false;
  int source = -1, target = -1;
  switch (cands.size()) {
    case 2:
      source = cands[0];
      target = cands[1];
      break;
    case 3: {
      int side = -1;
      if (!PickEndGroupsOfThree(cands.data(), source, target, side)) return false;
      sides.push_back(side);
      break;
    }
    case 4: {
      int s1 = -1, s2 = -1;
      if (!PickEndGroupsOfFour(cands.data(), source, target, s1, s2)) return false;
      sides.push_back(s1);
      sides.push_back(s2);
      break;
    }
    case 5: {
      if (internals.size() != 1 || NumFaceGroups() != 6) return false;
      int ends[2], rest[3];
      if (!PickEndGroupsOfFive(cands.data(), ends, rest)) return false;
      source = ends[0];
      target = ends[1];
      sides.insert(sides.end(), rest, rest + 3);
      break;
    }
    default:
      return false;
  }
  return AssignEndsAroundInternal(source, target, sides, internals);
}

bool mms_MRUniformSweep2D::FindSourceAndTargetFromGroups() {
  if (cell_->Shells().size() != 1 || cell_->Faces().size() < 3) return false;
  sourceFaces_ = std::make_unique<msh_PolyFace>();
  targetFaces_ = std::make_unique<msh_PolyFace>();
  sideFaces_ = std::make_unique<msh_PolyFace>();
  if (!AssignFacesFromGroups() || !SetSweepPaths() || !ChooseSourceAndTarget()) return false;
  return CanSweepUniformly();
}

bool mms_MRUniformSweep2D::AssignFacesFromGroups() {
  if (faceGroups_.empty()) faceGroups_ = mms_FindFaceGroupsForMeshSweeping(cell_);
  std::size_t const n = faceGroups_.size();
  if (n == 6) OrderSixGroupsBySquareness();
  bool assigned = false;
  if (n < 3)
    return false;
  else if (n == 3)
    assigned = AssignFacesOfThreeGroups();
  else if (n <= 6)
    assigned = AssignFacesOfFewGroups();
  else
    assigned = AssignFacesOfManyGroups();
  return assigned && HasPlanarEndFaces();
}

bool mms_MRUniformSweep2D::AssignFacesOfFewGroups() {
  if (AssignFacesByGenerator() && AreSideFacesAcceptable()) return true;
  ClearFaceChoice();
  BuildGroupAdjacency();
  return AssignFacesByAdjacency();
}

bool mms_MRUniformSweep2D::AssignFacesOfManyGroups() {
  BuildGroupAdjacency();
  if (hasInternalGroups_) return AssignFacesOfManyWithInternalGroups();
  unsigned const n = NumFaceGroups();
  std::vector<int> ends, sides;
  for (unsigned g = 0; g < n; ++g) {
    if (groupDegree_[g] + 2 == n) {
      if (ends.size() == 2) return false;
      ends.push_back(int(g));
    } else
      sides.push_back(int(g));
  }
  if (ends.size() != 2) return false;
  AssignEndAndSideGroups(ends[0], ends[1], sides);
  if (AreSideFacesAcceptable()) return true;
  ClearFaceChoice();
  return false;
}

bool mms_MRUniformSweep2D::AssignFacesOfManyWithInternalGroups() {
  std::vector<int> cands, sides, internals;
  if (!SortGroupsWithInternal(4, cands, sides, internals)) return false;
  bool const seven = NumFaceGroups() == 7;
  int source = -1, target = -1;
  if (seven && cands.size() == 3) {
    int side = -1;
    if (!PickEndGroupsOfThree(cands.data(), source, target, side)) return false;
    sides.push_back(side);
  } else if (seven && cands.size() == 4) {
    int s1 = -1, s2 = -1;
    if (!PickEndGroupsOfFour(cands.data(), source, target, s1, s2)) return false;
    sides.push_back(s1);
    sides.push_back(s2);
  } else if (cands.size() == 2) {
    source = cands[0];
    target = cands[1];
  } else {
    return false;
  }
  return AssignEndsAroundInternal(source, target, sides, internals);
}

void mms_MRUniformSweep2D::OrderSixGroupsBySquareness() {
  if (faceGroups_.size() != 6) return;
  for (msh_PolyFace const& g : faceGroups_)
    if (g.NumFaces() != 1) return;
  // |longest / shortest - 1| of the face's four sides; negative when the
  // face does not split into four.
  auto measure = [](gml_FaceGI const* face) {
    std::vector<mms_SideCurve> sides = mms_GetFourFaceSides(face);
    if (sides.size() != 4) return -1.0;
    double lo = sides[0].Length(), hi = lo;
    for (mms_SideCurve const& s : sides) {
      lo = std::min(lo, s.Length());
      hi = std::max(hi, s.Length());
    }
    return lo > 0.0 ? std::fabs(hi / lo - 1.0) : -1.0;
  };
  double best = measure(faceGroups_[0].Face(0));
  if (best < 0.0) return;
  std::size_t winner = 0;
  for (std::size_t g = 1; g < 6; ++g) {
    double m = measure(faceGroups_[g].Face(0));
    if (m >= 0.0 && m < best) {
      best = m;
      winner = g;
    }
  }
  if (winner != 0) std::swap(faceGroups_[0], faceGroups_[winner]);
}

bool mms_MRUniformSweep2D::IsAcceptableSideFace(gml_FaceGI const* face) const {
  std::size_t loops = face->Loops().size();
  return loops <= 1 || (loops == 2 && IsConeFamilyFace(face));
}

bool mms_MRUniformSweep2D::AreSideFacesAcceptable() const {
  if (!sideFaces_) return true;
  for (gml_FaceGI const* f : sideFaces_->Faces())
    if (!IsAcceptableSideFace(f)) return false;
  return true;
}

bool mms_MRUniformSweep2D::HasPlanarEndFaces() const {
  auto planar = [](msh_PolyFace const* group) {
    if (!group || group->NumFaces() == 0) return false;
    gml_FaceGI const* f = group->Face(0);
    if (IsVirtualFace(f)) return false;
    switch (f->SurfaceKind()) {
      case gml_PlaneSurface: return true;
      case gml_CylinderSurface:
      case gml_ConeSurface:
      case gml_SphereSurface:
      case gml_TorusSurface: return false;
      default: return gml_QuasiPlanarFace(f, kQuasiPlanar);
    }
  };
  return planar(sourceFaces_.get()) && planar(targetFaces_.get());
}

bool mms_MRUniformSweep2D::IsRightAngledRingFace(gml_FaceGI const* face) const {
  if (!face || IsVirtualFace(face) || face->Loops().size() < 2) return false;
  auto const& first = face->Loops()[0]->Coedges();
  auto const& second = face->Loops()[1]->Coedges();
  if (first.empty() || second.empty()) return false;
  gml_CoedgeGI const* c = first.front();
  gml_FaceGI const* across = FaceAcross(c);
  if (!across) return false;
  gsl_Point const at[2] = {c->StartVertex()->Point(), c->Edge()->PointAt(ParamAlong(c, 0.25))};
  for (gsl_Point const& p : at)
    if (!AcceptedRingAngle(face->NormalAtPoint(p).Angle(across->NormalAtPoint(p)))) return false;
  // Each loop runs along an iso-parameter line of the face.
  for (gml_CoedgeGI const* k : {c, static_cast<gml_CoedgeGI const*>(second.front())}) {
    gsl_Point a = ParamsOf(face, k->StartVertex()->Point());
    gsl_Point m = ParamsOf(face, k->Edge()->PointAt(ParamAlong(k, 0.5)));
    if (!gsl_RealEqual(a.X(), m.X(), kParamTolerance) && !gsl_RealEqual(a.Y(), m.Y(), kParamTolerance)) return false;
  }
  return true;
}

bool mms_MRUniformSweep2D::ChooseSourceAndTarget() {
  // The target test: one face bounded by the side faces.
  if (!IsTargetBoundedBySides()) {
    SwapSourceAndTarget();
    return IsTargetBoundedBySides();
  }
  if (HasInteriorFace(targetFaces_.get())) {
    SwapSourceAndTarget();
    // Back again, path senses and vertex caches with the lists.
    if (!IsTargetBoundedBySides() || HasInteriorFace(targetFaces_.get())) SwapSourceAndTarget();
    return true;
  }
  if (sourceFaces_ && sourceFaces_->NumFaces() == 1 && !HasInteriorFace(sourceFaces_.get()) &&
      SourceSmallerThanTarget())
    SwapSourceAndTarget();
  return true;
}
