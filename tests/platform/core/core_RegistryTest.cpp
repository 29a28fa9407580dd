// Singletons, the component table, debug flags, message tables and the
// library entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "atr_LabelMap.h"
#include "omi_IntTable.h"
#include "omi_Singleton.h"
#include "omu_CommandException.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"
#include "typ_DebugFlags.h"

namespace {
struct Tool {
  static int alive;
  Tool() {
    omi_Singleton<Tool>::SetInstance(this);
    ++alive;
    sawItself = omi_Singleton<Tool>::Peek() == this;
  }
  ~Tool() { --alive; }
  bool sawItself = false;
};
int Tool::alive = 0;
}  // namespace

TEST(omi_Singleton, MadeOnFirstUseAndFinalizedOnce) {
  EXPECT_FALSE(omi_Singleton<Tool>::Exists());
  Tool* t = omi_Singleton<Tool>::Instance();
  EXPECT_TRUE(t->sawItself);
  EXPECT_EQ(omi_Singleton<Tool>::Instance(), t);
  EXPECT_EQ(Tool::alive, 1);
  omi_Singleton<Tool>::Finalize();
  EXPECT_EQ(Tool::alive, 0);
  EXPECT_FALSE(omi_Singleton<Tool>::Exists());
  omi_Singleton<Tool>::Finalize();
  EXPECT_EQ(Tool::alive, 0);
}

TEST(typ_ArchCompTable, TypeIdIsComponentShiftedPlusClass) {
  EXPECT_EQ(typ_ArchCompTable::TypeId(597, 3), (597 << 16) + 3);
  EXPECT_EQ(typ_ArchCompTable::ComponentOf(typ_ArchCompTable::TypeId(804, 17)), 804);
  EXPECT_EQ(typ_ArchCompTable::ClassOf(typ_ArchCompTable::TypeId(804, 17)), 17);
  typ_Entry zero[1] = {};
  typ_ArchCompTable::Instance().InsertEntry(9999, typ_ArchCompEntry(zero, 1));
  ASSERT_TRUE(typ_ArchCompTable::Instance().Has(9999));
  EXPECT_EQ(typ_ArchCompTable::Instance().Find(9999)->Entries().size(), 1u);
  EXPECT_TRUE(typ_ArchCompTable::Instance().RemoveEntry(9999));
}

TEST(typ_DebugFlags, SetFromCodeAndReset) {
  EXPECT_EQ(typ_DebugFlags::GetDebugFlags(123456), 0);
  typ_DebugFlags::SetDebugFlags(123456, 2);
  EXPECT_EQ(typ_DebugFlags::GetDebugFlags(123456), 2);
  setenv("TREVLIN_DEBUG_FLAGS", "607=2,3", 1);
  typ_DebugFlags::Reset();
  EXPECT_EQ(typ_DebugFlags::GetDebugFlags(123456), 0);
  EXPECT_EQ(typ_DebugFlags::GetDebugFlags(607), 2);
  EXPECT_EQ(typ_DebugFlags::GetDebugFlags(3), 1);
  unsetenv("TREVLIN_DEBUG_FLAGS");
  typ_DebugFlags::Reset();
}

namespace {
enum TestLabel { TL_First = 1, TL_Second };
class TestLabelMap : public atr_LabelMap {
public:
  TestLabelMap() : atr_LabelMap({{TL_First, "first", "First text %NUM"}, {TL_Second, "second", "Second"}}) {}
};
}  // namespace

TEST(atr_LabelMap, TextByEnumeratorOrKeyAndEmptyForUnknown) {
  TestLabelMap m;
  EXPECT_EQ(m.LabelString(TL_First), "First text %NUM");
  EXPECT_EQ(m.LabelString("second"), "Second");
  EXPECT_TRUE(m.LabelString("no such key").IsEmpty());
  EXPECT_TRUE(m.LabelString(99).IsEmpty());
  EXPECT_STREQ(m.Key(TL_Second), "second");
}

TEST(omi_IntTable, MembershipBeforeGet) {
  omi_IntTable<cow_String> t;
  t.Set(4, "four");
  EXPECT_TRUE(t.Has(4));
  EXPECT_FALSE(t.Has(5));
  EXPECT_EQ(t.Get(4), "four");
  EXPECT_THROW(t.Get(5), omu_KeyErrorException);
}

// The iterator gives every entry once, negative keys first, and destroying
// it leaves the table whole; an empty table gives nothing.
TEST(omi_IntTable, IteratorWalksNegativeKeysFirst) {
  omi_IntTable<int> t;
  omi_IntTableIterator<int> none(t);
  EXPECT_FALSE(none.More());
  for (int k : {5, -3, 0, 12, -1, 7}) t.Set(k, 10 * k);
  std::vector<int> keys;
  {
    omi_IntTableIterator<int> it(t);
    for (; it.More(); it.Next()) {
      EXPECT_EQ(it.Value(), 10 * it.Key());
      keys.push_back(it.Key());
    }
  }
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_LT(keys[0], 0);
  EXPECT_LT(keys[1], 0);
  for (std::size_t i = 2; i < keys.size(); ++i) EXPECT_GE(keys[i], 0);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{-3, -1, 0, 5, 7, 12}));
  EXPECT_EQ(t.Count(), 6);
  omi_IntTable<int> positive;
  positive.Set(2, 1);
  omi_IntTableIterator<int> one(positive);
  ASSERT_TRUE(one.More());
  EXPECT_EQ(one.Key(), 2);
  one.Next();
  EXPECT_FALSE(one.More());
}

TEST(plt_Libraries, EachLibraryCountsItsOwnUses) {
  int count = 0;
  UTI_CoreUtils_initialize(count);
  UTI_CoreUtils_initialize(count);
  EXPECT_EQ(count, 1);
  UTI_CoreUtils_finalize(count);
  EXPECT_EQ(count, 1);
  UTI_CoreUtils_finalize(count);
  EXPECT_EQ(count, 0);
}
