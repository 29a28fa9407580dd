// Progress, messages and interruption of the work-in-progress reporter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cmdC_WIP.h"
#include "nex_Exception.h"
#include "tst_Support.h"
#include "uti_InterruptedException.h"

namespace {

std::string ReadAll(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

class WIPTest : public ::testing::Test {
protected:
  void SetUp() override {
    out_ = std::tmpfile();
    err_ = std::tmpfile();
    wip_.GetWipReporter()->SetStreams(out_, err_);
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
  }
  cmdC_WIP wip_;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

// A loop that reports a milestone and checks for interruption at each step,
// as the meshing loops do.
int MilestoneLoop(cmdC_WIP& wip, int steps) {
  int done = 0;
  for (int i = 1; i <= steps; ++i) {
    wip.Milestone(atr_String("Meshing"), atr_String("faces"), i, steps);
    wip.CheckInterrupt();
    ++done;
  }
  return done;
}

// An interruption scheduled for the third check stops the loop there with
// uti_InterruptedException (code 2), after three milestones.
TEST_F(WIPTest, InterruptionScheduledForThirdCheckStopsLoop) {
  wip_.ScheduleInterrupt(3);
  int code = 0;
  try {
    MilestoneLoop(wip_, 10);
    ADD_FAILURE() << "the loop was not interrupted";
  } catch (uti_InterruptedException const& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, 2);
  EXPECT_EQ(wip_.Texts(wip_Record::MILESTONE).size(), 3u);
  EXPECT_EQ(wip_.Records().back().step, 3);
  // The interruption stays raised until cleared, as a user's stop does.
  EXPECT_TRUE(wip_.Interrupted());
  wip_.ClearInterrupt();
  EXPECT_EQ(MilestoneLoop(wip_, 4), 4);
}

// The schedule counts from the moment it is made, not from the first check.
TEST_F(WIPTest, ScheduleCountsFromNow) {
  EXPECT_FALSE(wip_.Interrupted());
  EXPECT_FALSE(wip_.Interrupted());
  wip_.ScheduleInterrupt(2);
  EXPECT_FALSE(wip_.Interrupted());
  EXPECT_TRUE(wip_.Interrupted());
}

// Messages go to standard output, warnings and errors to standard error;
// milestones draw no lines when the output is not a terminal. Each is
// recorded with its kind, unit and counts.
TEST_F(WIPTest, ChannelsAndRecords) {
  wip_.Verbose(atr_String("The set 'S1' has been created (2 faces)."));
  wip_.Display(atr_String("3 entities were added to the selections."));
  wip_.Warning(atr_String("No Part or Assembly exists."));
  wip_.Error(atr_String("Set A is invalid"), wip_ERROR);
  wip_.Milestone(atr_String("Meshing"), atr_String("faces"), 1, 4);
  EXPECT_EQ(ReadAll(out_), "The set 'S1' has been created (2 faces).\n3 entities were added to the selections.\n");
  EXPECT_EQ(ReadAll(err_), "No Part or Assembly exists.\nSet A is invalid\n");
  ASSERT_EQ(wip_.Records().size(), 5u);
  wip_Record const& m = wip_.Records()[4];
  EXPECT_EQ(m.kind, wip_Record::MILESTONE);
  EXPECT_STREQ(m.unit.Text(), "faces");
  EXPECT_EQ(m.step, 1);
  EXPECT_EQ(m.count, 4);
  EXPECT_EQ(wip_.Records()[3].level, 0);
}

// A long run keeps the newest records only, in order.
TEST_F(WIPTest, RecordsOfALongRunKeepTheNewest) {
  wip_.GetWipReporter()->SetEcho(false);
  std::size_t const made = 5 * wip_WIPBase::RecordCap + 3;
  for (std::size_t i = 0; i < made; ++i) {
    wip_.Verbose(atr_String(cow_String(long(i))));
    ASSERT_LE(wip_.Records().size(), 2 * wip_WIPBase::RecordCap);
    ASSERT_GE(wip_.Records().size(), std::min(i + 1, wip_WIPBase::RecordCap));
  }
  std::vector<wip_Record> const& kept = wip_.Records();
  std::size_t const first = made - kept.size();
  for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(kept[k].text, cow_String(long(first + k))) << k;
}

// What a thread posts while it holds its records is neither shown nor kept
// until it is replayed: then streams and records read as if it had been
// posted there and then. Its checks answer the user's stop, uncounted.
TEST_F(WIPTest, HeldRecordsShowOnReplayAsIfPosted) {
  auto post = [](cmdC_WIP& wip) {
    wip.Verbose(atr_String("The set 'S1' has been created (2 faces)."));
    wip.Warning(atr_String("No Part or Assembly exists."));
    wip.Milestone(atr_String("Meshing"), atr_String("faces"), 2, 4);
    wip.Milestone(atr_String("Merging"));
    wip.Error(atr_String("Set A is invalid"), wip_SEVERE);
    wip.Print(atr_String("done"));
  };
  std::vector<wip_Record> held;
  bool sawStop = true;
  int checksBefore = wip_.InterruptChecks();
  std::thread worker([&] {
    wip_HeldRecords h;
    EXPECT_EQ(wip_HeldRecords::OfThisThread(), &h);
    post(wip_);
    sawStop = wip_.Interrupted();
    held = h.Records();
  });
  worker.join();
  EXPECT_FALSE(sawStop);
  EXPECT_EQ(wip_.InterruptChecks(), checksBefore);
  EXPECT_EQ(wip_HeldRecords::OfThisThread(), nullptr);
  EXPECT_TRUE(wip_.Records().empty());
  EXPECT_EQ(ReadAll(out_), "");
  EXPECT_EQ(ReadAll(err_), "");
  ASSERT_EQ(held.size(), 6u);
  wip_.Replay(held);

  cmdC_WIP direct;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  direct.GetWipReporter()->SetStreams(out, err);
  post(direct);
  EXPECT_EQ(ReadAll(out_), ReadAll(out));
  EXPECT_EQ(ReadAll(err_), ReadAll(err));
  std::fclose(out);
  std::fclose(err);
  ASSERT_EQ(wip_.Records().size(), direct.Records().size());
  for (std::size_t i = 0; i < direct.Records().size(); ++i) {
    wip_Record const& a = wip_.Records()[i];
    wip_Record const& b = direct.Records()[i];
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.text, b.text) << i;
    EXPECT_EQ(a.unit, b.unit) << i;
    EXPECT_EQ(a.step, b.step) << i;
    EXPECT_EQ(a.count, b.count) << i;
    EXPECT_EQ(a.level, b.level) << i;
  }

  // The user's stop reaches a holding thread; a test's schedule is not
  // moved by its checks.
  wip_.ScheduleInterrupt(2);
  EXPECT_TRUE(wip_.InterruptScheduled());
  std::thread checker([&] {
    wip_HeldRecords h;
    for (int i = 0; i < 5; ++i) sawStop = wip_.Interrupted();
  });
  checker.join();
  EXPECT_FALSE(sawStop);
  EXPECT_FALSE(wip_.Interrupted());
  EXPECT_TRUE(wip_.Interrupted());
  EXPECT_FALSE(wip_.InterruptScheduled());
  wip_.ClearInterrupt();
  wip_.RequestInterrupt();
  std::thread stopped([&] {
    wip_HeldRecords h;
    sawStop = wip_.Interrupted();
  });
  stopped.join();
  EXPECT_TRUE(sawStop);
}

}  // namespace
