#pragma once
// The session's number format for geometry written into commands
// (omi_Singleton<brp_FormatData>).
#include "uti_NumFormat.h"

class brp_FormatData : public uti_NumFormat {};
