#pragma once
// Work-in-progress reporting: progress milestones, messages, warnings and
// errors of long operations, and the user's interruption of them.
//
// Headless, the message area is the terminal: message texts go to standard
// output, warnings and errors to standard error, and milestones to an
// updating progress line when standard output is a terminal. Everything is
// also recorded, so tests can read what the user would have seen.
#include <atomic>
#include <cstdio>
#include <vector>

#include "cow_String.h"
#include "omi_Singleton.h"

enum wip_errorLevelEnm { wip_ERROR = 0, wip_SEVERE = 1, wip_FATAL = 2 };

// One thing shown to the user.
struct wip_Record {
  enum Kind { MILESTONE, VERBOSE, DISPLAY, PRINT, WARNING, ERROR, PROCESS_START, PROCESS_COMPLETE };
  wip_Record(Kind kind, cow_String const& text) : kind(kind), text(text) {}
  Kind kind;
  cow_String text;
  cow_String unit;  // unit word of a counted milestone ("faces")
  int step = -1;    // counted milestone: step reached, -1 otherwise
  int count = -1;   // counted milestone: number of steps
  int level = 0;    // error level
};

// The printer behind the message area (the reporter of GetWipReporter).
class wip_WipReporter {
public:
  wip_WipReporter(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  // A message text on its own line.
  void Print(char const* text);
  // A warning or an error.
  void PrintError(char const* text);
  // Replaces the progress line (terminal only); an empty text clears it.
  void Progress(char const* text);
  void SetEcho(bool on) { echo_ = on; }
  bool Echo() const { return echo_; }
  void SetStreams(std::FILE* out, std::FILE* err) {
    out_ = out;
    err_ = err;
  }
private:
  void EndProgressLine();
  std::FILE* out_;
  std::FILE* err_;
  bool echo_ = true;
  bool progressShown_ = false;
};

// Messages and interruption of long operations.
//
// Interruption: Interrupted() is the check that long loops make. It answers
// true once the user has asked to stop (RequestInterrupt), or at the check
// that a test scheduled with ScheduleInterrupt(n) (the n-th check from now,
// counting from 1). CheckInterrupt() throws uti_InterruptedException (code 2)
// when Interrupted() answers true.
//
// Worker threads: while a thread holds its records (wip_HeldRecords), what it
// posts is kept in the holder instead of shown, and its checks answer the
// user's request only, uncounted. The thread that started the work shows the
// held records with Replay, in the order a one-thread run posts them.
class wip_WIPBase {
public:
  wip_WIPBase();
  virtual ~wip_WIPBase() = default;

  virtual void Verbose(atr_String const& message);
  virtual void Display(atr_String const& message);
  virtual void Print(atr_String const& message);

  bool Interrupted();
  void CheckInterrupt();
  void RequestInterrupt() { requested_ = true; }
  void ScheduleInterrupt(int nthCheck);
  void ClearInterrupt();
  int InterruptChecks() const { return checks_; }
  // True while a test's interruption waits for its check: work that counts
  // checks must then run on one thread.
  bool InterruptScheduled() const { return scheduledAt_ != 0; }

  // Posts records held by a worker as if posted now.
  void Replay(std::vector<wip_Record> const& records);

  wip_WipReporter* GetWipReporter() { return &reporter_; }

  // The newest records: at least RecordCap of them, never more than twice
  // as many (a long script would otherwise keep all it was ever shown).
  static constexpr std::size_t RecordCap = 10000;
  std::vector<wip_Record> const& Records() const { return records_; }
  // Texts of the records of one kind, in order.
  std::vector<cow_String> Texts(wip_Record::Kind kind) const;
  void ClearRecords() { records_.clear(); }

protected:
  // Keeps and shows a record, or holds it on a holding thread.
  void Post(wip_Record record);
  wip_WipReporter reporter_;

private:
  void Show(wip_Record const& record);
  std::vector<wip_Record> records_;
  std::atomic<bool> requested_{false};
  int checks_ = 0;
  int scheduledAt_ = 0;  // absolute check number that interrupts, 0 none
};

// The work-in-progress singleton of commands (omi_Singleton<cmdC_WIP>).
class cmdC_WIP : public wip_WIPBase {
public:
  void Milestone(atr_String const& text);
  // A counted milestone: step `step` of `count`, in `unit` ("faces").
  void Milestone(atr_String const& text, atr_String const& unit, int step, int count);
  void Warning(atr_String const& message);
  void Error(atr_String const& message, wip_errorLevelEnm level = wip_ERROR);
  void ProcessStart(atr_String const& text = atr_String());
  void ProcessComplete();
  bool InProcess() const { return inProcess_; }
private:
  bool inProcess_ = false;
};

// On the thread that makes it, and until it goes, everything posted to the
// work-in-progress is held here (nested holders: the innermost).
class wip_HeldRecords {
public:
  wip_HeldRecords();
  ~wip_HeldRecords();
  wip_HeldRecords(wip_HeldRecords const&) = delete;
  wip_HeldRecords& operator=(wip_HeldRecords const&) = delete;
  std::vector<wip_Record>& Records() { return records_; }
  // The holder of the calling thread, or null.
  static wip_HeldRecords* OfThisThread();
private:
  std::vector<wip_Record> records_;
  wip_HeldRecords* outer_;
};

// The singleton, made on first use.
inline cmdC_WIP* cmdC_GetWIP() { return omi_Singleton<cmdC_WIP>::Instance(); }
