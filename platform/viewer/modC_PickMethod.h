#pragma once
// The pick method of a step that picks in the viewport by location: where
// the cursor is and the pick box about it (screen units: pixels from the
// lower left, depth 0 near and 1 far), whether an area is being dragged,
// and the action of the last pick. Headless, modC_Driver moves it and
// tells its step (modC_PickMethodInput).
#include "g3d_Values.h"

// Pick actions.
enum modC_PickAction {
  modC_PICK_NEW = 0,       // a new pick: the selection starts afresh
  modC_PICK_ADD = 1,       // added to the selection
  modC_PICK_REMOVE = 2,    // taken out of the selection
  modC_PICK_NEXT = 3,      // the next of several candidates
  modC_PICK_PREVIOUS = 4,  // the previous candidate
  modC_PICK_ACCEPT = 5     // the candidate shown is the one meant
};

class modC_PickMethod {
public:
  // The cursor at (x, y); the pick box is the square of `halfSize` about it.
  void SetLocation(float x, float y) {
    location_ = g3d_Point{x, y, 0.f};
    box_[0] = g3d_Point{x - halfSize_, y - halfSize_, 0.f};
    box_[1] = g3d_Point{x + halfSize_, y + halfSize_, 1.f};
  }
  g3d_Point const& GetLocation() const { return location_; }
  // Copies the two corners of the current pick box.
  void GetPickBox(g3d_Point box[2]) const {
    box[0] = box_[0];
    box[1] = box_[1];
  }
  // An area from one corner to the other, being dragged or just let go.
  void SetArea(float x0, float y0, float x1, float y1) {
    box_[0] = g3d_Point{x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, 0.f};
    box_[1] = g3d_Point{x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0, 1.f};
    location_ = g3d_Point{x1, y1, 0.f};
  }
  bool IsDraggingArea() const { return dragging_; }
  void SetDraggingArea(bool on) { dragging_ = on; }
  int Action() const { return action_; }
  void SetAction(int action) { action_ = action; }
  // Asks the user to choose among several hits; counted.
  void Disambiguate() { ++disambiguations_; }
  int Disambiguations() const { return disambiguations_; }
  bool IsActive() const { return active_; }
  void Activate() { active_ = true; }
  void Deactivate() { active_ = false; }
  float HalfSize() const { return halfSize_; }

private:
  g3d_Point location_;
  g3d_Point box_[2];
  float halfSize_ = 2.0f;
  bool dragging_ = false;
  int action_ = modC_PICK_NEW;
  int disambiguations_ = 0;
  bool active_ = false;
};

// The step side of a pick method: the method changed (a pick, a drag let
// go, a candidate chosen) or the cursor moved; a choice of the step's
// options. PickMethod is null while the step has none.
class modC_PickMethodInput {
public:
  virtual ~modC_PickMethodInput() = default;
  virtual modC_PickMethod* PickMethod() = 0;
  virtual void PickChanged() = 0;
  virtual void CursorMoved() = 0;
  // The choice `item` (from 1) of the step's options; false when the step
  // offers none.
  virtual bool ChooseOption(int item) = 0;
};
