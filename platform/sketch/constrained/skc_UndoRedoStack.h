#pragma once
// The undo stack of constrained sketches, one for the whole process
// (omi_Singleton<skc_UndoRedoStack>). Every state records the sketch it
// belongs to (its identity: the model holding it and its own key, which a
// copy of the sketch or of its model does not share), so undo and redo of
// one sketch only ever restore that sketch's own states, whatever other
// sketches pushed since.
#include <memory>
#include <vector>

#include "omi_Singleton.h"
#include "gml_BaseSketch.h"

class skc_Sketch;

class skc_UndoRedoStack {
public:
  // The state of `sketch` before an edit; the sketch's redo states go.
  void AddUndoState(skc_Sketch const* sketch);
  // Drops the newest state of the sketch (after a failed edit); false when
  // it has none.
  bool DeleteLastUndoState(skc_Sketch const* sketch = nullptr);
  // Restores the sketch's newest state (its present state goes to redo).
  bool UndoSketch(skc_Sketch* sketch);
  bool RedoSketch(skc_Sketch* sketch);
  // Any state at all, or one of the given sketch.
  bool HasUndoState() const { return !undo_.empty(); }
  bool HasRedoState() const { return !redo_.empty(); }
  bool HasUndoState(skc_Sketch const* sketch) const;
  bool HasRedoState(skc_Sketch const* sketch) const;
  void ClearUndoStates();
  int NmrUndoStates() const { return int(undo_.size()); }
  // States kept per sketch, 0 to 100 (default 10).
  int GetMaxUndoLimit() const { return limit_; }
  void SetMaxUndoLimit(int limit);

private:
  using Key = gml_BaseSketch::Identity;
  struct State {
    Key sketch;
    std::unique_ptr<skm_Sketch> store;
  };
  static bool Take(std::vector<State>& from, Key const& sketch, State& out);
  void Trim(Key const& sketch);
  std::vector<State> undo_, redo_;
  int limit_ = 10;
};
