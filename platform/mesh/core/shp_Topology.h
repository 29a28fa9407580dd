#pragma once
// Element topologies and the element-type catalogue.
//
// shp_Topology describes one element type: its name ("C3D8R", "S4R", ...),
// its shape (primitive code), order, family, dimension, and the local node
// lists of its faces and edges, corners first. Face e of a solid is the
// boundary face with local number e; a surface element has one face, the
// element itself; a line element has one face, the line. Edge k of face f
// runs from face corner k to corner k+1 (with the face's k-th mid-side node
// for a second-order type). Element edges list each edge of the element
// once; each has a canonical (face, edge) through which edge lists name it.
//
// Every known type comes from one table in shp_Topology.cpp; Find() looks a
// type up by name and returns null for an unknown name.
#include <cstdint>

// Primitive shape codes.
enum shp_PrimitiveEnum {
  shp_None = 0,
  shp_Line2 = 1,
  shp_Line3 = 2,
  shp_Tri3 = 3,
  shp_Tri6 = 4,
  shp_Quad4 = 5,
  shp_Quad8 = 6,
  shp_Point = 7,
  shp_Hex8 = 8,
  shp_Hex20 = 9,
  shp_Wedge6 = 10,
  shp_Wedge15 = 11,
  shp_Tet4 = 12,
  shp_Tet10 = 13,
  // A pyramid on a quadrilateral base: a solid of none of the basic shapes.
  shp_Pyramid5 = 14
};

// Basic element shapes as the mesh tools count them.
enum gme_BasicElementShape {
  gme_NoShape = 0,
  gme_Hex = 1,
  gme_Tet = 2,
  gme_Wedge = 3,
  gme_Quad = 4,
  gme_Tri = 5,
  gme_Line = 6,
  gme_PointShape = 7
};

// Element families: 0 solid continuum, 1 planar or axisymmetric continuum,
// 2 shell and membrane (surface in space, continuum shells included),
// 3 line (beam, truss, rigid line).
enum shp_Family { shp_Solid = 0, shp_Planar = 1, shp_Shell = 2, shp_LineFamily = 3 };

class shp_Topology {
public:
  static constexpr int MaxFaces = 8;
  static constexpr int MaxFaceNodes = 8;
  static constexpr int MaxFaceEdges = 4;
  static constexpr int MaxEdges = 12;

  char const* Name() const { return name_; }
  shp_PrimitiveEnum Shape() const { return shape_; }
  gme_BasicElementShape BasicShape() const;
  // The topology code of the type as element classes are sorted by shape:
  // 0 point, 1 and 2 lines, 3 and 4 tris, 5 and 6 quads, 8 and 9 hexes,
  // 10 and 11 wedges, 12 and 13 tets (first and second order); 7 a type
  // without primitive shape and 14 a pyramid, neither of a basic shape.
  int TopologyCode() const { return shape_ == shp_Point ? 0 : shape_ == shp_None ? 7 : int(shape_); }
  int Order() const { return order_; }
  int Family() const { return family_; }
  int Dimension() const;
  // A solid-shaped element that acts as a shell (continuum shell).
  bool Is3DShell() const { return family_ == shp_Shell && Dimension() == 3; }
  bool IsSecondOrder() const { return order_ == 2; }
  int NumNodes() const;
  int NumCorners() const;

  int NumFaces() const;
  int NumFaceNodes(int face) const;
  int NumFaceCorners(int face) const;
  // Local node numbers of a face, corners first.
  unsigned char const* FaceNodes(int face) const;
  int NumFaceEdges(int face) const;
  // Local nodes of edge `edge` of face `face` into out (2 or 3 of them);
  // returns the count.
  int FaceEdgeNodes(int face, int edge, int* out) const;
  // Element edge index of edge `edge` of face `face`.
  int FaceEdgeToElementEdge(int face, int edge) const;

  int NumEdges() const;
  int NumEdgeNodes() const { return order_ == 2 ? 3 : 2; }
  // Local node numbers of an element edge: two corners, then the mid node.
  unsigned char const* EdgeNodes(int edge) const;
  // The (face, edge) that names element edge `edge` in edge lists.
  void CanonicalFaceEdge(int edge, int& face, int& faceEdge) const;

  // Global node numbers of face edge (face, edge) of an element with the
  // given connectivity; returns the count.
  int EdgeConnectivity(int const* connectivity, int face, int edge, int* out) const;
  // Reverses the orientation of one element's connectivity in place.
  void ReverseElemConnectivity(int* connectivity) const;

  // The type of a name, or null when the name is not in the catalogue.
  static shp_Topology const* Find(char const* name);
  // Every type of the catalogue, in table order; count through `count`.
  static shp_Topology const* All(int& count);

  struct ShapeTables;  // node, face and edge tables of one primitive shape
  shp_Topology(char const* name, shp_PrimitiveEnum shape, int family);

private:
  char const* name_;
  shp_PrimitiveEnum shape_;
  int order_;
  int family_;
  ShapeTables const* s_;
};
