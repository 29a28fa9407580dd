#pragma once
// How a feature list stores the mesh of its owner (id 1000) with its other
// fields. The results of a list are not stored, but an owner's mesh that no
// feature rebuilds (an orphan mesh, handed to the list by its feature at the
// first regeneration) is the owner's data, and so is a mesh generated on the
// owner's geometry: the mesh area says which meshes are stored and how they
// are written and read, the list keeps them across a save and an open.
#include <memory>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "ftr_EvaluatedRep.h"

struct ftr_StoredMeshIO {
  // The class of the stored mesh record (0: meshes are not stored).
  unsigned typeId = 0;
  // Whether the mesh data are stored, and their writer.
  bool (*stores)(ftr_MeshData const& data) = nullptr;
  void (*write)(ftr_MeshData const& data, cls_WriteVisitor const& w) = nullptr;
  // The mesh data of an id from the record in field `h` of `r`.
  std::shared_ptr<ftr_MeshData const> (*read)(cls_ReadVisitor const& r, cls_FieldHandle const& h, int id) = nullptr;
};

// Two kinds of owner's mesh are stored, each in a field of its own: the
// orphan mesh (field "_ownerMesh") and the mesh generated on the owner's
// geometry (field "_ownerNativeMesh"). The list writes the first kind that
// stores its mesh.
enum ftr_StoredMeshKind { ftr_STORED_ORPHAN_MESH = 0, ftr_STORED_NATIVE_MESH = 1 };

void ftr_SetStoredMeshIO(ftr_StoredMeshIO const& io, ftr_StoredMeshKind kind = ftr_STORED_ORPHAN_MESH);
ftr_StoredMeshIO const& ftr_GetStoredMeshIO(ftr_StoredMeshKind kind = ftr_STORED_ORPHAN_MESH);
