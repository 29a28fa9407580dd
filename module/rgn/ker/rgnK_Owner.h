#pragma once
// The owner of sets and surfaces as scripting objects address it: a part
// ("mdb.models['M'].parts['P']") or the root assembly
// ("mdb.models['M'].rootAssembly"). Repositories and Set and Surface
// objects keep only the owner's shortcut and resolve it afresh in a
// database at every request: a part's shortcut by the part's identifier
// (the access error once the part is gone), others by their names.
#include "bas_Shortcuts.h"
#include "cow_List.h"
#include "omu_Shortcut.h"
#include "rgnF_Set.h"

class rgnK_Owner {
public:
  explicit rgnK_Owner(omu_Shortcut const& shortcut);
  bool IsValid() const { return !model_.IsEmpty() && (assembly_ || !part_.IsEmpty()); }
  cow_String const& ModelName() const { return model_; }
  cow_String const& PartName() const { return part_; }
  bool IsAssembly() const { return assembly_; }

  // The owner in a database (null when it is not there).
  ftr_PrimaryObject const* Resolve(bas_Mdb const& mdb) const;
  ftr_PrimaryObject* Resolve(bas_Mdb& mdb) const;

private:
  bas_Shortcut<ftr_PrimaryObject> shortcut_;
  cow_String model_;
  cow_String part_;
  bool assembly_ = false;
};

// The part that instance `instanceId` of `owner` instantiates in `mdb`
// (null when the instance or the part is gone).
ftr_PrimaryObject const* rgnK_InstancePart(bas_Mdb const& mdb, ftr_PrimaryObject const& owner, int instanceId,
                                           cow_String const& modelName);
// The feature ids of the part instances of a list, in list order.
cow_List<int> rgnK_InstanceIds(ftr_FeatureList const& list);
// The id of the instance of that name (0 when none).
int rgnK_InstanceIdFromName(ftr_FeatureList const& list, cow_String const& name);

// Set and surface features of a list by id and kind.
cow_List<int> rgnK_GetSetIds(ftr_FeatureList const& list);      // sets, list order
cow_List<int> rgnK_GetSurfaceIds(ftr_FeatureList const& list);  // surfaces, list order
rgnF_Set const* rgnK_GetRegion(ftr_FeatureList const& list, int id);
// The set (not a surface) or the surface of a name, or null.
rgnF_Set const* rgnK_FindSet(ftr_FeatureList const& list, cow_String const& name);
rgnF_Set const* rgnK_FindSurface(ftr_FeatureList const& list, cow_String const& name);
// True for an internal set while debug flag 597 is below 1.
bool rgnK_IsHiddenInternal(rgnF_Set const& set);
// Number of entities a set holds (geometric entities and reference points,
// or mesh records).
int rgnK_NumberOfEntities(rgnF_Set const& set);
// Number of a set's entries that name an entity of the list's geometry (a
// geometric set) or mesh (a mesh set) as it is evaluated now: an entry of a
// body since replaced may name none. -1 when an instance the set covers has
// no geometry or no mesh.
int rgnK_NumberOfNamedEntities(ftr_FeatureList const& list, rgnF_Set const& set);
// Text before the first "." and the rest (empty instance when no dot).
void rgnK_SplitAtFirstDot(cow_String const& text, cow_String& instance, cow_String& name);
