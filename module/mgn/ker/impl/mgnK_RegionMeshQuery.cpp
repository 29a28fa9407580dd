#include "mgnK_RegionMeshQuery.h"

#include <map>
#include <memory>
#include <utility>
#include <unordered_set>

#include "ftr_PrimaryObject.h"
#include "mgnK_MeshCommands.h"
#include "mgt_MeshPart.h"
#include "msh_Mesh.h"
#include "plt_Libraries.h"
#include "repK_RepairToolset.h"

namespace {
// The mesh's cells and faces that hold elements, by kind and persistent
// id: the mesh may lie on an earlier model of the same geometry.
std::map<std::pair<int, int>, gml_GeometricComponent const*> CarryingElements(msh_Mesh const& mesh) {
  std::map<std::pair<int, int>, gml_GeometricComponent const*> carrying;
  auto add = [&](gml_GeometricComponent const* gc) {
    if (gc) carrying.emplace(std::make_pair(gc->Kind(), gc->PersistentId()), gc);
  };
  if (msh_DCellArray const* cells = mesh.Dcl())
    for (int i = 0; i < cells->NumDEntities(); ++i)
      if (!cells->Get(i).Elements().empty()) add(cells->Get(i).GCell());
  if (msh_DFaceArray const* faces = mesh.Dfl())
    for (int i = 0; i < faces->NumDEntities(); ++i)
      if (!faces->Get(i).Elements().empty()) add(faces->Get(i).GFace());
  return carrying;
}

std::size_t NodesOf(mgt_MeshPart const& part) {
  msh_Mesh const* mesh = part.ConstGetNativeMesh();
  return mesh ? std::size_t(mesh->NumNodes()) : 0;
}
}  // namespace

std::vector<gml_GeometricComponent const*> mgnK_RegionMeshQuery::MeshedRegions(
    ftr_PrimaryObject const& object, int instance, std::vector<gml_GeometricComponent const*> const& regions) {
  mgt_MeshPart const part(&object, unsigned(instance));
  msh_Mesh const* mesh = part.ConstGetNativeMesh();
  if (!mesh || mesh->NumNodes() == 0) return {};
  auto const carrying = CarryingElements(*mesh);
  std::vector<gml_GeometricComponent const*> meshed;
  std::unordered_set<gml_GeometricComponent const*> taken;
  for (gml_GeometricComponent const* region : regions) {
    if (!region) continue;
    auto it = carrying.find({region->Kind(), region->PersistentId()});
    if (it != carrying.end() && taken.insert(it->second).second) meshed.push_back(it->second);
  }
  return meshed;
}

bool mgnK_RegionMeshQuery::CoedgesBoundMeshedRegions(ftr_PrimaryObject const& object, int instance,
                                                     gml_CoedgeGI* const* coedges, int n) const {
  return !MeshedRegions(object, instance, RegionsAroundCoedges(coedges, n)).empty();
}

bool mgnK_RegionMeshQuery::DeleteMeshesAroundEdges(ftr_PrimaryObject& object, int instance,
                                                   gml_CoedgeGI* const* coedges, int n) const {
  return DeleteMeshOfRegions(object, instance, RegionsAroundCoedges(coedges, n));
}

bool mgnK_RegionMeshQuery::DeleteMeshOfRegions(ftr_PrimaryObject& object, int instance,
                                               std::vector<gml_GeometricComponent const*> const& regions) const {
  std::vector<gml_GeometricComponent const*> const meshed = MeshedRegions(object, instance, regions);
  if (meshed.empty()) return false;
  mgt_MeshPart const part(&object, unsigned(instance));
  std::size_t const before = NodesOf(part);
  mgnK_DeleteMesh({{part, meshed}});
  return NodesOf(part) != before;
}

bool mgnK_RegionMeshQuery::DeleteInstanceNativeMesh(ftr_PrimaryObject& object, int instance) const {
  if (!PartInstHasNativeMesh(object, instance)) return false;
  mgnK_DeleteMesh({{mgt_MeshPart(&object, unsigned(instance)), {}}});
  return true;
}

namespace {
// Registered when the modules' library comes up; the toolset owns it.
void Initialize() { repK_RepairToolset::Instance()->RegisterMeshQueryDelete(std::make_unique<mgnK_RegionMeshQuery>()); }
void Finalize() {}
struct Hooks {
  Hooks() { plt_RegisterLibraryHooks("CAE_Module", &Initialize, &Finalize); }
} const hooks;
}  // namespace
