#pragma once
// The edge and small-entity repairs: picked vertices and edges cleared of
// redundant ones, picked edges repaired when invalid or small, picked
// small faces repaired, picked edges merged, picked wire edges removed. Each keeps the hits of its kinds and sends one
// repair command.
#include <utility>
#include <vector>

#include "repK_SelectTargetProcedure.h"

// Which meshes a repair invalidates: none, those the picked edges bound,
// or the whole native mesh of each picked entity's owner.
enum class repK_MeshHandling { NONE, EDGES, NATIVE };

// Prompts, the kinds the pick step allows and the mesh handling.
struct repK_SelectionSetup {
  char const* pickPrompt;
  char const* setPrompt;
  std::vector<int> pickKinds;
  repK_MeshHandling mesh = repK_MeshHandling::EDGES;
};

class repK_SelectionRepairProc : public repK_SelectTargetProcedure {
protected:
  explicit repK_SelectionRepairProc(repK_SelectionSetup setup) : setup_(std::move(setup)) {}
  void SetupSelectStep() override;
  bool AffectsMesh() const override;
  void DeleteAffectedMesh() override;
  brp_HitRecord const* const* Hits() const { return hits_.data(); }
  int HitCount() const { return int(hits_.size()); }

private:
  repK_SelectionSetup setup_;
};

class repK_RemoveRedundantEntsProc : public repK_SelectionRepairProc {
public:
  // The toggle's last state (true at load).
  static bool removeEdgeVerticesOption;
  repK_RemoveRedundantEntsProc();
  void SetupSelectStep() override;
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
  atr_String ResultMessage() const override;
};

class repK_InvalidEdgesProcedure : public repK_SelectionRepairProc {
public:
  repK_InvalidEdgesProcedure();
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
};

class repK_RemoveSmallEdgesProcedure : public repK_SelectionRepairProc {
public:
  repK_RemoveSmallEdgesProcedure();
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
};

class repK_RemoveSmallFacesProcedure : public repK_SelectionRepairProc {
public:
  repK_RemoveSmallFacesProcedure();
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
};

class repK_MergeEdgesProcedure : public repK_SelectionRepairProc {
public:
  // The toggle's last state (true at load).
  static bool extendEdgeSelectionOption;
  repK_MergeEdgesProcedure();
  void SetupSelectStep() override;
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
  atr_String ResultMessage() const override;
  // Refuses all-wire selections, the extension on shell edges and one
  // edge without the extension (each an error back to the selection).
  bool ConfirmSelection() override;
};

// Wire edges removed from a part or from the assembly; the assembly
// asks first, since a removal feature goes on its list.
class repK_RemoveWireEdgesProc : public repK_SelectionRepairProc {
public:
  explicit repK_RemoveWireEdgesProc(bool forAssembly);
  bool ForAssembly() const { return forAssembly_; }
  bool CheckPreRequisites(atr_String& message) override;
  // Wire edges pickable on a part, non-meshable edges in the assembly.
  void SetupSelectStep() override;
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
  atr_String ResultMessage() const override;
  bool ConfirmSelection() override;

protected:
  repK_RemoveWireEdgesProc(bool forAssembly, repK_SelectionSetup setup);
  // The object holds geometry or an orphan mesh.
  static bool HasWiresToRemove(ftr_PrimaryObject const& object);
  virtual char const* ConfirmationText() const;
  bool forAssembly_;
};

// Attachment lines removed from the current part or the assembly (an
// assembly shown: asked first).
class repK_RemoveAttachmentsProc : public repK_RemoveWireEdgesProc {
public:
  repK_RemoveAttachmentsProc();
  bool CheckPreRequisites(atr_String& message) override;
  // Attachment lines and points, and non-meshable vertices, pickable.
  void SetupSelectStep() override;
  atr_String ResultMessage() const override;

protected:
  char const* ConfirmationText() const override;
};
