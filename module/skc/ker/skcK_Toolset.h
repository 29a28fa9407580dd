#pragma once
// The constrained sketcher's session (omi_Singleton<skcK_Toolset>): which
// constrained sketch of the current model is open in the viewport. Its
// start-ups issue the commands that create the sketch and make it the
// primary object; it moves the camera into the sketch plane and back,
// hands the open sketch's sections and paths to feature commands, and
// serves procedures and scripting methods with the sketch display object
// of the current scene. It never edits a sketch itself: it issues commands
// through its command object. The last skcK_finalize deletes it.
#include <memory>

#include "cow_String.h"
#include "g3d_Camera.h"
#include "gdr_ASelector.h"
#include "gdr_Renderer.h"
#include "gml_BaseSketch.h"
#include "gsl_Geometry.h"
#include "omi_Singleton.h"
#include "skcK_Enums.h"
#include "skcK_SketchCmd.h"
#include "sktF_Transform.h"

class skcK_LinearPatternProcedure;
class skcK_RadialPatternProcedure;
class skc_PDO;
class skc_Sketch;


// The sheet and grid worked out for a box and a sketch.
struct skcK_SheetAndGrid {
  double sheet = 200.0;
  double grid = 5.0;
  bool sheetAuto = true;
  bool gridAuto = true;
  int decimalPlaces = 2;
};

class skcK_Toolset {
public:
  skcK_Toolset() = default;
  skcK_Toolset(skcK_Toolset const&) = delete;
  skcK_Toolset& operator=(skcK_Toolset const&) = delete;

  // ---- start-ups: each warns "Sketch has already been started." over an
  // open sketch and goes on ---------------------------------------------------
  // The command object already names the sketch; false (nothing further
  // issued) when the model has no such sketch.
  bool StartUpModify(cow_String const& name, skcK_SketchCmd const& command, bool superimpose, int dependents,
                     unsigned featureId);
  bool StartUpClean(char const* name, double sheetSize, int view);
  // A profile sketch across the path's start; false (after warning "Up
  // direction is parallel to plane normal.") when it cannot be placed.
  bool StartUpProf(char const* name, skc_Sketch const* pathSketch, double sheetSize, gsl_StLine const& pathLine,
                   gml_SketchOrientation orientation, bool cut);
  // Over the box (the primary object's box when it is below the
  // tolerance), the transform given as expression text (null: identity).
  bool StartUpProject(char const* name, gsl_BBox const& box, char const* transform, int view);
  bool StartUpProject(char const* name, gsl_Plane const& plane, gsl_StLine const& upLine,
                      gml_SketchOrientation orientation, int view);

  // ---- leaving the sketch ------------------------------------------------------
  // Issues unsetPrimaryObject; clears `started`.
  void ShutDown();
  // The same, the saved camera kept as it is for the restore that follows.
  void ShutDownNoOrgasm();
  // Both arguments are ignored: the sketch leaves the scene.
  void ShutDown(bool, bool);
  // unsetPrimaryObject came back (or the open sketch was removed).
  void Disappear();
  // Takes the sketch off the scene, keeping its name and the saved camera.
  void ClearSketchScene(bool keep);
  void RestoreCamera(bool keep);
  void ClearSketchPDO();

  // ---- the sketch and its display -----------------------------------------------
  skc_Sketch const* GetSketch() const;
  cow_String GetSketchName() const { return sketchName; }
  // The current scene's display object when it shows a sketch, else null.
  skc_PDO* SketchPDO();
  void LoadSketchPDO(skcK_DoRefreshEnm refresh);
  // Rubber-band mode back to 0, then a load.
  void ClearSOL(skcK_DoRefreshEnm refresh);
  // After every scripting edit: the display object shows the sketch anew.
  // "Sketch does not exist." for an unknown id.
  void RefreshSketchPDO(cow_String const& modelName, unsigned sketchId);
  // Shows the named sketch and moves the camera to it.
  void Orgasm(cow_String const& name, bool animate);
  // Snaps the view to the open sketch, keeping the camera to return to.
  void FakeOrgasm(bool animate);
  void FitCameraToSketch();
  // Fits a camera to the display box and stores it nowhere.
  void RecalculateExtent();
  // The step count of a camera transition after frame i (see the rule in
  // sktK_AdjustStepCount, which it shares).
  static int AdaptFrameCount(double s, int i, double elapsed, double period, int count);
  // Sheet size, grid spacing, automatic flags and decimal places from the
  // sketch (null: none) and the box, rounded; the display options of
  // `write` (null: none) take them.
  static skcK_SheetAndGrid SizeSheetAndGrid(skc_Sketch const* sketch, gsl_BBox box, skcK_SheetAndGrid values,
                                            skc_Sketch* write = nullptr);

  // ---- feature geometry (false, or 0, without an open sketch) ----------------------
  bool MakeSection(gml_BaseSketch::Failure* failure);
  bool MakeSection(gml_BaseSketch::Failure* failure, bool collect, cow_List<gsl_Point>& points);
  bool MakePath(gml_BaseSketch::Failure* failure);
  bool MakePath(gml_BaseSketch::Failure* failure, bool collect, cow_List<gsl_Point>& points);
  bool MakeSweepPath(gml_BaseSketch::Failure* failure);
  int MakePaths();
  bool MakeCenterLine(gsl_Point& p1, gsl_Point& p2, bool& flag, gml_BaseSketch::Failure* failure, bool section);
  bool MakeTwistCenter(gsl_Point& point, gml_BaseSketch::Failure* failure);

  // ---- services to procedures and scripting methods ---------------------------------
  void ASelect(gdr_ASelector& selector);
  void Sketch(gdr_Renderer& renderer);
  void PreSelectOn();
  void PreSelectOff();
  void SetPreselection(bool on);
  void SetGridSnap(bool on);
  void PreSelectAt(float const* xy);
  void ClearSelection();
  void SelectGeometry(int id);
  void AddTempConstructionLines(gsl_Point const& p, int geomId);
  // The nearest grid node's coordinates that lie within `pixels` of p; false
  // when none does or grid snap is off.
  bool SnapToGrid(gsl_Point const& p, float pixels, gsl_Point& out);
  float PixelsPerUnit(g3d_Point const& p) const;
  // The point of the open sketch's plane under a screen point (pixels from
  // the lower left), through the scene's camera and the sketch's placement;
  // without a scene the screen's x and y.
  gsl_Point ScreenToSketch(float x, float y) const;
  void RefreshScene();
  void RedrawScene();

  double GetAnimationPeriod() const { return animationPeriod; }
  void SetAnimationPeriod(double seconds) { animationPeriod = seconds; }
  skcK_SketchCmd const& Command() const { return *command; }

  // ---- members (the defaults of a new session) ---------------------------------------
  std::unique_ptr<skcK_SketchCmd> command = std::make_unique<skcK_SketchCmd>();
  g3d_Camera savedCamera;
  bool transitionAnimated = false;
  bool keepSavedCamera = false;
  bool inSketchView = false;
  int dependentCount = 0;
  unsigned editedFeatureId = 0;
  cow_String sketchName;
  double animationPeriod = 1.0;
  bool refreshPending = true;
  bool overlayPending = true;
  int projectingReferences = 0;
  // The running pattern procedures (not owned), set and cleared by them.
  skcK_LinearPatternProcedure* linearPatternProc = nullptr;
  skcK_RadialPatternProcedure* radialPatternProc = nullptr;
  gsl_BBox startUpBox;
  bool started = false;

private:
  void Warn(int label) const;
  // Steps 1 to 5 shared by the start-ups.
  bool Tail(skcK_SketchCmd const& command, skcK_SheetAndGrid const* options, int view, bool superimpose);
  void StartUpProject(char const* name, gsl_BBox const& box, int view, char const* transform,
                      gsl_Matrix const& matrix);
  void ClearSketchFromScene(bool keep);
  void SnapSceneToSketch(skc_Sketch const* sketch, bool animate, bool direct);
  void OrgasmIn(skc_Sketch const* sketch, bool direct);
  void OrgasmOut();
  void ShowSketchPDO(bool fit);
  skc_Sketch* GetSketchForChange() const;
};

skcK_Toolset* skcK_GetToolset();
