#pragma once
#include "cls_Uid.h"
#include "nex_Exception.h"

// The user interrupted a long operation. Every throw here passes code 2.
class uti_InterruptedException : public nex_Exception {
public:
  explicit uti_InterruptedException(int const& code) : code_(code) {}
  atr_String AsString() const override { return atr_String("Operation interrupted by the user"); }
  int Code() const { return code_; }
  NEX_CONCRETE_EXCEPTION(uti_InterruptedException)
private:
  int code_;
  cls_Uid uid2_;
};
