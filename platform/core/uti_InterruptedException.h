#pragma once
#include "cls_Uid.h"
#include "nex_Exception.h"

// The user interrupted a long operation. Every throw here passes code 2.
class uti_InterruptedException : public nex_Exception {
public:
  explicit uti_InterruptedException(int const& code) : code_(code) {}
  atr_String AsString() const override { return atr_String("Operation interrupted by the user"); }
  int Code() const { return code_; }
  // The code, then the base section.
  void DBWrite(nex_FieldWriter& w) const override;
  static constexpr unsigned TypeId() { return (3u << 16) + 3; }
  NEX_CONCRETE_EXCEPTION(uti_InterruptedException)
private:
  int code_;
  cls_Uid uid2_;
};
