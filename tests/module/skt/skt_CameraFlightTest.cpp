// The step plan of a camera flight.
#include <gtest/gtest.h>

#include "sktK_CameraFlight.h"

namespace {
TEST(skt_CameraFlightTest, AdjustStepCount) {
  struct Row {
    double fraction;
    int step;
    double elapsed, total;
    int count, expected;
  } const rows[] = {
      {0.5, 5, 0.1, 1.0, 10, 10},   // under 0.2 s: too early to judge
      {0.5, 5, 2.5, 1.0, 10, 6},    // over twice the total: the next step is the last
      {0.5, 2, 1.5, 1.0, 10, 3},    // over twice the plan, and trunc(2 / 1.5) = 1 is not above 2
      {0.3, 3, 0.4, 1.0, 10, 9},    // a little behind
      {0.3, 3, 0.25, 1.0, 10, 11},  // ahead
      {0.9, 9, 5.0, 1.0, 10, 10},   // one before the last: kept
      {1.0, 10, 5.0, 1.0, 10, 10},  // past the plan: kept
      {0.8, 8, 5.0, 1.0, 10, 9},    // far too slow two before the end: the next is the last
      {0.2, 2, 1.0, 2.0, 10, 4},    // over twice the plan: 4 fit in the time at this pace
      {0.2, 2, 0.7, 2.0, 10, 9},    // behind, but within twice the plan
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.fraction << " " << r.step << " " << r.elapsed << " " << r.total);
    EXPECT_EQ(sktK_AdjustStepCount(r.fraction, r.step, r.elapsed, r.total, r.count), r.expected);
  }
}
}  // namespace
