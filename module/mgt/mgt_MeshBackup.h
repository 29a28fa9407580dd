#pragma once
// Undo records of mesh edits on a feature list, handed to the undo history
// by mes_SetMesh (through a gme_MeshUndoWrapper). Each asks the mesh undo
// stack for room when it is made (a refusal leaves it not taken: it then
// undoes nothing) and undoes by exchange: undoing puts the saved state back
// and keeps the state it replaced, so that the same record serves the redo.
//
// mgt_MeshAssociationBackup keeps the associations of a native mesh with
// the geometry around one component: the discrete vertices (a vertex),
// also the discrete coedges (an edge), also the discrete faces (a face),
// and the mesh's reinforcement record. mgt_MeshBackup keeps the whole mesh
// of one id (1000 a part, else a part instance) with the mesh sets that
// refer to it.
#include <memory>
#include <vector>

#include "gme_MeshUndo.h"
#include "msh_Mesh.h"
#include "omi_BlkBitVect.h"
#include "omu_Varray.h"

class ftr_FeatureList;
class gml_GeometricComponent;
class rgnF_MeshSet;

class mgt_MeshAssociationBackup : public gme_MeshUndoObject {
public:
  // Size: the entities concerned divided by 16, at least 1. A null mesh, a
  // refused reservation or a component that is no vertex, edge or face
  // leaves the record not taken.
  mgt_MeshAssociationBackup(atr_String const& label, msh_Mesh const* mesh, unsigned id,
                            gml_GeometricComponent const* component);
  ~mgt_MeshAssociationBackup() override;

  // The size computed at construction, taken or not.
  std::size_t Size() const override { return size_; }
  // Exchanges the saved associations with those of the list's native mesh
  // of the id; false when not taken or without such a mesh.
  bool Undo(ftr_FeatureList* list) override;
  bool IsTaken() const { return IsActive(); }

private:
  std::size_t size_ = 0;
  gml_GeometricComponent const* component_;
  std::unique_ptr<msh_DFaceArray> faces_;
  std::unique_ptr<msh_DCoedgeArray> coedges_;
  std::unique_ptr<msh_DVertexArray> vertices_;
  std::shared_ptr<gme_ReinforcementData const> reinforcements_;
  bool hadReinforcements_ = false;
};

class mgt_MeshBackup : public gme_MeshUndoObject {
public:
  // Size: the element count of the id's mesh, at least 1. When taken, holds
  // a copy of the mesh (with `copy`; without, the stored mesh's own data)
  // and copies of the mesh sets whose instances are none or include the id.
  mgt_MeshBackup(ftr_FeatureList* list, unsigned id, atr_String const& label, bool copy);
  ~mgt_MeshBackup() override;

  // 0 when not taken; 1 without a held mesh; else its element count, at
  // least 1.
  std::size_t Size() const override;
  using gme_MeshUndoObject::PrePost;
  // Records which kinds of change lie between the held mesh and the result
  // of the edit (bits 0 to 6); the undo history calls it when the edit
  // hands the record over.
  void PrePost(gme_Mesh const* result) override;
  // Puts the held mesh and the saved sets back, keeping the list's current
  // ones for the redo; false when not taken or without a list.
  bool Undo(ftr_FeatureList* list) override;

  bool IsTaken() const { return IsActive(); }
  gme_Mesh const* HeldMesh() const { return held_.get(); }
  omi_BlkBitVect const& ChangeBits() const { return bits_; }
  int NumSavedSets() const { return savedIds_.Length(); }

private:
  using SavedSets = std::vector<std::unique_ptr<rgnF_MeshSet>>;
  void SaveSets(ftr_FeatureList const& list, omu_Varray<int>& ids, SavedSets& sets) const;

  std::shared_ptr<gme_Mesh> held_;
  omu_Varray<int> savedIds_;
  SavedSets savedSets_;
  omi_BlkBitVect bits_;
};
