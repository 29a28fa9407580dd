#pragma once
// Wall-clock spans of named phases on every thread, kept while a trace is
// on, to read where a run's time goes and how many threads work in each
// phase. Off, a span costs one atomic load.
//
//   utl_PhaseTrace::Start();
//   { utl_TraceSpan span("merge"); ... }
//   std::string table = utl_PhaseTrace::Stop();
//
// The table lists the spans of the thread that started the trace in the
// order they began, nested ones indented: when each began and how long it
// took (ms), that thread's processor time in it (ms), and how many threads
// were busy on average (the thread itself and the library's threads in
// their loops, which are traced as "loop" spans), and the page faults met
// (the thread's own and the loops' share by their overlap).
#include <string>

class utl_PhaseTrace {
public:
  // Clears what an earlier trace kept; spans are kept from now on.
  static void Start();
  // Stops keeping spans and answers the table (empty when none was on).
  static std::string Stop();
  static bool On();
};

// A span from its construction to its end. `name` must outlive the trace
// (a literal).
class utl_TraceSpan {
public:
  explicit utl_TraceSpan(char const* name);
  ~utl_TraceSpan() { End(); }
  // Ends the span before its scope does.
  void End();
  utl_TraceSpan(utl_TraceSpan const&) = delete;
  utl_TraceSpan& operator=(utl_TraceSpan const&) = delete;

private:
  char const* name_;
  long long wall_ = 0, cpu_ = 0;
  long waits_ = 0, preempted_ = 0, faults_ = 0;
  int depth_ = 0;
  bool kept_ = false;
};
