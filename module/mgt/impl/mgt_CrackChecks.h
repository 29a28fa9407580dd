#pragma once
// The crack checks that the crack-front layers share as well: pick
// kinds and instances of a selection, picked components by type, coedge
// chains, the shell and planar tests of geometry, and the mesh entities
// of node picks.
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "cow_List.h"
#include "gdy_CompositeHit.h"
#include "mgt_CrackValidation.h"

class bme_Mesh;
class msh_PolyCurve;
class shp_Topology;

// Two non-empty composite hits of different pick kinds; with
// `nodesAndElements` a mix of nodes and elements alone does not count.
bool mgt_HasMixedPickKinds(gdy_CompositeHitSet const& hits, bool nodesAndElements);
// Non-empty node hits and element hits together, the first non-empty hit
// one of them.
bool mgt_MixesNodesAndElements(gdy_CompositeHitSet const& hits);
// Every composite hit on the first one's instance (true for null, false
// for an empty set).
bool mgt_HitsOnOneInstance(gdy_CompositeHitSet const* hits);
// The pick kind of the first composite hit (0 for none).
int mgt_FirstPickKind(gdy_CompositeHitSet const& hits);

// The single picked vertex (error 6 unless exactly one entity converts
// to one component, 2 when it is not a vertex).
gml_VertexGI const* mgt_GetPickedVertex(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits,
                                        mgt_CrackErrorType& error);
// Every picked component as a coedge, face or cell; false with error 2
// when nothing converts or a component is of another type. A picked wire
// edge is a null coedge (the edge rules refuse it).
bool mgt_GetPickedCoedges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, mgt_CrackErrorType& error,
                          std::vector<gml_CoedgeGI const*>& out);
bool mgt_GetPickedFaces(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, mgt_CrackErrorType& error,
                        std::vector<gml_FaceGI*>& out);
bool mgt_GetPickedCells(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, mgt_CrackErrorType& error,
                        std::vector<gml_CellGI const*>& out);

// One chain of the coedges, grown from the first: each round attaches the
// first unused coedge (in array order) that meets an end of the chain.
// Null when a round attaches nothing (branches, coedges apart) or a coedge
// is null. A closed loop is a chain.
std::unique_ptr<msh_PolyCurve> mgt_BuildCoedgeChain(gml_CoedgeGI const* const* coedges, int count);
bool mgt_CoedgesFormChain(gml_CoedgeGI const* const* coedges, int count);

// A coedge on a shell face (no cell on either side); a wire coedge lies
// on no face.
bool mgt_IsShellCoedge(gml_CoedgeGI const* coedge);
bool mgt_IsWireCoedge(gml_CoedgeGI const* coedge);
// A solid face bounding the solid (a cell on one side only), and one with
// cells on both sides.
bool mgt_IsSolidOutsideFace(gml_FaceGI const* face);
bool mgt_IsSolidInsideFace(gml_FaceGI const* face);
// Every coedge at the vertex lies on a face without cells.
bool mgt_IsPlanarCrackVertex(gml_VertexGI const* vertex);
// A coedge without a partner (or its own), or whose partner lies on no
// face.
bool mgt_IsShellBoundaryCoedge(gml_CoedgeGI const* coedge);

// The orphan mesh of the first hit's instance, or null.
bme_Mesh const* mgt_CrackOrphanMesh(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits);
// Sets in `out` each listed node that belongs to an element.
void mgt_GetNodesWithElements(bme_Mesh const& mesh, cow_List<int> const& nodes, bme_FEMNodeList& out);
// 1 line-like, 2 planar, 3 solid.
int mgt_GetElementDimensionClass(bme_Mesh const& mesh, int element);
// The accepted solid shapes: hexahedra, tetrahedra and wedges.
bool mgt_IsSolidCrackShape(shp_Topology const& topology);
// The listed node numbers of the mesh as a set (numbers outside it left out).
bme_FEMNodeList mgt_NodeListOf(bme_Mesh const& mesh, cow_List<int> const& ids);
// The nodes of the element set, face set or edge set.
bme_FEMNodeList mgt_NodesOf(bme_FEMList const& list);
