#pragma once
// The debug printer: diagnostics under numbered debug flags go here, never
// to the user's message area. Text goes to standard error; a test may
// capture it instead.
#include <string>

// printf-style.
void pnt_debugPrint(char const* format, ...) __attribute__((format(printf, 1, 2)));

// While a capture is alive, debug text is appended to it instead of being
// printed (captures do not nest; the innermost wins).
class pnt_DebugCapture {
public:
  pnt_DebugCapture();
  ~pnt_DebugCapture();
  pnt_DebugCapture(pnt_DebugCapture const&) = delete;
  pnt_DebugCapture& operator=(pnt_DebugCapture const&) = delete;
  std::string const& Text() const { return text_; }
  void Clear() { text_.clear(); }

private:
  friend void pnt_debugPrint(char const* format, ...);
  std::string text_;
  pnt_DebugCapture* previous_;
};
