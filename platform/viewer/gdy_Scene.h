#pragma once
// The headless viewport: the current scene with its editors and display
// options. Whatever the host would show (highlighting, transient drawing,
// display settings) is recorded here as plain data for tests and scripts.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "g3d_Camera.h"
#include "g3d_Values.h"
#include "gdy_CompositeHit.h"
#include "gdr_ASelector.h"
#include "gdr_Renderer.h"
#include "gdy_Editor.h"
#include "mem_AllocationOperators.h"
#include "sesC_DisplayOptions.h"

class ftr_PrimaryObject;
class gdy_DisplayRep;
class gcu_GeomCommandObj;

// A viewport's scene: what it shows (the primary object), its editor and
// display options, the command object that writes commands on what it
// shows, and its display representation. The pointers are not owned.
class gdy_Scene : public mem_AllocationOperators {
public:
  virtual ~gdy_Scene() = default;
  gdy_Editor* GetGdyEditor() { return &editor_; }
  sesC_DisplayOptions const& GetDisplayOptions() const { return options_; }
  void SetDisplayOptions(sesC_DisplayOptions const& o);
  // Every display-options change, in order.
  std::vector<sesC_DisplayOptions> const& DisplayOptionsHistory() const { return optionsHistory_; }

  ftr_PrimaryObject const* PrimaryObject() const { return source_ ? source_() : primary_; }
  ftr_PrimaryObject* PrimaryObject() { return source_ ? source_() : primary_; }
  // Shows this object (a command that replaces it leaves the scene on the
  // old one; see SetPrimaryObjectSource). Clears the source.
  void SetPrimaryObject(ftr_PrimaryObject* p) {
    primary_ = p;
    source_ = nullptr;
  }
  // Shows the object the source answers, asked anew at each look-up, as a
  // viewport that follows the model does (a command replaces the part
  // object it changes).
  void SetPrimaryObjectSource(std::function<ftr_PrimaryObject*()> source) { source_ = std::move(source); }
  gcu_GeomCommandObj* CommandObject() const { return command_; }
  void SetCommandObject(gcu_GeomCommandObj* c) { command_ = c; }
  gdy_DisplayRep const* GetDisplayRepresentation() const { return displayRep_; }
  void SetDisplayRepresentation(gdy_DisplayRep const* d) { displayRep_ = d; }

  // Selections of the scene outside any pick step.
  gdy_CompositeHitSet& Selections() { return selections_; }
  // Viewport exposures asked for (ExposeVP).
  void ExposeVP() { ++exposures_; }
  int Exposures() const { return exposures_; }
  // Scene refreshes and redraws asked for.
  // A refresh draws the sketch layer (see SetSketchLayer) when one is set
  // and drawing it is on.
  void Refresh();
  int Refreshes() const { return refreshes_; }
  void Redraw() { ++redraws_; }
  int Redraws() const { return redraws_; }
  // Time-stamp updates asked for (what the scene shows was reached through
  // another object's list).
  void UpdateTimestamp();
  int TimestampUpdates() const { return timestamps_; }
  // The scene's own time stamp (on the feature clock, ftr_NextTimeStamp),
  // and that of the display group it shows (0 without one).
  double GetTimeStamp() const { return stamp_; }
  double GetDGTimeStamp() const {
    gdy_DisplayGroup const* g = editor_.ConstGetDisplayGroup();
    return g ? g->TimeStamp() : 0.0;
  }
  // The pick display: picks drawn translucent (on) or as usual (off); each
  // switch is recorded.
  void SetPickDisplayTranslucent(bool on) {
    pickDisplay_.push_back(on);
    pickSwitches_.push_back(on ? 1 : 0);
  }
  std::vector<bool> const& PickDisplayHistory() const { return pickDisplay_; }
  // The pick display's third setting: picked entities translucent,
  // highlights drawn as usual.
  void SetPickDisplayTranslucentPicksOnly() { pickSwitches_.push_back(2); }
  // Every setting of the pick display in order: 0 as usual, 1 picks and
  // highlights translucent, 2 picks alone.
  std::vector<int> const& PickDisplaySwitches() const { return pickSwitches_; }
  // The bounding sphere of what the scene shows: the one set, else the
  // sphere about the primary object's geometry and what the editors draw
  // over it (an open sketch; radius 0 without any).
  g3d_Sphere ComputeExtent() const;
  void SetExtent(g3d_Sphere const& s) {
    extent_ = s;
    extentSet_ = true;
  }

  // The overlay refreshes asked for.
  void RefreshOverlay() {
    ++overlayRefreshes_;
    if (hasRubberBand_) rubberBandsDrawn_.push_back({rubberBand_[0], rubberBand_[1]});
  }
  int OverlayRefreshes() const { return overlayRefreshes_; }
  // What a refresh calls to draw the sketch layer (empty: none), and whether
  // the scene's refresh draws that layer at all. The layer draws into the
  // scene's sketch-layer renderer, which keeps what it drew last (the layer
  // clears it to draw afresh); a refresh without the layer empties it.
  void SetSketchLayer(std::function<void(gdr_Renderer&)> draw) { sketchLayer_ = std::move(draw); }
  void SetDrawsSketchLayer(bool on) { drawsSketchLayer_ = on; }
  gdr_Renderer const& SketchLayerDrawing() const { return sketchDrawing_; }
  // The viewport's camera; every set is recorded, in order, and redraws the
  // viewport.
  g3d_Camera const& GetCamera() const { return camera_; }
  void SetCamera(g3d_Camera const& c);
  std::vector<g3d_Camera> const& CameraHistory() const { return cameraHistory_; }
  // The extent sphere of what the scene shows (as ComputeExtent).
  g3d_Sphere GetExtent() const { return ComputeExtent(); }
  // Fits the camera to the extent of what the scene shows.
  void FitVolume(g3d_Camera& camera) const { camera.Fit(ComputeExtent()); }
  int ViewportNumber() const { return viewport_; }
  void SetViewportNumber(int n) { viewport_ = n; }
  // The viewport's width in pixels; its height follows the camera window's
  // aspect.
  int ViewportWidth() const { return viewportWidth_; }
  void SetViewportWidth(int w) { viewportWidth_ = w > 0 ? w : 1; }

  // A camera animation runs between these two; each is counted.
  void BeginCameraAnimation() {
    animating_ = true;
    ++animations_;
  }
  void EndCameraAnimation() { animating_ = false; }
  bool IsAnimatingCamera() const { return animating_; }
  int CameraAnimations() const { return animations_; }

  // What a redraw costs: seconds charged on the process clock (omi_Clock)
  // by every refresh and by every camera set, and work done for real at
  // each (a benchmark's slow scene). All default to nothing.
  void SetRedrawCost(double refresh, double cameraSet) {
    refreshCost_ = refresh;
    cameraCost_ = cameraSet;
  }
  void SetRedrawWork(std::function<void()> work) { redrawWork_ = std::move(work); }

  // The model point of a screen point (x, y in pixels from the lower left of
  // the viewport) on the plane through the camera's reference point, normal
  // to the view.
  g3d_Point ScreenToModel(float x, float y) const;
  // The screen point (x, y in pixels, z 0) of a model point, projected
  // along the view: the inverse of ScreenToModel on that plane.
  g3d_Point ModelToScreen(g3d_Point const& p) const;
  // A rectangular rubber band drawn by the overlay refreshes while it is
  // set (an area being dragged); each overlay refresh that draws one keeps
  // its corners.
  void SetRectRubberBand(g3d_Point const& low, g3d_Point const& high) {
    rubberBand_[0] = low;
    rubberBand_[1] = high;
    hasRubberBand_ = true;
  }
  void ClearRectRubberBand() { hasRubberBand_ = false; }
  bool HasRectRubberBand() const { return hasRubberBand_; }
  std::vector<std::array<g3d_Point, 2>> const& RubberBandsDrawn() const { return rubberBandsDrawn_; }
  // Area selection and deselection of the screen box of two corners (x, y,
  // depth) with an aperture type: each is recorded, and handed to the
  // layer's selection hooks when set.
  void SetSelectionLayer(std::function<void(gdr_ASelector&)> select, std::function<void(gdr_ASelector&)> deselect) {
    selectLayer_ = std::move(select);
    deselectLayer_ = std::move(deselect);
  }
  void ASelectBox(g3d_Point const* corners, int aperture);
  void DSelectBox(g3d_Point const* corners, int aperture);
  std::vector<gdr_ASelector> const& AreaSelections() const { return areaSelections_; }
  std::vector<gdr_ASelector> const& AreaDeselections() const { return areaDeselections_; }

private:
  gdy_Editor editor_;
  double stamp_ = 0.0;
  sesC_DisplayOptions options_;
  std::vector<sesC_DisplayOptions> optionsHistory_;
  ftr_PrimaryObject* primary_ = nullptr;
  std::function<ftr_PrimaryObject*()> source_;
  gcu_GeomCommandObj* command_ = nullptr;
  gdy_DisplayRep const* displayRep_ = nullptr;
  gdy_CompositeHitSet selections_;
  int exposures_ = 0;
  int refreshes_ = 0;
  int redraws_ = 0;
  int timestamps_ = 0;
  std::vector<bool> pickDisplay_;
  std::vector<int> pickSwitches_;
  g3d_Sphere extent_;
  bool extentSet_ = false;
  int overlayRefreshes_ = 0;
  g3d_Point rubberBand_[2];
  bool hasRubberBand_ = false;
  std::vector<std::array<g3d_Point, 2>> rubberBandsDrawn_;
  // The unit view direction, right and true up of the camera, and the
  // viewport's height in pixels.
  void ViewFrame(double d[3], double rt[3], double up[3], double& height) const;
  gdr_ASelector Selector(g3d_Point const* corners, int aperture) const;
  void ChargeRedraw(double cost);
  std::function<void(gdr_Renderer&)> sketchLayer_;
  bool drawsSketchLayer_ = true;
  gdr_Renderer sketchDrawing_;
  g3d_Camera camera_;
  std::vector<g3d_Camera> cameraHistory_;
  int viewport_ = 1;
  int viewportWidth_ = 800;
  bool animating_ = false;
  int animations_ = 0;
  double refreshCost_ = 0.0, cameraCost_ = 0.0;
  std::function<void()> redrawWork_;
  std::function<void(gdr_ASelector&)> selectLayer_, deselectLayer_;
  std::vector<gdr_ASelector> areaSelections_, areaDeselections_;
};

using gcu_Scene = gdy_Scene;
using smg_Scene = gdy_Scene;

// The scene of the current viewport; with `create` one is made when there
// is none. Null without one.
gdy_Scene* gcu_GetCurrentScene(bool create);
// Makes `scene` current (not owned; null clears). Returns the one before.
gdy_Scene* gcu_SetCurrentScene(gdy_Scene* scene);
