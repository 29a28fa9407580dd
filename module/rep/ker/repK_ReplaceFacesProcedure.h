#pragma once
// Replaces a connected patch of picked faces: by default one face spans
// the patch (ReplaceFaces, stitched); with "Extend neighboring faces" the
// patch goes and its neighbours close the gap (RemoveFacesAndStitch).
// When that extension fails, further faces whose removal would let the
// neighbours meet are proposed (warning 101) and the repair tried once
// more; the second failure ends the attempt with a message.
#include <vector>

#include "brp_HitRecord.h"
#include "gdy_HitRecordList.h"
#include "repK_SelectTargetProcedure.h"

class gml_FaceGI;

class repK_ReplaceFacesProcedure : public repK_SelectTargetProcedure {
public:
  enum { FACES_ADDED_STEP = 101 };
  explicit repK_ReplaceFacesProcedure(bool extendOffered);

  void StepDoneHook(modC_Step* step) override;
  void SetupSelectStep() override;
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override {
    return hit.EntityType() == brp_HitRecord::brp_FACE;
  }
  int MeshWarningKind() const override { return 2; }
  bool AffectsMesh() const override { return OwnersHaveNativeMesh(); }
  void DeleteAffectedMesh() override { DeleteOwnersNativeMesh(); }
  void IssueRepair() override;

  bool ExtendNeighbours() const { return extendNeighbours_; }
  bool Retry() const { return retry_; }
  std::vector<gml_FaceGI*> const& ExtraFaces() const { return extraFaces_; }

  // Whether the picked faces (and the extra ones when asked) fall apart
  // into pieces that share no edge; false without faces.
  bool SelectionIsDisjoint(bool withExtraFaces) const;
  // The further faces around the picked patch; false, none kept, when the
  // query finds none.
  bool FindExtensionFaces();

private:
  std::vector<gml_FaceGI*> PickedFaces() const;
  // After a silent first failure: the proposed faces, or the final try.
  void ExtensionFollowUp();
  // The selection again, with these entities already picked.
  void StartSelectionWith(gdy_HitRecordList const& records);

  bool extendOffered_;
  bool extendNeighbours_ = false;
  std::vector<gml_FaceGI*> extraFaces_;
  int firstOwner_ = 0;
  bool retry_ = false;
};
