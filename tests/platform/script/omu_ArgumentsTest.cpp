// The argument reader: required, optional, alternative and positional
// reads, and the errors a Python user sees, all thrown only at End.
#include <gtest/gtest.h>

#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_InterfaceObj.h"
#include "omu_PrimEnum.h"
#include "tst_Support.h"

namespace {

enum tst_ModeEnm { tst_FAST = 0, tst_SLOW = 1 };

// A small object type, so that typed object reads can be checked.
class tst_Thing : public omu_InterfaceObj {
public:
  tst_Thing() { DescribeType("Thing", nullptr, nullptr); }
};

omu_Arguments Call(std::initializer_list<std::pair<char const*, double>> keywords) {
  omu_Arguments a;
  for (auto const& k : keywords) a.Put(k.second, k.first);
  a.SetMethodName("Cut");
  return a;
}

}  // namespace

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<tst_ModeEnm, 1>::table[] = {{"FAST", 0}, {"SLOW", 1}, {nullptr, 0}};

TEST(omu_Arguments, ReadsRequiredThenOptionalKeywords) {
  omu_Arguments a = Call({{"depth", 2.0}, {"angle", 30.0}});
  double depth = 0, angle = 0, offset = -1;
  a.Begin();
  EXPECT_TRUE(a.Get(depth, "depth"));
  a.Optional();
  EXPECT_TRUE(a.Get(angle, "angle"));
  EXPECT_FALSE(a.Get(offset, "offset"));
  EXPECT_TRUE(a.ErrorOnPrevious());
  EXPECT_FALSE(a.Error());
  a.End();
  EXPECT_EQ(depth, 2.0);
  EXPECT_EQ(angle, 30.0);
  EXPECT_EQ(offset, -1);  // an absent optional keeps its default
}

TEST(omu_Arguments, KeywordReadsTakeMatchingPositionalValues) {
  omu_Arguments a;
  a.Put("file.igs");
  a.Put(3, "level");
  a.SetMethodName("writeIgesFile");
  cow_String name;
  int level = 0;
  a.Begin();
  EXPECT_TRUE(a.Get(name, "fileName"));
  EXPECT_TRUE(a.Get(level, "level"));
  a.End();
  EXPECT_EQ(name, "file.igs");
  EXPECT_EQ(level, 3);
}

// Each failure names the argument; a read that failed leaves the list as
// it was, and the error surfaces at End, before the method changes anything.
struct FailureCase {
  char const* what;
  void (*read)(omu_Arguments&);
  char const* text;
};
class omu_ArgumentsFailureTest : public ::testing::TestWithParam<FailureCase> {};
TEST_P(omu_ArgumentsFailureTest, ThrowsTheTypeErrorAtEnd) {
  omu_Arguments a;
  a.Put(1.5, "depth");
  a.Put("Top", "name");
  a.SetMethodName("Cut");
  a.Begin();
  GetParam().read(a);
  EXPECT_THROW_TEXT(a.End(), omu_TypeErrorException, GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Failures, omu_ArgumentsFailureTest,
    ::testing::Values(
        FailureCase{"missing", [](omu_Arguments& a) {
                      double d;
                      cow_String n;
                      int c;
                      a.Get(d, "depth");
                      a.Get(n, "name");
                      a.Get(c, "count");
                    }, "Cut() missing required argument 'count'"},
        FailureCase{"wrong type", [](omu_Arguments& a) {
                      int d;
                      cow_String n;
                      a.Get(d, "depth");
                      a.Get(n, "name");
                    }, "Cut() argument 'depth' must be int, not float"},
        FailureCase{"unknown keyword", [](omu_Arguments& a) {
                      double d;
                      a.Get(d, "depth");
                    }, "Cut() got an unexpected keyword argument 'name'"},
        FailureCase{"object of another type", [](omu_Arguments& a) {
                      double d;
                      a.Get(d, "depth");
                      a.Get("Thing", "name", nullptr);
                    }, "Cut() argument 'name' must be Thing, not str"}),
    [](auto const& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST(omu_Arguments, AlternativeReadStandsInTheSamePlace) {
  omu_Arguments a;
  a.Put("Top", "faces");
  a.SetMethodName("Cut");
  omu_PrimTuple tuple;
  a.Begin();
  EXPECT_FALSE(a.Get(tuple, "faces"));
  EXPECT_TRUE(a.Error());
  ASSERT_TRUE(a.Alternative());
  cow_String name;
  EXPECT_TRUE(a.Get(name, "faces"));
  EXPECT_FALSE(a.Error());
  a.End();
  EXPECT_EQ(name, "Top");

  // Either of two keywords: the second is read when the first is absent.
  omu_Arguments b;
  b.Put(2.0, "radius");
  double diameter = 0, radius = 0;
  b.Begin();
  EXPECT_FALSE(b.Get(diameter, "diameter"));
  ASSERT_TRUE(b.Alternative());
  EXPECT_TRUE(b.Get(radius, "radius"));
  b.End();
  EXPECT_EQ(radius, 2.0);

  // Without asking for the alternative the error stands.
  omu_Arguments c;
  c.Put(2.0, "radius");
  c.SetMethodName("Circle");
  c.Begin();
  c.Get(diameter, "diameter");
  c.Get(radius, "radius");
  EXPECT_THROW_TEXT(c.End(), omu_TypeErrorException, "Circle() missing required argument 'diameter'");
}

TEST(omu_Arguments, ErrorThrownAtEndKeepsWhereItWasFound) {
  omu_Arguments a;
  a.SetMethodName("Circle");
  double radius = 0;
  a.Begin();
  a.Get(radius, "radius");
  try {
    a.End();
    ADD_FAILURE() << "expected a type error";
  } catch (nex_Exception const& e) {
    EXPECT_NE(e.File().Std().find("omu_PrimTuple.cpp"), std::string::npos) << e.File().Std();
    EXPECT_GT(e.Line(), 0);
  }
}

TEST(omu_Arguments, PositionalReadsAndLeftOverValues) {
  omu_Arguments a;
  a.Put(1.0);
  a.Put(2.0);
  a.Put(3.0);
  a.SetMethodName("Point");
  double x = 0, y = 0;
  a.Begin();
  EXPECT_TRUE(a.Get(x));
  EXPECT_TRUE(a.Get(y));
  EXPECT_THROW_TEXT(a.End(), omu_TypeErrorException, "Point() takes 2 positional arguments but 3 were given");

  omu_Arguments b;
  b.Put(1.0);
  b.Put(2.0, "x");
  b.SetMethodName("Point");
  b.Begin();
  b.Get(x, "x");
  EXPECT_THROW_TEXT(b.End(), omu_TypeErrorException, "Point() got multiple values for argument 'x'");
}

TEST(omu_Arguments, ReadsTuplesEnumerationsAndObjects) {
  omu_Arguments a;
  omu_PrimTuple point;
  point.Put(1.0);
  point.Put(2);
  a.Put(point, "point");
  a.Put(omu_PrimEnum<tst_ModeEnm, 1>(tst_SLOW), "mode");
  a.Put(std::make_unique<tst_Thing>(), "thing");
  a.Put(true, "flag");
  a.Begin();
  omu_PrimTuple read;
  omu_PrimEnum<tst_ModeEnm, 1> mode;
  bool flag = false;
  EXPECT_TRUE(a.Get(read, "point"));
  EXPECT_TRUE(a.Get(mode, "mode"));
  omu_InterfaceObj* thing = a.Get("Thing", "thing", nullptr);
  EXPECT_TRUE(a.Get(flag, "flag"));
  a.End();
  EXPECT_TRUE(flag);
  EXPECT_EQ(mode.Value(), tst_SLOW);
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->TypeString(), "Thing");
  double px = 0, py = 0;
  read.Begin();
  EXPECT_TRUE(read.Get(px));
  EXPECT_TRUE(read.Get(py));  // an integer reads as a real
  read.End();
  EXPECT_EQ(py, 2.0);

  omu_Arguments wrongEnum;
  wrongEnum.Put(omu_PrimBool<2>(true), "mode");
  wrongEnum.SetMethodName("Run");
  wrongEnum.Begin();
  EXPECT_FALSE(wrongEnum.Get(mode, "mode"));
  EXPECT_THROW_TEXT(wrongEnum.End(), omu_ValueErrorException, "Run() argument 'mode' must be one of FAST, SLOW, not True");
}
