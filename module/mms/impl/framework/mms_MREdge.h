#pragma once
// The edge region: an edge meshed on its own into two-node line elements
// ("B21") at the seeds of its density, with its vertices and its coedge
// as discrete entities of the line mesh.
#include "mms_MeshRegion.h"

class bme_ElementData;
class dns_EdgeDensity;
class msh_Mesh;
class msh_NodeData;

class mms_MREdge : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MREdge); }

  // Attached and active on the coedge (front side). A wire edge, which has
  // no coedge, is meshed along its own parameter direction.
  explicit mms_MREdge(gml_GeometricComponent const* coedge);
  mms_MREdge(mms_MREdge const&) = delete;
  mms_MREdge& operator=(mms_MREdge const&) = delete;

  // A new edge region on another coedge or edge; any other component
  // throws mut_MesException "mms_MREdge:Data inconsistency detected".
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The line mesh (the caller owns it, the region keeps no copy), or null
  // when the edge has no density.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;

  // One node a seed, in the edge's parameter direction; a closed edge
  // leaves out its last seed, which is its first. Null without a density.
  std::unique_ptr<msh_NodeData> BuildNodes() const;
  // Element i joins nodes i and i + 1; a closed edge's last element joins
  // its last node to node 0. Null without a density.
  std::unique_ptr<bme_ElementData> BuildElements() const;
  void BuildDiscreteTopology(msh_Mesh* mesh) const;
  // The start and end vertex on their end nodes (one vertex on a closed
  // edge), their nodes of kind 3.
  void BuildDiscreteVertices(msh_Mesh* mesh) const;
  // The nodes and elements in the coedge's direction (none for a wire
  // edge, which has no coedge to carry them).
  void BuildDiscreteCoedge(msh_Mesh* mesh) const;

  gml_CoedgeGI const* Coedge() const { return coedge_; }
  gml_EdgeGI const* Edge() const { return edge_; }

private:
  dns_EdgeDensity const* Density() const;
  bool Closed() const;
  // The coedge runs along its edge's parameter direction (a wire edge does).
  bool AlongEdge() const;

  gml_CoedgeGI const* coedge_ = nullptr;
  gml_EdgeGI const* edge_ = nullptr;
};
