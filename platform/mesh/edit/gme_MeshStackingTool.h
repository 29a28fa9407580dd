#pragma once
// One stack direction over a connected set of stacked elements.
//
// gme_MeshStackingTool::OrientElements turns the reference element so that
// the reference face is its top (face 1; the bottom is face 0), then grows
// over the listed hexahedra and wedges that share a face with
// an element already turned: across a side face the neighbour's top is its
// face that holds the shared face's top edge (the two nodes of the shared
// face on the turned element's top), across a top face its bottom is the
// shared face, across a bottom face its top is. An element is turned by
// renaming its corners so that the chosen face, in its own turn, becomes
// face 1; the element stays right-handed. A wedge's top is one of its
// triangles: a wedge whose chosen face is a side is not turned and the
// growth stops there. Quadrilaterals stack the same way through their
// edges (edge k joins corners k and k + 1; bottom edge 0, top edge 2, the
// reference an edge of face 0), turned by a turn of their corners. Of
// second order, each edge's midside node follows the two corners it lies
// between.
// Elements outside the list, of other shapes, or not reached stay as they
// are.
#include <vector>

class gme_Mesh;

class gme_MeshStackingTool {
public:
  explicit gme_MeshStackingTool(gme_Mesh& mesh) : mesh_(mesh) {}
  // `elements`: the indices to orient; `reference`: a packed word
  // element * 32 + face * 4 + edge (the face is the reference top; for an
  // edge pick, the face of the edge). Returns the number of elements whose
  // corners were renamed; -1 when the reference is not a face of a
  // hexahedron, a triangle of a wedge or an edge of a quadrilateral of the
  // list.
  int OrientElements(std::vector<int> const& elements, int reference);
  // How many times the last OrientElements reached a wedge through a face
  // that would have to become a quadrilateral top (left unturned).
  int WedgeSidesReached() const { return wedgeSides_; }
  // Whether the reference names a face of one of the elements.
  bool RefEntityInDomain(std::vector<int> const& elements, int reference) const;
  // Whether the elements form one piece through shared faces.
  bool ElemDomainIsConnected(std::vector<int> const& elements) const;

private:
  gme_Mesh& mesh_;
  int wedgeSides_ = 0;
};
