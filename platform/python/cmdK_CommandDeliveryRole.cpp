#include "cmdK_CommandDeliveryRole.h"

#include <fstream>

#include "nex_Exception.h"
#include "pyt_InterpreterRole.h"

namespace {
std::ofstream OpenJournal(cow_String const& path, bool started) {
  std::ofstream out(path.Text(), started ? std::ios::app : std::ios::trunc);
  if (!out) {
    atr_String message("Cannot write the journal file ");
    message << path;
    NEX_THROW(nex_TextException(message));
  }
  return out;
}
}  // namespace

void cmdK_CommandDeliveryRole::ProcessCommand(cow_String const& text) {
  pyt_InterpreterRole::CheckCommandText(text);
  delivered_.Append(text);
  std::ofstream journal = OpenJournal(journalFile_, started_);
  started_ = true;
  Restore restore = keeper_ ? keeper_() : Restore();
  try {
    pyt_InterpreterRole::Instance().RunCommand(text, false);
    Write(journal, text);
  } catch (...) {
    if (restore) restore();
    throw;
  }
}

void cmdK_CommandDeliveryRole::Journal(cow_String const& text) {
  std::ofstream out = OpenJournal(journalFile_, started_);
  started_ = true;
  Write(out, text);
}

void cmdK_CommandDeliveryRole::Write(std::ostream& out, cow_String const& text) {
  out << text.View();
  if (!text.EndsWith("\n")) out << '\n';
  out.flush();
  if (!out) {
    atr_String message("Cannot write the journal file ");
    message << journalFile_;
    NEX_THROW(nex_TextException(message));
  }
  journalled_.Append(text);
}

void cmdK_CommandDeliveryRole::SetJournalFile(cow_String const& path) {
  journalFile_ = path;
  started_ = false;
  journalled_.Clear();
}
