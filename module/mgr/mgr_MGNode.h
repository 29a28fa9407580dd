#pragma once
// The node of one solid cell in the meshability graph: the techniques that
// can mesh the cell (candidates, each a technique and its region), the
// candidate chosen now and the one saved before a trial, the faces that may
// still source further sweeps, and the cell's interface faces (faces with a
// cell on both sides). It chooses the first and the next candidate on its
// own, making reversed and re-sourced sweeps on demand, and writes the
// choice back to the cell as its active region and active technique.
//
//   mgr_MGNode node(cell, 0);
//   node.BuildCandidates();
//   for (mgr_MeshTechBucket* c = node.FirstCandidate(false); c; c = node.NextCandidate(c, false)) ...
//
// Regions the node makes are attached to the cell's chain; candidates only
// point to them.
#include <memory>
#include <vector>

#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"
#include "mgr_MeshTechBucket.h"

class ftr_FeatureList;
class mgr_MGEdge;
class mgr_MeshabilityGraph;
class mms_MRBasicSweep2D;
class mms_MRGenSweep2D;

class mgr_MGNode : public mem_AllocationOperators {
public:
  mgr_MGNode(gml_CellGI const* cell, int creationIndex);
  mgr_MGNode(mgr_MGNode const&) = delete;
  mgr_MGNode& operator=(mgr_MGNode const&) = delete;
  ~mgr_MGNode();

  // Fills the candidate list; called once, right after construction.
  void BuildCandidates();
  // The first candidate (current set to it), or null when there is none.
  // userMode honours the user's assigned technique and sweep path.
  mgr_MeshTechBucket* FirstCandidate(bool userMode);
  // The candidate after the given one, generated when the list has none
  // (current set to it); null when no further one can be had.
  mgr_MeshTechBucket* NextCandidate(mgr_MeshTechBucket const* candidate, bool userMode);
  // Writes the current choice to the cell: its active region and the
  // active technique of its meshability attribute.
  void ActivateChoice(bool& regionChanged, bool& familyChanged);
  // Points current at the candidate of the cell's active region (appending
  // one when none holds it); true when it changed or added a candidate.
  bool SyncWithActiveRegion();
  // A swept or revolved choice switched to the one sourced on its first
  // target face; false when none can be had.
  bool ReverseSweep();
  // Whether the cell's active region accepts the model's auxiliary geometry.
  bool KeepsAuxiliaryGeometry(mgr_MeshabilityGraph const& graph) const;
  // Whether some candidate sweeps along the coedge's edge. Exhausted and
  // current are kept; generated candidates stay.
  bool HasValidSweepPath(gml_CoedgeGI const* coedge);
  // Appends to the list a sweep-path property feature naming the path
  // coedge of the active swept region, when that region runs along another
  // path than the one the cell's property names.
  void ResetSweepPathFeature(ftr_FeatureList& list, int instanceId);
  // The cell has a sweep-path property and its effective technique is sweep.
  bool UsesSweepPath() const;
  // No technique fits: every technique flag cleared, on the attribute too.
  void MarkNonMeshable();

  gml_CellGI const* Cell() const { return cell_; }
  int CreationIndex() const { return creationIndex_; }
  int NumCandidates() const { return int(candidates_.size()); }
  mgr_MeshTechBucket* Candidate(int i) const { return candidates_[std::size_t(i)].get(); }
  mgr_MeshTechBucket* CurrentCandidate() const;
  mgr_MeshTechBucket* SavedCandidate() const;
  // 0 when there is no candidate.
  int CurrentTechnique() const;
  int CurrentIndex() const { return current_; }
  int SavedIndex() const { return saved_; }
  void SetCurrentIndex(int i) { current_ = i; }
  void SetSavedIndex(int i) { saved_ = i; }
  void SaveChoice() { saved_ = current_; }
  void RestoreChoice() { current_ = saved_; }
  // The index of the candidate in the list, -1 when it is not there.
  int IndexOf(mgr_MeshTechBucket const* candidate) const;

  bool IsStructured() const { return structured_; }
  bool IsMappable() const { return mappable_; }
  bool IsSweepable() const { return sweepable_; }
  bool IsRevolvable() const { return revolvable_; }
  bool IsExhausted() const { return exhausted_; }
  bool IsMeshed() const { return meshed_; }
  void SetMeshed(bool on) { meshed_ = on; }
  bool HasGeneralSweep() const { return hasGeneralSweep_; }
  mms_MRGenSweep2D* GeneralSweepRegion() const { return genSweep_; }
  unsigned char Mark() const { return mark_; }
  void SetMark(unsigned char m) { mark_ = m; }

  std::vector<gml_FaceGI const*> const& InterfaceFaces() const { return interfaceFaces_; }
  std::vector<gml_FaceGI const*> const& SourceFaceCandidates() const { return sourceFaces_; }
  std::vector<mgr_MGEdge*> const& Edges() const { return edges_; }
  void AddEdge(mgr_MGEdge* edge) { edges_.push_back(edge); }
  void RemoveEdge(mgr_MGEdge const* edge);
  // The first edge on the face, or null.
  mgr_MGEdge* EdgeOnFace(gml_FaceGI const* face) const;

private:
  mgr_MeshTechBucket* Append(mms_MeshRegion* region, int technique);
  // Whether a candidate has the region already (the cell's own sweep or
  // revolve is offered once, however often the list is walked).
  bool HoldsRegion(mms_MeshRegion const* region) const;
  mgr_MeshTechBucket* MakeCurrent(int index);
  void AddFreeCandidate();
  void AddBottomUpCandidate();
  void AddSourceFaceCandidates(mms_MeshRegion const* region);
  void RemoveSourceFaceCandidates(mms_MeshRegion const* region);
  // The user's technique for the first-candidate rule: assigned, or 5 for
  // a cell whose active region follows a sweep path; false when neither.
  bool UserTechnique(int& technique) const;
  mgr_MeshTechBucket* FirstOnSweepPath();
  mgr_MeshTechBucket* DefaultFirst();
  // Outside path mode: a reversed revolve, the existing sweep, a sweep from
  // a source-face candidate, or the revolve; null when none.
  mgr_MeshTechBucket* GenerateNext(mgr_MeshTechBucket const* candidate);
  mgr_MeshTechBucket* GenerateReversed(mgr_MeshTechBucket const* candidate);
  mgr_MeshTechBucket* SweepFromSourceCandidates(mgr_MeshTechBucket const* candidate);
  // The node's general sweep, made when missing; null when it is not valid.
  mms_MRGenSweep2D* EnsureGeneralSweep();
  bool AcceptsPathCandidate(mgr_MeshTechBucket const* c) const;

  gml_CellGI const* cell_;
  unsigned char mark_ = 0;
  std::vector<mgr_MGEdge*> edges_;
  std::vector<std::unique_ptr<mgr_MeshTechBucket>> candidates_;
  bool exhausted_ = false;
  int current_ = 0;
  int saved_ = 0;
  std::vector<gml_FaceGI const*> sourceFaces_;
  std::vector<gml_FaceGI const*> interfaceFaces_;
  bool structured_ = false;
  bool mappable_ = false;
  bool sweepable_ = false;
  bool revolvable_ = false;
  bool meshed_ = false;
  int creationIndex_;
  bool hasGeneralSweep_ = false;
  mms_MRGenSweep2D* genSweep_ = nullptr;
  bool reverseRevolveTried_ = false;
};

// The technique of the component's stored mesh controls: true with 1, 2, 3
// or 6; false with 5 for any other.
bool mgr_GetAssignedTechnique(gml_GeometricComponent const* component, int& technique);
// True when one of the components has an assigned technique.
bool mgr_AnyTechniqueAssigned(gml_GeometricComponent const* const* components, int count);
