// The texts of mesh verification on the verbose channel.
#include <string>
#include <vector>

#include "mgt_MeshVerifyTool.h"
#include "mgt_VerifyFixture.h"

namespace {

class mgt_MeshVerifyReportTest : public mgt_VerifyFixture {
protected:
  mgt_MeshPart MixedPart() const { return mgt_MeshPart(&Object("Mixed"), 1000); }
  static std::vector<std::string> Strings(std::vector<cow_String> const& v) {
    std::vector<std::string> out;
    for (cow_String const& s : v) out.emplace_back(s.Text());
    return out;
  }
};

TEST_F(mgt_MeshVerifyReportTest, FailedElementsSummaryOfAspectRatio) {
  mgt_MeshVerifyTool tool(Object("Mixed"), true);
  ASSERT_TRUE(tool.SetPart(MixedPart()));
  ASSERT_EQ(tool.Compute(gme_MQM_AspectRatio), 6u);
  omu_Varray<int> failed;
  ASSERT_TRUE(tool.GetFailedElements(1000, 1.5f, failed));
  ASSERT_EQ(failed.Length(), 3);
  std::string pct(cow_String(3.0f / 7.0f * 100.0f).Text());
  EXPECT_EQ(Strings(Verbose()), (std::vector<std::string>{
                                    "\nPart: Mixed",
                                    "   Elements:  7,  Aspect ratio > 1.5:  3 (" + pct + "%)",
                                    "   Average aspect ratio:  1.41,  Worst aspect ratio:  2.00",
                                }));
}

// Criterion 0 prints "Distortion" and ">" though the elements at or below
// the threshold fail; edges use their own second line.
TEST_F(mgt_MeshVerifyReportTest, SummariesOfDistortionAndEdges) {
  mgt_MeshVerifyTool tool(Object("Mixed"), true);
  ASSERT_TRUE(tool.SetPart(MixedPart()));
  ASSERT_EQ(tool.Compute(gme_MQM_Distortion), 6u);
  omu_Varray<int> failed;
  ASSERT_TRUE(tool.GetFailedElements(1000, 0.9f, failed));
  EXPECT_EQ(std::vector<int>(failed.begin(), failed.end()), (std::vector<int>{3, 4}));
  std::vector<cow_String> lines = Verbose();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].StartsWith("   Elements:  7,  Distortion > 0.9:  2 (")) << lines[1].Text();
  EXPECT_TRUE(lines[2].StartsWith("   Average distortion:  ")) << lines[2].Text();
  cmdC_GetWIP()->ClearRecords();
  ASSERT_EQ(tool.Compute(gme_MQM_ShortestEdge), 6u);
  failed.Clear();
  ASSERT_TRUE(tool.GetFailedElements(1000, 0.5f, failed));
  lines = Verbose();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "   Elements:  7,  Min edge length < 0.5:  0 (0.0%)");
  EXPECT_EQ(lines[2], "   Average min edge length:  1.17,  Shortest edge:  1.00");
}

// A shape filter that matches nothing: the part's line (row 33 says "Part
// instance" for a part); the analysis summary of no elements shows 100%.
TEST_F(mgt_MeshVerifyReportTest, SummariesWithoutElements) {
  mgt_MeshVerifyTool tool(Object("Mixed"), true);
  ASSERT_TRUE(tool.SetPart(MixedPart()));
  tool.SetShape(gme_Hex);
  EXPECT_EQ(tool.Compute(gme_MQM_AspectRatio), 0u);
  omu_Varray<int> failed;
  ASSERT_TRUE(tool.GetFailedElements(1000, 1.5f, failed));
  EXPECT_EQ(Strings(Verbose()),
            (std::vector<std::string>{"\nPart: Mixed", "Part instance Mixed has no hex elements to verify"}));
  cmdC_GetWIP()->ClearRecords();
  EXPECT_EQ(tool.ComputeSolverChecks(false, false), 0u);
  omu_Varray<int> errors, warnings;
  ASSERT_TRUE(tool.GetFailWarnElems(1000, errors, warnings));
  EXPECT_EQ(Strings(Verbose()),
            (std::vector<std::string>{
                "\nPart: Mixed",
                "   Number of elements :  0,   Analysis errors:  0 (100.0%),  Analysis warnings:  0 (100.0%)"}));
  // Picked elements: the element header, and the element form of the line.
  cmdC_GetWIP()->ClearRecords();
  mgt_MeshVerifyTool picked(Object("Mixed"), true);
  bme_FEMElemList one(MixedPart().ConstGetMesh());
  one.AddElem(0);
  one.AddElem(6);
  picked.AddElements(1000, one);
  EXPECT_EQ(picked.ComputeSolverChecks(false, false), 1u);
  ASSERT_TRUE(picked.GetFailWarnElems(1000, errors, warnings));
  EXPECT_EQ(Strings(Verbose()),
            (std::vector<std::string>{"\nPart:  Mixed,  Number of elements verified:  2",
                                      "   Analysis errors:  0 (0.0%),  Analysis warnings:  0 (0.0%)"}));
}

TEST_F(mgt_MeshVerifyReportTest, ElementReportsByShape) {
  mgt_MeshVerifyTool tets(Object("Tets"), false);
  tets.WriteAllElementChecks(1000, 0);
  std::vector<cow_String> lines = Verbose();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "\nPart:  Tets,  Element:  1,  Shape: tet");
  EXPECT_TRUE(lines[1].StartsWith("   Shape factor: ")) << lines[1].Text();
  EXPECT_NE(lines[1].View().find("Stable time increment: NA,  Max frequency: NA"), std::string::npos);
  EXPECT_NE(lines[1].View().find("Analysis checks: Pass"), std::string::npos);

  cmdC_GetWIP()->ClearRecords();
  mgt_MeshVerifyTool mixed(Object("Mixed"), false);
  mixed.WriteAllElementChecks(1000, 0);
  lines = Verbose();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "\nPart:  Mixed,  Element:  1,  Shape: quad");
  EXPECT_EQ(lines[1].View().find("Shape factor"), std::string::npos);
  EXPECT_TRUE(lines[1].StartsWith("   Min/Max angle: 90.00 / 90.00,  Aspect ratio: 1.00\n")) << lines[1].Text();
  EXPECT_NE(lines[1].View().find("Shortest/Longest edge: 1.00 / 1.00,  Analysis checks: Pass"), std::string::npos);

  cmdC_GetWIP()->ClearRecords();
  mixed.WriteAllElementChecks(1000, 5);
  lines = Verbose();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "\nPart:  Mixed,  Element:  6,  Shape: line");
  EXPECT_EQ(lines[1], "   Stable time increment: NA,  Max frequency: NA,  Analysis checks: Pass");

  cmdC_GetWIP()->ClearRecords();
  mixed.WriteAllElementChecks(1000, 6);
  EXPECT_EQ(Strings(Verbose()), (std::vector<std::string>{"\nPart:  Mixed,  Element:  7,  Shape: point",
                                                          "   Analysis checks:  Not supported for element MASS"}));

  cmdC_GetWIP()->ClearRecords();
  mixed.WriteAllElementChecks(1000, 7);
  EXPECT_TRUE(Verbose().empty());
}

// Instances without mesh: the element report prints the message whatever
// the flag; computations print it with the flag only.
TEST_F(mgt_MeshVerifyReportTest, InstancesWithoutMesh) {
  mgt_MeshVerifyTool quiet(Assembly(), false);
  quiet.WriteAllElementChecks(unsigned(bareInstance), 0);
  EXPECT_EQ(Strings(Verbose()), (std::vector<std::string>{"Part instance Bare-1 has no mesh to verify"}));
  cmdC_GetWIP()->ClearRecords();
  ASSERT_TRUE(quiet.SetPart(mgt_MeshPart(&Assembly(), unsigned(bareInstance))));
  EXPECT_EQ(quiet.Compute(gme_MQM_AspectRatio), 0u);
  EXPECT_TRUE(Verbose().empty());
  mgt_MeshVerifyTool loud(Assembly(), true);
  ASSERT_TRUE(loud.SetPart(mgt_MeshPart(&Assembly(), unsigned(bareInstance))));
  EXPECT_EQ(loud.Compute(gme_MQM_AspectRatio), 0u);
  EXPECT_EQ(loud.ComputeSolverChecks(false, false), 0u);
  EXPECT_EQ(Strings(Verbose()), (std::vector<std::string>{"Part instance Bare-1 has no mesh to verify",
                                                          "Part instance Bare-1 has no mesh to verify"}));
  cmdC_GetWIP()->ClearRecords();
  mgt_MeshVerifyTool bare(Object("Bare"), false);
  bare.WriteAllElementChecks(1000, 0);
  EXPECT_EQ(Strings(Verbose()), (std::vector<std::string>{"Part Bare has no mesh to verify"}));
}

}  // namespace
