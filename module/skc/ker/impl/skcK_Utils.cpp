#include "skcK_Utils.h"

#include "nex_Exception.h"

void skcK_ReportError(atr_String const& message) { NEX_THROW(nex_TextException(message)); }
