#pragma once
// The constrained sketcher's session (omi_Singleton<skcK_Toolset>): whether
// a session runs, the sketch it edits and the sketch that copy was made
// from, and the duration of the camera's flight into and out of the sketch
// plane. The last skcK_finalize deletes it.
#include "cow_String.h"
#include "omi_Singleton.h"

class skcK_Toolset {
public:
  bool IsActive() const { return active_; }
  // The sketch being edited (empty: none) and the stored sketch the edited
  // copy was made from (empty for a new sketch or a profile).
  cow_String const& GetSketchName() const { return sketchName_; }
  cow_String const& GetSourceSketchName() const { return sourceName_; }
  // Starts or ends the session on a sketch.
  void Start(cow_String const& sketchName, cow_String const& sourceName);
  void ShutDown();

  // Grid snap and preselection of the session's sketches (kept in the
  // engine's session options, which the display reads).
  void SetGridSnap(bool on);
  void SetPreselection(bool on);

  // Seconds, 0 to 10 (the caller checks the range).
  double GetAnimationPeriod() const { return animationPeriod_; }
  void SetAnimationPeriod(double seconds) { animationPeriod_ = seconds; }

private:
  bool active_ = false;
  cow_String sketchName_;
  cow_String sourceName_;
  double animationPeriod_ = 1.0;
};

skcK_Toolset* skcK_GetToolset();
