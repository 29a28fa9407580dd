#pragma once
// A seed-propagation topology held in plain arrays: coedges, their partner
// rings, edge densities and radial densities, built by a caller that knows
// the faces and edges of what it meshes. The densities' values are read
// back from here after a run.
#include <algorithm>
#include <memory>
#include <vector>

#include "mdp_Topology.h"

// The seed density of one edge, in plain fields.
class mdp_TableEdgeDensity : public mdp_EdgeDensity {
public:
  mdp_TableEdgeDensity(int status, int numElem) : status_(status), numElem_(numElem), intpro_(numElem) {}
  int EDStatus() const override { return status_; }
  int NumElem() const override { return numElem_; }
  int IntproNumElem() const override { return intpro_; }
  void SetIntproNumElem(int n) override { intpro_ = n; }
  bool InConflict() const override { return inConflict_; }
  mdp_Coedge const* RefCoedge() const override { return ref_; }
  void SetStatus(int s) { status_ = s; }
  void SetNumElem(int n) { numElem_ = n; }
  void SetInConflict(bool c) { inConflict_ = c; }
  void SetRefCoedge(mdp_Coedge const* c) { ref_ = c; }
private:
  int status_;
  int numElem_;
  int intpro_;
  bool inConflict_ = false;
  mdp_Coedge const* ref_ = nullptr;
};

// A radial density in plain fields; its own master unless given one. A
// slave reads and sets its master's index, divisions and type.
class mdp_TableRadialDensity : public mdp_RadialDensity {
public:
  explicit mdp_TableRadialDensity(int type) : type_(type) {}
  int VariableIndex() const override { return master_ ? Master()->VariableIndex() : index_; }
  void SetVariableIndex(int g) override { master_ ? Root()->SetVariableIndex(g) : void(index_ = g); }
  int GetDivNo() const override { return master_ ? Master()->GetDivNo() : divNo_; }
  void SetDivNo(int n) override { master_ ? Root()->SetDivNo(n) : void(divNo_ = n); }
  int RDType() const override { return master_ ? Master()->RDType() : type_; }
  void SetRDType(int type) override { master_ ? Root()->SetRDType(type) : void(type_ = type); }
  mdp_RadialDensity const* Master() const override { return master_ ? master_->Master() : this; }
  void SetMaster(mdp_RadialDensity const* m) { master_ = m == this ? nullptr : m; }
  void FreeSlaves() override {}
  int RDUseCount() const override { return master_ ? Master()->RDUseCount() : useCount_; }
  void Merge(mdp_RadialDensity* other) override;
private:
  mdp_RadialDensity* Root() const { return const_cast<mdp_RadialDensity*>(Master()); }
  int type_;
  int index_ = -1;
  int divNo_ = 0;
  int useCount_ = 1;
  mdp_RadialDensity const* master_ = nullptr;
};

class mdp_TableModel;
class mdp_TableFace;

// One coedge of a table model.
class mdp_TableCoedge : public mdp_Coedge {
public:
  mdp_TableCoedge(mdp_TableModel const* model, int index, int face, mdp_EdgeDensity* density)
      : model_(model), index_(index), face_(face), density_(density) {}
  mdp_Model const* Model() const override;
  int GCIndex() const override { return index_; }
  mdp_Coedge const* Partner() const override { return partner_; }
  int FaceIndex() const override { return face_; }
  mdp_EdgeDensity* Density() const override { return density_; }
  mdp_Coedge const* OriginalGC() const override { return original_; }
  mdp_Face const* Face() const override;
  mdp_Coedge const* Next() const override { return next_; }
  mdp_Coedge const* Previous() const override { return previous_; }
  int StartVertex() const override { return startVertex_; }
  double Length() const override { return length_; }
  bool SameSense(mdp_Coedge const* other) const override;
  mdp_RadialDensity* RadialDensity() const override { return radial_; }
  mdp_RadialDensity* EnsureRadialDensity(int type) const override;
  void DeleteRadialDensity() const override { radial_ = nullptr; }
  void SetPartner(mdp_Coedge const* p) { partner_ = p; }
  void SetOriginal(mdp_Coedge const* o) { original_ = o; }
  void SetLoopNeighbours(mdp_Coedge const* previous, mdp_Coedge const* next) {
    previous_ = previous;
    next_ = next;
  }
  void SetStartVertex(int v) { startVertex_ = v; }
  void SetLength(double l) { length_ = l; }
  // Whether the coedge runs along its edge's own sense.
  void SetForward(bool f) { forward_ = f; }
  bool Forward() const { return forward_; }
  void SetRadialDensity(mdp_RadialDensity* rd) const { radial_ = rd; }
private:
  mdp_TableModel const* model_;
  int index_;
  int face_;
  mdp_EdgeDensity* density_;
  mdp_Coedge const* partner_ = nullptr;
  mdp_Coedge const* original_ = nullptr;
  mdp_Coedge const* next_ = nullptr;
  mdp_Coedge const* previous_ = nullptr;
  int startVertex_ = 0;
  double length_ = 1.0;
  bool forward_ = true;
  mutable mdp_RadialDensity* radial_ = nullptr;
};

class mdp_TableCell;

// Meshability flags in plain fields.
class mdp_TableMeshability : public mdp_Meshability {
public:
  bool SystemPreventsTrans() const override { return preventsTrans; }
  bool SystemPreventsUniform() const override { return preventsUniform; }
  bool SystemPreventsQuadTriTrans() const override { return preventsQuadTriTrans; }
  void SetSystemPreventsUniform(bool on) override {
    preventsUniform = on;
    if (on) preventsTrans = false;
  }
  void SetSystemPreventsTrans(bool on) override { preventsTrans = on; }
  bool preventsTrans = false;
  bool preventsUniform = false;
  bool preventsQuadTriTrans = false;
};

// A face region in plain fields.
class mdp_TableFaceRegion : public mdp_FaceRegion {
public:
  explicit mdp_TableFaceRegion(int type) : type(type) {}
  int Type() const override { return type; }
  bool IsTopRect() const override { return topRect; }
  std::vector<mdp_CoedgeList> const& Sides() const override { return sides; }
  bool HasMappedPattern() const override { return mappedPattern; }
  mdp_FaceRegion const* Embedded() const override { return embedded; }
  mdp_FaceList AuxMappableFaces() const override { return auxFaces; }
  bool FullTurn() const override { return fullTurn; }
  int NumInterSides() const override { return interSides; }
  int type;
  bool topRect = true;
  std::vector<mdp_CoedgeList> sides;
  bool mappedPattern = false;
  mdp_FaceRegion const* embedded = nullptr;
  mdp_FaceList auxFaces;
  bool fullTurn = false;
  int interSides = 0;
  std::vector<mdp_CoedgeList> const& OrderedSides() const override {
    return orderedSides.empty() ? sides : orderedSides;
  }
  mdp_CoedgeList SourceSide() const override { return sourceSide; }
  mdp_CoedgeList TargetSide() const override { return targetSide; }
  std::vector<mdp_CoedgeList> InterSides() const override { return interSideLists; }
  int BalanceHold() const override { return balanceHold; }
  int balanceHold = 0;
  std::vector<mdp_CoedgeList> orderedSides;
  mdp_CoedgeList sourceSide, targetSide;
  std::vector<mdp_CoedgeList> interSideLists;
};

// A cell region in plain fields.
class mdp_TableCellRegion : public mdp_CellRegion {
public:
  explicit mdp_TableCellRegion(int kind) : kind(kind) {}
  int Kind() const override { return kind; }
  bool CombineFaces() const override { return combineFaces; }
  bool CombineEdges() const override { return combineEdges; }
  std::vector<mdp_CoedgeList> EdgeSides() const override { return edgeSides; }
  std::vector<mdp_CoedgeList> CombSides() const override { return combSides; }
  std::vector<mdp_CoedgeList> RegionSides(mdp_Face const* face) const override;
  mdp_FaceList MappedFaces() const override { return mappedFaces; }
  bool AllowMap(mdp_Face const* face) const override;
  bool HasFaceLists() const override { return hasFaceLists; }
  mdp_FaceList SourceFaces() const override { return sourceFaces; }
  mdp_FaceList TargetFaces() const override { return targetFaces; }
  mdp_FaceList SideFaces() const override { return sideFaces; }
  bool FullCircle() const override { return fullCircle; }
  bool OnAxis() const override { return onAxis; }
  int NumSides() const override { return numSides; }
  bool HasSweptChains() const override { return hasSweptChains; }
  std::vector<mdp_CoedgeList> SweptChains() const override { return sweptChains; }
  std::vector<mdp_CoedgeList> OppositeSides() const override { return oppositeSides; }
  std::vector<std::pair<mdp_Coedge const*, mdp_CoedgeList>> TopEdgeChildMap() const override { return childMap; }
  bool IsCoedgeOnSweptEnt(mdp_Coedge const* c, int& pair) const override;
  bool IsFaceBoundSrcAFMap(mdp_Face const* face) const override;
  bool VertexOnSourceFaces(int vertex) const override;
  int PathDensity() const override { return pathDensity; }
  void SetIntProPathDensity(int n) override { intProPathDensity = n; }
  int kind;
  bool combineFaces = false, combineEdges = false;
  std::vector<mdp_CoedgeList> edgeSides, combSides;
  std::vector<std::pair<mdp_Face const*, std::vector<mdp_CoedgeList>>> regionSides;
  mdp_FaceList mappedFaces, allowMap;
  bool hasFaceLists = true;
  mdp_FaceList sourceFaces, targetFaces, sideFaces, srcAFMapFaces;
  bool fullCircle = false, onAxis = false;
  int numSides = 0;
  bool hasSweptChains = false;
  std::vector<mdp_CoedgeList> sweptChains, oppositeSides;
  std::vector<std::pair<mdp_Coedge const*, mdp_CoedgeList>> childMap;
  std::vector<int> sourceVertices;
  int pathDensity = 0;
  int intProPathDensity = -1;
  bool MeshSourceWithMedialAxis() const override { return medialAxisSource; }
  mdp_FaceList AuxSourceFaces() const override { return auxSourceFaces; }
  bool IsFaceDerived(mdp_Face const* face) const override;
  mdp_FaceList FacesForMapMeshing() const override { return mapMeshingFaces; }
  mdp_FaceList ExtraFaces() const override { return extraFaces; }
  std::vector<mdp_CoedgeList> ExtraSideLists() const override { return extraSideLists; }
  std::vector<mdp_CoedgeList> FaceSides(mdp_Face const* face) const override;
  bool IsFaceOnAxis(mdp_Face const* face) const override;
  bool LayersFixedByMesh() const override { return layersFixedByMesh; }
  bool medialAxisSource = false;
  mdp_FaceList auxSourceFaces, derivedFaces, mapMeshingFaces, extraFaces, axisFaces;
  std::vector<mdp_CoedgeList> extraSideLists;
  std::vector<std::pair<mdp_Face const*, std::vector<mdp_CoedgeList>>> faceSides;
  bool layersFixedByMesh = false;
};

// A face of a table model: loops of coedges, cells on either side.
class mdp_TableFace : public mdp_Face {
public:
  mdp_TableFace(mdp_TableModel const* model, int index) : model_(model), index_(index) {}
  mdp_Model const* Model() const override;
  int GCIndex() const override { return index_; }
  mdp_Loops Loops() const override { return loops_.Loops(); }
  mdp_Cell const* FrontCell() const override { return front_; }
  mdp_Cell const* BackCell() const override { return back_; }
  mdp_FaceRegion const* Region() const override { return region_.get(); }
  int TransitionType() const override { return transitionType; }
  mdp_Meshability* Meshability() const override { return meshability_.get(); }
  mdp_Meshability* EnsureMeshability() const override {
    if (!meshability_) meshability_ = std::make_unique<mdp_TableMeshability>();
    return meshability_.get();
  }
  bool IsSystemMappable() const override { return systemMappable; }
  bool systemMappable = false;
  mdp_RadialDensity* RadialDensity(mdp_Cell const* cell) const override;
  mdp_RadialDensity* EnsureRadialDensity(mdp_Cell const* cell, int type) const override;
  void DeleteRadialDensity(mdp_Cell const* cell) const override;
  bool KeepsCoedge(mdp_Coedge const* c) const override;
  void AddLoop(mdp_CoedgeList const& loop) { loops_.AddLoop(loop); }
  void SetCells(mdp_Cell const* front, mdp_Cell const* back) {
    front_ = front;
    back_ = back;
  }
  mdp_TableFaceRegion* SetRegion(int type);
  mdp_TableMeshability* AddMeshability();
  void SetRadialDensity(mdp_Cell const* cell, mdp_RadialDensity* rd) const;
  int transitionType = 1;
  mdp_CoedgeList dropped;  // coedges the face's geometry leaves out
  std::vector<mdp_CoedgeList> const& GeometricSides() const override { return geometricSides; }
  std::vector<mdp_CoedgeList> geometricSides;
private:
  mdp_TableModel const* model_;
  int index_;
  mdp_LoopTable loops_;
  mdp_Cell const* front_ = nullptr;
  mdp_Cell const* back_ = nullptr;
  std::unique_ptr<mdp_TableFaceRegion> region_;
  mutable std::unique_ptr<mdp_TableMeshability> meshability_;
  mutable std::vector<std::pair<mdp_Cell const*, mdp_RadialDensity*>> radials_;
};

// A cell of a table model.
class mdp_TableCell : public mdp_Cell {
public:
  mdp_TableCell(mdp_TableModel const* model, int index) : model_(model), index_(index) {}
  mdp_Model const* Model() const override;
  int GCIndex() const override { return index_; }
  mdp_FaceList const& Faces() const override { return faces_; }
  mdp_CellRegion* Region() const override { return region_.get(); }
  mdp_Meshability* Meshability() const override { return meshability_.get(); }
  int MeshTransType() const override { return transType; }
  int transType = 0;
  void AddFace(mdp_Face const* f) { faces_.push_back(f); }
  mdp_TableCellRegion* SetRegion(int kind);
  mdp_TableMeshability* AddMeshability();
private:
  mdp_TableModel const* model_;
  int index_;
  mdp_FaceList faces_;
  std::unique_ptr<mdp_TableCellRegion> region_;
  std::unique_ptr<mdp_TableMeshability> meshability_;
};

// A model made of edges: each edge has one density and one coedge per face
// that uses it, the coedges linked into a partner ring.
class mdp_TableModel : public mdp_Model {
public:
  int CoedgeRange() const override { return int(coedges_.size()); }
  int FaceRange() const override { return std::max(faceRange_, int(faces_.size())); }
  int CellRange() const override { return int(cells_.size()); }
  bool MapsFacesByOwnRegions() const override { return mapsFacesByOwnRegions; }
  bool mapsFacesByOwnRegions = false;

  // A new edge with the given seed, used by the given faces (GC indices,
  // 1-based; one coedge each, in order). Returns its density.
  mdp_TableEdgeDensity* AddEdge(int status, int numElem, std::vector<int> const& faces);
  mdp_TableRadialDensity* AddRadialDensity(int type) const;

  // Coedges of the edges in order of creation; GC index i is Coedge(i - 1).
  mdp_TableCoedge* Coedge(int position) { return coedges_[position].get(); }
  // The first coedge of the n-th edge (0-based).
  mdp_TableCoedge* EdgeCoedge(int edge) { return coedges_[firstCoedge_[edge]].get(); }
  mdp_TableEdgeDensity* EdgeDensity(int edge) { return densities_[edge].get(); }
  int EdgeCount() const { return int(densities_.size()); }
  // The coedge of the n-th edge on the given face, or null.
  mdp_TableCoedge* EdgeCoedgeOnFace(int edge, int face);

  // Faces and cells, 1-based as the coedges' face indices.
  mdp_TableFace* Face(int index);
  mdp_TableFace const* FindFace(int index) const;
  // A loop of the face through the given edges (0-based), in order: the
  // edges' coedges on that face, linked next and previous. A negative entry
  // -1 - e takes edge e's second coedge on the face (a seam).
  mdp_CoedgeList AddLoop(int face, std::vector<int> const& edges);
  mdp_TableCell* AddCell();
  mdp_TableCell* Cell(int index) { return cells_[std::size_t(index - 1)].get(); }
  // Puts the face on the cells (front, back; 0 for none) and into their lists.
  void SetFaceCells(int face, int front, int back);
  void SetDensityPropagator(mdp_DensityPropagator* p) { propagator_ = p; }
  mdp_DensityPropagator* DensityPropagator() const override { return propagator_; }

private:
  std::vector<std::unique_ptr<mdp_TableCoedge>> coedges_;
  std::vector<std::unique_ptr<mdp_TableEdgeDensity>> densities_;
  mutable std::vector<std::unique_ptr<mdp_TableRadialDensity>> radials_;
  std::vector<int> firstCoedge_;
  std::vector<int> coedgeCount_;
  int faceRange_ = 0;
  std::vector<std::unique_ptr<mdp_TableFace>> faces_;
  std::vector<std::unique_ptr<mdp_TableCell>> cells_;
  mdp_DensityPropagator* propagator_ = nullptr;
};
