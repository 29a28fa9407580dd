#pragma once
// The flip procedures on the current part: the user picks regions (in the
// viewport or as sets); the picks are checked; "regions" is assigned and
// flipNormal or flipTangent sent through the command writer; the new
// orientation shows at once and the next selection starts, until the
// user ends the procedure. While the normals procedure runs, shell faces
// are coloured by side (brown positive, purple negative) and, on an orphan
// mesh, the element edges where neighbouring normals disagree can be
// highlighted; in an axisymmetric part arrows show the normals. The
// tangents procedure shows tangent arrows.
#include "g3d_Values.h"
#include "mgt_Procedure.h"
#include "sesC_DisplayOptions.h"

class modC_YesNoStep;
class psl_BasicPickStep;
class ptoK_Part;
class rgnK_BasicSelectRgnStep;
class rgnK_SelectRegionStep;

class mgt_FlipNormalProc : public mgt_Procedure {
public:
  // Step identifiers.
  enum { SELECT = 765, HOW = 766, REFERENCE = 767, CONFIRM = 768, RECOVERABLE = 769, FATAL = 771 };

  // `geometricParts`: parts with geometry may be flipped, not only orphan
  // meshes.
  explicit mgt_FlipNormalProc(bool geometricParts);
  ~mgt_FlipNormalProc() override;

  void Start(omu_Primitive const* argument) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;
  void ValueChangedHook(modC_Step* step) override;
  void StepDoneHook(modC_Step* step) override;

  rgnK_BasicSelectRgnStep* RegionStep() const { return region_; }
  // Whether runs highlight the conflicting edges (kept between runs).
  static bool HighlightsConflicts();
  static void SetHighlightsConflicts(bool on);

private:
  void SetUpDisplay();
  void ColorByNormal();
  void HighlightConflicts();
  void StartSelection();
  bool SendCommand(gdy_CompositeHit const* reference);
  void Restore();

  ptoK_Part const* part_ = nullptr;
  rgnK_BasicSelectRgnStep* region_ = nullptr;
  modC_YesNoStep* how_ = nullptr;
  psl_BasicPickStep* reference_ = nullptr;
  modC_YesNoStep* confirm_ = nullptr;
  int savedMode_ = 2;
  bool savedBackFaces_ = false;
  bool axisymmetric_ = false;
  bool geometricParts_;
  bool orphan_ = false;
  bool draftSaved_ = false;
  bool restored_ = false;
  sesC_DisplayOptions options_;
  g3d_Color draft_[3] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
};

class mgt_FlipTangentProc : public mgt_Procedure {
public:
  enum { SELECT = 777, RECOVERABLE = 778, FATAL = 779 };

  explicit mgt_FlipTangentProc(bool geometricParts);
  ~mgt_FlipTangentProc() override;

  void Start(omu_Primitive const* argument) override;
  void BackupHook(modC_Step*) override {}
  void CancelHook() override;
  void StepDoneHook(modC_Step* step) override;

  rgnK_SelectRegionStep* RegionStep() const { return region_; }

private:
  void StartSelection();
  bool SendCommand();
  void Restore();

  ptoK_Part const* part_ = nullptr;
  rgnK_SelectRegionStep* region_ = nullptr;
  bool geometricParts_;
  bool restored_ = false;
};
