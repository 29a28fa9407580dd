// The bounded child that readers of exchange files run in: how each way a
// reader can end is told, in the reader's words.
#include "cax_ChildRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

TEST(ChildRun, EachEndingOfTheReaderIsToldInItsWords) {
  struct Row {
    char const* name;
    std::function<std::string(cax_ChildFinish const&)> work;
    cax_ChildOutcome::Ending ending;
    char const* output;
    char const* reason;
  } const rows[] = {
      {"returns", [](cax_ChildFinish const&) { return std::string("the shape"); }, cax_ChildOutcome::FINISHED,
       "the shape", ""},
      {"finishes early from a watcher",
       [](cax_ChildFinish const& finish) {
         std::thread([finish] { finish("cut short"); }).detach();
         for (;;) ::pause();
         return std::string();
       },
       cax_ChildOutcome::FINISHED, "cut short", ""},
      {"aborts", [](cax_ChildFinish const&) -> std::string { std::abort(); }, cax_ChildOutcome::ABNORMAL, "",
       "the reader ended abnormally (signal 6)"},
      {"calls exit", [](cax_ChildFinish const&) -> std::string { std::exit(2); }, cax_ChildOutcome::ABNORMAL, "",
       "the reader ended abnormally"},
      {"throws", [](cax_ChildFinish const&) -> std::string { throw std::runtime_error("no"); },
       cax_ChildOutcome::ABNORMAL, "", "the reader ended abnormally"},
      {"loops",
       [](cax_ChildFinish const&) {
         for (;;) ::pause();
         return std::string();
       },
       cax_ChildOutcome::TIMED_OUT, "", "the reader did not finish within 1 s"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    cax_ChildLimits limits;
    limits.seconds = row.ending == cax_ChildOutcome::TIMED_OUT ? 1.0 : 60.0;
    cax_ChildOutcome o = cax_RunInChild(row.work, limits);
    EXPECT_EQ(o.ending, row.ending);
    EXPECT_EQ(o.output, row.output);
    EXPECT_EQ(o.reason, row.reason);
  }
}
