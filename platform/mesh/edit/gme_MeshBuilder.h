#pragma once
// gme_MeshBuilder: meshes made from other meshes.
//
// BuildMeshSplitElements splits each hexahedron, wedge or tetrahedron of a
// set into eight of the same shape (first order): hexahedra on their
// 3 x 3 x 3 grid of corner, edge-middle, face-middle and centre points,
// wedges on the four triangles of each end and two layers, tetrahedra into
// four corner tetrahedra and four around the inner octahedron's diagonal.
// Sub-elements keep their parent's orientation. Elements that share a
// corner, an edge or a face in the given mesh share the split nodes there.
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "gme_Mesh.h"

class gme_MeshBuilder {
public:
  // The mesh of the sub-elements, eight per split element in the order of
  // the set (elements of other shapes are left out). `nodeMap` gets one
  // entry per node of `mesh`: its number in the new mesh, or -1 when no
  // split element uses it. A set of another mesh gives an empty mesh.
  static std::unique_ptr<gme_Mesh> BuildMeshSplitElements(bme_Mesh const& mesh, bme_FEMElemList const& elements,
                                                          std::vector<int>& nodeMap);
};
