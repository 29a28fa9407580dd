#pragma once
// rgnK_RegionToSet gathers the entities of several regions and turns them
// into one new set or surface feature of a feature list (the set and
// surface merges, the copies of internal regions). Geometry and mesh are
// never mixed: a region of the other content is refused with
// "Cannot merge the selected sets. All sets must contain either geometry or
// mesh exclusively." (surfaces: the same with "surfaces").
#include <memory>

#include "cow_String.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "mem_AllocationOperators.h"
#include "rgnF_Set.h"

class rgnK_Region;

class rgnK_RegionToSet : public mem_AllocationOperators {
public:
  enum Content { GEOMETRY = 0, MESH = 1, EMPTY = 3 };

  rgnK_RegionToSet(ftr_FeatureList* list, bool surface);
  virtual ~rgnK_RegionToSet() = default;

  // Adds a region's entities (the region's ignored entities apart).
  void AppendRegion(rgnK_Region const& region);
  // Adds geometric hits directly.
  void AppendGeometryHits(gdy_CompositeHitSet const& hits);
  // The new feature, not yet in the list; null when nothing was gathered.
  std::unique_ptr<rgnF_Set> GetNewSet(cow_String const& name, bool internal) const;
  // Builds the feature under `name` and appends it; its id, or -1 when
  // nothing was gathered or the list refused it. A set or surface of that
  // name is replaced only once the new one is in ("Remove", name recorded).
  int ConstructSet(cow_String const& name, bool internal);

  int GetContent() const { return content_; }
  int GetSpace() const { return space_; }
  gdy_CompositeHitSet const& Hits() const { return hits_; }
  gdy_CompositeHitSet const& IgnoredHits() const { return ignored_; }

private:
  [[noreturn]] void Refuse() const;
  ftr_FeatureList* list_;
  gdy_CompositeHitSet hits_;
  gdy_CompositeHitSet ignored_;
  int content_ = EMPTY;
  int space_ = 0;
  bool surface_;
};

// Appends `feature` under `name` to the list. A set replaces the
// set of that name and a surface the surface (a new skin or stringer also a
// skin or stringer surface); the other kind is never touched. The old one is
// replaced only once the new feature is in: it is deleted and ("Remove",
// name) recorded in the change history. Returns the new id, or -1 when the
// list refused the feature or another kind of feature holds the name (the
// old one then stays).
int rgnK_AppendReplacingSet(ftr_FeatureList& list, std::unique_ptr<rgnF_Set> feature, cow_String const& name);
// The set or surface that `feature` would replace under `name`, or null.
rgnF_Set const* rgnK_ReplacedBy(ftr_FeatureList const& list, rgnF_Set const& feature, cow_String const& name);
