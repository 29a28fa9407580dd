#pragma once
// Utilities of the meshing framework: the logical face groups of a cell
// for sweeping, whether two faces lie on one surface, and region and
// selection queries that need no technique. The queries that read a
// technique are in mms_ChoiceQueries.h, the block utilities in
// mms_MappedUtils.h, the map corners from a neighbour in mms_MapCorners.h.
#include <vector>

#include "cax_MeshControls.h"
#include "cow_List.h"
#include "gml_GeometricComponent.h"
#include "gml_InstanceGC.h"
#include "msh_PolyFace.h"

// The cell's faces in logical face groups (faces on one surface that share
// an edge), each group split into its connected parts; empty when there is
// no grouping (more than two groups of faces that cannot be sweep sides,
// or a large cell of triangles only).
std::vector<msh_PolyFace> mms_FindFaceGroupsForMeshSweeping(gml_CellGI const* cell);
// Whether the two faces lie on the same surface.
bool mms_FacesMatch(gml_FaceGI const* a, gml_FaceGI const* b);

// ---- region and selection queries

class ftr_PrimaryObject;
class gdy_CompositeHitSet;
class gml_ScopedGCBitVect;
class vtp_Face;

// Whether the face bounds a region whose mesh can be previewed: every cell
// region beside it previewable (at least one); with both cells there and
// `anyPreviewable` clear, only between two bottom-up regions. False for
// anything but a face.
bool mms_OnBoundaryOfPreviewableRegion(gml_GeometricComponent const* entity, bool anyPreviewable);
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

// The virtual face over the face, which free triangle meshing takes as one
// face (its children may lie on different surfaces), or null; null too when
// the carrier's region is neither free triangles nor, on one plane, quad
// morphing of them. The carrier is the first child with coedges joined at
// soft vertices, else the first child; its region meshes the virtual face
// whole and the other children carry no mesh of their own. `onePlane`
// tells whether all the children lie on one plane facing one way.
vtp_Face const* mms_WholeVirtualFace(gml_FaceGI const* face, gml_FaceGI const** carrier = nullptr,
                                     bool* onePlane = nullptr);
// Whether the face is such a child but not the carrier.
bool mms_MeshedWithAnotherFace(gml_FaceGI const* face);
