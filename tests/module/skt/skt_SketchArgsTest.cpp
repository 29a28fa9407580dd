// Point and vector arguments of the sketch object's methods: two reals
// (x, y) read as (x, y, 0), by position or keyword, with the argument list's
// reading protocol (errors pending until End, the first error standing).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "sktK_SketchArgs.h"

namespace {
omu_PrimTuple Pair(double x, double y) {
  omu_PrimTuple t;
  t.Put(x);
  t.Put(y);
  return t;
}

// The TypeError a call throws, or "" when it throws nothing.
std::string TypeError(std::function<void()> const& f) {
  try {
    f();
  } catch (omu_TypeErrorException const& e) {
    return e.AsString().Std();
  }
  return "";
}

// Reads one point or one vector (by `keyword`, positionally when empty)
// and ends the list: the thrown text, and the value read.
struct Outcome {
  bool read = false;
  std::string thrown;
  double x = 7.0, y = 7.0, z = 7.0;
};

Outcome Read(omu_Arguments args, char const* keyword, bool asVector, bool optional = false) {
  Outcome o;
  args.SetMethodName("Line");
  args.Begin();
  if (optional) args.Optional();
  o.thrown = TypeError([&] {
    if (asVector) {
      gsl_Vector v(7.0, 7.0, 7.0);
      o.read = sktK_ReadVector(keyword, v, args);
      o.x = v.x(), o.y = v.y(), o.z = v.z();
    } else {
      gsl_Point p(7.0, 7.0, 7.0);
      o.read = sktK_ReadPoint(keyword, p, args);
      o.x = p.x(), o.y = p.y(), o.z = p.z();
    }
    args.End();
  });
  return o;
}

TEST(skt_SketchArgs, TwoRealsByPositionOrKeywordLieInThePlane) {
  omu_PrimTuple ints;
  ints.Put(3);
  ints.Put(-4);
  omu_PrimList list;
  list.Put(0.25);
  list.Put(1e6);
  struct Row {
    omu_PrimTuple value;
    bool byKeyword;
    double x, y;
  } const rows[] = {
      {Pair(1.5, -2.0), false, 1.5, -2.0},
      {Pair(1.5, -2.0), true, 1.5, -2.0},
      {ints, false, 3.0, -4.0},
      {list, true, 0.25, 1e6},
  };
  for (bool asVector : {false, true})
    for (Row const& r : rows) {
      omu_Arguments args;
      if (r.byKeyword)
        args.Put(r.value, "point1");
      else
        args.Put(r.value);
      Outcome o = Read(args, r.byKeyword ? "point1" : "", asVector);
      EXPECT_TRUE(o.read);
      EXPECT_EQ(o.thrown, "");
      EXPECT_EQ(o.x, r.x);
      EXPECT_EQ(o.y, r.y);
      EXPECT_EQ(o.z, 0.0) << "z of a sketch-plane value";
    }
  // A keyword reader takes the value given by position in its place.
  omu_Arguments positional;
  positional.Put(Pair(2.0, 5.0));
  Outcome o = Read(positional, "center", false);
  EXPECT_TRUE(o.read);
  EXPECT_EQ(o.x, 2.0);
  EXPECT_EQ(o.y, 5.0);
}

// A sequence that is not two reals is refused at once, naming the argument;
// a value that is no sequence, or a missing one, is the list's own error at
// End; an absent optional value leaves the point as it was.
TEST(skt_SketchArgs, AnythingButTwoRealsIsRefusedAndNothingIsFilled) {
  auto tupleOf = [](std::function<void(omu_PrimTuple&)> const& fill) {
    omu_PrimTuple t;
    fill(t);
    return t;
  };
  omu_PrimTuple const one = tupleOf([](omu_PrimTuple& t) { t.Put(1.0); });
  omu_PrimTuple const three = tupleOf([](omu_PrimTuple& t) {
    t.Put(1.0);
    t.Put(2.0);
    t.Put(3.0);
  });
  omu_PrimTuple const text = tupleOf([](omu_PrimTuple& t) {
    t.Put("a");
    t.Put(2.0);
  });
  omu_PrimTuple const nested = tupleOf([](omu_PrimTuple& t) {
    t.Put(Pair(1.0, 2.0));
    t.Put(2.0);
  });
  struct Row {
    omu_PrimTuple value;
    char const* keyword;
    char const* thrown;
  } const rows[] = {
      {omu_PrimTuple(), "point1", "Line() argument 'point1' must be a pair of floats (x, y), not ()"},
      {one, "", "Line() argument 1 must be a pair of floats (x, y), not (1.0,)"},
      {three, "point2", "Line() argument 'point2' must be a pair of floats (x, y), not (1.0, 2.0, 3.0)"},
      {text, "", "Line() argument 1 must be a pair of floats (x, y), not ('a', 2.0)"},
      {nested, "", "Line() argument 1 must be a pair of floats (x, y), not ((1.0, 2.0), 2.0)"},
  };
  for (bool asVector : {false, true})
    for (Row const& r : rows) {
      omu_Arguments args;
      if (*r.keyword)
        args.Put(r.value, r.keyword);
      else
        args.Put(r.value);
      Outcome o = Read(args, r.keyword, asVector);
      EXPECT_FALSE(o.read);
      EXPECT_EQ(o.thrown, r.thrown);
      EXPECT_EQ(o.x, 7.0) << "nothing filled";
    }

  omu_Arguments notASequence;
  notASequence.Put(2.0, "point1");
  Outcome o = Read(notASequence, "point1", false);
  EXPECT_FALSE(o.read);
  EXPECT_EQ(o.thrown, "Line() argument 'point1' must be tuple, not float");

  o = Read(omu_Arguments(), "point1", true);
  EXPECT_FALSE(o.read);
  EXPECT_EQ(o.thrown, "Line() missing required argument 'point1'");

  o = Read(omu_Arguments(), "point1", false, true);
  EXPECT_FALSE(o.read);
  EXPECT_EQ(o.thrown, "");
  EXPECT_EQ(o.x, 7.0);
  EXPECT_EQ(o.z, 7.0);
}

// A method reads all its arguments before anything happens: when an earlier
// argument already failed, that error is the one raised, at End.
TEST(skt_SketchArgs, TheFirstErrorOfTheCallStands) {
  omu_Arguments args;
  args.Put("wrong", "number");
  omu_PrimTuple three = Pair(1.0, 2.0);
  three.Put(3.0);
  args.Put(three, "point1");
  args.Put(Pair(4.0, 5.0), "point2");
  args.SetMethodName("Line");
  args.Begin();
  gsl_Point p1(7.0, 7.0, 7.0), p2;
  std::string const thrown = TypeError([&] {
    int number = 0;
    args.Get(number, "number");
    EXPECT_FALSE(sktK_ReadPoint("point1", p1, args));
    EXPECT_TRUE(sktK_ReadPoint("point2", p2, args));
    args.End();
  });
  EXPECT_EQ(thrown, "Line() argument 'number' must be int, not str");
  EXPECT_EQ(p1.x(), 7.0);
  EXPECT_EQ(p2.x(), 4.0);
  EXPECT_EQ(p2.y(), 5.0);
}
}  // namespace
