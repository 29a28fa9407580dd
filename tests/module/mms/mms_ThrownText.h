#pragma once
// The text of the meshing exception a call throws, for tests of exact
// messages.
#include <string>

#include "mut_MesException.h"

template <class F>
std::string mms_ThrownText(F f) {
  try {
    f();
  } catch (mut_MesException const& e) {
    return e.AsString().Std();
  }
  return "<nothing thrown>";
}
