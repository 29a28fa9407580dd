// Reaching parts and their data, the Eulerian correction, attribute lists,
// section assignments after a merge, and part paths and change records.
#include <gtest/gtest.h>

#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include "cmdC_WIP.h"
#include "ddb_DdbToolset.h"
#include "odiK_Model.h"
#include "omu_CommandException.h"
#include "pto_Support.h"
#include "ptoK_utils.h"
#include "tst_Model.h"

namespace {

class UtilsTest : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    ptoK_GetPartRepos(mdb, "Model-1").Insert("Plate", pto_MakePart("Plate"));
    bas_Basis::Replace(mdb);
    omu_ChangeHistory::Instance().Clear();
    omu_CmdHistory::Instance().Clear();
  }
  void TearDown() override {
    sesK_SessionState::Instance().SetCurrent("Model-1", "");
    tst_ModelFixture::TearDown();
  }
};

rgnC_Region Region(char const* owner, char const* name) { return rgnC_Region(name, owner, 0, rgnC_GEOMETRY, false); }

// A repository of another kind, where the parts repository should be.
class OtherRepository : public mdl_Repository {
public:
  std::unique_ptr<mdl_Extension> Copy() const override { return std::make_unique<OtherRepository>(*this); }
};

cow_List<cow_String> Sections(ptoC_PartAttributeList const& list) {
  cow_List<cow_String> names;
  for (ptoC_AttributeHandle const& a : list.GetArray())
    names.Append(static_cast<ptoC_SectionAssignment const&>(*a).SectionName());
  return names;
}

TEST_F(UtilsTest, PartsAreFoundByModelAndNameOrNotAtAll) {
  EXPECT_NE(ptoK_ConstGetPart("Model-1", "Plate"), nullptr);
  EXPECT_EQ(ptoK_ConstGetPart("Model-1", "Other"), nullptr);
  EXPECT_THROW_TEXT(ptoK_ConstGetPart("Nope", "Plate"), omu_KeyErrorException, "Nope");
  bas_Mdb mdb = bas_Basis::Fetch();
  EXPECT_THROW(ptoK_GetPartRepos(mdb, "Nope"), omu_KeyErrorException);
  mdb.GetModel("Model-1")->SetExtension(bas_NewModel::partCmd(), std::make_unique<OtherRepository>());
  EXPECT_THROW(ptoK_GetPartRepos(mdb, "Model-1"), nex_TextException);
}

TEST_F(UtilsTest, TheCurrentPartIsTheSessionsOrNone) {
  sesK_SessionState::Instance().SetCurrent("Model-1", "");
  EXPECT_EQ(ptoK_GetCurrentPart(), nullptr);
  sesK_SessionState::Instance().SetCurrent("Model-1", "Other");
  EXPECT_EQ(ptoK_GetCurrentPart(), nullptr);
  sesK_SessionState::Instance().SetCurrent("Gone", "Plate");
  EXPECT_EQ(ptoK_GetCurrentPart(), nullptr);
  sesK_SessionState::Instance().SetCurrent("Model-1", "Plate");
  ASSERT_NE(ptoK_GetCurrentPart(), nullptr);
  EXPECT_EQ(ptoK_GetCurrentPart()->GetName(), "Plate");
}

TEST_F(UtilsTest, GeometryAndMeshOfAPartAndOfItsCopy) {
  ptoK_Part part = pto_MakePart("P");
  ASSERT_NE(ptoK_ConstGetGM(part), nullptr);
  EXPECT_TRUE(ptoK_ConstGetGM(part)->IsEmpty());
  EXPECT_EQ(ptoK_ConstGetMesh(part), nullptr);
  EXPECT_EQ(ptoK_GetMesh(part), nullptr);

  // A copy shares the geometry until one of them changes it.
  ptoK_Part copy = part;
  EXPECT_EQ(ptoK_ConstGetGM(copy), ptoK_ConstGetGM(part));
  gml_GeometricModel* own = ptoK_GetGM(copy);
  own->SetBodyAndBBox(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  EXPECT_EQ(ptoK_ConstGetGM(copy)->NumberOfCells(), 1);
  EXPECT_TRUE(ptoK_ConstGetGM(part)->IsEmpty());

  ptoK_SetMesh(part, std::shared_ptr<gme_Mesh>(new gme_Mesh()));
  ASSERT_NE(ptoK_ConstGetMesh(part), nullptr);
  EXPECT_EQ(ptoK_ConstGetMesh(copy), nullptr);
  EXPECT_NE(ptoK_GetMesh(part), nullptr);
}

TEST_F(UtilsTest, EulerianPartsThatCannotStayEulerianBecomeDeformable) {
  ptoK_Part wire = pto_MakePart("W", ftr_Theory::THREE_D, ftr_Theory::EULERIAN);
  ptoK_GetGM(wire)->SetBodyAndBBox(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape());
  ptoK_ModifyEulerianType(&wire);
  EXPECT_EQ(wire.GetAnalysis(), 4001);

  ptoK_Part solid = pto_MakePart("S", ftr_Theory::THREE_D, ftr_Theory::EULERIAN);
  ptoK_GetGM(solid)->SetBodyAndBBox(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  ptoK_ModifyEulerianType(&solid);
  EXPECT_EQ(solid.GetAnalysis(), 4004);

  // A shell face beside a solid cell is still a shell face.
  ptoK_Part mixed = pto_MakePart("M", ftr_Theory::THREE_D, ftr_Theory::EULERIAN);
  {
    TopoDS_Compound both;
    BRep_Builder b;
    b.MakeCompound(both);
    b.Add(both, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    b.Add(both, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape());
    ptoK_GetGM(mixed)->SetBodyAndBBox(both);
  }
  ASSERT_GT(ptoK_ConstGetGM(mixed)->NumberOfCells(), 0);
  ptoK_ModifyEulerianType(&mixed);
  EXPECT_EQ(mixed.GetAnalysis(), 4001);

  ptoK_Part deformable = pto_MakePart("D");
  ptoK_GetGM(deformable)->SetBodyAndBBox(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape());
  ptoK_ModifyEulerianType(&deformable);
  EXPECT_EQ(deformable.GetAnalysis(), 4001);

  ftr_PrimaryObject assembly("Assembly", ftr_ROOT_ASSEMBLY_KIND);
  ptoK_ModifyEulerianType(&assembly);
  ftr_PrimaryObject notAPart("X", ftr_PART_KIND);
  EXPECT_THROW(ptoK_ModifyEulerianType(&notAPart), nex_TextException);
}

TEST_F(UtilsTest, CompressingKeepsTheLaterOfOverlappingAssignmentsInOrder) {
  ptoK_Part part = pto_MakePart("P");
  ptoC_PartAttributeList list;
  ptoK_CompressAttributeList(list, "Model-1", part);
  EXPECT_EQ(list.Length(), 0);

  list.Append(std::make_unique<ptoC_SectionAssignment>(Region("P", "Set-1"), "first"));
  list.Append(std::make_unique<ptoC_SectionAssignment>(Region("P", "Set-2"), "other"));
  list.Append(std::make_unique<ptoC_SectionAssignment>(Region("P", "Set-1"), "second"));
  list.Append(std::make_unique<ptoC_SectionAssignment>(Region("P", "Set-3"), "last"));
  ptoK_CompressAttributeList(list, "Model-1", part);
  // The later assignment on Set-1 survives, and the survivors keep their
  // order, so that it still comes after what it overrides.
  EXPECT_EQ(Sections(list), (cow_List<cow_String>{"other", "second", "last"}));
}

TEST_F(UtilsTest, RemovingAnEntryByIndex) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part part = pto_MakePart("P");
  ptoC_PartAttributeList list;
  for (char const* s : {"a", "b", "c"}) list.Append(std::make_unique<ptoC_SectionAssignment>(Region("P", s), s));
  ptoK_RemoveIndexFromAttributeList(list, 1, part, "Model-1", *mdb.GetModel("Model-1"));
  EXPECT_EQ(Sections(list), (cow_List<cow_String>{"a", "c"}));
  EXPECT_THROW(ptoK_RemoveIndexFromAttributeList(list, 2, part, "Model-1", *mdb.GetModel("Model-1")),
               omu_RangeErrorException);
}

TEST_F(UtilsTest, SectionAssignmentsFollowTheRegionPairsAndSkipMissingParts) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& plate = ptoK_GetPartRepos(mdb, "Model-1").Get("Plate");
  plate.GetSectionAssignments().Append(std::make_unique<ptoC_SectionAssignment>(Region("Plate", "Top"), "Steel", 3.0));
  plate.GetSectionAssignments().Append(std::make_unique<ptoC_SectionAssignment>(Region("Plate", "Side"), "Alu", 1.0));
  bas_Basis::Replace(mdb);
  cmdC_GetWIP()->ClearRecords();

  ptoK_Part merged = pto_MakePart("Merged");
  cow_List<ptoK_RegionPair> pairs;
  pairs.Append(ptoK_RegionPair(Region("Gone", "Top"), Region("Merged", "X")));
  pairs.Append(ptoK_RegionPair(Region("Plate", "Top"), Region("Merged", "Top-1")));
  ptoK_MapSectionAssignments(merged, "Model-1", pairs);
  ASSERT_EQ(merged.ConstGetSectionAssignments().Length(), 1);
  auto const& s = static_cast<ptoC_SectionAssignment const&>(merged.ConstGetSectionAssignments().ConstGet(0));
  EXPECT_EQ(s.SectionName(), "Steel");
  EXPECT_EQ(s.Value(), 3.0);
  EXPECT_EQ(s.Region(), Region("Merged", "Top-1"));
  std::vector<cow_String> warnings = cmdC_GetWIP()->Texts(wip_Record::WARNING);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "The part 'Gone' no longer exists: its section assignments are not copied.");
}

TEST_F(UtilsTest, PathsQuoteTheNamesAndPartQueriesAreRecorded) {
  EXPECT_EQ(ptoK_PartPath("Model-1", "Plate"), "mdb.models['Model-1'].parts['Plate']");
  EXPECT_EQ(ptoK_PartPath("M'1", "a'].b\\"), "mdb.models['M\\'1'].parts['a\\'].b\\\\']");
  ptoK_FirePartQuery("M'1", "Plate");
  EXPECT_EQ(pto_TakeChanges(), (std::vector<std::string>{"('Modify', 'Plate')"}));
  EXPECT_EQ(omu_CmdHistory::Instance().Entries(), (cow_List<cow_String>{"mdb.models['M\\'1'].parts"}));
}

// What kind of part a mesh of an output database becomes.
struct ZorCase {
  char const* name;
  std::vector<odiK_ElementClass> classes;
  int recordValue;    // -1: no analytic surface record for the mesh
  int instanceValue;  // -1: the instance has no analytic surface
  bdo_Space space;
  bdo_Analysis analysis;
  bool twist;
};

void PrintTo(ZorCase const& c, std::ostream* os) { *os << c.name; }

odiK_ElementClass Class(int elements, int dimension = 3, char const* flags = "") {
  odiK_ElementClass c;
  c.numElements = elements;
  c.type.dimension = dimension;
  std::string f(flags);
  c.type.axisymmetric = f.find('A') != std::string::npos;
  c.type.notCounted = f.find('N') != std::string::npos;
  c.type.discreteRigid = f.find('D') != std::string::npos;
  c.type.analyticRigid = f.find('R') != std::string::npos;
  c.type.eulerian = f.find('E') != std::string::npos;
  c.type.twist = f.find('T') != std::string::npos;
  return c;
}

ZorCase const zorCases[] = {
    {"no_classes", {}, -1, -1, bdo_THREE_D, bdo_DEFORMABLE, false},
    {"deformable_3d", {Class(8), Class(2)}, -1, -1, bdo_THREE_D, bdo_DEFORMABLE, false},
    {"planar", {Class(4, 2)}, -1, -1, bdo_TWO_D_PLANAR, bdo_DEFORMABLE, false},
    {"axisymmetric_with_twist", {Class(4, 2, "A"), Class(2, 2, "AT")}, -1, -1, bdo_AXISYMMETRIC, bdo_DEFORMABLE, true},
    {"all_discrete_rigid", {Class(3, 3, "D"), Class(5, 3, "D")}, -1, -1, bdo_THREE_D, bdo_DISCRETE_RIGID, false},
    {"discrete_rigid_and_deformable", {Class(3, 3, "D"), Class(5)}, -1, -1, bdo_THREE_D, bdo_DEFORMABLE, false},
    {"deformable_then_discrete_rigid", {Class(5), Class(3, 3, "D")}, -1, -1, bdo_THREE_D, bdo_DEFORMABLE, false},
    {"eulerian_rigid_and_deformable", {Class(3, 3, "DE"), Class(5, 3, "E")}, -1, -1, bdo_THREE_D, bdo_EULERIAN, false},
    {"eulerian", {Class(5, 3, "E")}, -1, -1, bdo_THREE_D, bdo_EULERIAN, false},
    {"uncounted_2d_class_aside", {Class(5), Class(1, 2, "NAE")}, -1, -1, bdo_THREE_D, bdo_DEFORMABLE, false},
    {"analytic_below_the_record", {Class(1, 3, "R"), Class(2)}, 3, 0, bdo_THREE_D, bdo_ANALYTIC_RIGID, false},
    {"analytic_at_the_record", {Class(1, 3, "R"), Class(3)}, 3, 9, bdo_THREE_D, bdo_DEFORMABLE, false},
    {"analytic_from_the_instance", {Class(1, 3, "R"), Class(2)}, -1, 3, bdo_THREE_D, bdo_ANALYTIC_RIGID, false},
    {"analytic_without_a_value", {Class(1, 3, "R")}, -1, -1, bdo_THREE_D, bdo_DEFORMABLE, false},
};

class ZorPartTest : public ::testing::TestWithParam<ZorCase> {};

// The mesh at index 1 (index 0 is another instance's, with a record that
// must not be taken) becomes a part of the space and analysis type given.
TEST_P(ZorPartTest, TheElementClassesDecideTheKindOfPart) {
  ZorCase const& c = GetParam();
  odiK_Model model;
  model.AddMesh(odiK_Mesh{{Class(1, 3, "R")}}, cow_String("OTHER-1"));
  odiK_Mesh mesh;
  for (odiK_ElementClass const& k : c.classes) mesh.classes.Append(k);
  int index = model.AddMesh(mesh, cow_String("PART-1-1"));
  model.AnalyticRigidSurfaces()[1] = shp_AnalyticRigidSurfaceData{0, 1000};
  if (c.recordValue >= 0) model.AnalyticRigidSurfaces()[7] = shp_AnalyticRigidSurfaceData{index, c.recordValue};
  odiK_PartInstance instance;
  instance.name = "PART-1-1";
  instance.hasAnalyticSurface = c.instanceValue >= 0;
  instance.analyticSurfaceValue = c.instanceValue;
  model.GetAssembly(cow_String("rootAssembly")).AddInstance(instance);
  bdo_Space space = bdo_TWO_D_PLANAR;
  bdo_Analysis analysis = bdo_EULERIAN;
  bool twist = false;
  ptoK_GetZorPartDimensionalityAndAnalysisType(cow_String("Job-1.odb"), space, analysis, twist, index, &model);
  EXPECT_EQ(space, c.space);
  EXPECT_EQ(analysis, c.analysis);
  EXPECT_EQ(twist, c.twist);
  // The twist flag is only ever set.
  twist = true;
  ptoK_GetZorPartDimensionalityAndAnalysisType(cow_String("Job-1.odb"), space, analysis, twist, index, &model);
  EXPECT_TRUE(twist);
}

INSTANTIATE_TEST_SUITE_P(Meshes, ZorPartTest, ::testing::ValuesIn(zorCases),
                         [](::testing::TestParamInfo<ZorCase> const& i) { return std::string(i.param.name); });

// Mixed classes close the database and say what is mixed in which part
// instance, in this order of checks.
TEST(ZorPartErrors, MixedClassesCloseTheDatabaseAndNameThePart) {
  struct Row {
    char const* name;
    std::vector<odiK_ElementClass> classes;
    char const* message;
  } const rows[] = {
      {"axisymmetric_and_other", {Class(1, 2, "A"), Class(1, 3, "E")},
       "PART-1-1 contains both axisymm and non-axisymm elements"},
      {"2d_and_3d", {Class(1, 2), Class(1, 3, "E")}, "PART-1-1 contains both 2D and 3D elements"},
      {"eulerian_and_other", {Class(1, 3, "E"), Class(1, 3, "D")},
       "PART-1-1 contains both eulerian and non-eulerian elements"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    odiK_Model model;
    odiK_Mesh mesh;
    for (odiK_ElementClass const& k : row.classes) mesh.classes.Append(k);
    int index = model.AddMesh(mesh, cow_String("PART-1-1"));
    cow_String database("Job-1.odb");
    ddb_DdbToolset::Instance().OpenZor(database);
    bdo_Space space = bdo_THREE_D;
    bdo_Analysis analysis = bdo_DEFORMABLE;
    bool twist = false;
    EXPECT_THROW_TEXT(
        ptoK_GetZorPartDimensionalityAndAnalysisType(database, space, analysis, twist, index, &model),
        nex_TextException, row.message);
    EXPECT_FALSE(ddb_DdbToolset::Instance().IsOpen(database));
  }
}

}  // namespace
