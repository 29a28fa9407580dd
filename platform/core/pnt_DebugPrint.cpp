#include "pnt_DebugPrint.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
thread_local pnt_DebugCapture* current = nullptr;
}

pnt_DebugCapture::pnt_DebugCapture() : previous_(current) { current = this; }

pnt_DebugCapture::~pnt_DebugCapture() { current = previous_; }

void pnt_debugPrint(char const* format, ...) {
  va_list args;
  va_start(args, format);
  if (!current) {
    std::vfprintf(stderr, format, args);
    va_end(args);
    return;
  }
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::vector<char> buffer(std::size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    current->text_.append(buffer.data(), std::size_t(n));
  }
  va_end(args);
}
