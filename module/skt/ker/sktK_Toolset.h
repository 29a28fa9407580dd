#pragma once
// The sketcher session: here, its projection of model geometry into a
// sketch. Model edges, vertices, datum points and datum axes of a part (or
// of the instances of an assembly) become reference geometry of the sketch,
// tied to the model entity each came from so that the sketch can follow the
// model (sktF_RecalculateBackground), with regular copies on request; and
// the edges of a geometric model already in sketch coordinates can be
// added as regular geometry.
#include <memory>

#include "ftr_EvaluatedRep.h"
#include "g3d_Camera.h"
#include "gml_GeometricModel.h"
#include "gml_InstanceGC.h"
#include "omi_Singleton.h"
#include "ske_Sketch.h"
#include "ske_SketchPDO.h"
#include "gdr_ASelector.h"
#include "gdr_Renderer.h"
#include "gru_HitList.h"
#include "sktK_Enums.h"
#include "sktF_Transform.h"
#include "modC_ModeFactory.h"
#include "sktK_SketchCmd.h"

class ftr_FeatureList;
class gdy_Scene;


// The sketcher's mode factory, registered under "skt" while it lives.
std::unique_ptr<modC_ModeFactory> sktK_NewModeFactory();
// Makes the Python module "sketcher" unless it exists; true.
bool sktK_MakePytModule();

class sktK_Toolset {
public:
  // What a projection makes of each entity: 0 reference geometry and a
  // regular copy; 1 reference geometry and a regular copy of draw type 7;
  // 2 reference geometry only.
  enum sktK_ProjectTypeEnm { PROJECT_CONSTRAINED = 0, PROJECT_UNCONSTRAINED = 1, PROJECT_REFERENCES = 2 };

  sktK_Toolset() = default;
  sktK_Toolset(sktK_Toolset const&) = delete;
  sktK_Toolset& operator=(sktK_Toolset const&) = delete;

  // With a positive edge or vertex count, projects exactly those (one undo
  // mark first; `lastResult` 42 when some were left out for the limit, else
  // 0); with neither, every edge, datum point and datum axis of every
  // instance of the list's results, edges filtered by `filter`. A limit
  // other than 0 leaves out entities made by that feature or a later one.
  // Edges and vertices that could not be projected are counted and warned
  // of in list mode.
  void ProjectGeometry(ske_Sketch* sketch, ftr_FeatureList const* featureList, sktK_ProjectTypeEnm kind,
                       sktK_ProjectionFilterEnm filter, unsigned limit, int edgeCount,
                       gml_BaseIGC<gml_CoedgeGI> const* edges, int vertexCount,
                       gml_BaseIGC<gml_VertexGI> const* vertices);
  // A reference spot on the vertex, tied to it: its sketch vertex, 0 for none.
  int ProjectVertex(ske_Sketch* sketch, ftr_EvaluatedRep const& rep, unsigned instance, gml_VertexGI const* vertex);
  // Adds every edge of the model as regular geometry, the model's
  // coordinates taken as the sketch's.
  void AddGeometry(ske_Sketch* sketch, gml_GeometricModel const& model);

  // Result of the last sketch edit made through the session.
  int lastResult = 0;

  // The centre of radial patterns and the angles (degrees) of the two
  // directions of linear ones, set by their procedures.
  gsl_Point GetPatternCenter() const { return patternCenter; }
  void SetPatternCenter(gsl_Point const& p) { patternCenter = p; }
  double GetPatternDir1Angle() const { return patternDir1Angle; }
  void SetPatternDir1Angle(double a) { patternDir1Angle = a; }
  double GetPatternDir2Angle() const { return patternDir2Angle; }
  void SetPatternDir2Angle(double a) { patternDir2Angle = a; }
  gsl_Point patternCenter;
  double patternDir1Angle = 0.0;
  double patternDir2Angle = 90.0;

  // ---- the session sketch and its start-ups ------------------------------------
  // The session sketch in the current model, null when there is none.
  ske_Sketch* GetSketch() const;
  // The session sketch is the writer's.
  void NewSketch(ske_Sketch const*) { sketchName = sketchCmd->GetSketchName(); }
  // A new standalone sketch (always true). The string form first forgets
  // the session sketch, so it never warns that one was started.
  bool StartUpClean(char const* name, double size, ske_ViewEnm view);
  bool StartUpClean(cow_String const& name, double size, ske_ViewEnm view);
  // A profile sketch across the start of the path sketch; false (after
  // warning that the up direction is parallel to the normal) when it
  // cannot be placed, with nothing sent.
  bool StartUpProf(char const* name, ske_Sketch const* pathSketch, double size, gsl_StLine const& upLine,
                   gml_SketchOrientation orientation, bool cut);
  // Editing the named sketch with the caller's writer: its variables are
  // bound and `sketchName` set before the answer, which is false when the
  // model has no such sketch.
  bool StartUpModify(cow_String const& name, sktK_SketchCmd const& cmd, bool superimpose, int childFeatures,
                     unsigned tag);
  // A superimposed sketch over the model: over the box (the feature list's
  // box when the given one is below the tolerance), its transform given as
  // expression text (null: none). Always true.
  bool StartUpProject(char const* name, gsl_BBox const& box, char const* transform, ske_ViewEnm view);
  // On the plane with its up line; false (after warning that the up
  // direction is parallel to the normal) when it cannot be placed.
  bool StartUpProject(char const* name, gsl_Plane const& plane, gsl_StLine const& upLine,
                      gml_SketchOrientation orientation, ske_ViewEnm view);
  // Sends unsetPrimaryObject; the sketch stays named until Disappear.
  void ShutDown();
  // The same, keeping the saved camera for the restore that follows.
  void ShutDownNoOrgasm();
  // Both arguments are ignored: clears the sketch from the scene, the saved
  // camera fitted to the scene unless `keepView` was set.
  void ShutDown(bool, bool);
  // Takes the session's sketch off the scene (unsetPrimaryObject came back).
  void Disappear();

  // ---- the display objects and scene refreshes ---------------------------------
  // The session's display object, deleted first when the session has no
  // sketch (null then); one left on a sketch the database has since
  // replaced by its copy is moved onto the session sketch.
  ske_SketchPDO* SketchPDO();
  void ClearSketchPDO() { sketchPDO.reset(); }
  // Hands the display object the scene's hidden pages and reloads it; with
  // DO_REFRESH refreshes at once, else leaves `refreshPending` set.
  void LoadSketchPDO(sktK_DoRefreshEnm refresh);
  // Empties the session's and the display object's selection, then loads.
  void ClearSOL(sktK_DoRefreshEnm refresh);
  // Scene refresh, then the overlay when the scene did not draw the sketch
  // layer; counted; clears `refreshPending`.
  void RefreshSketch();
  // The scene refresh and the count only.
  void RefreshScene();
  // The scene's overlay refresh, not counted.
  void RefreshOverlay();
  static int GetRefreshCount();
  static void ResetRefreshCount();
  // The preview: the session owns the sketch and shows it (kind 101); the
  // caller refreshes.
  void SetPreview(std::unique_ptr<ske_Sketch> sketch);
  void ClearPreview();
  // The box of what the session shows, always with the session box.
  gsl_BBox GetBBox() const;
  // Refits `sketchCamera` to the shown sketch, the scene camera untouched.
  void RecalculateExtent();
  g3d_Camera* GetSketchCamera() {
    RecalculateExtent();
    return &sketchCamera;
  }
  // Takes the sketch off the scene, keeping its name and the saved camera.
  void ClearSketchScene(bool keep);
  void SetSessionBox(gsl_BBox const& box) { sessionBox = box; }

  // Scene hooks: area-select (preselects from the probe, else picks into
  // the selection), deselect, paint, draft and the sketch layer.
  void ASelect(gdr_ASelector& selector);
  void DSelect(gdr_ASelector& selector);
  void Paint(gdr_Renderer& renderer);
  void Draft(gdr_Renderer& renderer);
  void Sketch(gdr_Renderer& renderer);
  // Picks curves (filter 6), vertices (1) or points (8) inside the screen
  // box of two corners.
  void PickSketchGeom(g3d_Point const* box) { PickInBox(box, 6); }
  void PickSketchVertex(g3d_Point const* box) { PickInBox(box, 1); }
  void PickSketchPoint(g3d_Point const* box) { PickInBox(box, 8); }
  // A box selection in the scene under the display object's pick filter:
  // the items near the box's centre (or, for an area, those wholly inside
  // it) offered to the hit list, or the nearest selected one taken out.
  void SelectInBox(g3d_Point const* box, bool area, bool remove);
  // The display object's selection made the hit list's again.
  void SyncDisplaySelection();
  // The aperture type of an area selection.
  static constexpr int kAreaAperture = 1;
  // The preselection probe around the cursor (x, y), in screen units.
  void PreselectAt(float const* cursor);
  void SuspendPreselection();
  void ResumePreselection();

  // ---- the camera into and out of the sketch plane -----------------------------
  // Takes the name; with a session sketch, snaps the scene to it (a flight
  // into its plane, or a fit of the present kind of view).
  void Orgasm(cow_String const& name, bool intoPlane);
  void Orgasm(ske_Sketch*, bool) {}
  // Jumps to the sketch view, the session remembering the view before.
  void FakeOrgasm(bool intoPlane);
  // Puts `savedCamera` back on the current scene, fitted to the scene unless
  // `keep` or `keepView`; clears `keepView`, `inSketchView`, `cameraMoved`;
  // records the viewport's view.
  void RestoreCamera(bool keep);
  // A parallel view fitted to the sketch, its sheet and grid sized.
  void FitSketchView();
  // Records the scene's camera as its viewport's saved view.
  static void SaveViewportView(gdy_Scene* scene);
  void SetCameraProjection(bool parallel);
  // The flight back to `savedCamera` when the flight in has run (no start-up
  // or shut-down plays it: leaving the sketch restores the camera at once).
  void OrgasmOut();
  // All thirteen session options, in this order.
  void SetOptions(double sheet, bool sheetIsAuto, double spacing, bool spacingIsAuto, bool gridOn, int frequency,
                  bool constructions, double textHeight, int places, bool dimensions, bool snap, float box,
                  bool preselect);

  // ---- sections, paths and operations on the session sketch ------------------
  // Without a session sketch each does nothing and answers false or 0. The
  // four section and path operations drop the sketch's undo mark first.
  bool MakeSection(gml_BaseSketch::Failure* failure);
  bool MakePath(gml_BaseSketch::Failure* failure);
  bool MakeSweepPath(gml_BaseSketch::Failure* failure);
  int MakePaths();
  bool MakeCenterLine(gsl_Point& first, gsl_Point& second, bool& side, gml_BaseSketch::Failure* failure,
                      bool needSection);
  bool MakeTwistCenter(gsl_Point& point, gml_BaseSketch::Failure* failure);
  void SetUndoMark();
  void DeleteUndoMark();
  void Tidy(bool fuse, bool dropDegenerate, bool a, bool b);
  void Tidy(ske_TidyOptions const& options);
  void GroupClear();
  void GroupAddVertex(int vertex);
  void SetIPCalculationsOn(bool on);
  void RecalculateIPs();
  void BeginLine(gsl_Point const& start, int snap);
  void Color(int id, int colour);
  bool GroupValidateDimension(int dim, double& current, double& second, bool& isAngle, bool& hasSecond);
  // Sends the vertices that tie the session sketch to its background: the
  // constraining coincidence, else the two constraining dimensions' vertices.
  void ConstraintReferences();
  // A new copy of the sketch, owned by the caller (null for none).
  static std::unique_ptr<ske_Sketch> DeepCopy(ske_Sketch const* sketch);
  // The names of the current model's sketches, in the repository's order.
  cow_List<cow_String> GetNameList() const;

private:
  void ClearSketchFromScene(bool keep);
  void ShowSketchPDO(bool fit);
  void PickInBox(g3d_Point const* box, int filter);
  // The drawing of Paint and Draft: the sketch, then the preview.
  void DrawShown(gdr_Renderer& renderer);
  void SnapSceneToSketch(ske_Sketch const* sketch, bool intoPlane, bool immediate);
  void OrgasmIn(ske_Sketch const* sketch, bool immediate);
  // The session sketch for change (unshared from the database's copies,
  // its undo marks kept), null without one.
  ske_Sketch* GetSketchForChange() const;
  bool StartUpProject(char const* name, gsl_BBox const& box, ske_ViewEnm view, char const* transform,
                      gsl_Matrix const& matrix);

public:
  // ---- session options -------------------------------------------------------
  bool GetPreselection() const { return preselection; }
  // Both switch the display object too.
  void SetPreselection(bool on) {
    preselection = on;
    if (sketchPDO) sketchPDO->preselection = on;
    preselectionSuspended = false;
  }
  bool GetGridSnap() const { return gridSnap; }
  void SetGridSnap(bool on) {
    gridSnap = on;
    if (sketchPDO) sketchPDO->gridSnap = on;
  }
  float GetPreselectionBox() const { return preselectionBox; }
  void SetPreselectionBox(float b) { preselectionBox = b; }
  void SetSheetSize(double v) { sheetSize = v; }
  void SetSheetAuto(bool on) { sheetAuto = on; }
  void SetGridSpacing(double v) { gridSpacing = v; }
  void SetGridAuto(bool on) { gridAuto = on; }
  void SetGridDisplay(bool on) { grid = on; }
  void SetGridFrequency(int f) { gridFrequency = f; }
  void SetConstructionGeometry(bool on) { constructionGeometry = on; }
  void SetDimensionTextHeight(double h) { dimensionTextHeight = h; }
  void SetDecimalPlaces(int p) { decimalPlaces = p; }
  void SetDisplayDimensions(bool on) { displayDimensions = on; }

  // The decimal places a grid spacing g needs, ceil(-log10 g), taken when
  // above the present ones and at most 6; a spacing not above 0 (none yet
  // chosen) or not finite leaves them.
  void ApplyDecimalPlacesRule(double g);
  // Sheet size, grid spacing, text height and decimal places from the box
  // (and the sketch's background and grid origin, options and automatic
  // flags), rounded; with `apply` they are given to the sketch.
  void UpdateSheetAndGrid(ske_Sketch* sketch, gsl_BBox const& box, bool apply);

  // ---- fields (initial values of a new session) --------------------------------
  cow_String sketchName;
  std::unique_ptr<ske_SketchPDO> sketchPDO;
  std::unique_ptr<sktK_SketchCmd> sketchCmd = std::make_unique<sktK_SketchCmd>();
  g3d_Camera savedCamera;
  g3d_Camera sketchCamera;
  bool inSketchView = false;
  bool keepView = false;
  bool cameraMoved = false;
  bool painting = false;
  bool preselectProbe = true;
  bool preselection = true;
  bool preselectionSuspended = false;
  bool gridSnap = true;
  float preselectionBox = 2.0f;
  double sheetSize = -100.0;
  bool sheetAuto = true;
  double gridSpacing = -1.0;
  bool gridAuto = true;
  bool grid = true;
  int gridFrequency = 1;
  bool constructionGeometry = true;
  bool displayDimensions = true;
  double dimensionTextHeight = 12.0;
  int decimalPlaces = 2;
  int childFeatureCount = 0;
  unsigned startTag = 0;
  double animationTime = 1.0;
  bool refreshPending = true;
  bool overlayRefresh = true;
  // Set while a projection procedure picks in the model.
  int projecting = 0;
  // The feature up to which entities may be projected (0: any).
  unsigned upToFeature = 0;
  // The preview sketch before its display object, so that the object goes
  // first.
  std::unique_ptr<ske_Sketch> previewSketch;
  std::unique_ptr<ske_SketchPDO> previewPDO;
  gru_HitList selection;
  gsl_BBox sessionBox;
  bool started = false;
  // The sketcher's Python module exists once a session does (the module's
  // start makes it too, so that scripts import it before any session).
  bool pytModuleMade = sktK_MakePytModule();
  // Makes the sketcher's procedures for the host while the session lives.
  std::unique_ptr<modC_ModeFactory> modeFactory = sktK_NewModeFactory();
};

// Projects one coedge: the geometry that stands for it (the regular copy for
// kinds 0 and 1, the reference for kind 2), 0 when none was made.
int sktK_ProjectCoedge(ske_Sketch* sketch, ftr_EvaluatedRep const& rep, unsigned instance,
                       gml_CoedgeGI const* coedge, sktK_Toolset::sktK_ProjectTypeEnm kind);

// The session, made on first use.
inline sktK_Toolset* sktK_GetToolset() { return omi_Singleton<sktK_Toolset>::Instance(); }
