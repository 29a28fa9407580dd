#pragma once
// The merges as the rest of the system calls them: node merges of a part's
// or an instance's mesh (listed nodes within a tolerance, or a pair), merges
// of instance meshes into one orphan mesh, their previews, and what a merge
// did. Each call makes a mgt_MeshMerger and leaves it in the merge cache
// (omi_Singleton<mgt_MeshMergerCache>), where the next merge call applies a
// cached preview and callers read the node and element maps.
//
// After a node merge the object's node and element sets and its surfaces
// are rewritten through the merger's maps (skin and stringer sets are left
// alone): a set that held two merged nodes holds the survivor's new number
// twice; an element removed as a duplicate is named by the element it
// repeated. Records of other instances than the merged mesh's are kept.
//
// The previews turn a failed allocation (std::bad_alloc) into
// nex_OutOfMemoryException and, on any other failure, an interruption
// included, leave the cache without the new merger and with the preview
// off. With "ZENTRO_BADALLOC_TESTING" set to "ON" a preview fails as if an
// allocation had.
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "cow_List.h"
#include "gme_MeshModifier.h"
#include "omi_BlkBitVect.h"
#include "omi_Singleton.h"
#include "omu_Varray.h"

class asoF_PartInstance;
class bme_Mesh;
class ftr_PrimaryObject;
class gdy_CompositeHit;
class gme_Mesh;
class mgt_MeshMerger;
class ome_Mesh;
class rgnF_MeshSet;

// The last merger, and whether it holds a preview still to be applied.
class mgt_MeshMergerCache {
public:
  mgt_MeshMergerCache();
  ~mgt_MeshMergerCache();
  // Deletes the merger and turns the preview off.
  void ClearData();
  // Deletes the held merger and holds this one; the preview flag stays.
  void SetMerger(std::unique_ptr<mgt_MeshMerger> merger);
  mgt_MeshMerger* GetMerger() const { return merger_.get(); }
  bool IsPreviewActive() const { return previewActive_; }
  void SetPreviewActive(bool on) { previewActive_ = on; }

private:
  std::unique_ptr<mgt_MeshMerger> merger_;
  bool previewActive_ = false;
};

// Instance meshes into one orphan mesh (mode 0 boundary nodes, 1 all
// nodes, 2 none), owned by the caller. With a preview active, the preview's
// merge, whatever the arguments.
std::unique_ptr<ome_Mesh> mgt_MergeMeshes(asoF_PartInstance const* const* instances, unsigned count, double tolerance,
                                          bool removeDuplicates, gme_MergeNodesEnm mode);
void mgt_PreviewMergeMeshes(asoF_PartInstance const* const* instances, unsigned count, double tolerance,
                            bool removeDuplicates, bool boundaryOnly);
// The preview of a merge of the object's listed instances (or of the part
// itself); the merged-node lists, one per identifier in list order.
omu_Varray<int> const* mgt_GetPreviewMergedNodes(ftr_PrimaryObject const* object, cow_List<int>& ids,
                                                 double tolerance, bool removeDuplicates, bool boundaryOnly);
// With a preview active: appends the sources' identifiers (none for a node
// preview) and gives the merged-node lists; else null.
omu_Varray<int> const* mgt_GetPreviewMergedNodes(omu_Varray<int>& ids);
omu_Varray<int> const* mgt_GetPreviewMergedNodes();
// The merged new nodes of the cached merger, preview or not; null without
// a merger or after a merge that kept none (mode 2, node merges).
omu_Varray<int> const* mgt_GetMergedNodes();
// A node-merge preview of the mesh, cached and marked active.
void mgt_PreviewMergedNodes(bme_Mesh const* mesh, cow_List<int>& nodes, double tolerance, bool removeDuplicates,
                            std::unique_ptr<bme_FEMNodeList> restrict);
omu_Varray<int> const* mgt_GetPreviewMergedNodes(bme_Mesh const* mesh, cow_List<int>& nodes, double tolerance,
                                                 bool removeDuplicates, std::unique_ptr<bme_FEMNodeList> restrict);
// Merges the listed nodes of the mesh in place (a cached preview when one
// is active) and rewrites the object's mesh sets.
void mgt_MergeNodes(ftr_PrimaryObject const* object, gme_Mesh* mesh, cow_List<int>& nodes, double tolerance,
                    bool removeDuplicates, std::unique_ptr<bme_FEMNodeList> restrict);
// Merges the pair at its midpoint; nothing when the two share an element.
void mgt_MergeNodes(ftr_PrimaryObject const* object, gme_Mesh* mesh, unsigned first, unsigned second,
                    bool removeDuplicates);
// Sets the elements of the preview faces of the list's native mesh.
void mgt_GetPreviewElements(bme_FEMElemList& list);
// Sets one bit per element class of the mesh that holds a preview element.
void mgt_GetPreviewElementClasses(bme_Mesh const* mesh, omi_BlkBitVect& bits);

// The set's records as composite hits (gdy_SET_HITREC, entity numbers as
// listed): one per run of records of one class, instance and side.
std::vector<std::unique_ptr<gdy_CompositeHit>> mgt_MeshSetHits(rgnF_MeshSet const& set);

// Rewriting of mesh sets after a node merge of the object's mesh that had
// `elementsBefore` elements.
void mgt_UpdateMeshSetsAfterMerge(mgt_MeshMerger const& merger, ftr_PrimaryObject const* object, gme_Mesh* mesh,
                                  int elementsBefore);
// Appends one record (kind, instance, mapped code, the hit's side) per
// entity of the hit at `position`, advancing it by four: nodes through the
// node map, elements through the element map, other kinds through the
// element map when `elements` is set.
void mgt_AppendSetRecords(omu_Varray<int>& records, mgt_MeshMerger const& merger, gdy_CompositeHit const& hit,
                          bool elements, int entityKind, int instanceId, int meshIndex, int& position);
// The same for a surface: element faces and edges keep their face and edge
// parts and follow their element through the element map.
void mgt_AppendSidedSetRecords(omu_Varray<int>& records, mgt_MeshMerger const& merger, gdy_CompositeHit const& hit,
                               int instanceId, int meshIndex, int& position);
