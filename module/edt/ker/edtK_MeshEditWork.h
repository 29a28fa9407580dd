#pragma once
// The frame every mesh edit runs in, and the helpers that turn picks into
// index lists and back.
#include "cow_List.h"
#include "gdy_CompositeHit.h"

class ftr_FeatureList;
class ftr_PrimaryObject;
class gme_Mesh;

class edtK_MeshEditWork {
public:
  explicit edtK_MeshEditWork(ftr_FeatureList* list) : list_(list) {}
  // Takes a copy of the picks; always true.
  bool SetHits(gdy_CompositeHitSet const& hits);
  gdy_CompositeHitSet const& Hits() const { return hits_; }
  ftr_FeatureList* FeatureList() const { return list_; }

  // Deletes the elements of each composite hit, one undoable step per mesh
  // key, in set order: "There is no mesh to edit." for a key without a
  // mesh (keys before it stay edited). Sets keep naming the elements that
  // remain. A step that fails leaves its key's mesh, sets and history as
  // they were.
  void DeleteElements(ftr_PrimaryObject* object, bool deleteUnreferencedNodes);
  // The deletion step on a working mesh: the elements leave the sets and
  // the mesh, with the nodes only they used when asked; the sets of the
  // rest are renumbered. On a generated mesh with `keepAssociation` the
  // query tool moves the associations; an orphan mesh rebuilds its
  // reinforcements.
  void DeleteElementsOfHit(ftr_PrimaryObject* object, gme_Mesh* mesh, gdy_CompositeHit const& elements,
                           bool deleteUnreferencedNodes, bool keepAssociation);

private:
  ftr_FeatureList* list_;
  gdy_CompositeHitSet hits_;
};

// Appends the hit's entity indices in traversal order.
void edtK_HitToIndexList(gdy_CompositeHit const* hit, cow_List<int>& indices);
// Adds each index to the hit, in order.
void edtK_IndexListToHit(cow_List<int> const& indices, gdy_CompositeHit* hit);
// `map` gets `count` entries: -1 for a removed index, else the index less
// the removed ones below it. One pass over the count.
void edtK_BuildIndexMap(cow_List<int> const& removed, cow_List<int>& map, int count);
// The test hook of the allocation failures: "ZENTRO_OUTOFMEMORY_TESTING"
// equal to "ON" throws the out-of-memory error, else
// "ZENTRO_BADALLOC_TESTING" equal to "ON" throws std::bad_alloc.
void edtK_OutOfMemoryTestHook();
