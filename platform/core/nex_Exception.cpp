#include "nex_Exception.h"

#include "nex_FieldWriter.h"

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

void nex_Exception::DBWrite(nex_FieldWriter& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteString("file", 0, atr_String(file_));
  w.WriteInt("line", 1, line_);
}
