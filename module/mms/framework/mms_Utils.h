#pragma once
// Sweep and block utilities of the meshing module: whether the user's
// sweep-path property applies and which path a swept region uses, whether
// an entity can be swept more than one way, the logical face groups of a
// cell for sweeping and for a structured hexahedron, full circular cones,
// and the map corners of a face taken from its meshed neighbour.
#include <vector>

#include "cax_MeshControls.h"
#include "cow_List.h"
#include "gml_GeometricComponent.h"
#include "gml_InstanceGC.h"
#include "msh_PolyFace.h"

// Whether the user's sweep-path property can steer the entity's mesh: false
// without the property; a cell unless its revolve region touches the axis
// along that path (hex-dominated topology excepted); a face with an active
// region that is not a revolve with a single path side (quad-dominated
// topology excepted).
bool mms_IsSweepPathPropApplicable(gml_GeometricComponent const* entity, cax_MeshTopology topology);
// The path coedge a swept region of the entity uses; false (coedge null)
// when there is none. A face whose active region is neither swept nor
// revolved tries one of each (deleted again).
bool mms_GetSweepPath(gml_GeometricComponent const* entity, gml_CoedgeGI const*& coedge, bool& sameDirection,
                      cax_MeshTopology topology);
// Whether the entity could also be meshed with another sweep direction: a
// cell with a structured hexahedron region (active or not), a sweepable
// cell that also revolves, whose sweeps do not share end faces or whose
// side faces could be sources; a face a trial face sweep accepts. The
// entity's regions are left as they were.
bool mms_MultiWaySweepRgn(gml_GeometricComponent const* entity, bool allowDegenerate);
// The cell's faces in logical face groups (faces on one surface that share
// an edge), each group split into its connected parts; empty when there is
// no grouping (more than two groups of faces that cannot be sweep sides,
// or a large cell of triangles only).
std::vector<msh_PolyFace> mms_FindFaceGroupsForMeshSweeping(gml_CellGI const* cell);
// A face on a cylinder whose loops cover the whole period round the axis.
bool mms_FaceIsFullCircularCone(gml_FaceGI const* face);
// Whether the two faces lie on the same surface.
bool mms_FacesMatch(gml_FaceGI const* a, gml_FaceGI const* b);

// Whether the cell is a topological hexahedron: its faces in six logical
// faces, in opposite pairs (0, 1), (2, 3), (4, 5). `fourSidedByAngles`
// judges faces without a rectangle region by their corners (angle1, angle2:
// the corner and largest angles in degrees). Throws mut_MesException "Free
// edge detected." when the cell is open at a vertex of a combined group.
bool mms_GetHexCellFaceGroups(gml_CellGI const* cell, std::vector<msh_PolyFace>& groups, bool fourSidedByAngles,
                              double angle1, double angle2);
// The map corners of the face so that it meshes like the structured region
// of the cell on its other side (the corners of a block's rectangle on the
// face, or a midpoint cell's corners of it), else the face's map corners
// (the user's map-region corners, else up to five by angle). With
// `useOriginal` the neighbour is found through the face's original and the
// corners are given as the face's own vertices.
std::vector<gml_VertexGI const*> mms_GetFaceMapCornersFromNeighborCell(gml_CellGI const* cell, gml_FaceGI const* face,
                                                                       bool useOriginal);

// ---- region and selection queries

class ftr_PrimaryObject;
class gdy_CompositeHitSet;
class gml_ScopedGCBitVect;

// Whether the face bounds a region whose mesh can be previewed: every cell
// region beside it previewable (at least one); with both cells there and
// `anyPreviewable` clear, only between two bottom-up regions. False for
// anything but a face.
bool mms_OnBoundaryOfPreviewableRegion(gml_GeometricComponent const* entity, bool anyPreviewable);
// Whether the coedge bounds freely meshed elements: on a shell face, free
// triangles or quad morph without the mapped alternative; otherwise a free
// tetrahedral cell beside the face (front first) that does not map it.
bool mms_CoedgeBoundFreeTriTetAF(gml_CoedgeGI const* coedge);
// Whether every region of highest dimension touching the entities supports
// adaptive remeshing; allowStructured tells whether one of them allows
// structured algorithms.
bool mms_AllRegionsSupportAdaptivity(cow_List<gml_InstanceGC> const& entities, bool& allowStructured);
// Whether the virtual topology of a face or cell (its virtual faces and
// their virtual coedges) was combined on the part and on the assembly.
void mms_AssyEntityCombinedOnPartOrAssy(gml_GeometricComponent const* entity, bool& onPart, bool& onAssembly);
// Whether the picked faces all belong to the cell and to the first hit's
// instance; the other hits go to offenders.
bool mms_ConsistentFacesWithCell(ftr_PrimaryObject const* part, gdy_CompositeHitSet const* hits,
                                 gml_CellGI const* cell, cow_List<gml_InstanceGC>& offenders);
// The picked faces, in hit order.
std::vector<gml_FaceGI const*> mms_GetFaces(ftr_PrimaryObject const* part, gdy_CompositeHitSet const* hits);
// Every entity a reinforcement of the part lies on, under the
// reinforcement's set id (skins first, then stringers).
void mms_GetReinforcementGCs(ftr_PrimaryObject const* part, unsigned selector, gml_ScopedGCBitVect& result);
