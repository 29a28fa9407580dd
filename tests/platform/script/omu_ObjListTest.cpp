// Owned and borrowed lists of scripting objects.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "nex_Exception.h"
#include "omu_ObjList.h"

namespace {

// A value that counts how many of its kind are alive, to see who frees it.
class CountedObject : public omu_Primitive {
public:
  explicit CountedObject(int n) : omu_Primitive(ObjectCode), n_(n) { ++alive; }
  CountedObject(CountedObject const& o) : omu_Primitive(o), n_(o.n_) { ++alive; }
  ~CountedObject() override { --alive; }
  cow_String TypeString() const override { return "Counted"; }
  cow_String AsString(int = 0) const override { return "Counted"; }
  bool operator==(omu_Primitive const& o) const override {
    auto const* c = dynamic_cast<CountedObject const*>(&o);
    return c && c->n_ == n_;
  }
  omu_Owned Copy() const override { return std::make_unique<CountedObject>(*this); }
  int N() const { return n_; }
  static int alive;

private:
  int n_;
};
int CountedObject::alive = 0;

int N(omu_Primitive const* p) { return static_cast<CountedObject const*>(p)->N(); }

std::vector<int> Numbers(omu_ObjRefs const& refs) {
  std::vector<int> out;
  for (omu_Primitive const* p : refs) out.push_back(N(p));
  return out;
}

void Fill(omu_ObjList& list, int from, int to) {
  for (int i = from; i < to; ++i) list.Add(std::make_unique<CountedObject>(i));
}

class ObjListTest : public ::testing::Test {
protected:
  void SetUp() override { CountedObject::alive = 0; }
  void TearDown() override { EXPECT_EQ(CountedObject::alive, 0) << "objects left behind"; }
};

// The list owns its objects: they go with it, with the list they were moved
// to, when removed, cleared or taken, and when it is assigned over.
TEST_F(ObjListTest, FreesItsObjectsOnEveryPath) {
  {
    omu_ObjList a;
    Fill(a, 0, 5);
    a.AddCopy(CountedObject(9));
    a.Add(nullptr);
    EXPECT_EQ(CountedObject::alive, 6);
    omu_ObjList b = std::move(a);
    EXPECT_EQ(CountedObject::alive, 6);
    EXPECT_EQ(b.Length(), 6);
    EXPECT_EQ(b.RemoveIf([](omu_Primitive const* p) { return N(p) % 2 == 1; }), 3);
    EXPECT_EQ(CountedObject::alive, 3);
    EXPECT_EQ(Numbers(b), (std::vector<int>{0, 2, 4}));
    omu_ObjList c;
    Fill(c, 7, 8);
    c.Append(std::move(b));
    EXPECT_EQ(Numbers(c), (std::vector<int>{7, 0, 2, 4}));
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(CountedObject::alive, 4);
    c.Append(std::move(c));  // onto itself: nothing changes
    EXPECT_EQ(c.Length(), 4);
    omu_ObjList d;
    Fill(d, 20, 23);
    d = std::move(c);  // d's own three go
    EXPECT_EQ(CountedObject::alive, 4);
    omu_ObjList copies = d.Copy();
    EXPECT_EQ(CountedObject::alive, 8);
    EXPECT_EQ(Numbers(copies), Numbers(d));
    EXPECT_NE(copies[0], d[0]);
    copies.Clear();
    EXPECT_EQ(CountedObject::alive, 4);
    {
      auto taken = d.TakeAll();  // the taker owns them now
      EXPECT_TRUE(d.IsEmpty());
      EXPECT_EQ(taken.size(), 4u);
      d.Add(std::move(taken[1]));
      EXPECT_EQ(CountedObject::alive, 4);
    }
    EXPECT_EQ(Numbers(d), (std::vector<int>{0}));
    EXPECT_EQ(CountedObject::alive, 1);
  }
  EXPECT_EQ(CountedObject::alive, 0);
}

// An exception half-way through filling a list frees what was made; one
// thrown while choosing what to remove leaves the list whole.
TEST_F(ObjListTest, AnExceptionHalfWayLosesNothing) {
  auto fill = [](omu_ObjList& out) {
    Fill(out, 0, 3);
    out[3];  // out of range: throws with three objects made
  };
  try {
    omu_ObjList objects;
    fill(objects);
    ADD_FAILURE() << "no exception";
  } catch (nex_Exception const&) {
  }
  EXPECT_EQ(CountedObject::alive, 0);

  omu_ObjList list;
  Fill(list, 0, 6);
  EXPECT_THROW(list.RemoveIf([](omu_Primitive const* p) {
    if (N(p) == 4) throw std::runtime_error("half-way");
    return N(p) < 2;
  }),
               std::runtime_error);
  EXPECT_EQ(Numbers(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(CountedObject::alive, 6);
}

// A borrowed list never frees; an owned list reads as one while it holds
// its objects.
TEST_F(ObjListTest, BorrowedListsNeverFree) {
  CountedObject kept(1), other(2);
  {
    omu_ObjRefs refs;
    refs.Add(kept);
    refs.Add(other);
    refs.Add(kept);
    EXPECT_EQ(Numbers(refs), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(refs[1], &other);
    EXPECT_THROW(refs[3], nex_Exception);
  }
  EXPECT_EQ(CountedObject::alive, 2);
  EXPECT_TRUE(omu_ObjRefs::Of(nullptr).IsEmpty());
  EXPECT_EQ(omu_ObjRefs::Of(&kept).Length(), 1);

  omu_ObjList owned;
  Fill(owned, 5, 8);
  omu_ObjRefs read = owned;
  EXPECT_EQ(Numbers(read), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(read[2], owned[2]);
  read.Clear();
  EXPECT_EQ(CountedObject::alive, 5);
}

}  // namespace
