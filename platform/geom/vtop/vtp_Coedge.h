#pragma once
// Virtual coedges: a chain of coedges of one loop that meshing treats as
// one combined coedge, because the vertices between them are soft. A
// position on the combined coedge is normalised by arc length: 0 at the
// start of the chain, 1 at its end, as the loop runs.
#include <vector>

#include "gml_GeometricComponent.h"

// Arc-length positions along a chain of edges, each run along its own
// sense (forward) or against it.
class vtp_EdgeChain {
public:
  vtp_EdgeChain(std::vector<gml_EdgeGI const*> edges, std::vector<bool> forward);

  int Size() const { return int(edges_.size()); }
  gml_EdgeGI const* Member(int i) const { return edges_[std::size_t(i)]; }
  bool Forward(int i) const { return forward_[std::size_t(i)]; }
  double Length() const { return total_; }
  // The member at normalised position u of the chain (clamped to 0..1), and
  // in `local` the normalised parameter there on the member along the
  // member's own sense. -1 for an empty chain.
  int MemberAt(double u, double& local) const;
  // The normalised position of the member's curve parameter t.
  double PositionOf(int member, double t) const;
  // The normalised position where the member begins along the chain.
  double StartOf(int member) const;
  // The point at normalised position u.
  gsl_Point PointAt(double u) const;

private:
  std::vector<gml_EdgeGI const*> edges_;
  std::vector<bool> forward_;
  std::vector<double> lengths_;
  double total_ = 0.0;
};

// A coedge of virtual topology over its child coedges, in loop order. It
// runs as the loop does (its sense is forward), from the start of its first
// child to the end of its last.
class vtp_Coedge : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 8); }
  int Kind() const override { return gml_CoedgeKind; }
  int DynTypeId() const override { return TypeId(); }
  // The children's edges, as they are oriented along the chain.
  TopoDS_Shape Shape() const override;

  // Consecutive coedges of one loop, at least one.
  explicit vtp_Coedge(std::vector<gml_CoedgeGI const*> children);

  std::vector<gml_CoedgeGI const*> const& Children() const { return children_; }
  bool IsChild(gml_CoedgeGI const* c) const { return ChildIndex(c) >= 0; }
  // The child's position in the chain (a coedge on the same edge counts as
  // the child), or -1.
  int ChildIndex(gml_CoedgeGI const* c) const;
  gml_FaceGI* Face() const { return children_.front()->Face(); }
  gml_VertexGI* StartVertex() const { return children_.front()->StartVertex(); }
  gml_VertexGI* EndVertex() const { return children_.back()->EndVertex(); }
  // The vertices between the children, in chain order.
  std::vector<gml_VertexGI const*> Joints() const;
  bool IsClosed() const { return StartVertex() == EndVertex(); }
  double Length() const { return chain_.Length(); }

  // The child at normalised position u, and in `local` the normalised
  // parameter on the child's edge along the edge's own sense.
  gml_CoedgeGI const* GetChildAndLocalParam(double u, double& local) const;
  // The normalised position of curve parameter t of the child's edge; false
  // when the coedge is no child.
  bool EvaluateParameter(gml_CoedgeGI const* child, double t, double& u) const;
  // The normalised position of a vertex between two children; false for any
  // other vertex.
  bool EvaluateParameter(gml_VertexGI const* joint, double& u) const;
  gsl_Point PointAt(double u) const;
  // The normalised position of the point of the chain closest to p.
  double ParamOf(gsl_Point const& p) const;

private:
  std::vector<gml_CoedgeGI const*> children_;
  vtp_EdgeChain chain_;
};
