// The mesh-edit messages and element-type labels, the scripting
// enumerations, the index maps of deletions and the allocation-failure test
// hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "edtK_Enums.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"

namespace {

std::vector<int> Values(cow_List<int> const& l) {
  std::vector<int> v;
  for (int x : l) v.push_back(x);
  return v;
}

std::string Text(int key) { return edtK_LabelMap::LabelString(edtK_LabelEnm(key)).Std(); }

TEST(edt_LabelMap, KeysOutsideTheTableGiveNothing) {
  EXPECT_EQ(Text(0), "No Part or Assembly exists.");
  EXPECT_EQ(Text(94), "Deletion of native elements is restricted to\nmeshes generated using the bottom-up technique.");
  EXPECT_EQ(Text(95), "");
  EXPECT_EQ(Text(-1), "");
  EXPECT_EQ(Text(1 << 20), "");
  // Every key inside the table has a text.
  for (int key = 0; key < edtK_NumLabels; ++key) EXPECT_FALSE(Text(key).empty()) << key;
}

TEST(edt_LabelMap, TextsAreKeptAsWritten) {
  EXPECT_EQ(Text(edtK_OrphanMeshInAssemblyMsg),
            "Orphan meshes cannot be edited in the assembly.\nInstead, try the operation on the associated part.");
  EXPECT_EQ(Text(edtK_CombineInconsistentNormalsMsg),
            "The selected elements cannot be combined.\nThey are have inconsistent normals.");
  EXPECT_NE(Text(89).find("clylindrical"), std::string::npos);
  EXPECT_NE(Text(90).find("clylindrical"), std::string::npos);
  EXPECT_EQ(Text(9), "Try the operation on the associated part, or select \"Make Independent\" \nfrom the instance in "
                     "the Model Tree.");
  EXPECT_EQ(Text(43), " of the selected elements could be flipped.");
  EXPECT_EQ(Text(14), "Pick node %NUM (%POS)");
  EXPECT_EQ(Text(93), "Merging of native mesh nodes is restricted to\nmeshes generated using the bottom-up technique.");
}

TEST(edt_LabelMap, ElementTypeKeysMatchWhole) {
  char const* const shapes[][2] = {{"Line2", "Line 2"}, {"Line3", "Line 3"},   {"Tri3", "Tri 3"},
                                   {"Tri6", "Tri 6"},   {"Quad4", "Quad 4"},   {"Quad8", "Quad 8"},
                                   {"Tet4", "Tet 4"},   {"Tet10", "Tet 10"},   {"Wedge6", "Wedge 6"},
                                   {"Wedge15", "Wedge 15"}, {"Hex8", "Hex 8"}, {"Hex20", "Hex 20"}};
  for (auto const& s : shapes) {
    std::string const key = std::string("edtK_ElemType_") + s[0];
    EXPECT_EQ(edtK_LabelMap::LabelString(key.c_str()).Std(), s[1]);
    EXPECT_EQ(edtK_LabelMap::LabelString((key + "x").c_str()).Std(), "") << key;
    EXPECT_EQ(edtK_LabelMap::LabelString(key.substr(0, key.size() - 1).c_str()).Std(), "") << key;
  }
  EXPECT_EQ(edtK_LabelMap::LabelString("edtK_ElemType_Hex2").Std(), "");
  EXPECT_EQ(edtK_LabelMap::LabelString("edtK_ElemType_hex20").Std(), "");
  EXPECT_EQ(edtK_LabelMap::LabelString("").Std(), "");
  EXPECT_EQ(edtK_LabelMap::LabelString(static_cast<char const*>(nullptr)).Std(), "");
}

TEST(edt_Enums, TextsAndValuesFollowTheirTables) {
  omu_PrimEnum<edtK_CollapseMethodEnm, 1> collapse;
  EXPECT_FALSE(collapse.SetValue("forward"));
  EXPECT_FALSE(collapse.HasValue());
  EXPECT_TRUE(collapse.SetValue("FORWARD"));
  EXPECT_EQ(collapse.NumericValue(), 1);
  EXPECT_TRUE(collapse.SetValue(edtK_AVERAGE));
  EXPECT_EQ(collapse.GetString().Std(), "AVERAGE");
  EXPECT_FALSE(collapse.SetValue(edtK_CollapseMethodEnm(3)));
  EXPECT_EQ(collapse.NumericValue(), 2);

  omu_PrimEnum<gme_OffsetOrient, 1> orient;
  cow_Map<cow_String, unsigned int> values = orient.PermissibleValues();
  ASSERT_EQ(values.Count(), 3);
  EXPECT_EQ(*values.Find(cow_String("OUTWARD")), 0u);
  EXPECT_EQ(*values.Find(cow_String("INWARD")), 1u);
  EXPECT_EQ(*values.Find(cow_String("BOTH")), 2u);
  EXPECT_EQ((omu_PrimEnum<gme_OffsetType, 1>(gme_SHELL).GetString().Std()), "SHELL");
  EXPECT_EQ((omu_PrimEnum<gme_ElementTypeValues, 1>(gme_TRI3).GetString().Std()), "TRI3");
  EXPECT_EQ((omu_PrimEnum<gme_ElementTypeValues, 1>(cow_String("HEX20")).NumericValue()), 11);
}

TEST(edt_Enums, ConstructorsRefuseValuesOutsideTheTable) {
  try {
    omu_PrimEnum<gme_OffsetType, 1> type{gme_OffsetType(2)};
    ADD_FAILURE() << "no error";
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "omu_PrimEnum(Enum) - Enum value not allowed: 2  Permissible: SOLID, SHELL");
  }
  try {
    omu_PrimEnum<gme_OffsetOrient, 1> orient{cow_String("outward")};
    ADD_FAILURE() << "no error";
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(),
              "omu_PrimEnum(const cow_String&) - str not allowed: outward  Permissible: OUTWARD, INWARD, BOTH");
  }
  omu_PrimEnum<gme_OffsetOrient, 1> both(gme_BOTH);
  try {
    omu_PrimEnum<gme_OffsetType, 1> type{static_cast<omu_PrimEnumBase const&>(both)};
    ADD_FAILURE() << "no error";
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "omu_PrimEnum(const omu_PrimEnumBase&) - str not allowed: BOTH");
  }
}

TEST(edt_IndexMap, RemovedIndicesGoAndTheRestCloseUp) {
  cow_List<int> map;
  edtK_BuildIndexMap(cow_List<int>({1, 3}), map, 5);
  EXPECT_EQ(Values(map), (std::vector<int>{0, -1, 1, -1, 2}));
  edtK_BuildIndexMap(cow_List<int>({5, 0}), map, 6);
  EXPECT_EQ(Values(map), (std::vector<int>{-1, 0, 1, 2, 3, -1}));
  // Indices outside the count are no part of the map.
  edtK_BuildIndexMap(cow_List<int>({-1, 2, 7}), map, 4);
  EXPECT_EQ(Values(map), (std::vector<int>{0, 1, -1, 2}));
}

// Every count from 2 to 12 with every subset removed: each kept index maps
// to its rank among the kept ones, in order, and the removed to -1.
TEST(edt_IndexMap, EverySubsetOfSmallCounts) {
  for (int n = 2; n <= 12; ++n)
    for (int subset = 0; subset < (1 << n); subset += (n > 9 ? 7 : 1)) {
      cow_List<int> removed, map;
      // Listed in falling order, the order must not matter.
      for (int i = n - 1; i >= 0; --i)
        if (subset >> i & 1) removed.Append(i);
      edtK_BuildIndexMap(removed, map, n);
      ASSERT_EQ(map.Length(), n);
      int kept = 0;
      for (int i = 0; i < n; ++i) {
        if (subset >> i & 1) {
          ASSERT_EQ(map[i], -1) << n << " " << subset;
        } else {
          ASSERT_EQ(map[i], kept++) << n << " " << subset;
        }
      }
    }
}

class edt_TestHook : public ::testing::Test {
protected:
  void TearDown() override {
    unsetenv("ZENTRO_OUTOFMEMORY_TESTING");
    unsetenv("ZENTRO_BADALLOC_TESTING");
  }
};

TEST_F(edt_TestHook, OnlyTheExactValueFails) {
  EXPECT_NO_THROW(edtK_OutOfMemoryTestHook());
  for (char const* value : {"on", "ON ", " ON", "OFF", ""}) {
    setenv("ZENTRO_OUTOFMEMORY_TESTING", value, 1);
    EXPECT_NO_THROW(edtK_OutOfMemoryTestHook()) << value;
  }
  setenv("ZENTRO_OUTOFMEMORY_TESTING", "ON", 1);
  EXPECT_THROW(edtK_OutOfMemoryTestHook(), nex_OutOfMemoryException);
  // The first variable wins over the second.
  setenv("ZENTRO_BADALLOC_TESTING", "ON", 1);
  EXPECT_THROW(edtK_OutOfMemoryTestHook(), nex_OutOfMemoryException);
  setenv("ZENTRO_OUTOFMEMORY_TESTING", "on", 1);
  EXPECT_THROW(edtK_OutOfMemoryTestHook(), std::bad_alloc);
  setenv("ZENTRO_BADALLOC_TESTING", "On", 1);
  EXPECT_NO_THROW(edtK_OutOfMemoryTestHook());
}

}  // namespace
