// Assembly merge and cut: the resultant part's body and report, parts left
// out, the cut's tests of its base and tools, the resultant part's checks,
// sets, surfaces and section assignments carried onto the result, persistent
// ids kept from one result to the next, the kernel's context put back, body
// indices, the input parts' time stamps, and the interruption.
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "aso_Fixture.h"
#include "asoF_AsmBooleanOp.h"
#include "asoF_Boolean.h"
#include "cax_PersAttrib.h"
#include "nex_Exception.h"
#include "prtF_Blank.h"
#include "ptoC_PartAttribute.h"
#include "rgnF_Set.h"
#include "tst_Support.h"

namespace {
class aso_BooleanTest : public aso_Fixture {};

// A box part: x from x0, 1 x 2 x 3.
TopoDS_Shape Box(double x0, double y0 = 0, double z0 = 0, double dx = 1, double dy = 2, double dz = 3) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), dx, dy, dz).Shape();
}

void AddBoxPart(bas_Mdb& mdb, cow_String const& name, TopoDS_Shape const& shape) {
  aso_AddPart(mdb, name, std::make_unique<gml_GeometricModel>(shape));
}

// The resultant part: a blank feature first (on a small box), or, with
// `blank` false, a plain part feature.
ptoK_Part& AddResultant(bas_Mdb& mdb, cow_String const& name, bool blank = true) {
  if (!blank) return aso_AddPart(mdb, name, tst_Model(tst_Box));
  auto& part = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, name));
  ftr_FeatureList& list = part.GetFeatureList();
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<prtF_Blank>(
      &list, cax_Body_CreateBody(Box(100, 100, 100, 0.5, 0.5, 0.5)), 1000, 1.0, cax_GM_SOLID)));
  return part;
}

gml_GeometricModel const* ModelOf(bas_Mdb& mdb, cow_String const& part) { return ptoK_ConstGetGM(aso_PartOf(mdb, part)); }

std::vector<std::string> Messages() {
  std::vector<std::string> all = aso_Texts(wip_Record::WARNING);
  for (std::string const& e : aso_Texts(wip_Record::ERROR)) all.push_back(e);
  return all;
}

bool Shows(std::string const& text) {
  for (std::string const& m : Messages())
    if (m == text) return true;
  return false;
}

// Appends a merge of the instances (nothing runs in create mode), then
// regenerates the assembly: true when the merge ended ok.
bool Merge(bas_Mdb& mdb, cow_List<cow_String> const& instances, int* id = nullptr) {
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<asoF_Merge>(&list, instances, "R", "R-1", false)));
  int made = list.Ids().Last();
  if (id) *id = made;
  list.Regenerate();
  return list.ConstGet(made)->IsOk() && !list.ConstGet(made)->IsFailed();
}

bool Cut(bas_Mdb& mdb, cow_String const& base, cow_List<cow_String> const& tools) {
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<asoF_Cut>(&list, base, tools, "R", "R-1", false)));
  int made = list.Ids().Last();
  list.Regenerate();
  return list.ConstGet(made)->IsOk() && !list.ConstGet(made)->IsFailed();
}

// Merges the parts placed by the transforms straight through the operation,
// unifying the fuse's seams or not.
bool RunMerge(bas_Mdb& mdb, cow_List<cow_String> const& parts, cow_List<gsl_Matrix> const& transforms, bool unify) {
  bas_WorkingScope working(mdb);
  asoF_AsmBooleanOp op(&aso_Assembly(mdb));
  op.SetUnifySeams(unify);
  return op.RunMerge(parts, transforms, false, true, "R", "R-1");
}

// Merges a row of n instances of the part P, each moved by 1 along x from
// the last, into R.
bool MergeRow(bas_Mdb& mdb, int n, bool unify) {
  cow_List<cow_String> parts;
  cow_List<gsl_Matrix> transforms;
  for (int i = 0; i < n; ++i) {
    parts.Append("P");
    transforms.Append(gsl_Matrix::Translation(gsl_Vector(double(i), 0, 0)));
  }
  return RunMerge(mdb, parts, transforms, unify);
}

double Volume(TopoDS_Shape const& s) {
  GProp_GProps g;
  BRepGProp::VolumeProperties(s, g);
  return g.Mass();
}


// Whether the model has an edge through the point (within 1e-9).
bool HasEdgeThrough(gml_GeometricModel const& model, gsl_Point const& p) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    if (model.GetEdge(i)->ClosestPoint(p).Distance(p) < 1e-9) return true;
  return false;
}

// Two overlapping blocks A (at 0) and B (at 0.5), the resultant R and its instance.
void TwoBlocks(bas_Mdb& mdb, double bAt = 0.5) {
  AddBoxPart(mdb, "A", Box(0));
  AddBoxPart(mdb, "B", Box(0));
  AddResultant(mdb, "R");
  aso_Instance(mdb, "A-1", "A", true);
  aso_Instance(mdb, "B-1", "B", true, gsl_Matrix::Translation(gsl_Vector(bAt, 0, 0)));
  aso_Instance(mdb, "R-1", "R", true);
}
}  // namespace

TEST_F(aso_BooleanTest, AMergeOfOverlappingBlocksGivesOneCellAndReportsTheMapping) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb);
  int id = 0;
  ASSERT_TRUE(Merge(mdb, {"A-1", "B-1"}, &id));
  gml_GeometricModel const* r = ModelOf(mdb, "R");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->NumberOfCells(), 1);
  EXPECT_TRUE(Shows("\nMapped geometric entities for the part R"));
  std::vector<std::string> messages = Messages();
  for (char const* kind : {"Cells", "Faces", "Coedges", "Vertices"}) {
    std::regex line(std::string("  Original ") + kind + "\\( To map: \\d+, Mapped: \\d+ \\) New " + kind +
                    "\\( To map: \\d+, Mapped: \\d+ \\)");
    bool found = false;
    for (std::string const& m : messages) found = found || std::regex_match(m, line);
    EXPECT_TRUE(found) << kind;
  }
  // Nothing came before: no parent ids to map.
  for (std::string const& m : messages) EXPECT_EQ(m.find("parent persistent ids"), std::string::npos) << m;
  EXPECT_EQ(aso_Assembly(mdb).ConstGet(id)->GetDescription(), cow_String("Assembly Merge"));
  EXPECT_EQ(aso_Assembly(mdb).ConstGet(id)->GetFeatureType(), 88);
}

TEST_F(aso_BooleanTest, DisjointPartsAreReportedAndTheMergeStillSucceeds) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb, 5.0);
  AddBoxPart(mdb, "C", Box(0));
  aso_Instance(mdb, "C-1", "C", true, gsl_Matrix::Translation(gsl_Vector(9, 0, 0)));
  ASSERT_TRUE(Merge(mdb, {"A-1", "B-1", "C-1"}));
  EXPECT_TRUE(Shows("The following parts could not be merged:\n B, C"));
  EXPECT_EQ(ModelOf(mdb, "R")->NumberOfCells(), 3);
}

// A second block B beside the first, A (1 x 2 x 3 at the origin): held in
// it, holding it, sharing a face with it, or apart; only B apart is left
// out of the merge and reported.
struct TouchCase {
  char const* name;
  double x0, y0, z0, dx, dy, dz;
  bool merged;
};

class aso_BooleanTouchTest : public aso_Fixture, public testing::WithParamInterface<TouchCase> {};

TEST_P(aso_BooleanTouchTest, BlocksHeldHoldingOrTouchingMergeAndBlocksApartAreReported) {
  TouchCase const& c = GetParam();
  bas_Mdb mdb = bas_Basis::Fetch();
  AddBoxPart(mdb, "A", Box(0));
  AddBoxPart(mdb, "B", Box(c.x0, c.y0, c.z0, c.dx, c.dy, c.dz));
  AddResultant(mdb, "R");
  aso_Instance(mdb, "A-1", "A", true);
  aso_Instance(mdb, "B-1", "B", true);
  aso_Instance(mdb, "R-1", "R", true);
  ASSERT_TRUE(Merge(mdb, {"A-1", "B-1"}));
  EXPECT_EQ(Shows("The following parts could not be merged:\n B"), !c.merged);
  double const a = 6.0, b = c.dx * c.dy * c.dz;
  double const expected = c.name == std::string("Held") ? a : c.name == std::string("Holding") ? b : a + b;
  TopoDS_Shape const body = ModelOf(mdb, "R")->Body();
  EXPECT_NEAR(Volume(body), expected, 1e-6 * expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, aso_BooleanTouchTest,
                         testing::Values(TouchCase{"Held", 0.25, 0.5, 0.5, 0.5, 0.5, 0.5, true},
                                         TouchCase{"Holding", -1, -1, -1, 3, 4, 5, true},
                                         TouchCase{"SharingAFace", 1, 0, 0, 1, 2, 3, true},
                                         TouchCase{"SharingAnEdge", 1, 2, 0, 1, 2, 3, true},
                                         TouchCase{"Apart", 1.5, 0, 0, 1, 2, 3, false}),
                         [](testing::TestParamInfo<TouchCase> const& info) { return std::string(info.param.name); });

// B of two solids, one apart from A and one held in it, in either order:
// B touches A and merges; its piece apart stays a cell of its own.
TEST_F(aso_BooleanTest, ABodyOfSeveralSolidsMergesWhereAnyOfThemIsHeld) {
  for (bool heldFirst : {false, true}) {
    SCOPED_TRACE(heldFirst ? "held solid first" : "apart solid first");
    bas_Mdb mdb = bas_Basis::Fetch();
    TopoDS_Shape const apart = Box(5), held = Box(0.25, 0.5, 0.5, 0.5, 0.5, 0.5);
    BRep_Builder builder;
    TopoDS_Compound two;
    builder.MakeCompound(two);
    builder.Add(two, heldFirst ? held : apart);
    builder.Add(two, heldFirst ? apart : held);
    AddBoxPart(mdb, "A", Box(0));
    AddBoxPart(mdb, "B", two);
    AddResultant(mdb, "R");
    aso_Instance(mdb, "A-1", "A", true);
    aso_Instance(mdb, "B-1", "B", true);
    aso_Instance(mdb, "R-1", "R", true);
    ASSERT_TRUE(Merge(mdb, {"A-1", "B-1"}));
    EXPECT_FALSE(Shows("The following parts could not be merged:\n B"));
    TopoDS_Shape const body = ModelOf(mdb, "R")->Body();
    EXPECT_NEAR(Volume(body), 12.0, 1e-5);
    EXPECT_EQ(ModelOf(mdb, "R")->NumberOfCells(), 2);
  }
}

TEST_F(aso_BooleanTest, ACutMustChangeItsBase) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb, 5.0);
  cax_BODY before = nullptr;
  {
    auto const* blank = dynamic_cast<prtF_Blank const*>(
        aso_PartOf(mdb, "R").ConstGetFeatureList().ConstGet(aso_PartOf(mdb, "R").ConstGetFeatureList().Ids()[0]));
    before = blank->GetBody();
  }
  EXPECT_FALSE(Cut(mdb, "A-1", {"B-1"}));
  EXPECT_TRUE(Shows("The cut operation failed because the base instance was not modified."));
  // No result was installed.
  auto const* blank = dynamic_cast<prtF_Blank const*>(
      aso_PartOf(mdb, "R").ConstGetFeatureList().ConstGet(aso_PartOf(mdb, "R").ConstGetFeatureList().Ids()[0]));
  EXPECT_EQ(blank->GetBody(), before);
}

TEST_F(aso_BooleanTest, ACutThatOnlySplitsAnEdgeIsAccepted) {
  // A tool touching the base along part of a face adds vertices but leaves
  // the volume and area... the area changes by nothing: still accepted.
  bas_Mdb mdb = bas_Basis::Fetch();
  AddBoxPart(mdb, "A", Box(0, 0, 0, 4, 4, 4));
  AddBoxPart(mdb, "B", Box(0, 0, 0, 2, 2, 2));
  AddResultant(mdb, "R");
  aso_Instance(mdb, "A-1", "A", true);
  aso_Instance(mdb, "B-1", "B", true, gsl_Matrix::Translation(gsl_Vector(1, 1, 4)));
  aso_Instance(mdb, "R-1", "R", true);
  ASSERT_TRUE(Cut(mdb, "A-1", {"B-1"}));
  EXPECT_GT(ModelOf(mdb, "R")->NumberOfVertices(), 8);
}

TEST_F(aso_BooleanTest, ACutTakesItsToolsAwayAndGivesTheBaseTheLastIndex) {
  bas_Mdb mdb = bas_Basis::Fetch();
  AddBoxPart(mdb, "A", Box(0, 0, 0, 10, 10, 10));
  AddBoxPart(mdb, "T", Box(0, 0, 0, 1, 1, 1));
  AddResultant(mdb, "R");
  aso_Instance(mdb, "A-1", "A", true);
  for (int i = 0; i < 3; ++i)
    aso_Instance(mdb, cow_String("T-") << (i + 1), "T", true, gsl_Matrix::Translation(gsl_Vector(2 + 3 * i, 2, 9.5)));
  aso_Instance(mdb, "R-1", "R", true);
  bas_WorkingScope working(mdb);
  asoF_AsmBooleanOp op(&aso_Assembly(mdb));
  cow_List<gsl_Matrix> at;
  for (int i = 0; i < 3; ++i) at.Append(gsl_Matrix::Translation(gsl_Vector(2 + 3 * i, 2, 9.5)));
  ASSERT_TRUE(op.RunCut("A", gsl_Matrix(), {"T", "T", "T"}, at, false, true, "R", "R-1"));
  EXPECT_EQ(op.GetBaseBody().Body()->Index(), 4);
  EXPECT_EQ(op.GetToolBodies()[0].Body()->Index(), 1);
  ASSERT_EQ(op.GetBoolOp()->BoolMaps().Length(), 4);
  EXPECT_EQ(op.GetBoolOp()->BoolMaps().Last()->BodyIndex(), 4);
  // Three pockets: 6 + 3 * 5 faces.
  EXPECT_EQ(ModelOf(mdb, "R")->NumberOfFaces(), 21);
}

// The tools are tested for virtual topology and validity; the base is not.
TEST_F(aso_BooleanTest, ToolsWithVirtualTopologyOrInvalidGeometryAreRefused) {
  struct Virtual : gml_VirtualCompIntegrator {
    bool HasVirtualComps() const override { return true; }
  };
  struct Row {
    char const* name;
    bool virtualTool, invalidTool, virtualBase;
    char const* message;
  } const rows[] = {
      {"virtual_tool", true, false, false,
       "This feature is unsupported for part instances containing\nvirtual topology."},
      {"invalid_tool", false, true, false,
       "At least one of the selected instances contains invalid geometry.\n\nTry using \"Tools->Geometry Repair...\" "
       "in the Part module. If that\nfails, the final option would be to select \"Ignore Invalidity\" on\nthe "
       "instance(s) or the associated part(s) in the Model Tree."},
      {"virtual_base_is_not_tested", false, false, true, nullptr},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    cmdC_GetWIP()->ClearRecords();
    bas_Mdb mdb = bas_Basis::Fetch();
    AddBoxPart(mdb, "A", Box(0, 0, 0, 4, 4, 4));
    AddBoxPart(mdb, "B", Box(0));
    AddResultant(mdb, "R");
    gml_GeometricModel* tool = ptoK_GetGM(aso_PartOf(mdb, "B"));
    gml_GeometricModel* base = ptoK_GetGM(aso_PartOf(mdb, "A"));
    if (row.virtualTool) tool->SetVirtualCompIntegrator(std::make_unique<Virtual>());
    if (row.invalidTool) tool->SetGoodBody(false);
    if (row.virtualBase) base->SetVirtualCompIntegrator(std::make_unique<Virtual>());
    aso_Instance(mdb, "A-1", "A", true);
    aso_Instance(mdb, "B-1", "B", true, gsl_Matrix::Translation(gsl_Vector(1, 1, 3.5)));
    aso_Instance(mdb, "R-1", "R", true);
    bas_WorkingScope working(mdb);
    asoF_AsmBooleanOp op(&aso_Assembly(mdb));
    bool ok = op.RunCut("A", gsl_Matrix(), {"B"}, {gsl_Matrix::Translation(gsl_Vector(1, 1, 3.5))}, false, true, "R",
                        "R-1");
    EXPECT_EQ(ok, row.message == nullptr);
    if (row.message) EXPECT_TRUE(Shows(row.message));
  }
}

TEST_F(aso_BooleanTest, TheResultantPartIsCheckedBeforeTheBoolean) {
  struct Row {
    char const* name;
    bool exists, blank, databaseLocked, locked;
    char const* message;
  } const rows[] = {
      {"missing", false, true, false, false, "The resultant part R does not exist. Assembly Merge-1 feature failed to regenerate."},
      {"database_locked_first", true, true, true, true,
       "The resultant part R is locked because of the database upgrade. Unlock the part to regenerate Assembly "
       "Merge-1 feature."},
      {"locked", true, true, false, true, "The resultant part R is locked. Unlock the part to regenerate Assembly Merge-1 feature."},
      {"no_blank_feature", true, false, false, false, "Original blank feature not found in the resultant part."},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    cmdC_GetWIP()->ClearRecords();
    bas_Mdb mdb = bas_Basis::Fetch();
    AddBoxPart(mdb, "A", Box(0));
    AddBoxPart(mdb, "B", Box(0));
    aso_Instance(mdb, "A-1", "A", true);
    aso_Instance(mdb, "B-1", "B", true, gsl_Matrix::Translation(gsl_Vector(0.5, 0, 0)));
    if (row.exists) {
      ptoK_Part& r = AddResultant(mdb, "R", row.blank);
      if (row.databaseLocked) r.SetDatabaseLocked();
      if (row.locked) r.Lock();
    }
    ASSERT_FALSE(Merge(mdb, {"A-1", "B-1"}));
    EXPECT_TRUE(Shows(row.message)) << (Messages().empty() ? std::string() : Messages().back());
    // Nothing was merged: no mapping was reported.
    EXPECT_FALSE(Shows("\nMapped geometric entities for the part R"));
  }
}

TEST_F(aso_BooleanTest, SetsAndSectionAssignmentsReachTheResultantPart) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb);
  // A set of A's faces, with a section assigned to it.
  ptoK_Part& a = aso_PartOf(mdb, "A");
  {
    auto setOwned = std::make_unique<rgnF_GeomSet>(&a.GetFeatureList(), "Faces-A");
    rgnF_GeomSet* set = setOwned.get();
    for (int f = 1; f <= 6; ++f) set->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_FaceKind, f));
    ASSERT_TRUE(a.GetFeatureList().RegenerateFeatureAndAppend(std::move(setOwned)));
  }
  a.GetSectionAssignments().Append(
      std::make_unique<ptoC_SectionAssignment>(rgnC_Region("Faces-A", "A", 0, rgnC_GEOMETRY, false), "Steel", 1.0));
  bas_Basis::Replace(mdb);
  bas_Mdb work = bas_Basis::Fetch();
  // A merges twice (two instances of A): its regions come once.
  aso_Instance(work, "A-2", "A", true, gsl_Matrix::Translation(gsl_Vector(0.25, 0.5, 0)));
  ASSERT_TRUE(Merge(work, {"A-1", "B-1", "A-2"}));
  ptoK_Part const& r = aso_PartOf(work, "R");
  int set = r.ConstGetFeatureList().GetId("Faces-A");
  ASSERT_NE(set, 0);
  auto const* mapped = dynamic_cast<rgnF_GeomSet const*>(r.ConstGetFeatureList().ConstGet(set));
  ASSERT_NE(mapped, nullptr);
  EXPECT_FALSE(mapped->RecoverInput(ftr_OWNER_ID).IsEmpty());
  EXPECT_EQ(r.ConstGetSectionAssignments().Length(), 1);
}

// A face of the result keeps its persistent id from one regeneration to the next.
TEST_F(aso_BooleanTest, AFaceOfTheResultIsFoundAgainAfterARegeneration) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb);
  ASSERT_TRUE(Merge(mdb, {"A-1", "B-1"}));
  gml_GeometricModel const* r = ModelOf(mdb, "R");
  gml_FaceGI const* top = tst_FaceNear(*r, gsl_Point(0.75, 1, 3));
  ASSERT_NE(top, nullptr);
  int id = top->PersistentId();
  cmdC_GetWIP()->ClearRecords();
  ASSERT_TRUE(aso_Regenerate(mdb));
  r = ModelOf(mdb, "R");
  std::vector<gml_GeometricComponent*> found = r->FindByPersistentId(gml_FaceKind, id);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(static_cast<gml_FaceGI const*>(found[0])->ClosestPoint(gsl_Point(0.75, 1, 10)).z(), 3.0, 1e-9);
  // Every face was carried over.
  std::regex faces("  Original Faces\\( To map: (\\d+), Mapped: (\\d+) \\) New Faces\\( To map: (\\d+), Mapped: (\\d+) \\)");
  bool carried = false;
  for (std::string const& m : Messages()) {
    std::smatch g;
    if (!std::regex_match(m, g, faces)) continue;
    carried = g[1] == g[2] && g[2] == g[3] && g[3] == g[4] && std::stoi(g[1]) == r->NumberOfFaces();
  }
  EXPECT_TRUE(carried);
}

// The assembly's sets on the resultant instance follow its faces when
// parent ids are mapped. A bar inside A, its top in A's top, splits that top
// in three: two pieces of A's alone and one of both. Raised by 0.5, the bar
// covers the shared piece, whose id becomes the parent of the bar's new top:
// a set of the resultant instance that held the shared piece then holds
// that top, and keeps A's two pieces. The same merge again maps every face
// to itself: no parent ids, the set is left as it is. A set of the merged
// cell keeps it throughout.
TEST_F(aso_BooleanTest, TheResultantInstancesSetsFollowMappedParentIds) {
  bas_Mdb mdb = bas_Basis::Fetch();
  AddBoxPart(mdb, "A", Box(0, 0, 0, 4, 2, 3));
  AddBoxPart(mdb, "B", Box(1.5, 0, 2, 0.5, 2, 1));
  AddResultant(mdb, "R");
  int const r1 = aso_Instance(mdb, "R-1", "R", false)->GetId();
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  gsl_Matrix const raised = gsl_Matrix::Translation(gsl_Vector(0, 0, 0.5));
  ASSERT_TRUE(asoF_AsmBooleanOp(&list).RunMerge({"A", "B"}, {gsl_Matrix(), gsl_Matrix()}, false, true, "R", "R-1"));
  ASSERT_TRUE(list.Regenerate());  // R-1 shows the result
  gml_GeometricModel const* shown = brp_ConstGetGM(list.ConstEvaluatedRep(), r1);
  ASSERT_NE(shown, nullptr);
  // The three pieces of the top in a set of the assembly.
  auto setOwned = std::make_unique<rgnF_GeomSet>(&list, "Top");
  rgnF_GeomSet* set = setOwned.get();
  for (gsl_Point const& p : {gsl_Point(0.75, 1, 3), gsl_Point(1.75, 1, 3), gsl_Point(3, 1, 3)}) {
    gml_FaceGI const* face = tst_FaceNear(*shown, p);
    ASSERT_NE(face, nullptr);
    set->AddEntity(r1, tst_GeomEntry(gml_FaceKind, face->GetGCIndex()));
  }
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(setOwned)));
  int const setId = list.Ids().Last();
  // And the merged cell in a set of its own.
  ASSERT_EQ(shown->NumberOfCells(), 1);
  auto body = std::make_unique<rgnF_GeomSet>(&list, "Body");
  body->AddEntity(r1, tst_GeomEntry(gml_CellKind, 1));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(body)));
  int const bodyId = list.Ids().Last();
  auto cells = [&] { return static_cast<rgnF_GeomSet const*>(list.ConstGet(bodyId))->RecoverInput(r1).Length(); };
  auto entries = [&] { return static_cast<rgnF_GeomSet const*>(list.ConstGet(setId))->RecoverInput(r1); };
  // The faces the entries name in `model`, by the centres of their boxes,
  // sorted.
  auto centres = [&](gml_GeometricModel const& model) {
    std::vector<std::string> out;
    for (rgnF_GeomEntry const& e : entries()) {
      gml_GeometricComponent const* c = model.GetComponent(e.kind, e.index);
      if (!c) {
        out.push_back("missing");
        continue;
      }
      gsl_Point const m = c->BBox().Center();
      char text[64];
      std::snprintf(text, sizeof text, "(%.2f %.2f %.2f)", m.x(), m.y(), m.z());
      out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(centres(*shown), (std::vector<std::string>{"(0.75 1.00 3.00)", "(1.75 1.00 3.00)", "(3.00 1.00 3.00)"}));

  cmdC_GetWIP()->ClearRecords();
  ASSERT_TRUE(asoF_AsmBooleanOp(&list).RunMerge({"A", "B"}, {gsl_Matrix(), raised}, false, true, "R", "R-1"));
  EXPECT_TRUE(Shows("  1 original faces parent persistent ids mapped to 1 new faces"));
  std::vector<std::string> const after = {"(0.75 1.00 3.00)", "(1.75 1.00 3.50)", "(3.00 1.00 3.00)"};
  gml_GeometricModel const* result = ModelOf(mdb, "R");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(centres(*result), after);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(centres(*brp_ConstGetGM(list.ConstEvaluatedRep(), r1)), after);
  EXPECT_EQ(cells(), 1);  // the cell kept its id

  cow_List<rgnF_GeomEntry> const kept = entries();
  cmdC_GetWIP()->ClearRecords();
  ASSERT_TRUE(asoF_AsmBooleanOp(&list).RunMerge({"A", "B"}, {gsl_Matrix(), raised}, false, true, "R", "R-1"));
  EXPECT_TRUE(Shows("\nMapped geometric entities for the part R"));
  for (std::string const& m : Messages()) EXPECT_EQ(m.find("parent persistent ids"), std::string::npos) << m;
  EXPECT_TRUE(entries() == kept);
}

TEST_F(aso_BooleanTest, TheKernelContextIsPutBackAfterEveryRun) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "succeeding");
    bas_Mdb mdb = bas_Basis::Fetch();
    TwoBlocks(mdb, fails ? 5.0 : 0.5);
    cax_PersAttrib_SetContext(7);
    bas_WorkingScope working(mdb);
    asoF_AsmBooleanOp op(&aso_Assembly(mdb));
    EXPECT_EQ(op.RunCut("A", gsl_Matrix(), {"B"}, {gsl_Matrix::Translation(gsl_Vector(fails ? 5.0 : 0.5, 0, 0))},
                        false, true, "R", "R-1"),
              !fails);
    EXPECT_EQ(cax_PersAttrib_GetCurrentContext(), 7);
  }
  cax_PersAttrib_SetContext(1);
}

// A part that the model no longer holds fails the run with its name.
TEST_F(aso_BooleanTest, AMissingInputPartFailsWithItsName) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb);
  cax_PersAttrib_SetContext(3);
  bas_WorkingScope working(mdb);
  asoF_AsmBooleanOp op(&aso_Assembly(mdb));
  EXPECT_FALSE(op.RunMerge({"A", "Gone"}, {gsl_Matrix(), gsl_Matrix()}, false, true, "R", "R-1"));
  bool named = false;
  for (std::string const& m : Messages()) named = named || m.find("Gone") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_EQ(cax_PersAttrib_GetCurrentContext(), 3);
  cax_PersAttrib_SetContext(1);
}

// An interrupted Boolean installs nothing and fails.
TEST_F(aso_BooleanTest, AnInterruptedMergeKeepsTheOldBody) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb);
  cax_BODY before = dynamic_cast<prtF_Blank const*>(aso_PartOf(mdb, "R").ConstGetFeatureList().ConstGet(
                                                        aso_PartOf(mdb, "R").ConstGetFeatureList().Ids()[0]))
                        ->GetBody();
  bas_WorkingScope working(mdb);
  asoF_AsmBooleanOp op(&aso_Assembly(mdb));
  cax_SetInterrupted(1);
  EXPECT_FALSE(op.RunMerge({"A", "B"}, {gsl_Matrix(), gsl_Matrix::Translation(gsl_Vector(0.5, 0, 0))}, false, true,
                           "R", "R-1"));
  EXPECT_FALSE(cax_Interrupted());
  auto const* blank = dynamic_cast<prtF_Blank const*>(
      aso_PartOf(mdb, "R").ConstGetFeatureList().ConstGet(aso_PartOf(mdb, "R").ConstGetFeatureList().Ids()[0]));
  EXPECT_EQ(blank->GetBody(), before);
}

TEST_F(aso_BooleanTest, InputsAndTimeStamps) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb);
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  asoF_Cut cut(&list, "A-1", {"B-1", "B-1"}, "R", "R-1", true);
  EXPECT_TRUE(cut.UsesPart("A"));
  EXPECT_TRUE(cut.UsesPart("B"));
  EXPECT_FALSE(cut.UsesPart("R"));
  EXPECT_EQ(cut.GetToolPartNames().Length(), 2);
  // Never regenerated: out of date.
  EXPECT_TRUE(cut.IsOutOfDate());
  // A missing or suppressed instance is refused before anything is made.
  int before = list.Ids().Length();
  EXPECT_THROW(asoF_Merge(&list, {"A-1", "Nothing"}, "R", "R-1", false), nex_TextException);
  EXPECT_THROW(asoF_Cut(&list, "Nothing", {"B-1"}, "R", "R-1", false), nex_TextException);
  EXPECT_EQ(list.Ids().Length(), before);
}

TEST_F(aso_BooleanTest, AfterASuccessTheMergeIsOutOfDateOnlyWhenAnInputPartChanges) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TwoBlocks(mdb);
  int id = 0;
  ASSERT_TRUE(Merge(mdb, {"A-1", "B-1"}, &id));
  bas_WorkingScope working(mdb);
  auto* merge = dynamic_cast<asoF_Merge*>(aso_Assembly(mdb).Get(id));
  merge->ftr_Feature::SetOutOfDate(false);
  EXPECT_FALSE(merge->IsOutOfDate());
  ftr_FeatureList& b = aso_PartOf(mdb, "B").GetFeatureList();
  b.SetTimeStamp(ftr_TS_MESH, b.GetTimeStamp(ftr_TS_MESH) + 1);
  EXPECT_TRUE(merge->IsOutOfDate());
}

// A row of n blocks of one part, each touching the next at a face: the fuse
// leaves 4n + 2 faces (each side face in n pieces), the merge with its seams
// unified one box of 6 faces; every vertex of the blocks stays, so each edge
// along the row stays in its n pieces. The volume is the blocks'.
TEST_F(aso_BooleanTest, AMergeOfARowOfBlocksUnifiesTheSeamsBetweenThem) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    for (bool unify : {false, true}) {
      bas_Mdb mdb = bas_Basis::Fetch();
      AddBoxPart(mdb, "P", Box(0));
      AddResultant(mdb, "R");
      aso_Instance(mdb, "R-1", "R", true);
      ASSERT_TRUE(MergeRow(mdb, n, unify));
      gml_GeometricModel const* r = ModelOf(mdb, "R");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->NumberOfCells(), 1);
      EXPECT_EQ(r->NumberOfFaces(), unify ? 6 : 4 * n + 2);
      EXPECT_EQ(r->NumberOfEdges(), unify ? 4 * n + 8 : 8 * n + 4);
      EXPECT_EQ(r->NumberOfVertices(), 4 * n + 4);
      EXPECT_TRUE(BRepCheck_Analyzer(r->Body()).IsValid());
      EXPECT_NEAR(Volume(r->Body()), 6.0 * n, 1e-9 * n);
    }
  }
}

// Instances of one part share its shapes in other places. A row of n
// instances of a block, each touching the next at a face, with a set of the
// part's six faces, merged with the seams between them unified or not: the
// set reaches the result holding each of its faces once (one box of 6, or
// 4n + 2), and the merge made again carries every face's id (the same ids
// at the same places) and keeps the set whole.
TEST_F(aso_BooleanTest, AMergeOfARowOfInstancesMapsEveryFaceAndKeepsItsIds) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    for (bool unify : {false, true}) {
      SCOPED_TRACE(unify);
      bas_Mdb mdb = bas_Basis::Fetch();
      AddBoxPart(mdb, "P", Box(0));
      ptoK_Part& p = aso_PartOf(mdb, "P");
      auto setOwned = std::make_unique<rgnF_GeomSet>(&p.GetFeatureList(), "Faces-P");
      for (int f = 1; f <= 6; ++f) setOwned->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_FaceKind, f));
      ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::move(setOwned)));
      AddResultant(mdb, "R");
      aso_Instance(mdb, "R-1", "R", true);
      ASSERT_TRUE(MergeRow(mdb, n, unify));
      int const faces = unify ? 6 : 4 * n + 2;
      ASSERT_EQ(ModelOf(mdb, "R")->NumberOfFaces(), faces);
      // Each face's persistent id by its place (the centre of its box).
      auto ids = [&] {
        std::vector<std::string> out;
        gml_GeometricModel const* r = ModelOf(mdb, "R");
        for (int f = 1; f <= r->NumberOfFaces(); ++f) {
          gsl_Point const m = r->GetFace(f)->BBox().Center();
          char text[96];
          std::snprintf(text, sizeof text, "(%.2f %.2f %.2f) %d", m.x(), m.y(), m.z(), r->GetFace(f)->PersistentId());
          out.push_back(text);
        }
        std::sort(out.begin(), out.end());
        return out;
      };
      // The result's faces the set names, each once.
      auto setFaces = [&] {
        ptoK_Part const& r = aso_PartOf(mdb, "R");
        auto const* set = dynamic_cast<rgnF_GeomSet const*>(
            r.ConstGetFeatureList().ConstGet(r.ConstGetFeatureList().GetId("Faces-P")));
        std::vector<int> out;
        if (!set) return out;
        for (rgnF_GeomEntry const& e : set->RecoverInput(ftr_OWNER_ID))
          if (e.kind == gml_FaceKind) out.push_back(e.index);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
      };
      std::vector<int> all;
      for (int f = 1; f <= faces; ++f) all.push_back(f);
      EXPECT_EQ(setFaces(), all);
      std::vector<std::string> const first = ids();
      for (std::size_t i = 1; i < first.size(); ++i)  // no two faces at one place
        EXPECT_NE(first[i].substr(0, first[i].find(')')), first[i - 1].substr(0, first[i - 1].find(')')));

      cmdC_GetWIP()->ClearRecords();
      ASSERT_TRUE(MergeRow(mdb, n, unify));
      std::string const f = std::to_string(faces);
      EXPECT_TRUE(Shows("  Original Faces( To map: " + f + ", Mapped: " + f + " ) New Faces( To map: " + f +
                        ", Mapped: " + f + " )"));
      EXPECT_EQ(ids(), first);
      EXPECT_EQ(setFaces(), all);
    }
  }
}

// Two cylinders end to end: their sides, on one cylinder, become one face
// (the fuse leaves two, split by their circle); the ends stay.
TEST_F(aso_BooleanTest, AMergeOfCylindersEndToEndJoinsTheirSides) {
  for (bool unify : {false, true}) {
    bas_Mdb mdb = bas_Basis::Fetch();
    AddBoxPart(mdb, "C", tst_Body(tst_Cylinder));
    AddResultant(mdb, "R");
    aso_Instance(mdb, "R-1", "R", true);
    ASSERT_TRUE(RunMerge(mdb, {"C", "C"}, {gsl_Matrix(), gsl_Matrix::Translation(gsl_Vector(0, 0, 2))}, unify));
    gml_GeometricModel const* r = ModelOf(mdb, "R");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->NumberOfCells(), 1);
    EXPECT_EQ(r->NumberOfFaces(), unify ? 3 : 4);
    EXPECT_EQ(HasEdgeThrough(*r, gsl_Point(0, 1, 2)), !unify);
    EXPECT_TRUE(BRepCheck_Analyzer(r->Body()).IsValid());
    EXPECT_NEAR(Volume(r->Body()), 4 * M_PI, 1e-6);
  }
}

// Where the fuse split the faces of different instances on one surface the
// merge gives one face; an edge that splits a face within one source part
// stays. A is a block whose sides are split at x = 0.5 (two faces each on
// the top, bottom, front and back), B a plain block beside it at x = 1, or
// overlapping it from x = 0.25.
TEST_F(aso_BooleanTest, AUnifiedMergeKeepsTheEdgesOfEachSourcePart) {
  struct Row {
    double bAt;
    int plainFaces, unifiedFaces;
  } const rows[] = {{1.0, 14, 10}, {0.25, 18, 10}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.bAt);
    for (bool unify : {false, true}) {
      bas_Mdb mdb = bas_Basis::Fetch();
      BRepAlgoAPI_Fuse halves(Box(0, 0, 0, 0.5), Box(0.5, 0, 0, 0.5));
      ASSERT_TRUE(halves.IsDone());
      ASSERT_EQ(tst_CountShapes(halves.Shape(), TopAbs_FACE), 10);
      AddBoxPart(mdb, "A", halves.Shape());
      AddBoxPart(mdb, "B", Box(0));
      AddResultant(mdb, "R");
      aso_Instance(mdb, "R-1", "R", true);
      ASSERT_TRUE(RunMerge(mdb, {"A", "B"}, {gsl_Matrix(), gsl_Matrix::Translation(gsl_Vector(row.bAt, 0, 0))},
                           unify));
      gml_GeometricModel const* r = ModelOf(mdb, "R");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->NumberOfFaces(), unify ? row.unifiedFaces : row.plainFaces);
      // A's own split of its top, and B's end in A's or A's end in B's top.
      EXPECT_TRUE(HasEdgeThrough(*r, gsl_Point(0.5, 1, 3)));
      EXPECT_EQ(HasEdgeThrough(*r, gsl_Point(1.0, 1, 3)), !unify);
      EXPECT_TRUE(BRepCheck_Analyzer(r->Body()).IsValid());
      EXPECT_NEAR(Volume(r->Body()), 6.0 * (1 + row.bAt), 1e-9);
      // The unified top is found again by its id after the next run.
      gml_FaceGI const* top = tst_FaceNear(*r, gsl_Point(1.5, 1, 3));
      ASSERT_NE(top, nullptr);
      int id = top->PersistentId();
      ASSERT_TRUE(RunMerge(mdb, {"A", "B"}, {gsl_Matrix(), gsl_Matrix::Translation(gsl_Vector(row.bAt, 0, 0))},
                           unify));
      r = ModelOf(mdb, "R");
      std::vector<gml_GeometricComponent*> found = r->FindByPersistentId(gml_FaceKind, id);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_NEAR(static_cast<gml_FaceGI const*>(found[0])->ClosestPoint(gsl_Point(1.5, 1, 10)).z(), 3.0, 1e-9);
    }
  }
}

// The merge feature made now unifies; its result on a CAD-made shaft merged
// with a copy of itself moved along it is valid, holds the plain fuse's
// volume and fewer faces than the plain fuse.
TEST_F(aso_BooleanTest, AMergeFeatureUnifiesItsSeamsOnARealPart) {
  TST_REAL_PART_OR_SKIP(path, "mal_tige.brep");
  TopoDS_Shape rod = tst_ReadShape(path);
  ASSERT_FALSE(rod.IsNull());
  Bnd_Box box;
  BRepBndLib::Add(rod, box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  // Along its length (x) by a quarter of it, so that the copies overlap.
  gsl_Matrix const moved = gsl_Matrix::Translation(gsl_Vector((x1 - x0) / 4, 0, 0));
  int plainFaces = 0;
  double plainVolume = 0;
  {
    bas_Mdb mdb = bas_Basis::Fetch();
    AddBoxPart(mdb, "A", rod);
    AddResultant(mdb, "R");
    aso_Instance(mdb, "R-1", "R", true);
    ASSERT_TRUE(RunMerge(mdb, {"A", "A"}, {gsl_Matrix(), moved}, false));
    plainFaces = ModelOf(mdb, "R")->NumberOfFaces();
    plainVolume = Volume(ModelOf(mdb, "R")->Body());
  }
  bas_Mdb mdb = bas_Basis::Fetch();
  AddBoxPart(mdb, "A", rod);
  AddResultant(mdb, "R");
  aso_Instance(mdb, "A-1", "A", true);
  aso_Instance(mdb, "A-2", "A", true, moved);
  aso_Instance(mdb, "R-1", "R", true);
  int id = 0;
  ASSERT_TRUE(Merge(mdb, {"A-1", "A-2"}, &id));
  EXPECT_TRUE(dynamic_cast<asoF_Merge const*>(aso_Assembly(mdb).ConstGet(id))->GetUnifySeams());
  gml_GeometricModel const* r = ModelOf(mdb, "R");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->NumberOfCells(), 1);
  EXPECT_LT(r->NumberOfFaces(), plainFaces);
  EXPECT_TRUE(BRepCheck_Analyzer(r->Body()).IsValid());
  EXPECT_NEAR(Volume(r->Body()), plainVolume, 1e-6 * plainVolume);
  EXPECT_GT(Volume(r->Body()), Volume(rod));
}
