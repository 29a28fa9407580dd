#pragma once
// A mesh of nodes and elements.
//
// The node data and the element data are copy-on-write: copying a mesh is
// cheap, and a change through one copy never shows in another. Derived
// topology (inverse connectivity, face and edge key tables, bounding box) is
// built on first request and kept until the mesh changes; the mutable
// accessors drop what the change can invalidate.
#include <array>
#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_NodeData.h"
#include "cow_COW.h"
#include "mem_AllocationOperators.h"

class omi_BlkBitVect;

// Axis-aligned box of node coordinates; empty while min > max.
struct bme_BBox {
  double min[3] = {1e300, 1e300, 1e300};
  double max[3] = {-1e300, -1e300, -1e300};
  bool IsEmpty() const { return min[0] > max[0]; }
  void Add(double const* p);
};

class bme_Mesh : public mem_AllocationOperators {
public:
  bme_Mesh();
  // Takes the node data and the element data (either may be null).
  bme_Mesh(std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements);
  bme_Mesh(bme_Mesh const& o);
  bme_Mesh& operator=(bme_Mesh const& o);
  virtual ~bme_Mesh();

  int NumNodes() const;
  int NumElements() const;
  int NumElementClasses() const { return ConstGetElementData().NumClasses(); }

  bme_NodeData const& ConstGetNodeData() const;
  // For a change of coordinates, labels or kinds; drops the bounding box.
  bme_NodeData& GetNodeData();
  bme_ElementData const& ConstGetElementData() const;
  // For any change of elements; drops every derived table.
  bme_ElementData& GetElementData();
  // For a change that makes the element data anew from the one held
  // (bme_ElementData::Replaced), so that what other copies share is never
  // copied: takes the new one in its place (a null one throws); drops
  // every derived table.
  void ReplaceElementData(std::unique_ptr<bme_ElementData> elements);
  bme_ElementClass const& GetElementClass(int cls) const { return ConstGetElementData().Class(cls); }
  bme_ElementClass const* GetClassAndIndex(int element, int& index) const;

  // Inverse connectivity, built when the mesh has none.
  bme_FEMConnect const& CreateInverseConnectivity() const;
  bme_FEMConnect const& GetInverseConnectivity() const { return CreateInverseConnectivity(); }
  bool HasInverseConnectivity() const { return connect_ && connect_->NumNodes() == NumNodes(); }
  bme_FaceKeyTable const& GetFaceKeys() const;
  bme_EdgeKeyTable const& GetEdgeKeys() const;
  bme_BBox const& GetBoundingBox() const;

  // Sets bit element * 8 + face of every element face no other element shares.
  void GetFreeFaces(omi_BlkBitVect& faces) const;

  // Drops every derived table and counts a modification.
  void InvalidateMeshData();
  int ModificationCount() const { return modifications_; }

  // Node map old -> new, -1 drops the node (its elements must be dropped
  // first); nodes mapped to one new number become one node.
  void RenumberNodes(std::vector<int> const& map);
  // Element map old -> new, -1 drops the element.
  void RenumberElements(std::vector<int> const& map);
  // Appends another mesh: its nodes after ours, its elements into the class
  // of the same type (a new class when there is none). Labels of the
  // appended nodes and elements are shifted past ours. Returns the node
  // offset.
  int AppendMesh(bme_Mesh const& other);
  // Appends the meshes in turn, as AppendMesh one after another would,
  // copying on the library's threads when they are large; returns each
  // one's node offset.
  std::vector<int> AppendMeshes(std::vector<bme_Mesh const*> const& others);
  // AppendMeshes in two steps, so that the node numbers of the elements
  // can be renumbered as they are copied: the nodes of the meshes (none of
  // them this one, two or more), answering each one's node offset; then
  // their elements at those offsets, each node number through `nodeMap`
  // when given (old -> new over this mesh's nodes as they are then).
  std::vector<int> AppendNodesOf(std::vector<bme_Mesh const*> const& others);
  // AppendNodesOf followed by RenumberNodes(map); into a mesh without nodes
  // or elements each kept node is copied once, into its place.
  void AppendNodesOf(std::vector<bme_Mesh const*> const& others, std::vector<int> const& map);
  void AppendElementsOf(std::vector<bme_Mesh const*> const& others, std::vector<int> const& offsets,
                        std::vector<int> const* nodeMap = nullptr);
  // Joins nodes closer than the tolerance (within the candidates when given)
  // and renumbers; returns the number of nodes removed.
  int MergeCoincidentNodes(double tolerance, omi_BlkBitVect const* candidates = nullptr);
  // Applies x' = R x + t with the matrix rows (r00 r01 r02 t0, r10 ..., r20 ...).
  void ApplyTransform(double const (&matrix)[3][4]);
  void AssignDefaultLabels();

  bool SameContent(bme_Mesh const& o) const;

  // Order conversion: the element data for a change of several steps that
  // the caller counts once, through InvalidateMeshData, when it is
  // complete. Drops every derived table.
  bme_ElementData& GetElementDataUncounted();

private:
  void DropTopology() const;
  cow_COW<bme_NodeData> nodes_;
  cow_COW<bme_ElementData> elements_;
  mutable std::shared_ptr<bme_FEMConnect const> connect_;
  mutable std::shared_ptr<bme_FaceKeyTable const> faceKeys_;
  mutable std::shared_ptr<bme_EdgeKeyTable const> edgeKeys_;
  mutable std::shared_ptr<bme_BBox const> bbox_;
  int modifications_ = 0;
};
