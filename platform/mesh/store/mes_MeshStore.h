#pragma once
// The meshes of one object (a part or the assembly) by mesh key: ftr_OWNER_ID
// is the object's own mesh, any other key the feature id of a part instance.
//
// Edits follow one protocol, so that a failed edit changes nothing:
//   std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(store, key);   // a working copy
//   gme_MeshUndoWrapper undo;  undo.Set(std::make_unique<gme_MeshReplaceUndo>());
//   ... change *mesh; throw on failure (the copy and the record go away) ...
//   mes_SetMesh(store, key, std::move(mesh), undo);              // commit
// mes_SetMesh stores the mesh and hands the wrapper's record, now holding
// the mesh it replaced, to the undo history. Copies share the node and
// element data until they change, so taking one is cheap.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ftr_OwnerId.h"
#include "gme_Mesh.h"

class gme_MeshUndoWrapper;

class mes_MeshStore : public mem_AllocationOperators {
public:
  mes_MeshStore();
  mes_MeshStore(mes_MeshStore const&) = delete;
  mes_MeshStore& operator=(mes_MeshStore const&) = delete;
  ~mes_MeshStore();

  gme_Mesh const* ConstGet(int key) const;
  bool Has(int key) const { return ConstGet(key) != nullptr; }
  // Puts the mesh (null removes it) and gives back the one it replaces.
  std::unique_ptr<gme_Mesh> Replace(int key, std::unique_ptr<gme_Mesh> mesh);
  std::vector<int> Keys() const;
  // Identifies this store in the undo history.
  uint64_t Serial() const { return serial_; }

private:
  std::map<int, std::unique_ptr<gme_Mesh>> meshes_;
  uint64_t serial_;
};

// The mesh of a key, read-only; null when there is none.
gme_Mesh const* mes_ConstGetMesh(mes_MeshStore const& store, int key);
// A working copy of the mesh of a key for change; null when there is none.
std::unique_ptr<gme_Mesh> mes_GetMesh(mes_MeshStore const& store, int key);
// Stores the changed mesh for the key and passes the wrapper's record, when
// it holds one, to the undo history (which then owns it); the wrapper is
// left empty.
void mes_SetMesh(mes_MeshStore& store, int key, std::unique_ptr<gme_Mesh> mesh, gme_MeshUndoWrapper& undo);
