#pragma once
// Measures of faces, edges and vertices that tell where a part's geometry
// makes meshing hard: areas, aspect ratios, the angles at corners and
// along edges, scratch edges and the sides, radius and turning angle of
// blend faces. A measure the geometry cannot give answers false.
#include <array>
#include <memory>
#include <vector>

#include "gml_GeometricModel.h"
#include "gml_Lists.h"

// The face's area, integrated to the relative accuracy given.
double gml_FaceArea(gml_FaceGI const* face, double accuracy);
// The face's area exceeds `area`.
bool gml_FaceAreaGreaterThan(gml_FaceGI const* face, double area);
// The faces of the model whose area is not greater than the threshold less
// the distance resolution, in index order.
void gml_GetSmallFaces(gml_GeometricModel const& model, double threshold, std::vector<gml_FaceGI*>& out);

// The edge-ends at a vertex, one coedge each (a closed edge through the
// vertex gives two); a wire edge gives a null entry.
std::vector<gml_CoedgeGI*> gml_GetVertexCoedges(gml_VertexGI const* vertex);
// The coedge is a seam of its face's closed surface (the face lies on both
// of its sides).
bool gml_IsSurfaceSeam(gml_CoedgeGI const* coedge);
// The coedge is a spike into its face: the face lies on both sides of the
// edge and the loop runs out along it and straight back.
bool gml_IsScratch(gml_CoedgeGI const* coedge);

// Length over width of the face: the rectangle of the same area and outer
// perimeter (1 for faces rounder than a square). False for a face without
// area.
bool gml_GetAspectRatio(gml_FaceGI const* face, double& ratio);
// The angle of the face's material at the vertex between the coedge that
// starts there and the one before it, in (0, 2 pi); pi where the boundary
// runs straight on.
double gml_GetMaterialAngle(gml_VertexGI const* vertex, gml_CoedgeGI const* coedge, gml_FaceGI const* face);
// The angle, in [0, pi], between the coedge and the other edge of the face
// at the vertex (pi where one runs straight on into the other); false when
// the vertex is not an end of the coedge.
bool gml_GetCornerAngle(gml_VertexGI const* vertex, gml_CoedgeGI const* coedge, gml_FaceGI const* face,
                        double& value);
// At a vertex: the angle, in [0, pi], between the first two edges that
// meet there (pi where they run straight on); `count` is the number of
// edge-ends less one. False with fewer than two edge-ends.
bool gml_GetCornerAngle(gml_VertexGI const* vertex, double& angle, int& count);
// Along an edge: pi less the angle between the normals of its first two
// faces at its midpoint (pi where they meet smoothly); `count` is the
// number of faces less one. False with fewer than two faces.
bool gml_GetCornerAngle(gml_CoedgeGI const* coedge, double& angle, int& count);

// A face bounded by both coedges' edges (the first found along the first
// edge), or null.
gml_FaceGI const* gml_GetFaceBoundedByEdges(gml_CoedgeGI const* a, gml_CoedgeGI const* b);
// A vertex that ends both coedges' edges, or null.
gml_VertexGI const* gml_GetVertexBoundedByEdges(gml_CoedgeGI const* a, gml_CoedgeGI const* b);
// The smallest angle of material, in (0, 2 pi), between the two edges
// where they follow each other round a face they both bound; false when
// they nowhere do.
bool gml_GetSmallestMaterialAngle(gml_CoedgeGI const* a, gml_CoedgeGI const* b, double& angle);

// The member faces of a virtual face (empty for any other face).
std::vector<gml_FaceGI const*> gml_VirtualMemberFaces(gml_FaceGI const* face);

// The sides of a blend face: its coedges along each of the two rails
// (sides 0 and 1) and across it (side 2); side 3 stays empty. `count` is
// the number of sides filled; `tangent0` and `tangent1` tell whether the
// face meets its neighbours smoothly along each rail.
struct gml_BlendSides {
  std::array<std::unique_ptr<gml_CoedgeList>, 4> sides;
  int count = 0;
  bool tangent0 = false;
  bool tangent1 = false;
};
// A blend face: a cylinder or torus with one loop, open around its arc,
// meeting a neighbour smoothly along one rail at least; a virtual face
// when each of its member faces is one (the sides gather theirs).
bool gml_GetBlendSides(gml_FaceGI const* face, gml_BlendSides& sides);
// The radius of the face's arc: a cylinder's radius, a torus's minor
// radius; for other faces the smallest radius of curvature at the point
// (with `atPoint`) or at the middle of the face's parameters.
bool gml_GetBlendRadius(gml_FaceGI const* face, gsl_Point const& point, bool atPoint, double& radius);
// The angle (radians) through which a cylinder or torus face turns about
// its arc's centre; for a virtual face the largest of its members'.
bool gml_GetBlendSubtendAngle(gml_FaceGI const* face, double& angle);
