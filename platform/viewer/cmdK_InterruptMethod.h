#pragma once
// A call that runs in the interpreter without being journalled (previews,
// queries): the user may interrupt it, and an interrupted call simply ends.
//
//   cmdK_InterruptMethod call(text, false);
//   bool ran = call.RunCommand();
#include "cow_String.h"

class cmdK_InterruptMethod {
public:
  // `journal` true journals the text once it has run, as command delivery
  // would; false leaves the journal alone.
  cmdK_InterruptMethod(cow_String const& text, bool journal);
  // Runs the text. True when it ran to the end; false when the user interrupted it
  // (uti_InterruptedException), which is not passed on. Other failures are
  // thrown, and nothing is journalled.
  bool RunCommand();
  bool WasInterrupted() const { return interrupted_; }
  cow_String const& Text() const { return text_; }

private:
  cow_String text_;
  bool journal_;
  bool interrupted_ = false;
};
