#pragma once
// Layered solids over a surface mesh: the source mesh's n nodes are copied
// into layers 0 to L of a node data (node i of layer k is node k n + i),
// and every source element joins layer k to layer k + 1, class by class and
// layer by layer within a class: "C3D8R" over quadrilaterals, "C3D6" over
// triangles. The extrusion, revolution and general sweep kernels place the
// layers; this base orients the elements and connects them.
//
//   gme_Extrude2D kernel(layers);
//   kernel.GenerateNodes(source, vector, nodes);     // the layers
//   kernel.SetSrcElemSense(source, nodes);
//   std::unique_ptr<bme_ElementData> elements = kernel.GenerateElements(source);
#include <memory>
#include <utility>
#include <vector>

#include "msh_Mesh.h"

class gme_Sweep2D : public mem_AllocationOperators {
public:
  explicit gme_Sweep2D(int layers) : layers_(layers) {}
  virtual ~gme_Sweep2D() = default;

  int NumLayers() const { return layers_; }

  // One flag a source element: 1 when its node order faces the layer above
  // (the solid over it keeps that order for its lower face), 0 when the
  // order is to be reversed. Read from the step of its nodes into layer 1.
  void SetSrcElemSense(msh_Mesh2D const& source, bme_NodeData const& nodes);
  void SetSrcElemSense(std::vector<unsigned char> sense) { sense_ = std::move(sense); }
  std::vector<unsigned char> const& SrcElemSense() const { return sense_; }

  // The solids; null without layers or for a source element that is
  // neither a quadrilateral nor a triangle.
  virtual std::unique_ptr<bme_ElementData> GenerateElements(msh_Mesh2D const& source) const;

  // Drops the nodes at or past `keepFirst` that no element references and
  // renumbers the rest in order (labels 1 to n again); returns how many
  // went.
  static int DropUnusedNodes(bme_NodeData& nodes, bme_ElementData& elements, int keepFirst);
  // Makes the node data hold exactly `count` nodes (new ones at the origin).
  static void SizeNodeData(bme_NodeData& nodes, int count);

protected:
  // The node that source node `node` is in layer `layer` (node + layer n by
  // default; a kernel may share nodes between layers).
  virtual int LayerNode(int node, int layer, int n) const { return node + layer * n; }
  // The lower face of a solid over the source element: its corners in
  // order, or reversed from the second when its sense says so (an element
  // without a flag keeps its order).
  void LowerFace(int const* conn, int m, int element, int* out) const;

  int layers_;
  std::vector<unsigned char> sense_;
};

// Numbers the mesh's elements class by class (element i of class c after
// every element of the classes before it), as the layered solids and their
// discrete topology count them, and the element ids of its discrete
// coedges, faces and cells with them. False when they were so already.
bool gme_NumberElementsByClass(msh_Mesh& mesh);

// The first solid of the data whose normalised corner Jacobian is at or
// below the analysis checks' error threshold (collapsed or inverted), or -1.
int gme_FirstCollapsedElement(bme_NodeData const& nodes, bme_ElementData const& elements);
