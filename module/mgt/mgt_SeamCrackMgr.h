#pragma once
// mgt_SeamCrackMgr: seam cracks, edges inside a shell region or faces
// inside a solid region along which the mesh is opened. It tells whether a
// selection may become a seam crack and whether a model or a selection
// holds one; it creates and deletes the seam-crack property of picked
// entities (one property feature per part, or per instance of the
// assembly), deleting the meshes the change would leave inconsistent; and
// it unzips native meshes along seam-crack edges (as chains) and faces (as
// groups), after the property is created and for the mesh generator after
// each meshing run. A manager serves one operation.
#include <memory>
#include <unordered_set>

#include "cow_List.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_InstanceGC.h"
#include "mem_AllocationOperators.h"

class gml_GeometricModel;
class msh_Mesh;
class msh_PolyCurve;
class msh_PolyFace;
class omi_BlkBitVect;

class mgt_SeamCrackMgr : public mem_AllocationOperators {
public:
  mgt_SeamCrackMgr();
  virtual ~mgt_SeamCrackMgr();
  mgt_SeamCrackMgr(mgt_SeamCrackMgr const&) = delete;
  mgt_SeamCrackMgr& operator=(mgt_SeamCrackMgr const&) = delete;

  // Marks the picked edges and faces as seam cracks and unzips the meshes
  // along those that were not seam cracks yet; false when an unzip was
  // refused. Throws nex_TextException "Failed to assign seam crack
  // property" when the feature list refuses the property.
  bool CreateSeamCrack(ftr_PrimaryObject* po, gdy_CompositeHitSet const* hits);
  // Takes the property off the picked entities, deleting every mesh that
  // covers one of them; throws "Failed to delete seam crack property".
  bool DeleteSeamCrack(ftr_PrimaryObject* po, gdy_CompositeHitSet const* hits);
  // Unzips the mesh along the listed edges and faces (other kinds are
  // passed over); false when an unzip was refused.
  bool UnzipMesh(msh_Mesh* mesh, cow_List<gml_InstanceGC>& list);
  // Appends, with the instance, the seam-crack edges of the given meshed
  // faces and the seam-crack faces of the given meshed cells that the mesh
  // covers fully, each once.
  void GetGCsToUnzip(msh_Mesh* mesh, unsigned instance, gml_GeometricComponent const* const* components,
                     unsigned count, cow_List<gml_InstanceGC>& out);

  // The listed edges and faces may be seam cracks: no branching of crack
  // edges where more than two edges meet, at most two crack faces at an
  // edge.
  bool ValidSeamCrackTopology(cow_List<gml_InstanceGC>& list);
  // Some listed entity is a seam crack itself.
  bool HasSeamCrack(cow_List<gml_InstanceGC>& list);
  // Some listed face or cell (given component, highest-dimension component
  // of the model) holds a seam crack: a face through an edge, a cell
  // through a face inside it.
  bool ContainSeamCrack(cow_List<gml_InstanceGC>& list);
  bool ContainSeamCrack(gml_GeometricComponent const* const* components, unsigned count);
  bool ContainSeamCrack(gml_GeometricModel const* model);
  // The selection holds something that cannot be a seam crack of its
  // region: an edge of no shell face, a face of no solid, or another kind.
  bool Has3DEdges2DFaces(cow_List<gml_InstanceGC>& list);
  // The selection holds a boundary edge (not shared by two coedges) or a
  // face without a cell on both sides, or another kind.
  bool HasBndrEdgesFaces(cow_List<gml_InstanceGC>& list);
  // Sets the index bit of every seam-crack shell edge and of every edge of
  // a seam-crack face.
  void GetSeamEdges(gml_GeometricModel const* model, omi_BlkBitVect& bits);

private:
  using List = cow_List<gml_InstanceGC>;

  bool UnzipMesh(ftr_PrimaryObject* po);
  bool UnzipMeshAlongEdges(msh_Mesh* mesh, List& edges);
  bool UnzipMeshAlongFaces(msh_Mesh* mesh, List& faces);
  bool UnzipMeshAlongPC(msh_Mesh* mesh, msh_PolyCurve* chain);
  bool UnzipMeshAlongPF(msh_Mesh* mesh, msh_PolyFace* group);
  void DeleteSeamCrackAttribs(ftr_PrimaryObject* po);
  void CollectByInstance(ftr_PrimaryObject* po, gdy_CompositeHitSet const* hits);
  void DeleteAffectedMeshes(ftr_PrimaryObject* po);
  void DeleteMeshesOnSelection(ftr_PrimaryObject* po);
  void CreateSeamCrackAttribs(ftr_PrimaryObject* po);
  bool ValidCrackEdges(List& list);
  bool ValidCrackVertex(gml_VertexGI const* vertex, List& list);
  bool ValidCrackFaces(List& list);
  bool ValidCrackCoedge(gml_CoedgeGI const* coedge, List& list);
  bool VertexOnOpenEdge(gml_VertexGI const* vertex);
  bool CoedgeOpensAlongFaces(gml_CoedgeGI const* coedge, msh_PolyFace const* group);
  // Appends a property feature (creation or deletion) over one list.
  void AppendProperty(ftr_PrimaryObject* po, List const& list, bool create);

  unsigned instanceCount_ = 0;
  std::unique_ptr<List[]> selected_;
  std::unique_ptr<List[]> newCracks_;
  bool partFlag_ = false;
  // The listed edges and faces while a selection is validated.
  std::unordered_set<gml_GeometricComponent const*> listed_;
};
