#include "mes_MeshStore.h"


#include "gme_MeshUndo.h"

namespace {
uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

mes_MeshStore::mes_MeshStore() : serial_(NextSerial()) {}

mes_MeshStore::~mes_MeshStore() {
  if (gme_MeshUndoStack* history = gme_MeshUndoHistory::Peek()) history->Forget(*this);
}

gme_Mesh const* mes_MeshStore::ConstGet(int key) const {
  auto it = meshes_.find(key);
  return it == meshes_.end() ? nullptr : it->second.get();
}

std::unique_ptr<gme_Mesh> mes_MeshStore::Replace(int key, std::unique_ptr<gme_Mesh> mesh) {
  std::unique_ptr<gme_Mesh> old;
  auto it = meshes_.find(key);
  if (it != meshes_.end()) {
    old = std::move(it->second);
    if (mesh) it->second = std::move(mesh);
    else meshes_.erase(it);
  } else if (mesh) {
    meshes_.emplace(key, std::move(mesh));
  }
  return old;
}

std::vector<int> mes_MeshStore::Keys() const {
  std::vector<int> keys;
  for (auto const& kv : meshes_) keys.push_back(kv.first);
  return keys;
}

gme_Mesh const* mes_ConstGetMesh(mes_MeshStore const& store, int key) { return store.ConstGet(key); }

std::unique_ptr<gme_Mesh> mes_GetMesh(mes_MeshStore const& store, int key) {
  gme_Mesh const* m = store.ConstGet(key);
  return m ? m->Copy() : nullptr;
}

void mes_SetMesh(mes_MeshStore& store, int key, std::unique_ptr<gme_Mesh> mesh, gme_MeshUndoWrapper& undo) {
  std::unique_ptr<gme_MeshUndoObject> record = undo.Take();
  std::unique_ptr<gme_Mesh> previous = store.Replace(key, std::move(mesh));
  if (!record) return;
  record->MeshReplaced(key, std::move(previous));
  gme_MeshUndoHistory::Instance()->Push(std::move(record), store);
}
