#pragma once
// The read-only orientation queries on the object shown: shell faces
// coloured by their normal (brown positive, purple negative), arrows in an
// axisymmetric object, and the element edges where neighbouring normals
// disagree on offer (the choice kept between runs); or the beam tangents as
// arrows. Both wait for "Done" and end; they send no command.
#include "g3d_Values.h"
#include "mgt_Procedure.h"
#include "sesC_DisplayOptions.h"

class modC_BasicStep;
class modC_YesNoStep;

class mgt_QueryShellNormalsProc : public mgt_Procedure {
public:
  enum { DONE = 1, ERROR = 999 };
  mgt_QueryShellNormalsProc();
  ~mgt_QueryShellNormalsProc() override;

  void Start(omu_Primitive const* argument) override;
  void CancelHook() override;
  void ValueChangedHook(modC_Step* step) override;
  void StepDoneHook(modC_Step*) override { EndMode(); }

  modC_BasicStep* DoneStep() const { return done_; }
  bool ConflictsFound() const { return conflicts_; }
  static bool HighlightsConflicts();
  static void SetHighlightsConflicts(bool on);

private:
  void ColorByNormal();
  // Searches every mesh of the object; highlights when the flag is raised.
  void SearchConflicts();
  void DropConflictHighlights();

  sesC_DisplayOptions options_;
  modC_BasicStep* done_ = nullptr;
  bool axisymmetric_ = false;
  bool partContext_ = false;
  ftr_PrimaryObject const* object_ = nullptr;
  bool conflicts_ = false;
  g3d_Color draft_[3] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
};

class mgt_QueryBeamTangentsProc : public mgt_Procedure {
public:
  enum { DONE = 1, ERROR = 999 };
  mgt_QueryBeamTangentsProc();
  ~mgt_QueryBeamTangentsProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step*) override { EndMode(); }

private:
  modC_YesNoStep* done_ = nullptr;
  ftr_PrimaryObject const* object_ = nullptr;
};
