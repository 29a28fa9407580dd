// The skin and stringer procedures of the mode factory "rft", run headless
// through the driver on the region fixture (a meshed box part "Part-1", an
// orphan-mesh part "Mesh-1" of two hexahedra): refusals in the error form,
// the picks kept per modelling space, generated names and the count step,
// the command text delivered and run by the real interpreter against the
// model, the native mesh and its dialog, sets chosen in place of picks,
// edits with their pre-selection, and cancel and back-up paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedModels.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "modC_Driver.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "pyt_InterpreterRole.h"
#include "rftK_CommandObj.h"
#include "rftK_ReinfProc.h"
#include "rftK_ReinfToolset.h"
#include "rgnF_Set.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_RegionToolset.h"
#include "rgnK_SelectRegionStep.h"
#include "rgnK_SelectSetStep.h"
#include "sesC_JournalOptions.h"
#include "tst_Embed.h"
#include "tst_Region.h"
#include "tst_SetChoice.h"
#include "tst_Support.h"

#include "../rgn/rgn_ProcFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

char const* const partPath = "mdb.models['Model-1'].parts['Part-1']";
char const* const meshPath = "mdb.models['Model-1'].parts['Mesh-1']";

char const* const procedures[] = {"rftK_SkinCreateProc", "rftK_StringerCreateProc", "rftK_SkinEditProc",
                                  "rftK_StringerEditProc"};

gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, 1000);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

gdy_CompositeHitSet operator+(gdy_CompositeHitSet a, gdy_CompositeHitSet const& b) {
  a.AddCompositeHitSet(b);
  return a;
}

std::set<int> Kinds(gdy_CompositeHitSet const& hits) {
  std::set<int> kinds;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) kinds.insert(hits.GetCompositeHit(i)->Kind());
  return kinds;
}

class ProcTest : public rgn_ProcFixture {
public:
  void SetUp() override {
    pyt_InterpreterRole::Instance().ResetNamespace();
    SetUpProc(std::string(), "rft_proc_test.jnl");
    if (!omi_Singleton<rftK_ReinfToolset>::Peek()) omi_Singleton<rftK_ReinfToolset>::Instance();
    rftK_ReinfProc::ResetSessionFlags();
    rgnK_SelectRegionStep::ResetPrimaryStep();
    Show("Part-1", partPath);
  }
  void TearDown() override {
    rgn_ProcFixture::TearDown();
    pyt_InterpreterRole::Instance().ResetNamespace();
  }
  // Shows the part; the viewport and its command object follow the model.
  void Show(char const* part, char const* path) {
    command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(path)));
    command_->SetPrimaryObjectSource(bas_CurrentPartSource("Model-1", part));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource(bas_CurrentPartSource("Model-1", part));
  }
  void ShowNothing() { scene_.SetPrimaryObject(nullptr); }
  void ShowScene() { gcu_SetCurrentScene(&scene_); }
  static void SetTheory(char const* part, int space, int type) {
    ftr_Theory theory;
    theory.space = space;
    theory.type = type;
    bas_Mdb mdb = bas_Basis::Fetch();
    mdb.GetModel("Model-1")->GetPart(part)->GetFeatureList().SetTheory(1000, theory);
    bas_Basis::Replace(mdb);
  }
  static void DropMesh(char const* part) {
    bas_Mdb mdb = bas_Basis::Fetch();
    mdb.GetModel("Model-1")->GetPart(part)->GetFeatureList().DeleteMesh(1000);
    bas_Basis::Replace(mdb);
  }
  // The box again, with its native mesh.
  static void AddNativeMesh() {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Part-1")->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_BoxFeature>(&list, true)));
    bas_Basis::Replace(mdb);
  }
  static bool HasNativeMesh() {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(
        bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Part-1")->ConstGetFeatureList(), 1000);
    return mesh && mesh->Origin() == gme_Mesh::Native && mesh->NumNodes() > 0;
  }
  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& expression) {
    return pyt_InterpreterRole::Instance().Evaluate(expression.c_str()).Std();
  }
  // The sorted entity indices of a skin's or stringer's member.
  static std::string Members(char const* path, char const* repository, char const* name, char const* member) {
    std::string key = std::string(member) == "elements" ? "label" : "index";
    return Eval("sorted(e." + key + " for e in " + path + "." + repository + "['" + name + "']." + member + ")");
  }
  static rftK_ReinfProc* Proc(modC_Driver& d) { return dynamic_cast<rftK_ReinfProc*>(d.Procedure()); }
  static std::shared_ptr<omu_PrimTuple const> Choose(rgnK_SelectSetStep const& step, char const* name) {
    return tst_ChooseSet(step, 0, name);
  }
  static std::shared_ptr<omu_PrimTuple const> Answer(bool askAgain) {
    auto t = std::make_shared<omu_PrimTuple>(1);
    t->Put(askAgain);
    return t;
  }

};

// ---------------------------------------------------------------- refusals

struct Refusal {
  char const* name;
  std::function<void(ProcTest&)> prepare;
  char const* message;
};

TEST_F(ProcTest, RefusalsShowTheErrorFormAndEndTheModeWhenItCloses) {
  std::vector<Refusal> rows = {
      {"no part shown", [](ProcTest& t) { t.ShowNothing(); }, "No Part exists."},
      {"no scene", [](ProcTest&) { gcu_SetCurrentScene(nullptr); }, "No Part exists."},
      {"Eulerian", [](ProcTest&) { SetTheory("Part-1", 2000, 4004); },
       "Reinforcements cannot be created on Eulerian parts"},
      {"discrete rigid", [](ProcTest&) { SetTheory("Part-1", 2000, 4002); },
       "Reinforcements cannot be created on Rigid parts"},
      {"analytic rigid", [](ProcTest&) { SetTheory("Part-1", 2000, 4003); },
       "Reinforcements cannot be created on Rigid parts"},
      {"nothing evaluated",
       [](ProcTest& t) {
         ASSERT_TRUE(Run("mdb.models['Model-1'].Part(name='Empty')"));
         t.Show("Empty", "mdb.models['Model-1'].parts['Empty']");
       },
       "There is no geometry or mesh.\nPlease create some before creating a reinforcement."},
  };
  bas_Mdb const saved = bas_Basis::Fetch();
  for (Refusal const& row : rows) {
    for (char const* mode : procedures) {
      SCOPED_TRACE(std::string(row.name) + " / " + mode);
      bas_Basis::Replace(saved);
      Show("Part-1", partPath);
      ShowScene();
      row.prepare(*this);
      int delivered = Delivered().Length();
      omu_PrimString name("Skin-1");
      modC_Driver d;
      ASSERT_TRUE(d.StartMode("rft", mode, &name));
      ASSERT_TRUE(d.IsRunning());
      EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
      EXPECT_EQ(d.StepId(), 501);
      ASSERT_NE(d.StepAs<modC_ErrorStep>(), nullptr);
      EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), row.message);
      d.Done();
      EXPECT_TRUE(d.IsEnded());
      EXPECT_FALSE(d.WasCancelled());
      EXPECT_EQ(Delivered().Length(), delivered);
    }
  }
}

TEST_F(ProcTest, StringersAreRefusedOnAnAxisymmetricPartWhileSkinsTakeEdges) {
  for (char const* part : {"Part-1", "Mesh-1"}) {
    SetTheory(part, 2002, 4001);
    Show(part, std::string(part) == "Part-1" ? partPath : meshPath);
    for (char const* mode : {"rftK_StringerCreateProc", "rftK_StringerEditProc"}) {
      SCOPED_TRACE(std::string(part) + " / " + mode);
      int delivered = Delivered().Length();
      omu_PrimString name("T1");
      modC_Driver d;
      ASSERT_TRUE(d.StartMode("rft", mode, &name));
      EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
      EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Stringers cannot be created on axisymmetric parts");
      d.Done();
      EXPECT_TRUE(d.IsEnded());
      EXPECT_EQ(Delivered().Length(), delivered);
    }
  }
  // A skin on the axisymmetric box is made of its edges.
  DropMesh("Part-1");
  Show("Part-1", partPath);
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
  EXPECT_TRUE(Proc(d)->RegionStep()->GetPickEntityStep()->PickFlags() & modC_PICK_EDGES);
  d.Pick(Hits(gdy_EDGE_HIT, {1, 2}) + Hits(gdy_FACE_HIT, {1}));
  EXPECT_EQ(Members(partPath, "skins", "Skin-1", "edges"), "[0, 1]");
  EXPECT_EQ(Eval(std::string("len(") + partPath + ".skins['Skin-1'].faces)"), "0");
  // The procedure goes on with a fresh selection.
  EXPECT_EQ(d.StepId(), 1000);
}

// ---------------------------------------------------------------- filtering

// Every procedure kind, space and selection step, given one pick of each of
// the five kinds: the kinds kept.
struct FilterCase {
  char const* mode;
  int space;
  bool mesh;  // the orphan-mesh part (the mesh pick step)
  std::set<int> kept;
};

TEST_F(ProcTest, EachSpaceKeepsTheKindsItAllows) {
  std::vector<FilterCase> rows;
  for (char const* mode : procedures) {
    bool skin = std::string(mode).find("Skin") != std::string::npos;
    for (bool mesh : {false, true}) {
      rows.push_back({mode, 2000, mesh, skin ? std::set<int>{gdy_FACE_HIT, gdy_ELEMFACE_HIT}
                                             : std::set<int>{gdy_EDGE_HIT, gdy_ELEMEDGE_HIT}});
      rows.push_back({mode, 2001, mesh, skin ? std::set<int>{gdy_FACE_HIT, gdy_ELEMENT_HIT}
                                             : std::set<int>{gdy_EDGE_HIT, gdy_ELEMEDGE_HIT}});
      if (skin) rows.push_back({mode, 2002, mesh, std::set<int>{gdy_EDGE_HIT, gdy_ELEMEDGE_HIT}});
    }
  }
  ASSERT_EQ(rows.size(), 20u);
  gdy_CompositeHitSet all = Hits(gdy_FACE_HIT, {1}) + Hits(gdy_EDGE_HIT, {1}) + Hits(gdy_ELEMENT_HIT, {0}) +
                            Hits(gdy_ELEMFACE_HIT, {0}) + Hits(gdy_ELEMEDGE_HIT, {0});
  bas_Mdb const saved = bas_Basis::Fetch();
  for (FilterCase const& row : rows) {
    SCOPED_TRACE(std::string(row.mode) + " space " + std::to_string(row.space) + (row.mesh ? " mesh" : " geometry"));
    bas_Basis::Replace(saved);
    DropMesh("Part-1");
    char const* part = row.mesh ? "Mesh-1" : "Part-1";
    SetTheory(part, row.space, 4001);
    Show(part, row.mesh ? meshPath : partPath);
    int delivered = Delivered().Length();
    omu_PrimString name("Nope");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", row.mode, &name));
    rftK_ReinfProc* proc = Proc(d);
    EXPECT_EQ(proc->MeshPickStep() != nullptr, row.mesh);
    EXPECT_EQ(proc->RegionStep() != nullptr, !row.mesh);
    d.Pick(all);
    EXPECT_EQ(Kinds(proc->KeptHits()), row.kept);
    EXPECT_EQ(proc->KeptHitCount(), 2);
    // Kinds of both representations make no command.
    EXPECT_EQ(Delivered().Length(), delivered);
    d.Cancel();
  }
}

TEST_F(ProcTest, ElementFacesAloneOnAPlanarMeshPartAreRefusedAndTheSelectionComesBack) {
  SetTheory("Mesh-1", 2001, 4001);
  Show("Mesh-1", meshPath);
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
  EXPECT_EQ(d.Prompt().Std(), "Select entities on which to create a skin");
  EXPECT_TRUE(Proc(d)->MeshPickStep()->PickFlags() & modC_PICK_ELEMENTS);
  d.Pick(Hits(gdy_ELEMFACE_HIT, {0, 9}));
  EXPECT_EQ(d.FormName().Std(), "modG_InfoForm");
  EXPECT_EQ(d.StepId(), 301);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(),
            "A skin was not created because no appropriate elements have been selected.");
  d.Done();
  // Backed up to the selection, which still holds the picks.
  EXPECT_EQ(d.StepId(), 101);
  EXPECT_TRUE(d.FormName().IsEmpty());
  EXPECT_TRUE(Sent().empty());
  // Elements with the element faces: the elements are the skin.
  d.Pick(Hits(gdy_ELEMFACE_HIT, {0}) + Hits(gdy_ELEMENT_HIT, {1}));
  EXPECT_EQ(Eval(std::string("sorted(") + meshPath + ".skins.keys())"), "['Skin-1']");
  ASSERT_TRUE(Run(std::string("m = ") + meshPath + "\nm.Skin(name='Typed', elements=m.elements[1:2])"));
  EXPECT_EQ(Members(meshPath, "skins", "Skin-1", "elements"), Members(meshPath, "skins", "Typed", "elements"));
  d.Cancel();
}

struct NothingCase {
  char const* mode;
  int space;
  bool mesh;
  gdy_CompositeHitSet picks;
  char const* message;
};

TEST_F(ProcTest, PicksOfWhichNoneFitsSayWhy) {
  char const* faces = "A skin was not created because no appropriate faces have been selected.";
  char const* elements = "A skin was not created because no appropriate elements have been selected.";
  char const* edges = "A skin was not created because no appropriate edges have been selected.";
  char const* stringer = "A stringer was not created because no appropriate edges have been selected.";
  std::vector<NothingCase> rows = {
      {"rftK_SkinCreateProc", 2000, false, Hits(gdy_EDGE_HIT, {1}), faces},
      {"rftK_SkinCreateProc", 2000, true, Hits(gdy_ELEMENT_HIT, {0}), faces},
      {"rftK_SkinCreateProc", 2001, false, Hits(gdy_EDGE_HIT, {1}), faces},
      {"rftK_SkinCreateProc", 2001, true, Hits(gdy_ELEMFACE_HIT, {0}), elements},
      {"rftK_SkinCreateProc", 2002, false, Hits(gdy_FACE_HIT, {1}), edges},
      {"rftK_SkinCreateProc", 2002, true, Hits(gdy_ELEMENT_HIT, {0}), edges},
      {"rftK_StringerCreateProc", 2000, false, Hits(gdy_FACE_HIT, {1}), stringer},
      {"rftK_StringerCreateProc", 2001, true, Hits(gdy_ELEMFACE_HIT, {0}), stringer},
  };
  bas_Mdb const saved = bas_Basis::Fetch();
  for (NothingCase const& row : rows) {
    SCOPED_TRACE(std::string(row.mode) + " space " + std::to_string(row.space) + (row.mesh ? " mesh" : " geometry"));
    bas_Basis::Replace(saved);
    char const* part = row.mesh ? "Mesh-1" : "Part-1";
    SetTheory(part, row.space, 4001);
    Show(part, row.mesh ? meshPath : partPath);
    int delivered = Delivered().Length();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", row.mode));
    d.Pick(row.picks);
    EXPECT_EQ(d.FormName().Std(), "modG_InfoForm");
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), row.message);
    d.Done();
    EXPECT_TRUE(d.IsRunning());
    EXPECT_EQ(Delivered().Length(), delivered);
  }
  // The edit procedures stay at the finished selection without a message.
  bas_Basis::Replace(saved);
  Show("Part-1", partPath);
  omu_PrimString name("S1");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_SkinEditProc", &name));
  d.Pick(Hits(gdy_EDGE_HIT, {1}));
  EXPECT_TRUE(d.IsRunning());
  EXPECT_EQ(d.Step(), nullptr);
  EXPECT_TRUE(Sent().empty());
}

// ---------------------------------------------------------------- names and counts

TEST(UniqueNames, TheFirstCandidateOfWhichNoGeneratedNameIsTaken) {
  struct Row {
    char const* name;
    std::vector<std::pair<char const*, bool>> existing;  // name, skin
    int count;
    std::vector<std::string> expected;
  };
  std::vector<Row> rows = {
      {"none", {}, 1, {"Skin-1"}},
      {"none, two", {}, 2, {"Skin-1_0", "Skin-1_1"}},
      {"Skin-1 and Skin-2_1, one", {{"Skin-1", true}, {"Skin-2_1", true}}, 1, {"Skin-3"}},
      {"Skin-1 and Skin-2_1, three",
       {{"Skin-1", true}, {"Skin-2_1", true}},
       3,
       {"Skin-3_0", "Skin-3_1", "Skin-3_2"}},
      {"a layer name taken", {{"Skin-1", true}, {"Skin-2_1", true}, {"Skin-3_2", true}}, 3,
       {"Skin-4_0", "Skin-4_1", "Skin-4_2"}},
      {"a layer name beyond the count", {{"Skin-1_5", true}}, 3, {"Skin-1_0", "Skin-1_1", "Skin-1_2"}},
      {"a stringer's name", {{"Skin-1", false}}, 1, {"Skin-2"}},
      {"a padded number is another name", {{"Skin-1_00", true}}, 2, {"Skin-1_0", "Skin-1_1"}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ftr_FeatureList list;
    cow_List<gdy_Reinforcement> entries;
    int id = 10;
    for (auto const& e : row.existing) entries.Append(gdy_Reinforcement{id++, e.first, e.second});
    list.SetReinforcements(1000, entries);
    std::vector<std::string> names;
    for (cow_String const& n : rftK_CommandObj::UniqueNames(list, "Skin", row.count)) names.push_back(n.Std());
    EXPECT_EQ(names, row.expected);
  }
}

TEST(CommandObjKinds, EachTestAsksForAllHitsOfItsKindsAndNoneIsNotAll) {
  struct Row {
    char const* name;
    gdy_CompositeHitSet hits;
    bool facesOrEdges, mesh, edges, elementEdges;
  };
  std::vector<Row> rows = {
      {"empty", gdy_CompositeHitSet(), false, false, false, false},
      {"faces", Hits(gdy_FACE_HIT, {1}), true, false, false, false},
      {"edges", Hits(gdy_EDGE_HIT, {1}), true, false, true, false},
      {"faces and edges", Hits(gdy_FACE_HIT, {1}) + Hits(gdy_EDGE_HIT, {2}), true, false, false, false},
      {"cells", Hits(gdy_CELL_HIT, {1}), false, false, false, false},
      {"elements", Hits(gdy_ELEMENT_HIT, {0}), false, true, false, false},
      {"element faces", Hits(gdy_ELEMFACE_HIT, {0}), false, true, false, false},
      {"element edges", Hits(gdy_ELEMEDGE_HIT, {0}), false, true, false, true},
      {"nodes", Hits(gdy_NODE_HIT, {0}), false, false, false, false},
      {"element edges and edges", Hits(gdy_ELEMEDGE_HIT, {0}) + Hits(gdy_EDGE_HIT, {1}), false, false, false, false},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(rftK_CommandObj::AllFacesOrEdges(row.hits), row.facesOrEdges);
    EXPECT_EQ(rftK_CommandObj::AllMeshEntities(row.hits), row.mesh);
    EXPECT_EQ(rftK_CommandObj::AllEdges(row.hits), row.edges);
    EXPECT_EQ(rftK_CommandObj::AllElementEdges(row.hits), row.elementEdges);
  }
}

TEST_F(ProcTest, TwoLayersOnTwoFacesSendTheirSequencesThenTwoSkinCalls) {
  DropMesh("Part-1");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
  rftK_ReinfProc* proc = Proc(d);
  EXPECT_EQ(d.Prompt().Std(), "Select entities on which to create a skin");
  EXPECT_EQ(proc->RegionStep()->OptionButtonLabel().Std(), "Sets...");
  EXPECT_EQ(proc->RegionStep()->OptionButtonName().Std(), "Sets");
  EXPECT_EQ(proc->OptionsStep()->ControlNames(), cow_List<cow_String>::Of("Multiple Skins"));
  EXPECT_FALSE(proc->OptionsStep()->Toggle("Multiple Skins"));
  proc->OptionsStep()->SetToggle("Multiple Skins", true);
  d.Pick(Hits(gdy_FACE_HIT, {1, 2}));
  EXPECT_EQ(d.StepId(), 201);
  EXPECT_EQ(d.Prompt().Std(), "Number of skins:");
  EXPECT_EQ(d.StepAs<modC_IntStep>()->Label().Std(), "Number of layers");
  EXPECT_EQ(d.StepAs<modC_IntStep>()->Default().Std(), "1");
  d.Type("2");
  std::vector<std::string> expected = {
      std::string("p = ") + partPath + "\nf = p.faces\nfaces = f[0:2]\n",
      "p.Skin(faces=faces, name='Skin-1_0')",
      "p.Skin(faces=faces, name='Skin-1_1')",
  };
  EXPECT_EQ(Sent(), expected);
  std::vector<std::string> journalled;
  for (cow_String const& t : cmdK_CommandDeliveryRole::Instance().Journalled()) journalled.push_back(t.Std());
  ASSERT_GE(journalled.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(journalled.end() - 3, journalled.end()), expected);
  EXPECT_EQ(Eval(std::string("sorted(") + partPath + ".skins.keys())"), "['Skin-1_0', 'Skin-1_1']");
  ASSERT_TRUE(Run(std::string("q = ") + partPath + "\nq.Skin(name='Typed', faces=q.faces[0:2])"));
  for (char const* name : {"Skin-1_0", "Skin-1_1"})
    EXPECT_EQ(Members(partPath, "skins", name, "faces"), Members(partPath, "skins", "Typed", "faces")) << name;
  // The procedure goes on; the toggle and the count are those of the round.
  EXPECT_TRUE(d.IsRunning());
  EXPECT_TRUE(proc->OptionsStep()->Toggle("Multiple Skins"));
  d.Pick(Hits(gdy_FACE_HIT, {3}));
  EXPECT_EQ(d.StepAs<modC_IntStep>()->Default().Std(), "2");
  d.Type("");
  EXPECT_EQ(Eval(std::string("sorted(") + partPath + ".skins.keys())"),
            "['Skin-1_0', 'Skin-1_1', 'Skin-2_0', 'Skin-2_1', 'Typed']");
  d.Cancel();
  // The next create procedure starts with the toggle as the last one left it.
  modC_Driver next;
  ASSERT_TRUE(next.StartMode("rft", "rftK_SkinCreateProc"));
  EXPECT_TRUE(Proc(next)->OptionsStep()->Toggle("Multiple Skins"));
}

TEST_F(ProcTest, TheCountStepTakesOneToTheLargestIntegerAndNothingElse) {
  DropMesh("Part-1");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_StringerCreateProc"));
  Proc(d)->OptionsStep()->SetToggle("Multiple Stringers", true);
  d.Pick(Hits(gdy_EDGE_HIT, {1}));
  ASSERT_EQ(d.StepId(), 201);
  EXPECT_EQ(d.Prompt().Std(), "Number of stringers:");
  auto* count = d.StepAs<modC_IntStep>();
  EXPECT_EQ(count->LowerBound(), 1);
  EXPECT_EQ(count->UpperBound(), 2147483647);
  for (char const* refused : {"0", "-1", "2147483648", "1.5", "two", "1, 2"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(d.Type(refused), nex_Exception);
    EXPECT_EQ(d.StepId(), 201);
  }
  EXPECT_NO_THROW(count->SetText("2147483647"));
  EXPECT_EQ(count->Value(), 2147483647);
  EXPECT_TRUE(Sent().empty());
  d.Type("3");
  EXPECT_EQ(Eval(std::string("sorted(") + partPath + ".stringers.keys())"),
            "['Stringer-1_0', 'Stringer-1_1', 'Stringer-1_2']");
  EXPECT_EQ(Members(partPath, "stringers", "Stringer-1_2", "edges"), "[0]");
}

TEST_F(ProcTest, NewNamesStepOverTheSkinsThereAre) {
  DropMesh("Part-1");
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Skin(name='Skin-1', faces=p.faces[0:1])\n"
                  "p.Skin(name='Skin-2_1', faces=p.faces[1:2])"));
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
    d.Pick(Hits(gdy_FACE_HIT, {3}));
    EXPECT_EQ(Sent().back(), "p.Skin(faces=faces, name='Skin-3')");
    Proc(d)->OptionsStep()->SetToggle("Multiple Skins", true);
    d.Pick(Hits(gdy_FACE_HIT, {4}));
    d.Type("3");
  }
  EXPECT_EQ(Eval(std::string("sorted(") + partPath + ".skins.keys())"),
            "['Skin-1', 'Skin-2_1', 'Skin-3', 'Skin-4_0', 'Skin-4_1', 'Skin-4_2']");
  // A layer name already taken (Skin-3_2, by a rename) moves the candidate
  // on: Skin-3 would give it again, Skin-4 is taken by its layers.
  ASSERT_TRUE(Run(std::string(partPath) + ".skins.changeKey(fromName='Skin-3', toName='Skin-3_2')"));
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
  d.Pick(Hits(gdy_FACE_HIT, {5}));
  d.Type("3");
  EXPECT_TRUE(d.IsRunning());
  EXPECT_EQ(Eval(std::string("sorted(") + partPath + ".skins.keys())"),
            "['Skin-1', 'Skin-2_1', 'Skin-3_2', 'Skin-4_0', 'Skin-4_1', 'Skin-4_2', 'Skin-5_0', 'Skin-5_1', "
            "'Skin-5_2']");
  EXPECT_EQ(Texts(wip_Record::ERROR), std::vector<std::string>{});
}

// ---------------------------------------------------------------- the native mesh

TEST_F(ProcTest, TheFirstCreationAsksBeforeTheMeshGoesThenOnlyTheEditsAsk) {
  ASSERT_TRUE(HasNativeMesh());
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
    d.Pick(Hits(gdy_FACE_HIT, {1}));
    EXPECT_EQ(d.FormName().Std(), "modG_DeleteMeshWarningForm");
    EXPECT_EQ(d.StepId(), 401);
    EXPECT_EQ(d.Prompt().Std(), "Select an option from the dialog box");
    EXPECT_EQ(d.StepAs<modC_DialogStep>()->GetInitialValues()->AsString(0).Std(), "(2,)");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(HasNativeMesh());
    d.SubmitForm(Answer(false));
    EXPECT_FALSE(HasNativeMesh());
    EXPECT_EQ(Eval(std::string("sorted(") + partPath + ".skins.keys())"), "['Skin-1']");
    // A fresh selection; the mesh comes back and goes without a question.
    AddNativeMesh();
    d.Pick(Hits(gdy_FACE_HIT, {2}));
    EXPECT_EQ(d.StepId(), 1000);
    EXPECT_FALSE(HasNativeMesh());
    EXPECT_EQ(Eval(std::string("sorted(") + partPath + ".skins.keys())"), "['Skin-1', 'Skin-2']");
  }
  // Another create procedure does not ask either.
  AddNativeMesh();
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_StringerCreateProc"));
    d.Pick(Hits(gdy_EDGE_HIT, {1}));
    EXPECT_EQ(d.StepId(), 1000);
    EXPECT_FALSE(HasNativeMesh());
  }
  // The edit procedures keep asking until their own answer says no.
  for (bool askAgain : {true, false}) {
    SCOPED_TRACE(askAgain);
    AddNativeMesh();
    omu_PrimString name("Skin-1");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinEditProc", &name));
    d.Pick(Hits(gdy_FACE_HIT, {3}));
    EXPECT_EQ(d.FormName().Std(), "modG_DeleteMeshWarningForm");
    d.SubmitForm(Answer(askAgain));
    EXPECT_TRUE(d.IsEnded());
    EXPECT_FALSE(HasNativeMesh());
    EXPECT_EQ(Members(partPath, "skins", "Skin-1", "faces"), "[2]");
  }
  AddNativeMesh();
  omu_PrimString name("Stringer-1");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_StringerEditProc", &name));
  d.Pick(Hits(gdy_EDGE_HIT, {4}));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_FALSE(HasNativeMesh());
  EXPECT_EQ(Members(partPath, "stringers", "Stringer-1", "edges"), "[3]");
}

TEST_F(ProcTest, ACommandRefusedAfterTheDialogLeavesTheMesh) {
  // An edit of a stringer's name as a skin is refused by the command.
  DropMesh("Part-1");
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Stringer(name='T1', edges=p.edges[0:1])"));
  AddNativeMesh();
  {
    omu_PrimString name("T1");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinEditProc", &name));
    d.Pick(Hits(gdy_FACE_HIT, {1}));
    ASSERT_EQ(d.FormName().Std(), "modG_DeleteMeshWarningForm");
    d.SubmitForm(Answer(true));
    EXPECT_TRUE(d.IsEnded());
    ASSERT_FALSE(Texts(wip_Record::ERROR).empty());
    EXPECT_NE(Texts(wip_Record::ERROR).back().find("A stringer with the specified name already exists."),
              std::string::npos);
    EXPECT_TRUE(HasNativeMesh());
    EXPECT_EQ(Eval(std::string("len(") + partPath + ".skins)"), "0");
  }
  // A journal that cannot be written refuses the creation's text.
  cmdK_CommandDeliveryRole::Instance().SetJournalFile(tst_TempPath("no-such-directory/rft.jnl").c_str());
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
    d.Pick(Hits(gdy_FACE_HIT, {1}));
    d.SubmitForm(Answer(true));
    EXPECT_FALSE(d.IsRunning());
    EXPECT_TRUE(HasNativeMesh());
    EXPECT_EQ(Eval(std::string("len(") + partPath + ".skins)"), "0");
  }
  cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
}

// ---------------------------------------------------------------- sets and edits

TEST_F(ProcTest, ASkinFromASetWarnsThatItStaysApartFromTheSet) {
  DropMesh("Part-1");
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Set(faces=p.faces[1:2]+p.faces[4:5], name='Two')"));
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
  rgnK_BasicSelectRgnStep* step = Proc(d)->RegionStep();
  d.Flip();
  EXPECT_EQ(step->OptionButtonLabel().Std(), "Select in viewport ...");
  EXPECT_EQ(step->OptionButtonName().Std(), "Select In Viewport");
  EXPECT_EQ(d.Prompt().Std(), "Select a set that contains entities on which to create a skin");
  d.SubmitForm(Choose(*step->SetStep(), "Two"));
  EXPECT_EQ(Texts(wip_Record::WARNING),
            std::vector<std::string>{"Skin created using a Set will not be associated with the Set.\nIf the Set is "
                                     "later updated to refer to different geometry, the skin will not update."});
  EXPECT_EQ(Members(partPath, "skins", "Skin-1", "faces"), "[1, 4]");
  d.Cancel();
  // A stringer says the same of itself.
  cmdC_GetWIP()->ClearRecords();
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Set(edges=p.edges[2:4], name='Rims')"));
  modC_Driver s;
  ASSERT_TRUE(s.StartMode("rft", "rftK_StringerCreateProc"));
  EXPECT_EQ(s.FormName().Std(), "rgnG_RegionListForm");  // the list comes first now
  s.SubmitForm(Choose(*Proc(s)->RegionStep()->SetStep(), "Rims"));
  EXPECT_EQ(Texts(wip_Record::WARNING),
            std::vector<std::string>{"Stringer created using a Set will not be associated with the Set.\nIf the Set "
                                     "is later updated to refer to different geometry, the stringer will not "
                                     "update."});
  EXPECT_EQ(Members(partPath, "stringers", "Stringer-1", "edges"), "[2, 3]");
}

TEST_F(ProcTest, EditingASkinStartsFromItsEntitiesAndAnUnknownNameFromNothing) {
  DropMesh("Part-1");
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Skin(name='S1', faces=p.faces[0:2])"));
  {
    omu_PrimString name("S1");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinEditProc", &name));
    EXPECT_EQ(d.Prompt().Std(), "Reselect entities on which to create a skin");
    EXPECT_EQ(Proc(d)->Name().Std(), "S1");
    EXPECT_EQ(Proc(d)->OptionsStep()->ControlNames().Length(), 0);
    modC_PickStep* pick = Proc(d)->RegionStep()->GetPickEntityStep();
    EXPECT_EQ(pick->HitCount(), 2);
    EXPECT_TRUE(pick->ConstPickHitSet()->Contains(gdy_FACE_HIT, 1000, 1));
    EXPECT_TRUE(pick->ConstPickHitSet()->Contains(gdy_FACE_HIT, 1000, 2));
    d.Pick(Hits(gdy_FACE_HIT, {3, 6}));
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Sent().back(), "p.EditSkin(faces=faces, name='S1')");
  }
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Skin(name='Typed', faces=p.faces[2:3]+p.faces[5:6])"));
  EXPECT_EQ(Members(partPath, "skins", "S1", "faces"), Members(partPath, "skins", "Typed", "faces"));
  {
    omu_PrimString name("Nope");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinEditProc", &name));
    EXPECT_EQ(Proc(d)->RegionStep()->GetPickEntityStep()->HitCount(), 0);
    d.Pick(Hits(gdy_FACE_HIT, {4}));
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Sent().back(), "p.EditSkin(faces=faces, name='Nope')");
  }
  EXPECT_EQ(Members(partPath, "skins", "Nope", "faces"), "[3]");
  // A stringer edit pre-selects the stringer's edges, never a skin's faces.
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Stringer(name='T1', edges=p.edges[0:3])"));
  for (char const* edited : {"T1", "S1"}) {
    SCOPED_TRACE(edited);
    omu_PrimString name(edited);
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_StringerEditProc", &name));
    EXPECT_EQ(Proc(d)->RegionStep()->GetPickEntityStep()->HitCount(), std::string(edited) == "T1" ? 3 : 0);
    d.Cancel();
  }
}

TEST_F(ProcTest, EditingAMeshSkinOfThePlanarOrphanMeshPartRewritesItsElements) {
  SetTheory("Mesh-1", 2001, 4001);
  Show("Mesh-1", meshPath);
  ASSERT_TRUE(Run(std::string("m = ") + meshPath + "\nm.Skin(name='S1', elements=m.elements[0:1])"));
  omu_PrimString name("S1");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rft", "rftK_SkinEditProc", &name));
  EXPECT_EQ(d.Prompt().Std(), "Reselect the entities for the skin");
  EXPECT_TRUE(Proc(d)->MeshPickStep()->PickFlags() & modC_PICK_ELEMENTS);
  d.Pick(Hits(gdy_ELEMENT_HIT, {1}));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Sent().back(), "p.EditSkin(elements=elements, name='S1')");
  ASSERT_TRUE(Run(std::string("m = ") + meshPath + "\nm.Skin(name='Typed', elements=m.elements[1:2])"));
  EXPECT_EQ(Members(meshPath, "skins", "S1", "elements"), Members(meshPath, "skins", "Typed", "elements"));
}

TEST_F(ProcTest, AModeNameThatDiffersInLetterCaseStartsNoProcedure) {
  for (char const* mode : {"rftk_skincreateproc", "RFTK_SKINEDITPROC", "rftK_StringerCreateproc",
                           "rftK_stringerEditProc"}) {
    modC_Driver d;
    EXPECT_FALSE(d.StartMode("rft", mode)) << mode;
    EXPECT_EQ(d.Procedure(), nullptr);
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ProcTest, CancelAndBackupPathsIssueNothing) {
  struct Row {
    char const* name;
    std::function<void(modC_Driver&)> path;
  };
  std::vector<Row> rows = {
      {"cancel the selection", [](modC_Driver& d) { d.Cancel(); }},
      {"cancel the count",
       [](modC_Driver& d) {
         Proc(d)->OptionsStep()->SetToggle("Multiple Skins", true);
         d.Pick(Hits(gdy_FACE_HIT, {1}));
         ASSERT_EQ(d.StepId(), 201);
         d.Cancel();
       }},
      {"back up from the count, then cancel",
       [](modC_Driver& d) {
         Proc(d)->OptionsStep()->SetToggle("Multiple Skins", true);
         d.Pick(Hits(gdy_FACE_HIT, {1}));
         ASSERT_EQ(d.StepId(), 201);
         EXPECT_TRUE(d.Backup());
         EXPECT_EQ(d.StepId(), 1000);
         d.Cancel();
       }},
      {"cancel the dialog",
       [](modC_Driver& d) {
         d.Pick(Hits(gdy_FACE_HIT, {1}));
         ASSERT_EQ(d.StepId(), 401);
         d.Cancel();
       }},
      {"back up from the dialog, then cancel",
       [](modC_Driver& d) {
         d.Pick(Hits(gdy_FACE_HIT, {1}));
         ASSERT_EQ(d.StepId(), 401);
         EXPECT_TRUE(d.Backup());
         d.Cancel();
       }},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    rftK_ReinfProc::ResetSessionFlags();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rft", "rftK_SkinCreateProc"));
    row.path(d);
    EXPECT_TRUE(d.WasCancelled());
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(HasNativeMesh());
  }
}

}  // namespace
