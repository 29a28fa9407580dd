#pragma once
// The seed-propagation problem of one meshing run: edge densities, radial
// densities and soft targets turned into one mixed-integer program, solved
// with lp_solve, and the integer solution written back into the densities.
//
// Until the mesh generator fills a problem from its cells and faces, callers
// fill it through the builders below (edges, loops, layer lists, records
// added to the arrays) and then call SolveAndReport.
#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mdp_CompVarConsArray.h"
#include "mdp_EDArray.h"
#include "mdp_EDConsArray.h"
#include "mdp_FaceFlags.h"
#include "mdp_GCFlagArray.h"
#include "mdp_GlobalVarArray.h"
#include "mdp_LpProblem.h"
#include "mdp_MinElemArray.h"
#include "mdp_RDArray.h"
#include "mdp_SideGroup.h"
#include "mdp_TableTopology.h"
#include "mdp_Type1ConsArray.h"
#include "mdp_Type3ConsArray.h"
#include "mem_AllocationOperators.h"

// Processor time of the problem's phases.
class mdp_PhaseTimer {
public:
  void Restart() { start_ = std::clock(); }
  double TotalCpuTime() const { return double(std::clock() - start_) / CLOCKS_PER_SEC; }
private:
  std::clock_t start_ = std::clock();
};

class mdp_IntPro : public mem_AllocationOperators {
public:
  explicit mdp_IntPro(bool allowZeroRadial);
  ~mdp_IntPro();
  mdp_IntPro(mdp_IntPro const&) = delete;
  mdp_IntPro& operator=(mdp_IntPro const&) = delete;

  void Init();
  void Release();

  // --- Set-up ---
  // The model of the problem's components.
  void SetModel(mdp_Model const* model) { model_ = model; }
  mdp_Model const* Model() const { return model_; }
  // Creates the seven arrays, sized for about `estimate` variables.
  void CreateArrays(int estimate);
  bool HasArrays() const { return globalVarArray_ != nullptr; }
  // The coedges of the problem's cells and faces, in order (for reports).
  void SetComponentCoedges(mdp_CoedgeList const& coedges) { componentCoedges_ = coedges; }
  void SetWholeModel(bool w) { wholeModel_ = w; }

  mdp_GlobalVarArray& GlobalVars() { return *globalVarArray_; }
  mdp_EDArray& EDs() { return *edArray_; }
  mdp_RDArray& RDs() { return *rdArray_; }
  mdp_EDConsArray& EDCons() { return *edConsArray_; }
  mdp_Type1ConsArray& Type1s() { return *type1ConsArray_; }
  mdp_Type3ConsArray& Type3s() { return *type3ConsArray_; }
  mdp_CompVarConsArray& CompVars() { return *compVarConsArray_; }
  mdp_GCFlagArray& SweptCellEdges() { return sweptCellEdges_; }
  mdp_GCFlagArray& SweptSideEdges() { return sweptSideEdges_; }

  // --- What the mesh generator reads ---
  bool IsSolved() const { return solved_; }
  bool HasFailed() const { return failed_; }
  bool HasSeedConflicts() const { return hasSeedConflicts_; }
  bool HasInterfaceSeedConflict() const { return interfaceSeedConflict_; }
  bool HasExactCounts() const { return hasExactCounts_; }
  void SetHasExactCounts(bool v) { hasExactCounts_ = v; }
  // Distinct conflicting coedges, mapped to the part's model; false (and the
  // run marked failed) when there is no conflict list or it is empty.
  bool GetConflictCoedges(mdp_CoedgeList& out);
  void ClearConflictCoedges();
  void RestartTimer() { phaseTimer_.Restart(); }

  // --- Queries on edges ---
  bool IsExactSeed(mdp_Coedge const* c);
  bool AnyExactSeed(mdp_CoedgeList const& list);
  bool AllExactSeeds(mdp_CoedgeList const& list);
  int CountNotExact(mdp_CoedgeList const& list) const;
  bool InEdgeArray(mdp_Coedge const* c) const;
  bool AnyInEdgeArray(mdp_CoedgeList const& list) const;
  bool IsSweptCellEdge(mdp_Coedge const* c) const;
  bool IsSweptSideEdge(mdp_Coedge const* c) const;
  static bool IsSeam(mdp_Coedge const* c);
  static bool HasPartner(mdp_Coedge const* c);
  bool IsIncompatibleFace(mdp_Face const* f) const;
  static int SumFaceCoedges(mdp_FaceList const& faces);

  // --- Queries on cells ---
  bool IsProblemCell(mdp_Cell const* cell) const;
  bool InFaceList(mdp_FaceList const& faces, mdp_Face const* face) const;
  bool InFaceSet(mdp_FaceFlags const& faces, mdp_Face const* face) const {
    return wholeModel_ || faces.Contains(face);
  }
  static bool IsRevolvedCell(mdp_Cell const* cell);
  static bool IsClosedRevolveCell(mdp_Cell const* cell);
  static bool IsOnAxisRevolveCell(mdp_Cell const* cell);
  static bool IsClosedRevolveWithoutSource(mdp_Cell const* cell);
  static bool IsCombinedHexCell(mdp_Cell const* cell);
  static bool IsHexCell(mdp_Cell const* cell);
  static bool IsMidPointCell(mdp_Cell const* cell);
  static bool IsSweptCell(mdp_Cell const* cell);
  static bool IsSourceFaceWithMappedPattern(mdp_Cell const* cell, mdp_Face const* face);
  // Sides of a cell whose region combines edges that hold more than one
  // coedge (hexahedron) or its combined sides (midpoint subdivision).
  static std::vector<mdp_CoedgeList> GetCombinedLineSides(mdp_Cell const* cell);
  static mdp_FaceList const& CellFaces(mdp_Cell const* cell) { return cell->Faces(); }
  // The other face of the cell on the coedge's edge, or null.
  static mdp_Face const* FaceAcross(mdp_Coedge const* c, mdp_Cell const* cell);

  // --- Queries on faces ---
  static bool MayBeMapped(mdp_Face const* face);
  static mdp_FaceRegion const* GetStructuredRegion(mdp_Face const* face, bool includeEmbedded);
  static bool IsNonQuadStructured(mdp_Face const* face);
  static bool HasFaceRevolve(mdp_Face const* face);
  static bool HasMedialAxis(mdp_Face const* face);
  static bool HasFaceSweep(mdp_Face const* face);
  static bool IsOpenRevolveOneSide(mdp_Face const* face);
  static bool IsOpenRevolveTwoSides(mdp_Face const* face);
  static bool IsFullTurnTwoSides(mdp_Face const* face);
  static bool IsFullTurnOneSide(mdp_Face const* face);
  static bool NotBesideCombinedHex(mdp_Face const* face);
  bool IsBesideProblemCombinedHex(mdp_Face const* face) const;
  static bool IsUniformQuadCandidate(mdp_Face const* face);
  static bool IsTransitionQuadCandidate(mdp_Face const* face);
  static mdp_FaceList GetAuxMappableFaces(mdp_Face const* face);
  mdp_FaceList AuxFacesOfMedialAxisFaces() const;
  static mdp_CoedgeList ChildCoedges(mdp_Coedge const* c, mdp_FaceList const& auxFaces);
  // The child coedges of every edge with children on the faces, at once
  // (what ChildCoedges gives edge by edge), keyed by the edge's density:
  // those cut from the first face of the edge met (each face's pieces
  // cover the edge once).
  static std::unordered_map<mdp_EdgeDensity const*, mdp_CoedgeList> ChildCoedgesByEdge(mdp_FaceList const& auxFaces);
  // All of them, face by face of the edge in the order met.
  static std::unordered_map<mdp_EdgeDensity const*, std::vector<mdp_CoedgeList>> ChildCoedgesByFace(
      mdp_FaceList const& auxFaces);
  // True when the face is one of the problem's faces (or the whole model's).
  bool IsProblemFace(mdp_Face const* face) const;
  static mdp_CoedgeList FilteredFaceCoedges(mdp_Face const* face);
  static int CountFaceTransitions(mdp_CoedgeList const& list, mdp_FaceList const& faceSet);
  static int CountFaceTransitions(mdp_CoedgeList const& list, mdp_FaceFlags const& faceSet);

  // --- Queries on sweeps and chains ---
  static void CheckChainOrder(std::vector<mdp_CoedgeList> const& lists);
  static bool SameSense(mdp_CoedgeList const& a, mdp_CoedgeList const& b);
  static bool RunsOffFace(mdp_CoedgeList const& a, mdp_CoedgeList const& b);
  bool SameLengths(mdp_CoedgeList const& a, mdp_CoedgeList const& b, bool reversed) const;
  bool IsFreeLine(mdp_CoedgeList const& list, mdp_Cell const* cell);

  // --- Components of the problem ---
  // Cells and faces to be meshed together: free tetrahedral cells give
  // their mapped faces, faces that will not take seeds are left out.
  void CollectComponents(mdp_CellList const& cells, mdp_FaceList const& faces);
  mdp_CellList const& Cells() const { return cells_; }
  mdp_FaceList const& Faces() const { return faces_; }
  bool WholeModel() const { return wholeModel_; }
  // Faces by how they are meshed, and the medial-axis faces' auxiliary ones.
  void SetFaceClasses(mdp_FaceList const& mapped, mdp_FaceList const& free, mdp_FaceList const& auxMapped);
  mdp_FaceList const& MappedFaces() const { return mappedFaces_; }
  mdp_FaceList const& FreeFaces() const { return freeFaces_; }
  mdp_FaceList const& AuxMappedFaces() const { return auxMappedFaces_; }
  void AddSweptCell(mdp_Cell const* cell) { sweptCells_.push_back(cell); }
  mdp_CellList const& SweptCells() const { return sweptCells_; }
  void SetIncompatibleFaces(mdp_FaceList const& faces);
  mdp_CoedgeList const& JunctionEdges() const { return junctionEdges_.List(); }
  mdp_CoedgeList const& MedialAxisEdges() const { return medialAxisEdges_.List(); }
  void MarkMedialAxisEdge(mdp_Coedge const* c) { medialAxisEdges_.Add(c); }
  mdp_GCFlagArray& VisitedEdges() { return visitedEdges_; }

  // --- Density objects ---
  mdp_RadialDensity* EnsureCoedgeRadialDensity(mdp_Coedge const* c) const;
  mdp_RadialDensity* EnsureFaceRadialDensity(mdp_Face const* face, mdp_Cell const* cell) const;
  static void DeleteFaceRadialDensities(mdp_CellList const& cells);
  static void DeleteCoedgeRadialDensities(mdp_FaceList const& faces);
  static void InitIntproSeedsOfFaces(mdp_FaceList const& faces);
  void PropagateFirstDensities();

  // --- Builders ---
  void MarkJunctionEdges();
  void AddExactFaceEdges(mdp_FaceList const& faces, bool skipSeams);
  void AddJunctionEdges();
  void AddMedialAxisEdges();
  void AddFreeFaceEdges();
  void AddMasterRadials(mdp_CellList const& cells);
  void AddLoopType1(mdp_Coedge const* c, bool zeroAllowed);
  void AddCellType1(mdp_Coedge const* c, mdp_Cell const* cell);
  void AddRingFaceType3(mdp_Face const* face);
  static std::unique_ptr<mdp_Type3Cons> MakeCoedgePairType3(mdp_Coedge const* c1, mdp_Coedge const* c2);
  void AddCellLineConstraint(mdp_Coedge const* c, mdp_Cell const* cell);
  void AddLoopParity();
  void AddSweepChainPairs(mdp_Cell const* cell);
  void AddClosedRevolveChains(mdp_Cell const* cell);
  static std::vector<mdp_CoedgeList> GetUncoveredSideChains(mdp_CellRegion const* region);
  void AddMedialAxisChildLinks();
  void AddFaceChildLinks(mdp_Face const* face);
  std::unique_ptr<mdp_CompVarCons> MakeCellEdgeTarget(mdp_Coedge const* c, mdp_Cell const* cell);
  void SetMidPointSideMinimum();
  // The variable of an edge (once per ring).
  void AddEdge(mdp_Coedge const* c);
  // A new auxiliary half-sum variable (kind 3); its global index.
  int NewAuxVariable();
  // Edge variables of the loops' coedges that are not seams.
  void AddFreeFaceEdges(std::vector<mdp_CoedgeList> const& loops);
  void AddFreeFaceEdges(mdp_Loops const& loops);
  // An even total around each loop of a freely meshed face (kind 5).
  void AddLoopParity(std::vector<mdp_CoedgeList> const& loops);
  void AddLoopParity(mdp_Loops const& loops);
  // The bottom-up region's path lists and requested count (-1 for none).
  void SetLayerLists(std::vector<mdp_CoedgeList> const& lists, int target);
  void AddLayerListEdges();
  void AddLayerConstraints();
  void AddLayerTarget();
  mdp_RadialDensity* LayerRadialA() const { return layerRadialA_.get(); }
  mdp_RadialDensity* LayerRadialB() const { return layerRadialB_.get(); }
  void AddListBalanceTarget(mdp_CoedgeList const& a, mdp_CoedgeList const& b);
  void AddEdgeTargets();
  bool IsTargeted(mdp_Coedge const* c) const;
  void MarkTargeted(mdp_Coedge const* c);
  void SetMinElemCount(mdp_Coedge const* c, int n);
  void SetSideMinimum(mdp_CoedgeList const& list, int n);
  bool SumSideMinimum(mdp_CoedgeList const& list, int& total) const;
  bool GetMinElemCount(mdp_Coedge const* c, int& n) const;

  // --- Formulation ---
  mdp_LpProblem BuildProblem();
  static void SetUpperBound(mdp_LpProblem& lp, int column, double v) { lp.SetUpperBound(column, v); }
  static void SetLowerBound(mdp_LpProblem& lp, int column, double v) { lp.SetLowerBound(column, v); }
  double SumUpperBounds(mdp_LpProblem const& lp, mdp_CoedgeList const& list) const;
  // Writes "solve_me2.lp" when debug flag 809 is 2.
  void WriteProblemFile(mdp_LpProblem const& lp) const;

  // --- Bounds, check and write-back ---
  void SetVariableBounds(mdp_LpProblem& lp, int level);
  void WidenBoundsFromRelaxation(mdp_LpProblem& lp, std::vector<double> const& solution, int n) const;
  void RelaxBounds(mdp_LpProblem& lp);
  void CapSideCounts(double x, mdp_LpProblem& lp, mdp_CoedgeList const& list, int extra) const;
  bool CheckSolution(std::vector<double> const& solution, int n) const;
  void ApplyVariableValue(int global, int value);
  void WriteBack();
  // Exactly seeded edges whose derived (child) edges were given another total.
  void FindChildEdgeConflicts();
  // Copies counts between opposite sides of swept cells after a solve.
  void MatchOppositeSweepSides();
  bool SweptCellHasIncompatibleFace(mdp_Cell const* cell) const;
  void MarkSweptCellsPreventUniform();
  void UnmarkSweptCellsPreventUniform();

  // --- Solve and report ---
  void Solve();
  // Checks every value of a solution vector (entry 0 the objective), then
  // rounds and applies them all and marks the problem solved.
  void ApplySolution(std::vector<double> const& x);
  void CollectSeedConflicts();
  // Solve, write-back and conflict collection of one run, with the timing
  // and the dump of debug flag 809; a seed-propagation failure ends the run
  // as failed, an interruption reaches the caller.
  void SolveAndReport();
  void ReportTime(char const* text);
  void ReportCount(char const* text, int n) const;
  void ReportSeedDeviation() const;

  // --- Face sides and classification ---
  // The sides of the face (a new list each) and their number; a three-sided
  // structured face gives a fourth entry that repeats side 1.
  static int FaceSides(mdp_Face const* face, std::vector<mdp_CoedgeList>& sides);
  // The same sides, read in place where the face's rectangle holds four
  // (their order checked once a face while the balancing of cells runs),
  // else made in `scratch`; `n` their number.
  std::vector<mdp_CoedgeList> const& ReadFaceSides(mdp_Face const* face, std::vector<mdp_CoedgeList>& scratch, int& n);
  bool IsMappedFace(mdp_Face const* face) const;
  static bool IsTransitionFace(mdp_Face const* face);
  static bool IsPlainInterfaceFace(mdp_Face const* face);
  static bool IsSweptAnnularFace(mdp_Face const* face);
  bool IsSourceMappedFace(mdp_Face const* face) const;
  // The side opposite the coedge's side on its four-sided face.
  static mdp_CoedgeList OppositeSideOf(mdp_Coedge const* c);
  // Whether a face around the coedge's edge (its own first; the others only
  // when among `faces`, or when `faces` is empty) has a side of more than
  // one coedge on that edge.
  bool OnMultiCoedgeSide(mdp_Coedge const* c, mdp_FaceFlags const& faces) const;
  bool InEdgeArrayOrOnMultiSide(mdp_Coedge const* c, mdp_FaceFlags const& faces) const;
  bool IsMedialAxisJunction(mdp_Coedge const* c) const;
  static bool HasUnbalancedSides(mdp_Face const* face, mdp_FaceList const& flagged);
  static bool HasUnbalancedSidesAmong(mdp_Face const* face, mdp_FaceFlags const& flagged);
  // Appends to `faces` the flagged mapped faces reached from the coedge's
  // edge through opposite sides, each once.
  void CollectFaceChain(mdp_Coedge const* c, mdp_FaceFlags& faces, mdp_FaceFlags const& flagged) const;
  // Appends to `group` the sides reached from `side` across flagged mapped
  // faces through bivalent combined lines; marks their coedges visited.
  void ExtendCombinedLineGroup(mdp_CoedgeList const& side, mdp_FaceFlags const& flagged,
                               std::vector<mdp_CoedgeList>& group);

  // --- Swept and revolved cells ---
  static bool IsSweptWithoutMedialAxis(mdp_Cell const* cell);
  // Swept without medial axis, and a closed or on-axis revolve.
  static bool NeedsSourceCopies(mdp_Cell const* cell);
  static bool HasGenSweepFaces(mdp_Cell const* cell);
  static bool HasGenSweepSideLists(mdp_Cell const* cell);
  // Source faces (auxiliary ones for a medial-axis source) of the swept cells.
  static int CountSweepSourceFaces(mdp_CellList const& cells);
  static bool HasCombinedEdges(mdp_Cell const* cell);
  // Distinct coedges of the cell's faces; of a sweep's source faces (a
  // closed revolve without source: its side chains), target faces, both.
  static mdp_CoedgeList CellCoedges(mdp_Cell const* cell);
  static mdp_CoedgeList SourceCoedges(mdp_Cell const* cell, bool skipDerived);
  static mdp_CoedgeList TargetCoedges(mdp_Cell const* cell);
  static mdp_CoedgeList SweepCoedges(mdp_Cell const* cell);
  // The coedges of the faces copied from the coedge's edge, each edge once,
  // grouped by the face of the edge they were cut from.
  static std::vector<mdp_CoedgeList> SourceCoedgeCopies(mdp_Cell const* cell, mdp_Coedge const* c,
                                                        mdp_FaceList const& faces);
  // Auxiliary source faces of the medial-axis (and structured ones of the
  // on-axis) swept cells; mapped advancing-front sources; general sweeps'
  // extra faces. Each face once.
  mdp_FaceList SweptCellFaces() const;
  mdp_FaceList MapMeshingFaces() const;
  mdp_FaceList GenSweepFaces() const;
  void MergeSweptCellRadialDensities(mdp_Cell const* cell);
  void EnsureCellRadialDensities(mdp_CellList const& cells);
  void AddSweepPathConstraint(mdp_Cell const* cell);
  void AddSweepSideConstraints(mdp_Cell const* cell);
  void AddSourceCopyConstraints(mdp_Cell const* cell);
  void AddSweepSingleSideConstraints(mdp_Cell const* cell);
  void AddSweepNeighbourTargets(mdp_Cell const* cell);
  void AddSweepSingleSideTargets(mdp_Cell const* cell);
  void AddSweepSideEdgeDensities();
  void MarkSweptSideEdges();
  void MarkCombinedHexCells(mdp_CellList const& cells);
  mdp_CellList const& CombinedHexCells() const { return combinedHexCells_; }
  void MarkGenSweepFaceEdges();
  void InitSweepFaceSeeds();
  void AddSharedFaceConstraints(mdp_Face const* face, mdp_CellRegion const* region);
  void AddSweptCellSharedFaceConstraints(mdp_CellList const& cells, bool onlyProblemCells);
  void AddSweptCellConstraints();
  // Equal totals for the source-side and target-side curves of each side
  // face of a swept cell (not a closed revolve): the target takes the
  // source's mesh.
  void AddSweepEndCurvePairs(mdp_Cell const* cell);
  void MarkJunctionCells();
  // Source edges whose copies on auxiliary faces were linked to them.
  mdp_GCFlagArray const& SourceCopyEdges() const { return sourceCopyEdges_; }
  mdp_FaceList const& CellInterfaceFaces() const { return cellInterfaceFaces_; }

  // --- Face and edge constraint assembly ---
  // The problem's cells (a fresh flag per cell of the model).
  void SetProblemCells(mdp_CellList const& cells);
  void MarkCombinedAndExactEdges();
  // Junction edges and a fresh set of medial-axis edges from the faces.
  void MarkFaceEdges();
  void AddExactAndFaceEdges();
  void AddMappedQuadFaceEdges(mdp_FaceList const& faces);
  void AddSweptRevolvedFaceEdges(mdp_FaceList const& faces);
  void AddNonQuadMappedFaceEdges(mdp_FaceList const& faces);
  mdp_FaceList const& MappedQuadFaces() const { return mappedQuadFaces_.List(); }
  mdp_FaceList const& SweptRevolvedFaces() const { return sweptRevolvedFaces_.List(); }
  mdp_FaceList const& NonQuadMappedFaces() const { return nonQuadMappedFaces_.List(); }
  void AddQuadFaceParity();
  void AddSweptRevolvedFaceConstraints();
  void AddRevolveSourcePieceTies();
  void AddNonQuadMappedFaceConstraints();
  void AddCombinedLineConstraint(mdp_CoedgeList const& side);
  void MergeCoedgeRadialDensities(mdp_Face const* face);
  void MergeFacesCoedgeRadialDensities(mdp_FaceList const& faces);
  void AddMasterCoedgeRadials(mdp_FaceList const& faces);
  void CollectInterfaceFaces(mdp_CellList const& cells);
  void MergeRadialDensitiesAcrossFace(mdp_Face const* face);
  void AddSingleCoedgeSideType1(mdp_FaceList const& faces);
  void AddFacePairType3(mdp_FaceList const& faces);
  void AddCellType1Constraints(mdp_CellList const& cells);
  // The faces of the targets are the faces whose sides are looked at
  // around each coedge (all when empty).
  void AddCoedgeTarget(mdp_Coedge const* c, bool mapped, mdp_FaceFlags const& faces);
  void AddFaceEdgeTargets(mdp_Face const* face, mdp_FaceFlags const& faces);
  void AddRevolvedOrStructuredFaceTargets(mdp_Face const* face, mdp_FaceFlags const& faces);
  void AddFaceTargets(mdp_FaceList const& faces);
  void AddCellEdgeTargets(mdp_CellList const& cells);
  void AddAllFaceChildLinks();

  // --- Side and face count balancing ---
  // A side's propagated total; `minimum` its minimum total.
  int SideCounts(mdp_CoedgeList const& side, int& minimum) const;
  int CoedgeCounts(mdp_Coedge const* c, int& minimum) const;
  bool CanDecrease(mdp_EdgeDensity const* d) const;
  // Spreads a wanted total over the side's coedges by their user counts.
  void DistributeSideCount(int total, mdp_CoedgeList const& side);
  bool BalanceOppositeSweepSides(mdp_Cell const* cell);
  bool BalanceRevolveCellSides(mdp_Cell const* cell);
  static int SideTurnFloor(mdp_CoedgeList const& side);
  bool BalanceCoedgeAndSide(mdp_Coedge const* c, mdp_CoedgeList const& side);
  bool BalanceFourSidedFace(mdp_Face const* face, std::vector<mdp_CoedgeList> const& sides);
  bool BalanceSweptOrRevolvedFace(mdp_Face const* face);
  bool BalanceThreeOrFiveSidedFace(mdp_Face const* face, std::vector<mdp_CoedgeList> const& sides, int kind);
  void SetInitialMinimumCounts();
  void RaiseMappedFaceMinimums(mdp_FaceList const& faces, int mode, bool oneAgainstMany);
  // Whether RaiseMappedFaceMinimums raises the face's sides: a mapped face
  // that is no transition face.
  bool RaisesMappedFace(mdp_Face const* face);
  void RaiseUnmappedFaceMinimums(mdp_FaceList const& faces);
  void RaiseSplitEdgeMinimums();
  void RaiseHexCellFaceMinimums(int mode);
  void RaiseSweepSideMinimums(int mode);

  // --- Target-density improvement ---
  void MarkPreventUniform();
  void ImproveTargetDensity();
  // True when it needed more than one round.
  bool BalanceFaces(mdp_FaceList const& faces, mdp_SideGroups const& groups);
  bool BalanceCells(mdp_CellList const& cells);
  bool EqualiseGroup(mdp_SideGroup const& group);
  // The side groups of the mapped four-sided faces among `faces`.
  mdp_SideGroups MakeSideGroups(mdp_FaceList const& faces);
  // Rounds the last improvement ran.
  int ImprovementRounds() const { return improvementRounds_; }
  // Processor seconds of the last run's improvement, assembly and solve.
  double PhaseTime(int phase) const { return phaseTimes_[std::size_t(phase)]; }

  // --- The pipeline ---
  // Classifies the components, balances the counts, assembles and solves
  // the program and writes the solution back into the densities. A meshing
  // failure ends the run failed; an interruption reaches the caller.
  int Propagate(mdp_CellList const& cells, mdp_FaceList const& faces, mdp_FaceList const& incompatible,
                bool wholeSet);
  // The bottom-up road: the region's virtual sweep paths and the number of
  // elements along them (-1 for none).
  int PropagateBottomUp(mdp_CellList const& cells, mdp_FaceList const& faces,
                        std::vector<mdp_CoedgeList> const& paths, int target);
  // The pipeline's own steps.
  void ClassifySweeps();
  void ClassifyFaces();
  // The propagated counts of every edge of the components, to put back
  // when a run ends without writing a solution.
  std::vector<std::pair<mdp_EdgeDensity*, int>> WorkingCounts() const;
  // The seven arrays with the pipeline's capacities; any of them made
  // already: "Error - possible memory over-write detected" or
  // "***ERROR - Possible memory over-write detected".
  void CreatePipelineArrays();
  void AssembleCellConstraints();
  void AssembleFaceConstraints();
  void AddFurtherConstraints();
  // The face sequences of the assembly.
  enum class FaceSequence { Full, Short, CombinedHex };
  void RunFaceSequence(mdp_FaceList const& faces, FaceSequence kind);
  void AddMultiCoedgeSideConstraints(mdp_FaceList const& faces);

  // --- Side-count corrections of three- and five-sided faces ---
  static bool CorrectThreeSides(int a, int b, int c, int& p, int& q, int& r);
  static bool CorrectFiveSides(int a, int b, int c, int d, int e, int& p, int& q, int& r, int& s, int& t);

  // Whether each solve hands lp_solve the reduced program (the default) or
  // the whole program as formulated; the objective of the last solve.
  void SetReduceProgram(bool reduce) { reduceProgram_ = reduce; }
  double LastObjective() const { return lastObjective_; }
  int LinearSolves() const { return linearSolves_; }
  int IntegerSolves() const { return integerSolves_; }

private:
  template <class Loops>
  void AddFreeFaceEdgesOf(Loops const& loops);
  template <class Loops>
  void AddLoopParityOf(Loops const& loops);
  int EdgeColumn(mdp_Coedge const* c) const { return edArray_->GlobalIndexOf(c) + 1; }
  int RadialColumn(mdp_RadialDensity const* rd) const;
  void MarkVisited(mdp_CoedgeList const& list);
  bool SideVisited(mdp_CoedgeList const& list) const;
  void EnsureLayerRadials();
  mdp_MinElemArray& MinElems(mdp_Coedge const* c);
  mdp_MinElemArray const& MinElems(mdp_Coedge const* c) const;

  void AddChildLinks(mdp_CoedgeList const& coedges, mdp_FaceList const& auxFaces);
  // The coedge's count is the sum of each group of its pieces (one group a
  // face of its edge, cut apart from the others); pieces of two groups
  // lying in one place take one count.
  void AddPieceGroups(mdp_Coedge const* c, std::vector<mdp_CoedgeList> const& groups, bool checkDuplicates);
  // The layer densities of a swept cell: of its first source face and of
  // its first target face (the source's again for a closed revolve).
  bool LayerDensities(mdp_Cell const* cell, mdp_RadialDensity*& rs, mdp_RadialDensity*& rt) const;
  void RequireLayerDensities(mdp_Cell const* cell, mdp_RadialDensity*& rs, mdp_RadialDensity*& rt) const;
  void AppendConflict(mdp_Coedge const* c);

  // Coedges marked once each, with their list in order of marking.
  class FlaggedCoedges {
  public:
    bool Add(mdp_Coedge const* c) {
      if (flags_.IsRingMarked(c)) return false;
      flags_.Mark(c);
      list_.push_back(c);
      return true;
    }
    bool Contains(mdp_Coedge const* c) const { return flags_.IsRingMarked(c); }
    mdp_CoedgeList const& List() const { return list_; }
    void Release() {
      flags_.Release();
      list_.clear();
    }
  private:
    mdp_GCFlagArray flags_;
    mdp_CoedgeList list_;
  };

  int incompatibleFaceCount_ = 0;
  std::vector<unsigned char> cellFlags_;
  std::vector<unsigned char> incompatibleFaces_;
  std::vector<unsigned char> faceFlags_;
  // While the first minimums are set, which change no region or flag:
  // RaisesMappedFace of the model's faces by index (0 not yet read, 1 yes,
  // 2 no); empty otherwise.
  std::vector<unsigned char> raisesMappedFace_;
  // While cells are balanced: the model's faces whose rectangle's side
  // order ReadFaceSides has checked, by index; empty otherwise.
  std::vector<unsigned char> sideOrderChecked_;
  // Flags of the model's faces kept for one pass: one a face on entry, all
  // 0, none on exit.
  class PassFaceFlags {
  public:
    PassFaceFlags(std::vector<unsigned char>& flags, mdp_Model const* model) : flags_(flags) {
      flags_.assign(std::size_t(std::max(model ? model->FaceRange() : 0, 0)), 0);
    }
    ~PassFaceFlags() { flags_.clear(); }
    PassFaceFlags(PassFaceFlags const&) = delete;
    PassFaceFlags& operator=(PassFaceFlags const&) = delete;
  private:
    std::vector<unsigned char>& flags_;
  };
  // The face's flag in such flags, or null for a face of another model or
  // beyond them (every face while no pass keeps them).
  unsigned char* PassFlag(std::vector<unsigned char>& flags, mdp_Face const* face) const;
  mdp_CellList cells_;
  mdp_FaceList faces_;
  mdp_FaceList mappedFaces_;
  mdp_FaceList freeFaces_;
  mdp_FaceList auxMappedFaces_;
  mdp_CellList sweptCells_;
  mdp_CellList combinedHexCells_;
  FlaggedCoedges junctionEdges_;
  FlaggedCoedges medialAxisEdges_;
  // The swept cells marked for a run: their flags before the mark.
  struct SavedMeshability {
    mdp_Meshability* meshability;
    bool preventsUniform;
    bool preventsTrans;
  };
  std::vector<SavedMeshability> preventUniformSaved_;
  bool BalancePair(mdp_CoedgeList const& a, mdp_CoedgeList const& b, bool faceRule);
  bool MovedBy(int total, mdp_CoedgeList const& side);
  void RaiseMinimumsOfPair(mdp_CoedgeList const& a, mdp_CoedgeList const& b, int mode, bool oneAgainstMany);
  bool IsCyclicFace(mdp_Face const* face, mdp_FaceFlags const& flagged) const;
  bool TestPreventUniform(mdp_FaceList const& faces) const;
  void MarkFacesPreventUniform(mdp_FaceList const& faces, bool curvature);
  bool BalanceMedialAxisCoedges(mdp_CoedgeList const& coedges, mdp_FaceList const& auxFaces);
  int improvementRounds_ = 0;
  std::array<double, 3> phaseTimes_ = {0.0, 0.0, 0.0};
  bool bottomUp_ = false;
  bool failed_ = false;
  bool solved_ = false;
  bool hasSeedConflicts_ = false;
  bool interfaceSeedConflict_ = false;
  bool hasExactCounts_ = false;
  bool allowZeroRadial_;
  bool wholeModel_ = false;
  mdp_Model const* model_ = nullptr;
  std::unique_ptr<mdp_RDArray> rdArray_;
  std::unique_ptr<mdp_EDArray> edArray_;
  std::unique_ptr<mdp_EDConsArray> edConsArray_;
  std::unique_ptr<mdp_Type1ConsArray> type1ConsArray_;
  std::unique_ptr<mdp_Type3ConsArray> type3ConsArray_;
  std::unique_ptr<mdp_CompVarConsArray> compVarConsArray_;
  std::unique_ptr<mdp_GlobalVarArray> globalVarArray_;
  std::unique_ptr<mdp_CoedgeList> conflictCoedges_;
  mdp_GCFlagArray visitedEdges_;
  mdp_GCFlagArray targetedEdgesOther_;
  mdp_GCFlagArray targetedEdges_;
  mdp_GCFlagArray sweptSideEdges_;
  mdp_GCFlagArray sweptCellEdges_;
  mdp_GCFlagArray sourceCopyEdges_;
  mdp_FaceList cellInterfaceFaces_;
  mdp_FaceFlags cellInterfaceFlags_;
  mdp_FaceFlags mappedQuadFaces_;
  mdp_FaceFlags sweptRevolvedFaces_;
  mdp_FaceFlags nonQuadMappedFaces_;
  mdp_MinElemArray minElemCounts_;
  mdp_MinElemArray minElemCountsOther_;
  mdp_PhaseTimer phaseTimer_;
  mdp_CoedgeList componentCoedges_;
  std::vector<mdp_CoedgeList> layerLists_;
  int layerTarget_ = -1;
  std::unique_ptr<mdp_TableRadialDensity> layerRadialA_;
  std::unique_ptr<mdp_TableRadialDensity> layerRadialB_;
  int linearSolves_ = 0;
  int integerSolves_ = 0;
  bool reduceProgram_ = true;
  double lastObjective_ = 0.0;
};
