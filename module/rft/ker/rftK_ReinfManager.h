#pragma once
// The reinforcement manager of the skin and stringer commands: the changes
// they make (append, remove, rename, bring the mesh in line) beside the
// queries of the feature framework's interface, here with the model name
// the repositories pass. Every operation does nothing; a part's manager
// overrides them. The commands reach it through the object they run on
// (rftK_GetReinfManager).
#include "ftr_PrimaryObject.h"
#include "ftr_ReinfManager.h"

class rftK_ReinfManager : public ftr_ReinfManager {
public:
  rftK_ReinfManager();
  rftK_ReinfManager(rftK_ReinfManager const&) = default;
  rftK_ReinfManager& operator=(rftK_ReinfManager const&) = default;
  ~rftK_ReinfManager();

  virtual void AppendReinforcement(ftr_PrimaryObject*, int, cow_String const&, bool) {}
  virtual void RemoveReinforcement(ftr_PrimaryObject*, cow_String const&, bool) {}
  virtual void RenameReinforcement(ftr_PrimaryObject*, cow_String const&, cow_String const&, bool) {}
  virtual void UpdateMeshForReinforcements(ftr_PrimaryObject*) {}
  virtual void NumReinforcements(ftr_PrimaryObject const*, unsigned&, unsigned&, cow_String, int) const {}
  virtual void GetReinforcementNames(ftr_PrimaryObject const*, cow_List<cow_String>&, cow_List<cow_String>&,
                                     cow_String, bool, int) const {}
  using ftr_ReinfManager::GetReinforcementNames;
  using ftr_ReinfManager::NumReinforcements;
};

// The object's manager as the commands use it (null when it has none of
// this kind). The root assembly holds none of its own: its skins and
// stringers are kept by the manager installed for it, which works on the
// entries its feature list keeps under 1000 as a part's does.
rftK_ReinfManager* rftK_GetReinfManager(ftr_PrimaryObject& object);
rftK_ReinfManager const* rftK_ConstGetReinfManager(ftr_PrimaryObject const& object);
// Installs the root assembly's manager (stateless, living for the process).
void rftK_InstallAssemblyReinfManager(rftK_ReinfManager* manager);
