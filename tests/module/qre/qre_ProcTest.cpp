// The query procedures driven headless on the mesh tools' fixture: the
// mode table, the start-up check, the mesh statistics and instance
// procedures, and the command writer's instance position and contact
// search commands as delivered text.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "mgt_Fixture.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "modC_Step.h"
#include "msh_Mesh.h"
#include "omu_CommandException.h"
#include "psl_PickStep.h"
#include "mgt_QueryMeshEdgesProc.h"
#include "qreK_FindContactProc.h"
#include "qreK_MeasureProcs.h"
#include "qreK_MeshOrientQueryProc.h"
#include "qreK_MeshQueryProcs.h"
#include "qreK_QueryGeomAspectsProc.h"
#include "bas_Mdb.h"
#include "cax_Body.h"
#include "omu_PrimTuple.h"
#include "qreK_QueryToolset.h"
#include "qreK_QueryHelpers.h"
#include "gml_GeometricModel.h"
#include "ftr_EvaluatedModels.h"
#include "pyt_InterpreterRole.h"
#include "tst_Embed.h"
#include "tst_Support.h"
#include "qre_ProcFixture.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <TopoDS_Compound.hxx>
#include <cmath>

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);


TEST_F(qre_Proc, TheModeTableMakesTheBuiltProceduresAndNothingForOtherNames) {
  EXPECT_NE(dynamic_cast<qreK_PartMeshProc*>(Make("qreK_PartMeshProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_AssemblyMeshProc*>(Make("qreK_AssemblyMeshProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_InstanceProc*>(Make("qreK_InstanceProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_FindContactProc*>(Make("qreK_FindContactProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_CoordsProc*>(Make("qreK_CoordsProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_DistanceProc*>(Make("qreK_DistanceProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_AngleProc*>(Make("qreK_AngleProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_SurfaceAreaProc*>(Make("qreK_SurfaceAreaProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<qreK_MeshOrientQueryProc*>(Make("qreK_MeshOrientQueryProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<mgt_QueryMeshEdgesProc*>(Make("qreK_QueryMeshFreeNonManiEdgesProc").get()), nullptr);
  for (char const* name : {"", "qreK_partMeshProc", "qreK_PartMeshProc ", "rgnK_CreateSetProc"})
    EXPECT_EQ(Make(name), nullptr) << name;
  auto proc = Make("qreK_PartMeshProc");
  auto& query = dynamic_cast<qreK_QueryProc&>(*proc);
  EXPECT_TRUE(query.PreReq().Flag());
  // Query procedures add no special options.
  query.AddSpecialOptions();
  EXPECT_FALSE(query.SpecialOptions());
}

TEST_F(qre_Proc, StartUpWarnsWithoutAnObjectAndIsSilentWithoutAScene) {
  auto proc = Make("qreK_PartMeshProc");
  proc->Install();
  EXPECT_TRUE(proc->IsEnded());
  EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{"There is no part or assembly in the current viewport."});
  gcu_SetCurrentScene(nullptr);
  cmdC_GetWIP()->ClearRecords();
  auto again = Make("qreK_AssemblyMeshProc");
  again->Install();
  EXPECT_TRUE(again->IsEnded());
  EXPECT_TRUE(Texts(wip_Record::WARNING).empty());
  EXPECT_TRUE(Texts(wip_Record::VERBOSE).empty());
}

TEST_F(qre_Proc, AssemblyTotalsArePrintedOnceAndAPartPrintsNothing) {
  Show(&Assembly());
  auto proc = Make("qreK_AssemblyMeshProc");
  proc->Install();
  EXPECT_TRUE(proc->IsEnded());
  std::vector<std::string> const lines = Texts(wip_Record::VERBOSE);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\nAssembly mesh: ");
  EXPECT_EQ(lines[1].rfind("   Number of nodes: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("   Number of elements: ", 0), 0u);
  cmdC_GetWIP()->ClearRecords();
  Show(&Part());
  auto onPart = Make("qreK_AssemblyMeshProc");
  onPart->Install();
  EXPECT_TRUE(Texts(wip_Record::VERBOSE).empty());
}

TEST_F(qre_Proc, APartPrintsItsReportOrSaysItHasNoMesh) {
  Show(&Part());
  auto proc = Make("qreK_PartMeshProc");
  proc->Install();
  EXPECT_TRUE(proc->IsEnded());
  std::vector<std::string> const lines = Texts(wip_Record::VERBOSE);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "\nPart: Part-1");
  Show(&PartNamed("Bare"));
  auto bare = Make("qreK_PartMeshProc");
  bare->Install();
  EXPECT_EQ(ErrorText(*bare), "There is no mesh available to query.");
  bare->CurrentStep()->Done();
  EXPECT_TRUE(bare->IsEnded());
}

TEST_F(qre_Proc, AnAssemblyOfSeveralInstancesPicksThemOneAfterTheOther) {
  Show(&Assembly());
  auto proc = Make("qreK_PartMeshProc");
  proc->Install();
  auto* pick = dynamic_cast<modC_PickStep*>(proc->CurrentStep());
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->getPrompt().Std(), "Select the part instance to be queried");
  EXPECT_TRUE(Texts(wip_Record::VERBOSE).empty());
  Pick(*proc, {{gdy_ELEMENT_HIT, InstanceId("Part-1-2")}});
  std::vector<std::string> const lines = Texts(wip_Record::VERBOSE);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "\nPart instance: Part-1-2");
  // The pick starts again; an instance without a mesh is an error.
  Pick(*proc, {{gdy_FACE_HIT, bareInstance}});
  EXPECT_EQ(ErrorText(*proc), "The part instance has no mesh.");
}

TEST_F(qre_Proc, InstancePositionsComeGeometryPicksFirstEachInstanceOnce) {
  Show(&Assembly());
  auto proc = Make("qreK_InstanceProc");
  proc->Install();
  ASSERT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select an instance to query its position");
  int const a = InstanceId("Part-1-1"), b = InstanceId("Part-1-2");
  Pick(*proc, {{gdy_NODE_HIT, b}, {gdy_FACE_HIT, a}, {gdy_ELEMENT_HIT, a}, {gdy_EDGE_HIT, bareInstance}});
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "pi = a.instances['Part-1-1']\npi.getPosition()");
  EXPECT_EQ(sent[1], "pi = a.instances['Bare-1']\npi.getPosition()");
  EXPECT_EQ(sent[2], "pi = a.instances['Part-1-2']\npi.getPosition()");
  // Then the pick again.
  EXPECT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
}

TEST_F(qre_Proc, AnInstanceNameWithAQuoteStaysOneStringLiteral) {
  Show(&Assembly());
  qreK_CommandObj writer;
  writer.InstancePosition("It's \"odd\"\\");
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "pi = a.instances['It\\'s \"odd\"\\\\']\npi.getPosition()");
}

TEST_F(qre_Proc, ContactSearchWritesTheAnglesOnlyWhenNotZero) {
  Show(&Assembly());
  qreK_CommandObj writer;
  cow_List<cow_String> names;
  names.Append("B-1");
  names.Append("A-1");
  writer.ContactSearch(2, names, 0.1, 0.0);
  writer.ContactSearch(1, names, 0.5, 30.0);
  writer.ContactSearch(7, names, 0.1, 0.0);
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0],
            "a._findContact(searchDomain=('B-1', 'A-1'), searchDomainType=MESH, separationTolerance=0.1, "
            "createSets=True)");
  EXPECT_EQ(sent[1],
            "a._findContact(searchDomain=('B-1', 'A-1'), searchDomainType=GEOMETRY, separationTolerance=0.5, "
            "extendByAngle=30.0, createSets=True)");
  EXPECT_NE(sent[2].find("searchDomainType=HYBRID"), std::string::npos);
  // Unbound (no scene): nothing.
  gcu_SetCurrentScene(nullptr);
  writer.ContactSearch(2, names, 0.1, 0.0);
  EXPECT_EQ(Sent().size(), 3u);
}

// The contact search through its four steps: the mode, the instances in
// pick order, the tolerance and the angle; then one command and the end.
TEST_F(qre_Proc, ContactSearchAsksFourStepsAndIssuesOneCommand) {
  Show(&Assembly());
  struct Case {
    char const* name;
    int choice;           // 0-based list position
    char const* tolerance;  // typed ("" keeps 0.1)
    char const* angle;      // typed ("" keeps 0)
    char const* expected;
  } const cases[] = {
      {"MeshDefaults", 1, "", "",
       "a._findContact(searchDomain=('Part-1-2', 'Part-1-1'), searchDomainType=MESH, separationTolerance=0.1, "
       "createSets=True)"},
      {"GeometryAngle30", 0, "0.25", "30",
       "a._findContact(searchDomain=('Part-1-2', 'Part-1-1'), searchDomainType=GEOMETRY, "
       "separationTolerance=0.25, extendByAngle=30.0, createSets=True)"},
  };
  int const a = InstanceId("Part-1-1"), b = InstanceId("Part-1-2");
  for (Case const& c : cases) {
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
    auto proc = Make("qreK_FindContactProc");
    proc->Install();
    auto* combo = dynamic_cast<modC_ComboStep*>(proc->CurrentStep());
    ASSERT_NE(combo, nullptr) << c.name;
    EXPECT_EQ(combo->getPrompt().Std(), "Select search mode");
    ASSERT_EQ(combo->Items().Length(), 2);
    EXPECT_EQ(combo->Items()[0].Std(), "Geometry Based Search");
    EXPECT_EQ(combo->Items()[1].Std(), "Mesh Based Search");
    EXPECT_EQ(combo->Choice(), 1);
    cow_List<int> choice;
    choice.Append(c.choice);
    combo->Select(choice);
    combo->Done();
    auto* pick = dynamic_cast<psl_BasicPickStep*>(proc->CurrentStep());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->getPrompt().Std(), "Select instances to find contact");
    EXPECT_EQ(pick->PicksBodies(), c.choice == 0) << c.name;
    EXPECT_EQ(pick->PicksMesh(), c.choice == 1) << c.name;
    int const kind = c.choice == 0 ? gdy_FACE_HIT : gdy_ELEMENT_HIT;
    Pick(*proc, {{kind, b}, {kind, a}});
    auto* tolerance = dynamic_cast<modC_FloatStep*>(proc->CurrentStep());
    ASSERT_NE(tolerance, nullptr);
    EXPECT_EQ(tolerance->getPrompt().Std(), "Enter search Tolerance");
    EXPECT_EQ(tolerance->RealUpperBound(), 1000000.0);
    EXPECT_THROW(tolerance->SetText("-1"), omu_ValueErrorException);
    tolerance->SetText(c.tolerance);
    tolerance->Done();
    auto* angle = dynamic_cast<modC_FloatStep*>(proc->CurrentStep());
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->getPrompt().Std(), "Enter angle by which to extend selection");
    EXPECT_THROW(angle->SetText("181"), omu_ValueErrorException);
    angle->SetText(c.angle);
    angle->Done();
    EXPECT_TRUE(proc->IsEnded()) << c.name;
    EXPECT_EQ(Sent(), std::vector<std::string>{c.expected}) << c.name;
  }
}

TEST_F(qre_Proc, ContactSearchNeedsAnInstanceAndEndsOnAnEmptyPick) {
  Show(&PartNamed("Bare"));
  auto none = Make("qreK_FindContactProc");
  none->Install();
  EXPECT_EQ(ErrorText(*none),
            "The assembly does not contain any instances.\n\nYou must create at least one instance in the \nassembly "
            "before you can access this function.");
  Show(&Assembly());
  auto proc = Make("qreK_FindContactProc");
  proc->Install();
  proc->CurrentStep()->Done();
  Pick(*proc, {});
  EXPECT_TRUE(proc->IsEnded());
  EXPECT_TRUE(Sent().empty());
}

// A part whose mesh holds a preview triangle, a preview quadrilateral, a
// labelled quadratic hexahedron and an unlabelled shell quadrilateral.
class qre_ElementProc : public qre_Proc {
protected:
  void SetUp() override {
    qre_Proc::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "Mixed");
    auto nodes = std::make_unique<bme_NodeData>();
    for (int i = 0; i < 20; ++i) nodes->Append(i, 0.0, 0.0, 501 + i);
    auto elements = std::make_unique<bme_ElementData>();
    auto add = [&](char const* type, int label) {
      auto cls = std::make_unique<bme_ElementClass>(type);
      std::vector<int> row(std::size_t(cls->NumNodesPerElement()));
      for (std::size_t k = 0; k < row.size(); ++k) row[k] = int(row.size() - 1 - k);
      cls->Append(row.data(), label);
      elements->AddClass(std::move(cls));
    };
    add("S3", 11);
    add("S4R", 12);
    add("C3D20R", 101);
    add("S4R", 0);
    auto* mesh = new msh_Mesh3D(ftr_OWNER_ID, std::move(nodes), std::move(elements));
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* preview = dfl->Append(std::make_unique<msh_DFace>(nullptr));
    preview->Append(0);
    preview->Append(1);
    preview->SetPreview(true);
    mesh->SetDfl(std::move(dfl));
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), std::shared_ptr<gme_Mesh const>(mesh))));
    bas_Basis::Replace(mdb);
    Show(&PartNamed("Mixed"));
  }
};

TEST_F(qre_ElementProc, EachPickedElementPrintsItsKindAndNodeLabels) {
  auto proc = Make("qreK_ElementProc");
  proc->Install();
  ASSERT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select the element to be queried");
  auto* step = dynamic_cast<modC_PickStep*>(proc->CurrentStep());
  gdy_CompositeHitSet hits;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, int(ftr_OWNER_ID));
  for (int e : {0, 1, 2, 3}) hit->AddHit(e);
  hits.AddCompositeHit(std::move(hit));
  step->SetPicks(hits);
  step->Done();
  std::vector<std::string> const lines = Texts(wip_Record::VERBOSE);
  std::string hex = "   Nodal connectivity: ";
  for (int n = 19; n >= 0; --n) hex += std::to_string(501 + n) + (n > 0 ? ", " : "");
  std::vector<std::string> const expected = {
      "\nElement 11: Tri boundary",        "   Nodal connectivity: 503, 502, 501",
      "\nElement 12: Quad boundary",       "   Nodal connectivity: 504, 503, 502, 501",
      "\nElement 101: Quadratic hexahedron, type C3D20R", hex,
      "\nElement 4: Linear quadrilateral, type S4R",      "   Nodal connectivity: 504, 503, 502, 501"};
  EXPECT_EQ(lines, expected);
  // The pick starts again.
  EXPECT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
  EXPECT_FALSE(proc->IsEnded());
}

TEST_F(qre_ElementProc, APartWithoutMeshHasNoElementsToQuery) {
  Show(&PartNamed("Bare"));
  auto proc = Make("qreK_ElementProc");
  proc->Install();
  EXPECT_EQ(ErrorText(*proc), "There are no elements available to query.");
}

// Two bow-tie faces (each invalid), and triangular prisms with one corner
// of the given angle.
TopoDS_Shape BowTies() {
  TopoDS_Compound two;
  BRep_Builder b;
  b.MakeCompound(two);
  for (double z : {0.0, 5.0}) {
    BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, z), gp_Pnt(1, 1, z), gp_Pnt(1, 0, z), gp_Pnt(0, 1, z), true);
    b.Add(two, BRepBuilderAPI_MakeFace(p.Wire(), true).Face());
  }
  return two;
}
TopoDS_Shape Prism(double degrees) {
  double const a = degrees * 3.141592653589793 / 180.0;
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10 * std::cos(a), 10 * std::sin(a), 0), true);
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire()).Face(), gp_Vec(0, 0, 2)).Shape();
}

// The geometry diagnostics on the fixture's box part, its dialog answered
// with the ten switches and the ten thresholds; beside it parts of invalid
// faces and of sharp corners, reached from Python by their paths.
class qre_GeomAspects : public qre_Proc {
protected:
  void SetUp() override {
    qre_Proc::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    struct Made {
      char const* name;
      TopoDS_Shape shape;
    } const made[] = {{"BowTies", BowTies()}, {"Sharp29", Prism(29)}, {"Sharp31", Prism(31)}};
    for (Made const& m : made) {
      ftr_PrimaryObject& part = tst_AddPart(mdb, m.name);
      ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
          &part.GetFeatureList(), std::make_shared<gml_GeometricModel const>(m.shape))));
    }
    bas_Basis::Replace(mdb);
    model_ = sesK_SessionState::Instance().CurrentModelName();
    object_ = sesK_SessionState::Instance().CurrentObjectName();
    sesK_SessionState::Instance().SetCurrent("Model-1", "Part-1");
    Show(&Part());
  }
  void TearDown() override {
    sesK_SessionState::Instance().SetCurrent(model_, object_);
    qre_Proc::TearDown();
  }
  cow_String model_, object_;
  // Shows the part under its scripting path, so that commands reach it.
  void ShowByPath(char const* name) {
    sesK_SessionState::Instance().SetCurrent("Model-1", name);
    omu_Shortcut models(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
    omu_Shortcut model(omu_SimpleDictShortcutImpl(models, cow_String("Model-1")));
    omu_Shortcut part(omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(model, "parts")), cow_String(name)));
    // The scene shows the part a command leaves, as the host's does.
    std::string const shown = name;
    auto current = [shown] {
      return const_cast<ftr_PrimaryObject*>(static_cast<ftr_PrimaryObject const*>(
          bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(shown.c_str())));
    };
    command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, part);
    command_->SetPrimaryObjectSource(current);
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource(current);
    // The host names the shown object by its variable.
    ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand(
        (std::string("p = mdb.models['Model-1'].parts['") + name + "']\n").c_str(), false));
  }
  // Applies the dialog with the checks switched on and their values.
  static void Apply(modC_Procedure& p, std::vector<std::pair<int, double>> const& checks) {
    auto* dialog = dynamic_cast<modC_DialogStep*>(p.CurrentStep());
    ASSERT_NE(dialog, nullptr);
    std::vector<int> on(10, 0);
    std::vector<double> values(10, 0.0);
    for (auto const& [index, value] : checks) {
      on[std::size_t(index)] = 1;
      values[std::size_t(index)] = value;
    }
    auto t = std::make_shared<omu_PrimTuple>(20);
    for (int v : on) t->Put(v);
    for (double v : values) t->Put(v);
    cmdC_GetWIP()->ClearRecords();
    dialog->SetValues(t);
    p.ValueChangedHook(dialog);
  }
};

TEST_F(qre_GeomAspects, ABoxReportsWhatItHasAndHasNot) {
  auto proc = Make("qreK_QueryGeomAspectsProc");
  ASSERT_NE(proc, nullptr);
  proc->Install();
  auto* dialog = dynamic_cast<modC_DialogStep*>(proc->CurrentStep());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->FormName().Std(), "qreG_QueryGeomAspectsForm");
  EXPECT_EQ(dialog->getPrompt().Std(), "Select a geometry diagnostic tool");
  auto& query = dynamic_cast<qreK_QueryGeomAspectsProc&>(*proc);

  Apply(*proc, {{qreK_QueryGeomAspectsProc::FREE_EDGES, 0}});
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{"\nThe geometry in the part \"Part-1\" has no free edges."});
  EXPECT_EQ(Texts(wip_Record::MILESTONE), std::vector<std::string>{"Checking geometry for free edges..."});
  EXPECT_TRUE(query.Found().empty());

  Apply(*proc, {{qreK_QueryGeomAspectsProc::INVALID, 1}, {qreK_QueryGeomAspectsProc::SOLID_CELLS, 0},
                {qreK_QueryGeomAspectsProc::SHELL_FACES, 0}, {qreK_QueryGeomAspectsProc::WIRE_EDGES, 0}});
  EXPECT_EQ(Texts(wip_Record::DISPLAY),
            (std::vector<std::string>{"\nThe part \"Part-1\" has no invalid entities.",
                                      "\nThe geometry in the part \"Part-1\" has no shell faces.",
                                      "\nThe geometry in the part \"Part-1\" has no wire edges."}));
  EXPECT_EQ(Texts(wip_Record::VERBOSE), std::vector<std::string>{"\n1 solid cells were found and highlighted."});
  ASSERT_EQ(query.Found().size(), 1u);

  // Every corner of the box is a right angle: below 100 degrees, all six
  // faces; below 80, none.
  Apply(*proc, {{qreK_QueryGeomAspectsProc::SMALL_ANGLES, 100}});
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            std::vector<std::string>{
                "\n6 faces with face corner angle less than\nthe specified angle were found and highlighted."});
  Apply(*proc, {{qreK_QueryGeomAspectsProc::SMALL_ANGLES, 80}});
  EXPECT_EQ(Texts(wip_Record::DISPLAY),
            std::vector<std::string>{
                "\nThe geometry in the part \"Part-1\" has no face corner angle less than the specified angle."});
  // Nothing found: no set.
  query.CreateSet("Set-1");
  EXPECT_EQ(ErrorText(*proc), "There is no geometry to place in this set");
  EXPECT_TRUE(Sent().empty());
}

// Invalid faces: counted by kind (faces, edges, vertices, each singular
// or plural), reported at level 1 with the validity warning text, and at
// level 2 without it but with the notice.
TEST_F(qre_GeomAspects, InvalidEntitiesAreCountedByKindAndLevelTwoAddsTheNotice) {
  Show(&PartNamed("BowTies"));
  sesK_SessionState::Instance().SetCurrent("Model-1", "BowTies");
  auto proc = Make("qreK_QueryGeomAspectsProc");
  proc->Install();
  auto& query = dynamic_cast<qreK_QueryGeomAspectsProc&>(*proc);
  Apply(*proc, {{qreK_QueryGeomAspectsProc::INVALID, 1}});
  ASSERT_GE(query.Found().size(), 2u);
  int faces = 0, edges = 0, vertices = 0;
  for (gml_GeometricComponent const* c : query.Found()) {
    faces += c->Kind() == gml_FaceKind;
    edges += c->Kind() == gml_EdgeKind;
    vertices += c->Kind() == gml_VertexKind;
  }
  EXPECT_EQ(faces, 2);
  std::string list;
  auto add = [&](int n, char const* one, char const* many) {
    if (n == 0) return;
    if (!list.empty()) list += ", ";
    list += std::to_string(n) + " " + (n == 1 ? one : many);
  };
  add(faces, "face", "faces");
  add(edges, "edge", "edges");
  add(vertices, "vertex", "vertices");
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            std::vector<std::string>{"\n" + std::to_string(query.Found().size()) + " invalid entities (" + list +
                                     ") were found and highlighted."});
  std::vector<std::string> const shown = Texts(wip_Record::DISPLAY);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("\nThe part \"BowTies\" ", 0), 0u) << shown[0];
  EXPECT_EQ(dynamic_cast<modC_DialogStep*>(proc->CurrentStep()) != nullptr, true);

  Apply(*proc, {{qreK_QueryGeomAspectsProc::INVALID, 2}});
  EXPECT_TRUE(Texts(wip_Record::DISPLAY).empty());
  EXPECT_FALSE(query.Found().empty());
  EXPECT_EQ(ErrorText(*proc, qreK_QueryGeomAspectsProc::NOTICE_STEP),
            "The query was done using the \"Errors and Warnings\" setting.\nThis query highlights entities which report "
            "warnings\nin ACIS in addition to invalid entities. \n\nShape feature creation, partitioning, and the "
            "other meshing \nfunctions may fail on such geometry.\n\nTo query the part's validity, use the \"Errors\" "
            "setting.");
  proc->CurrentStep()->Done();
  EXPECT_NE(dynamic_cast<modC_DialogStep*>(proc->CurrentStep()), nullptr);
}

// The full check sends checkGeometry on the part's path, which runs in
// Python and hands the invalid entities back; geometry that was valid and
// is not any more asks whether to ignore it, and Yes sends setValues.
TEST_F(qre_GeomAspects, TheFullCheckAsksTheHostAndOffersToIgnoreTheInvalidity) {
  ShowByPath("Part-1");
  {
    auto proc = Make("qreK_QueryGeomAspectsProc");
    proc->Install();
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
    Apply(*proc, {{qreK_QueryGeomAspectsProc::INVALID, 1}, {qreK_QueryGeomAspectsProc::FULL_CHECK, 0}});
    EXPECT_EQ(Sent(), std::vector<std::string>{"p.checkGeometry()"});
    EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{"\nThe part \"Part-1\" has no invalid entities."});
    EXPECT_TRUE(Texts(wip_Record::MILESTONE).empty());
    EXPECT_EQ(qreK_GetInvalidEntsList(), nullptr);
  }
  ShowByPath("BowTies");
  auto proc = Make("qreK_QueryGeomAspectsProc");
  proc->Install();
  auto& query = dynamic_cast<qreK_QueryGeomAspectsProc&>(*proc);
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  Apply(*proc, {{qreK_QueryGeomAspectsProc::INVALID, 1}, {qreK_QueryGeomAspectsProc::FULL_CHECK, 0}});
  EXPECT_EQ(Sent(), std::vector<std::string>{"p.checkGeometry()"});
  // The host's answer, read back: the same entities as the geometry's own check.
  std::vector<gml_GeometricComponent*> own;
  brp_ConstGetGM(PartNamed("BowTies").ConstGetFeatureList().ConstEvaluatedRep(), int(ftr_OWNER_ID))
      ->GetInvalidEntityList(own, false, 0, false);
  ASSERT_EQ(query.Found().size(), own.size());
  ASSERT_FALSE(own.empty());
  auto* warning = dynamic_cast<modC_WarningStep*>(proc->CurrentStep());
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->StepId(), qreK_QueryGeomAspectsProc::VALIDITY_STEP);
  EXPECT_EQ(warning->Message().Std(), "The geometry has become invalid.\n\nDo you want to ignore the part's invalidity?");
  warning->Press(0);
  warning->Done();
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  // (The part's setValues is the host's; it is not served here.)
  EXPECT_EQ(sent[1], "p.setValues(geometryValidity=True)");
}

// The small-angle threshold is given in degrees and reaches the geometry in
// radians: 30 finds the corners of 29 degrees and not those of 31.
TEST_F(qre_GeomAspects, ASmallAngleThresholdIsTakenInDegrees) {
  for (auto const& [part, found] : {std::pair<char const*, bool>{"Sharp29", true}, {"Sharp31", false}}) {
    Show(&PartNamed(part));
    sesK_SessionState::Instance().SetCurrent("Model-1", part);
    auto proc = Make("qreK_QueryGeomAspectsProc");
    proc->Install();
    Apply(*proc, {{qreK_QueryGeomAspectsProc::SMALL_ANGLES, 30}});
    if (found)
      EXPECT_EQ(Texts(wip_Record::VERBOSE),
                std::vector<std::string>{
                    "\n2 faces with face corner angle less than\nthe specified angle were found and highlighted."});
    else
      EXPECT_EQ(Texts(wip_Record::DISPLAY),
                std::vector<std::string>{std::string("\nThe geometry in the part \"") + part +
                                         "\" has no face corner angle less than the specified angle."});
  }
}

TEST_F(qre_GeomAspects, AnAssemblyOfSeveralInstancesPicksOneThenClosingEnds) {
  Show(&Assembly());
  auto proc = Make("qreK_QueryGeomAspectsProc");
  proc->Install();
  auto* pick = dynamic_cast<modC_PickStep*>(proc->CurrentStep());
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->StepId(), 3);
  EXPECT_EQ(pick->getPrompt().Std(), "Select the part instance to be queried");
  int const b = InstanceId("Part-1-2");
  Pick(*proc, {{gdy_FACE_HIT, b}});
  auto& query = dynamic_cast<qreK_QueryGeomAspectsProc&>(*proc);
  EXPECT_EQ(query.InstanceId(), unsigned(b));
  Apply(*proc, {{qreK_QueryGeomAspectsProc::FREE_EDGES, 0}});
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{"\nThe geometry in the instance has no free edges."});
  proc->CurrentStep()->Done();
  EXPECT_TRUE(proc->IsEnded());
}

TEST_F(qre_GeomAspects, FoundEntitiesBecomeAGeometrySet) {
  auto proc = Make("qreK_QueryGeomAspectsProc");
  proc->Install();
  auto& query = dynamic_cast<qreK_QueryGeomAspectsProc&>(*proc);
  Apply(*proc, {{qreK_QueryGeomAspectsProc::SMALL_FACES, 1e9}});
  ASSERT_EQ(query.Found().size(), 6u);
  query.CreateSet("Set-1");
  std::vector<std::string> const sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "p.Set(faces=faces, name='Set-1')");
  // The dialog's answer that follows making the set keeps the procedure.
  proc->CurrentStep()->Done();
  EXPECT_FALSE(proc->IsEnded());
}

}  // namespace

namespace {

// The diagnostics on CAD-made parts, each count checked against one found
// here from the shape alone: free edges (edge uses over the faces), short
// edges and small faces (lengths and areas by BRepGProp, thresholds
// halfway between two measures so that no entity sits on one), solid cells.
class qre_GeomAspectsReal : public qre_GeomAspects, public ::testing::WithParamInterface<char const*> {};

double Between(std::vector<double> measures, double fraction) {
  std::sort(measures.begin(), measures.end());
  measures.erase(std::unique(measures.begin(), measures.end(),
                             [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); }),
                 measures.end());
  if (measures.size() < 2) return measures.empty() ? 1.0 : 2.0 * measures[0];
  std::size_t const i = std::min(measures.size() - 2, std::size_t(fraction * double(measures.size() - 1)));
  return 0.5 * (measures[i] + measures[i + 1]);
}

TEST_P(qre_GeomAspectsReal, CountsAgreeWithTheShapesOwn) {
  TST_REAL_PART_OR_SKIP(path, GetParam());
  TopoDS_Shape const shape = cax_ReadBodyFile(path);
  ASSERT_FALSE(shape.IsNull());
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& added = tst_AddPart(mdb, "Real");
  ASSERT_TRUE(added.GetFeatureList().RegenerateFeatureAndAppend(
      std::make_unique<tst_ModelFeature>(&added.GetFeatureList(), std::make_shared<gml_GeometricModel const>(shape))));
  bas_Basis::Replace(mdb);
  Show(&PartNamed("Real"));
  sesK_SessionState::Instance().SetCurrent("Model-1", "Real");

  TopTools_IndexedMapOfShape edges, faces, solids;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  std::vector<int> uses(std::size_t(edges.Extent()), 0);
  for (int f = 1; f <= faces.Extent(); ++f)
    for (TopExp_Explorer x(faces(f), TopAbs_EDGE); x.More(); x.Next()) ++uses[std::size_t(edges.FindIndex(x.Current()) - 1)];
  std::vector<double> lengths, areas;
  int freeEdges = 0;
  for (int e = 1; e <= edges.Extent(); ++e) {
    if (BRep_Tool::Degenerated(TopoDS::Edge(edges(e)))) continue;
    freeEdges += uses[std::size_t(e - 1)] == 1;
    GProp_GProps p;
    BRepGProp::LinearProperties(edges(e), p);
    lengths.push_back(p.Mass());
  }
  for (int f = 1; f <= faces.Extent(); ++f) {
    GProp_GProps p;
    BRepGProp::SurfaceProperties(faces(f), p);
    areas.push_back(p.Mass());
  }
  double const shortLength = Between(lengths, 0.3), smallArea = Between(areas, 0.3);
  auto below = [](std::vector<double> const& v, double bound) {
    return int(std::count_if(v.begin(), v.end(), [bound](double x) { return x < bound; }));
  };
  struct Case {
    int check;
    double value;
    int want;
    char const* none;
    char const* found;
  } const cases[] = {
      {qreK_QueryGeomAspectsProc::FREE_EDGES, 0, freeEdges, "has no free edges.", "free edges"},
      {qreK_QueryGeomAspectsProc::SHORT_EDGES, shortLength, below(lengths, shortLength), "", "short edges"},
      {qreK_QueryGeomAspectsProc::SMALL_FACES, smallArea, below(areas, smallArea), "", "small faces"},
      {qreK_QueryGeomAspectsProc::SOLID_CELLS, 0, solids.Extent(), "has no solid cells.", "solid cells"},
  };
  auto proc = Make("qreK_QueryGeomAspectsProc");
  proc->Install();
  auto& query = dynamic_cast<qreK_QueryGeomAspectsProc&>(*proc);
  for (Case const& c : cases) {
    Apply(*proc, {{c.check, c.value}});
    EXPECT_EQ(int(query.Found().size()), c.want) << c.found;
    if (c.want == 0)
      EXPECT_EQ(Texts(wip_Record::DISPLAY),
                std::vector<std::string>{std::string("\nThe geometry in the part \"Real\" ") + c.none})
          << c.found;
    else
      EXPECT_EQ(Texts(wip_Record::VERBOSE), std::vector<std::string>{"\n" + std::to_string(c.want) + " " + c.found +
                                                                     " were found and highlighted."});
  }
  EXPECT_GT(below(lengths, shortLength), 0);
  EXPECT_GT(below(areas, smallArea), 0);
}

INSTANTIATE_TEST_SUITE_P(RealParts, qre_GeomAspectsReal,
                         ::testing::Values("mal_tige.brep", "linkrods.step", "screw.step"));

}  // namespace
