#include "cmdK_CommandDeliveryRole.h"

#include <fstream>

#include "nex_Exception.h"
#include "pyt_InterpreterRole.h"

void cmdK_CommandDeliveryRole::ProcessCommand(cow_String const& text) {
  delivered_.Append(text);
  pyt_InterpreterRole::Instance().RunCommand(text, true);
}

void cmdK_CommandDeliveryRole::Journal(cow_String const& text) {
  std::ofstream out(journalFile_.Text(), started_ ? std::ios::app : std::ios::trunc);
  if (!out) {
    atr_String message("Cannot write the journal file ");
    message << journalFile_;
    NEX_THROW(nex_TextException(message));
  }
  started_ = true;
  out << text.View();
  if (!text.EndsWith("\n")) out << '\n';
  journalled_.Append(text);
}

void cmdK_CommandDeliveryRole::SetJournalFile(cow_String const& path) {
  journalFile_ = path;
  started_ = false;
  journalled_.Clear();
}
