// The change and command histories of a long script keep their newest
// entries only: never more than twice the cap, never fewer than the cap
// once that many were made, in order, the newest last.
#include <gtest/gtest.h>

#include <algorithm>

#include "omu_History.h"

namespace {

TEST(HistoryTest, LongScriptsKeepTheNewestEntriesInOrder) {
  omu_ChangeHistory& changes = omu_ChangeHistory::Instance();
  omu_CmdHistory& commands = omu_CmdHistory::Instance();
  changes.Clear();
  commands.Clear();
  int const made = 5 * omu_HistoryCap + 17;
  for (int i = 0; i < made; ++i) {
    changes.addRemove(cow_String(long(i)));
    commands.Add(cow_String(long(i)));
    int const kept = commands.Entries().Length();
    ASSERT_LE(kept, 2 * omu_HistoryCap);
    ASSERT_GE(kept, std::min(i + 1, omu_HistoryCap));
    ASSERT_EQ(changes.Changes().Length(), kept);
  }
  cow_List<cow_String> const& entries = commands.Entries();
  int const first = made - entries.Length();
  for (int k = 0; k < entries.Length(); ++k) ASSERT_EQ(entries[k], cow_String(long(first + k))) << k;
  omu_ChangeHistory newest;
  newest.addRemove(cow_String(long(made - 1)));
  EXPECT_EQ(changes.Changes()[changes.Changes().Length() - 1].AsString(0), newest.Changes()[0].AsString(0));
  changes.Clear();
  commands.Clear();
}

}  // namespace
