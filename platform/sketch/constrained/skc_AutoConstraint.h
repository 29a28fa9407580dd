#pragma once
// The sketch engine's automatic constrainer and dimensioner (each an
// omi_Singleton): handed a sketch for one call, they add the constraints or
// dimensions of the kinds the session's options list (autoConstrainOptions,
// autoDimensionOptions) that the geometry nearly has already, within the
// session's linear and angular tolerances. Each addition is kept only when
// the sketch still solves without over-defining anything. Candidates are
// found through sorted sweeps and shared vertices, never by trying every
// pair.
#include <map>

#include "cow_List.h"

class skc_Sketch;

class skc_AutoConstraint {
public:
  // The sketch the next call works on (null: none).
  void SetSketch(skc_Sketch* sketch) { sketch_ = sketch; }
  skc_Sketch* Sketch() const { return sketch_; }
  // Among the geometries listed (null: every geometry not projected from
  // the model); true when any constraint was added.
  bool AutoConstrain(std::map<int, cow_List<int>> const& profiles, cow_List<int> const* ids);

private:
  skc_Sketch* sketch_ = nullptr;
};

class skc_AutoDimension {
public:
  void SetSketch(skc_Sketch* sketch) { sketch_ = sketch; }
  skc_Sketch* Sketch() const { return sketch_; }
  // Dimensions at the geometry's present measures; true when any was added.
  bool AutoDimension(std::map<int, cow_List<int>> const& profiles, cow_List<int> const* ids);

private:
  skc_Sketch* sketch_ = nullptr;
};
