#pragma once
// The check that two element data are the same: numbers, rows, labels and
// the label lookup, classes (type, default labels, control code, global
// numbers of their rows) and the highest label. Call it under
// ASSERT_NO_FATAL_FAILURE.
#include <gtest/gtest.h>

#include "bme_ElementData.h"

inline void tst_ExpectSameElementData(bme_ElementData const& a, bme_ElementData const& b) {
  ASSERT_TRUE(a == b);
  ASSERT_EQ(a.NumClasses(), b.NumClasses());
  ASSERT_EQ(a.MaxLabel(), b.MaxLabel());
  for (int c = 0; c < a.NumClasses(); ++c) {
    ASSERT_STREQ(a.Class(c).GetElemType(), b.Class(c).GetElemType());
    ASSERT_EQ(a.Class(c).HasLabels(), b.Class(c).HasLabels()) << "class " << c;
    ASSERT_EQ(a.Class(c).GetElemControlParams().Code6, b.Class(c).GetElemControlParams().Code6);
    for (int r = 0; r < a.Class(c).NumElements(); ++r) ASSERT_EQ(a.GlobalIndex(c, r), b.GlobalIndex(c, r));
  }
  for (int e = 0; e < a.NumElements(); ++e) ASSERT_EQ(b.FindLabel(a.Label(e)), a.FindLabel(a.Label(e)));
}
