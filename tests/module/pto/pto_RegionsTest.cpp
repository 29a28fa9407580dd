// The part's attributes and reinforcements on regions of a real box part:
// compression of assignments by how their regions clash, the reinforcement
// lookups on the part and through an instance, the one-line description of
// an attribute, and the part's validity check, precision, colour and backup.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <ShapeFix_ShapeTolerance.hxx>

#include "cmdC_WIP.h"
#include "pto_Support.h"
#include "ptoK_utils.h"
#include "rgnK_Region.h"
#include "rnfF_Lookups.h"
#include "tst_Region.h"

namespace {

class RegionsTest : public tst_RegionFixture {
protected:
  int FaceSet(cow_String const& name, std::vector<int> const& faces, int flags = rgnC_GEOMETRY) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags, 0);
    for (int f : faces) s->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_FaceKind, f));
    return AddSet("Part-1", s);
  }
  int EdgeSet(cow_String const& name, std::vector<int> const& edges, int flags) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags, 0);
    for (int e : edges)
      s->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_CoedgeKind, BoxModel().EdgeToCoedge(BoxModel().GetEdge(e))->GetGCIndex()));
    return AddSet("Part-1", s);
  }
  ptoK_Part const& BoxPart() const { return dynamic_cast<ptoK_Part const&>(Part()); }
  static rgnC_Region On(char const* set) { return rgnC_Region(set, "Part-1", 0, rgnC_GEOMETRY, false); }
  static void Assign(ptoC_PartAttributeList& list, char const* set, char const* section) {
    list.Append(std::make_unique<ptoC_SectionAssignment>(On(set), section, 1.0));
  }
  static cow_List<cow_String> Sections(ptoC_PartAttributeList const& list) {
    cow_List<cow_String> out;
    for (int i = 0; i < list.Length(); ++i)
      out.Append(static_cast<ptoC_SectionAssignment const&>(list.ConstGet(i)).SectionName());
    return out;
  }
  // Gives the list of `object` ("" the assembly) reinforcement entries under `instance`.
  void Reinforce(cow_String const& object, int instance, cow_List<gdy_Reinforcement> const& entries) {
    bas_Mdb mdb = bas_Basis::Fetch();
    bas_NewModel* model = mdb.GetModel("Model-1");
    ftr_FeatureList& list =
        object.IsEmpty() ? model->GetRootAssembly().GetFeatureList() : model->GetPart(object)->GetFeatureList();
    list.SetReinforcements(instance, entries);
    bas_Basis::Replace(mdb);
  }
  static std::vector<int> Indices(omu_Varray<gml_GeometricComponent*> const& gcs) {
    std::vector<int> out;
    for (int i = 0; i < gcs.Length(); ++i) out.push_back(gcs[i]->GetGCIndex());
    return out;
  }
};

// ---------------------------------------------------------------- compression

struct CompressCase {
  char const* name;
  std::vector<std::pair<char const*, char const*>> assignments;  // (set, section), earliest first
  std::vector<char const*> kept;
};

class CompressTest : public RegionsTest, public ::testing::WithParamInterface<CompressCase> {};

// Faces of the box: Top {1}, TopAgain {1}, TopAndSide {1, 2}, SideAndBack
// {2, 3}, Bottom {6}. An earlier assignment goes when its region is the same
// as a later one's or lies inside it; overlapping, wider and disjoint ones stay.
TEST_P(CompressTest, KeepsWhatNoLaterAssignmentCovers) {
  FaceSet("Top", {1});
  FaceSet("TopAgain", {1});
  FaceSet("TopAndSide", {1, 2});
  FaceSet("SideAndBack", {2, 3});
  FaceSet("Bottom", {6});
  ptoC_PartAttributeList list;
  for (auto const& a : GetParam().assignments) Assign(list, a.first, a.second);
  ptoK_CompressAttributeList(list, "Model-1", BoxPart());
  cow_List<cow_String> kept;
  for (char const* k : GetParam().kept) kept.Append(k);
  EXPECT_EQ(Sections(list), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Clashes, CompressTest,
    ::testing::Values(
        CompressCase{"same_set", {{"Top", "A"}, {"Top", "B"}}, {"B"}},
        CompressCase{"same_entities", {{"Top", "A"}, {"TopAgain", "B"}}, {"B"}},
        CompressCase{"subset", {{"Top", "A"}, {"TopAndSide", "B"}}, {"B"}},
        CompressCase{"superset", {{"TopAndSide", "A"}, {"Top", "B"}}, {"A", "B"}},
        CompressCase{"overlapping", {{"TopAndSide", "A"}, {"SideAndBack", "B"}}, {"A", "B"}},
        CompressCase{"disjoint", {{"Top", "A"}, {"Bottom", "B"}}, {"A", "B"}},
        CompressCase{"covered_through_a_later_one", {{"Top", "A"}, {"Bottom", "B"}, {"TopAndSide", "C"}}, {"B", "C"}},
        CompressCase{"missing_set", {{"Gone", "A"}, {"Top", "B"}}, {"A", "B"}},
        CompressCase{"empty", {}, {}}),
    [](::testing::TestParamInfo<CompressCase> const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- reinforcement lookups

class LookupTest : public RegionsTest {
protected:
  void SetUp() override {
    RegionsTest::SetUp();
    skin = FaceSet("_Skin-1", {1, 2}, rgnC_GEOMETRY | rgnC_SURFACE | rgnC_SKIN);
    stringer = EdgeSet("_Stringer-1", {3}, rgnC_GEOMETRY | rgnC_SURFACE | rgnC_STRINGER);
    ASSERT_NE(skin, 0);
    ASSERT_NE(stringer, 0);
  }
  int skin = 0, stringer = 0;
};

TEST_F(LookupTest, PartRegionsAndComponentsFollowTheOwnEntries) {
  cow_List<rgnC_Region> regions;
  rnfF_GetPartReinforcementRegions(&Part(), "Part-1", regions);
  EXPECT_TRUE(regions.IsEmpty());  // no entry under 1000 yet

  Reinforce("Part-1", ftr_OWNER_ID, {{skin, "Skin-1", true}, {stringer, "Stringer-1", false}, {9999, "Gone", true}});
  rnfF_GetPartReinforcementRegions(&Part(), "Part-1", regions);
  ASSERT_EQ(regions.Length(), 2);  // the entry whose set is gone is passed over
  EXPECT_EQ(regions[0].GetName(), "_Skin-1");
  EXPECT_EQ(regions[0].GetPath(), cow_List<cow_String>::Of("Part-1"));
  EXPECT_NE(regions[0].GetFlags() & rgnC_SKIN, 0);
  EXPECT_EQ(regions[1].GetName(), "_Stringer-1");

  omu_Varray<gml_GeometricComponent*> gcs;
  rnfF_GetPartReinforcementGCs(&Part(), "Model-1", "Part-1", gcs);
  ASSERT_EQ(gcs.Length(), 3);
  EXPECT_EQ(gcs[0]->Kind(), gml_FaceKind);
  EXPECT_EQ(gcs[1]->Kind(), gml_FaceKind);
  EXPECT_EQ(Indices(gcs)[0], 1);
  EXPECT_EQ(Indices(gcs)[1], 2);
  EXPECT_NE(gcs[2]->Kind(), gml_FaceKind);
}

TEST_F(LookupTest, InstanceRegionsAreSeenThroughTheInstance) {
  omu_Varray<gml_GeometricComponent*> none;
  rnfF_GetAssyReinforcementGCs(&Assembly(), "Model-1", instance1, none);
  EXPECT_EQ(none.Length(), 0);

  Reinforce("", instance1, {{skin, "Skin-1", true}});
  cow_List<rgnC_Region> regions;
  rnfF_GetInstReinforcementRegions(Assembly().ConstGetFeatureList(), instance1, Part().ConstGetFeatureList(), regions);
  ASSERT_EQ(regions.Length(), 1);
  cow_List<cow_String> path = cow_List<cow_String>::Of(cow_String());
  path.Append("Part-1-1");
  EXPECT_EQ(regions[0].GetPath(), path);
  EXPECT_EQ(regions[0].GetName(), "_Skin-1");

  // The other instance records nothing.
  cow_List<rgnC_Region> other;
  rnfF_GetInstReinforcementRegions(Assembly().ConstGetFeatureList(), instance2, Part().ConstGetFeatureList(), other);
  EXPECT_TRUE(other.IsEmpty());

  omu_Varray<gml_GeometricComponent*> gcs;
  rnfF_GetAssyReinforcementGCs(&Assembly(), "Model-1", instance1, gcs);
  EXPECT_EQ(Indices(gcs), (std::vector<int>{1, 2}));
  // An instance id with no part behind it gives nothing.
  omu_Varray<gml_GeometricComponent*> noPart;
  rnfF_GetAssyReinforcementGCs(&Assembly(), "Model-1", 4242, noPart);
  EXPECT_EQ(noPart.Length(), 0);
}

// ---------------------------------------------------------------- one line per attribute

// The box is meshed: a region's description counts the elements on its
// faces beside the faces.
TEST_F(RegionsTest, AttributeInfoDescribesTheRegionOrSaysItIsGone) {
  FaceSet("Top", {1});
  FaceSet("TopAndSide", {1, 2});
  ptoC_SectionAssignment steel(On("Top"), "Steel", 2.0);
  EXPECT_EQ(ptoK_PartAttributeInfo(steel, Part(), "Model-1").Std(),
            "Steel" + std::string(15, ' ') + " " + "Top (1 face, 6 elements)" + std::string(21, ' '));
  ptoC_SectionAssignment longName(On("Top"), "A section name of thirty chars", 2.0);
  EXPECT_EQ(ptoK_PartAttributeInfo(longName, Part(), "Model-1").Std().substr(0, 21), "A section name of th ");
  ptoC_BeamOrientation beam(On("TopAndSide"), 0, 0, 1);
  EXPECT_EQ(ptoK_PartAttributeInfo(beam, Part(), "Model-1").Std(), "TopAndSide (2 faces, 6 elements)    n:(0,0,1)");
  ptoC_SectionAssignment gone(On("Gone"), "Steel", 2.0);
  EXPECT_EQ(ptoK_PartAttributeInfo(gone, Part(), "Model-1").Std(), "***** Invalid region Gone *****");
  ptoC_SectionAssignment internal(rgnC_Region("Gone", "Part-1", 0, rgnC_GEOMETRY, true), "Steel", 2.0);
  EXPECT_EQ(ptoK_PartAttributeInfo(internal, Part(), "Model-1").Std(), "***** Invalid region  *****");
}

// ---------------------------------------------------------------- validity, precision, colour, backup

// A face on a bow-tie wire: its boundary crosses itself.
TopoDS_Shape BowTie() {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), true);
  return BRepBuilderAPI_MakeFace(p.Wire(), true).Shape();
}

struct ValidityCase {
  char const* name;
  bool broken;       // the body the part is built from is a bow-tie face
  bool markedValid;  // the part's validity before the regeneration
  bool check;        // the list asks for the validity check
  bool valid;        // IsValid afterwards
};

class ValidityTest : public tst_ModelFixture, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(ValidityTest, RegenerationChecksTheModelOnlyWhenAsked) {
  ValidityCase const& c = GetParam();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part part = pto_MakePart("P");
  ftr_FeatureList& list = part.GetFeatureList();
  TopoDS_Shape body = c.broken ? BowTie() : BRepPrimAPI_MakeBox(1, 2, 3).Shape();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<tst_ModelFeature>(&list, std::make_shared<gml_GeometricModel const>(body))));
  part.SetValidity(c.markedValid);
  list.SetValidityCheck(c.check);
  cmdC_GetWIP()->ClearRecords();
  part.Regenerate(*mdb.GetModel("Model-1"));
  EXPECT_EQ(part.IsValid(), c.valid);
  EXPECT_EQ(part.ValidFlag(), c.valid);
  std::vector<cow_String> milestones = cmdC_GetWIP()->Texts(wip_Record::MILESTONE);
  bool announced = std::find(milestones.begin(), milestones.end(), cow_String("Checking validity of model...")) !=
                   milestones.end();
  EXPECT_EQ(announced, c.check);
  // The kernel's mark follows the check, and stays as it was without one.
  EXPECT_EQ(ptoK_ConstGetGM(part)->GetCaxBodyStatus() != 0, c.check ? c.valid : true);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ValidityTest,
    ::testing::Values(ValidityCase{"valid_body_checked", false, true, true, true},
                      ValidityCase{"valid_body_marked_bad_checked", false, false, true, true},
                      ValidityCase{"broken_body_checked", true, true, true, false},
                      ValidityCase{"broken_body_marked_bad_checked", true, false, true, false},
                      ValidityCase{"broken_body_unchecked_keeps_the_mark", true, true, false, true},
                      ValidityCase{"valid_body_unchecked_keeps_a_bad_mark", false, false, false, false}),
    [](::testing::TestParamInfo<ValidityCase> const& info) { return std::string(info.param.name); });

TEST_F(RegionsTest, PrecisionAndColourComeFromTheModel) {
  ptoK_Part part = pto_MakePart("P");
  EXPECT_TRUE(part.IsPrecise());  // an empty model
  EXPECT_TRUE(part.GetColor().IsEmpty());
  EXPECT_TRUE(BoxPart().IsPrecise());
  TopoDS_Shape loose = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  ShapeFix_ShapeTolerance().SetTolerance(loose, 1e-3);
  auto model = std::make_shared<gml_GeometricModel>(loose);
  model->SetColor("#FF8000");
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(&list, model)));
  EXPECT_FALSE(part.IsPrecise());
  EXPECT_EQ(part.GetColor(), "#FF8000");
}

TEST_F(RegionsTest, RestoreGivesBackTheFeaturesAndTheListsOfTheBackup) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part part = pto_MakePart("P");
  EXPECT_FALSE(part.Restore());  // nothing kept
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 2.0)));
  Assign(part.GetSectionAssignments(), "Top", "Steel");
  part.Backup();
  ptoK_Part copy = part;  // a copy keeps no backup
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 3.0)));
  Assign(part.GetSectionAssignments(), "Top", "Alu");
  part.GetReinforcements().Set("Skin-1", rnfF_Reinforcement(On("_Skin-1"), 0, "S", "", ""));
  EXPECT_EQ(tst_ToyVolume(part.ConstGetFeatureList()), 5.0);

  ASSERT_TRUE(part.Restore());
  EXPECT_EQ(part.ConstGetFeatureList().Count(), 1);
  EXPECT_EQ(tst_ToyVolume(part.ConstGetFeatureList()), 2.0);
  EXPECT_EQ(Sections(part.ConstGetSectionAssignments()), cow_List<cow_String>::Of("Steel"));
  EXPECT_EQ(part.ConstGetReinforcements().Count(), 0);
  // The restored features still belong to the part's own list.
  ASSERT_TRUE(part.Regenerate(*mdb.GetModel("Model-1")));
  EXPECT_EQ(tst_ToyVolume(part.ConstGetFeatureList()), 2.0);
  EXPECT_FALSE(part.Restore());  // a backup is used once
  EXPECT_FALSE(copy.Restore());
}

}  // namespace
