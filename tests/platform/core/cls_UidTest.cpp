// Identifiers: unique across threads, rising within one, above a reserved
// value on every thread once reserved.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "cls_Uid.h"

TEST(cls_Uid, IdentifiersOfEveryThreadAreDistinctAndRiseWithinEachThread) {
  constexpr int kThreads = 8, kEach = 20000;
  std::vector<std::vector<uint64_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kEach; ++i) drawn[std::size_t(t)].push_back(cls_Uid().Value());
    });
  for (std::thread& t : threads) t.join();
  std::vector<uint64_t> all;
  for (std::vector<uint64_t> const& d : drawn) {
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
    EXPECT_TRUE(std::adjacent_find(d.begin(), d.end()) == d.end());
    all.insert(all.end(), d.begin(), d.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
  EXPECT_GT(all.front(), 0u);
}

TEST(cls_Uid, AReservationLiftsTheNextIdentifierOfEveryThread) {
  // A second thread holds a block of identifiers from before the reservation.
  std::atomic<int> stage{0};
  uint64_t other = 0;
  std::thread t([&] {
    cls_Uid first;
    (void)first;
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    other = cls_Uid().Value();
  });
  while (stage != 1) std::this_thread::yield();
  uint64_t const before = cls_Uid().Value();
  uint64_t const reserved = before + 1000000;
  cls_Uid::Reserve(reserved);
  EXPECT_GT(cls_Uid().Value(), reserved);
  stage = 2;
  t.join();
  EXPECT_GT(other, reserved);
  // A reservation below what was drawn already lowers nothing.
  cls_Uid::Reserve(1);
  EXPECT_GT(cls_Uid().Value(), reserved);
}
