#pragma once
// Facets of one face for free meshing, and the face's surface as a mesher
// evaluates it. The face is faceted on its own (a copy of its topology),
// so the body's display facets stay as they are. Every facet node knows
// where it comes from: a vertex, an edge (with its curve parameter), or the
// face. Nodes the kernel's faceter makes twice (along a seam, along the
// collapsed edge of a pole, at a vertex of a seam) come out once.
#include <array>
#include <memory>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"

struct gml_FacetNode {
  std::array<double, 3> xyz{0.0, 0.0, 0.0};
  double u = 0.0, v = 0.0;
  // gml_VertexKind, gml_CoedgeKind (a node on an edge) or gml_FaceKind.
  int parentKind = gml_FaceKind;
  // The vertex, a coedge of the face on the edge, or the face.
  gml_GeometricComponent const* parent = nullptr;
  double param = -1e8;  // curve parameter on an edge
};

struct gml_FaceFacets {
  std::vector<gml_FacetNode> nodes;
  // Counter-clockwise about the face's normal.
  std::vector<std::array<int, 3>> triangles;
};

// Facets the face. `size` is the facet size the mesher wants (-1 for the
// default: a deflection of 1/100 of the face's box); later attempts facet
// finer in angle so that a retry does not repeat a failed faceting. False
// when the faceter fails.
bool gml_FacetFace(gml_FaceGI const* face, int attempt, double size, gml_FaceFacets& out);

// Points, normals (as the face is oriented) and projections on the face's
// surface.
class gml_FaceSurface : public mem_AllocationOperators {
public:
  explicit gml_FaceSurface(gml_FaceGI const* face);
  gml_FaceSurface(gml_FaceSurface const&) = delete;
  gml_FaceSurface& operator=(gml_FaceSurface const&) = delete;

  gsl_Vector Point(double u, double v) const;
  // Zero at a pole or an apex, where the surface has no normal.
  gsl_Vector Normal(double u, double v) const;
  // The nearest surface point, searched from (u, v), whose parameters are
  // written back.
  gsl_Vector Project(gsl_Vector const& p, double& u, double& v) const;
  bool IsPlane() const { return plane_; }
  // Whether a parameter line through (u, v) across the face shrinks to a
  // point there (within the face's tolerance): an apex or a pole.
  bool Shrinks(double u, double v) const;
  // A plane where it was made: its origin and the unit directions of u and
  // v (a point's parameters are its lengths along them from the origin);
  // false for any other surface.
  bool FlatFrame(gsl_Vector& origin, gsl_Vector& uDir, gsl_Vector& vDir) const;

private:
  BRepAdaptor_Surface adaptor_;
  Handle(ShapeAnalysis_Surface) analysis_;
  bool reversed_ = false;
  bool plane_ = false;
  // A plane where it was made (the face's location is the identity): its
  // points, parameters and derivatives are computed from it directly, with
  // the same functions the kernel's evaluators call for a plane.
  bool flat_ = false;
  gp_Pln flatPlane_;
  // The plane's frame as a transformation to its local coordinates, made
  // once: the local x and y of a point are its parameters.
  gp_Trsf flatToLocal_;
  double tolerance_ = 1e-7;
};
