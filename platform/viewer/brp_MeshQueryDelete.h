#pragma once
// The service that asks which picked cells and edges carry meshes, and
// deletes the meshes around picked edges before a partition replaces them,
// or a part's whole native mesh before a reinforcement is made on it.
// The host registers its own; this default one answers from the meshes a
// part's or the assembly's feature list holds.
#include <vector>

#include "cow_List.h"
#include "gml_GeometricComponent.h"
#include "gml_InstanceGC.h"
#include "mem_AllocationOperators.h"

class ftr_PrimaryObject;
class gme_Mesh;
class gml_GeometricModel;

// A node of a mesh and the model component it lies on (host kind 2 face, 3
// edge, 4 vertex; other kinds none).
struct brp_NodeGcRelation {
  brp_NodeGcRelation() = default;
  brp_NodeGcRelation(int node, int id, int hostType) : node(node), id(id), hostType(hostType) {}
  int node = -1;
  int id = 0;
  int hostType = 0;
};

class brp_MeshQueryDelete : public mem_AllocationOperators {
public:
  virtual ~brp_MeshQueryDelete() = default;
  // True when one of the n cells of the instance holds a mesh made by the
  // bottom-up technique (the default knows of none: such meshes are the
  // host's).
  virtual bool CellsContainBottomUpMesh(ftr_PrimaryObject const& object, int instance, gml_CellGI* const* cells,
                                        int n) const;
  // True when the instance holds a mesh, with nodes, that the coedges'
  // faces bound.
  virtual bool CoedgesBoundMeshedRegions(ftr_PrimaryObject const& object, int instance,
                                         gml_CoedgeGI* const* coedges, int n) const;
  // Deletes the instance's mesh around the coedges; true when one went.
  virtual bool DeleteMeshesAroundEdges(ftr_PrimaryObject& object, int instance, gml_CoedgeGI* const* coedges,
                                       int n) const;
  // The same for components of the part (owner ftr_OWNER_ID) or of its
  // instances (owner the instance's id), owner by owner: an edge stands for
  // its coedges, a vertex for those of its edges, a coedge for itself; other
  // kinds and null components are passed over. True when a mesh went.
  virtual bool DeleteMeshesAroundEdges(ftr_PrimaryObject& object, cow_List<gml_InstanceGC> const& components) const;
  // Drops what ties the owners' meshes to the components before their
  // topology changes. Meshes here are tied to an owner's geometry as a
  // whole, and those around the components are gone once
  // DeleteMeshesAroundEdges ran, so the default keeps nothing to drop and
  // answers false; a host keeping finer ties replaces it.
  virtual bool DeleteMeshAssociativity(ftr_PrimaryObject& object, cow_List<gml_InstanceGC> const& components) const;
  // Called once per owner after virtual topology changed on it and the mesh
  // module followed; the default does nothing.
  virtual void PostVirtualTopology(ftr_PrimaryObject& object, int instance) const;
  // Deletes the instance's mesh on the regions (cells, and faces that bound
  // no cell); true when a mesh went. The default knows no ties of a mesh
  // to its regions and deletes the instance's whole native mesh.
  virtual bool DeleteMeshOfRegions(ftr_PrimaryObject& object, int instance,
                                   std::vector<gml_GeometricComponent const*> const& regions) const;
  // The regions round the coedges, each once in first-appearance order:
  // the cells each coedge's face bounds, or the face when it bounds none.
  static std::vector<gml_GeometricComponent const*> RegionsAroundCoedges(gml_CoedgeGI* const* coedges, int n);
  // True when the instance holds a mesh made on its geometry (not an
  // orphan mesh) with nodes.
  virtual bool PartInstHasNativeMesh(ftr_PrimaryObject const& object, int instance) const;
  // Deletes that mesh; true when one went.
  virtual bool DeleteInstanceNativeMesh(ftr_PrimaryObject& object, int instance) const;

  // The nodes (elements) of the mesh's regions meshed bottom-up, by index,
  // appended to the list; false when the mesh has none that the tool knows
  // (the default knows of none).
  virtual bool GetBottomupNodes(gme_Mesh const& mesh, cow_List<int>& nodes) const;
  virtual bool GetBottomupElements(gme_Mesh const& mesh, cow_List<int>& elements) const;
  // After the mesh's nodes and elements were renumbered (old -> new, -1
  // gone; an empty map: unchanged), moves the mesh's associations with the
  // model onto the new numbers; false when they could not follow.
  // The kind of the component the node of the key's mesh lies on (2 face,
  // 3 edge, 4 vertex); 0 when the tool knows none (the default).
  virtual int GetNodeHostType(ftr_PrimaryObject const* object, int key, int node) const;
  // The identifier of that component; false (id left) when unknown.
  virtual bool GetNodeHostGcId(ftr_PrimaryObject const* object, int key, int node, int hostType, int& id) const;
  // The point of the node's host nearest to (x, y, z); false when it cannot
  // project (the default).
  virtual bool ProjectNodeToGeom(ftr_PrimaryObject const* object, int key, int node, double x, double y, double z,
                                 double& px, double& py, double& pz) const;
  virtual bool UpdateDiscreteEntities(gme_Mesh& mesh, gml_GeometricModel const* model, cow_List<int> const& nodeMap,
                                      cow_List<int> const& elementMap) const;
  // Whether the element edge between two nodes of the key's mesh may go
  // (it does not lie on a geometric edge); true when the tool knows no
  // geometry (the default).
  virtual bool RemovableMeshEdge(ftr_PrimaryObject const* object, int key, int first, int second) const;
  // Whether the triangles an edit makes on the faces hosting the element
  // edge between two nodes of the key's mesh (or on the face hosting an
  // element) have an element type there; true when the tool knows no
  // element types (the default).
  virtual bool HostHasValidTriElemType(ftr_PrimaryObject const* object, int key, int first, int second) const;
  virtual bool HostHasValidTriElemType(ftr_PrimaryObject const* object, int key, int element) const;
  // The same for a quadrilateral made in place of the element.
  virtual bool HostHasValidQuadElemType(ftr_PrimaryObject const* object, int key, int element) const;
  // After elements were split or combined: every association of an element
  // of `olds` (row r of `oldWidth` entries, all of them held) is taken by
  // the elements of row r of `news` (`newWidth` entries, -1 fillers) and
  // the row's node `nodes[r]` (-1: none; empty: no nodes); false when they
  // could not follow. The default knows no associations (true).
  virtual bool AssociateNewElements(gme_Mesh& mesh, std::vector<int> const& olds, int oldWidth,
                                    std::vector<int> const& news, int newWidth, std::vector<int> const& nodes) const;
};
