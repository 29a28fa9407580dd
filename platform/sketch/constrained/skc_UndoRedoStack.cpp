#include "skc_UndoRedoStack.h"

#include <algorithm>

#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "skc_Sketch.h"

namespace {
std::unique_ptr<skm_Sketch> Snapshot(skc_Sketch const& s) { return s.SavedState(); }
}  // namespace

bool skc_UndoRedoStack::Take(std::vector<State>& from, Key const& sketch, State& out) {
  for (auto it = from.end(); it != from.begin();) {
    --it;
    if (it->sketch == sketch) {
      out = std::move(*it);
      from.erase(it);
      return true;
    }
  }
  return false;
}

void skc_UndoRedoStack::Trim(Key const& sketch) {
  int count = 0;
  for (auto const& s : undo_) count += s.sketch == sketch;
  for (auto it = undo_.begin(); count > limit_ && it != undo_.end();) {
    if (it->sketch == sketch) {
      it = undo_.erase(it);
      --count;
    } else {
      ++it;
    }
  }
}

void skc_UndoRedoStack::AddUndoState(skc_Sketch const* sketch) {
  if (!sketch) return;
  Key id = sketch->GetIdentity();
  undo_.push_back({id, Snapshot(*sketch)});
  for (auto it = redo_.begin(); it != redo_.end();) it = it->sketch == id ? redo_.erase(it) : it + 1;
  Trim(id);
}

bool skc_UndoRedoStack::DeleteLastUndoState(skc_Sketch const* sketch) {
  if (!sketch) {
    if (undo_.empty()) return false;
    undo_.pop_back();
    return true;
  }
  State dropped;
  return Take(undo_, sketch->GetIdentity(), dropped);
}

bool skc_UndoRedoStack::UndoSketch(skc_Sketch* sketch) {
  State s;
  if (!sketch || !Take(undo_, sketch->GetIdentity(), s)) return false;
  redo_.push_back({sketch->GetIdentity(), Snapshot(*sketch)});
  static_cast<skm_Sketch&>(*sketch) = *s.store;
  sketch->Touch();
  return true;
}

bool skc_UndoRedoStack::RedoSketch(skc_Sketch* sketch) {
  State s;
  if (!sketch || !Take(redo_, sketch->GetIdentity(), s)) return false;
  undo_.push_back({sketch->GetIdentity(), Snapshot(*sketch)});
  Trim(sketch->GetIdentity());
  static_cast<skm_Sketch&>(*sketch) = *s.store;
  sketch->Touch();
  return true;
}

bool skc_UndoRedoStack::HasUndoState(skc_Sketch const* sketch) const {
  for (auto const& s : undo_)
    if (sketch && s.sketch == sketch->GetIdentity()) return true;
  return false;
}

bool skc_UndoRedoStack::HasRedoState(skc_Sketch const* sketch) const {
  for (auto const& s : redo_)
    if (sketch && s.sketch == sketch->GetIdentity()) return true;
  return false;
}

void skc_UndoRedoStack::ClearUndoStates() {
  undo_.clear();
  redo_.clear();
}

void skc_UndoRedoStack::SetMaxUndoLimit(int limit) {
  if (limit < 0 || limit > 100)
    NEX_THROW(omu_ValueErrorException(atr_String("maxUndoLimit must be in the range: 0 <= value <= 100")));
  limit_ = limit;
  std::vector<Key> sketches;
  for (auto const& s : undo_)
    if (std::find(sketches.begin(), sketches.end(), s.sketch) == sketches.end()) sketches.push_back(s.sketch);
  for (Key const& s : sketches) Trim(s);
}
