#pragma once
// Builders of the discrete topology of swept and layered meshes: layer
// renumbering, copying and mapping discrete vertices, coedges and faces from
// one mesh to another, discrete faces from node sets, the discrete cell, and
// the face and edge numbers of six-node wedges. None keeps state; "target"
// arrays receive new entities and are the caller's.
#include <vector>

#include "msh_Mesh.h"

class bme_FEMNodeList;

// Ids laid out layer by layer, P per layer; the first K of each layer come
// first and densely, the others follow from `base` on.
void mms_RenumberLayerNodes(int* ids, int count, int base, int perLayer, int keptPerLayer);

void mms_CopyDiscreteVertices(msh_Mesh const* source, msh_DVertexArray* target);
// Source vertices whose geometric vertex the target does not hold yet, with
// their node mapped.
void mms_MergeMappedDiscreteVertices(msh_Mesh const* source, std::vector<int> const& nodeMap,
                                     msh_DVertexArray* target);
// Source vertices whose mapped node is a new node (not below the base
// mesh's node count).
void mms_AppendMappedDiscreteVertices(msh_Mesh const* source, msh_Mesh const* base, std::vector<int> const& nodeMap,
                                      msh_DVertexArray* target);
// The mesh's discrete cells become one cell holding every element.
void mms_BuildDiscreteCell(gml_CellGI const* cell, msh_Mesh3D* mesh);
// One discrete face per discrete face of the reference mesh, on the nodes of
// the matching node set and the element faces that lie on it.
void mms_BuildDiscreteFacesFromNodeLists(gml_CellGI const* cell, msh_Mesh const* reference, bme_Mesh const* mesh,
                                         std::vector<bme_FEMNodeList const*> const& nodeSets,
                                         msh_DFaceArray* target);
// A discrete face on nodes layer * count .. layer * count + count - 1.
void mms_BuildDiscreteFaceOfLayer(gml_CellGI const* cell, gml_FaceGI const* face, int count, bme_Mesh const* mesh,
                                  int layer, msh_DFaceArray* target);
void mms_CopyDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source, msh_Mesh const* combined);
void mms_CopyDiscreteFacesAsCellBoundary(gml_CellGI const* cell, msh_Mesh const* source, msh_Mesh const* combined,
                                         msh_DFaceArray* target);
// Face codes of the six-node elements of every face of the array.
void mms_SetWedgeFaceNumbers(msh_Mesh* mesh, msh_DFaceArray* faces);
// The wedge edge (1 to 9) joining two nodes of an element, in either order;
// 0 when they are not the ends of one edge; 1 for an element that is not a
// six-node wedge.
signed char mms_GetWedgeEdgeNumber(msh_Mesh const* mesh, int element, int a, int b);

// Element faces lying wholly on the node set: element ids and 1-based face
// codes appended; returns the count.
int mms_CollectElemFacesOnNodes(bme_Mesh const* mesh, bme_FEMNodeList const& nodes, std::vector<int>& elements,
                                std::vector<unsigned char>& faceCodes);

// The first element around node a (in the inverse connectivity's order)
// whose connectivity holds both a and b, with the signed code of the edge
// a -> b for hexahedra and wedges (0 for other shapes). False, with element
// 0 and code 0, when no element joins them.
bool mms_FindElemEdgeOfNodes(bme_Mesh const* mesh, int a, int b, int& element, signed char& code);
// True when the coedge, or a coedge of its partner ring on a face of the
// cell, has its component index among the marked ones.
bool mms_CoedgeOrPartnerMarked(gml_CellGI const* cell, gml_CoedgeGI const* coedge, std::vector<bool> const& marked);
// Discrete coedges of the source that the base mesh lacks, mapped onto the
// target mesh's nodes and elements. `faceSlots` is indexed by a face's
// component index (-1: the face has no node set); a coedge whose face has
// none moves to the first partner whose face has one (its nodes reversed
// when that partner starts elsewhere), or is skipped.
void mms_AppendMappedDiscreteCoedges(gml_CellGI const* cell, msh_Mesh const* source, msh_Mesh const* base,
                                     bme_Mesh const* target, std::vector<int> const& nodeMap,
                                     msh_DCoedgeArray* targetArray, std::vector<int> const& faceSlots);
