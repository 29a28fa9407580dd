#pragma once
// The text a call throws as nex_TextException, checked to come from the
// sketch object's source file; "" when the call throws nothing.
#include <gtest/gtest.h>

#include <string>

#include "nex_Exception.h"

template <typename F>
std::string skt_SketchObjectThrown(F&& f) {
  try {
    f();
  } catch (nex_TextException const& e) {
    EXPECT_NE(e.File().Std().find("sktK_SketchIntObj"), std::string::npos) << e.File().Std();
    return e.Message().Std();
  }
  return "";
}
