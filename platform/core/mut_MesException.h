#pragma once
#include "cls_Uid.h"
#include "nex_Exception.h"

// A meshing algorithm met a situation it cannot handle. The flag is always
// false here.
class mut_MesException : public nex_Exception {
public:
  mut_MesException(atr_String const& message, bool flag) : message_(message), flag_(flag) {}
  atr_String AsString() const override { return message_; }
  bool Flag() const { return flag_; }
  // The message and the flag, then the base section.
  void DBWrite(nex_FieldWriter& w) const override;
  static constexpr unsigned TypeId() { return (3u << 16) + 2; }
  NEX_CONCRETE_EXCEPTION(mut_MesException)
private:
  atr_String message_;
  bool flag_;
  cls_Uid uid2_;
};
