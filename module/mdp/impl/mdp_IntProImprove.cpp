// Target-density improvement: mapped faces in cycles are kept from uniform
// meshing, then rounds of cell, face and side-group balancing bring the
// propagated counts close to what the structured regions need before the
// program is assembled.
#include <algorithm>
#include <cstdlib>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"
#include "mdp_Progress.h"

namespace {
constexpr int kPreventUniformRounds = 10;
constexpr int kImproveRounds = 50;
constexpr int kFaceRounds = 50;
constexpr int kCellRounds = 10;
}  // namespace

// --- Prevent-uniform marking ---

bool mdp_IntPro::IsCyclicFace(mdp_Face const* face, mdp_FaceFlags const& flagged) const {
  std::vector<mdp_CoedgeList> sides;
  if (FaceSides(face, sides) != 4) return false;
  if (!HasUnbalancedSidesAmong(face, flagged)) return false;
  for (mdp_CoedgeList const& side : sides) {
    if (side.size() < 2) continue;
    for (mdp_Coedge const* c : side) {
      mdp_FaceFlags chain;
      CollectFaceChain(c, chain, flagged);
      if (chain.Contains(face)) return true;
    }
  }
  return false;
}

bool mdp_IntPro::TestPreventUniform(mdp_FaceList const& faces) const {
  mdp_FaceFlags flagged(faces);
  for (mdp_Face const* face : faces)
    if (IsMappedFace(face) && !IsTransitionFace(face) && IsCyclicFace(face, flagged)) return true;
  return false;
}

// Marked faces of the problem's model take curvature seeds when asked and
// the part's seeds follow curvature.
void mdp_IntPro::MarkFacesPreventUniform(mdp_FaceList const& faces, bool curvature) {
  mdp_DensityPropagator* seeder = curvature && model_ ? model_->DensityPropagator() : nullptr;
  if (seeder && !seeder->SeedsByCurvature()) seeder = nullptr;
  mdp_FaceFlags flagged(faces);
  mdp_FaceList curved;
  for (mdp_Face const* face : faces) {
    if (!IsMappedFace(face) || IsTransitionFace(face) || !IsCyclicFace(face, flagged)) continue;
    if (mdp_Meshability* m = face->EnsureMeshability()) m->SetSystemPreventsUniform(true);
    if (seeder && face->Model() == model_) curved.push_back(face);
  }
  if (!curved.empty()) seeder->PropagateCurvatureSeeds(curved);
}

void mdp_IntPro::MarkPreventUniform() {
  mdp_FaceList sources = SweptCellFaces();
  struct Pass {
    mdp_FaceList const* faces;
    bool curvature;
  };
  for (int round = 0; round < kPreventUniformRounds; ++round) {
    bool fired = false;
    for (Pass pass : {Pass{&auxMappedFaces_, false}, Pass{&mappedFaces_, true}, Pass{&sources, true}}) {
      if (!TestPreventUniform(*pass.faces)) continue;
      fired = true;
      MarkFacesPreventUniform(*pass.faces, pass.curvature);
    }
    if (!fired) break;
  }
}

// --- Side groups ---

mdp_SideGroups mdp_IntPro::MakeSideGroups(mdp_FaceList const& faces) {
  mdp_SideGroups groups;
  mdp_FaceFlags flagged(faces);
  visitedEdges_.ClearAll();
  for (mdp_Face const* face : faces) {
    if (!IsMappedFace(face) || IsTransitionFace(face)) continue;
    std::vector<mdp_CoedgeList> sides;
    if (FaceSides(face, sides) != 4) continue;
    for (int k = 0; k < 2; ++k) {
      mdp_CoedgeList const& a = sides[std::size_t(k)];
      mdp_CoedgeList const& b = sides[std::size_t(k + 2)];
      if (a.empty() || b.empty() || (SideVisited(a) && SideVisited(b))) continue;
      mdp_SideGroup group;
      std::vector<mdp_CoedgeList> more;
      MarkVisited(a);
      MarkVisited(b);
      group.Add(a);
      group.Add(b);
      if (mdp_BiValentCombinedLine(a)) ExtendCombinedLineGroup(a, flagged, more);
      if (mdp_BiValentCombinedLine(b)) ExtendCombinedLineGroup(b, flagged, more);
      for (mdp_CoedgeList const& side : more) group.Add(side);
      groups.push_back(group);
    }
  }
  visitedEdges_.ClearAll();
  return groups;
}

bool mdp_IntPro::EqualiseGroup(mdp_SideGroup const& group) {
  std::vector<mdp_CoedgeList> const& sides = group.Sides();
  if (sides.size() < 2) return false;
  long sum = 0;
  int most = 0;
  for (mdp_CoedgeList const& side : sides) {
    int m = 0;
    sum += SideCounts(side, m);
    most = std::max(most, m);
  }
  int target = std::max(int(sum / long(sides.size())), most);
  bool changed = false;
  for (mdp_CoedgeList const& side : sides) {
    if (std::abs(mdp_NumIntproElemsInSide(side) - target) > 1 && !AnyExactSeed(side))
      changed = MovedBy(target, side) || changed;
    SetSideMinimum(side, most);
  }
  return changed;
}

// --- Balancing rounds ---

bool mdp_IntPro::BalanceFaces(mdp_FaceList const& faces, mdp_SideGroups const& groups) {
  if (faces.empty() && groups.empty()) return false;
  int rounds = 0;
  std::vector<mdp_CoedgeList> sides;
  while (rounds < kFaceRounds) {
    ++rounds;
    bool changed = false;
    mdp_SideGroups copy = groups;
    for (mdp_SideGroup const& group : copy) changed = EqualiseGroup(group) || changed;
    for (mdp_Face const* face : faces) {
      int n = FaceSides(face, sides);
      bool mapped = IsMappedFace(face) && !IsTransitionFace(face) && n == 4;
      if (mapped) {
        changed = BalanceFourSidedFace(face, sides) || changed;
      } else if (HasFaceRevolve(face) || HasFaceSweep(face)) {
        changed = BalanceSweptOrRevolvedFace(face) || changed;
      } else if (!IsNonQuadStructured(face) && (n == 3 || n == 5)) {
        changed = BalanceThreeOrFiveSidedFace(face, sides, n) || changed;
      }
    }
    if (!changed) break;
  }
  return rounds >= 2;
}

bool mdp_IntPro::BalanceMedialAxisCoedges(mdp_CoedgeList const& coedges, mdp_FaceList const& auxFaces) {
  if (coedges.empty() || auxFaces.empty()) return false;
  auto byEdge = ChildCoedgesByEdge(auxFaces);
  bool changed = false;
  for (mdp_Coedge const* c : coedges) {
    if (!c->Density() || c->Density()->EDStatus() == 3) continue;
    auto found = byEdge.find(c->Density());
    if (found != byEdge.end()) changed = BalanceCoedgeAndSide(c, found->second) || changed;
  }
  return changed;
}

bool mdp_IntPro::BalanceCells(mdp_CellList const& cells) {
  if (cells.empty()) return false;
  PassFaceFlags const checked(sideOrderChecked_, model_);
  int rounds = 0;
  std::vector<mdp_CoedgeList> sides;
  while (rounds < kCellRounds) {
    ++rounds;
    bool changed = false;
    for (mdp_Cell const* cell : cells) {
      if (IsHexCell(cell)) {
        for (mdp_Face const* face : cell->Faces()) {
          int n = 0;
          std::vector<mdp_CoedgeList> const& read = ReadFaceSides(face, sides, n);
          if (n == 4) changed = BalanceFourSidedFace(face, read) || changed;
        }
      } else if (IsRevolvedCell(cell)) {
        changed = BalanceRevolveCellSides(cell) || changed;
      } else if (IsMidPointCell(cell)) {
        for (mdp_Face const* face : cell->Faces()) {
          sides = cell->Region()->RegionSides(face);
          if (sides.size() == 3) changed = BalanceThreeOrFiveSidedFace(face, sides, 3) || changed;
          else if (sides.size() == 4) changed = BalanceFourSidedFace(face, sides) || changed;
        }
      }
      if (IsSweptCell(cell)) changed = BalanceOppositeSweepSides(cell) || changed;
    }
    for (mdp_Cell const* cell : sweptCells_) {
      if (!cell->Region()->MeshSourceWithMedialAxis() && !NeedsSourceCopies(cell)) continue;
      for (auto const& entry : cell->Region()->TopEdgeChildMap())
        if (entry.first) changed = BalanceCoedgeAndSide(entry.first, entry.second) || changed;
    }
    for (mdp_Face const* face : faces_) {
      if (!HasMedialAxis(face)) continue;
      changed = BalanceMedialAxisCoedges(face->Coedges(), GetAuxMappableFaces(face)) || changed;
    }
    if (!changed) break;
  }
  return rounds >= 2;
}

// --- The improvement loop ---

void mdp_IntPro::ImproveTargetDensity() {
  SetInitialMinimumCounts();
  mdp_FaceList sources = SweptCellFaces();
  mdp_FaceList listed = GenSweepFaces();
  mdp_FaceList first = mappedFaces_;
  first.insert(first.end(), listed.begin(), listed.end());
  mdp_FaceList second = sources;
  second.insert(second.end(), auxMappedFaces_.begin(), auxMappedFaces_.end());
  mdp_SideGroups groups1 = MakeSideGroups(first);
  mdp_SideGroups groups2 = MakeSideGroups(second);
  improvementRounds_ = 0;
  while (improvementRounds_ < kImproveRounds) {
    MDP_CHECK_INTERRUPT();
    ++improvementRounds_;
    bool changed = BalanceCells(cells_);
    changed = BalanceFaces(mappedFaces_, groups1) || changed;
    changed = BalanceMedialAxisCoedges(medialAxisEdges_.List(), auxMappedFaces_) || changed;
    changed = BalanceFaces(sources, groups2) || changed;
    changed = BalanceFaces(listed, groups1) || changed;
    changed = BalanceFaces(auxMappedFaces_, groups2) || changed;
    if (improvementRounds_ >= 2 && !changed) break;
  }
}
