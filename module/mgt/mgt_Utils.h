#pragma once
// Questions about a part object and its meshes that the mesh tools, the
// mesh generator, virtual topology and mesh editing ask before they act:
// whether the part, or any active part instance of the assembly, has a
// mesh, a native mesh, cells, shell faces, virtual topology; which picked
// or listed components are meshed or partially meshed, or make up an entire
// part; which meshes a region's geometry carries and must lose; how
// reinforcements are named. The object-level tests walk the object's mesh
// part array of active entries, so suppressed and failed instances never
// count. Nothing here throws: a missing object, mesh, array, model or
// manager answers false, 0, null or an empty string.
#include "cow_List.h"
#include "cow_String.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_InstanceGC.h"
#include "omu_Varray.h"
#include "rgnC_Region.h"

class bas_NewModel;
class gme_Mesh;
class gml_CellGI;
class gml_CoedgeGI;
class gml_FaceGI;
class gml_GeometricModel;
class gml_VertexGI;
class mgt_MeshPart;
class msh_Mesh;

using mgt_GCArray = omu_Varray<gml_GeometricComponent*>;

// Object-level tests.
bool mgt_POHasMesh(ftr_PrimaryObject const* po);
// Sets `native` when some entry has a native mesh with nodes and `orphan`
// when some entry is an orphan-mesh part or instance (neither is cleared);
// answers native or orphan.
bool mgt_POHasMesh(ftr_PrimaryObject const* po, bool& native, bool& orphan);
bool mgt_POHasNativeMesh(ftr_PrimaryObject const* po);
// 1 for a part, the number of active part instances for the assembly.
int mgt_NumberOfPartsInPO(ftr_PrimaryObject const* po);
int mgt_NumberOfCellsInPO(ftr_PrimaryObject const* po);
// The meshable regions of a model: cells, shell faces and wire edges.
int mgt_NumberOfRegionsInGM(gml_GeometricModel const* gm);
int mgt_NumberOfRegionsInPO(ftr_PrimaryObject const* po);
// The one cell of the object (with its entry's id), or null when it has
// none or more than one.
gml_CellGI const* mgt_GetSingleCell(ftr_PrimaryObject const* po, unsigned& id);
bool mgt_HasCells(ftr_PrimaryObject const* po);
// Some entry with geometry has shell faces; with `orphanToo`, also an
// orphan mesh with an element whose normal can be flipped.
bool mgt_HasShellFaces(ftr_PrimaryObject const* po, bool orphanToo);
bool mgt_HasVirtualTopology(ftr_PrimaryObject const* po);
// Some native mesh holds the boundary elements of a mesh preview.
bool mgt_POHasBoundaryMesh(ftr_PrimaryObject const* po);
// Some cell carries a bottom-up mesh region.
bool mgt_AllowMeshTechBndrFaces(ftr_PrimaryObject const* po);
bool mgt_AllowMeshTechBndrFaces(gml_GeometricModel const* gm);
// Whether the geometry of the object (for the assembly: the assembly's and
// that of every active instance) is in memory.
bool mgt_POIsFullyLoaded(bas_NewModel const& model, ftr_PrimaryObject const& po);
// The feature id of the active part instance of that name; 0 when there is
// none.
unsigned mgt_GetPartInstanceId(ftr_PrimaryObject const* po, cow_String const& name);

// Selections.
void mgt_GetGCs(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, cow_List<gml_InstanceGC>& out);
// The first picked edge (as a coedge) or vertex; null when there is none.
gml_CoedgeGI const* mgt_GetCoedge(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits);
gml_VertexGI const* mgt_GetVertex(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits);
bool mgt_PartiallyMeshed(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits);
bool mgt_GCsMeshed(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits);
// Appends each instance id of the list that `ids` does not hold yet, in
// order of first appearance.
void mgt_GetInstanceIds(cow_List<gml_InstanceGC> const& list, omu_Varray<int>& ids);

// Meshed and partially meshed.
bool mgt_GCsMeshed(msh_Mesh const* mesh, mgt_GCArray const& gcs);
bool mgt_GCsMeshed(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list);
// True when some listed entity is partially meshed, or some are meshed and
// others not.
bool mgt_PartiallyMeshed(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list);
bool mgt_CoedgesArePartiallyMeshed(mgt_MeshPart const& part, gml_GeometricComponent const* gc, bool& meshed);
// True when some listed component has a native mesh of its own or, without
// `ownOnly`, carries a skin or stringer of one; when none has a native mesh,
// when the discrete faces of its mesh refer to a listed cell.
bool mgt_RegionsHaveMesh(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list, bool ownOnly);
// Every highest-dimension component of the first component's model is
// among the given ones; false for none given.
bool mgt_EntirePartSelected(gml_GeometricComponent const* const* gcs, unsigned n);
bool mgt_EntirePartSelected(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list);
// The highest-dimension components of the model: its cells, else its
// faces, else its edges (a coedge each where it has one), else its vertices.
std::vector<gml_GeometricComponent const*> mgt_HighestDimGCs(gml_GeometricModel const& gm);

// The four tests of partial meshing on one native mesh; each clears
// `meshed` first and answers whether the entity is partially meshed.
bool mgt_FacePartiallyMeshed(msh_Mesh const* mesh, gml_FaceGI const* face, bool& meshed);
bool mgt_CoedgePartiallyMeshed(msh_Mesh const* mesh, gml_CoedgeGI const* coedge, bool& meshed);
// The coedge and its partners (an edge of a face model; a wire edge alone).
bool mgt_EdgePartiallyMeshed(msh_Mesh const* mesh, gml_GeometricComponent const* edge, bool& meshed);
bool mgt_VertexPartiallyMeshed(msh_Mesh const* mesh, gml_VertexGI const* vertex, bool& meshed);

// Mesh maintenance.
// Deletes the mesh of an id of the object (for an instance of the
// assembly through the instance, which renews its mesh stamp).
void mgt_DeleteMesh(ftr_PrimaryObject& po, int id);
// For a geometric region: deletes the mesh of each instance it covers that
// is meshed on the region's components (orphan meshes never); an instance
// without a mesh has its mesh deleted all the same.
void mgt_DeleteMeshIfNeeded(cow_String const& modelName, ftr_PrimaryObject& po, rgnC_Region const& region);
// Discrete coedges on the coedge's edge (at the vertex) that are marked
// manual but not known to be ordered have their ordering worked out again.
void mgt_UpdateManualDiscreteCoedgesAtCoedge(ftr_PrimaryObject* po, unsigned id, gml_CoedgeGI const* coedge);
void mgt_UpdateManualDiscreteCoedgesAtVertex(ftr_PrimaryObject* po, unsigned id, gml_VertexGI const* vertex);

// Regions and reinforcements.
// The components in instance `id` of the regions that cover exactly that
// instance; a region covering several instances ends the walk.
void mgt_GetInstGCs(cow_List<rgnC_Region> const& regions, ftr_PrimaryObject const* po, cow_String const& modelName,
                    unsigned id, mgt_GCArray& out);
cow_String mgt_GetReinfNameFromId(ftr_PrimaryObject const* po, unsigned instanceId, unsigned reinfId, bool& isSkin);
unsigned mgt_GetReinfIdFromName(ftr_PrimaryObject const* po, unsigned instanceId, cow_String const& name, bool isSkin);
// The regions (cells, shell faces, wire edges) that hold each component,
// each added once.
void mgt_GetRegionsOfGCs(mgt_GCArray const& gcs, mgt_GCArray& out);

// Preview and geometry helpers.
// Triangles (set from 0) and quadrilaterals (added on) of the preview
// elements of a native mesh.
void mgt_CountPreviewElements(gme_Mesh const* mesh, int& triangles, int& quadrilaterals);
void mgt_MinMax(double a, double b, double& min, double& max);
// The closed intervals [a0, a1] and [b0, b1] share a point.
bool mgt_IntervalsOverlap(double a0, double a1, double b0, double b1);

// Failures.
// Throws nex_OutOfMemoryException from here: the mesh tools' report of an
// allocation that failed.
[[noreturn]] void mgt_ThrowOutOfMemory();
// The environment variable is "ON" exactly: a simulated failure of its
// kind is asked for ("ZENTRO_OUTOFMEMORY_TESTING", "ZENTRO_BADALLOC_TESTING").
bool mgt_SimulatedFailure(char const* variable);
