#pragma once
// Helpers the constrained sketch module shares.
#include "cow_String.h"

// The work-in-progress error channel at level 0: the scripting call ends
// with the message (a nex_TextException), nothing after it runs.
[[noreturn]] void skcK_ReportError(atr_String const& message);
