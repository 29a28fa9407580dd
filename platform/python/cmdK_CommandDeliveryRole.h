#pragma once
// Command delivery: command text that procedures hand over runs in the
// interpreter (pyt_InterpreterRole) and, once it has run, is appended to
// the session journal, a file the user can name ("trevlin.jnl" in the
// working directory by default). The first command of a session starts the
// file afresh. Delivered text runs as one unit: the journal is opened
// before it runs (an unwritable journal refuses the command before it
// changes anything), and text that fails after some of its statements ran
// puts the model back as it was before the text (through the keeper the
// model database installs), is not journalled, and its failure is thrown to
// the caller as the exception it raised.
#include <functional>

#include "cow_List.h"
#include "cow_String.h"
#include "omi_Singleton.h"

class cmdK_CommandDeliveryRole {
public:
  cmdK_CommandDeliveryRole() = default;
  cmdK_CommandDeliveryRole(cmdK_CommandDeliveryRole const&) = delete;
  cmdK_CommandDeliveryRole& operator=(cmdK_CommandDeliveryRole const&) = delete;
  virtual ~cmdK_CommandDeliveryRole() = default;
  // A role installed with omi_Singleton<...>::SetInstance may deliver
  // otherwise (test doubles record the text).
  virtual void ProcessCommand(cow_String const& text);
  // Appends text that ran to the journal (used by RunCommand with journal).
  void Journal(cow_String const& text);

  // What puts the model back: Keep() is called before delivered text runs
  // and gives the function that restores the state it saw.
  using Restore = std::function<void()>;
  using Keeper = std::function<Restore()>;
  void SetStateKeeper(Keeper keeper) { keeper_ = std::move(keeper); }

  // The scripting path of the session's current model
  // ("mdb.models['Model-1']"), as the model database answers it.
  cow_String CurrentModel() const { return currentModel_ ? currentModel_() : cow_String("mdb.models['Model-1']"); }
  void SetCurrentModelSource(std::function<cow_String()> source) { currentModel_ = std::move(source); }
  std::function<cow_String()> const& CurrentModelSource() const { return currentModel_; }

  // Starts a new journal session in the named file (written afresh).
  void SetJournalFile(cow_String const& path);
  cow_String const& JournalFile() const { return journalFile_; }
  // The texts journalled in this session, in order: the newest, as the
  // histories keep them (omu_KeepNewest).
  cow_List<cow_String> const& Journalled() const { return journalled_; }
  // Every text handed to ProcessCommand, whether it ran or not (the newest,
  // as above).
  cow_List<cow_String> const& Delivered() const { return delivered_; }

  static cmdK_CommandDeliveryRole& Instance() { return *omi_Singleton<cmdK_CommandDeliveryRole>::Instance(); }

private:
  Keeper keeper_;
  std::function<cow_String()> currentModel_;
  cow_String journalFile_ = "trevlin.jnl";
  bool started_ = false;
  cow_List<cow_String> journalled_;
  cow_List<cow_String> delivered_;
};
