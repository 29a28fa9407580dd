#pragma once
// The display object of the constrained sketch editor, headless: the sketch
// it shows, its drawing records (Rebuild, Load), selection and highlighting
// of hit records, pick filter, rubber-band mode and anchors.
#include "skc_Sketch.h"
#include "skm_Display.h"

// A picked entity: kind (1 vertex, 2 geometry, 4 dimension, 8 point,
// 16 constraint), id (-1 for a bare or typed point), position, and the
// geometry the position lies on (-1: none).
struct skc_HitRecord {
  int kind = 0;
  int id = 0;
  gsl_Point position;
  int geometry = -1;
  int extra = 0;
};

class skc_PDO : public skm_Display {
public:
  skc_PDO() = default;
  void SetSketch(skc_Sketch const* s) {
    shownId_ = s ? s->GetID() : 0;
    workingCopy_ = false;
    Attach(s);
  }
  // Shows a procedure's working copy of the open sketch (same id), which
  // the session leaves shown until SetSketch.
  void ShowWorkingCopy(skc_Sketch const* copy) {
    SetSketch(copy);
    workingCopy_ = copy != nullptr;
  }
  bool ShowsWorkingCopy() const { return workingCopy_; }
  // The id of the sketch shown (0: none), known also after the database
  // that held the sketch was replaced.
  unsigned ShownId() const { return Attached() ? shownId_ : 0; }
  // Whether it shows a sketch; unlike Sketch() it reads nothing of it, so
  // it may be asked after the sketch's database was replaced.
  bool ShowsSketch() const { return Attached() != nullptr; }
  skc_Sketch const* Sketch() const { return static_cast<skc_Sketch const*>(Attached()); }
  void Rebuild();
  void Load() { Rebuild(); }

  void ClearSelection() { skm_Display::ClearSelection(); }
  int GetNumSelected() const { return NumSelected(); }
  bool GetSelection(int i, skc_HitRecord& hit) const;
  void AppendSelection(skc_HitRecord const& hit) { Append({hit.kind, unsigned(hit.id), skm_FromGsl(hit.position), 0.0}); }
  void RepopulateHitlist() { Repopulate(); }
  void SetPickFilter(int classes, int kinds = 0, int number = 0) { SetFilter(classes, kinds, number); }
  bool Pick(gsl_Point const& p, double aperture, skc_HitRecord& hit) const;
  bool Hit(gsl_Point const& p, double aperture, skc_HitRecord& hit) const { return Pick(p, aperture, hit); }
  // Highlights the item under p; it becomes the preselection (none when
  // nothing lies there).
  bool PreSelect(gsl_Point const& p, double aperture);
  // The item the last preselection found (kind 0: none).
  skc_HitRecord const& Preselection() const { return preselection_; }
  void SetPreselection(skc_HitRecord const& hit) { preselection_ = hit; }
  // Set: the next pick takes the preselection instead of what lies under
  // it (the entity a drag grabbed, which the drag moved away).
  bool pickPreselection = false;
  // A drag is in progress.
  bool dragging = false;
  // What a point pick at p snaps to: the nearest vertex within `aperture`
  // (its geometry the first that owns it), else the nearest curve (at its
  // closest point), else the bare point (kind 8, id -1): always a record.
  skc_HitRecord PointHit(gsl_Point const& p, double aperture);
  void Highlight(int kind, int id, bool on = true) { skm_Display::Highlight(kind, unsigned(id), on); }
  void HighlightHit(skc_HitRecord const& hit, bool on = true) { Highlight(hit.kind, hit.id, on); }
  std::vector<skc_HitRecord> const& Highlighted() const;
  void SetPreSelectOn(bool on) { preselectOn_ = on; }
  bool GetPreSelectOn() const { return preselectOn_; }
  // Whether drags snap to the grid (the session's option, passed on).
  bool gridSnap = true;
  // The sense the arc preview runs from its start (set by the point step
  // that places an arc's end about its centre).
  bool arcCounterClockwise = false;
  // Curve picks take the whole chain through shared vertices.
  bool chainPick = false;
  // The curves joined to `geometry` through shared vertices, itself first,
  // then outwards.
  std::vector<unsigned> Chain(unsigned geometry) const;
  void RubberMode(int mode) { rubberMode_ = mode; }
  int GetDynamicRubberMode() const { return rubberMode_; }
  // The rubber-band mode with the dimension text at `at`: a dimension
  // between two vertices (28) is horizontal (13) with the text level with
  // them and beside them (inside their y span, outside their x span),
  // vertical (15) above or below them (inside the x span, outside the y
  // span), and stays oblique elsewhere; other modes are as set.
  int GetDynamicRubberMode(gsl_Point const& at) const;
  // What a dimension's preview is drawn from: its first and second vertex
  // and geometry (0: none).
  int dimensionVertex[2] = {0, 0};
  int dimensionGeom[2] = {0, 0};
  // The curve a break or an extension starts from and where it was picked
  // (0: none), which the second pick's preview works against.
  int referenceCurve = 0;
  gsl_Point referencePoint;
  void AnchorNthPoint(int n, gsl_Point const& p) { AnchorNth(n, skm_FromGsl(p)); }
  // Back to the state of a fresh editor (no selection, anchors, highlight
  // or rubber band; neutral filter).
  void ClearSettings();
  Bnd_Box2d GetBBox() const { return Extent(); }

private:
  bool preselectOn_ = true;
  bool workingCopy_ = false;
  int rubberMode_ = 0;
  unsigned shownId_ = 0;
  skc_HitRecord preselection_;
  mutable std::vector<skc_HitRecord> highlighted_;
};
