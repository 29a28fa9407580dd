// asoF_Utils: the part checks with their exact texts, instance creation and
// its failures, counting constraints, complete sets, geometric features,
// node counts and the mesh-set update with its three warnings.
#include <algorithm>

#include "aso_Fixture.h"

#include "asoF_Feature.h"
#include "ome_Mesh.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"

namespace {

std::unique_ptr<gml_GeometricModel> Plate() { return tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}}); }

char const* const dimensionality = "Part dimensionality does not match the dimensionalty \nof the existing instances.";
char const* const solidRigid =
    "A solid rigid part cannot be instanced in the assembly.\n\nIt can be converted to a shell by using "
    "Shape->Shell->From Solid\nin the Part module.";

// What a row checks: the part, the dependency asked for, the instance
// re-validated (-1 a new one).
struct Check {
  cow_String part;
  bool dependent = false;
  int instance = -1;
};

struct ValidityCase {
  char const* name;
  Check (*setup)(bas_Mdb& mdb);
  char const* message;  // empty: accepted
};

class aso_ValidityTest : public aso_Fixture, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(aso_ValidityTest, GivesTheReasonOfARefusal) {
  bas_Mdb mdb = bas_Basis::Fetch();
  Check check = GetParam().setup(mdb);
  cow_String message;
  bool ok = asoF_Utils::CheckPartValidity(ptoK_ConstGetPartRepos(mdb, "Model-1"), check.part, aso_Assembly(mdb),
                                          check.dependent, check.instance, message);
  EXPECT_EQ(message.Std(), GetParam().message);
  EXPECT_EQ(ok, std::string(GetParam().message).empty());
}

ptoK_Part& MeshedPart(bas_Mdb& mdb) {
  ptoK_Part& p = aso_AddPart(mdb, "M", tst_Model(tst_Box));
  ptoK_SetMesh(p, std::make_shared<gme_Mesh>(gme_Mesh::Native));
  return p;
}

// The box part P with one instance, then P made planar.
int OnlyInstanceMadePlanar(bas_Mdb& mdb) {
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int id = aso_Instance(mdb, "I1", "P", false)->GetId();
  aso_PartOf(mdb, "P").SetSpace(ftr_Theory::TWO_D_PLANAR);
  return id;
}

ValidityCase const validityCases[] = {
    {"missing_part", [](bas_Mdb&) { return Check{"Nope"}; }, "Part does not exist."},
    {"planar_beside_3d",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "P", tst_Model(tst_Box));
       aso_Instance(mdb, "I1", "P", false);
       aso_AddPart(mdb, "Flat", Plate(), ftr_Theory::TWO_D_PLANAR);
       return Check{"Flat"};
     },
     dimensionality},
    {"axisymmetric_beside_3d",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "P", tst_Model(tst_Box));
       aso_Instance(mdb, "I1", "P", false);
       aso_AddPart(mdb, "Ring", Plate(), ftr_Theory::AXISYMMETRIC);
       return Check{"Ring"};
     },
     dimensionality},
    {"3d_beside_3d",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "P", tst_Model(tst_Box));
       aso_Instance(mdb, "I1", "P", false);
       aso_AddPart(mdb, "R", tst_Model(tst_Cylinder));
       return Check{"R"};
     },
     ""},
    {"revalidating_the_only_instance",
     [](bas_Mdb& mdb) { return Check{"P", false, OnlyInstanceMadePlanar(mdb)}; }, ""},
    {"revalidating_all_instances_of_the_part",
     [](bas_Mdb& mdb) {
       int id = OnlyInstanceMadePlanar(mdb);
       aso_PartOf(mdb, "P").SetSpace(ftr_Theory::THREE_D);
       aso_Instance(mdb, "I2", "P", false);
       aso_PartOf(mdb, "P").SetSpace(ftr_Theory::TWO_D_PLANAR);
       return Check{"P", false, id};
     },
     ""},
    {"revalidating_beside_another_part",
     [](bas_Mdb& mdb) {
       int id = OnlyInstanceMadePlanar(mdb);
       aso_AddPart(mdb, "R", tst_Model(tst_Cylinder));
       aso_Instance(mdb, "J1", "R", false);
       return Check{"P", false, id};
     },
     dimensionality},
    {"discrete_rigid_with_a_cell",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "D", tst_Model(tst_Box), ftr_Theory::THREE_D, ftr_Theory::DISCRETE_RIGID);
       return Check{"D"};
     },
     solidRigid},
    {"analytic_rigid_with_a_cell",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "A", tst_Model(tst_Box), ftr_Theory::THREE_D, ftr_Theory::ANALYTIC_RIGID);
       return Check{"A"};
     },
     solidRigid},
    {"discrete_rigid_without_cells",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "D", Plate(), ftr_Theory::THREE_D, ftr_Theory::DISCRETE_RIGID);
       return Check{"D"};
     },
     ""},
    {"eulerian_with_a_cell",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "E", tst_Model(tst_Box), ftr_Theory::THREE_D, ftr_Theory::EULERIAN);
       return Check{"E"};
     },
     ""},
    {"meshed_part_independent",
     [](bas_Mdb& mdb) {
       MeshedPart(mdb);
       return Check{"M", false};
     },
     "A meshed part can only be instanced as dependent."},
    {"meshed_part_dependent",
     [](bas_Mdb& mdb) {
       MeshedPart(mdb);
       return Check{"M", true};
     },
     ""},
    {"dependent_after_independent",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "P", tst_Model(tst_Box));
       aso_Instance(mdb, "I1", "P", false);
       return Check{"P", true};
     },
     "An Independent instance of part \"P\" exists in the assembly;\ntherefore, a Dependent instance of this part "
     "cannot be created."},
    {"independent_after_dependent",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "P", tst_Model(tst_Box));
       aso_Instance(mdb, "I1", "P", true);
       return Check{"P", false};
     },
     "A Dependent instance of part \"P\" exists in the assembly;\ntherefore, an Independent instance of this part "
     "cannot be created."},
    {"dependent_after_dependent",
     [](bas_Mdb& mdb) {
       aso_AddPart(mdb, "P", tst_Model(tst_Box));
       aso_Instance(mdb, "I1", "P", true);
       return Check{"P", true};
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, aso_ValidityTest, ::testing::ValuesIn(validityCases),
                         [](auto const& info) { return std::string(info.param.name); });

class aso_UtilsTest : public aso_Fixture {};

TEST_F(aso_UtilsTest, CreateInstanceAppendsTheInstanceAndItsCollector) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  gsl_Matrix placed = gsl_Matrix::Translation(gsl_Vector(5, 0, 0));
  asoF_PartInstance const* instance = aso_Instance(mdb, "I1", "P", false, placed);
  ASSERT_NE(instance, nullptr);
  ftr_FeatureList& list = aso_Assembly(mdb);
  EXPECT_EQ(list.Count(), 2);
  asoF_Collector const* collector = asoF_Utils::ConstGetCollector(list, instance->GetId());
  ASSERT_NE(collector, nullptr);
  EXPECT_TRUE(collector->GetRegenConstraintsTogether());
  // The pre-transform places the instance.
  EXPECT_EQ(instance->GetTransform()(0, 3), 5.0);
  EXPECT_EQ(instance->GetPartId(), int(ptoK_ConstGetPartRepos(mdb, "Model-1").GetID("P")));
  // The independent instance borrows the part's model: its creation
  // leaves the part's model as it was (no time value set on it).
  EXPECT_TRUE(instance->BorrowsModel());
  EXPECT_EQ(instance->ConstGetGM(), ptoK_ConstGetGM(aso_PartOf(mdb, "P")));
  EXPECT_EQ(instance->ConstGetGM()->TimeValue(), 0.0);
  EXPECT_TRUE(aso_Texts(wip_Record::ERROR).empty());
}

TEST_F(aso_UtilsTest, AnInstanceThatCannotBeAppendedIsReportedAndNullReturned) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  aso_Instance(mdb, "I1", "P", false);
  aso_AddPart(mdb, "Flat", Plate(), ftr_Theory::TWO_D_PLANAR);
  ftr_FeatureList& list = aso_Assembly(mdb);
  int count = list.Count();
  EXPECT_EQ(aso_Instance(mdb, "F1", "Flat", false), nullptr);
  EXPECT_EQ(list.Count(), count);
  EXPECT_EQ(aso_Texts(wip_Record::ERROR), std::vector<std::string>({"Cannot create part instance."}));
}

// A collector that cannot be appended.
class aso_RefusingCollector : public asoF_Collector {
public:
  using asoF_Collector::asoF_Collector;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<aso_RefusingCollector>(*this); }
  bool Regenerate(ftr_FeatureList&) override { return false; }
};

TEST_F(aso_UtilsTest, WhenTheCollectorCannotBeAppendedTheInstanceIsDeletedAndNullReturned) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  asoF_SetCollectorMaker([](ftr_FeatureList* list, int id) -> std::unique_ptr<asoF_Collector> {
    return std::make_unique<aso_RefusingCollector>(list, id);
  });
  ftr_FeatureList& list = aso_Assembly(mdb);
  EXPECT_EQ(aso_Instance(mdb, "I1", "P", false), nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetId("I1"), 0);
  EXPECT_FALSE(list.ConstEvaluatedRep().Has(1));
  EXPECT_EQ(aso_Texts(wip_Record::ERROR), std::vector<std::string>({"Cannot create part instance."}));
}

// A position constraint of the test: feature type 57, moving an instance.
class aso_TestConstraint : public ftr_Feature {
public:
  aso_TestConstraint(ftr_FeatureList* list, int movable) : ftr_Feature(list, 57), movable_(movable) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<aso_TestConstraint>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList&) override { return true; }
  int GetEditedInstance(bool) const override { return movable_; }

private:
  int movable_;
};

TEST_F(aso_UtilsTest, ConstraintsAreCountedPerMovableInstanceOrAll) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int a = aso_Instance(mdb, "A", "P", true)->GetId();
  int b = aso_Instance(mdb, "B", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  for (int movable : {a, b, b})
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<aso_TestConstraint>(&list, movable)));
  EXPECT_EQ(asoF_Utils::NmrConstraints(list, a), 1);
  EXPECT_EQ(asoF_Utils::NmrConstraints(list, b), 2);
  EXPECT_EQ(asoF_Utils::NmrConstraints(list, 0), 3);
  EXPECT_EQ(asoF_Utils::GetConstraintIds(list, b).Length(), 2);
}

TEST_F(aso_UtilsTest, InstancesFormACompleteSetOnlyWithEveryInstanceOfTheirParts) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  aso_AddPart(mdb, "R", tst_Model(tst_Cylinder));
  int p1 = aso_Instance(mdb, "P1", "P", true)->GetId();
  int p2 = aso_Instance(mdb, "P2", "P", true)->GetId();
  int r1 = aso_Instance(mdb, "R1", "R", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  omi_BlkBitVect all, some, result, more;
  all.SetBit(uint32_t(p1)).SetBit(uint32_t(p2)).SetBit(uint32_t(r1));
  EXPECT_TRUE(asoF_Utils::InstancesFormCompleteSet(list, all, result));
  some.SetBit(uint32_t(p1)).SetBit(uint32_t(r1));
  EXPECT_FALSE(asoF_Utils::InstancesFormCompleteSet(list, some, more));
  EXPECT_TRUE(more.Test(uint32_t(p2)));
}

TEST_F(aso_UtilsTest, GeometricFeaturesAreThoseThatEditTheGivenInstances) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int a = aso_Instance(mdb, "A", "P", true)->GetId();
  int b = aso_Instance(mdb, "B", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<aso_TestConstraint>(&list, a)));
  int onA = list.Ids()[list.Count() - 1];
  omi_BlkBitVect given, result;
  given.SetBit(uint32_t(b));
  asoF_Utils::GetGeometricFeaturesIds(list, given, result);
  EXPECT_EQ(result.Count(), 0u);
  given.SetBit(uint32_t(a));
  asoF_Utils::GetGeometricFeaturesIds(list, given, result);
  EXPECT_TRUE(result.Test(uint32_t(onA)));
}

TEST_F(aso_UtilsTest, NodesInMeshCountTheMeshAndTheFreeReferencePoints) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& p = aso_AddPart(mdb, "P", tst_Model(tst_Box));
  ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(
      std::make_unique<tst_RefPointFeature>(&p.GetFeatureList(), 2, 0, 0)));
  std::shared_ptr<gme_Mesh> mesh(tst_HexBlock(1, 2, 3).release());
  ptoK_SetMesh(p, mesh);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  EXPECT_EQ(asoF_Utils::NumNodesInMesh(aso_Assembly(mdb), id), mesh->NumNodes() + 1);
  EXPECT_EQ(asoF_Utils::NumNodesInMesh(aso_Assembly(mdb), 77), 0);
}

// The assembly's node set (or element set) holding nodes 0..2 (elements
// 0..1) of the instance.
int AddMeshSet(ftr_FeatureList& list, int instance, int flags, cow_String const& name) {
  auto set = std::make_unique<rgnF_MeshSet>(&list, name, flags);
  for (int i = 0; i < 3; ++i) {
    rgnF_MeshRecord r;
    r.entityClass = flags == rgnC_NODES ? 1000 : 1003;
    r.instanceId = instance;
    r.code = i;
    set->AddRecord(r);
  }
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::move(set)));
  return list.GetId(name);
}

std::shared_ptr<gme_Mesh> Stamped(std::shared_ptr<gme_Mesh> mesh, std::vector<int> const& kinds) {
  for (int k : kinds) mesh->UpdateMeshTimeStamp(k, 100 + k);
  return mesh;
}

struct MeshSetCase {
  char const* name;
  bool orphanPartMesh;
  bool dependent;
  int setFlags;
  std::vector<int> partStamps;  // mesh stamp kinds newer than the instance
  bool newMeshNodesAdded;       // the new mesh gained nodes after the part's
  char const* warning;          // "" none
  bool setEmptied;
  bool restoring = false;       // the list rebuilds the results of a file read
};

class aso_MeshSetTest : public aso_Fixture, public ::testing::WithParamInterface<MeshSetCase> {};

TEST_P(aso_MeshSetTest, KeepOrEmptySetsAndWarnOnce) {
  MeshSetCase const& c = GetParam();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& p = aso_AddPart(mdb, "P", c.orphanPartMesh ? nullptr : tst_Model(tst_Box));
  std::shared_ptr<gme_Mesh> partMesh;
  if (c.orphanPartMesh)
    partMesh.reset(tst_HexBlock(1, 2, 3).release());
  else
    partMesh = std::make_shared<gme_Mesh>(gme_Mesh::Native);
  ptoK_SetMesh(p, partMesh);
  asoF_PartInstance const* made = aso_Instance(mdb, "I1", "P", c.dependent);
  ASSERT_NE(made, nullptr);
  int id = made->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  if (!c.orphanPartMesh) {
    // The instance's own mesh before the change.
    auto* instance = dynamic_cast<asoF_PartInstance*>(list.Get(id));
    instance->SetMesh(std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 2, 3).release()));
  }
  int setId = AddMeshSet(list, id, c.setFlags, "S");
  cmdC_GetWIP()->ClearRecords();
  Stamped(partMesh, c.partStamps);
  std::shared_ptr<gme_Mesh> newMesh(c.orphanPartMesh ? tst_HexBlock(1, 2, 3).release() : nullptr);
  if (newMesh && c.newMeshNodesAdded) newMesh->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 500);
  {
    bas_WorkingScope working(mdb);
    list.SetRestoringState(c.restoring);
    asoF_UpdateMeshSets(list, id, newMesh.get());
    list.SetRestoringState(false);
  }
  std::vector<std::string> shown = aso_Texts(wip_Record::PRINT);
  for (std::string const& t : aso_Texts(wip_Record::DISPLAY)) shown.push_back(t);
  if (std::string(c.warning).empty())
    EXPECT_TRUE(shown.empty());
  else
    EXPECT_EQ(shown, std::vector<std::string>({c.warning}));
  auto const* set = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(setId));
  EXPECT_EQ(set->GetNumEntities(), c.setEmptied ? 0 : 3);
}

char const* const changedText =
    "Warning: The mesh in instance 'I1' has changed and \n         one or more mesh sets may be incorrect.  Please "
    "verify.";
char const* const addedText =
    "Warning: New nodes or elements have been added to the mesh in instance\n         'I1' but are not included in "
    "any assembly sets or surfaces.";
char const* const invalidatedText =
    "Warning: Mesh sets or surfaces have been invalidated for instance \n'I1' due to changes to the mesh.";

INSTANTIATE_TEST_SUITE_P(
    Cases, aso_MeshSetTest,
    ::testing::Values(
        MeshSetCase{"generated_elements_changed", false, true, rgnC_ELEMENTS, {gme_Mesh::ElementsChanged}, false,
                    invalidatedText, true},
        MeshSetCase{"generated_nodes_added", false, true, rgnC_NODES, {gme_Mesh::NodesAdded}, false, addedText,
                    false},
        MeshSetCase{"generated_node_count_changed", false, true, rgnC_NODES,
                    {gme_Mesh::NodesAdded, gme_Mesh::NodeCountChanged}, false, invalidatedText, true},
        MeshSetCase{"orphan_elements_added", true, false, rgnC_ELEMENTS, {gme_Mesh::ElementsAdded}, false, addedText,
                    false},
        MeshSetCase{"orphan_nodes_gained_after_the_part", true, false, rgnC_NODES, {}, true, changedText, false},
        MeshSetCase{"orphan_changed_before_added", true, false, rgnC_NODES, {gme_Mesh::NodesAdded}, true,
                    changedText, false},
        MeshSetCase{"orphan_unchanged", true, false, rgnC_NODES, {}, false, "", false},
        MeshSetCase{"generated_overall_change", false, true, rgnC_NODES, {gme_Mesh::Overall}, false,
                    invalidatedText, true},
        MeshSetCase{"generated_elements_flipped", false, true, rgnC_ELEMENTS, {gme_Mesh::ElementsFlipped}, false,
                    invalidatedText, true},
        MeshSetCase{"generated_flip_leaves_node_sets", false, true, rgnC_NODES, {gme_Mesh::ElementsFlipped}, false,
                    "", false},
        MeshSetCase{"orphan_overall_change", true, false, rgnC_ELEMENTS, {gme_Mesh::Overall}, false,
                    invalidatedText, true},
        // Rebuilding what a file held, the sets are as saved.
        MeshSetCase{"restoring_generated_elements_changed", false, true, rgnC_ELEMENTS, {gme_Mesh::ElementsChanged},
                    false, "", false, true},
        MeshSetCase{"restoring_generated_nodes_added", false, true, rgnC_NODES, {gme_Mesh::NodesAdded}, false, "",
                    false, true},
        MeshSetCase{"restoring_orphan_overall_change", true, false, rgnC_ELEMENTS, {gme_Mesh::Overall}, false, "",
                    false, true},
        MeshSetCase{"restoring_orphan_nodes_gained_after_the_part", true, false, rgnC_NODES, {}, true, "", false,
                    true},
        MeshSetCase{"restoring_orphan_elements_added", true, false, rgnC_ELEMENTS, {gme_Mesh::ElementsAdded}, false,
                    addedText, false, true}),
    [](auto const& info) { return std::string(info.param.name); });

// An orphan mesh whose nodes were renumbered: the set follows its nodes by
// label onto their new indices, and a node whose label is gone leaves it.
TEST_F(aso_UtilsTest, OrphanMeshSetsFollowTheirEntitiesByLabel) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& p = aso_AddPart(mdb, "P", nullptr);
  std::shared_ptr<gme_Mesh> partMesh(tst_HexBlock(1, 2, 3).release());
  ptoK_SetMesh(p, partMesh);
  asoF_PartInstance const* made = aso_Instance(mdb, "I1", "P", false);
  ASSERT_NE(made, nullptr);
  int id = made->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  int setId = AddMeshSet(list, id, rgnC_NODES, "S");
  cmdC_GetWIP()->ClearRecords();
  partMesh->UpdateMeshTimeStamp(gme_Mesh::NodeCountChanged, 100);
  std::shared_ptr<gme_Mesh> newMesh(tst_HexBlock(1, 2, 3).release());
  bme_NodeData& nodes = newMesh->GetNodeData();
  int label0 = nodes.Label(0), label5 = nodes.Label(5);
  nodes.SetLabel(0, label5);
  nodes.SetLabel(5, label0);
  nodes.SetLabel(2, 99999);
  {
    bas_WorkingScope working(mdb);
    asoF_UpdateMeshSets(list, id, newMesh.get());
  }
  auto const* set = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(setId));
  std::vector<int> codes;
  for (rgnF_MeshRecord const& r : set->Records()) codes.push_back(r.code);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, std::vector<int>({1, 5}));
  EXPECT_TRUE(aso_Texts(wip_Record::PRINT).empty());
}

}  // namespace
