#pragma once
#include "cax_MeshControls.h"

// Defaults of the mesher (omi_Singleton<mut_MesherOptions>).
class mut_MesherOptions {
public:
  cax_MeshTopology DefaultCellTopology() const { return cellTopology_; }
  cax_MeshTopology DefaultShellTopology() const { return shellTopology_; }
  cax_MeshAlgorithm DefaultAlgorithm() const { return algorithm_; }
  bool AllowStructuredByDefault() const { return allowStructured_; }
  bool AllowTransitionByDefault() const { return allowTransition_; }
  void SetDefaultCellTopology(cax_MeshTopology v) { cellTopology_ = v; }
  void SetDefaultShellTopology(cax_MeshTopology v) { shellTopology_ = v; }
  void SetDefaultAlgorithm(cax_MeshAlgorithm v) { algorithm_ = v; }
  void SetAllowStructuredByDefault(bool on) { allowStructured_ = on; }
  void SetAllowTransitionByDefault(bool on) { allowTransition_ = on; }
  void Reset() { *this = mut_MesherOptions(); }

private:
  cax_MeshTopology cellTopology_ = 7;
  cax_MeshTopology shellTopology_ = 4;
  cax_MeshAlgorithm algorithm_ = 1;
  bool allowStructured_ = true;
  bool allowTransition_ = true;
};
