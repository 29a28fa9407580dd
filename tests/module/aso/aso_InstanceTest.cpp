// Instances: type identifiers, the name rule, collector ids, the part
// lookup after a rename, the description, external attributes, copies and
// the accessors.
#include "aso_Fixture.h"

#include "asoF_Feature.h"
#include "atr_Translate.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"

namespace {

TEST(asoF_TypeIds, AreTheComponentShiftedPlusTheClassNumber) {
  EXPECT_EQ(asoF_Instance::TypeId(), 43974657u);
  EXPECT_EQ(asoF_Feature::TypeId(), 43974658u);
  EXPECT_EQ(asoF_PartInstance::TypeId(), 43974659u);
  EXPECT_EQ(asoF_Collector::TypeId(), 43974664u);
  EXPECT_EQ(asoF_TransformData::TypeId(), 43974667u);
}

class aso_InstanceTest : public aso_Fixture {};

TEST_F(aso_InstanceTest, AnInstanceAndItsCollectorCarryTheirFeatureTypes) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  asoF_PartInstance const* instance = aso_Instance(mdb, "I1", "P", false);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetFeatureType(), 55);
  EXPECT_EQ(instance->GetDescription(), cow_String("Part instance"));
  asoF_Collector const* collector = asoF_Utils::ConstGetCollector(aso_Assembly(mdb), instance->GetId());
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->GetFeatureType(), 56);
  EXPECT_EQ(collector->GetId(), instance->GetCollectorId());
  EXPECT_EQ(collector->GetName(), cow_String("Collector-1"));
  EXPECT_EQ(collector->GetParentIDs(), cow_List<int>({instance->GetId()}));
  EXPECT_TRUE(instance->IsA(asoF_Instance::TypeId()));
  EXPECT_FALSE(instance->IsDetachable());
}

struct NameCase {
  char const* name;
  bool refused;
};
class aso_InstanceNameTest : public aso_Fixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(aso_InstanceNameTest, AssemblyInAnyLetterCaseIsRefusedAndOtherNamesAreStoredAsTyped) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  asoF_PartInstance const* made = aso_Instance(mdb, "I1", "P", false);
  ASSERT_NE(made, nullptr);
  auto* instance = dynamic_cast<asoF_PartInstance*>(aso_Assembly(mdb).Get(made->GetId()));
  if (GetParam().refused) {
    EXPECT_THROW_TEXT(instance->SetName(GetParam().name), nex_TextException, "Instance name \"ASSEMBLY\" is not allowed.");
    EXPECT_EQ(instance->GetName(), cow_String("I1"));
    // Creation refuses it the same way and leaves the list as it was.
    int count = aso_Assembly(mdb).Count();
    EXPECT_THROW_TEXT(aso_Instance(mdb, GetParam().name, "P", false), nex_TextException,
                      "Instance name \"ASSEMBLY\" is not allowed.");
    EXPECT_EQ(aso_Assembly(mdb).Count(), count);
  } else {
    instance->SetName(GetParam().name);
    EXPECT_EQ(instance->GetName(), cow_String(GetParam().name));
  }
}

INSTANTIATE_TEST_SUITE_P(Names, aso_InstanceNameTest,
                         ::testing::Values(NameCase{"assembly", true}, NameCase{"Assembly", true},
                                           NameCase{"ASSEMBLY", true}, NameCase{"aSSEMBLy", true},
                                           NameCase{"ASSEMBLY1", false}, NameCase{"Assembly-2", false},
                                           NameCase{"sub_assembly", false}, NameCase{"ASSEMBL", false}),
                         [](auto const& info) { return tst_RowName(info.param.name); });

TEST(asoF_CollectorIds, AreTheInstanceIdPlusOneExceptForInstance999) {
  EXPECT_EQ(asoF_Instance::CollectorIdOf(1), 2);
  EXPECT_EQ(asoF_Instance::CollectorIdOf(998), 999);
  EXPECT_EQ(asoF_Instance::CollectorIdOf(999), 1001);
  EXPECT_EQ(asoF_Instance::CollectorIdOf(1001), 1002);
}

TEST_F(aso_InstanceTest, Instance999GetsCollector1001) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  ftr_FeatureList& list = aso_Assembly(mdb);
  while (list.NextId() < 999) ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<asoF_Feature>(&list)));
  asoF_PartInstance const* instance = aso_Instance(mdb, "I1", "P", true);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetId(), 999);
  asoF_Collector const* collector = asoF_Utils::ConstGetCollector(list, 999);
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->GetId(), 1001);
  EXPECT_FALSE(list.Contains(1000));
}

TEST_F(aso_InstanceTest, ARenamedPartIsAdoptedWithOneWarningAndFoundByNameAfterwards) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  ASSERT_TRUE(ptoK_GetPartRepos(mdb, "Model-1").Rename("P", "Q"));
  aso_PartOf(mdb, "Q").SetName("Q");
  auto const* instance = dynamic_cast<asoF_PartInstance const*>(aso_Assembly(mdb).ConstGet(id));
  {
    bas_WorkingScope working(mdb);
    // Looking it up changes nothing.
    ASSERT_NE(instance->ConstGetPart(), nullptr);
    EXPECT_EQ(instance->ConstGetPart()->GetName(), cow_String("Q"));
    EXPECT_EQ(instance->GetPartName(), cow_String("P"));
  }
  EXPECT_TRUE(aso_Texts(wip_Record::WARNING).empty());
  ASSERT_TRUE(aso_Regenerate(mdb));
  instance = dynamic_cast<asoF_PartInstance const*>(aso_Assembly(mdb).ConstGet(id));
  EXPECT_EQ(instance->GetPartName(), cow_String("Q"));
  EXPECT_EQ(aso_Texts(wip_Record::WARNING),
            std::vector<std::string>({"Instance 'I1' has been modified to refer to renamed part 'Q'."}));
  ASSERT_TRUE(aso_Regenerate(mdb));
  EXPECT_EQ(aso_Texts(wip_Record::WARNING).size(), 1u);
}

struct DescriptionCase {
  int space;
  int analysis;
  bool dependent;
  char const* text;
};
class aso_DescriptionTest : public aso_Fixture, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(aso_DescriptionTest, NamesThePartTheSpaceTheTypeAndTheDependency) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", nullptr, GetParam().space, GetParam().analysis);
  asoF_PartInstance const* instance = aso_Instance(mdb, "I1", "P", GetParam().dependent);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetSpecDescription().Std(), GetParam().text);
}

// Every space and analysis type, both dependencies.
std::vector<DescriptionCase> DescriptionCases() {
  struct Label {
    int value;
    char const* text;
  };
  Label const spaces[] = {{2000, "3D"}, {2001, "2D planar"}, {2002, "Axisymmetric"}};
  Label const analyses[] = {{4001, "Deformable"}, {4002, "Discrete rigid"}, {4003, "Analytic rigid"}, {4004, "Eulerian"}};
  static std::vector<std::string> texts;
  std::vector<DescriptionCase> cases;
  texts.reserve(24);
  for (Label s : spaces)
    for (Label a : analyses)
      for (bool dependent : {false, true}) {
        texts.push_back(std::string("Instance of part 'P'; Modeling space: ") + s.text + "; Type: " + a.text + ", " +
                        (dependent ? "Dependent" : "Independent"));
        cases.push_back({s.value, a.value, dependent, texts.back().c_str()});
      }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Theories, aso_DescriptionTest, ::testing::ValuesIn(DescriptionCases()),
                         [](auto const& info) {
                           return tst_RowName(info.param.space, info.param.analysis,
                                              info.param.dependent ? "dependent" : "independent");
                         });

TEST_F(aso_InstanceTest, AnInvalidBodyShowsItsGeometryStatus) {
  bas_Mdb mdb = bas_Basis::Fetch();
  std::unique_ptr<gml_GeometricModel> bad = tst_Model(tst_Box);
  bad->SetCaxGoodBody(false);
  aso_AddPart(mdb, "P", std::move(bad));
  asoF_PartInstance const* instance = aso_Instance(mdb, "I1", "P", false);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetSpecDescription().Std(),
            "Instance of part 'P'; Modeling space: 3D; Type: Deformable, Independent; Geometry Status: Invalid");
  auto* own = dynamic_cast<asoF_PartInstance*>(aso_Assembly(mdb).Get(instance->GetId()));
  own->GetGM()->SetIgnoreInvalid(true);
  EXPECT_EQ(own->GetSpecDescription().Std(),
            "Instance of part 'P'; Modeling space: 3D; Type: Deformable, Independent; Geometry Status: Invalid "
            "(ignored)");
  own->Suppress();
  EXPECT_EQ(own->GetSpecDescription().Std(), "Instance of part 'P'; Modeling space: 3D; Type: Deformable, Independent");
}

TEST_F(aso_InstanceTest, ExternalAttributesAreNotCopied) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  auto* instance = dynamic_cast<asoF_PartInstance*>(aso_Assembly(mdb).Get(aso_Instance(mdb, "I1", "P", false)->GetId()));
  instance->AddExternalAttribute("colour", "red");
  EXPECT_TRUE(instance->HasExternalAttribute("colour"));
  EXPECT_EQ(instance->GetExternalAttribute("colour"), cow_String("red"));
  EXPECT_EQ(instance->GetExternalAttribute("absent"), cow_String());
  std::unique_ptr<ftr_Feature> copy(instance->Copy());
  auto const* copied = dynamic_cast<asoF_PartInstance const*>(copy.get());
  EXPECT_EQ(copied->NumExternalAttributes(), 0);
  EXPECT_EQ(copied->GetPartName(), cow_String("P"));
  EXPECT_EQ(copied->GetPartId(), instance->GetPartId());
  for (int k = 0; k < ftr_TS_COUNT; ++k) EXPECT_EQ(copied->GetPartTimeStamp(k), instance->GetPartTimeStamp(k));
}

TEST_F(aso_InstanceTest, ADisplayBodyReferenceMakesADisplayInstance) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  auto* instance = dynamic_cast<asoF_PartInstance*>(aso_Assembly(mdb).Get(aso_Instance(mdb, "I1", "P", false)->GetId()));
  EXPECT_FALSE(instance->IsDisplayInstance());
  instance->EOReferences().Add("Another reference");
  EXPECT_FALSE(instance->IsDisplayInstance());
  instance->EOReferences().Add("Display Body constraint");
  EXPECT_TRUE(instance->IsDisplayInstance());
  std::unique_ptr<ftr_Feature> copy(instance->Copy());
  EXPECT_TRUE(dynamic_cast<asoF_PartInstance const*>(copy.get())->IsDisplayInstance());
  EXPECT_TRUE(instance->EOReferences().Remove("Display Body constraint"));
  EXPECT_FALSE(instance->IsDisplayInstance());
}

TEST_F(aso_InstanceTest, AccessorsFilterByClassAndActivity) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int a = aso_Instance(mdb, "A", "P", true)->GetId();
  int b = aso_Instance(mdb, "B", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  list.Get(b)->Suppress();
  using Parts = ftr_Accessor<asoF_PartInstance>;
  using Any = ftr_Accessor<asoF_Instance>;
  EXPECT_EQ(Parts::GetIds(list, false), cow_List<int>({a, b}));
  EXPECT_EQ(Parts::GetActiveIds(list), cow_List<int>({a}));
  EXPECT_EQ(Any::GetNumber(list, false), 2);
  EXPECT_EQ(Any::GetNumberActive(list), 1);
  EXPECT_EQ(Parts::GetNames(list, false), cow_List<cow_String>({"A", "B"}));
  EXPECT_EQ(Parts::GetActiveNames(list), cow_List<cow_String>({"A"}));
  EXPECT_NE(Parts::ConstGet(list, cow_String("B"), false), nullptr);
  EXPECT_EQ(Parts::ConstGetActive(list, cow_String("B")), nullptr);
  EXPECT_EQ(Parts::ConstGet(list, cow_String("Collector-1"), false), nullptr);
  EXPECT_EQ(Parts::GetName(list, b), cow_String("B"));
  EXPECT_EQ(Parts::GetName(list, asoF_Instance::CollectorIdOf(a)), cow_String());
  EXPECT_EQ(Parts::GetId(list, "A"), a);
  EXPECT_EQ(Parts::GetId(list, "Collector-1"), 0);
  EXPECT_EQ(asoF_Utils::NmrInstances(mdb.GetModel("Model-1")->ConstGetRootAssembly()), 2);
  EXPECT_NE(asoF_Utils::ConstGetPartInstance(mdb.GetModel("Model-1")->ConstGetRootAssembly(), a), nullptr);
  EXPECT_EQ(asoF_Utils::ConstGetPartInstance(mdb.GetModel("Model-1")->ConstGetRootAssembly(),
                                             asoF_Instance::CollectorIdOf(a)),
            nullptr);
}

}  // namespace
