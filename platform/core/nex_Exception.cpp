#include "nex_Exception.h"

atr_String nex_Exception::DeveloperReport() const {
  atr_String r(DynTypeId());
  r << ": " << AsString() << " (" << file_ << ":" << atr_String(line_) << ")";
  return r;
}

char const* nex_Exception::what() const noexcept {
  try {
    what_ = AsString();
  } catch (...) {
    return "exception";
  }
  return what_.Text();
}
