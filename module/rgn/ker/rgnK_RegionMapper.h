#pragma once
// rgnK_RegionMapper: carries geometric sets and surfaces onto new geometry
// after a Boolean operation, with the operation's Boolean map (old
// persistent ids to the new ones they became).
//
// - Instance merge (MapRegions with one map per merged instance): the sets
//   of the assembly that refer to merged instances get the entities those
//   became in the merged instance, in place; with the environment variable
//   "VXM_ASMBOOL_NOUPDATE_SETS" set when the mapper is made, internal sets
//   are copied instead into new internal sets named "<name>_#<next id>".
// - Part to part (MapRegions from a source to a target object): each set of
//   the source is merged into the target's set of the same name or created
//   there; internal sets are renamed "<name>_#<source part number>". The
//   pairs of old and new region references of created sets are recorded.
// - New instances that repeat an existing one get its entities
//   (UpdateInstanceRegions with new instance ids).
// - A part or instance rebuilt in place (UpdatePartRegions,
//   UpdateInstanceRegions with a map): the sets follow their entities onto
//   the new model.
// Failures are reported as warnings; nothing is thrown.
#include <cstdint>
#include <map>
#include <unordered_set>

#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_BoolMap.h"
#include "mem_AllocationOperators.h"
#include "omu_Varray.h"
#include "rgnC_Region.h"
#include "rgnF_Set.h"

class rgnK_RegionMapper : public mem_AllocationOperators {
public:
  rgnK_RegionMapper();
  virtual ~rgnK_RegionMapper();
  rgnK_RegionMapper(rgnK_RegionMapper const&) = delete;
  rgnK_RegionMapper& operator=(rgnK_RegionMapper const&) = delete;

  // A part rebuilt in place: every geometric set of the part's list follows
  // its entities through the map (the map must record what it was given,
  // gml_BoolMap::RecordGiven) onto the part's new model and regenerates.
  // Entities that became nothing are dropped; a split entity is replaced by
  // all its pieces.
  void UpdatePartRegions(ftr_FeatureList& list, gml_BoolMap& map);
  // An instance rebuilt in place: the sets that refer to it follow their
  // entities of that instance through the map (which must record what it
  // was given) onto its new model: `model`, the one it is to show when it
  // has not been regenerated yet, else the one the list holds for it.
  void UpdateInstanceRegions(ftr_FeatureList& list, gml_BoolMap& map, int instance);
  void UpdateInstanceRegions(ftr_FeatureList& list, gml_BoolMap& map, int instance, gml_GeometricModel const& model);
  // Sets that refer to `instance` get the same entities on each new
  // instance (internal sets too with `includeInternal`).
  void UpdateInstanceRegions(ftr_FeatureList& list, int instance, cow_List<int> const& newInstances,
                             bool includeInternal);
  // Instance merge: `maps[k]` maps the entities of the instance feature
  // `merged[k]` onto the instance named `newInstance`.
  void MapRegions(ftr_FeatureList& list, cow_List<gml_BoolMap const*> const& maps,
                  omu_Varray<ftr_Feature const*> const& merged, cow_String const& newInstance, bool deleteOld);
  // Part to part: the sets of `source`, read in `model` (their entities of
  // `instance`, or of the source itself for -1), onto `target`.
  void MapRegions(ftr_PrimaryObject& target, ftr_PrimaryObject const& source, gml_GeometricModel const& model,
                  int instance, gml_BoolMap& map, cow_String const& sourceName, cow_String const& targetName,
                  cow_Map<cow_String, cow_String> const& mergedNames);
  void MapRegions(ftr_PrimaryObject& target, ftr_PrimaryObject const& source, gml_BoolMap& map,
                  cow_String const& sourceName, cow_String const& targetName,
                  cow_Map<cow_String, cow_String> const& mergedNames);

  // One mapper may serve several part-to-part calls onto one target (one
  // call per source map): what it merged into the target's sets stays
  // known, so each call costs what it brings, not the sets' whole size.

  // Old and new references of the sets created in the target, by source name.
  cow_Map<cow_String, cow_List<rgnC_RegionPair>> const& RegionPairs() const { return pairs_; }
  bool UpdatesSets() const { return updateSets_; }
  // The source part's number used in the names of its internal sets; by
  // default its id in the current model database (0 when not found).
  void SetSourceIdNumber(int number) { sourceNumber_ = number; }

private:
  struct Mapped;
  void MapEntries(cow_List<rgnF_GeomEntry> const& entries, gml_GeometricModel const& from, gml_BoolMap const& map,
                  gml_GeometricModel const& to, cow_List<rgnF_GeomEntry>& out) const;
  // Follows the set's entities of the instance through the map into
  // `model`; true when the set changed.
  bool UpdateDescriptors(rgnF_GeomSet& set, gml_BoolMap const& map, int instance,
                         gml_GeometricModel const& model) const;
  void MergeInstance(rgnF_GeomSet const& set, int instance);
  void CreateFromMerge(rgnF_GeomSet const& set, int instance, cow_String const& name);
  void MapToTarget(rgnF_GeomSet const& set, gml_GeometricModel const& model, int instance);
  void MergeIntoTarget(int targetSetId, cow_List<rgnF_GeomEntry> const& entries);
  bool CreateInTarget(rgnF_GeomSet const& set, cow_String const& name, cow_List<rgnF_GeomEntry> const& entries);
  int SourceNumber() const;
  static void KindsDiffer(cow_String const& given, cow_String const& existing);

  ftr_PrimaryObject* target_ = nullptr;
  ftr_PrimaryObject const* source_ = nullptr;
  gml_BoolMap const* map_ = nullptr;
  cow_String sourceName_, targetName_;
  cow_Map<cow_String, cow_String> const* mergedNames_ = nullptr;
  cow_Map<cow_String, cow_List<rgnC_RegionPair>> pairs_;
  cow_List<gml_BoolMap const*> const* maps_ = nullptr;
  cow_Map<int, int> mergedInstances_;
  int instance_ = -1;
  bool updateSets_ = true;
  // The entries (kind, index and side packed) each target set holds, by
  // set id, for the sets merged into so far; cleared for another target.
  std::map<int, std::unordered_set<std::uint64_t>> held_;
  ftr_PrimaryObject const* heldTarget_ = nullptr;
  bool deleteOld_ = false;
  int sourceNumber_ = -1;
  ftr_FeatureList* list_ = nullptr;
};
