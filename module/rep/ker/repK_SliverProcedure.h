#pragma once
// The sliver removal: a face picked (step 0), then a start and an end
// point on it (steps 1 and 2: a vertex, or a point on an edge moved onto
// the edge), both marked; confirmed (step 3), one RepairSliver command.
// Errors 900 step back to the point, 99 restart at the face, 999 end.
#include <memory>
#include <optional>

#include "brp_HitRecord.h"
#include "gsl_Geometry.h"
#include "repK_SelectTargetProcedure.h"

class gml_FaceGI;
class modC_PickStep;
class modC_YesNoStep;
class psl_BasicPickStep;
class psl_RecordPickStep;

class repK_RemoveSliverFacesProcedure : public repK_SelectTargetProcedure {
public:
  enum { FACE_STEP = 0, START_STEP = 1, END_STEP = 2, CONFIRM_STEP = 3, POINT_ERROR_STEP = 900, END_ERROR_STEP = 999 };
  repK_RemoveSliverFacesProcedure() = default;

  void Start(omu_Primitive const* argument) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;
  void StepDoneHook(modC_Step* step) override;
  void SetupSelectStep() override {}
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override {
    return hit.EntityType() == brp_HitRecord::brp_FACE;
  }
  void IssueRepair() override;

  // Set or turned over when the kernel asks for the command again.
  bool Retry() const { return retry_; }
  // The kernel's text that asks for it.
  static char const* RetryText() { return "retryCommand"; }

private:
  void StartFacePick();
  void TakePickedFace();
  void StartPointPick(psl_RecordPickStep*& step, int id, char const* prompt);
  // The picked point on the face: a vertex's point, or the pick location
  // moved onto the picked edge; none off the face's surface.
  std::optional<gsl_Point> PointOnFace(psl_RecordPickStep const& step, brp_HitRecord::brp_CType& type,
                                       int& number, int& owner) const;
  void ShowPoint(gsl_Point const& p);
  void ClearPoints();
  // Takes the point of step 1 or 2: false when it lies off the face.
  bool TakePoint(psl_RecordPickStep const& step, std::unique_ptr<brp_HitRecord>& hit, std::optional<gsl_Point>& dot);

  bool retry_ = false;
  modC_PickStep* facePickStep_ = nullptr;
  psl_RecordPickStep* startPointStep_ = nullptr;
  psl_RecordPickStep* endPointStep_ = nullptr;
  modC_YesNoStep* confirmStep_ = nullptr;
  gml_FaceGI const* face_ = nullptr;
  std::unique_ptr<brp_HitRecord> faceHit_;
  std::optional<gsl_Point> startDot_, endDot_;
  std::unique_ptr<brp_HitRecord> startHit_, endHit_;
};
