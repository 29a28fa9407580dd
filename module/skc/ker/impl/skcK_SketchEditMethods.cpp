// The sketch object's edit methods. Each reads and checks its arguments,
// then runs the common edit sequence (skcK_SketchEdit): working copy,
// entity checks, undo state, the engine's call, the copy installed and the
// display refreshed, a failure raised last.
#include "atr_Translate.h"
#include "omu_Arguments.h"
#include "skcK_ParamIntObj.h"
#include "skcK_SketchEdit.h"
#include "skcK_SketchIntObj.h"
#include "skc_Sketch.h"

omu_Primitive* skcK_SketchIntObj::evaluate(omu_Arguments& args) {
  bool const full = args.Flag("fullEval", true);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  bool const solved = edit.Sketch().Evaluate(full ? 0 : 1);
  edit.Commit();
  return new omu_PrimNumber(solved);
}

omu_Primitive* skcK_SketchIntObj::Delete(omu_Arguments& args) {
  omi_BlkBitVect geoms, spots, dims, constraints;
  GetEntitySets(args, "objectList", geoms, spots, dims, constraints);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  edit.Sketch().Delete(geoms, spots, dims, constraints);
  edit.Sketch().Evaluate(1);
  edit.Commit();
  return nullptr;
}

omu_Primitive* skcK_SketchIntObj::deleteParameter(omu_Arguments& args) {
  cow_String const name = args.Text("name");
  skcK_SketchEdit edit(*this);
  // An unknown name changes nothing.
  if (!edit.Sketch().GetParameter(name)) skcK_ThrowParameterGone(name);
  edit.PushUndoState();
  edit.Sketch().DeleteParameter(name);
  edit.Sketch().Evaluate(0);
  edit.Commit();
  return nullptr;
}
