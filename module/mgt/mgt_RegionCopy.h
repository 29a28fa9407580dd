#pragma once
// Carrying sets and surfaces over to the part made from a merge of instance
// meshes (mgt_MergeMeshes): the assembly's own sets and surfaces, and the
// node and element sets and surfaces of each merged instance's part, every
// entity renumbered through the node and element maps of the merger still in
// the merge cache. Section assignments follow their sets. Every record
// written names the new part itself (instance 1000).
//
// New names: an assembly set's name with "." made "_" (its geometric sets
// give "<name>_N" for their nodes and "<name>_E" for their elements); an
// instance part's set "<instance>_<set>", an internal one
// "_<instance><set>". A name already taken on the new part gets "-1",
// "-2" ... appended, so no copied set replaces another.
#include "cow_String.h"
#include "omu_Varray.h"

class bas_NewModel;
class ftr_FeatureList;
class ftr_PrimaryObject;
class gdy_CompositeHit;
class mgt_MeshMerger;
class ptoK_Part;
class rgnF_MeshSet;
class rgnF_Set;
class rgnK_Region;

// The side code of an element face or edge named by a region ("S1".."S6"
// 100..105, "SPOS" 106, "SNEG" 107, "END1" 108, "END2" 109, "" 111,
// "E1".."E4" 112..115); -1 for any other name.
int mgt_SideCodeOfName(cow_String const& name);

// Both copies below; does nothing without a merger in the merge cache.
void mgt_CopyRgnsFromAssyToPart(ftr_PrimaryObject const* assembly, ptoK_Part* part, bas_NewModel& model);
// Every set and surface of the assembly.
void mgt_CopyAssemblyRegions(ftr_PrimaryObject const* assembly, ptoK_Part* part, bas_NewModel& model);
// One assembly set or surface that is not a node or element set: its nodes
// and elements as sets "<name>_N" and "<name>_E", or, for a surface, a mesh
// surface "<name>" on the renumbered element faces.
void mgt_CopyAssemblyGeomRegion(ftr_PrimaryObject const* assembly, ptoK_Part* part, ftr_FeatureList const& assemblyList,
                                ftr_FeatureList& partList, bas_NewModel& model, rgnF_Set const& set,
                                cow_String const& name);
// The node and element sets and surfaces of each merged instance's part,
// and their section assignments.
void mgt_CopyInstancePartRegions(ftr_PrimaryObject const* assembly, ptoK_Part* part, bas_NewModel const& model);
// A copy of a node or element set or surface, renumbered through the mesh's
// maps (`translateByInstance`: the mesh each record's instance is, records
// of instances the merger does not know left out); the new feature, held by
// the target list, or null when nothing was copied.
rgnF_MeshSet const* mgt_CopyMeshSet(ftr_FeatureList& target, rgnF_MeshSet const& source, bool translateByInstance,
                                    int meshIndex, cow_String const& name);
// The number of entities of the hits that a copy writes.
int mgt_CountMergedHitEntities(mgt_MeshMerger const& merger, gdy_CompositeHit const* const* hits, int count,
                               bool translateByInstance);
// Appends the node (or element) records of one source instance of the
// region, (1000 or 1003, `instanceToWrite`, the mapped number, 116), at
// `position`, advancing it by four each; nothing for an instance the merger
// does not know.
void mgt_AppendRegionRecords(omu_Varray<int>& records, mgt_MeshMerger const& merger, rgnK_Region const& region,
                             bool elements, int instanceToWrite, int sourceInstance, int& position);
