// A face of two loops that runs round the whole period of its surface is a
// ring: the rectangle test names it so, and the rectangle made on it is a
// ring of two sides.
#include <gtest/gtest.h>

#include "mms_FaceTests.h"
#include "mms_GenSweepFixtures.h"
#include "mms_MRTopRect.h"

TEST(mms_GenSweepRing, ClosedTwoLoopFaceIsARing) {
  mms_SweepSolid frustum = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
  gml_FaceGI const* side = nullptr;
  for (gml_FaceGI const* f : frustum.cell->Faces())
    if (f->Loops().size() == 2) side = f;
  ASSERT_NE(side, nullptr);
  for (bool allowSeam : {false, true}) {
    SCOPED_TRACE(allowSeam ? "seams allowed" : "no seams");
    bool seamed = false, twoLoops = false;
    EXPECT_TRUE(mms_ClassifyTopRectFace(side, allowSeam, seamed, twoLoops));
    EXPECT_TRUE(seamed);
    EXPECT_TRUE(twoLoops);
  }
  mms_MRTopRect rect(side, true, true, true, 60.0, 36.0, false, false, true, true, false, false);
  ASSERT_TRUE(rect.IsValid());
  EXPECT_EQ(rect.Kind(), mms_TRK_TwoLoopRing);
  EXPECT_EQ(rect.NumSides(), 2);
}
