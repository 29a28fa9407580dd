#pragma once
// A seed-propagation topology held in plain arrays: coedges, their partner
// rings, edge densities and radial densities, built by a caller that knows
// the faces and edges of what it meshes. The densities' values are read
// back from here after a run.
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

// A radial density in plain fields; its own master unless given one.
class mdp_TableRadialDensity : public mdp_RadialDensity {
public:
  explicit mdp_TableRadialDensity(int type) : type_(type) {}
  int VariableIndex() const override { return index_; }
  void SetVariableIndex(int g) override { index_ = g; }
  int GetDivNo() const override { return divNo_; }
  void SetDivNo(int n) override { divNo_ = n; }
  int RDType() const override { return type_; }
  void SetRDType(int type) override { type_ = type; }
  mdp_RadialDensity const* Master() const override { return master_ ? master_ : this; }
  void SetMaster(mdp_RadialDensity const* m) { master_ = m; }
  void FreeSlaves() override {}
private:
  int type_;
  int index_ = -1;
  int divNo_ = 0;
  mdp_RadialDensity const* master_ = nullptr;
};

class mdp_TableModel;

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
  void SetPartner(mdp_Coedge const* p) { partner_ = p; }
  void SetOriginal(mdp_Coedge const* o) { original_ = o; }
private:
  mdp_TableModel const* model_;
  int index_;
  int face_;
  mdp_EdgeDensity* density_;
  mdp_Coedge const* partner_ = nullptr;
  mdp_Coedge const* original_ = nullptr;
};

// A model made of edges: each edge has one density and one coedge per face
// that uses it, the coedges linked into a partner ring.
class mdp_TableModel : public mdp_Model {
public:
  int CoedgeRange() const override { return int(coedges_.size()); }
  int FaceRange() const override { return faceRange_; }

  // A new edge with the given seed, used by the given faces (GC indices,
  // 1-based; one coedge each, in order). Returns its density.
  mdp_TableEdgeDensity* AddEdge(int status, int numElem, std::vector<int> const& faces);
  mdp_TableRadialDensity* AddRadialDensity(int type);

  // Coedges of the edges in order of creation; GC index i is Coedge(i - 1).
  mdp_TableCoedge* Coedge(int position) { return coedges_[position].get(); }
  // The first coedge of the n-th edge (0-based).
  mdp_TableCoedge* EdgeCoedge(int edge) { return coedges_[firstCoedge_[edge]].get(); }
  mdp_TableEdgeDensity* EdgeDensity(int edge) { return densities_[edge].get(); }
  int EdgeCount() const { return int(densities_.size()); }
  // The coedge of the n-th edge on the given face, or null.
  mdp_TableCoedge* EdgeCoedgeOnFace(int edge, int face);

private:
  std::vector<std::unique_ptr<mdp_TableCoedge>> coedges_;
  std::vector<std::unique_ptr<mdp_TableEdgeDensity>> densities_;
  std::vector<std::unique_ptr<mdp_TableRadialDensity>> radials_;
  std::vector<int> firstCoedge_;
  std::vector<int> coedgeCount_;
  int faceRange_ = 0;
};
