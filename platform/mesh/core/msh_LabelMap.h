#pragma once
// Messages of the mesh kernel, by key.
#include "atr_LabelMap.h"
#include "omi_Singleton.h"

enum msh_LabelEnm {
  msh_MeshAssociation = 1,
  // Progress of the mesh generator.
  msh_RgnMeshProgress = 2,
  msh_RgnMeshProgress_Units = 3,
  msh_MergeProgress = 4,
};

class msh_LabelMap : public atr_LabelMap {
public:
  msh_LabelMap();
  static msh_LabelMap& Instance() { return *omi_Singleton<msh_LabelMap>::Instance(); }
  // The text of the key; empty for a key not in the table.
  static atr_String LabelString(char const* key) { return Instance().atr_LabelMap::LabelString(key); }
};
