#pragma once
// asoF_Utils: creating part instances, deciding whether a part may be
// instanced, counting and finding instances, constraints and collectors,
// and keeping the assembly's regions and mesh sets consistent when an
// instance's part or mesh changes. No state.
#include <memory>

#include "asoF_Collector.h"
#include "asoF_PartInstance.h"
#include "gml_BoolMap.h"
#include "omi_BlkBitVect.h"
#include "ptoK_PartRepository.h"

class ftr_PrimaryObject;

// Makes the collector that CreateInstance appends after a new instance
// (asoF_Collector by default; null puts the default back).
using asoF_CollectorMaker = std::unique_ptr<asoF_Collector> (*)(ftr_FeatureList* list, int instanceId);
void asoF_SetCollectorMaker(asoF_CollectorMaker maker);

class asoF_Utils {
public:
  // Part instances of the assembly's list, active or not.
  static int NmrInstances(ftr_PrimaryObject const& assembly);
  // The feature of that id when it is an instance, else null.
  static asoF_Instance const* ConstGetPartInstance(ftr_PrimaryObject const& assembly, int id);
  // Appends a new instance of the part and its collector (with the
  // regenerate-together flag and the transform as pre-transform). A failed
  // append reports "Cannot create part instance." (error level 0); when the
  // collector cannot be appended the instance is deleted again and null is
  // returned. With `fireQuery` the part is recorded as modified.
  static asoF_PartInstance const* CreateInstance(ftr_FeatureList& list, cow_String const& instanceName,
                                                 cow_String const& modelName, ptoK_Part const& part,
                                                 ptoK_PartRepository const& repository, gsl_Matrix const& transform,
                                                 bool dependent, bool regenTogether, bool fireQuery);
  // Whether the part may be instanced so (instanceId -1 for a new instance);
  // on refusal `message` holds why.
  static bool CheckPartValidity(ptoK_PartRepository const& repository, cow_String const& partName,
                                ftr_FeatureList const& list, bool dependent, int instanceId, cow_String& message);
  // Sets in `result` the features that edit any of the given instances.
  static void GetGeometricFeaturesIds(ftr_FeatureList const& list, omi_BlkBitVect const& instances,
                                      omi_BlkBitVect& result);
  // Adds to `result` every instance of each part the given instances use;
  // true when that is the given instances alone.
  static bool InstancesFormCompleteSet(ftr_FeatureList const& list, omi_BlkBitVect const& instances,
                                       omi_BlkBitVect& result);
  // The regions of every instance of the part follow the map.
  static void UpdateInstanceRegions(ftr_FeatureList& list, cow_String const& partName, gml_BoolMap& map);
  // Position constraints (feature type 57) whose movable instance is that
  // id (0: all), and their ids in list order.
  static int NmrConstraints(ftr_FeatureList const& list, int instanceId);
  static cow_List<int> GetConstraintIds(ftr_FeatureList const& list, int instanceId);
  // The first collector of the instance, or null.
  static asoF_Collector const* ConstGetCollector(ftr_FeatureList const& list, int instanceId);
  // The nodes of the instance's mesh plus its free reference points.
  static int NumNodesInMesh(ftr_FeatureList const& list, int instanceId);
};

// After an instance's mesh changed: the assembly's node and element sets on
// that instance are kept, renumbered or emptied of it, and one warning says
// what happened ("Warning: The mesh in instance '%s' has changed and ...",
// "Warning: New nodes or elements have been added to the mesh in instance
// ...", "Warning: Mesh sets or surfaces have been invalidated for instance
// ...", in that priority). Nothing for a negative id.
void asoF_UpdateMeshSets(ftr_FeatureList& list, int instanceId, gme_Mesh const* newMesh);
