// Exceptions carry their message, the Python kind and where they were
// thrown; their copies keep all of it and their kind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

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

// Every kind thrown and caught through the base copies, through the base,
// as its own kind with its text and where it was thrown, and the copy
// rethrows as that kind from there.
TEST(nex_Exception, EveryKindCopiesAsItselfThroughTheBase) {
  struct Kind {
    char const* name;
    std::function<void()> raise;
  };
  Kind const kinds[] = {
      {"nex_TextException", [] { NEX_THROW(nex_TextException(atr_String("text"))); }},
      {"nex_OutOfMemoryException", [] { NEX_THROW(nex_OutOfMemoryException(0)); }},
      {"mut_MesException", [] { NEX_THROW(mut_MesException(atr_String("mesh"), true)); }},
      {"omu_ValueErrorException", [] { NEX_THROW(omu_ValueErrorException(atr_String("bad value"))); }},
      {"omu_KeyErrorException", [] { NEX_THROW(omu_KeyErrorException(atr_String("k"))); }},
      {"omu_AttributeErrorException", [] { NEX_THROW(omu_AttributeErrorException(2, cow_String("no x"))); }},
      {"omu_RangeErrorException", [] { NEX_THROW(omu_RangeErrorException(cow_String("ratio"), 0.0, 1, 1.0, 1)); }},
      {"uti_InterruptedException", [] { NEX_THROW(uti_InterruptedException(2)); }},
  };
  for (Kind const& k : kinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<nex_Exception> copy;
    int line = 0;
    atr_String text;
    try {
      k.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (nex_Exception const& e) {
      copy = e.Copy();
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(copy.get(), &e);
      EXPECT_EQ(typeid(*copy), typeid(e));
      line = e.Line();
      text = e.AsString();
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->DynTypeId(), k.name);
    EXPECT_EQ(copy->AsString(), text);
    EXPECT_EQ(copy->Line(), line);
    EXPECT_TRUE(copy->File().EndsWith("tests/platform/core/nex_ExceptionTest.cpp")) << copy->File();
    try {
      copy->Propagate();
    } catch (nex_Exception const& again) {
      EXPECT_EQ(typeid(again), typeid(*copy));
      EXPECT_EQ(again.Line(), line);
      EXPECT_EQ(again.AsString(), text);
    }
  }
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
