#pragma once
// One reinforcement entry of a feature list (kept per instance id, the
// owner's own under 1000): the id of the set feature that holds the skin or
// stringer, the reinforcement's name and whether it is a skin (true) or a
// stringer (false). It lives beside the feature list that keeps it, below
// the viewer, which draws reinforcements from these entries.
#include "cow_String.h"

struct gdy_Reinforcement {
  int setId = 0;
  cow_String name;
  bool skin = true;
  bool operator==(gdy_Reinforcement const& o) const { return setId == o.setId && name == o.name && skin == o.skin; }
};
