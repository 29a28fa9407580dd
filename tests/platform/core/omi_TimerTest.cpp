// The stopwatch on the wall clock and on a simulated clock.
#include <gtest/gtest.h>

#include "omi_Timer.h"

namespace {
TEST(omi_TimerTest, TimesOnTheInstalledClock) {
  omi_SimulatedClock clock;
  {
    omi_ClockScope scope(&clock);
    EXPECT_EQ(&omi_Clock::Current(), &clock);
    omi_Timer t;
    EXPECT_EQ(t.GetElapsedTime(), 0.0);
    t.Start();
    clock.Advance(0.25);
    EXPECT_EQ(t.GetElapsedTime(), 0.25);
    t.Stop();
    clock.Advance(1.0);
    EXPECT_EQ(t.GetElapsedTime(), 0.25);
    t.Start();
    t.Start();  // a second start keeps the first
    clock.Advance(0.5);
    t.Stop();
    t.Stop();
    EXPECT_EQ(t.GetElapsedTime(), 0.75);
    clock.Advance(-3.0);  // never backwards
    EXPECT_EQ(clock.Now(), 1.75);
    t.Reset();
    EXPECT_EQ(t.GetElapsedTime(), 0.0);
  }
  // The wall clock again: it moves on its own and ignores Advance.
  EXPECT_NE(&omi_Clock::Current(), &clock);
  double before = omi_Clock::Current().Now();
  omi_Clock::Current().Advance(100.0);
  EXPECT_LT(omi_Clock::Current().Now() - before, 50.0);
  omi_Timer wall;
  wall.Start();
  wall.Stop();
  EXPECT_GE(wall.GetElapsedTime(), 0.0);
}
}  // namespace
