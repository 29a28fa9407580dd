#pragma once
// The native-mesh query tool the mesh-edit module registers at start-up.
// It answers from a generated mesh's own discrete entities: the bottom-up
// nodes and elements are those of the discrete cells whose cell carries a
// bottom-up mesh region; the component a node lies on is its discrete
// vertex, else the edge of its discrete coedge, else its discrete face;
// after a renumbering the discrete entities follow the maps.
#include <memory>
#include <vector>

#include "brp_MeshQueryDelete.h"

class gml_GeometricComponent;

class edtK_NativeMeshQueryTool : public brp_MeshQueryDelete {
public:
  edtK_NativeMeshQueryTool();
  ~edtK_NativeMeshQueryTool() override;

  bool GetBottomupNodes(gme_Mesh const& mesh, cow_List<int>& nodes) const override;
  bool GetBottomupElements(gme_Mesh const& mesh, cow_List<int>& elements) const override;
  // A mesh without discrete entities has nothing to follow (true).
  bool UpdateDiscreteEntities(gme_Mesh& mesh, gml_GeometricModel const* model, cow_List<int> const& nodeMap,
                              cow_List<int> const& elementMap) const override;
  int GetNodeHostType(ftr_PrimaryObject const* object, int key, int node) const override;
  // The host's 1-based index among the model's components of its kind.
  bool GetNodeHostGcId(ftr_PrimaryObject const* object, int key, int node, int hostType, int& id) const override;
  bool ProjectNodeToGeom(ftr_PrimaryObject const* object, int key, int node, double x, double y, double z,
                         double& px, double& py, double& pz) const override;

  // False when both nodes follow each other on a discrete coedge.
  bool RemovableMeshEdge(ftr_PrimaryObject const* object, int key, int first, int second) const override;
  // The element-type data of the discrete faces that hold the elements
  // having both nodes (or the element) must name a type of the shape; an
  // element that no discrete face holds asks the part's theory instead
  // (edtK_MeshEditWork::HostHasElementType).
  bool HostHasValidTriElemType(ftr_PrimaryObject const* object, int key, int first, int second) const override;
  bool HostHasValidTriElemType(ftr_PrimaryObject const* object, int key, int element) const override;
  bool HostHasValidQuadElemType(ftr_PrimaryObject const* object, int key, int element) const override;
  // The discrete faces and cells that hold a row's first old element take
  // its new elements (a face with the first's face code), and its node,
  // which goes onto the face.
  bool AssociateNewElements(gme_Mesh& mesh, std::vector<int> const& olds, int oldWidth, std::vector<int> const& news,
                            int newWidth, std::vector<int> const& nodes) const override;

private:
  // The host of each node of the key's mesh, built once for each mesh the
  // list holds (a later mesh under the key builds it again).
  struct Hosts;
  gml_GeometricComponent const* Host(ftr_PrimaryObject const* object, int key, int node, int& hostType) const;
  mutable std::unique_ptr<Hosts> hosts_;
  // The discrete face of each element of the key's mesh (null: none),
  // built once for each mesh like the hosts of its nodes; null when the
  // key has no mesh.
  struct ElementFaces;
  std::vector<gml_GeometricComponent const*> const* FacesOfElements(ftr_PrimaryObject const* object, int key) const;
  // Whether every element of the list (null entries: no discrete face)
  // would take elements of the shape (gme_ElementTypeValues).
  bool HostsTake(ftr_PrimaryObject const* object, int key, std::vector<gml_GeometricComponent const*> const& faces,
                 int shape) const;
  mutable std::unique_ptr<ElementFaces> faces_;
};
