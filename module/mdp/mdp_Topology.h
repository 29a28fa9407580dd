#pragma once
// What seed propagation sees of the geometry model, its mesh regions and its
// seed densities. mdp_GeomTopology (mdp_GeomTopology.h) implements these
// over a part's geometric model, edge densities and mesh regions;
// mdp_TableModel (mdp_TableTopology.h) over plain arrays for callers that
// build a problem directly.
#include <utility>
#include <vector>

#include "mdp_Loops.h"

class mdp_Coedge;
class mdp_Face;
class mdp_Cell;
class mdp_FaceRegion;
class mdp_CellRegion;
class mdp_RadialDensity;

using mdp_FaceList = std::vector<mdp_Face const*>;
using mdp_CellList = std::vector<mdp_Cell const*>;

// Gives first densities to edges that have none, before the program is built.
class mdp_DensityPropagator {
public:
  virtual ~mdp_DensityPropagator() = default;
  virtual bool AllDensitiesSet(mdp_CellList const& cells) const = 0;
  virtual bool AllDensitiesSet(mdp_FaceList const& faces) const = 0;
  virtual void Propagate(mdp_CellList const& cells) = 0;
  virtual void Propagate(mdp_FaceList const& faces) = 0;
  // True when the part's seeds follow curvature (with a positive size).
  virtual bool SeedsByCurvature() const { return false; }
  // Curvature seeds on the edges of these faces alone.
  virtual void PropagateCurvatureSeeds(mdp_FaceList const& /*faces*/) {}
};

// A geometric model: the range of its GC indices (1-based).
class mdp_Model {
public:
  virtual ~mdp_Model() = default;
  virtual int CoedgeRange() const = 0;
  virtual int FaceRange() const = 0;
  virtual int CellRange() const { return 0; }
  // Lengths closer than this are equal.
  virtual double Tolerance() const { return 1e-6; }
  // The first densities of the model's edges (null: every edge has one).
  virtual mdp_DensityPropagator* DensityPropagator() const { return nullptr; }
  // True when the model's faces are meshed by their own regions alone (an
  // auxiliary copy of a part): a face is then mapped exactly when it has a
  // four-sided structured rectangle, whatever its cells.
  virtual bool MapsFacesByOwnRegions() const { return false; }
  // Hands the solved division numbers of the problem's radial densities to
  // the model's own (for the regions that mesh by them).
  virtual void WriteBackRadialDensities() const {}
};

// The seed density of an edge: status 1 free target, 2 minimum, 3 exact;
// the user's count and the propagated count.
class mdp_EdgeDensity {
public:
  virtual ~mdp_EdgeDensity() = default;
  virtual int EDStatus() const = 0;
  virtual int NumElem() const = 0;
  virtual int IntproNumElem() const = 0;
  // The working count of a run (the balancing moves it).
  virtual void SetIntproNumElem(int n) = 0;
  // The count a solved run writes back onto the model.
  virtual void WriteBackNumElem(int n) { SetIntproNumElem(n); }
  // The propagated count starts again from the user's.
  virtual void InitIntproSeeds() { SetIntproNumElem(NumElem()); }
  virtual bool InConflict() const = 0;
  virtual mdp_Coedge const* RefCoedge() const = 0;
  // The fewest elements a revolution's shared turn count gives this edge
  // by its own turning (0: no floor).
  virtual int RevolveTurnFloor() const { return 0; }
  // The fewest elements the count rule gave a free edge by its turning (0:
  // no floor); balancing and the program keep at least that many.
  virtual int TurnFloor() const { return 0; }
  // The status, counts and turning floor above, read at once.
  struct Counts {
    int status, numElem, intproNumElem, turnFloor;
  };
  virtual Counts ReadCounts() const { return {EDStatus(), NumElem(), IntproNumElem(), TurnFloor()}; }
};

// A division number across a face (of a cell) or across a coedge (of a
// face), with its variable index in the seed problem. Type 0 may be zero
// divisions, type 1 needs at least one.
class mdp_RadialDensity {
public:
  virtual ~mdp_RadialDensity() = default;
  virtual int VariableIndex() const = 0;
  virtual void SetVariableIndex(int g) = 0;
  virtual int GetDivNo() const = 0;
  virtual void SetDivNo(int n) = 0;
  virtual int RDType() const = 0;
  virtual void SetRDType(int type) = 0;
  virtual mdp_RadialDensity const* Master() const = 0;
  bool IsMaster() const { return Master() == this; }
  virtual void FreeSlaves() = 0;
  // How many densities share this one's master (itself included).
  virtual int RDUseCount() const { return 1; }
  // Makes this density's master the master of `other` and of its slaves.
  virtual void Merge(mdp_RadialDensity* /*other*/) {}
};

// A coedge: its model and GC index, the next coedge of its partner ring
// (null when the edge has one coedge), its face, its neighbours in its loop
// and its edge density.
class mdp_Coedge {
public:
  virtual ~mdp_Coedge() = default;
  virtual mdp_Model const* Model() const = 0;
  virtual int GCIndex() const = 0;
  virtual mdp_Coedge const* Partner() const = 0;
  virtual int FaceIndex() const = 0;
  virtual mdp_EdgeDensity* Density() const = 0;
  // The coedge of the part's model this one was copied from, or null.
  virtual mdp_Coedge const* OriginalGC() const { return nullptr; }
  virtual mdp_Face const* Face() const { return nullptr; }
  virtual mdp_Coedge const* Next() const { return nullptr; }
  virtual mdp_Coedge const* Previous() const { return nullptr; }
  // Index of the start vertex in the model (0 when unknown).
  virtual int StartVertex() const { return 0; }
  virtual double Length() const { return 0.0; }
  // True when the coedge runs the same way along its edge as `other`
  // along its own.
  virtual bool SameSense(mdp_Coedge const* other) const { return other == this; }
  // True when the coedge's edge lies where `other`'s does (its ends and
  // middle), as two cuts of one edge made apart can.
  virtual bool Overlays(mdp_Coedge const* other) const { return other == this; }
  // The coedge's own radial density (layers from it into its face), null
  // when it has none; Ensure makes it with the given type when missing
  // (the model keeps it).
  virtual mdp_RadialDensity* RadialDensity() const { return nullptr; }
  virtual mdp_RadialDensity* EnsureRadialDensity(int /*type*/) const { return nullptr; }
  virtual void DeleteRadialDensity() const {}
};

// Meshability flags of a face or cell (attribute type 5).
class mdp_Meshability {
public:
  virtual ~mdp_Meshability() = default;
  virtual bool SystemPreventsTrans() const = 0;
  virtual bool SystemPreventsUniform() const = 0;
  virtual bool SystemPreventsQuadTriTrans() const = 0;
  // Setting it also clears "system prevents transition".
  virtual void SetSystemPreventsUniform(bool on) = 0;
  virtual void SetSystemPreventsTrans(bool on) = 0;
};

// A face: its loops (each the coedges in order, kept flat by its model), its front and back cells
// (null for none), its radial densities per cell, its mesh region.
class mdp_Face {
public:
  virtual ~mdp_Face() = default;
  virtual mdp_Model const* Model() const = 0;
  virtual int GCIndex() const = 0;
  virtual mdp_Loops Loops() const = 0;
  virtual mdp_Cell const* FrontCell() const { return nullptr; }
  virtual mdp_Cell const* BackCell() const { return nullptr; }
  // True for a face of a solid (it has a cell), false for a shell face.
  bool IsSolidFace() const { return FrontCell() || BackCell(); }
  virtual mdp_FaceRegion const* Region() const { return nullptr; }
  // The transition type of its mesh controls (1, 2 or 3).
  virtual int TransitionType() const { return 1; }
  virtual mdp_Meshability* Meshability() const { return nullptr; }
  // The meshability flags, made on the face when it has none.
  virtual mdp_Meshability* EnsureMeshability() const { return Meshability(); }
  // The face was made mappable by the system (for a cell beside it).
  virtual bool IsSystemMappable() const { return false; }
  // The radial density on the cell's side, null when none; Ensure makes
  // it with the given type when missing (the model keeps it).
  virtual mdp_RadialDensity* RadialDensity(mdp_Cell const* /*cell*/) const { return nullptr; }
  virtual mdp_RadialDensity* EnsureRadialDensity(mdp_Cell const* /*cell*/, int /*type*/) const { return nullptr; }
  virtual void DeleteRadialDensity(mdp_Cell const* /*cell*/) const {}
  // Whether the face's geometry keeps this coedge for child links.
  virtual bool KeepsCoedge(mdp_Coedge const* /*c*/) const { return true; }
  // The face's coedges, loop after loop.
  mdp_CoedgeList Coedges() const;
  // Sides found from the face's geometry, split where the boundary turns
  // by more than 60 degrees and given up past 36 degrees of turn back; none
  // when the geometry cannot tell.
  virtual std::vector<mdp_CoedgeList> const& GeometricSides() const;
  // The geometric sides when there are four of them, else none.
  std::vector<mdp_CoedgeList> QuadSides() const;
};

// A cell: its faces and its mesh region.
class mdp_Cell {
public:
  virtual ~mdp_Cell() = default;
  virtual mdp_Model const* Model() const = 0;
  virtual int GCIndex() const = 0;
  virtual mdp_FaceList const& Faces() const = 0;
  virtual mdp_CellRegion* Region() const { return nullptr; }
  virtual mdp_Meshability* Meshability() const { return nullptr; }
  // The transition kind of its mesh (3 and 5 are transition cells).
  virtual int MeshTransType() const { return 0; }
};

// Region types of faces (mms_MeshRegionType).
enum mdp_FaceRegionType {
  mdp_FRT_TopRect = 6,
  mdp_FRT_MidPtSub2D = 7,
  mdp_FRT_Revolve1D = 8,
  mdp_FRT_Sweep1D = 9,
  mdp_FRT_AutoQuadMA = 10,
  mdp_FRT_QuadMorph = 11,
  mdp_FRT_AutoTri = 12
};

// The mesh region of a face, as far as seed propagation reads it.
class mdp_FaceRegion {
public:
  virtual ~mdp_FaceRegion() = default;
  virtual int Type() const = 0;
  // A structured rectangle region (the class of type 6 itself).
  virtual bool IsTopRect() const { return Type() == mdp_FRT_TopRect; }
  // Sides of a structured region (2, 3 or 4), in order, kept by the region.
  virtual std::vector<mdp_CoedgeList> const& Sides() const { return NoSides(); }
  virtual int NumSides() const { return int(Sides().size()); }
  // Types 11 and 12: whether a mapped pattern was found, and its embedded
  // structured region.
  virtual bool HasMappedPattern() const { return false; }
  virtual mdp_FaceRegion const* Embedded() const { return nullptr; }
  // Type 10: the auxiliary mappable faces of the subdivided face.
  virtual mdp_FaceList AuxMappableFaces() const { return {}; }
  // Type 6: the sides ordered from the corner vertices.
  virtual std::vector<mdp_CoedgeList> const& OrderedSides() const { return Sides(); }
  // Type 8: full turn and intermediate sides.
  virtual bool FullTurn() const { return false; }
  virtual int NumInterSides() const { return 0; }
  // Types 8 and 9: the source side, the target side and the intermediate
  // sides (a face sweep has two).
  virtual mdp_CoedgeList SourceSide() const { return {}; }
  virtual mdp_CoedgeList TargetSide() const { return {}; }
  virtual std::vector<mdp_CoedgeList> InterSides() const { return {}; }
  // Type 8: non-zero while its side counts are to be left alone.
  virtual int BalanceHold() const { return 0; }

protected:
  static std::vector<mdp_CoedgeList> const& NoSides() {
    static std::vector<mdp_CoedgeList> const none;
    return none;
  }
};

// Kinds of cell regions.
enum mdp_CellRegionKind {
  mdp_CRK_Other = 0,
  mdp_CRK_TopHex,
  mdp_CRK_MidPtSub3D,
  mdp_CRK_Sweep2D,
  mdp_CRK_GenSweep2D,
  mdp_CRK_Revolve2D,
  mdp_CRK_AutoTet,
  mdp_CRK_BottomUp
};

// The mesh region of a cell, as far as seed propagation reads and sets it.
class mdp_CellRegion {
public:
  virtual ~mdp_CellRegion() = default;
  virtual int Kind() const = 0;
  bool IsSwept() const {
    return Kind() == mdp_CRK_Sweep2D || Kind() == mdp_CRK_GenSweep2D || Kind() == mdp_CRK_Revolve2D;
  }
  // Structured hexahedron and midpoint subdivision.
  virtual bool CombineFaces() const { return false; }
  virtual bool CombineEdges() const { return false; }
  // The hexahedron's twelve edge sides; the midpoint cell's combined sides.
  virtual std::vector<mdp_CoedgeList> EdgeSides() const { return {}; }
  virtual std::vector<mdp_CoedgeList> CombSides() const { return {}; }
  // Midpoint subdivision: the region sides of one of its faces.
  virtual std::vector<mdp_CoedgeList> RegionSides(mdp_Face const* /*face*/) const { return {}; }
  // Free tetrahedra: the faces it meshes with a mapped pattern, and whether
  // it allows a face to be mapped.
  virtual mdp_FaceList MappedFaces() const { return {}; }
  virtual bool AllowMap(mdp_Face const* /*face*/) const { return false; }
  // Sweeps and revolutions.
  virtual bool HasFaceLists() const { return true; }
  virtual mdp_FaceList SourceFaces() const { return {}; }
  virtual mdp_FaceList TargetFaces() const { return {}; }
  virtual mdp_FaceList SideFaces() const { return {}; }
  virtual bool FullCircle() const { return false; }
  virtual bool OnAxis() const { return false; }
  virtual int NumSides() const { return 0; }
  // Edge chains along the sweep path, two per side (an entry may be empty).
  virtual bool HasSweptChains() const { return false; }
  virtual std::vector<mdp_CoedgeList> SweptChains() const { return {}; }
  // Opposite side pairs: consecutive lists, two per pair (may be empty).
  virtual std::vector<mdp_CoedgeList> OppositeSides() const { return {}; }
  // Medial-axis sources: each coedge with its child coedges.
  virtual std::vector<std::pair<mdp_Coedge const*, mdp_CoedgeList>> TopEdgeChildMap() const { return {}; }
  // True when the coedge lies on a swept chain; the even index of its pair.
  virtual bool IsCoedgeOnSweptEnt(mdp_Coedge const* /*c*/, int& /*pair*/) const { return false; }
  virtual bool IsFaceBoundSrcAFMap(mdp_Face const* /*face*/) const { return false; }
  virtual bool VertexOnSourceFaces(int /*vertex*/) const { return false; }
  virtual int PathDensity() const { return 0; }
  virtual void SetIntProPathDensity(int /*n*/) {}
  // The source technique is the medial axis; the faces the source is
  // meshed on (its auxiliary pieces for the medial axis, else the source
  // faces); source faces whose mesh comes from a meshed neighbour.
  virtual bool MeshSourceWithMedialAxis() const { return false; }
  virtual mdp_FaceList AuxSourceFaces() const { return {}; }
  virtual bool IsFaceDerived(mdp_Face const* /*face*/) const { return false; }
  // Advancing-front sources with a mapped pattern.
  virtual mdp_FaceList FacesForMapMeshing() const { return {}; }
  // General sweeps: extra faces, extra side lists, and the four sides of a
  // face from its structured region (none when it has none).
  virtual mdp_FaceList ExtraFaces() const { return {}; }
  virtual std::vector<mdp_CoedgeList> ExtraSideLists() const { return {}; }
  virtual std::vector<mdp_CoedgeList> FaceSides(mdp_Face const* /*face*/) const { return {}; }
  // Revolutions: whether a vertex of the face lies on the axis.
  virtual bool IsFaceOnAxis(mdp_Face const* /*face*/) const { return false; }
  // The region's layer count is fixed by a mesh it already has.
  virtual bool LayersFixedByMesh() const { return false; }
};

// Visits every coedge of the ring of c (c first), stopping at the end of an
// open chain or on returning to c.
template <class F>
void mdp_ForEachInRing(mdp_Coedge const* c, F f) {
  mdp_Coedge const* p = c;
  do {
    f(p);
    p = p->Partner();
  } while (p && p != c);
}

// The first coedge of the ring of c, in the same order, for which `f`
// holds; null when none does. The walk stops there.
template <class F>
mdp_Coedge const* mdp_FindInRing(mdp_Coedge const* c, F f) {
  mdp_Coedge const* p = c;
  do {
    if (f(p)) return p;
    p = p->Partner();
  } while (p && p != c);
  return nullptr;
}

// Sums of the user's and of the propagated counts over a side.
int mdp_NumUserElemsInSide(mdp_CoedgeList const& side);
int mdp_NumIntproElemsInSide(mdp_CoedgeList const& side);
// True when some coedge of the list lies on the same edge (ring) as c.
bool mdp_EdgeInList(mdp_CoedgeList const& list, mdp_Coedge const* c);
// True when the side runs over more than one edge and, at each joint, every
// face around the edge goes on along the side (the joint is met by no
// other edge).
bool mdp_BiValentCombinedLine(mdp_CoedgeList const& side);
// The faces around the coedge's edge, each once, in ring order.
mdp_FaceList mdp_FacesAroundEdge(mdp_Coedge const* c);
