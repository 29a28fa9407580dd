#pragma once
// Components of a geometric model: cells, shells, faces, loops, coedges,
// edges and vertices. Each has a 1-based index in its model, fixed for the
// model's life and the same for every model built from the same body. Cells,
// faces, edges and vertices also carry a persistent id that survives
// operations on the body (see gml_GeometricModel). Every component holds an
// attribute chain.
#include <vector>

#include <TopoDS_Shape.hxx>

#include "att_Attrib.h"
#include "cax_GeneratorType.h"
#include "gml_HeldShape.h"
#include "gml_Relations.h"
#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "typ_ArchCompTable.h"

class Bnd_Box;
class gml_GeometricModel;
class gml_CellGI;
class gml_ShellGI;
class gml_FaceGI;
class gml_LoopGI;
class gml_CoedgeGI;
class gml_EdgeGI;
class gml_VertexGI;

// The geometry library's component number.
constexpr int gml_Component = 40;

// Kinds of component. The first four are the kinds every caller tests.
enum gml_ComponentKind {
  gml_NoKind = 0,
  gml_CellKind = 1,
  gml_FaceKind = 2,
  gml_EdgeKind = 3,
  gml_VertexKind = 4,
  gml_CoedgeKind = 5,
  gml_LoopKind = 6,
  gml_ShellKind = 7
};

// Surface kinds of faces.
enum gml_SurfaceKind {
  gml_PlaneSurface = 1,
  gml_CylinderSurface,
  gml_ConeSurface,
  gml_SphereSurface,
  gml_TorusSurface,
  gml_BezierSurface,
  gml_BSplineSurface,
  gml_RevolutionSurface,
  gml_ExtrusionSurface,
  gml_OffsetSurface,
  gml_OtherSurface
};

// Curve kinds of edges.
enum gml_CurveKind {
  gml_NoCurve = 0,  // a degenerate edge
  gml_LineCurve,
  gml_CircleCurve,
  gml_EllipseCurve,
  gml_HyperbolaCurve,
  gml_ParabolaCurve,
  gml_BezierCurve,
  gml_BSplineCurve,
  gml_OffsetCurve,
  gml_OtherCurve
};

// A parameter interval.
struct gml_Range {
  double low = 0.0;
  double high = 0.0;
  double Length() const { return high - low; }
};

// The base of every component.
class gml_GeometricComponent : public att_AttribOwner, public mem_AllocationOperators {
public:
  ~gml_GeometricComponent() override = default;

  virtual int Kind() const = 0;
  virtual int DynTypeId() const = 0;
  bool IsA(int typeId) const { return DynTypeId() == typeId; }

  // 1-based index among the model's components of this kind.
  int GetGCIndex() const { return index_; }
  gml_GeometricModel* Model() const { return model_; }
  // The component of another model this one was copied from (null for none).
  gml_GeometricComponent* PtrOriginalGC() const { return original_; }
  // A link given marks the model as holding links (ResetOriginalGCs).
  void SetOriginalGC(gml_GeometricComponent* gc);
  // The feature that made the component (0 when none is recorded; see
  // gml_CreatorAttrib.h). It travels with the model's copies.
  unsigned CreatingFeature() const { return creator_; }
  void SetCreatingFeature(unsigned feature) { creator_ = feature; }
  // How a sweep made the face (none for other components).
  cax_GeneratorType GetGeneratorType() const;
  // Persistent id (cells, faces, edges and vertices; 0 for the other kinds).
  int PersistentId() const;
  // The kernel shape; edges and faces oriented as their own geometry runs.
  virtual TopoDS_Shape Shape() const;
  gsl_BBox BBox() const;

protected:
  gml_GeometricComponent(gml_GeometricModel* model, int index) : model_(model), index_(index) {}

private:
  gml_GeometricModel* model_;
  int index_;
  unsigned creator_ = 0;
  gml_GeometricComponent* original_ = nullptr;
};

// A solid cell.
class gml_CellGI : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, gml_CellKind); }
  int Kind() const override { return gml_CellKind; }
  int DynTypeId() const override { return TypeId(); }

  gml_Relations<gml_ShellGI> const& Shells() const { return shells_; }
  // Faces of the cell's shells, each once, in index order.
  std::vector<gml_FaceGI*> Faces() const;
  double Volume() const;
  gsl_Point Centroid() const;
  // True when the point lies inside or on the cell (within the tolerance).
  bool Contains(gsl_Point const& p, double tolerance) const;

private:
  friend class gml_GeometricModel;
  using gml_GeometricComponent::gml_GeometricComponent;
  gml_Relations<gml_ShellGI> shells_;
};

// A connected set of faces bounding a cell, or a sheet.
class gml_ShellGI : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, gml_ShellKind); }
  int Kind() const override { return gml_ShellKind; }
  int DynTypeId() const override { return TypeId(); }

  // The cell bounded by the shell (null for a sheet).
  gml_CellGI* Cell() const { return cell_; }
  gml_Relations<gml_FaceGI> const& Faces() const { return faces_; }

private:
  friend class gml_GeometricModel;
  using gml_GeometricComponent::gml_GeometricComponent;
  gml_CellGI* cell_ = nullptr;
  gml_Relations<gml_FaceGI> faces_;
};

// A face. Its normal points out of its front cell; a face bounding one cell
// has that cell in front.
class gml_FaceGI : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, gml_FaceKind); }
  int Kind() const override { return gml_FaceKind; }
  int DynTypeId() const override { return TypeId(); }

  gml_CellGI* PtrFrontCell() const { return front_; }
  gml_CellGI* PtrBackCell() const { return back_; }
  gml_Relations<gml_LoopGI> const& Loops() const { return loops_; }
  std::vector<gml_CoedgeGI*> Coedges() const;
  // Edges of the face, each once, in the order of its coedges.
  std::vector<gml_EdgeGI*> Edges() const;
  std::vector<gml_VertexGI*> Vertices() const;
  gml_ShellGI* Shell() const { return shell_; }

  int SurfaceKind() const;
  bool IsPlanar() const { return SurfaceKind() == gml_PlaneSurface; }
  void ParamRange(gml_Range& u, gml_Range& v) const;
  gsl_Point PointAt(double u, double v) const;
  // Unit normal at (u, v), oriented as the face.
  gsl_Vector NormalAt(double u, double v) const;
  // Unit normal at the point of the face closest to p.
  gsl_Vector NormalAtPoint(gsl_Point const& p) const;
  // The same for many points: the surface's search grid is built once,
  // not once a point (a B-spline face's grid costs milliseconds).
  std::vector<gsl_Vector> NormalsAtPoints(std::vector<gsl_Point> const& points) const;
  // Closest point of the face's surface to p, with its parameters.
  gsl_Point ClosestPoint(gsl_Point const& p, double* u = nullptr, double* v = nullptr) const;
  // The closest points of the surface to many points given in an order
  // that keeps neighbours near (the nodes of a mesh): each search starts
  // by Newton's method from the last point's answer, and searches the
  // surface's grid only when that fails.
  std::vector<gsl_Point> ClosestPoints(std::vector<gsl_Point> const& points) const;
  // Distance from p to the bounded face (infinite when it cannot be found).
  double DistanceTo(gsl_Point const& p) const;
  bool Contains(gsl_Point const& p, double tolerance) const;
  double Area() const;
  gsl_Point Centroid() const;
  // A point inside the face (for pick points and descriptors).
  gsl_Point InteriorPoint() const;
  // Facets of the face after gml_GeometricModel::GenerateFacets: nodes and
  // triangles (three 0-based node numbers each, counter-clockwise about the
  // normal). False when the face has none.
  bool Facets(std::vector<gsl_Point>& nodes, std::vector<int>& triangles) const;

private:
  friend class gml_GeometricModel;
  using gml_GeometricComponent::gml_GeometricComponent;
  gml_CellGI* front_ = nullptr;
  gml_CellGI* back_ = nullptr;
  gml_ShellGI* shell_ = nullptr;
  gml_Relations<gml_LoopGI> loops_;
};

// A closed boundary of a face: its coedges in order along the loop.
class gml_LoopGI : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, gml_LoopKind); }
  int Kind() const override { return gml_LoopKind; }
  int DynTypeId() const override { return TypeId(); }
  TopoDS_Shape Shape() const override { return wire_.Shape(); }

  gml_FaceGI* Face() const { return face_; }
  gml_Relations<gml_CoedgeGI> const& Coedges() const { return coedges_; }
  bool IsOuter() const { return outer_; }

private:
  friend class gml_GeometricModel;
  using gml_GeometricComponent::gml_GeometricComponent;
  gml_FaceGI* face_ = nullptr;
  gml_HeldShape wire_;  // as the face holds it
  bool outer_ = false;
  gml_Relations<gml_CoedgeGI> coedges_;
};

// The use of an edge by a loop, in the sense the loop runs along it. The
// coedges of one edge form a ring through Partner.
class gml_CoedgeGI : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, gml_CoedgeKind); }
  int Kind() const override { return gml_CoedgeKind; }
  int DynTypeId() const override { return TypeId(); }
  // The edge oriented as the coedge runs.
  TopoDS_Shape Shape() const override;

  gml_EdgeGI* Edge() const { return edge_; }
  gml_LoopGI* Loop() const { return loop_; }
  gml_FaceGI* Face() const;
  // The next coedge of the same edge (null when the edge has no other).
  gml_CoedgeGI* Partner() const { return partner_; }
  // True when the coedge runs in the same sense as its edge.
  bool Sense() const { return sense_; }
  gml_CoedgeGI* Next() const { return next_; }
  gml_CoedgeGI* Previous() const { return previous_; }
  gml_VertexGI* StartVertex() const;
  gml_VertexGI* EndVertex() const;

private:
  friend class gml_GeometricModel;
  using gml_GeometricComponent::gml_GeometricComponent;
  // The wire holds the edge as the model's map does, but for its sense:
  // the coedge keeps that alone and touches no kernel shape of its own.
  TopAbs_Orientation orientation_ = TopAbs_FORWARD;
  gml_EdgeGI* edge_ = nullptr;
  gml_LoopGI* loop_ = nullptr;
  gml_CoedgeGI* partner_ = nullptr;
  gml_CoedgeGI* next_ = nullptr;
  gml_CoedgeGI* previous_ = nullptr;
  bool sense_ = true;
};

// An edge. A wire edge bounds no face.
class gml_EdgeGI : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, gml_EdgeKind); }
  int Kind() const override { return gml_EdgeKind; }
  int DynTypeId() const override { return TypeId(); }

  gml_Relations<gml_CoedgeGI> const& Coedges() const { return coedges_; }
  // Faces of the edge, each once.
  std::vector<gml_FaceGI*> Faces() const;
  gml_VertexGI* StartVertex() const { return start_; }
  gml_VertexGI* EndVertex() const { return end_; }
  bool IsWire() const { return coedges_.empty(); }
  // An edge with exactly one coedge (an open boundary of a sheet).
  bool IsFree() const { return coedges_.size() == 1; }
  bool IsDegenerate() const;
  bool IsClosed() const;

  int CurveKind() const;
  gml_Range ParamRange() const;
  gsl_Point PointAt(double t) const;
  // Unit tangent at t along the edge's own sense.
  gsl_Vector TangentAt(double t) const;
  gsl_Point ClosestPoint(gsl_Point const& p, double* t = nullptr) const;
  double DistanceTo(gsl_Point const& p) const;
  bool Contains(gsl_Point const& p, double tolerance) const;
  double Length() const;
  double ArcLength(double t0, double t1) const;
  // Parameter at arc length s from the start (clamped to the range).
  double ParamAtLength(double s) const;
  gsl_Point Midpoint() const;

private:
  friend class gml_GeometricModel;
  using gml_GeometricComponent::gml_GeometricComponent;
  gml_Relations<gml_CoedgeGI> coedges_;
  gml_VertexGI* start_ = nullptr;
  gml_VertexGI* end_ = nullptr;
};

// A vertex.
class gml_VertexGI : public gml_GeometricComponent {
public:
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, gml_VertexKind); }
  int Kind() const override { return gml_VertexKind; }
  int DynTypeId() const override { return TypeId(); }

  gsl_Point Point() const;
  gml_Relations<gml_EdgeGI> const& Edges() const { return edges_; }

private:
  friend class gml_GeometricModel;
  using gml_GeometricComponent::gml_GeometricComponent;
  gml_Relations<gml_EdgeGI> edges_;
};

// The box of a kernel bounding box without its tolerance gap.
gsl_BBox gml_TightBox(Bnd_Box const& box);

// The component as its kind, or null when it is of another kind.
template <class T>
T* gml_Cast(gml_GeometricComponent* gc) {
  return gc && gc->IsA(T::TypeId()) ? static_cast<T*>(gc) : nullptr;
}
template <class T>
T const* gml_Cast(gml_GeometricComponent const* gc) {
  return gc && gc->IsA(T::TypeId()) ? static_cast<T const*>(gc) : nullptr;
}
