#pragma once
// The display object of a standalone sketch, headless: its selection,
// pick filter, picking and preselection, the members that steps and
// procedures write (drag mode, snaps, anchors, cursor, highlighting), and
// the drawing records that Load, Draft and Sketch fill.
#include "skm_Display.h"
#include "ske_Sketch.h"

class ske_SketchPDO : public skm_Display {
public:
  // A selected or picked item: kind 1 vertex, 2 curve, 4 dimension.
  struct Component {
    int kind = 0;
    unsigned id = 0;
    gsl_Point point;
    double snap = 0.0;
  };
  // 100: a sketch shown for editing; 101: a preview.
  ske_SketchPDO(ske_Sketch* sketch, int kind) : skm_Display(sketch), sketch_(sketch), kind_(kind) {}
  int Kind() const { return kind_; }
  ske_Sketch* GetSketch() const { return sketch_; }
  void SetSketch(ske_Sketch* s) {
    sketch_ = s;
    Attach(s);
  }

  void ClearSelection() { skm_Display::ClearSelection(); }
  int GetNumSelected() const { return NumSelected(); }
  Component const* GetSelection(int i) const;
  void AppendSelection(Component const& c) { Append({c.kind, c.id, skm_FromGsl(c.point), c.snap}); }
  bool RemoveSelection(Component const& c) { return Remove(c.kind, c.id); }
  void RepopulateHitlist() { Repopulate(); }
  void SetPickFilter(int classes, int kinds, int number) { SetFilter(classes, kinds, number); }

  // Drawing into a renderer (the records are what it receives).
  void Load() { Build(!sketch_ || sketch_->GetConstructionsDisplayOn(), !sketch_ || sketch_->GetDisplayDimensions()); }
  void Draft(std::vector<skm_DisplayRecord>& renderer) {
    Load();
    renderer = Records();
  }
  void Sketch(std::vector<skm_DisplayRecord>& renderer) { Draft(renderer); }
  // The item under the cursor becomes the highlighted one.
  bool PreSelect(gsl_Point const& p, double aperture);
  bool Pick(gsl_Point const& p, double aperture, Component& hit) const;
  Bnd_Box2d GetBBox() const { return Extent(); }
  void AnchorNthPoint(int n, gsl_Point const& p) {
    AnchorNth(n, skm_FromGsl(p));
    numAnchors = int(anchors.size());
  }

  static void setOldSnap(bool on) { oldSnap_ = on; }
  static bool getOldSnap() { return oldSnap_; }

  // Members written by steps and procedures.
  int dragMode = 0;
  bool gridSnap = true;
  bool preselection = true;
  bool suspended = false;
  bool chainPick = false;
  // The sense in which the arc rubber band was dragged about its centre.
  bool arcClockwise = true;
  int numAnchors = 0;
  gsl_Vector direction;
  gsl_Point cursor;
  gsl_Point highlightedPoint;
  unsigned highlightedGeom = 0;
  std::vector<int> hiddenPages;
  // The curve and point of a break or extend that the display marks.
  unsigned specialGeom = 0;
  gsl_Point specialPoint;
  // The vertices or curves a dimension being placed is drawn from.
  unsigned anchoredVertices[2] = {0, 0};
  unsigned anchoredCurves[2] = {0, 0};
  // The selection state word (0: nothing selected).
  int selectionState = 0;

private:
  ske_Sketch* sketch_;
  int kind_;
  mutable Component current_;
  static inline bool oldSnap_ = false;
};
