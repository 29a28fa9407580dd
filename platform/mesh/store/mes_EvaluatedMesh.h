#pragma once
// The mesh an object's feature list keeps for an id (kind "mes_EvaluatedMesh",
// also found as "mes_EvaluatedData"): the part's own under 1000, an
// instance's under its feature id. The data hold the gme_Mesh shared and
// are replaced, never changed in place, while a copy of the list shares
// them; their stamp tells when the mesh was stored.
//
// mes_SetMesh and mes_GetMesh are the feature list's side of the mesh
// protocol: a working copy out, the changed mesh back.
#include <memory>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gme_Mesh.h"

class gme_MeshUndoWrapper;

class mes_EvaluatedMesh : public ftr_GmeMeshData {
public:
  explicit mes_EvaluatedMesh(int id, std::shared_ptr<gme_Mesh> mesh = nullptr);
  char const* KindName() const override { return "mes_EvaluatedMesh"; }
  bool IsKind(char const* name) const override;
  gme_Mesh const* Mesh() const override { return mesh_.get(); }
  int Id() const { return id_; }
  gme_Mesh const* ConstMesh() const { return mesh_.get(); }
  std::shared_ptr<gme_Mesh> const& SharedMesh() const { return mesh_; }
  // The mesh's kind word (its origin: 2 a mesh generated on the geometry).
  int Kind() const { return mesh_ ? mesh_->Origin() : 0; }
  // When the mesh was stored (compared with the part's instance time stamp).
  double Stamp() const { return stamp_; }

private:
  int id_;
  std::shared_ptr<gme_Mesh> mesh_;
  double stamp_;
};

// The shared handle of the mesh the data hold, whichever class stored it
// (null for none).
std::shared_ptr<gme_Mesh const> mes_SharedMesh(ftr_MeshData const* data);

// Stores the mesh (kept as given, never copied: a mesh handed over as a
// std::unique_ptr is taken; null removes the id's mesh) as the list's mesh
// of `id`. Every mesh of a part or an instance goes in this way.
void mes_SetMesh(ftr_FeatureList& list, int id, std::shared_ptr<gme_Mesh const> mesh);
// The same, as the commit of an edit: a record the wrapper holds receives a
// copy of the mesh it replaces (null for none) and goes into the undo
// history (which owns it from then on) under the list and the id; the
// wrapper is left empty.
void mes_SetMesh(ftr_FeatureList& list, int id, std::shared_ptr<gme_Mesh const> mesh, gme_MeshUndoWrapper& undo);
// A working copy of the list's mesh of `id` for change; null when there is
// none. Copies share the node and element data until they change.
std::unique_ptr<gme_Mesh> mes_GetMesh(ftr_FeatureList const& list, int id);
