#pragma once
// The virtual-topology module's long-lived objects: the Python module
// "virtualTopology", the mode factory "vtc" (registered with the host's
// registry while it lives) and the mesh-query-delete service that the
// module's managers ask before and after they change a part's topology,
// which the host may replace by its own.
#include <memory>

#include "brp_MeshQueryDelete.h"
#include "omi_Singleton.h"

class vtcK_ModeFactory;
class vtcK_PytModule;

class vtcK_VirtualTopoToolset {
public:
  // Builds its parts, and only then publishes itself as the singleton's
  // instance; a failure leaves no instance behind.
  vtcK_VirtualTopoToolset();
  ~vtcK_VirtualTopoToolset();
  vtcK_VirtualTopoToolset(vtcK_VirtualTopoToolset const&) = delete;
  vtcK_VirtualTopoToolset& operator=(vtcK_VirtualTopoToolset const&) = delete;

  vtcK_PytModule* PytModule() const { return module_.get(); }
  vtcK_ModeFactory& ModeFactory() { return *factory_; }
  // The service held, or null once the host registered none in its place.
  brp_MeshQueryDelete* MeshQueryDelete() const { return service_.get(); }
  // Deletes the service held and takes the given one over (null: none).
  void RegisterMeshQueryDelete(std::unique_ptr<brp_MeshQueryDelete> service) { service_ = std::move(service); }

private:
  std::unique_ptr<vtcK_PytModule> module_;
  std::unique_ptr<vtcK_ModeFactory> factory_;
  std::unique_ptr<brp_MeshQueryDelete> service_;
};
