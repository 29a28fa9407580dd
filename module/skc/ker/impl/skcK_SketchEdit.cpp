#include "skcK_SketchEdit.h"

#include "omi_Singleton.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_UndoRedoStack.h"

namespace {
skc_UndoRedoStack& Undo() { return *omi_Singleton<skc_UndoRedoStack>::Instance(); }
}  // namespace

skcK_SketchEdit::skcK_SketchEdit(skcK_SketchIntObj const& object)
    : object_(object), mdb_(bas_Basis::Fetch()), sketch_(&object.GetSketch(mdb_)) {}

void skcK_SketchEdit::PushUndoState() {
  Undo().AddUndoState(sketch_);
  pushed_ = true;
}

void skcK_SketchEdit::Commit() {
  bas_Basis::Replace(mdb_);
  skcK_GetToolset()->RefreshSketchPDO(object_.ModelName(), object_.SketchId());
}

void skcK_SketchEdit::Fail(atr_String const& message, UndoState state) {
  if (state == UndoState::Drop && pushed_) {
    Undo().DeleteLastUndoState(sketch_);
    pushed_ = false;
  }
  Commit();
  skcK_ReportError(message);
}
