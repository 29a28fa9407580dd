#pragma once
// The mesh-edit module's long-lived objects: the Python module "meshEdit",
// the mode factory "edt" (registered with the host's registry while it
// lives) and the native-mesh query tool (edtK_NativeMeshQueryTool until
// the host registers its own).
#include <memory>

#include "brp_MeshQueryDelete.h"
#include "modC_ModeFactory.h"
#include "omi_Singleton.h"
#include "pyo_Module.h"

// "meshEdit": no functions; the element shapes, the collapse method, the
// offset direction and the offset mesh type as constants.
class edtK_PytModule : public pyo_Module {
public:
  edtK_PytModule();
  omu_Owned Copy() const override { return nullptr; }
  void DefineConstants() override;
  static methodTable const methods[];
};

// Makes the mesh-edit procedures by mode name, compared exactly
// ("edtK_CreateNode" ... "edtK_OffsetSolidMesh"); a name whose procedure
// is not built, or any other name, makes nothing.
class edtK_ModeFactory : public modC_ModeFactory {
public:
  edtK_ModeFactory();
  ~edtK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
  // The mode names, in table order.
  static int NumModeNames();
  static char const* ModeName(int i);
};

class edtK_MeshEditToolset {
public:
  // Builds its parts, then publishes itself as the singleton's instance.
  edtK_MeshEditToolset();
  ~edtK_MeshEditToolset();
  edtK_MeshEditToolset(edtK_MeshEditToolset const&) = delete;
  edtK_MeshEditToolset& operator=(edtK_MeshEditToolset const&) = delete;

  // The instance, made on first use.
  static edtK_MeshEditToolset* Instance();

  edtK_PytModule* PytModule() const { return module_.get(); }
  edtK_ModeFactory& ModeFactory() { return *factory_; }
  brp_MeshQueryDelete& NativeMeshQueryTool() const { return *queryTool_; }
  // Takes the tool over in place of the held one (null keeps it).
  void RegisterNativeMeshQueryTool(std::unique_ptr<brp_MeshQueryDelete> tool);

private:
  std::unique_ptr<edtK_ModeFactory> factory_;
  std::unique_ptr<edtK_PytModule> module_;
  std::unique_ptr<brp_MeshQueryDelete> queryTool_;
};
