#include "mut_MesException.h"

#include "nex_FieldWriter.h"

void mut_MesException::DBWrite(nex_FieldWriter& w) const {
  if (!w.StartWrite(TypeId(), uid2_)) return;
  w.WriteString("message", 0, message_);
  w.WriteBool("flag", 1, flag_);
  nex_Exception::DBWrite(*w.Parent(nex_Exception::TypeId()));
}
