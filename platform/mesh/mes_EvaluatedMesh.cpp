#include "mes_EvaluatedMesh.h"

#include <cstring>

#include "gme_MeshUndo.h"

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
  if (gme_MeshUndoObject* record = undo.Record()) {
    gme_Mesh const* previous = ftr_ConstGetGmeMesh(list, id);
    record->MeshReplaced(id, std::unique_ptr<gme_Mesh>(previous ? previous->Copy() : nullptr));
  }
  mes_SetMesh(list, id, std::move(mesh));
}

std::unique_ptr<gme_Mesh> mes_GetMesh(ftr_FeatureList const& list, int id) {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id);
  return std::unique_ptr<gme_Mesh>(mesh ? mesh->Copy() : nullptr);
}
