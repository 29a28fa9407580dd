#include "msh_MeshMerger.h"

#include <memory>

#include "mut_MesException.h"
#include "omi_BlkBitVect.h"

std::unique_ptr<msh_Mesh> msh_MeshMerger::MergeMeshes(std::vector<msh_Mesh const*> const& meshes,
                                                      std::vector<gml_FaceGI const*> const& incompatibleFaces,
                                                      bool strict) {
  return Merge(meshes, false, incompatibleFaces, strict, nullptr, nullptr, nullptr);
}

std::unique_ptr<msh_Mesh> msh_MeshMerger::MergeMeshes(msh_Mesh const* mesh, msh_Mesh const* existing,
                                                      std::vector<gml_FaceGI const*> const& incompatibleFaces,
                                                      bool strict) {
  return Merge({existing, mesh}, true, incompatibleFaces, strict, nullptr, nullptr, nullptr);
}

std::unique_ptr<msh_Mesh> msh_MeshMerger::MergeMeshes(msh_Mesh const* mesh, msh_Mesh const* existing,
                                                      std::vector<gml_FaceGI const*> const& incompatibleFaces,
                                                      omi_BlkBitVect const& bottomUpFaces,
                                                      omi_BlkBitVect const& targetFaces) {
  return Merge({existing, mesh}, true, incompatibleFaces, false, &bottomUpFaces, &targetFaces, nullptr);
}

std::unique_ptr<msh_Mesh> msh_MeshMerger::MergeBottomUpMesh(msh_Mesh const* mesh, msh_Mesh const* existing,
                                                            std::vector<gml_FaceGI const*> const& incompatibleFaces,
                                                            omi_BlkBitVect const& bottomUpFaces,
                                                            omi_BlkBitVect const& targetFaces,
                                                            std::vector<int> const& newToPartNodes) {
  return Merge({existing, mesh}, true, incompatibleFaces, false, &bottomUpFaces, &targetFaces, &newToPartNodes);
}

// In the pair forms meshes[0] is the existing mesh and meshes[1] the new.
std::unique_ptr<msh_Mesh> msh_MeshMerger::Merge(std::vector<msh_Mesh const*> const& meshes, bool pair,
                                                std::vector<gml_FaceGI const*> const& faces, bool strict,
                                                omi_BlkBitVect const* bottomUpFaces, omi_BlkBitVect const* targetFaces,
                                                std::vector<int> const* newToPartNodes) {
  Forget();
  std::unique_ptr<msh_Mesh> out = msh_NewMeshFor(meshes);
  if (!out) return nullptr;
  // Checked before anything is built.
  if (newToPartNodes && meshes[0] && meshes[1])
    for (std::size_t i = 0; i < newToPartNodes->size(); ++i) {
      int target = (*newToPartNodes)[i];
      if (target >= 0 && (int(i) >= meshes[1]->NumNodes() || target >= meshes[0]->NumNodes()))
        NEX_THROW(mut_MesException(atr_String("msh_MeshMerger: a node map refers to a missing node"), false));
    }
  msh_MeshJoiner joiner(*out);
  int inputOf[2] = {-1, -1};
  for (std::size_t k = 0; k < meshes.size(); ++k)
    if (meshes[k]) {
      int input = joiner.Append(*meshes[k]);
      if (k < 2) inputOf[k] = input;
    }
  joiner.ExcludeFaces(faces);
  // The existing mesh's nodes never join each other (a crack stays open,
  // user-placed nodes stay); the new mesh's nodes on faces of bottom-up
  // cells only join the existing mesh's.
  if (pair && inputOf[0] >= 0) joiner.ProtectInput(inputOf[0], 1);
  if (bottomUpFaces && inputOf[1] >= 0) joiner.ProtectFaceSet(inputOf[1], *bottomUpFaces, 2);
  if (targetFaces && inputOf[1] >= 0) joiner.ExcludeFaceSet(inputOf[1], *targetFaces);
  if (newToPartNodes && inputOf[0] >= 0 && inputOf[1] >= 0) {
    for (std::size_t i = 0; i < newToPartNodes->size(); ++i)
      if (int target = (*newToPartNodes)[i]; target >= 0)
        joiner.Force(inputOf[1], int(i), joiner.NodeOffset(inputOf[0]) + target);
  }
  Finish(joiner, strict, true);
  return out;
}
