// The region procedures driven headless on the box part: the mode factory,
// creating and editing sets, creating and editing surfaces with the side and
// end questions, the prerequisite warnings, reports, and cancel and back-up
// paths that send nothing. Commands go to a stand-in Python object.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "mmgK_ModeFactory.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_RegionProc.h"
#include "rgnK_RegionToolset.h"
#include "rgnK_SetProc.h"
#include "rgnK_SurfaceProc.h"
#include "rgn_ProcFixture.h"
#include "sesC_PickOptions.h"
#include "tst_Embed.h"
#include "tst_Region.h"
#include "tst_Support.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

std::string const stubHost = std::string(tst_StubHostClass) +
    "tst_part = _TstAny()\n"
    "session = _TstAny()\n"
    "ON, OFF = True, False\n";

class ProcTest : public rgn_ProcFixture {
protected:
  void SetUp() override {
    SetUpProc(stubHost, "rgn_proc_test.jnl");
    Show(&Part());
  }
  static gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers, int instance = 1000) {
    gdy_CompositeHitSet set;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance);
    for (int n : numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
    return set;
  }
  static std::shared_ptr<omu_PrimTuple const> Form(char const* name, int type) {
    auto t = std::make_shared<omu_PrimTuple>(2);
    t->Put(name);
    t->Put(type);
    return t;
  }
  static std::shared_ptr<omu_PrimTuple const> SurfaceForm(char const* name, bool mesh) {
    auto t = std::make_shared<omu_PrimTuple>(2);
    t->Put(name);
    t->Put(mesh);
    return t;
  }

};

TEST_F(ProcTest, ModeFactoryMakesTheTenProceduresByName) {
  mmgK_ModeFactory* registry = mmgK_GetModeFactories();
  for (char const* mode :
       {"rgnK_CreateSetProc", "rgnK_EditGeomSetProc", "rgnK_EditElementSetProc", "rgnK_EditNodeSetProc",
        "rgnK_EditElementAndNodeSetProc", "rgnK_SurfaceCreateProc", "rgnK_SurfaceEditProc", "rgnK_RigidBodyNodeProc",
        "rgnK_FindNeighborsProc", "rgnK_CurvatureProc"}) {
    std::unique_ptr<modC_Procedure> p(registry->MakeProcedure("rgn", mode));
    EXPECT_NE(p, nullptr) << mode;
  }
  std::unique_ptr<modC_Procedure> create(registry->MakeProcedure("rgn", "rgnK_SurfaceCreateProc"));
  std::unique_ptr<modC_Procedure> edit(registry->MakeProcedure("rgn", "rgnK_SurfaceEditProc"));
  EXPECT_FALSE(dynamic_cast<rgnK_SurfaceProc&>(*create).IsEdit());
  EXPECT_TRUE(dynamic_cast<rgnK_SurfaceProc&>(*edit).IsEdit());
  EXPECT_EQ(registry->MakeProcedure("rgn", "rgnK_NoSuchProc"), nullptr);
  EXPECT_EQ(registry->MakeProcedure("rgn", "rgnk_createsetproc"), nullptr);
}

TEST_F(ProcTest, CreateGeometrySetSendsTheSetCommandAndReports) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
  EXPECT_EQ(d.StepId(), 0);
  EXPECT_EQ(d.FormName().Std(), "rgnG_RegionCreateForm");
  EXPECT_EQ(d.Prompt().Std(), "Fill out the Create Set dialog");
  // Geometry and a native mesh: both kinds offered (code 2).
  auto initial = d.StepAs<modC_DialogStep>()->GetInitialValues();
  EXPECT_EQ(initial->AsString().Std(), "('', -1, 2, True)");
  d.SubmitForm(Form("Set-1", 0));
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.Prompt().Std(), "Select the geometry for the set");
  gdy_CompositeHitSet picks = Hits(gdy_CELL_HIT, {1});
  picks.AddCompositeHitSet(Hits(gdy_FACE_HIT, {2, 5}));
  d.Pick(picks);
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"p = tst_part\nc = p.cells\ncells = c[0:1]\nf = p.faces\nfaces = f[1:2]+f[4:5]\n",
                                              "p.Set(faces=faces,cells=cells, name='Set-1')"}));
  EXPECT_EQ(Texts(wip_Record::VERBOSE), (std::vector<std::string>{"The set 'Set-1' has been created (1 cell, 2 faces)."}));
}

TEST_F(ProcTest, CreateNodeSetSwitchesTheMeshDisplayOnAndOffAgainOnBackup) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
  d.SubmitForm(Form("Nodes-1", 1));
  EXPECT_EQ(d.Prompt().Std(), "Select the nodes for the set");
  EXPECT_TRUE(scene_.GetDisplayOptions().mesh);
  // Faces are refused by the node pick.
  EXPECT_ANY_THROW(d.Pick(Hits(gdy_FACE_HIT, {1})));
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 0);
  EXPECT_FALSE(scene_.GetDisplayOptions().mesh);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"session.viewports['Viewport: 1'].partDisplay.setValues(mesh=ON)",
                                              "session.viewports['Viewport: 1'].partDisplay.setValues(mesh=OFF)"}));
  d.SubmitForm(Form("Nodes-1", 1));
  before_ = Delivered().Length();
  d.Pick(Hits(gdy_NODE_HIT, {1, 2, 3}));
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.Set(nodes=nodes, name='Nodes-1')");
  EXPECT_EQ(Texts(wip_Record::VERBOSE).back(), "The set 'Nodes-1' has been created (3 nodes).");
}

TEST_F(ProcTest, AMeshDisplayTheUserHadOnIsNeitherSwitchedNorSwitchedOff) {
  sesC_DisplayOptions options = scene_.GetDisplayOptions();
  options.mesh = true;
  scene_.SetDisplayOptions(options);
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
    d.SubmitForm(Form("Nodes-1", 1));
    auto* proc = dynamic_cast<rgnK_RegionProc*>(d.Procedure());
    ASSERT_NE(proc, nullptr);
    EXPECT_FALSE(proc->MeshDisplaySwitchedOn());
    proc->SetMeshDisplay(false);
    ASSERT_TRUE(d.Backup());
    d.Cancel();
  }
  EXPECT_TRUE(scene_.GetDisplayOptions().mesh);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ProcTest, OrphanMeshPartOffersMeshOnlyAndLeavesTheDisplayAlone) {
  Show(&MeshPart());
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
  EXPECT_EQ(d.StepAs<modC_DialogStep>()->GetInitialValues()->AsString().Std(), "('', -1, 1, False)");
  auto* proc = dynamic_cast<rgnK_RegionProc*>(d.Procedure());
  ASSERT_NE(proc, nullptr);
  EXPECT_TRUE(proc->HasOrphanMesh());
  EXPECT_FALSE(proc->HasNativeMesh());
  d.SubmitForm(Form("Orphan-Nodes", 1));
  EXPECT_FALSE(scene_.GetDisplayOptions().mesh);
  d.Pick(Hits(gdy_NODE_HIT, {1, 2}));
  ASSERT_TRUE(d.IsEnded());
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.Set(nodes=nodes, name='Orphan-Nodes')");
  EXPECT_EQ(Texts(wip_Record::VERBOSE), (std::vector<std::string>{"The set 'Orphan-Nodes' has been created (2 nodes)."}));
}

TEST_F(ProcTest, CancelAndBadNamesSendNothing) {
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
    d.Cancel();
    EXPECT_TRUE(d.IsEnded());
  }
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
    d.SubmitForm(Form("x')\nimport os#", 0));
    EXPECT_EQ(d.StepId(), 900);
    EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
    d.Done();
    EXPECT_EQ(d.StepId(), 0);
    d.Cancel();
  }
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
    d.SubmitForm(SurfaceForm("Surf-1", false));
    d.Cancel();
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ProcTest, PrerequisitesWarnWithoutAnObject) {
  scene_.SetPrimaryObject(nullptr);
  for (char const* mode : {"rgnK_CreateSetProc", "rgnK_SurfaceCreateProc"}) {
    cmdC_GetWIP()->ClearRecords();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", mode));
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Texts(wip_Record::WARNING), (std::vector<std::string>{"No Part or Assembly exists."}));
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ProcTest, SelectionProceduresWarnWithoutSelections) {
  for (char const* mode : {"rgnK_FindNeighborsProc", "rgnK_CurvatureProc"}) {
    cmdC_GetWIP()->ClearRecords();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", mode));
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Texts(wip_Record::WARNING), (std::vector<std::string>{"There are no current selections."}));
  }
}

TEST_F(ProcTest, SurfaceOfSolidFacesNeedsNoQuestion) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
  EXPECT_EQ(d.FormName().Std(), "rgnG_SurfaceCreateForm");
  d.SubmitForm(SurfaceForm("Surf-1", false));
  EXPECT_EQ(d.Procedure()->CurrentStep()->StepName().Std(), "_surfStep");
  EXPECT_EQ(d.StepId(), 1000);
  EXPECT_EQ(d.Prompt().Std(), "Select the regions for the surface");
  d.Pick(Hits(gdy_FACE_HIT, {2, 5}));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"p = tst_part\ns = p.faces\nside1Faces = s[1:2]+s[4:5]\n",
                                              "p.Surface(side1Faces=side1Faces, name='Surf-1')"}));
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            (std::vector<std::string>{"The surface 'Surf-1' has been created (2 faces)."}));
}

struct EndCase {
  int button;
  char const* keyword;
};

class SurfaceEndTest : public ProcTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SurfaceEndTest, EdgeSurfaceAsksForTheEnd) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
  d.SubmitForm(SurfaceForm("Ends", false));
  d.Pick(Hits(gdy_EDGE_HIT, {3}));
  ASSERT_EQ(d.StepId(), 1003);
  EXPECT_EQ(d.Prompt().Std(), "Choose a surface type:");
  auto labels = d.StepAs<modC_YesNoStep>()->ButtonLabels();
  ASSERT_EQ(labels.Length(), 3);
  EXPECT_EQ(labels[0].Std(), "End (Magenta)");
  EXPECT_EQ(labels[1].Std(), "End (Yellow)");
  EXPECT_EQ(labels[2].Std(), "Circumferential");
  d.Press(GetParam().button);
  ASSERT_TRUE(d.IsEnded());
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_NE(Sent()[1].find(std::string(GetParam().keyword) + "="), std::string::npos) << Sent()[1];
  EXPECT_EQ(Texts(wip_Record::VERBOSE), (std::vector<std::string>{"The surface 'Ends' has been created (1 edge)."}));
}

INSTANTIATE_TEST_SUITE_P(Ends, SurfaceEndTest,
                         ::testing::Values(EndCase{0, "end1Edges"}, EndCase{1, "end2Edges"},
                                           EndCase{2, "circumEdges"}),
    [](auto const& i) { return tst_RowName(i.param.keyword); });

TEST_F(ProcTest, BackingOutOfTheEndQuestionReturnsToThePick) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
  d.SubmitForm(SurfaceForm("Ends", false));
  d.Pick(Hits(gdy_EDGE_HIT, {3}));
  ASSERT_EQ(d.StepId(), 1003);
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 1000);
  d.Pick(Hits(gdy_FACE_HIT, {1}));
  EXPECT_TRUE(d.IsEnded());
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.Surface(side1Faces=side1Faces, name='Ends')");
}

TEST_F(ProcTest, BackingOutOfTheMeshSurfacePickRestoresTheDisplayAndRefreshes) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
  d.SubmitForm(SurfaceForm("Mesh-Surf", true));
  ASSERT_EQ(d.Procedure()->CurrentStep()->StepId(), 1);
  EXPECT_TRUE(scene_.GetDisplayOptions().mesh);
  int refreshes = scene_.Refreshes();
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 0);
  EXPECT_FALSE(scene_.GetDisplayOptions().mesh);
  EXPECT_GT(scene_.Refreshes(), refreshes);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"session.viewports['Viewport: 1'].partDisplay.setValues(mesh=ON)",
                                              "session.viewports['Viewport: 1'].partDisplay.setValues(mesh=OFF)"}));
  // Backing out of any other step refreshes the scene too.
  d.SubmitForm(SurfaceForm("x')\nimport os#", false));
  ASSERT_EQ(d.StepId(), 900);
  refreshes = scene_.Refreshes();
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 0);
  EXPECT_EQ(scene_.Refreshes(), refreshes + 1);
  d.Cancel();
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(ProcTest, SurfaceProcedureRestoresTheSessionPickFlagHoweverItEnds) {
  sesC_PickOptions* options = omi_Singleton<sesC_PickOptions>::Instance();
  bool before = options->flag;
  for (bool cancel : {true, false}) {
    options->flag = true;
    {
      modC_Driver d;
      ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
      EXPECT_FALSE(options->flag);
      d.SubmitForm(SurfaceForm("Flag", false));
      if (cancel) d.Cancel();
      else d.Pick(Hits(gdy_FACE_HIT, {1}));
      EXPECT_TRUE(d.IsEnded());
      EXPECT_FALSE(options->flag);
    }
    EXPECT_TRUE(options->flag);
  }
  options->flag = before;
}

TEST_F(ProcTest, ReportSummaries) {
  gdy_CompositeHitSet hits = Hits(gdy_CELL_HIT, {1});
  hits.AddCompositeHitSet(Hits(gdy_FACE_HIT, {1, 2}));
  hits.AddCompositeHitSet(Hits(gdy_VERTEX_HIT, {3}));
  cow_String reinforcement;
  EXPECT_EQ(rgnK_RegionProc::SetSummary(hits, reinforcement).Std(), "1 cell, 2 faces, 1 vertex");
  EXPECT_TRUE(reinforcement.IsEmpty());
  gdy_CompositeHitCTX skin(gdy_BIT_VECTOR, gdy_GEOM_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, 1000);
  skin.reinforcement = true;
  hits.AddHit(skin, 4);
  EXPECT_EQ(rgnK_RegionProc::SetSummary(hits, reinforcement).Std(), "1 face");
  EXPECT_EQ(reinforcement.Std(), "skin");
  cow_String text;
  rgnK_AppendEntityCount(text, "node", "nodes", 0);
  EXPECT_TRUE(text.IsEmpty());
}

// Picks of one kind for the report table: `reinforcement` 0 plain, else
// the reinforcement kind of flagged hits (21 skin, 22 stringer).
struct ReportPick {
  int kind;
  int count;
  int reinforcement;
};

struct ReportCase {
  char const* name;
  std::vector<ReportPick> picks;
  bool edited;
  char const* setMessage;
  char const* surfaceMessage;
};

class ReportTest : public ProcTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, SetAndSurfaceReportsCountWhatWasPicked) {
  gdy_CompositeHitSet hits;
  int number = 1;
  for (ReportPick const& p : GetParam().picks) {
    gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_GEOM_HITREC, p.kind, gdy_NO_SIDE, 1000);
    if (p.reinforcement) {
      ctx.reinforcement = true;
      ctx.reinforcementKind = p.reinforcement;
    }
    for (int i = 0; i < p.count; ++i) hits.AddHit(ctx, number++);
  }
  rgnK_CreateSetProc proc;
  proc.ReportSetResult("S", hits, GetParam().edited);
  proc.ReportSurfaceResult("S", hits, GetParam().edited);
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            (std::vector<std::string>{GetParam().setMessage, GetParam().surfaceMessage}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportTest,
    ::testing::Values(
        ReportCase{"CellAndFaces", {{gdy_CELL_HIT, 1, 0}, {gdy_FACE_HIT, 2, 0}}, false,
                   "The set 'S' has been created (1 cell, 2 faces).", "The surface 'S' has been created (2 faces)."},
        ReportCase{"Nodes", {{gdy_NODE_HIT, 3, 0}}, true, "The set 'S' has been edited (3 nodes).",
                   "The surface 'S' has been edited ()."},
        ReportCase{"NothingCounted", {{gdy_ELEMFACE_HIT, 2, 0}}, false, "The set 'S' has been created ().",
                   "The surface 'S' has been created (2 mesh faces)."},
        ReportCase{"EveryKind",
                   {{gdy_VERTEX_HIT, 2, 0}, {gdy_REFPOINT_HIT, 1, 0}, {gdy_EDGE_HIT, 1, 0}, {gdy_ELEMENT_HIT, 4, 0}},
                   false, "The set 'S' has been created (1 edge, 2 vertices, 1 reference point, 4 elements).",
                   "The surface 'S' has been created (1 edge)."},
        ReportCase{"SkinFaces", {{gdy_FACE_HIT, 3, gdy_SKIN_HIT}, {gdy_CELL_HIT, 1, 0}}, false,
                   "The set 'S' has been created (3 faces) on the skins.",
                   "The surface 'S' has been created (3 faces)."},
        ReportCase{"OneStringer", {{gdy_EDGE_HIT, 1, gdy_STRINGER_HIT}}, true,
                   "The set 'S' has been edited (1 edge) on the stringer.", "The surface 'S' has been edited (1 edge)."},
        ReportCase{"SkinFacesAndStringers", {{gdy_FACE_HIT, 1, gdy_SKIN_HIT}, {gdy_EDGE_HIT, 2, gdy_STRINGER_HIT}},
                   false, "The set 'S' has been created (1 face, 2 edges) on the skin.",
                   "The surface 'S' has been created (1 face, 2 edges)."},
        ReportCase{"SkinEdgesBeforeStringers",
                   {{gdy_FACE_HIT, 1, gdy_SKIN_HIT}, {gdy_EDGE_HIT, 1, gdy_SKIN_HIT}, {gdy_EDGE_HIT, 3, gdy_STRINGER_HIT}},
                   false, "The set 'S' has been created (1 face, 1 edge) on the skins.",
                   "The surface 'S' has been created (1 face, 4 edges)."},
        ReportCase{"FacesAndAMeshEdge", {{gdy_FACE_HIT, 2, 0}, {gdy_ELEMEDGE_HIT, 1, 0}}, false,
                   "The set 'S' has been created (2 faces).",
                   "The surface 'S' has been created (2 faces, 1 mesh edge)."}),
    [](::testing::TestParamInfo<ReportCase> const& i) { return std::string(i.param.name); });

}  // namespace
