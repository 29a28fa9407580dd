#pragma once
// Keeping mesh sets and surfaces valid after mesh changes. Mesh sets store
// their entities as records (class, instance, entity code, side type) of
// the part's or instance's mesh; mesh editing and the mesh tools call these
// after deleting, splitting, renumbering or adding entities.
#include <vector>

#include "cow_List.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"

class gme_RegenerationData;
class gme_Mesh;
class bme_NodeData;
class bme_ElementData;
class rgnF_MeshSet;

// Removes the picked entities from every node and element set.
void rgnK_RemoveMeshEntitiesFromSets(gdy_CompositeHit const& hit, ftr_FeatureList* list);
void rgnK_RemoveMeshEntitiesFromSets(gdy_CompositeHitSet const& hits, ftr_FeatureList* list);
// The same for entities of a hit kind (gdy_NODE_HIT, gdy_ELEMENT_HIT, ...)
// of the instance, given in increasing order.
void rgnK_RemoveMeshEntitiesFromSets(int kind, int instance, std::vector<int> const& sorted, ftr_FeatureList* list);
// Removes from every node and element set (surfaces included) the records
// of the instance whose entity the instance's mesh no longer has; shows
// "Warning: Mesh sets or surfaces have been invalidated due to changes to
// the mesh." once when any set changed. Returns the number of sets changed.
int rgnK_RemoveMeshEntitiesFromSets(ftr_FeatureList* list, int instance);
// Renumbers the elements of the instance in element sets and surfaces:
// `map[old]` is the new index; records of an element mapped to -1 go. An
// index outside the map throws the list's range error.
void rgnK_MapSetElementIndices(ftr_FeatureList* list, int instance, cow_List<int> const& map);
void rgnK_MapSetElementIndices(ftr_FeatureList* list, int instance, std::vector<int> const& map);
// Renumbers the nodes of the instance in node sets the same way.
void rgnK_MapSetNodeIndices(ftr_FeatureList* list, int instance, cow_List<int> const& map);
// Row r of `oldEntities` lists entities that were split into those of row r
// of `newEntities` (negative entries are fillers). Every set of the class
// (1003 element sets, 1000 node sets, 1001 and 1002 surfaces) that holds
// all of a row's old entities gains its new ones, with the side type of the
// row's first old entity; entities already held are not added again.
void rgnK_AddSplitEntitiesToMeshSets(ftr_FeatureList* list, int instance, cow_List<cow_List<int>> const& oldEntities,
                                     cow_List<cow_List<int>> const& newEntities, int entityClass);
// The same on flat tables of fixed row widths: row r of the old entities is
// `olds[r * oldWidth ...]` (oldWidth entries), of the new ones
// `news[r * newWidth ...]`; both tables hold the same number of rows.
void rgnK_AddSplitEntitiesToMeshSets(ftr_FeatureList* list, int instance, std::vector<int> const& olds, int oldWidth,
                                     std::vector<int> const& news, int newWidth, int entityClass);
// True when a set that the split upkeep above would change for the class
// holds a record of the class on the instance (callers skip building the
// tables of the other classes).
bool rgnK_MeshSetsHoldSplitClass(ftr_FeatureList* list, int instance, int entityClass);
// Appends the new hits' entities to every element (node) set that holds all
// the existing hits, by the kind of the first existing hit; surfaces never.
void rgnK_AppendToSetsContainingHits(gdy_CompositeHitSet const* existing, gdy_CompositeHitSet const* added,
                                     ftr_FeatureList* list);
void rgnK_AppendToSetsContainingHit(gdy_CompositeHit* existing, gdy_CompositeHitSet* added, ftr_FeatureList* list);

// After the instance's mesh was regenerated: every mesh set and surface
// follows its records of the instance through the labels that the data took
// of the mesh before (gme_RegenerationData) onto the entities of the same
// labels now; entities whose label is gone are dropped. Without a mesh for
// the instance the sets fall back to the removal above (with its warning).
// Nothing without a list or data. Returns the number of sets changed.
int rgnK_UpdateMeshSets(ftr_FeatureList* list, int instance, gme_RegenerationData const* data);
// The same for one set, onto the given node and element data (the mesh the
// instance is about to show). True when the set changed.
bool rgnK_UpdateSetByLabels(rgnF_MeshSet& set, int instance, gme_RegenerationData const& data,
                            bme_NodeData const& nodes, bme_ElementData const& elements);
// One mesh surface after a change of element orientation, as
// rgnK_MeshSurfUtils::UpdateMeshSurfaces below does for every surface.
bool rgnK_UpdateSurfaceOrientation(rgnF_MeshSet& set, int instance, gme_Mesh const& mesh,
                                   gme_RegenerationData const& data, bool sides);

// Mesh surfaces after a change of element orientation.
class rgnK_MeshSurfUtils {
public:
  // Every mesh surface of the list on the instance's mesh renames the
  // element faces that the change turned to the face with the same corners
  // (element-face records and element records with face sides); with
  // `sides`, surface elements that were reversed swap side 1 and side 2 so
  // that the surface keeps facing the same way. The list's surfaces are
  // changed in place. Nothing without a list, mesh or data, or for a
  // negative instance. Returns the number of surfaces changed.
  static int UpdateMeshSurfaces(ftr_FeatureList const* list, int instance, gme_RegenerationData const* data,
                                bool sides);
};
