#pragma once
// What a sketch's tidy-up does, named in place of four bare flags.

// Fuse coincident vertices and drop degenerate curves; the third and
// fourth flags are the callers' own, passed on as given (the standalone
// engine reads neither).
struct ske_TidyOptions {
  bool fuse = true;
  bool dropDegenerate = true;
  bool third = false;
  bool fourth = false;

  // Every flag: a finished drawing chain, a sketch copied, patterned or
  // made from another.
  static ske_TidyOptions All() { return {true, true, true, true}; }
  // A drawing step backed up or aborted.
  static ske_TidyOptions AfterBackup() { return {true, true, false, true}; }
};
