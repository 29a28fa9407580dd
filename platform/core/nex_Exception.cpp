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

atr_String omu_RangeErrorException::AsString() const {
  atr_String r(name_);
  r << " is out of range";
  if (lowerFlag_ && upperFlag_)
    r << " (" << lower_ << " to " << upper_ << ")";
  else if (lowerFlag_)
    r << " (at least " << lower_ << ")";
  else if (upperFlag_)
    r << " (at most " << upper_ << ")";
  return r;
}
