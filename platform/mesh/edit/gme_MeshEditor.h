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

class bme_Mesh;
class ftr_FeatureList;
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

private:
  ftr_FeatureList* list_;
};
