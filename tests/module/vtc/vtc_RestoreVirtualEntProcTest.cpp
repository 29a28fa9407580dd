// The restore procedure driven headless on the block whose top is split in
// two faces (CAD-made): the split edge ignored from a script, then picked
// among the ignored entities and restored. The start's refusals, the soft
// entities shown while it runs, the delete-mesh dialog on an assembly of
// two meshed instances, a failing command, and what the command text does
// when it runs in the interpreter.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "gdy_Editor.h"
#include "tst_RecordingDelivery.h"
#include "mgt_MeshPart.h"
#include "vtcF_RestoreSftGeomFtr.h"
#include "vtcK_RestoreVirtualEntProc.h"
#include "vtc_Fixtures.h"
#include "vtc_ProcFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

using Proc = vtcK_RestoreVirtualEntProc;

class VtcRestore : public vtc::ProcFixture {
protected:
  static std::string SplitEdge(char const* owner) {
    return std::string(owner) + ".edges[" + std::to_string(Number(gml_EdgeKind, 1, 0.5, 1) - 1) + "]";
  }
  // The split edge of the instance (ftr_OWNER_ID: the part), picked among
  // the ignored entities or not.
  static gdy_CompositeHitSet SplitEdgeHit(int instance, bool ignored) {
    gdy_CompositeHitSet hits;
    gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, instance);
    ctx.ignored = ignored;
    hits.AddHit(ctx, Number(gml_EdgeKind, 1, 0.5, 1));
    return hits;
  }
  static int RestoreFeatures(ftr_FeatureList const& list) {
    int n = 0;
    for (int id : list.Ids()) n += dynamic_cast<vtcF_RestoreSftGeomFtr const*>(list.ConstGet(id)) != nullptr;
    return n;
  }
  static ftr_PrimaryObject const& Assembly() {
    return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly();
  }
  static bool InstanceMeshed(char const* name) {
    msh_Mesh const* mesh = mgt_MeshPart(&Assembly(), unsigned(InstanceId(name))).ConstGetNativeMesh();
    return mesh != nullptr;
  }
  static bool InstanceSoft(char const* name) {
    ftr_FeatureList const& list = Assembly().ConstGetFeatureList();
    vtp_SoftTopology const* soft = vtp_SoftTopologyOf(brp_ConstGetGM(list.ConstEvaluatedRep(), InstanceId(name)));
    return soft && !soft->VirtualFaces().empty();
  }
  sesC_DisplayOptions const& Options() const { return scene_.GetDisplayOptions(); }
  gdy_GeomEditor* Editor() { return scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor"); }
  static std::string Journalled() {
    auto const& journal = cmdK_CommandDeliveryRole::Instance().Journalled();
    return journal.Length() ? journal[journal.Length() - 1].Std() : "";
  }
};

TEST_F(VtcRestore, NothingIgnoredEndsWithTheObjectsText) {
  Load(vtc::SplitTopBox());
  modC_Driver& d = Start("vtcK_RestoreVirtualEntProc");
  EXPECT_EQ(Sequence(), Proc::FATAL);
  EXPECT_EQ(Message(), "The part does not contain any entity that was\nignored by a virtual topology feature.");
  EXPECT_FALSE(Options().showSoftEdges);
  d.Done();
  EXPECT_TRUE(d.IsEnded());

  ASSERT_NO_FATAL_FAILURE(Instance({"I-1"}));
  ShowAssembly();
  modC_Driver& a = Start("vtcK_RestoreVirtualEntProc");
  EXPECT_EQ(Sequence(), Proc::FATAL);
  EXPECT_EQ(Message(), "The assembly does not contain any entity that was\nignored by a virtual topology feature.");
  a.Done();
  EXPECT_TRUE(a.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(VtcRestore, APickedIgnoredEdgeIsRestoredAndANewPickOffered) {
  Load(vtc::SplitTopBox());
  ASSERT_TRUE(Run("p.ignoreEntity(entities=(" + SplitEdge("p") + ",))\n"));
  ASSERT_NE(Soft(), nullptr);
  Forget();
  modC_Driver& d = Start("vtcK_RestoreVirtualEntProc");
  ASSERT_EQ(Sequence(), Proc::PICK);
  EXPECT_EQ(d.Prompt().Std(), "Select ignored entities to restore");
  EXPECT_TRUE(Options().showSoftVertices);
  EXPECT_TRUE(Options().showSoftEdges);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(Editor()->MarksVertices());
  auto* proc = dynamic_cast<Proc*>(d.Procedure());
  ASSERT_TRUE(proc && proc->PickStep());
  EXPECT_TRUE(proc->PickStep()->EntityPickStep()->PickIgnoredVertices());
  EXPECT_TRUE(proc->PickStep()->EntityPickStep()->PickIgnoredEdges());

  int const features = List().Count();
  d.Pick(SplitEdgeHit(ftr_OWNER_ID, true));
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  // The edge taken among the ignored ones, by its number.
  std::string const index = std::to_string(Number(gml_EdgeKind, 1, 0.5, 1) - 1);
  EXPECT_NE(sent[0].find(".ignoredEdges\n"), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("[" + index + ":"), std::string::npos) << sent[0];
  EXPECT_EQ(sent[1].rfind("pickedEntities = (", 0), 0u) << sent[1];
  EXPECT_EQ(sent[2], "p.restoreIgnoredEntity(entities=pickedEntities)");
  EXPECT_EQ(Journalled(), sent[2]);
  EXPECT_EQ(List().Count(), features + 1);
  EXPECT_EQ(RestoreFeatures(List()), 1);
  EXPECT_EQ(Soft(), nullptr);
  // At once a new pick, the soft entities still shown.
  EXPECT_EQ(Sequence(), Proc::PICK);
  EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
  EXPECT_TRUE(Options().showSoftEdges);

  // Nothing picked: the mode ends without a command, and the soft entities
  // are neither shown nor picked any more.
  Forget();
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
  driver_.reset();
  EXPECT_FALSE(Options().showSoftVertices);
  EXPECT_FALSE(Options().showSoftEdges);
  EXPECT_FALSE(Editor()->PickGC().PickIgnoredEdges());
  EXPECT_FALSE(Editor()->PickGC().PickIgnoredVertices());
}

TEST_F(VtcRestore, OnlyIgnoredEntitiesArePicked) {
  Load(vtc::SplitTopBox());
  ASSERT_TRUE(Run("p.ignoreEntity(entities=(" + SplitEdge("p") + ",))\n"));
  modC_Driver& d = Start("vtcK_RestoreVirtualEntProc");
  ASSERT_EQ(Sequence(), Proc::PICK);
  // Other procedures' pick steps refuse ignored entities.
  modC_PickStep plain(d.Procedure(), 1);
  plain.AllowKind(gdy_EDGE_HIT);
  EXPECT_THROW(plain.SetPicks(SplitEdgeHit(ftr_OWNER_ID, true)), omu_ValueErrorException);
  // Confirming nothing ends the mode without a command.
  Forget();
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Calls("restoreIgnoredEntity"), 0);
}

TEST_F(VtcRestore, AFailedCommandShowsTheErrorAndPicksAgain) {
  Load(vtc::SplitTopBox());
  ASSERT_TRUE(Run("p.ignoreEntity(entities=(" + SplitEdge("p") + ",))\n"));
  tst_RecordingDelivery delivery;
  delivery.SetCallback([](std::string const& text) {
    if (text.find("restoreIgnoredEntity") != std::string::npos) throw std::runtime_error("refused");
  });
  modC_Driver& d = Start("vtcK_RestoreVirtualEntProc");
  d.Pick(SplitEdgeHit(ftr_OWNER_ID, true));
  EXPECT_EQ(Sequence(), Proc::ERROR);
  EXPECT_EQ(Message(), "Failed to make entity soft.");
  d.Done();
  EXPECT_EQ(Sequence(), Proc::PICK);
  EXPECT_NE(Soft(), nullptr);
  EXPECT_EQ(RestoreFeatures(List()), 0);
  d.Cancel();

  delivery.SetCallback([](std::string const& text) {
    if (text.find("restoreIgnoredEntity") != std::string::npos) throw std::bad_alloc();
  });
  cmdC_GetWIP()->ClearRecords();
  modC_Driver& again = Start("vtcK_RestoreVirtualEntProc");
  again.Pick(SplitEdgeHit(ftr_OWNER_ID, true));
  EXPECT_TRUE(again.WasCancelled());
  std::vector<cow_String> errors = cmdC_GetWIP()->Texts(wip_Record::ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Std(), "Out of memory");
}

// Two meshed instances, each with its split edge ignored: restoring on one
// deletes only its mesh, after the dialog when the module asks.
TEST_F(VtcRestore, OnlyTheMeshOfThePickedInstanceGoes) {
  Load(vtc::SplitTopBox());
  ASSERT_TRUE(vtc::FreeTetControls("Block", 0.5));
  ASSERT_NO_FATAL_FAILURE(Instance({"I-1", "I-2"}));
  ShowAssembly();
  ASSERT_TRUE(Run("a = mdb.models['Model-1'].rootAssembly\na.ignoreEntity(entities=(" +
                  SplitEdge("a.instances['I-1']") + ", " + SplitEdge("a.instances['I-2']") + "))\n"));
  // Asked first on I-2; then, not asking, on I-1 with I-2 meshed again.
  for (char const* picked : {"I-2", "I-1"}) {
    SCOPED_TRACE(picked);
    bool const ask = std::string(picked) == "I-2";
    char const* other = ask ? "I-1" : "I-2";
    ASSERT_TRUE(Run("a.generateMesh()\n"));
    ASSERT_TRUE(InstanceMeshed("I-1") && InstanceMeshed("I-2"));
    ASSERT_TRUE(InstanceSoft(picked));
    vtcK_askBeforeDeletingMesh = ask;
    Forget();
    modC_Driver& d = Start("vtcK_RestoreVirtualEntProc");
    ASSERT_EQ(Sequence(), Proc::PICK);
    d.Pick(SplitEdgeHit(InstanceId(picked), true));
    if (ask) {
      ASSERT_EQ(Sequence(), Proc::DELETE_MESH);
      EXPECT_EQ(d.FormName().Std(), "modG_DeleteMeshWarningForm");
      EXPECT_EQ(d.Prompt().Std(), "Select an option from the dialog.");
      EXPECT_EQ(Calls("restoreIgnoredEntity"), 0);
      EXPECT_TRUE(InstanceMeshed(picked));
      auto answer = std::make_shared<omu_PrimTuple>(1);
      answer->Put(1);
      d.SubmitForm(answer);
      EXPECT_TRUE(vtcK_askBeforeDeletingMesh);
    }
    std::vector<std::string> const sent = Sent();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[1], "partInstances = (a.instances['" + std::string(picked) + "'],)");
    EXPECT_EQ(sent[2], "a.deleteMesh(regions=partInstances)");
    EXPECT_EQ(sent[5], "a.restoreIgnoredEntity(entities=pickedEntities)");
    EXPECT_FALSE(InstanceMeshed(picked));
    EXPECT_TRUE(InstanceMeshed(other));
    EXPECT_FALSE(InstanceSoft(picked));
    EXPECT_EQ(Sequence(), Proc::PICK);
    d.Cancel();
  }
}

// On an assembly of two instances, one locked: picks on the locked one are
// refused, then a new pick.
TEST_F(VtcRestore, PicksOnALockedInstanceAreRefused) {
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(Instance({"L-1", "L-2"}, 0));
  ShowAssembly();
  ASSERT_TRUE(Run("a = mdb.models['Model-1'].rootAssembly\na.ignoreEntity(entities=(" +
                  SplitEdge("a.instances['L-2']") + ",))\n"));
  Forget();
  modC_Driver& d = Start("vtcK_RestoreVirtualEntProc");
  ASSERT_EQ(Sequence(), Proc::PICK);
  d.Pick(SplitEdgeHit(InstanceId("L-1"), true));
  EXPECT_EQ(Sequence(), Proc::ERROR);
  EXPECT_EQ(Message(), "Some of the selected regions belong to a locked part instance.");
  d.Done();
  EXPECT_EQ(Sequence(), Proc::PICK);
  EXPECT_EQ(Calls("restoreIgnoredEntity"), 0);
  d.Pick(SplitEdgeHit(InstanceId("L-2"), true));
  EXPECT_EQ(LastSent(), "a.restoreIgnoredEntity(entities=pickedEntities)");
  EXPECT_FALSE(InstanceSoft("L-2"));
  d.Cancel();
}

}  // namespace
