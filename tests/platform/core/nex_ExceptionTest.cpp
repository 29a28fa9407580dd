// Exceptions carry their message, the Python kind and where they were thrown.
#include <gtest/gtest.h>

#include <memory>

#include "mut_MesException.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "uti_InterruptedException.h"

TEST(nex_Exception, ThrowRecordsFileAndLineAndKeepsType) {
  int line = 0;
  try {
    line = __LINE__ + 1;
    NEX_THROW(omu_ValueErrorException(atr_String("bad value")));
  } catch (nex_CommandException const& e) {
    EXPECT_EQ(e.Line(), line);
    EXPECT_TRUE(e.File().EndsWith("tests/platform/core/nex_ExceptionTest.cpp")) << e.File();
    EXPECT_FALSE(e.File().StartsWith("/")) << "paths are relative to the source tree";
    EXPECT_STREQ(e.PythonType(), "ValueError");
    EXPECT_EQ(e.AsString(), "bad value");
    EXPECT_STREQ(e.what(), "bad value");
    EXPECT_STREQ(e.DynTypeId(), "omu_ValueErrorException");
  }
}

TEST(nex_Exception, CopyAndPropagateKeepTheDynamicType) {
  mut_MesException original(atr_String(), false);
  std::unique_ptr<nex_Exception> copy(original.Copy());
  EXPECT_THROW(copy->Propagate(), mut_MesException);
  EXPECT_TRUE(original.AsString().IsEmpty());
  EXPECT_FALSE(original.Flag());
}

TEST(nex_TextException, SharesTheMessageBuffer) {
  atr_String message("failure");
  {
    nex_TextException e(message);
    EXPECT_EQ(message.ShareCount(), 2);
  }
  EXPECT_EQ(message.ShareCount(), 1);
}

TEST(omu_RangeErrorException, BoundsAreText) {
  omu_RangeErrorException e(cow_String("ratio"), 0.0, 1, 1.0, 1);
  EXPECT_EQ(e.Lower(), "0.0");
  EXPECT_EQ(e.Upper(), "1.0");
  EXPECT_EQ(e.AsString(), "ratio is out of range (0.0 to 1.0)");
  EXPECT_STREQ(e.PythonType(), "RangeError");
}

TEST(nex_Exception, KindsAndCodes) {
  uti_InterruptedException i(2);
  EXPECT_EQ(i.Code(), 2);
  omu_AttributeErrorException a(2, cow_String("'Part' object has no attribute 'x'"));
  EXPECT_STREQ(a.PythonType(), "AttributeError");
  EXPECT_EQ(a.AsString(), "'Part' object has no attribute 'x'");
  EXPECT_STREQ(omu_KeyErrorException(atr_String("k")).PythonType(), "KeyError");
  EXPECT_EQ(nex_OutOfMemoryException(0).Kind(), 0);
}

TEST(mem_AllocationOperators, ExhaustedMemoryThrows) {
  struct Obj : mem_AllocationOperators {
    int x = 0;
  };
  mem_SetFailAfter(0);
  EXPECT_THROW(delete new Obj, nex_OutOfMemoryException);
  std::unique_ptr<Obj> ok(new Obj);
  EXPECT_EQ(ok->x, 0);
}
