#pragma once
// Seed propagation's view of a part: the topology interfaces over a
// geometric model, the edge densities on its edges and the mesh regions on
// its faces and cells.
//
//   mdp_GeomModel topology(model);
//   ip.SetModel(&topology);
//   ip.CollectComponents(topology.AllCells(), topology.AllFaces());
//   ... build and solve ...; the solution lands in the edges' densities.
//
// An edge without a density takes a first count from the seeded edges'
// mean element size (or a tenth of the model's size when none is seeded);
// a density is attached to the edge only when seed propagation gives it a
// count, so a run that stops early leaves the part's densities as they were.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "mdp_TableTopology.h"
#include "mdp_Topology.h"

class gml_GeometricModel;
class gml_CoedgeGI;
class gml_EdgeGI;
class gml_FaceGI;
class gml_CellGI;
class gml_GeometricComponent;
class dns_EdgeDensity;
class mdp_GeomModel;

// The density of one edge: the edge's own, or a first count until the
// propagated count is set.
class mdp_GeomEdgeDensity : public mdp_EdgeDensity {
public:
  mdp_GeomEdgeDensity(mdp_GeomModel const* model, gml_EdgeGI* edge);
  int EDStatus() const override;
  int NumElem() const override;
  int IntproNumElem() const override;
  // Kept here until written back, unless the edge has a density of its own.
  void SetIntproNumElem(int n) override;
  void WriteBackNumElem(int n) override;
  void InitIntproSeeds() override;
  bool InConflict() const override;
  mdp_Coedge const* RefCoedge() const override { return ref_; }
  int RevolveTurnFloor() const override;
  int TurnFloor() const override;
  // One look-up of the edge's density for all four.
  Counts ReadCounts() const override;
  void SetRefCoedge(mdp_Coedge const* c) { ref_ = c; }
  // True when the edge carries a density of its own.
  bool OnEdge() const;
  void SetFirstCount(int n) { first_ = intpro_ = n; }
  gml_EdgeGI* Edge() const { return edge_; }
private:
  dns_EdgeDensity* Own() const;
  mdp_GeomModel const* model_;
  gml_EdgeGI* edge_;
  mdp_Coedge const* ref_ = nullptr;
  int first_ = 1;
  int intpro_ = 1;
};

class mdp_GeomCoedge : public mdp_Coedge {
public:
  mdp_GeomCoedge(mdp_GeomModel const* model, gml_CoedgeGI const* coedge) : model_(model), coedge_(coedge) {}
  mdp_Model const* Model() const override;
  int GCIndex() const override;
  mdp_Coedge const* Partner() const override;
  int FaceIndex() const override;
  mdp_EdgeDensity* Density() const override;
  mdp_Coedge const* OriginalGC() const override;
  mdp_Face const* Face() const override;
  mdp_Coedge const* Next() const override;
  mdp_Coedge const* Previous() const override;
  int StartVertex() const override;
  double Length() const override;
  bool SameSense(mdp_Coedge const* other) const override;
  bool Overlays(mdp_Coedge const* other) const override;
  mdp_RadialDensity* RadialDensity() const override { return radial_; }
  mdp_RadialDensity* EnsureRadialDensity(int type) const override;
  void DeleteRadialDensity() const override { radial_ = nullptr; }
  gml_CoedgeGI const* GC() const { return coedge_; }
  // Finds the partner, neighbours, face and density once the model's
  // coedges, faces and densities are all made.
  void Link();
private:
  mdp_GeomModel const* model_;
  gml_CoedgeGI const* coedge_;
  mdp_Coedge const* partner_ = nullptr;
  mdp_Coedge const* next_ = nullptr;
  mdp_Coedge const* previous_ = nullptr;
  mdp_Face const* face_ = nullptr;
  mdp_EdgeDensity* density_ = nullptr;
  mutable mdp_RadialDensity* radial_ = nullptr;
};

// The meshability attribute of a face or cell (none until one is asked to
// be set).
class mdp_GeomMeshability : public mdp_Meshability {
public:
  explicit mdp_GeomMeshability(gml_GeometricComponent const* gc) : gc_(gc) {}
  bool SystemPreventsTrans() const override;
  bool SystemPreventsUniform() const override;
  bool SystemPreventsQuadTriTrans() const override;
  void SetSystemPreventsUniform(bool on) override;
  void SetSystemPreventsTrans(bool on) override;
private:
  gml_GeometricComponent const* gc_;
};

class mdp_GeomFace : public mdp_Face {
public:
  mdp_GeomFace(mdp_GeomModel const* model, gml_FaceGI const* face);
  mdp_Model const* Model() const override;
  int GCIndex() const override;
  mdp_Loops Loops() const override;
  mdp_Cell const* FrontCell() const override;
  mdp_Cell const* BackCell() const override;
  mdp_FaceRegion const* Region() const override;
  mdp_Meshability* Meshability() const override;
  mdp_Meshability* EnsureMeshability() const override;
  bool IsSystemMappable() const override;
  mdp_RadialDensity* RadialDensity(mdp_Cell const* cell) const override;
  mdp_RadialDensity* EnsureRadialDensity(mdp_Cell const* cell, int type) const override;
  void DeleteRadialDensity(mdp_Cell const* cell) const override;
  // The face's sides split at corners of more than 60 degrees.
  std::vector<mdp_CoedgeList> const& GeometricSides() const override;
  gml_FaceGI const* GC() const { return face_; }
  // The loops' coedges, appended to the model's table, and the cells
  // either side, read from the model once.
  void BuildLoops(mdp_LoopTable& table);
  // The division numbers onto the face's own radial densities.
  void WriteBackRadialDensities() const;
private:
  mdp_GeomModel const* model_;
  gml_FaceGI const* face_;
  int firstLoop_ = 0;
  int numLoops_ = 0;
  mdp_Cell const* front_ = nullptr;
  mdp_Cell const* back_ = nullptr;
  mutable std::unique_ptr<mdp_FaceRegion> region_;
  mutable void const* regionOf_ = nullptr;
  mutable bool regionKnown_ = false;
  mutable mdp_RadialDensity* radial_[2] = {nullptr, nullptr};  // front, back cell
  mutable std::optional<std::vector<mdp_CoedgeList>> geometricSides_;
  mutable mdp_GeomMeshability meshability_;
};

class mdp_GeomCell : public mdp_Cell {
public:
  mdp_GeomCell(mdp_GeomModel const* model, gml_CellGI const* cell);
  ~mdp_GeomCell() override;
  mdp_Model const* Model() const override;
  int GCIndex() const override;
  mdp_FaceList const& Faces() const override { return faces_; }
  // The cell's active mesh region (sweeps, structured hexahedra, free
  // tetrahedra, midpoint subdivision, bottom-up), or null.
  mdp_CellRegion* Region() const override;
  mdp_Meshability* Meshability() const override;
  int MeshTransType() const override;
  gml_CellGI const* GC() const { return cell_; }
  void BuildFaces();
private:
  mdp_GeomModel const* model_;
  gml_CellGI const* cell_;
  mdp_FaceList faces_;
  mutable std::unique_ptr<mdp_CellRegion> region_;
  mutable void const* regionOf_ = nullptr;
  mutable bool regionKnown_ = false;
  mutable mdp_GeomMeshability meshability_;
};

class mdp_GeomModel : public mdp_Model, public mdp_DensityPropagator {
public:
  // The part's model and, for a copy of it, the topology of the model it
  // was copied from (coedges then map back to it).
  explicit mdp_GeomModel(gml_GeometricModel const& model, mdp_GeomModel const* original = nullptr);
  ~mdp_GeomModel() override;
  mdp_GeomModel(mdp_GeomModel const&) = delete;
  mdp_GeomModel& operator=(mdp_GeomModel const&) = delete;

  int CoedgeRange() const override;
  int FaceRange() const override;
  int CellRange() const override;
  double Tolerance() const override;
  mdp_DensityPropagator* DensityPropagator() const override { return const_cast<mdp_GeomModel*>(this); }
  void WriteBackRadialDensities() const override;
  // An auxiliary copy's faces are meshed by their own regions alone.
  bool MapsFacesByOwnRegions() const override { return original_ != nullptr; }

  // First counts of the edges without densities.
  bool AllDensitiesSet(mdp_CellList const& cells) const override;
  bool AllDensitiesSet(mdp_FaceList const& faces) const override;
  void Propagate(mdp_CellList const& cells) override;
  void Propagate(mdp_FaceList const& faces) override;
  bool SeedsByCurvature() const override;
  // Edges without a density of their own keep the curvature count here
  // until written back.
  void PropagateCurvatureSeeds(mdp_FaceList const& faces) override;

  gml_GeometricModel const& GM() const { return model_; }
  mdp_GeomCoedge const* Coedge(gml_CoedgeGI const* c) const;
  mdp_GeomFace const* Face(gml_FaceGI const* f) const;
  mdp_GeomCell const* Cell(gml_CellGI const* c) const;
  // The same for a component of another model (an auxiliary copy of this
  // one, whose topology is made on first use with this one as original).
  mdp_GeomCoedge const* AnyCoedge(gml_CoedgeGI const* c) const;
  mdp_GeomFace const* AnyFace(gml_FaceGI const* f) const;
  mdp_GeomEdgeDensity* Density(gml_EdgeGI const* e) const;
  mdp_CellList AllCells() const;
  mdp_FaceList AllFaces() const;
  // A new radial density of the type, kept by the model.
  mdp_RadialDensity* AddRadialDensity(int type) const;
  mdp_GeomModel const* Original() const { return original_; }
  // The loops of every face, face after face.
  mdp_LoopTable const& LoopTable() const { return loops_; }

private:
  void Propagate(mdp_Face const& face, double& size);
  double FirstSize() const;

  gml_GeometricModel const& model_;
  mdp_GeomModel const* original_;
  // Made in place once, in GC index order, and never moved: coedges, faces
  // and densities in one block each, reserved to the model's counts and
  // found at GC index - 1; cells in blocks (they cannot move), found by
  // their At list.
  std::vector<mdp_GeomCoedge> coedges_;
  std::vector<mdp_GeomFace> faces_;
  std::deque<mdp_GeomCell> cells_;
  mutable std::vector<mdp_GeomEdgeDensity> densities_;
  std::vector<mdp_GeomCell*> cellAt_;
  mdp_LoopTable loops_;
  mutable std::deque<mdp_TableRadialDensity> radials_;
  mutable std::vector<std::unique_ptr<mdp_GeomModel>> others_;
  mdp_GeomModel const* Other(gml_GeometricModel const* model) const;
};
