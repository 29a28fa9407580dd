// Rounds and chamfers of a block's edges: the volume each blend removes,
// edges found again after earlier features change, the debug lines of a
// round that finds nothing, parameters, copies and the stored form.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "prtF_Round.h"
#include "prt_BlockFixture.h"
#include "typ_DebugFlags.h"

namespace {
class RoundTest : public prt_BlockFixture {
public:
  // The coedge of the block's edge through the point.
  gml_CoedgeGI const* EdgeAt(double x, double y, double z) const {
    auto* e = gml_Cast<gml_EdgeGI>(Model()->FindAt(gml_EdgeKind, gsl_Point(x, y, z)));
    return e ? Model()->EdgeToCoedge(e) : nullptr;
  }
  // The top edges of the block along x at y = 0 and y = 100, and along y at x = 0.
  std::vector<gml_CoedgeGI const*> TopEdges() const {
    return {EdgeAt(50, 0, 20), EdgeAt(50, 100, 20), EdgeAt(0, 50, 20)};
  }
  std::unique_ptr<prtF_Round> Make(std::vector<gml_CoedgeGI const*> edges, double radius, cax_BlendType type) {
    return std::make_unique<prtF_Round>(ftr_OWNER_ID, &list, int(edges.size()), edges.data(), radius, type);
  }
  bool Valid() const { return BRepCheck_Analyzer(Model()->Body()).IsValid(); }
};

struct BlendCase {
  char const* name;
  cax_BlendType type;
  int featureType;
  char const* description;
  char const* label;
  double removedPerLength;  // of a size-2 blend
};

class BlendTable : public RoundTest, public ::testing::WithParamInterface<BlendCase> {};
}  // namespace

TEST_P(BlendTable, OneEdgeOfTheBlock) {
  BlendCase const& c = GetParam();
  auto round = Make({EdgeAt(50, 0, 20)}, 2.0, c.type);
  EXPECT_EQ(round->GetFeatureType(), c.featureType);
  EXPECT_EQ(std::string(round->GetDescription().Text()), c.description);
  ASSERT_EQ(round->GetParams().Length(), 1);
  EXPECT_EQ(std::string(round->GetParamByName("radius")->text.Text()), c.label);
  EXPECT_TRUE(round->IsOk());
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(round)));
  EXPECT_NEAR(Volume(), Block - c.removedPerLength * 100.0, 1e-6 * Block);
  EXPECT_TRUE(Valid());
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
}

INSTANTIATE_TEST_SUITE_P(Blends, BlendTable,
                         ::testing::Values(BlendCase{"Round", cax_ROUND_BLEND, 25, "Round", "Radius", 4.0 - M_PI},
                                           BlendCase{"Chamfer", cax_CHAMFER_BLEND, 63, "Chamfer", "Length", 2.0}),
                         [](::testing::TestParamInfo<BlendCase> const& i) { return std::string(i.param.name); });

TEST_F(RoundTest, TypeIdentifierAndPrintedStatus) {
  EXPECT_EQ(prtF_Round::TypeId(), 39780363u);
  auto round = Make({EdgeAt(50, 0, 20)}, 2.0, cax_ROUND_BLEND);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(round)));
  auto const* held = dynamic_cast<prtF_Round const*>(list.ConstGet(list.LastActiveId()));
  ASSERT_TRUE(held);
  std::ostringstream out, summary;
  held->Print(out);
  held->PrintSummary(summary);
  std::string id = std::to_string(held->GetId());
  EXPECT_EQ(out.str(), "Round/Chamfer feature, id:\t" + id + "\nNmr edges:\t1\nRadius:\t2\n\tStatus\tOK\n");
  EXPECT_EQ(summary.str(), "prtF_Round feature, id:\t" + id + "\nNmr edges:\t1\nParamter:\t2\n\tStatus\tOK\n");
}

TEST_F(RoundTest, PartWithAWireEdgeFailsWithoutAMessage) {
  TopoDS_Shape wire = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 50), gp_Pnt(10, 0, 50)).Edge();
  auto round = Make({EdgeAt(50, 0, 20)}, 2.0, cax_ROUND_BLEND);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_WireFeature>(&list, wire, false)));
  State before = PartState();
  cax_ClearError();
  EXPECT_FALSE(round->Regenerate(list));
  EXPECT_EQ(cax_GetErrorString(), nullptr);
  EXPECT_FALSE(round->IsOk());
  ExpectUnchanged(before);
}

// A cut that takes two of the three edges away: the third is still rounded.
TEST_F(RoundTest, EdgesTakenByAnEarlierFeatureAreSkipped) {
  auto round = Make(TopEdges(), 2.0, cax_ROUND_BLEND);
  TopoDS_Compound strips;
  BRep_Builder b;
  b.MakeCompound(strips);
  b.Add(strips, BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, 15), gp_Pnt(101, 5, 21)).Shape());
  b.Add(strips, BRepPrimAPI_MakeBox(gp_Pnt(-1, 95, 15), gp_Pnt(101, 101, 21)).Shape());
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, strips, true)));
  double cut = Volume();
  EXPECT_NEAR(cut, Block - 2 * 100.0 * 5.0 * 5.0, 1e-6);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(round)));
  EXPECT_NEAR(Volume(), cut - (4.0 - M_PI) * 90.0, 1e-6 * Block);
  EXPECT_TRUE(Valid());
  // A full replay finds the same edge again.
  ASSERT_TRUE(list.Regenerate());
  EXPECT_NEAR(Volume(), cut - (4.0 - M_PI) * 90.0, 1e-6 * Block);
}

TEST_F(RoundTest, NoEdgeFoundFailsWithOneLinePerEdge) {
  auto round = Make({EdgeAt(50, 0, 20), EdgeAt(50, 100, 20)}, 2.0, cax_ROUND_BLEND);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(
      &list, BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, 15), gp_Pnt(101, 101, 21)).Shape(), true)));
  State before = PartState();
  cax_ClearError();
  typ_DebugFlags::SetDebugFlags(607, 2);
  testing::internal::CaptureStderr();
  bool ok = round->Regenerate(list);
  std::string lines = testing::internal::GetCapturedStderr();
  typ_DebugFlags::Reset();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(round->IsOk());
  EXPECT_EQ(cax_GetErrorString(), nullptr);
  ExpectUnchanged(before);
  std::istringstream in(lines);
  std::vector<std::string> got;
  for (std::string line; std::getline(in, line);) got.push_back(line);
  ASSERT_EQ(got.size(), 3u) << lines;
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(got[i].find("prtF_Round.cpp:"), std::string::npos) << got[i];
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(got[i].find("Warning - prtF_Round::Regenerate - couldn't find coedge by persid  3,"), std::string::npos)
        << got[i];
  EXPECT_NE(got[2].find("Warning - prtF_Round::Regenerate - no edges to blend"), std::string::npos);
  // Without the flag the same failure writes nothing.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(round->Regenerate(list));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(RoundTest, NoEdgesWritesAnEmptyListAndNeverRegenerates) {
  auto round = Make({}, 2.0, cax_ROUND_BLEND);
  EXPECT_EQ(round->Descriptors().Count(), 0);
  EXPECT_FALSE(round->Regenerate(list));
  std::unique_ptr<prtF_Round> back = tst_RoundTrip(*round);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Descriptors().Count(), 0);
  EXPECT_FALSE(back->Regenerate(list));
  EXPECT_FALSE(back->IsOk());
}

TEST_F(RoundTest, RadiusParameterChangesTheBlendNotTheEdges) {
  auto round = Make({EdgeAt(50, 0, 20)}, 2.0, cax_ROUND_BLEND);
  int pid = round->Descriptors().At(0)->PersistentId();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(round)));
  auto* held = dynamic_cast<prtF_Round*>(list.Get(list.LastActiveId()));
  ASSERT_TRUE(held->SetParamValue(cow_String("radius"), 3.0));
  ASSERT_TRUE(list.Regenerate());
  EXPECT_DOUBLE_EQ(held->GetRadius(), 3.0);
  EXPECT_NEAR(Volume(), Block - (9.0 - 9.0 * M_PI / 4.0) * 100.0, 1e-6 * Block);
  ASSERT_EQ(held->Descriptors().Count(), 1);
  EXPECT_EQ(held->Descriptors().At(0)->PersistentId(), pid);
}

TEST_F(RoundTest, CopyKeepsItsDescriptorsAfterTheSourceIsGone) {
  auto round = Make(TopEdges(), 2.0, cax_CHAMFER_BLEND);
  std::unique_ptr<ftr_Feature> copy(round->Copy());
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(round->Descriptors().At(i)->PersistentId());
  round.reset();
  auto* c = dynamic_cast<prtF_Round*>(copy.get());
  ASSERT_EQ(c->Descriptors().Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c->Descriptors().At(i)->PersistentId(), ids[std::size_t(i)]);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(copy)));
  EXPECT_TRUE(Valid());
  EXPECT_LT(Volume(), Block - 2.0 * 250.0);
}

// A null edge: the feature is not OK and its slot and those after it stay
// empty through copies, the stored form and regeneration.
TEST_F(RoundTest, NullEdgeLeavesTheSlotsAfterItEmpty) {
  auto round = Make({EdgeAt(50, 0, 20), nullptr, EdgeAt(0, 50, 20)}, 2.0, cax_ROUND_BLEND);
  EXPECT_FALSE(round->IsOk());
  ASSERT_EQ(round->Descriptors().Count(), 3);
  EXPECT_NE(round->Descriptors().At(0), nullptr);
  EXPECT_EQ(round->Descriptors().At(1), nullptr);
  EXPECT_EQ(round->Descriptors().At(2), nullptr);
  std::unique_ptr<prtF_Round> back = tst_RoundTrip(*round);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Descriptors().Count(), 3);
  EXPECT_EQ(back->Descriptors().At(1), nullptr);
  EXPECT_EQ(back->Descriptors().At(2), nullptr);
  EXPECT_EQ(back->Descriptors().At(0)->PersistentId(), round->Descriptors().At(0)->PersistentId());
  std::unique_ptr<ftr_Feature> copy(back->Copy());
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(copy)));
  EXPECT_NEAR(Volume(), Block - (4.0 - M_PI) * 100.0, 1e-6 * Block);
}

TEST_F(RoundTest, StoredFormKeepsEveryField) {
  auto round = Make(TopEdges(), 1.5, cax_CHAMFER_BLEND);
  ASSERT_TRUE(round->Regenerate(list));
  std::unique_ptr<prtF_Round> back = tst_RoundTrip(*round);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsOk());
  EXPECT_DOUBLE_EQ(back->GetRadius(), 1.5);
  EXPECT_EQ(back->GetBlendType(), cax_CHAMFER_BLEND);
  EXPECT_EQ(back->GetFeatureType(), 63);
  ASSERT_EQ(back->Descriptors().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back->Descriptors().At(i)->PersistentId(), round->Descriptors().At(i)->PersistentId());
    EXPECT_EQ(back->Descriptors().At(i)->StartPoint().Distance(round->Descriptors().At(i)->StartPoint()), 0.0);
  }
}

// A round's parents are the features that made its edges: suppressing a
// boss elsewhere on the block leaves a round of a block edge running, while
// a round of a boss edge is suppressed with the boss.
TEST_F(RoundTest, ItsParentsAreTheFeaturesThatMadeItsEdges) {
  ASSERT_TRUE(Add(new tst_ToolFeature(&list, BRepPrimAPI_MakeBox(gp_Pnt(80, 80, 20), 10, 10, 5).Shape())));
  int const boss = list.LastActiveId();
  ASSERT_TRUE(Add(Make({EdgeAt(50, 0, 20)}, 2.0, cax_ROUND_BLEND).release()));
  int const onBlock = list.LastActiveId();
  ASSERT_TRUE(Add(Make({EdgeAt(85, 80, 25)}, 2.0, cax_ROUND_BLEND).release()));
  int const onBoss = list.LastActiveId();
  auto parents = [this](int id) {
    std::vector<int> out;
    for (int p : list.ConstGet(id)->GetParentIDs()) out.push_back(p);
    return out;
  };
  EXPECT_EQ(parents(onBlock), std::vector<int>{blockId});
  EXPECT_EQ(parents(onBoss), std::vector<int>{boss});
  double const blend = 4.0 - M_PI;
  EXPECT_NEAR(Volume(), Block + 500.0 - blend * 110.0, 1e-6 * Block);

  ASSERT_TRUE(list.Suppress(boss));
  EXPECT_FALSE(list.ConstGet(onBlock)->IsSuppressed());
  EXPECT_TRUE(list.ConstGet(onBoss)->IsSuppressed());
  EXPECT_TRUE(list.ConstGet(onBlock)->IsOk());
  EXPECT_NEAR(Volume(), Block - blend * 100.0, 1e-6 * Block);
  EXPECT_TRUE(Valid());
  // Resumed one by one, as the list resumes them.
  ASSERT_TRUE(list.Resume(boss));
  ASSERT_TRUE(list.Resume(onBoss));
  EXPECT_TRUE(list.ConstGet(onBoss)->IsOk());
  EXPECT_NEAR(Volume(), Block + 500.0 - blend * 110.0, 1e-6 * Block);
}
