#pragma once
// Element creation on the meshes of a feature list.
//
// gme_MeshEditor::CreateElement adds one element of a basic shape on
// existing nodes. Its element type is that of the mesh's first class of the
// shape; without one, the default type of the shape for the list's
// modelling space and analysis type (the deformable default where the
// analysis type takes none, as on analytic rigid parts), in a class of its
// own. The element is refused (-1, mesh unchanged) when the node count
// does not match the shape, a node is outside the mesh or repeated, or a
// given label (0 or more) is taken.
#include <vector>

#include "cow_String.h"

class bme_ElementData;
class bme_Mesh;
class bme_NodeData;
class ftr_FeatureList;
struct ftr_Theory;
class gme_Mesh;

// The shapes an element can be created in.
enum gme_ElementTypeValues {
  gme_LINE2 = 0,
  gme_LINE3 = 1,
  gme_TRI3 = 2,
  gme_TRI6 = 3,
  gme_QUAD4 = 4,
  gme_QUAD8 = 5,
  gme_TET4 = 6,
  gme_TET10 = 7,
  gme_WEDGE6 = 8,
  gme_WEDGE15 = 9,
  gme_HEX8 = 10,
  gme_HEX20 = 11
};

// The primitive shape (shp_PrimitiveEnum) and node count of a shape; 0
// for a value outside the table.
int gme_ShapePrimitive(int shape);
int gme_ShapeNodeCount(int shape);

// The diagonal along which a quadrilateral (corners C0..C3) is best cut
// into two triangles: 0 for C0-C2, 1 for C1-C3. The measure is the worse
// of the two triangles' shape qualities 4 sqrt(3) A / (l0^2 + l1^2 + l2^2)
// (1 for an equilateral triangle), A signed against the quadrilateral's
// normal so that a triangle turned over scores below 0; the diagonal whose
// worse triangle scores higher wins, C0-C2 on a tie.
int gme_GetOptimumQuadDiagonal(bme_NodeData const& nodes, int const* corners);

class gme_MeshEditor {
public:
  explicit gme_MeshEditor(ftr_FeatureList* list) : list_(list) {}

  // Adds the element to the key's mesh and returns its index; -1 when the
  // key has no mesh or the element is refused. A label below 0 lets the
  // mesh choose the next one. `checkNodes` refuses repeated nodes;
  // `elementClass` names the class to add to (-1: chosen by type);
  // `store` hands the changed mesh back to the list (else the list keeps
  // its mesh and the change is lost, for a dry run).
  int CreateElement(int shape, std::vector<int> const& nodes, int key, int label, bool checkNodes = true,
                    int elementClass = -1, bool store = true);
  // The same on a mesh held by the caller.
  int CreateElement(gme_Mesh& mesh, int shape, std::vector<int> const& nodes, int label, bool checkNodes = true,
                    int elementClass = -1) const;

  // Appends two triangles for each listed quadrilateral (first or second
  // order alike), cut along gme_GetOptimumQuadDiagonal: along C0-C2 into
  // (C0, C2, C3) and (C2, C0, C1), along C1-C3 into (C1, C3, C0) and
  // (C3, C1, C2). A second-order quadrilateral gets a new node D at the
  // diagonal's midpoint, the triangles' midside nodes being (D, M23, M30)
  // and (D, M01, M12), or (D, M30, M01) and (D, M12, M23). The first
  // triangle takes the quadrilateral's label, the second the next free one.
  // The triangles go to the most populated class of the triangle shape,
  // else to a class of the default type, and are the last elements: the
  // i-th quadrilateral's are first + 2i and first + 2i + 1. The
  // quadrilaterals stay. `firstDiagonal[i]` tells whether the i-th was cut
  // along C0-C2; `newNodes[i]` is its new node, or -1. Returns the first
  // triangle, or -1 (mesh unchanged) when an element is not a
  // quadrilateral or no triangle class can be made.
  int SplitQuadsIntoTris(gme_Mesh& mesh, std::vector<int> const& quads, std::vector<char>& firstDiagonal,
                         std::vector<int>& newNodes) const;
  // The same, and the quadrilaterals go as deleting them after would: the
  // other elements close up in their order, the triangles follow them (the
  // i-th quadrilateral's are first + 2i and first + 2i + 1, first being the
  // element count less the distinct quadrilaterals). The mesh's elements
  // are written once, what its copies share never copied. Returns first,
  // or -1 (mesh unchanged) as SplitQuadsIntoTris does.
  int ReplaceQuadsWithTris(gme_Mesh& mesh, std::vector<int> const& quads, std::vector<char>& firstDiagonal,
                           std::vector<int>& newNodes) const;

  // Two triangles (first or second order alike) that share a corner edge:
  // `edge` is that edge's index in the first (between its corners edge and
  // edge + 1), `other` the second's corner off it. False when the elements
  // are not triangles of the mesh or share no edge.
  static bool GetTriAdjacencyInfo(gme_Mesh const& mesh, int first, int second, int& edge, int& other);
  // Whether two adjacent triangles run their shared edge the same way
  // (their normals point to opposite sides); false when not adjacent.
  static bool TrisHaveInconsistentNormals(gme_Mesh const& mesh, int first, int second);
  // Whether the listed surface elements (triangles and quadrilaterals;
  // others are passed over) turn one way: every corner edge that two of
  // them share runs in opposite directions in the two. The elements of an
  // edge run the same way in both are appended to `offending` (each once,
  // in increasing order). An edge shared by more than two is not judged.
  static bool ShellsHaveConsistentNormals(gme_Mesh const& mesh, std::vector<int> const& elements,
                                          std::vector<int>& offending);
  // The nodes of the quadrilateral that replaces two adjacent triangles of
  // one order, turning as the first does: the first's corners u, v of the
  // shared edge and p off it, the second's q off it, in the order
  // (u, q, v, p), then for second order the midside nodes of u-q and q-v
  // (the second's), v-p and p-u (the first's). `dropped` gets the shared
  // edge's midside node of second-order triangles. False when the two
  // are not adjacent triangles of one order.
  static bool GetQuadNodesBoundingMergedTris(gme_Mesh const& mesh, int first, int second, std::vector<int>& nodes,
                                             std::vector<int>& dropped);
  // Appends that quadrilateral, with the first triangle's label, to the
  // most populated class of its shape (else one of the default type) and
  // returns its index (the old element count); the triangles stay. -1 (mesh
  // unchanged) when the two cannot be combined or no class can be made.
  int CreateQuadToReplaceTris(gme_Mesh& mesh, int first, int second) const;

  // The element type a new element of the shape takes in a class of its
  // own on a part of the theory: the default type of the theory, else the
  // deformable default of its space (analytic rigid parts take none), else
  // the three-dimensional deformable one; empty when there is none.
  static cow_String GetDefaultElementType(int shape, ftr_Theory const& theory);

  // The class new elements of the shape (gme_ElementTypeValues) go to: the
  // most populated one of it, else a new one of the default type; -1 when
  // there is none.
  int ClassForShape(gme_Mesh& mesh, int shape) const {
    return ClassFor(mesh, gme_ShapePrimitive(shape), gme_ShapeNodeCount(shape), true);
  }

private:
  static cow_String DefaultType(int primitive, ftr_Theory const& theory);
  // The class to take elements of the primitive with `count` nodes: the
  // first (with `mostPopulated`, the fullest) one of it, else a new one of
  // the default type; -1 when there is no default type.
  int ClassFor(gme_Mesh& mesh, int primitive, int count, bool mostPopulated) const;
  // The same without adding the class: a new one's type goes to
  // `addedTypes`, its number being the element data's class count plus its
  // place there.
  int ClassFor(bme_ElementData const& data, int primitive, int count, std::vector<cow_String>& addedTypes) const;
  ftr_FeatureList* list_;
};
