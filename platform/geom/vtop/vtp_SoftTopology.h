#pragma once
// The soft entities of a model and the virtual components they make: a
// virtual face is a set of faces joined across soft edges, bounded by loops
// of the coedges of its children whose edges stay; a virtual edge is a
// chain of edges joined at soft vertices, parameterised by arc length. The
// model's integrator (vtp_SoftTopology) keeps which vertex and edge is soft
// and which feature made it so, by component index, so that it carries to
// copies of the model.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "vtp_VirtualTopology.h"

class vtp_Face : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 9); }
  int Kind() const override { return gml_FaceKind; }
  int DynTypeId() const override { return TypeId(); }
  TopoDS_Shape Shape() const override;

  // Faces joined across soft edges and the loops of the union: coedges of
  // the children whose edges are not soft, each loop in order.
  vtp_Face(std::vector<gml_FaceGI const*> children, std::vector<std::vector<gml_CoedgeGI const*>> loops);

  std::vector<gml_FaceGI const*> const& Children() const { return children_; }
  bool IsChild(gml_FaceGI const* f) const;
  std::vector<std::vector<gml_CoedgeGI const*>> const& Loops() const { return loops_; }
  double Area() const;
  // The union of the children's facets (after the model's GenerateFacets):
  // nodes shared by two children are one node; `faceNode` tells, node by
  // node, whether it lies inside the virtual face (on a soft edge or inside
  // a child) rather than on its boundary. False when a child has no facets.
  bool Facets(std::vector<gsl_Point>& nodes, std::vector<int>& triangles, std::vector<char>& faceNode) const;

private:
  std::vector<gml_FaceGI const*> children_;
  std::vector<std::vector<gml_CoedgeGI const*>> loops_;
};

class vtp_Edge : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 10); }
  int Kind() const override { return gml_EdgeKind; }
  int DynTypeId() const override { return TypeId(); }
  TopoDS_Shape Shape() const override;

  // Edges in chain order, each run along its own sense or against it.
  vtp_Edge(std::vector<gml_EdgeGI const*> children, std::vector<bool> forward);

  int NumChildren() const { return chain_.Size(); }
  gml_EdgeGI const* Child(int i) const { return chain_.Member(i); }
  bool IsChild(gml_EdgeGI const* e) const { return ChildIndex(e) >= 0; }
  int ChildIndex(gml_EdgeGI const* e) const;
  gml_VertexGI const* StartVertex() const { return start_; }
  gml_VertexGI const* EndVertex() const { return end_; }
  // The soft vertices between the children, in chain order.
  std::vector<gml_VertexGI const*> Joints() const;
  double Length() const { return chain_.Length(); }
  // Normalised arc-length position of the child's curve parameter t.
  bool EvaluateParameter(gml_EdgeGI const* child, double t, double& u) const;
  gsl_Point PointAt(double u) const;

private:
  vtp_EdgeChain chain_;
  gml_VertexGI const* start_ = nullptr;
  gml_VertexGI const* end_ = nullptr;
};

// The integrator of a model with soft vertices and edges.
class vtp_SoftTopology : public vtp_VirtualTopology {
public:
  // Soft entities of `model`; the model must outlive it.
  explicit vtp_SoftTopology(gml_GeometricModel const& model) : model_(&model) {}
  // The same soft entities on a copy of the model (same indices), built.
  std::unique_ptr<vtp_SoftTopology> CopyFor(gml_GeometricModel const& copy) const;

  // A vertex or edge made soft; a virtual face or edge answers for the soft
  // entities inside it (the first feature of FeaturesOf).
  bool IsSoft(gml_GeometricComponent const* gc, int& featureId) const override;
  // The features whose soft entities make the virtual face (its soft edges)
  // or edge (its joints), each once in the order first met; for a soft
  // vertex or edge, its own feature.
  std::vector<int> FeaturesOf(gml_GeometricComponent const* gc) const;
  // Children of a virtual face (faces) or virtual edge (edges).
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override;

  // Makes a vertex or an edge (a coedge stands for its edge) soft on behalf
  // of the feature; false for any other component or one of another model.
  bool Soften(gml_GeometricComponent const* gc, int featureId);
  // Makes it hard again; false when it was not soft.
  bool Harden(gml_GeometricComponent const* gc);
  int NumSoft() const { return int(soft_.size()); }

  // Rebuilds the virtual faces and edges from the soft entities; false when
  // a virtual face would have no boundary left (it closes on itself), in
  // which case none is kept.
  bool BuildVirtualComps();
  // The two lists of virtual components: faces, then edges.
  std::vector<gml_GeometricComponent const*> VirtualFaces() const;
  std::vector<gml_GeometricComponent const*> VirtualEdges() const;
  // The virtual face or edge with this child, or null.
  vtp_Face const* FaceOf(gml_FaceGI const* child) const;
  vtp_Edge const* EdgeOf(gml_EdgeGI const* child) const;

private:
  static std::pair<int, int> Key(gml_GeometricComponent const* gc);
  gml_GeometricModel const* model_;
  std::map<std::pair<int, int>, int> soft_;
  std::vector<std::unique_ptr<vtp_Face>> faces_;
  std::vector<std::unique_ptr<vtp_Edge>> edges_;
  std::map<int, int> faceOf_, edgeOf_;  // child index -> list position
};

// Drops the model's virtual topology: every virtual component goes and
// nothing is soft.
void gml_DeleteVirtualTopology(gml_GeometricModel& model);
// The model's soft topology, or null.
vtp_SoftTopology const* vtp_SoftTopologyOf(gml_GeometricModel const* model);
// The features that made the components (each once, in order of the
// components; components no feature made give none).
void gml_GetChildFeatIds(std::vector<gml_GeometricComponent const*> const& children, std::vector<int>& ids);
