#pragma once
// The general sweep of a surface mesh through a cell: the source mesh's n
// nodes are carried in layers 0 to L along the rows of a side mesh (a
// gme_RegularGrid2D), layer k of the node data holding nodes k n to
// k n + n - 1.
//
// The boundary of every layer is known: a source node that lies on the side
// mesh (the side-to-source node map) starts a row, and node k of that row is
// its place in layer k. The other (inner) nodes of a layer are placed by the
// affine map that, in the least-squares sense, best carries the boundary of
// the layer below onto the boundary of this layer (Eigen's 3 x 3 solve; a
// flat boundary is mapped flat, its normal carried onto the normal of the
// boundary above at the mean scale of the map). This runs once from the
// source upward and once from a given target layer downward; the two are
// blended by layer (weight k / L towards the target).
//
// Row flags (optional, one per row): a row of flag 0 lends its nodes
// neither to the fit nor to the layers: its nodes are placed by the map
// like inner nodes (the caller moves them onto their surface afterwards).
// The two switches: `similarityOnly` fits a rotation with one scale instead
// of a general affine map; `requireAllRows` fails the generation when some
// source node on the side mesh starts no row.
//
// Everything is linear in the nodes of each layer.
#include <vector>

#include "cow_List.h"
#include "msh_Mesh.h"

class gme_GenSweepMesh : public mem_AllocationOperators {
public:
  // None of the arguments is taken; they must outlive the kernel.
  // `sideToSource` has one entry a side node (a source node or -1);
  // `rowFlags` may be null.
  gme_GenSweepMesh(msh_Mesh2D const* source, msh_Mesh2D const* side, std::vector<int> const* sideToSource,
                   std::vector<cow_List<unsigned>> const* rows, int numRows, unsigned char const* rowFlags,
                   bool similarityOnly, bool requireAllRows);

  int NumSourceNodes() const { return n_; }
  int NumLayers() const { return layers_; }
  // False when the rows do not fit the source (no rows, rows of unequal
  // length, a row starting off the source, two rows starting at one node).
  bool IsUsable() const { return usable_; }

  // Fills `nodes` (resized to n (L + 1)) layer by layer from the source.
  bool GenerateNodesIncrementalLeastSqr(bme_NodeData& nodes);
  // The same downward from the target layer (n nodes): layer L is `target`.
  bool GenerateNodesIncrementalLeastSqrFromTarget(bme_NodeData const& target, bme_NodeData& nodes);
  // Layer k of `nodes` becomes (1 - k / L) of itself plus k / L of
  // `fromTarget`; nodes of the side rows stay.
  void BlendSrcTgtNodes(bme_NodeData& nodes, bme_NodeData const& fromTarget) const;
  // The weighted-distance alternative, with no fit: nodes on the side rows
  // take their rows' places, every other node moves in each layer as its
  // nearest row nodes move from the reference layer (the source, or the
  // target layer given), weighted by their inverse square distance.
  bool GenerateNodesWeightedDist(bme_NodeData& nodes) const;
  bool GenerateNodesFromTargetWeightedDist(bme_NodeData const& target, bme_NodeData& nodes) const;

  // Solids over every source element, class by class and layer by layer
  // within a class: "C3D8R" over quadrilaterals, "C3D6" over triangles.
  // `orientation` has one entry a source element: 1 keeps its node order
  // for the lower face, 0 reverses it. Null for another source shape.
  std::unique_ptr<bme_ElementData> GenerateElements(std::vector<unsigned char> const& orientation) const;

  // For every side node, the node of the swept layers it became, or -1.
  std::vector<int> const& NodeIdMap() const { return nodeIdMap_; }
  // Whether the source node's places come from a side row (per source node).
  bool IsRowNode(int sourceNode) const { return rowOfSource_[std::size_t(sourceNode)] >= 0; }

private:
  // Layer `to` from layer `from` of the same node data.
  bool StepLayer(bme_NodeData& nodes, int from, int to) const;
  void PlaceRowNodes(bme_NodeData& nodes, int layer) const;
  bool WeightedDistLayers(bme_NodeData const& reference, int refFirst, int refLayer, bme_NodeData& nodes) const;

  msh_Mesh2D const* source_;
  msh_Mesh2D const* side_;
  std::vector<cow_List<unsigned>> const* rows_;
  bool similarityOnly_;
  int n_ = 0;
  int layers_ = 0;
  bool usable_ = false;
  // Per source node, its row or -1; the rows that take part (flag 1).
  std::vector<int> rowOfSource_;
  std::vector<int> fitRows_;
  // Source nodes placed by the map.
  std::vector<int> mapped_;
  std::vector<int> nodeIdMap_;
};
