#pragma once
// The manager of a part's skins and stringers. It holds no data of its own:
// it works on the list of reinforcement entries that the part's feature list
// keeps under the owner's id (1000), in the order they were appended, and on
// the part's orphan mesh, whose reinforcement elements it rebuilds when the
// list changes. Instance ids given to it are read as 1000, and the flags of
// the queries are not used.
#include "ftr_PrimaryObject.h"
#include "rftK_ReinfManager.h"
#include "rgnK_Region.h"

class ome_Mesh;
class omu_Arguments;

class ptoK_ReinforcementMgr : public rftK_ReinfManager {
public:
  void NumReinforcements(ftr_PrimaryObject const* part, unsigned& skins, unsigned& stringers, int) const override;
  // Each list sorted.
  void GetReinforcementNames(ftr_PrimaryObject const* part, cow_List<cow_String>& skins,
                             cow_List<cow_String>& stringers, bool, int) const override;
  // In list order.
  void GetReinforcementNamesAndIds(ftr_PrimaryObject const* part, cow_List<cow_String>& skinNames,
                                   cow_List<int>& skinIds, cow_List<cow_String>& stringerNames,
                                   cow_List<int>& stringerIds, bool, int) const override;
  // The same with 1000 for each entry's instance.
  virtual void GetReinforcementNamesAndIds(ftr_PrimaryObject const* part, cow_List<cow_String>& skinNames,
                                           cow_List<int>& skinIds, cow_List<int>& skinInstances,
                                           cow_List<cow_String>& stringerNames, cow_List<int>& stringerIds,
                                           cow_List<int>& stringerInstances, bool, int) const;
  // The geometric components (omu_Varray<gml_GeometricComponent*>, borrowed
  // from the part's model) of the entries of one set id, or of every skin
  // and every stringer. Nothing without a geometric model.
  void GetReinforcementComps(ftr_PrimaryObject const* part, int setId, omu_BaseVarray* out, int) const override;
  void GetReinforcementComps(ftr_PrimaryObject const* part, omu_BaseVarray* skins, omu_BaseVarray* stringers,
                             int) const override;

  // Appends an entry (duplicates allowed) and marks the part changed.
  void AppendReinforcement(ftr_PrimaryObject* part, int setId, cow_String const& name, bool skin) override;
  // Removes the first entry of the kind and name; the part is marked
  // changed whether or not one was there.
  void RemoveReinforcement(ftr_PrimaryObject* part, cow_String const& name, bool skin) override;
  // Drops every entry of the kind named either name and appends one of the
  // new name with the old entry's set id. A name no entry of the kind has
  // changes nothing.
  void RenameReinforcement(ftr_PrimaryObject* part, cow_String const& oldName, cow_String const& newName,
                           bool skin) override;
  // Rebuilds the reinforcement elements of an orphan mesh; a mesh generated
  // on geometry is deleted, since the reinforcements it was made for have
  // changed.
  void UpdateMeshForReinforcements(ftr_PrimaryObject* part) override;
  void NumReinforcements(ftr_PrimaryObject const* part, unsigned& skins, unsigned& stringers, cow_String,
                         int instance) const override {
    NumReinforcements(part, skins, stringers, instance);
  }
  void GetReinforcementNames(ftr_PrimaryObject const* part, cow_List<cow_String>& skins,
                             cow_List<cow_String>& stringers, cow_String, bool flag, int instance) const override {
    GetReinforcementNames(part, skins, stringers, flag, instance);
  }

  // A skin from the "region" argument (a Region object becomes the surface
  // "_" + "name", flagged as a skin) appended to the list; the region,
  // invalid when none resulted (nothing is appended then).
  rgnK_Region CreateSkin(ftr_PrimaryObject* part, omu_Arguments& args);
};

// Rebuilds the reinforcement elements of the part's orphan mesh from the
// element, element-face and element-edge records of its reinforcement mesh
// sets (skins first, then stringers, each in list order). A mesh without
// reinforcement data gets new, empty data. Removed elements leave every set
// of the part; sets of elements numbered after them follow the renumbering.
// Nothing for a null mesh. The part's sets change with the mesh: `part`
// is writable.
void ptoK_BuildOMEReinforcements(ftr_PrimaryObject& part, ome_Mesh* mesh);
// After a replay of a part's feature list alone: the orphan mesh the replay
// gave back (as its feature made it, or as a step of the replay last held
// it) gets the elements of the list's skins and stringers again. Any other
// mesh is left as it is, and so is the list of a part that replays it
// itself (ptoK_PartReplayScope).
void ptoK_FollowOwnerReinforcements(ftr_FeatureList& list);

// While it lives, a replay of the list leaves its reinforcement elements to
// the part replaying it, which builds them once after its replay.
class ptoK_PartReplayScope {
public:
  explicit ptoK_PartReplayScope(ftr_FeatureList const& list);
  ~ptoK_PartReplayScope();
  ptoK_PartReplayScope(ptoK_PartReplayScope const&) = delete;
  ptoK_PartReplayScope& operator=(ptoK_PartReplayScope const&) = delete;

private:
  ftr_FeatureList const* previous_;
};
