#pragma once
// The manager of a part's skins and stringers. It holds no data of its own:
// it works on the part's feature list and reinforcement records.
#include "mem_AllocationOperators.h"

class ptoK_ReinforcementMgr : public mem_AllocationOperators {};
