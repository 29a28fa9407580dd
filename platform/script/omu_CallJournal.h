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
