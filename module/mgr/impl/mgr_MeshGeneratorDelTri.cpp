// The mesh generator's diagnostic triangulation of its first target face:
// a temporary free-triangle region on the face, partitioned first when
// asked, whose triangulation comes back as a new two-dimensional mesh.
#include <memory>

#include "mgr_MeshGenerator.h"
#include "mgr_MeshGeneratorSteps.h"
#include "mms_MRAutoTri.h"
#include "msh_Mesh.h"

std::unique_ptr<msh_Mesh> mgr_MeshGenerator::DelTriFace(int partition, int mode) const {
  if (targets.empty() || mgr_GeomType(targets.front()) != 2) return nullptr;
  auto const* face = static_cast<gml_FaceGI const*>(targets.front());
  // Detached from the face again when it goes; the face's own regions,
  // seeds and mesh stay as they are.
  mms_MRAutoTri triangulation(face, true);
  if (partition != 0) triangulation.AutoPartition();
  std::unique_ptr<msh_Mesh> mesh(triangulation.GenerateMesh());
  triangulation.SetMesh(nullptr);
  if (mesh && mode == 0) {
    // The triangles alone, without the nodes' ties to the face's topology.
    mesh->SetDvl(nullptr);
    mesh->SetDcel(nullptr);
    mesh->SetDfl(nullptr);
  }
  return mesh;
}
