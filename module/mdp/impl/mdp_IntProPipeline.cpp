// The seed-propagation pipeline: the components classified, the sweeps and
// faces sorted into the problem's sets, the counts balanced, the program
// assembled and solved, and the solution written back into the densities.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "atr_Translate.h"
#include "gml_NotFoundException.h"
#include "mdp_IntPro.h"
#include "mdp_Messages.h"
#include "mdp_Progress.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "typ_DebugFlags.h"
#include "utl_PhaseTrace.h"

namespace {
bool PerfTestMode() { return typ_DebugFlags::GetDebugFlags(809) == 4; }

// Above level 1, a failure that ends the run gets a debug section with the
// failure's text and where it was raised.
void DebugFailure(nex_Exception const& e) {
  if (typ_DebugFlags::GetDebugFlags(809) <= 1) return;
  pnt_debugPrint("StartDebug\nSeed propagation failed: %s\n    raised at %s:%d\nEndDebug\n", e.AsString().Text(),
                 e.File().Text(), e.Line());
}

void AppendAll(mdp_FaceList& to, mdp_FaceList const& from) { to.insert(to.end(), from.begin(), from.end()); }
}  // namespace

// --- Entry points ---

int mdp_IntPro::Propagate(mdp_CellList const& cells, mdp_FaceList const& faces, mdp_FaceList const& incompatible,
                          bool wholeSet) {
  mdp_GetProgress().Milestone(atr_Translate("Propagating mesh seeds..."));
  if (cells.empty() && faces.empty()) return 0;
  wholeModel_ = wholeSet;
  if (!model_) model_ = !cells.empty() ? cells.front()->Model() : faces.front()->Model();
  // The swept cells' prevent-uniform marks go back on every way out, and
  // the counts the balancing moved unless a solution was written back.
  struct Restore {
    mdp_IntPro* ip;
    std::vector<std::pair<mdp_EdgeDensity*, int>> counts;
    bool written = false;
    ~Restore() {
      ip->UnmarkSweptCellsPreventUniform();
      if (!written)
        for (auto const& saved : counts) saved.first->SetIntproNumElem(saved.second);
    }
  } restore{this, {}};
  try {
    utl_TraceSpan prepare("seed pipeline");
    CollectComponents(cells, faces);
    if (cells_.empty() && faces_.empty()) {
      solved_ = true;
      return 0;
    }
    if (!incompatible.empty()) SetIncompatibleFaces(incompatible);
    ClassifySweeps();
    ClassifyFaces();
    restore.counts = WorkingCounts();
    PropagateFirstDensities();
    InitSweepFaceSeeds();
    MarkCombinedHexCells(cells_);
    MDP_CHECK_INTERRUPT();
    MarkCombinedAndExactEdges();
    MarkJunctionEdges();
    MarkFaceEdges();
    MarkGenSweepFaceEdges();
    CreatePipelineArrays();
    MDP_CHECK_INTERRUPT();
    AddExactAndFaceEdges();
    AddSweepSideEdgeDensities();
    AddMedialAxisEdges();
    AddJunctionEdges();
    AddFreeFaceEdges();
    MarkPreventUniform();

    prepare.End();
    utl_TraceSpan improve("improve");
    RestartTimer();
    ImproveTargetDensity();
    phaseTimes_[0] = phaseTimer_.TotalCpuTime();
    ReportTime("Time taken to improve target density: ");
    improve.End();
    utl_TraceSpan assemble("assemble");

    RestartTimer();
    AssembleCellConstraints();
    AddLayerConstraints();
    AddAllFaceChildLinks();
    AddMedialAxisChildLinks();
    AssembleFaceConstraints();
    MDP_CHECK_INTERRUPT();
    AddFurtherConstraints();
    phaseTimes_[1] = phaseTimer_.TotalCpuTime();
    ReportTime("Time taken to assemble constraints: ");
    MDP_CHECK_INTERRUPT();

    assemble.End();
    utl_TraceSpan solve("solve");
    RestartTimer();
    Solve();
    phaseTimes_[2] = phaseTimer_.TotalCpuTime();
    ReportTime("Time taken to solve IntPro: ");
    solve.End();
    utl_TraceSpan write("write back");
    if (PerfTestMode()) {
      restore.written = solved_;
      if (solved_) WriteBack();
      ReportSeedDeviation();
      solved_ = false;
      failed_ = true;
    }
    if (incompatibleFaceCount_ > 0) UnmarkSweptCellsPreventUniform();
    if (solved_) {
      restore.written = true;
      WriteBack();
      MatchOppositeSweepSides();
      CollectSeedConflicts();
    }
  } catch (mut_MesException const& e) {
    DebugFailure(e);
    failed_ = true;
  } catch (gml_NotFoundException const& e) {
    DebugFailure(e);
    failed_ = true;
  }
  return 0;
}

int mdp_IntPro::PropagateBottomUp(mdp_CellList const& cells, mdp_FaceList const& faces,
                                  std::vector<mdp_CoedgeList> const& paths, int target) {
  bottomUp_ = true;
  SetLayerLists(paths, target);
  return Propagate(cells, faces, {}, false);
}

std::vector<std::pair<mdp_EdgeDensity*, int>> mdp_IntPro::WorkingCounts() const {
  // Each density kept where it is first met. The densities seen sit in an
  // open-addressed table kept at most half full, doubled as it fills.
  std::vector<std::pair<mdp_EdgeDensity*, int>> out;
  std::vector<mdp_EdgeDensity*> seen(16, nullptr);
  auto slotOf = [](std::vector<mdp_EdgeDensity*> const& table, mdp_EdgeDensity const* d) {
    std::size_t mask = table.size() - 1;
    std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(d));
    h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdu;
    std::size_t i = std::size_t(h ^ (h >> 33)) & mask;
    while (table[i] && table[i] != d) i = (i + 1) & mask;
    return i;
  };
  auto meet = [&](mdp_EdgeDensity* d) {
    std::size_t i = slotOf(seen, d);
    if (seen[i]) return;
    seen[i] = d;
    out.emplace_back(d, d->IntproNumElem());
    if (2 * out.size() <= seen.size()) return;
    std::vector<mdp_EdgeDensity*> grown(2 * seen.size(), nullptr);
    for (auto const& kept : out) grown[slotOf(grown, kept.first)] = kept.first;
    seen = std::move(grown);
  };
  auto add = [&](mdp_FaceList const& faces) {
    for (mdp_Face const* f : faces)
      for (mdp_CoedgeSpan loop : f->Loops())
        for (mdp_Coedge const* c : loop)
          if (mdp_EdgeDensity* d = c->Density()) meet(d);
  };
  for (mdp_Cell const* cell : cells_) add(cell->Faces());
  for (mdp_FaceList const* faces : {&faces_, &mappedFaces_, &freeFaces_, &auxMappedFaces_}) add(*faces);
  add(SweptCellFaces());
  return out;
}

// --- Sweep bookkeeping ---

void mdp_IntPro::ClassifySweeps() {
  sweptCells_.clear();
  for (mdp_Cell const* cell : cells_)
    if (IsSweptCell(cell)) sweptCells_.push_back(cell);
  if (incompatibleFaceCount_ > 0) MarkSweptCellsPreventUniform();
  // The path coedges of the plain sweeps.
  mdp_GCFlagArray paths;
  for (mdp_Cell const* cell : sweptCells_) {
    if (cell->Region()->MeshSourceWithMedialAxis() || NeedsSourceCopies(cell)) continue;
    for (mdp_CoedgeList const& chain : cell->Region()->SweptChains()) paths.MarkAll(chain);
  }
  for (mdp_Cell const* cell : sweptCells_) {
    bool special = cell->Region()->MeshSourceWithMedialAxis() || NeedsSourceCopies(cell);
    mdp_CoedgeList side = SweepCoedges(cell);
    for (mdp_Coedge const* c : side) {
      if (sweptCellEdges_.IsRingMarked(c)) continue;
      if (!special && paths.IsRingMarked(c)) continue;
      sweptCellEdges_.Mark(c);
    }
    for (mdp_Coedge const* c : side) junctionEdges_.Add(c);
  }
  MarkSweptSideEdges();
}

// --- Face classification ---

void mdp_IntPro::ClassifyFaces() {
  mdp_FaceList aux, structured, free, extra;
  for (mdp_Face const* face : faces_) {
    mdp_FaceRegion const* r = face->Region();
    if (!r) continue;
    switch (r->Type()) {
      case mdp_FRT_AutoQuadMA: AppendAll(aux, r->AuxMappableFaces()); break;
      case mdp_FRT_TopRect:
      case mdp_FRT_MidPtSub2D:
      case mdp_FRT_Sweep1D: structured.push_back(face); break;
      case mdp_FRT_Revolve1D:
        if (!IsFullTurnOneSide(face)) structured.push_back(face);
        break;
      case mdp_FRT_QuadMorph: (r->HasMappedPattern() ? structured : free).push_back(face); break;
      case mdp_FRT_AutoTri:
        if (r->HasMappedPattern()) structured.push_back(face);
        break;
      default:
        if (r->IsTopRect()) structured.push_back(face);
        break;
    }
  }
  for (mdp_Cell const* cell : cells_) {
    if (!IsSweptWithoutMedialAxis(cell)) continue;
    bool transition = cell->MeshTransType() == 3 || cell->MeshTransType() == 5;
    mdp_CellRegion const* r = cell->Region();
    mdp_FaceFlags forMap(r->FacesForMapMeshing());
    if (!NeedsSourceCopies(cell)) {
      for (mdp_Face const* f : r->SourceFaces()) {
        if (forMap.Contains(f) || r->IsFaceDerived(f)) continue;
        if (f->IsSystemMappable()) {
          mdp_Cell const* across = f->FrontCell() == cell ? f->BackCell() : f->FrontCell();
          if (!(across && IsProblemCell(across) && IsCombinedHexCell(across))) structured.push_back(f);
          continue;
        }
        mdp_FaceRegion const* fr = f->Region();
        bool mappedMorph = fr && fr->Type() == mdp_FRT_QuadMorph && fr->HasMappedPattern();
        if (!mappedMorph && !transition) free.push_back(f);
      }
    } else if (!transition) {
      mdp_FaceList listed = GenSweepFaces();
      AppendAll(listed, SweptCellFaces());
      for (mdp_Face const* f : listed) {
        mdp_FaceRegion const* fr = f->Region();
        if (!forMap.Contains(f) && fr && fr->Type() == mdp_FRT_QuadMorph && !fr->HasMappedPattern()) extra.push_back(f);
      }
    }
  }
  AppendAll(free, extra);
  SetFaceClasses(structured, free, aux);
}

// --- Arrays ---

void mdp_IntPro::CreatePipelineArrays() {
  if (rdArray_ || type1ConsArray_) MDP_THROW("Error - possible memory over-write detected");
  if (type3ConsArray_ || edArray_ || edConsArray_) MDP_THROW("***ERROR - Possible memory over-write detected");
  int faceCoedges = SumFaceCoedges(auxMappedFaces_) + SumFaceCoedges(mappedFaces_);
  int rd = faceCoedges, t = faceCoedges, sweepFaces = 0, estimate = 0;
  for (mdp_Cell const* cell : cells_) {
    int coedges = int(CellCoedges(cell).size());
    rd += int(cell->Faces().size());
    t += coedges / 2;
    mdp_CellRegion const* r = cell->Region();
    if (r && (r->Kind() == mdp_CRK_Sweep2D || r->Kind() == mdp_CRK_GenSweep2D)) {
      int source = SumFaceCoedges(r->SourceFaces());
      rd += source;
      t += source;
    }
    if (IsCombinedHexCell(cell)) {
      rd += coedges;
      estimate += coedges;
    }
    if (IsSweptCell(cell)) {
      bool medial = r->MeshSourceWithMedialAxis();
      mdp_FaceList listed = medial ? r->AuxSourceFaces() : r->FacesForMapMeshing();
      sweepFaces += int(medial ? listed.size() : r->SourceFaces().size());
      if (medial || !listed.empty())
        estimate += SumFaceCoedges(listed) + (int(SweepCoedges(cell).size()) + 1) / 2;
    }
  }
  for (mdp_Coedge const* c : junctionEdges_.List()) {
    int ring = 0;
    mdp_ForEachInRing(c, [&](mdp_Coedge const*) { ++ring; });
    estimate += ring - 1;
  }
  if (rd == 0) rd = 20;
  int edCons = t + estimate, comp = 2 * t;
  rdArray_ = std::make_unique<mdp_RDArray>(rd);
  type1ConsArray_ = std::make_unique<mdp_Type1ConsArray>(t);
  type3ConsArray_ = std::make_unique<mdp_Type3ConsArray>(t);
  edArray_ = std::make_unique<mdp_EDArray>(std::max(t, 20));
  edConsArray_ = std::make_unique<mdp_EDConsArray>(edCons);
  compVarConsArray_ = std::make_unique<mdp_CompVarConsArray>(comp);
  int globals = rdArray_->Capacity() + edConsArray_->Capacity() + compVarConsArray_->Capacity() + sweepFaces +
                int(auxMappedFaces_.size());
  globalVarArray_ = std::make_unique<mdp_GlobalVarArray>(std::max(globals, 20));
}

// --- Assembly ---

void mdp_IntPro::AddMultiCoedgeSideConstraints(mdp_FaceList const& faces) {
  mdp_FaceFlags set(faces);
  for (mdp_Face const* face : faces) {
    if (IsTransitionFace(face)) continue;
    std::vector<mdp_CoedgeList> sides;
    FaceSides(face, sides);
    for (mdp_CoedgeList const& side : sides)
      if (side.size() > 1 || (side.size() == 1 && InEdgeArrayOrOnMultiSide(side.front(), set)))
        AddCombinedLineConstraint(side);
  }
}

// The three face sequences share their order; each step runs over the
// whole array before the next.
void mdp_IntPro::RunFaceSequence(mdp_FaceList const& faces, FaceSequence kind) {
  bool full = kind == FaceSequence::Full, combined = kind == FaceSequence::CombinedHex;
  if (!combined) AddMappedQuadFaceEdges(faces);
  if (full) {
    AddSweptRevolvedFaceEdges(faces);
    AddNonQuadMappedFaceEdges(faces);
  }
  DeleteCoedgeRadialDensities(faces);
  MergeFacesCoedgeRadialDensities(faces);
  AddMasterCoedgeRadials(faces);
  if (!combined) {
    AddSingleCoedgeSideType1(faces);
    AddFacePairType3(faces);
  }
  AddMultiCoedgeSideConstraints(faces);
  if (!full) AddFaceTargets(faces);
}

void mdp_IntPro::AssembleCellConstraints() {
  if (cells_.empty()) return;
  EnsureCellRadialDensities(cells_);
  MDP_CHECK_INTERRUPT();
  CollectInterfaceFaces(cells_);
  AddMasterRadials(cells_);
  MDP_CHECK_INTERRUPT();
  AddCellType1Constraints(cells_);
  AddSweptCellSharedFaceConstraints(cells_, true);
  MDP_CHECK_INTERRUPT();
  AddSweptCellConstraints();
  for (mdp_Cell const* cell : sweptCells_) AddSweepEndCurvePairs(cell);
  RunFaceSequence(SweptCellFaces(), FaceSequence::Short);
  RunFaceSequence(MapMeshingFaces(), FaceSequence::Short);
  mdp_FaceList listed = GenSweepFaces();
  AddNonQuadMappedFaceEdges(listed);
  RunFaceSequence(listed, FaceSequence::Short);
  MarkJunctionCells();
  MDP_CHECK_INTERRUPT();
  mdp_FaceFlags hexFaces;
  for (mdp_Cell const* cell : combinedHexCells_)
    for (mdp_Face const* f : cell->Faces()) hexFaces.Add(f);
  if (!hexFaces.List().empty()) RunFaceSequence(hexFaces.List(), FaceSequence::CombinedHex);
}

void mdp_IntPro::AssembleFaceConstraints() {
  RunFaceSequence(AuxFacesOfMedialAxisFaces(), FaceSequence::Full);
  RunFaceSequence(mappedFaces_, FaceSequence::Full);
  if (freeFaces_.empty()) return;
  DeleteCoedgeRadialDensities(freeFaces_);
  AddLoopParity();
}

void mdp_IntPro::AddFurtherConstraints() {
  AddQuadFaceParity();
  AddSweptRevolvedFaceConstraints();
  AddRevolveSourcePieceTies();
  AddNonQuadMappedFaceConstraints();
  AddFaceTargets(auxMappedFaces_);
  AddFaceTargets(mappedFaces_);
  AddEdgeTargets();
  if (bottomUp_) AddLayerTarget();
  AddCellEdgeTargets(cells_);
}
