#pragma once
// Stack orientation of continuum shell and gasket meshes, read from node
// order alone (the rule of bmg_ElemColorTable):
// - first- and second-order hexahedra and wedges stack through their faces:
//   face 0 is the bottom, face 1 the top, the others are sides;
// - first- and second-order quadrilaterals stack in their plane through
//   their edges: edge 0 (corners 0-1) is the bottom, edge 2 (corners 2-3)
//   the top, edges 1 and 3 the sides;
// - other elements do not stack.
// Two stacked neighbours agree when the face (edge) they share is the top
// of one and the bottom of the other, or a side of both whose corners on
// the first one's top are its corners on the second one's top. Anything
// else is a flip: a shared face that is a top or bottom of either (a top
// on a top, a bottom on a bottom, a stack turned on its side) is a flip
// face; a shared side whose top corners differ is a flip edge, named by
// the top edge on it of the lower element. Quadrilaterals give flip edges
// only (their shared edge, named by the lower element). Each search is one
// sweep over the elements on the mesh's face keys or one grouping of the
// quadrilaterals' edges.
#include <memory>
#include <vector>

#include "bmg_ElemColorTable.h"
#include "ftr_EvaluatedRep.h"

class bme_FEMEdgeList;
class bme_FEMFaceList;
class bme_Mesh;

// The stacking role of every element of the mesh.
std::unique_ptr<bmg_ElemColorTable> gme_CompColorCodedElementOrientations(bme_Mesh const& mesh);

// Adds the flip faces (element * 8 + face of the lower element) to
// `faces`; answers how many.
int gme_GetTopFacesWhereOrientationFlips(bme_Mesh const& mesh, bme_FEMFaceList& faces);
// Adds the flip edges (element, face, edge of the lower element) to
// `edges`; answers how many.
int gme_GetTopEdgesWhereOrientationFlips(bme_Mesh const& mesh, bme_FEMEdgeList& edges);
// Both at once, in one sweep over the solids: the lists and counts of the
// two functions above.
struct gme_OrientationFlips {
  int faces = 0;
  int edges = 0;
};
gme_OrientationFlips gme_GetTopFacesAndEdgesWhereOrientationFlips(bme_Mesh const& mesh, bme_FEMFaceList& faces,
                                                                  bme_FEMEdgeList& edges);

// An arrow of a stacked quadrilateral: from its centre towards its top.
struct bmg_StackArrow {
  double point[3];
  double vector[3];
  int instance;
  int element;
};
// The in-plane stack direction of every stacked quadrilateral of the
// meshes, each placed by its instance's transform, `size` long.
std::vector<bmg_StackArrow> bmg_GetInPlaneQuadNormals(std::vector<bme_Mesh const*> const& meshes,
                                                      std::vector<ftr_Transform> const& transforms,
                                                      std::vector<int> const& instances, double size);
