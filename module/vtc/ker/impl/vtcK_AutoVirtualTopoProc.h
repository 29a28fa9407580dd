#pragma once
// vtcK_AutoVirtualTopoProc: the Create Virtual Topology dialog. The user
// chooses whole parts or instances, or faces, in the viewport or from
// sets; the choice is checked (invalid geometry, dependent and analytic
// rigid instances); the dialog "vtcG_AutoVirtualTopoForm" then offers the
// options with thresholds suggested from the default seed size, seven
// measuring tools and eight searches that print on the verbose channel, a
// preview of what would be ignored, and Apply, which deletes meshes in the
// way and sends createVirtualTopology.
#include <memory>

#include "cow_List.h"
#include "gml_InstanceGC.h"
#include "mgt_MeshPartArray.h"
#include "vtcK_VirtualTopoProc.h"
#include "vtp_AutoVirtualTopoBuilder.h"

class rgnK_BasicSelectRgnStep;

class vtcK_AutoVirtualTopoProc : public vtcK_VirtualTopoProc {
public:
  enum Sequence {
    REGION = 901, DIALOG = 902, EDGE_LENGTH = 903, FACE_AREA = 904, ASPECT_RATIO = 905, FIRST_EDGE = 907,
    SECOND_EDGE = 908, CORNER_ANGLE = 909, BLEND_ANGLE = 910, BLEND_RADIUS = 911, ASPECT_RATIO_ERROR = 912,
    EDGES_ERROR = 913, SAME_EDGE_ERROR = 914, BLEND_RADIUS_ERROR = 915, BLEND_ANGLE_ERROR = 916, COMMAND_ERROR = 917,
    INVALID_WARNING = 918, CORNER_ERROR = 919, DEPENDENT_WARNING = 920, RIGID_WARNING = 921, DELETE_MESH = 922,
    FATAL = 923
  };
  // The dialog's action codes (value 4).
  enum Action {
    APPLY = 2, PREVIEW = 3, CANCEL = 4, MEASURE_EDGES = 10, MEASURE_FACES = 11, MEASURE_ASPECT = 12,
    MEASURE_EDGE_ANGLE = 13, MEASURE_CORNER = 14, MEASURE_BLEND_ANGLE = 15, MEASURE_BLEND_RADIUS = 16,
    FIND_SHORT_EDGES = 30, FIND_BLENDS_SMALL_RADIUS = 37
  };
  // The options in the dialog's order, with their defaults.
  struct Options {
    bool mergeShortEdges = true, mergeSmallFaces = true, mergeSliverFaces = true, mergeSmallAngleFaces = true,
         ignoreRedundantEntities = true, applyBlendControls = true;
    double shortEdgeThreshold = 0.1, smallFaceAreaThreshold = 1.0, faceAspectRatioThreshold = 10.0,
           smallFaceCornerAngleThreshold = 10.0, cornerAngleTolerance = 30.0, blendSubtendedAngleTolerance = 6.0,
           blendRadiusTolerance = 1.0;
  };
  static constexpr int numDialogValues = 18;

  vtcK_AutoVirtualTopoProc();
  ~vtcK_AutoVirtualTopoProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void Reset() override;

  Options const& GetOptions() const { return options_; }
  double SuggestedShortEdgeThreshold() const { return suggestedShortEdge_; }
  double SuggestedSmallFaceAreaThreshold() const { return suggestedSmallFaceArea_; }
  double SuggestedBlendRadiusTolerance() const { return suggestedBlendRadius_; }
  int DialogAction() const { return dialogAction_; }
  bool SingleTarget() const { return singleTarget_; }
  cow_List<int> const& TargetInstanceIds() const { return targetIds_; }
  rgnK_BasicSelectRgnStep* RegionStep() const { return regionStep_; }
  modC_DialogStep* DialogStep() const { return dialogStep_; }
  // The measuring pick step waiting or last run (null when none).
  modC_PickStep* MeasureStep(int sequence) const;
  // Parts or instances chosen whole (else faces).
  bool WholeTargetMode() const;
  // The 18 dialog values made from the members.
  std::shared_ptr<omu_PrimTuple> DialogValues() const;
  // The options as the command and the manager take them.
  vtp_AutoVirtualTopoOptions CommandOptions() const;

  // The region choice the next procedure starts with (1 parts or
  // instances, 2 faces) and the target of the procedure that ended last
  // (-1 none); both live until the library is unloaded.
  static int lastRegionTypeChoice;
  static int lastDialogTarget;

protected:
  // Builds a new region step.
  void StartPicking() override;

private:
  int RegionChoice() const;
  void ApplyPickFilters();
  void CollectSelection();
  mgt_MeshPartArray TargetArray() const;
  cow_List<gml_InstanceGC> SelectionFaces() const;
  bool IsValidTarget(mgt_MeshPart const& part) const;
  bool ValidateSelection();
  bool CheckInvalidGeometry(mgt_MeshPartArray& parts);
  bool CheckDependentInstances(mgt_MeshPartArray& parts);
  void ShowDialog();
  void ReadDialog();
  void Apply();
  void DeleteTargetMeshes();
  bool SendCommand();
  void Preview();
  void Restart();
  void UnhighlightAnalyticRigid();
  int PartIdentifier() const;
  // The one instance among the targets, or -1.
  int SelectedInstance() const;
  void ClearRegionHighlights();

  // Measuring tools and searches.
  void StartMeasure(int sequence);
  void Measure(int sequence);
  void MeasureEdgeAngle();
  void MeasureCorner();
  void Search(int action);
  void Print(atr_String const& text) const;
  void ForgetMeasureSteps();

  Options options_;
  double suggestedShortEdge_ = 0.1, suggestedSmallFaceArea_ = 1.0, suggestedBlendRadius_ = 1.0;
  int dialogAction_ = 1;
  bool singleTarget_ = false;
  cow_List<int> targetIds_;
  bool invalidGeometryDone_ = false, dependentInstancesDone_ = false, analyticRigidDone_ = false,
       allAnalyticRigid_ = false;
  rgnK_BasicSelectRgnStep* regionStep_ = nullptr;
  modC_DialogStep* dialogStep_ = nullptr;
  // Indexed by sequence - 903.
  modC_PickStep* measureSteps_[9] = {};
};
