#pragma once
// The reinforcement module's long-lived objects. The toolset singleton owns
// the Python module "reinforcement" (types "Skin" and "Stringer"), the
// reinforcement Fragment, the mode factory "rft" and the mesh query-and-
// delete service through which the procedures find and delete a part's
// native mesh. It publishes itself
// before it builds them, so that what they do while being built finds it,
// and lives until the process ends; its registrations last from start to
// stop.
#include <memory>

#include "brp_MeshQueryDelete.h"
#include "modC_ModeFactory.h"
#include "omi_Singleton.h"
#include "pyo_Module.h"

class rftK_ReinfFragment;

// The Python module "reinforcement": no functions of its own; it defines
// the types "Skin" and "Stringer" and registers the region highlighter for
// the paths of skins and stringers.
class rftK_PytModule : public pyo_Module {
public:
  rftK_PytModule();
  omu_Owned Copy() const override { return nullptr; }
  static methodTable const methods[];
};

// Makes the module's procedures by mode name, compared exactly:
// "rftK_SkinCreateProc", "rftK_SkinEditProc", "rftK_StringerCreateProc",
// "rftK_StringerEditProc"; any other name answers null. Registered under
// "rft" while the library runs.
class rftK_ModeFactory : public modC_ModeFactory {
public:
  rftK_ModeFactory();
  ~rftK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
};

class rftK_ReinfToolset {
public:
  rftK_ReinfToolset();
  rftK_ReinfToolset(rftK_ReinfToolset const&) = delete;
  rftK_ReinfToolset& operator=(rftK_ReinfToolset const&) = delete;

  rftK_PytModule* PytModule() const { return module_.get(); }
  rftK_ReinfFragment* Fragment() const { return fragment_.get(); }
  rftK_ModeFactory& ModeFactory() { return *factory_; }
  brp_MeshQueryDelete const& MeshQueryDelete() const { return *meshQueryDelete_; }
  // The host's own service in place of the default one (owned).
  void RegisterMeshQueryDelete(std::unique_ptr<brp_MeshQueryDelete> service);
  // The highlighter paths and the mode factory "rft" are registered while
  // the library runs: from each first start to the stop that balances it.
  void Register();
  void Unregister();

private:
  std::unique_ptr<rftK_PytModule> module_;
  std::unique_ptr<rftK_ReinfFragment> fragment_;
  std::unique_ptr<rftK_ModeFactory> factory_;
  std::unique_ptr<brp_MeshQueryDelete> meshQueryDelete_;
};
