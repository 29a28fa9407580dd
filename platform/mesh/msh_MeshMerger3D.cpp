#include "msh_MeshMerger3D.h"

#include <algorithm>
#include <memory>

#include "msh_MeshMerger2D.h"

msh_Mesh3D* msh_MeshMerger3D::MergeMeshes(std::vector<msh_Mesh const*> const& meshes) {
  merged_ = 0;
  if (std::all_of(meshes.begin(), meshes.end(), [](msh_Mesh const* m) { return !m; })) return nullptr;
  std::unique_ptr<msh_Mesh3D> out(new msh_Mesh3D(0, new msh_NodeData, new bme_ElementData));
  merged_ = msh_JoinMeshes(*out, meshes, tolerance_);
  return out.release();
}
