#include "uti_InterruptedException.h"

#include "nex_FieldWriter.h"

void uti_InterruptedException::DBWrite(nex_FieldWriter& w) const {
  if (!w.StartWrite(TypeId(), uid2_)) return;
  w.WriteInt("code", 0, code_);
  nex_Exception::DBWrite(*w.Parent(nex_Exception::TypeId()));
}
