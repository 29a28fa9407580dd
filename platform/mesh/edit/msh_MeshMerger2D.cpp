#include "msh_MeshMerger2D.h"

#include <memory>

#include "msh_MeshJoiner.h"

int msh_JoinMeshes(msh_Mesh& out, std::vector<msh_Mesh const*> const& meshes, double tolerance,
                   std::vector<int>* nodeMap) {
  msh_MeshJoiner joiner(out);
  for (msh_Mesh const* m : meshes)
    if (m) joiner.Append(*m);
  int merged = joiner.Join(tolerance);
  if (nodeMap) *nodeMap = joiner.NodeMap();
  return merged;
}

std::unique_ptr<msh_Mesh2D> msh_MeshMerger2D::MergeMeshes(std::vector<msh_Mesh const*> const& meshes) {
  Forget();
  if (meshes.empty()) return nullptr;
  int dim = meshes.front() ? meshes.front()->SpaceDimension() : 3;
  std::unique_ptr<msh_Mesh2D> out(new msh_Mesh2D(0, std::make_unique<msh_NodeData>(),
                                                 std::make_unique<bme_ElementData>(), nullptr, dim));
  merged_ = msh_JoinMeshes(*out, meshes, tolerance_, &nodeMap_);
  return out;
}

std::unique_ptr<msh_Mesh2D> msh_MeshMerger2D::MergeMeshes(std::vector<msh_Mesh const*> const& meshes,
                                                          bool coalesceFaces, bool boundaryNodesOnly,
                                                          mut_MeshMergingTechnique /*technique*/, bool strict) {
  Forget();
  if (meshes.empty()) return nullptr;
  int dim = meshes.front() ? meshes.front()->SpaceDimension() : 3;
  std::unique_ptr<msh_Mesh2D> out(new msh_Mesh2D(0, std::make_unique<msh_NodeData>(),
                                                 std::make_unique<bme_ElementData>(), nullptr, dim));
  msh_MeshJoiner joiner(*out);
  for (msh_Mesh const* m : meshes)
    if (m) joiner.Append(*m);
  if (boundaryNodesOnly) joiner.BoundaryNodesOnly();
  Finish(joiner, strict, coalesceFaces);
  return out;
}

std::unique_ptr<msh_Mesh2D> msh_MeshMerger2D::MergeMeshesNoNewDF(std::vector<msh_Mesh const*> const& meshes,
                                                                 bool dropFaces) {
  std::unique_ptr<msh_Mesh2D> out = MergeMeshes(meshes);
  if (out && dropFaces) out->SetDfl(nullptr);
  return out;
}
