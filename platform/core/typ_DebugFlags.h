#pragma once
// Numbered debug flags that switch on diagnostic printing and dump files.
// Levels come from the setting TREVLIN_DEBUG_FLAGS ("607=2,3=1") at first
// use and can be changed from code and tests.
class typ_DebugFlags {
public:
  static int GetDebugFlags(int flag);
  static void SetDebugFlags(int flag, int level);
  static void Reset();  // back to the environment's values
};
