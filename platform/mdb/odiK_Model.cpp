#include "odiK_Model.h"

#include "ddb_DdbToolset.h"
#include "omi_Singleton.h"

odiK_PartInstance const* odiK_Assembly::FindInstance(cow_String const& name) const {
  auto it = instances_.find(name.Std());
  return it == instances_.end() ? nullptr : &it->second;
}

int odiK_Model::AddMesh(odiK_Mesh const& mesh, cow_String const& partInstanceName) {
  meshes_.Append(mesh);
  instanceNames_.Append(partInstanceName);
  return meshes_.Length() - 1;
}

odiK_Mesh const* odiK_Model::ConstMesh(int index) const {
  return index >= 0 && index < meshes_.Length() ? &meshes_[index] : nullptr;
}

cow_String odiK_Model::MeshIdx2PartInstName(int index) const {
  return index >= 0 && index < instanceNames_.Length() ? instanceNames_[index] : cow_String();
}

odiK_Assembly const* odiK_Model::ConstGetAssembly(cow_String const& name) const {
  auto it = assemblies_.find(name.Std());
  return it == assemblies_.end() ? nullptr : &it->second;
}

ddb_DdbToolset& ddb_DdbToolset::Instance() { return *omi_Singleton<ddb_DdbToolset>::Instance(); }
