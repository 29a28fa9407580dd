#pragma once
// The common edit sequence of the sketch object's edit methods, made once
// the arguments are read and checked: a working copy of the database and
// its editable sketch ("Sketch is read-only." for a feature's sketch). The
// method then checks its entities (errors raised at once change nothing),
// pushes the undo state, runs the engine and ends with Commit (the copy
// installed, the display refreshed) or with Fail, which drops the undo
// state where the method says so, installs the copy, refreshes the display
// and only then raises the message on the error channel.
#include "cow_String.h"
#include "bas_Mdb.h"

class skc_Sketch;
class skcK_SketchIntObj;

class skcK_SketchEdit {
public:
  explicit skcK_SketchEdit(skcK_SketchIntObj const& object);
  skcK_SketchEdit(skcK_SketchEdit const&) = delete;
  skcK_SketchEdit& operator=(skcK_SketchEdit const&) = delete;

  skc_Sketch& Sketch() { return *sketch_; }
  bas_Mdb& Database() { return mdb_; }
  void PushUndoState();
  void Commit();
  // What a failed engine call keeps of its undo state.
  enum class UndoState { Drop, Keep };
  [[noreturn]] void Fail(atr_String const& message, UndoState state);

private:
  skcK_SketchIntObj const& object_;
  bas_Mdb mdb_;
  skc_Sketch* sketch_;
  bool pushed_ = false;
};
