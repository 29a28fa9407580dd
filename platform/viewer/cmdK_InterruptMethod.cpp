#include "cmdK_InterruptMethod.h"

#include "nex_Exception.h"
#include "pyt_InterpreterRole.h"
#include "uti_InterruptedException.h"

cmdK_InterruptMethod::cmdK_InterruptMethod(cow_String const& text, bool journal) : text_(text), journal_(journal) {}

bool cmdK_InterruptMethod::RunCommand() {
  interrupted_ = false;
  try {
    return pyt_InterpreterRole::Instance().RunCommand(text_, journal_);
  } catch (uti_InterruptedException const&) {
    interrupted_ = true;
    return false;
  }
}
