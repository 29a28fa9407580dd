#pragma once
// The partition module's long-lived objects: the Python module "partition",
// the Fragment of partition commands on parts and the root assembly, the
// mode factory "spt" (registered with the host's registry while it lives)
// and the mesh query-and-delete service the procedures ask, which the host
// may replace by its own.
#include <memory>

#include "brp_MeshQueryDelete.h"
#include "modC_ModeFactory.h"
#include "omi_Singleton.h"

class sptK_PytModule;
class sptK_PartitionFragment;

// Makes the module's procedures by their class names, compared exactly
// ("sptK_CellSketchProc" ... "sptK_EdgeParameterProc"); any other name
// answers null. Registered under "spt" while it lives.
class sptK_ModeFactory : public modC_ModeFactory {
public:
  sptK_ModeFactory();
  ~sptK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
};

class sptK_PartitionToolset {
public:
  // Builds its parts, and only then publishes itself as the singleton's
  // instance; a failure leaves no instance behind.
  sptK_PartitionToolset();
  ~sptK_PartitionToolset();
  sptK_PartitionToolset(sptK_PartitionToolset const&) = delete;
  sptK_PartitionToolset& operator=(sptK_PartitionToolset const&) = delete;

  sptK_PytModule* PytModule() const { return module_.get(); }
  sptK_PartitionFragment* Fragment() const { return fragment_.get(); }
  sptK_ModeFactory& ModeFactory() { return *factory_; }
  brp_MeshQueryDelete const& MeshQueryDelete() const { return *meshService_; }
  // Takes the service over in place of the held one (null: keeps it).
  void RegisterMeshQueryDelete(std::unique_ptr<brp_MeshQueryDelete> service);

private:
  std::unique_ptr<sptK_PytModule> module_;
  std::unique_ptr<sptK_PartitionFragment> fragment_;
  std::unique_ptr<sptK_ModeFactory> factory_;
  std::unique_ptr<brp_MeshQueryDelete> meshService_;
};
