#pragma once
// Command delivery: command text that procedures hand over runs in the
// interpreter (pyt_InterpreterRole) and, once it has run, is appended to
// the session journal, a file the user can name ("trevlin.jnl" in the
// working directory by default). The first command of a session starts the
// file afresh. Text that fails is not journalled; its failure is thrown to
// the caller as the exception it raised.
#include "cow_List.h"
#include "cow_String.h"
#include "omi_Singleton.h"

class cmdK_CommandDeliveryRole {
public:
  void ProcessCommand(cow_String const& text);
  // Appends text that ran to the journal (used by RunCommand with journal).
  void Journal(cow_String const& text);

  // Starts a new journal session in the named file (written afresh).
  void SetJournalFile(cow_String const& path);
  cow_String const& JournalFile() const { return journalFile_; }
  // The texts journalled in this session, in order.
  cow_List<cow_String> const& Journalled() const { return journalled_; }
  // Every text handed to ProcessCommand, whether it ran or not.
  cow_List<cow_String> const& Delivered() const { return delivered_; }

  static cmdK_CommandDeliveryRole& Instance() { return *omi_Singleton<cmdK_CommandDeliveryRole>::Instance(); }

private:
  cow_String journalFile_ = "trevlin.jnl";
  bool started_ = false;
  cow_List<cow_String> journalled_;
  cow_List<cow_String> delivered_;
};
