// Containers: copy on write of lists and maps, range errors, bit vectors.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "cow_2DArray.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "mem_AllocationOperators.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "omi_IntMultiMap.h"
#include "omu_CommandException.h"
#include "omu_Varray.h"

TEST(cow_List, ChangeThroughOneCopyNeverShowsInAnother) {
  cow_List<int> a{1, 2, 3};
  cow_List<int> b = a;
  EXPECT_TRUE(a.SharesWith(b));
  b.Append(4);
  b.Set(0, 10);
  EXPECT_FALSE(a.SharesWith(b));
  EXPECT_EQ(a.ToVector(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b.ToVector(), (std::vector<int>{10, 2, 3, 4}));
  cow_List<cow_String> names = cow_List<cow_String>::Of(cow_String("Set-1"));
  cow_List<cow_String> other = names;
  other.Remove(0);
  EXPECT_EQ(names.Length(), 1);
  EXPECT_EQ(other.Length(), 0);
}

TEST(cow_List, OutOfRangeRaisesRangeError) {
  cow_List<int> l{5, 6, 7};
  EXPECT_THROW(l.ConstGet(-1), omu_RangeErrorException);
  EXPECT_THROW(l.ConstGet(3), omu_RangeErrorException);
  EXPECT_EQ(l.ConstGet(2), 7);
  cow_List<int> empty;
  EXPECT_THROW(empty.ConstGet(0), omu_RangeErrorException);
}

TEST(cow_List, GrowsAcrossBlocksAndKeepsOrder) {
  cow_List<int> l;
  for (int i = 0; i < 1000; ++i) l.Append(i);
  l.Insert(0, -1);
  l.Insert(500, 777);
  l.Remove(0);
  l.Remove(l.Length() - 1);
  ASSERT_EQ(l.Length(), 1000);
  EXPECT_EQ(l[0], 0);
  EXPECT_EQ(l[499], 777);
  EXPECT_EQ(l[999], 998);
  EXPECT_EQ(l.Find(777), 499);
  cow_List<int> copy = l;
  EXPECT_EQ(copy, l);
  l.Resize(0);
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(copy.Length(), 1000);
}

// Filled from an array over a list of any length (empty, one block, a
// block and one, many blocks) and any earlier content: the array's elements
// in order, and a copy taken before keeps what it had.
TEST(cow_List, SetFromArrayReplacesTheContentAcrossBlocks) {
  struct Row {
    char const* name;
    int capacity, before, n;
  } const rows[] = {
      {"empty", 0, 0, 0},          {"one", 0, 3, 1},          {"a block", 0, 0, 64},
      {"a block and one", 0, 10, 65}, {"many blocks", 0, 70, 1000}, {"sized blocks", 5000, 0, 70000},
      {"emptied", 0, 200, 0},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    cow_List<int> l(row.capacity);
    for (int i = 0; i < row.before; ++i) l.Append(-i);
    cow_List<int> copy = l;
    std::vector<int> data(std::size_t(row.n));
    for (int i = 0; i < row.n; ++i) data[std::size_t(i)] = 3 * i + 1;
    l.SetFromArray(data.data(), row.n);
    EXPECT_EQ(l.ToVector(), data);
    l.Append(-7);
    EXPECT_EQ(l.Last(), -7);
    EXPECT_EQ(l.Length(), row.n + 1);
    EXPECT_EQ(copy.Length(), row.before);
    if (row.before > 0) {
      EXPECT_EQ(copy.Last(), 1 - row.before);
    }
  }
}

TEST(cow_Map, CopyIsSharedUntilChanged) {
  cow_Map<cow_String, unsigned> a;
  a.Set("one", 1);
  cow_Map<cow_String, unsigned> b = a;
  EXPECT_TRUE(a.SharesWith(b));
  b.Set("two", 2);
  b.Remove("one");
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(*a.Find("one"), 1u);
  EXPECT_EQ(b.Count(), 1);
  EXPECT_EQ(b.Find("one"), nullptr);
}

TEST(cow_2DArray, ElementAccessUnsharesFirst) {
  cow_2DArray<int> a(2, 3, 0);
  a.At(1, 2) = 5;
  cow_2DArray<int> b = a;
  b.At(0, 0) = 9;
  EXPECT_EQ(a.ConstAt(0, 0), 0);
  EXPECT_EQ(b.ConstAt(1, 2), 5);
  EXPECT_THROW(a.ConstAt(2, 0), omu_RangeErrorException);
}

TEST(cow_COW, LastReleaseDeletesOnce) {
  static int deleted = 0;
  struct Node {
    ~Node() { ++deleted; }
  };
  {
    cow_COW<Node> a(std::make_unique<Node>());
    {
      cow_COW<Node> b = a;
      EXPECT_EQ(a.ShareCount(), 2);
    }
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 1);
}

TEST(cow_COW, ANodeWhoseHolderCannotBeMadeIsDeleted) {
  static int deleted = 0;
  struct Node {
    ~Node() { ++deleted; }
  };
  auto node = std::make_unique<Node>();  // a plain allocation; the holder's is the class's own
  mem_SetFailAfter(0);
  EXPECT_THROW(cow_COW<Node>{std::move(node)}, nex_OutOfMemoryException);
  EXPECT_EQ(deleted, 1);
  // Unsharing: the copy goes when its holder cannot be made, and the node
  // stays shared by both handles.
  cow_COW<Node> a(std::make_unique<Node>());
  cow_COW<Node> b = a;
  mem_SetFailAfter(0);
  EXPECT_THROW(b.Get(), nex_OutOfMemoryException);
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(a.SharesWith(b));
  EXPECT_EQ(a.ShareCount(), 2);
}

// Word writes and the word-at-a-time walk agree with single bits, across
// block boundaries and empty blocks, for several block sizes.
TEST(omi_BlkBitVect, WordWritesAndWalkAgreeWithSingleBits) {
  for (unsigned shift : {0u, 1u, 3u, 5u}) {
    omi_BlkBitVect bits(shift), words(shift);
    std::vector<uint32_t> expected;
    uint32_t x = 12345u + shift;
    for (uint32_t b = 0; b < 20000; b += 1 + (x % 97)) {
      x = x * 1103515245u + 12345u;
      if (b > 3000 && b < 9000) continue;  // whole blocks left empty
      bits.SetBit(b);
      words.OrWord(b >> 5, 1u << (b & 31));
      expected.push_back(b);
    }
    words.OrWord(700, 0u);  // nothing set, nothing allocated
    std::vector<uint32_t> walked, fromWords, trav;
    bits.ForEachSet([&](uint32_t b) { walked.push_back(b); });
    words.ForEachSet([&](uint32_t b) { fromWords.push_back(b); });
    for (omi_BlkBitVectTrav t(bits); t.More(); t.Next()) trav.push_back(t.Current());
    EXPECT_EQ(walked, expected) << shift;
    EXPECT_EQ(fromWords, expected) << shift;
    EXPECT_EQ(trav, expected) << shift;
    EXPECT_EQ(words.Count(), expected.size());
  }
}

TEST(omi_BlkBitVect, SetTestOrAcrossBlocks) {
  omi_BlkBitVect v(0);  // one word per block
  v.SetBit(31).SetBit(32);
  EXPECT_TRUE(v.Test(31));
  EXPECT_TRUE(v.Test(32));
  EXPECT_FALSE(v.Test(33));
  ASSERT_NE(v.Word(1), nullptr);
  EXPECT_EQ(*v.Word(1), 1u);
  EXPECT_EQ(*v.Word(0), 0x80000000u);

  omi_BlkBitVect empty;
  EXPECT_FALSE(empty.Test(0xFFFFFFFFu));

  omi_BlkBitVect w;
  w.SetBit(5).SetBit(100000);
  v |= w;
  EXPECT_EQ(v.Count(), 4u);
  std::vector<uint32_t> seen;
  for (omi_BlkBitVectTrav t(v); t.More(); t.Next()) seen.push_back(t.Current());
  EXPECT_EQ(seen, (std::vector<uint32_t>{5, 31, 32, 100000}));

  omi_BlkBitVect c = v;
  c.ClearBit(31);
  EXPECT_TRUE(v.Test(31));
  c &= w;
  EXPECT_EQ(c.Count(), 2u);
  c.Subtract(w);
  EXPECT_TRUE(c.IsEmpty());
  v.Clear();
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_FALSE(v.Test(100000));
}

TEST(omu_Varray, IndexIsChecked) {
  omu_Varray<double> a{1.0, 2.0};
  a.add(3.0);
  EXPECT_EQ(a.Length(), 3);
  EXPECT_DOUBLE_EQ(a[2], 3.0);
  EXPECT_THROW(a[3], omu_RangeErrorException);
  omu_ObjVarray<cow_String> o;
  o.Add(std::make_unique<cow_String>("x"));
  EXPECT_EQ(o[0], "x");
}

// The pair set against an ordered set of the same pairs, through growth and
// clearing, with negative keys and values and the pair whose packed word is
// the table's empty mark.
TEST(omi_IntMultiMap, HoldsEachPairOnceLikeAnOrderedSet) {
  omi_IntMultiMap<int> map;
  std::set<std::pair<int, int>> model;
  uint32_t state = 12345;
  auto draw = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return int(state >> 8) % range - range / 4;
  };
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20000; ++i) {
      int const key = i % 97 == 0 ? -1 : draw(400);
      int const value = i % 89 == 0 ? -1 : draw(40);
      EXPECT_EQ(map.Insert(key, value), model.insert({key, value}).second);
    }
    EXPECT_EQ(map.Count(), int(model.size()));
    for (int key = -101; key < 301; ++key)
      for (int value = -11; value < 31; ++value)
        ASSERT_EQ(map.Has(key, value), model.count({key, value}) == 1) << key << " " << value;
    map.Clear();
    model.clear();
    EXPECT_FALSE(map.Has(-1, -1));
    EXPECT_EQ(map.Count(), 0);
  }
}
