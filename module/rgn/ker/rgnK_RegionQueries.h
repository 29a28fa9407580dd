#pragma once
// Questions about regions and sets: node coordinates of a region per
// instance, unique ids, the dimensions the instances' geometry or meshes
// hold, internal sets and surfaces by name prefix, whether a surface already
// covers an entity, whether hit records lie in one instance; and the set of
// the entities of one colour.
#include "cow_2DArray.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gml_InstanceGC.h"
#include "omu_Varray.h"
#include "rgnK_Region.h"

// Node coordinates by instance id, one row (x, y, z) per node in ascending
// node order. The platform places instances without a transform, so the
// global and local frames agree.
using rgnK_CoordTable = cow_Map<int, cow_2DArray<double>>;
rgnK_CoordTable rgnK_GetNodalCoords(rgnK_Region const& region, ftr_PrimaryObject const& object, bool global);
// Centroids by instance id, one row per element id of the region (entity
// class 1001 element edges, 1002 element faces, 1003 elements); an edge or
// face is chosen by the digit in its side name ("2", "3", "4" edges 1 to 3,
// "2" to "6" faces 1 to 5, else 0). Rows of entities that cannot be found
// stay zero.
rgnK_CoordTable rgnK_GetElementCentroids(rgnK_Region const& region, ftr_PrimaryObject const& object, int entityClass,
                                         bool sideOption, bool global);
// The face or edge index a side name stands for.
int rgnK_SideIndexFromName(cow_String const& name, bool edge);
// The ids of each instance sorted and unique; returns their total count.
int rgnK_GetUniqueIds(cow_Map<int, cow_List<int>> const& ids, cow_Map<int, cow_List<int>>& out);

// Dimension flags: 1 solid, 2 shell, 4 wire, 8 points only; 0 nothing.
enum rgnK_ParentDim { rgnK_DIM_SOLID = 1, rgnK_DIM_SHELL = 2, rgnK_DIM_WIRE = 4, rgnK_DIM_POINTS = 8 };
int rgnK_GetRegionParentDim(ftr_FeatureList const* list, cow_List<int> const& instances, bool geometry);

// The candidates that begin with the prefix and name an internal set
// (surface), each once, in candidate order.
cow_List<cow_String> rgnK_GetInternalSetNamesWithPrefix(ftr_FeatureList const& list, cow_String const& prefix,
                                                        cow_List<cow_String> const& candidates);
cow_List<cow_String> rgnK_GetInternalSurfNamesWithPrefix(ftr_FeatureList const& list, cow_String const& prefix,
                                                         cow_List<cow_String> const& candidates);

// Whether one of the named surfaces already holds the geometric entity or
// the element face of the mesh record (class, instance, code, side); the
// first such surface's name goes to `name`.
bool rgnK_SurfaceSetExists(ftr_FeatureList const& list, cow_List<cow_String> const& surfaces,
                           gml_InstanceGC const& entity, omu_Varray<int> const& record, cow_String& name);

// A geometric set of the owner's entities that carry the colour; its id, or
// 0 when no entity carries it (the geometry of this platform carries no
// colours yet) or the list refused the set.
int rgnK_CreateColorSet(ftr_FeatureList* list, cow_String const& name, int const* rgb);

// The surfaces that hold the start and the end vertex of an attachment
// line: the first of the named sets (in order) whose geometry holds the
// vertex and beside which a surface of the same name exists; names left
// empty (regions left empty) when none does.
void rgnK_GetAttStartAndEndSurfName(ftr_FeatureList const& list, gml_VertexGI const& start, gml_VertexGI const& end,
                                    cow_List<cow_String> const& setNames, cow_String const& unused,
                                    cow_String& startName, cow_String& endName);
void rgnK_GetAttStartAndEndSurfRegion(ftr_FeatureList const& list, gml_VertexGI const& start,
                                      gml_VertexGI const& end, cow_List<cow_String> const& setNames,
                                      cow_String const& unused, rgnC_Region& startRegion, rgnC_Region& endRegion);

// Adds to the object (a working copy) a geometric set named `name` of the
// attachment points (feature type 96) or lines (97) that the feature
// `featureId` made in the object's own geometry; false, with nothing made,
// for another feature, no geometry, an empty name, a name a set has
// already, or no such attachment.
bool rgnK_CreateSetOnAttachments(ftr_PrimaryObject& object, int featureId, cow_String const& name);

// True when every record lies in the instance of the first (false for none).
bool rgnK_SingleInstance(gdy_HitRecord const** records, int count);
