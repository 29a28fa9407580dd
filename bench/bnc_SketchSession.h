#pragma once
// The constrained sketcher's session in the sketch procedure benchmarks:
// the library with its interpreter and a current model "M", once per
// program; and a new sketch opened through the session (the open one shut
// down first), named by the prefix and a running count.
#include <string>

#include "bnc_Interpreter.h"
#include "bas_Mdb.h"
#include "cmdK_CommandDeliveryRole.h"
#include "skcK_Toolset.h"

inline void bnc_StartSketchSession() {
  static bool const started = [] {
    bnc_StartWithInterpreter();
    cmdK_CommandDeliveryRole::Instance().ProcessCommand("mdb.Model(name='M')");
    sesK_SessionState::Instance().SetCurrent("M", "");
    return true;
  }();
  (void)started;
}

// The name of the sketch opened.
inline std::string bnc_OpenSessionSketch(char const* prefix, double sheetSize) {
  static int sketches = 0;
  skcK_Toolset* t = skcK_GetToolset();
  if (t->GetSketch()) {
    t->ShutDown();
    t->Disappear();
  }
  std::string const name = prefix + std::to_string(sketches++);
  t->StartUpClean(name.c_str(), sheetSize, 100);
  return name;
}
