// The trace of named phases: nothing kept while it is off; on, the
// starting thread's spans in the order they began, nested ones indented,
// and the library's threads counted as busy where their loops overlap a
// span, and the page faults of the thread and of the loops within.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

namespace {

struct Row {
  double start = 0, wall = 0, cpu = 0, busy = 0, faults = 0;
  int indent = 0;
  std::string name;
};

// The span rows of a table, read back by their columns.
std::vector<Row> Rows(std::string const& table) {
  std::vector<Row> rows;
  std::istringstream in(table);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (line.rfind("thread ", 0) == 0) continue;
    Row r;
    int used = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf%n", &r.start, &r.wall, &r.cpu, &r.busy, &r.faults, &used) != 5)
      continue;
    std::size_t at = std::size_t(used) + 2;  // the two spaces before the indent
    while (at < line.size() && line[at] == ' ') ++at, ++r.indent;
    r.name = line.substr(at);
    rows.push_back(r);
  }
  return rows;
}

// Writes a byte on every page of a fresh mapping of `bytes`: a fault per
// page, or per huge page at the least.
void WriteFreshPages(std::size_t bytes) {
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  volatile char* p = static_cast<char*>(map);
  for (std::size_t at = 0; at < bytes; at += 4096) p[at] = 1;
  munmap(map, bytes);
}

// Waits until `count` jobs stand at the barrier, for a few seconds at most.
void Meet(std::atomic<int>& arrived, int count) {
  ++arrived;
  auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (arrived.load() < count && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

}  // namespace

TEST(utl_PhaseTrace, KeepsNothingWhileOff) {
  EXPECT_FALSE(utl_PhaseTrace::On());
  { utl_TraceSpan span("unseen"); }
  EXPECT_EQ(utl_PhaseTrace::Stop(), "");
  utl_PhaseTrace::Start();
  EXPECT_TRUE(utl_PhaseTrace::On());
  std::string const table = utl_PhaseTrace::Stop();
  EXPECT_FALSE(utl_PhaseTrace::On());
  EXPECT_EQ(table, "phase trace (start ms, wall ms, cpu ms, threads busy, page faults, phase)\n");
}

// Spans nested two deep and one ended early; the loop of four jobs that all
// run at once keeps three more threads busy through the inner span.
TEST(utl_PhaseTrace, ListsSpansNestedWithTheThreadsBusy) {
  utl_PhaseTrace::Start();
  {
    utl_TraceSpan outer("outer");
    {
      utl_TraceSpan inner("inner");
      std::atomic<int> arrived{0};
      utl_ParallelFor(4, 4, [&](int) {
        Meet(arrived, 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      });
    }
    utl_TraceSpan early("early");
    early.End();
    early.End();
  }
  { utl_TraceSpan after("after"); }
  std::string const table = utl_PhaseTrace::Stop();
  { utl_TraceSpan late("late"); }
  EXPECT_EQ(utl_PhaseTrace::Stop(), "");

  std::vector<Row> const rows = Rows(table);
  ASSERT_EQ(rows.size(), 4u) << table;
  std::vector<std::string> names;
  std::vector<int> indents;
  for (Row const& r : rows) {
    names.push_back(r.name);
    indents.push_back(r.indent);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"outer", "inner", "early", "after"}));
  EXPECT_EQ(indents, (std::vector<int>{0, 2, 2, 0}));
  EXPECT_EQ(rows[0].start, 0.0);
  for (Row const& r : rows) {
    EXPECT_GE(r.start, 0.0);
    EXPECT_GE(r.wall, 0.0);
    EXPECT_GE(r.busy, 1.0);
  }
  // The inner span holds the loop and lies within the outer one.
  EXPECT_GE(rows[1].wall, 20.0);
  EXPECT_GE(rows[1].start, rows[0].start);
  EXPECT_LE(rows[1].start + rows[1].wall, rows[0].start + rows[0].wall + 0.001);
  // The three helpers slept beside the caller for at least 20 of the
  // inner span's milliseconds each.
  EXPECT_GE(rows[1].busy, 1.0 + 3 * 20.0 / rows[1].wall - 0.01) << table;
  EXPECT_NE(table.find("thread 3: 1 loops"), std::string::npos) << table;
}

// A span counts the page faults of its thread and of the loops run within
// it: four jobs each writing 32 MB of fresh pages fault at least once per
// 2 MB, wherever they ran; a span writing nothing new meets next to none.
TEST(utl_PhaseTrace, CountsThePageFaultsWithin) {
  constexpr std::size_t kBytes = std::size_t(32) << 20;
  constexpr double kLeast = double(kBytes >> 21);
  utl_PhaseTrace::Start();
  { utl_TraceSpan own("own"); WriteFreshPages(kBytes); }
  {
    utl_TraceSpan loop("loop of four");
    utl_ParallelFor(4, 4, [&](int) { WriteFreshPages(kBytes); });
  }
  {
    utl_TraceSpan quiet("quiet");
    volatile int x = 0;
    for (int i = 0; i < 1000; ++i) x = x + i;
  }
  std::string const table = utl_PhaseTrace::Stop();
  std::vector<Row> const rows = Rows(table);
  ASSERT_EQ(rows.size(), 3u) << table;
  EXPECT_GE(rows[0].faults, kLeast) << table;
  EXPECT_GE(rows[1].faults, 4 * kLeast - 0.5) << table;
  EXPECT_LT(rows[2].faults, 4.0) << table;
  EXPECT_NE(table.find(" page faults\n"), std::string::npos) << table;
}
