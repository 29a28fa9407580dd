#include "mes_EvaluatedMesh.h"

#include <cstring>

#include "ftr_StoredMesh.h"
#include "gme_MeshUndo.h"
#include "msh_MeshPersist.h"
#include "ome_MeshPersist.h"

mes_EvaluatedMesh::mes_EvaluatedMesh(int id, std::shared_ptr<gme_Mesh> mesh)
    : ftr_GmeMeshData(nullptr), id_(id), mesh_(std::move(mesh)), stamp_(ftr_NextTimeStamp()) {}

bool mes_EvaluatedMesh::IsKind(char const* name) const {
  // Also found under the generic name of evaluated mesh data.
  return name && (std::strcmp(name, KindName()) == 0 || std::strcmp(name, "mes_EvaluatedData") == 0 ||
                  ftr_GmeMeshData::IsKind(name));
}

void mes_SetMesh(ftr_FeatureList& list, int id, std::shared_ptr<gme_Mesh const> mesh) {
  if (!mesh) {
    list.DeleteMesh(id);
    return;
  }
  // Stored meshes are replaced, never changed in place.
  list.SetMesh(id, std::make_shared<mes_EvaluatedMesh>(id, std::const_pointer_cast<gme_Mesh>(std::move(mesh))));
}

void mes_SetMesh(ftr_FeatureList& list, int id, std::shared_ptr<gme_Mesh const> mesh, gme_MeshUndoWrapper& undo) {
  std::unique_ptr<gme_MeshUndoObject> record = undo.Take();
  if (record) {
    gme_Mesh const* previous = ftr_ConstGetGmeMesh(list, id);
    record->MeshReplaced(id, previous ? previous->Copy() : nullptr);
  }
  mes_SetMesh(list, id, std::move(mesh));
  if (record) gme_MeshUndoHistory::Instance()->Push(std::move(record), list, ftr_ConstGetGmeMesh(list, id));
}

std::unique_ptr<gme_Mesh> mes_GetMesh(ftr_FeatureList const& list, int id) {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id);
  return mesh ? mesh->Copy() : nullptr;
}

namespace {
// An owner's orphan mesh is stored with its feature list.
ome_Mesh const* StoredOrphan(ftr_MeshData const& data) {
  auto const* mesh = dynamic_cast<ftr_GmeMeshData const*>(&data);
  return mesh ? dynamic_cast<ome_Mesh const*>(mesh->Mesh()) : nullptr;
}

// So is the mesh generated on the owner's geometry.
msh_Mesh const* StoredNative(ftr_MeshData const& data) {
  auto const* mesh = dynamic_cast<ftr_GmeMeshData const*>(&data);
  return mesh ? dynamic_cast<msh_Mesh const*>(mesh->Mesh()) : nullptr;
}

struct StoredMeshHooks {
  StoredMeshHooks() {
    ftr_StoredMeshIO io;
    io.typeId = ome_MeshTypeId;
    io.stores = [](ftr_MeshData const& data) { return StoredOrphan(data) != nullptr; };
    io.write = [](ftr_MeshData const& data, cls_WriteVisitor const& w) { ome_WriteMesh(*StoredOrphan(data), w); };
    io.read = [](cls_ReadVisitor const& r, cls_FieldHandle const& h, int id) -> std::shared_ptr<ftr_MeshData const> {
      std::shared_ptr<gme_Mesh> mesh(r.ReadObject<ome_Mesh>(h, ome_MeshTypeId));
      if (!mesh) return nullptr;
      return std::make_shared<mes_EvaluatedMesh>(id, std::move(mesh));
    };
    ftr_SetStoredMeshIO(io, ftr_STORED_ORPHAN_MESH);
    ftr_StoredMeshIO native;
    native.typeId = msh_MeshTypeId;
    native.stores = [](ftr_MeshData const& data) { return StoredNative(data) != nullptr; };
    native.write = [](ftr_MeshData const& data, cls_WriteVisitor const& w) {
      auto const* stored = dynamic_cast<msh_StoredMeshData const*>(&data);
      msh_WriteMesh(*StoredNative(data), w, stored ? &stored->Ties() : nullptr);
    };
    native.read = [](cls_ReadVisitor const& r, cls_FieldHandle const& h, int id) -> std::shared_ptr<ftr_MeshData const> {
      cls_ReadVisitor record(r, h);
      if (record.IsEmpty()) return nullptr;
      if (record.TypeId() != msh_MeshTypeId) ome_StoredMeshDamaged("msh_Mesh", "record class");
      msh_StoredTies ties;
      std::shared_ptr<msh_Mesh> mesh(msh_ReadMesh(record, ties));
      return std::make_shared<msh_StoredMeshData>(id, std::move(mesh), std::move(ties));
    };
    ftr_SetStoredMeshIO(native, ftr_STORED_NATIVE_MESH);
  }
} const storedMeshHooks;
}  // namespace

std::shared_ptr<gme_Mesh const> mes_SharedMesh(ftr_MeshData const* data) {
  if (auto const* stored = dynamic_cast<mes_EvaluatedMesh const*>(data)) return stored->SharedMesh();
  if (auto const* plain = dynamic_cast<ftr_GmeMeshData const*>(data)) return plain->MeshHandle();
  return nullptr;
}
