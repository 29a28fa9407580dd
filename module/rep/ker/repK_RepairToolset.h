#pragma once
// The repair module's long-lived objects, made on first use: the Fragment
// of repair methods on parts and the root assembly, the Python module
// "repair", the mode factory "rep" (registered with the host's registry
// while it lives) and the mesh-query-delete hook the repair procedures ask
// (a plain brp_MeshQueryDelete until another library registers its own).
#include <memory>

#include "brp_MeshQueryDelete.h"
#include "modC_ModeFactory.h"
#include "pyo_Module.h"

class repK_RepairFragment;

// "repair": no functions and no constants.
class repK_PytModule : public pyo_Module {
public:
  repK_PytModule();
  omu_Owned Copy() const override { return nullptr; }
  static methodTable const methods[];
};

// Makes the repair procedures by mode name (whole names, case-sensitive);
// an unknown name makes nothing.
class repK_ModeFactory : public modC_ModeFactory {
public:
  repK_ModeFactory();
  ~repK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
};

class repK_RepairToolset {
public:
  // Publishes itself as the singleton's instance first, so that what it
  // builds already finds it, then makes the Fragment, the Python module,
  // the mode factory and the hook, in that order.
  repK_RepairToolset();
  // Deletes the Python module, the Fragment, the factory, then the hook.
  ~repK_RepairToolset();
  repK_RepairToolset(repK_RepairToolset const&) = delete;
  repK_RepairToolset& operator=(repK_RepairToolset const&) = delete;

  // The instance, made on first use.
  static repK_RepairToolset* Instance();

  repK_RepairFragment* Fragment() const { return fragment_.get(); }
  repK_PytModule* PytModule() const { return module_.get(); }
  repK_ModeFactory& ModeFactory() { return *factory_; }
  brp_MeshQueryDelete& MeshQueryDelete() const { return *hook_; }
  // Deletes the held hook and takes this one over.
  void RegisterMeshQueryDelete(std::unique_ptr<brp_MeshQueryDelete> hook);

private:
  std::unique_ptr<repK_RepairFragment> fragment_;
  std::unique_ptr<repK_PytModule> module_;
  std::unique_ptr<repK_ModeFactory> factory_;
  std::unique_ptr<brp_MeshQueryDelete> hook_;
};
