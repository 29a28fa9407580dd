// Library start-up: reference counting of the entry points.
#include <gtest/gtest.h>

#include "CAE_Trevlin.h"
#include "plt_Libraries.h"

TEST(CAE_Trevlin, OnlyBalancedCallsActAndTheCountPassesDown) {
  int count = 0;
  CAE_Trevlin_initialize(count);
  int afterFirst = count;
  EXPECT_GE(afterFirst, 1 + 24);  // the library itself and each in-house library
  EXPECT_EQ(plt_LibraryUseCount("CAE_Module"), 1);
  CAE_Trevlin_initialize(count);
  EXPECT_EQ(count, afterFirst);
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(plt_LibraryUseCount("CAE_Module"), 1);
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(plt_LibraryUseCount("UTI_CoreUtils"), 0);
  // Starting again performs the whole set-up again.
  CAE_Trevlin_initialize(count);
  EXPECT_EQ(count, afterFirst);
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(count, 0);
}
