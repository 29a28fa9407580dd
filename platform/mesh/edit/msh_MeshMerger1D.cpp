#include "msh_MeshMerger1D.h"

#include <algorithm>
#include <memory>

std::unique_ptr<msh_Mesh1D> msh_MeshMerger1D::MergeMeshes(std::vector<msh_Mesh const*> const& meshes,
                                                          bool vertexNodesOnly,
                                                          mut_MeshMergingTechnique /*technique*/) {
  Forget();
  auto first = std::find_if(meshes.begin(), meshes.end(), [](msh_Mesh const* m) { return m != nullptr; });
  if (first == meshes.end()) return nullptr;
  std::unique_ptr<msh_Mesh1D> out(new msh_Mesh1D((*first)->Id(), std::make_unique<msh_NodeData>(),
                                                 std::make_unique<bme_ElementData>(),
                                                 (*first)->Placement(), (*first)->SpaceDimension()));
  msh_MeshJoiner joiner(*out);
  for (msh_Mesh const* m : meshes)
    if (m) joiner.Append(*m);
  if (vertexNodesOnly) joiner.VertexNodesOnly();
  Finish(joiner, false, false);
  return out;
}
