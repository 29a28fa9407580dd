#include "mem_OwnedAs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace owned_as_test {
// A family whose copy hands over an owner of its base.
class Shape {
public:
  virtual ~Shape() = default;
  virtual std::unique_ptr<Shape> Copy() const { return std::make_unique<Shape>(*this); }
  virtual std::string Kind() const { return "shape"; }
  int size = 1;
};

class Box : public Shape {
public:
  std::unique_ptr<Shape> Copy() const override { return std::make_unique<Box>(*this); }
  std::string Kind() const override { return "box"; }
  int depth = 2;
};

// A family whose copy answers a raw pointer that the caller owns.
class RawValue {
public:
  virtual ~RawValue() = default;
  virtual RawValue* Copy() const { return new RawValue(*this); }
  int value = 3;
};

TEST(mem_OwnedAs, HandsTheSameObjectOnAsItsKind) {
  auto box = std::make_unique<Box>();
  box->depth = 9;
  Box* made = box.get();
  std::unique_ptr<Shape> base = std::move(box);
  std::unique_ptr<Box> back = mem_OwnedAs<Box>(std::move(base));
  EXPECT_EQ(back.get(), made);
  EXPECT_EQ(base, nullptr);
  EXPECT_EQ(back->depth, 9);
  EXPECT_EQ(mem_OwnedAs<Box>(std::unique_ptr<Shape>()), nullptr);
}

TEST(mem_CopyOf, CopiesAsTheKindItIsHeldByAndKeepsTheDynamicKind) {
  Box box;
  box.size = 4;
  box.depth = 5;
  std::unique_ptr<Box> copy = mem_CopyOf(box);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &box);
  EXPECT_EQ(copy->Kind(), "box");
  EXPECT_EQ(copy->size, 4);
  EXPECT_EQ(copy->depth, 5);
  copy->depth = 6;
  EXPECT_EQ(box.depth, 5);
  // Held by its base, a box copies as a box.
  Shape const& held = box;
  std::unique_ptr<Shape> viaBase = mem_CopyOf(held);
  EXPECT_EQ(viaBase->Kind(), "box");
  Shape plain;
  EXPECT_EQ(mem_CopyOf(plain)->Kind(), "shape");
}

TEST(mem_CopyOf, OwnsACopyAnsweredRaw) {
  RawValue v;
  v.value = 7;
  std::unique_ptr<RawValue> copy = mem_CopyOf(v);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &v);
  EXPECT_EQ(copy->value, 7);
}
}  // namespace owned_as_test
