#pragma once
// The verify-mesh procedure: the user picks what to verify (parts or
// instances, geometric regions, or elements, in the viewport or from sets),
// then sets the options in the dialog "qreG_VerifyForm" (the analysis
// checks, or one quality criterion with a shape and a threshold) and asks
// for highlights: failing elements, analysis warnings and errors, and the
// elements whose stable time or frequency could not be calculated. Picked
// elements print their full reports instead. All figures come from one
// mgt_MeshVerifyTool owned here. Highlight colours and thicknesses of the
// scene are put back when the procedure ends.
#include <memory>

#include "cow_List.h"
#include "gml_InstanceGC.h"
#include "g3d_Values.h"
#include "mgt_MeshPartArray.h"
#include "mgt_MeshVerifyTool.h"
#include "mgt_Procedure.h"
#include "modC_Step.h"

class ftr_PrimaryObject;
class gdy_Scene;
class rgnK_BasicSelectRgnStep;

// What the selection step lets the user pick, as the procedure last set it
// (the host's pick filter reads it).
struct mgt_VerifyPickFilter {
  bool pickOne = false;
  bool nativePick = false;
  bool bodiesAndMeshes = false;
  bool highestDimension = false;
  bool solidElements = false, shellElements = false, wireElements = false, pointElements = false;
  bool faces = false;          // faces of pick type 10
  bool boundaryFaces = false;  // boundary mesh faces among them
  int reinforcement[2] = {0, 0};  // skins and stringers: (8, 1) none, (16, 1) regions, (32, 4) elements
};

class mgt_VerifyProc : public mgt_Procedure {
public:
  // Step identifiers.
  enum { SELECT = 0, OPTIONS = 1, BACK_ERROR = 3, END_ERROR = 999 };
  // The dialog targets by position in the targets list.
  enum Target {
    HAS_HEX, HAS_TET, HAS_WEDGE, HAS_QUAD, HAS_TRI,
    CHECK_KIND,   // 1 analysis checks, else a quality criterion
    SHAPE,        // 1 hex .. 5 tri, else every shape
    CRITERION,    // the criterion choice 0 to 7
    THRESHOLD,    // the float target
    ACTION,       // 1 highlight, 2 back to the selection, 3 highlighted only
    UNVERIFIABLE, // some selected elements cannot be verified
    LIBRARY1, LIBRARY2,
    NUM_TARGETS
  };

  mgt_VerifyProc();
  ~mgt_VerifyProc() override;

  void Start(omu_Primitive const* argument) override;
  void BackupHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void StepDoneHook(modC_Step* step) override;

  rgnK_BasicSelectRgnStep* SelectionStep() const { return select_; }
  modC_DialogStep* DialogStep() const { return dialog_; }
  mgt_MeshVerifyTool const* Tool() const { return tool_.get(); }
  FXObjectList const& Targets() const { return targets_; }
  cow_List<gml_InstanceGC> const& Regions() const { return regions_; }
  cow_List<unsigned> const& ReinforcementIds() const { return reinforcementIds_; }
  mgt_VerifyPickFilter const& PickFilter() const { return filter_; }
  int HighlightRuns() const { return highlightRuns_; }

  // The criterion of a choice of the dialog (0 to 7), gme_MQM_None for any
  // other.
  static gme_MQMType CriterionOfChoice(int choice);
  // What runs of the procedure remember, as a new session starts it.
  static void ResetRemembered();

private:
  int Value(Target t) const;
  void ReportNoPart();
  void StartSelectStep();
  void SetPickFilters();
  void RememberPickFilter();
  int Method() const;
  void SelectionDone();
  bool CollectRegions();
  // The collected regions go to the options when they hold elements; none
  // picked starts the selection again, none meshed the error step.
  void VerifyRegions(int errorStep);
  void CollectParts();
  void ShowOptionsDialog();
  void ApplyHighlight();
  void HighlightQuality();
  void HighlightAnalysisChecks();
  void WriteElementChecks(gdy_CompositeHitSet const& hits);
  void ClearHighlights();
  void Refresh();

  gdy_Scene* scene_ = nullptr;
  rgnK_BasicSelectRgnStep* select_ = nullptr;
  rgnK_BasicSelectRgnStep* previous_ = nullptr;
  modC_DialogStep* dialog_ = nullptr;
  ftr_PrimaryObject const* object_ = nullptr;
  mgt_MeshPartArray parts_;
  cow_List<gml_InstanceGC> regions_;
  cow_List<unsigned> reinforcementIds_;
  bool native_ = false, orphan_ = false, boundary_ = false;
  int highlightRuns_ = 0;
  std::vector<std::unique_ptr<GKTTarget>> owned_;
  FXObjectList targets_;
  FXObjectList commands_;
  g3d_Color savedColor_[2] = {{0.f, 0.f, 0.f, 1.f}, {0.f, 0.f, 0.f, 1.f}};
  double savedThickness_[2] = {1.0, 1.0};
  mgt_VerifyPickFilter filter_;
  std::unique_ptr<mgt_MeshVerifyTool> tool_;
};
