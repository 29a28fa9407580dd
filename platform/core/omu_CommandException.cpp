#include "omu_CommandException.h"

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
