#pragma once
// Counts of the outermost scripting method calls, told apart by whether
// their object journals the method (omu_InterfaceObj::ShouldJournal): a
// command whose calls were all of unjournalled methods leaves no journal
// line.
struct omu_CallJournalCounts {
  long journalled = 0;
  long unjournalled = 0;
};
omu_CallJournalCounts omu_GetCallJournalCounts();

// While it lives, calls count as made at the outermost level: a command
// run from inside a scripting call (the host's processCommand called from
// Python) counts its own calls, as one the host delivers does.
class omu_CommandCallScope {
public:
  omu_CommandCallScope();
  ~omu_CommandCallScope();
  omu_CommandCallScope(omu_CommandCallScope const&) = delete;
  omu_CommandCallScope& operator=(omu_CommandCallScope const&) = delete;

private:
  int saved_;
};
