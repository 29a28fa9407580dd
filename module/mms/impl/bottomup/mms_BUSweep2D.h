#pragma once
// The base of the bottom-up builders: a cell meshed by stacking layers of
// nodes above a two-dimensional source side the user picked (elements and
// element faces of the part mesh, and geometric faces, meshed or not). The
// base checks and sorts the picks, meshes the unmeshed source faces (split
// into mappable pieces by the auxiliary model where their controls ask for
// it), assembles the source mesh with its map to the part nodes, and gives
// a generated mesh the source's discrete entities and its map from new
// nodes to part nodes. Subclasses choose the layers and place their nodes.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gml_Lists.h"
#include "mem_AllocationOperators.h"
#include "mms_MeshRegion.h"
#include "msh_Mesh.h"
#include "gdy_CompositeHit.h"
#include "omi_BlkBitVect.h"

class ftr_PrimaryObject;
class gme_Sweep2D;

class mms_BUSweep2D : public mem_AllocationOperators {
public:
  // Why the builder failed (0 none).
  enum Failure {
    NoFailure = 0,
    InvalidSourceSide = 2,
    InvalidSide = 3,
    InvalidGrid = 4,
    SideNotRegularGrid = 5,
    NoSourcePartNode = 6,
    NoLayerPath = 7,
    AutoPartitionFailed = 9,
    SideFaceMeshFailed = 11,
    NoNodeCorrespondence = 12,
    ZeroAxis = 13,
    AxisCrossesSource = 14,
    SourceTouchesAxis = 15
  };

  mms_BUSweep2D(ftr_PrimaryObject const* part, gml_CellGI const* cell, std::unique_ptr<gdy_CompositeHitSet> source);
  mms_BUSweep2D(mms_BUSweep2D const&) = delete;
  mms_BUSweep2D& operator=(mms_BUSweep2D const&) = delete;
  virtual ~mms_BUSweep2D();

  // The meshed source faces (the list itself).
  virtual gml_FaceList* GetMeshedBndrFaces() const { return meshedSource_.get(); }
  // The part's two-dimensional elements that make up the source side.
  virtual void GetBndr2DElem(cow_List<int>& ids) const;
  virtual std::unique_ptr<msh_Mesh> GenerateMesh() { return nullptr; }
  virtual bool IsValid() const { return valid_; }
  // Splits the mapped source faces and clears the propagated seeds of the
  // unmeshed source faces.
  virtual void AutoPartition();
  // Regions, densities and meshability of the source faces and pieces.
  virtual void UpdateAfterAutoPartition();
  // Drops the meshability attributes of the unmeshed source faces.
  virtual void UpdateAfterIntPro();
  // The components seeded with the cell: the unmeshed source faces.
  virtual std::vector<gml_GeometricComponent const*> GetGCsForIntPro() const;
  virtual std::vector<gml_CoedgeList const*> GetVirtualPaths(int& count) const;
  virtual int GetNumLayers() { return 0; }

  gml_FaceList* UnMeshedSourceFaces() const { return unmeshedSource_.get(); }
  gml_FaceList const* MeshedSourceFaces() const { return meshedSource_.get(); }
  // The map from the generated mesh's nodes to part nodes (-1: none); null
  // before a mesh was generated.
  int const* GetMappingNewNodesToPartNodes() const { return newNodeMap_.empty() ? nullptr : newNodeMap_.data(); }
  int NumMappedNewNodes() const { return int(newNodeMap_.size()); }
  // The map's part nodes renumbered after the part mesh lost nodes: a kept
  // flag and the new index of each old part node.
  void ResetMappingNewNodesToPartNodes(unsigned count, bool const* kept, unsigned const* newIndex);
  bool NeedsAutoPartition();
  int GetFailure() const { return failure_; }
  unsigned NumLayers() const { return layers_; }
  mms_RegionMeshOutcome const& Outcome() const { return outcome_; }
  // Success again, every failure flag cleared (a new run).
  void ResetOutcome() { outcome_.Reset(); }
  // Component indices of the vertices on the source side.
  omi_BlkBitVect const& SourceVertices() const { return sourceVertices_; }
  gml_FaceList const* MappedSourceFaces() const { return mappedSource_.get(); }
  gml_FaceList const* OtherSourceFaces() const { return otherSource_.get(); }
  std::vector<gml_FaceGI const*> const& SplitFaces() const { return splitFaces_; }
  std::vector<int> const& PiecesPerFace() const { return piecesPerFace_; }
  // The source mesh's map to part nodes (empty without part mesh).
  std::vector<int> const& SourceNodeMap() const { return sourceNodeMap_; }
  // How the last source mesh was made: faces merged from pieces, and the
  // smoothing iterations run over it (0: not smoothed).
  int NumFacesMergedFromPieces() const { return mergedFromPieces_; }
  int SourceSmoothingIterations() const { return sourceSmoothing_; }

protected:
  bool ValidSide2D(gdy_CompositeHitSet const* hits) const;
  // The picked elements, then the two-dimensional elements of the picked
  // element faces.
  void AppendHitElements(gdy_CompositeHitSet const& hits, cow_List<int>& ids) const;
  // The source two-dimensional mesh (the caller's), its elements numbered
  // class by class; null when a face mesh cannot be made.
  std::unique_ptr<msh_Mesh2D> BuildSourceMesh();
  // The source mesh's discrete vertices, coedges and faces, and the cell's.
  void TransferDiscreteEntities(msh_Mesh3D* mesh, msh_Mesh const* source);
  virtual void MakeDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source, msh_Mesh const* mesh);
  virtual void MakeDiscreteFaces(msh_DFaceArray* target, msh_Mesh const* source, msh_Mesh* mesh);
  // A map of -1 for every new node, the source node map over the first.
  void BuildNodeMap(int newNodes, int sourceNodes);
  // The start of a layered builder's run: the milestone of the key, the
  // source mesh (null, success cleared, when it cannot be made), the
  // milestone again and a check for the user's interruption.
  std::unique_ptr<msh_Mesh2D> StartLayeredMesh(char const* key);
  // The end of a layered builder's run on the kernel's layers of nodes:
  // the solids, oriented by the nodes' steps, without the nodes beyond the
  // source that none of them uses. No solids, or a collapsed or inverted
  // one, fail the run (success cleared, null); otherwise the mesh gets the
  // source's discrete entities and the new-node map, and goes to the
  // caller.
  std::unique_ptr<msh_Mesh> FinishLayeredMesh(gme_Sweep2D& kernel, std::unique_ptr<msh_NodeData> nodes, msh_Mesh2D const& source);
  // A progress milestone with the module's text of the key.
  static void Milestone(char const* key);
  // The picks' two-dimensional mesh on the part mesh with its map to part
  // nodes (null without part mesh or picked elements).
  std::unique_ptr<msh_Mesh2D> BuildHitMesh(gdy_CompositeHitSet const* hits, std::vector<int>& toPart) const;
  // A face's region: built for a piece; found or set up for a whole face.
  mms_MeshRegion* MakePieceRegion(gml_FaceGI const* piece);
  mms_MeshRegion* GetFaceRegion(gml_FaceGI const* face);
  void Fail(int failure) {
    failure_ = failure;
    valid_ = false;
  }

  ftr_PrimaryObject const* part_;
  msh_Mesh const* partMesh_ = nullptr;
  int instanceId_ = 0;
  gml_CellGI const* cell_;
  std::unique_ptr<gdy_CompositeHitSet> source_;
  omi_BlkBitVect sourceVertices_;
  std::unique_ptr<gml_FaceList> unmeshedSource_;
  std::unique_ptr<gml_FaceList> meshedSource_;
  std::unique_ptr<gml_FaceList> mappedSource_;
  std::unique_ptr<gml_FaceList> otherSource_;
  std::vector<gml_FaceGI const*> splitFaces_;
  std::vector<int> piecesPerFace_;
  int failure_ = NoFailure;
  bool valid_ = true;
  unsigned layers_ = 0;
  std::vector<int> sourceNodeMap_;
  std::vector<int> newNodeMap_;
  mms_RegionMeshOutcome outcome_;

private:
  bool ValidSourceSide() const { return ValidSide2D(source_.get()); }
  void SortUnmeshedSourceFaces();
  std::unique_ptr<msh_Mesh2D> MeshUnmeshedSourceFaces();
  // The hit mesh and the face meshes merged, with the source node map.
  std::unique_ptr<msh_Mesh2D> AssembleSourceMesh();

  bool sorted_ = false;
  int mergedFromPieces_ = 0;
  int sourceSmoothing_ = 0;
};

// The part mesh of the hits' instance, when it is a mesh made on geometry.
msh_Mesh const* mms_PartMeshOf(ftr_PrimaryObject const* part, int instanceId);
