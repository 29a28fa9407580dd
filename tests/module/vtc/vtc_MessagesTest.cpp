// The virtual-topology module's message table and the region text its
// command writer turns into a tuple.
#include <gtest/gtest.h>

#include <string>

#include "vtcK_LabelMap.h"

namespace {

TEST(VtcMessages, KeysGiveTheirTextsAndUnknownKeysNothing) {
  struct Row {
    char const* key;
    char const* text;
  };
  Row const rows[] = {
      {"vtcK_NoFeatureList", "No feature list."},
      {"vtcK_NoLastFeature", "No last active feature."},
      {"vtcK_FailedToCreateSoftFtr", "Failed to make entity soft."},
      {"vtcK_OneFaceSelected", "Two or more faces must be selected."},
      {"vtcK_OneEdgeSelected", "Two or more edges must be selected."},
      {"vtcK_FailedToRestoreSoftFtr", "Failed to restore ignored entities."},
      {"vtcK_ShortEdgesFound", "%NUM_EDGES edges shorter than %THRESHOLD were found and highlighted."},
      {"vtcK_Part_LW2",
       "Try the operation on the associated part, or select \"Make Independent\" \nfrom the instance in the Model Tree."},
      {"vtcK_FailedToAutoCreateVTFtrNoEnt",
       "Failed to automatically create virtual topology feature.\n\nNo entity to be ignored was found."},
      {"vtcK_NoSuchKey", ""},
      {"", ""},
      {"vtcK_nofeaturelist", ""},
  };
  for (Row const& r : rows) EXPECT_STREQ(vtcK_LabelMap::Text(r.key), r.text) << r.key;
  std::string const complex = vtcK_LabelMap::Text("vtcK_CombinedFaceTooComplex").Text();
  EXPECT_NE(complex.find("more than 50 child faces"), std::string::npos) << complex;
  // The duplicate key answers with the first row's text.
  EXPECT_STREQ(vtcK_LabelMap::Text("vtcK_ScratchEdgesFound"), "%NUM_EDGES scratch edges were found and highlighted.");
}

TEST(VtcMessages, EveryKeyOfTheTableHasAText) {
  vtcK_LabelMap const map;
  EXPECT_EQ(map.Size(), 98u);
  for (int id = 1; id <= 98; ++id) {
    std::string const key = map.Key(id);
    EXPECT_EQ(key.rfind("vtcK_", 0), 0u) << id;
    EXPECT_FALSE(map.LabelString(id).IsEmpty()) << key;
  }
  EXPECT_STREQ(map.Key(1), "vtcK_ClientDataError");
  EXPECT_STREQ(map.Key(98), "vtcK_FailedToRestoreSoftFtr");
  EXPECT_STREQ(map.Key(89), "vtcK_ScratchEdgesFound");
  EXPECT_STREQ(map.Key(90), "vtcK_ScratchEdgesFound");
}

TEST(VtcMessages, RegionTextBecomesATupleOfItsSequences) {
  struct Case {
    char const* in;
    char const* out;
  };
  Case const cases[] = {
      {"regionToolset.Region(vertices=vtx, edges=edg)", "(vtx, edg, )"},
      {"regionToolset.Region(edges=e1)", "(e1, )"},
      {"regionToolset.Region(vertices=v1)", "(v1, )"},
      {"(e1, e2, )", "(e1, e2, )"},
      {"p.edges[3:4]", "p.edges[3:4]"},
      {"", ""},
  };
  for (Case const& c : cases) EXPECT_STREQ(vtcK_RegionTextToTuple(cow_String(c.in)), c.out) << c.in;
}

}  // namespace
