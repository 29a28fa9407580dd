// What the three pick procedures share, driven headless: the refusals at
// start (nothing shown, an empty assembly, a locked part, a part of one
// edge) and of picks on locked or dependent instances of an assembly,
// whose other instance takes the command.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>

#include <algorithm>

#include "asoF_Utils.h"
#include "brp_HitRecord.h"
#include "gml_InstanceGC.h"
#include "psl_PickStep.h"
#include "ptoK_utils.h"
#include "vtc_Fixtures.h"
#include "vtc_ProcFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

struct Mode {
  char const* name;
  int fatal;
};
Mode const modes[] = {{"vtcK_CombineEdgesProc", 208}, {"vtcK_CombineFacesProc", 209}, {"vtcK_SoftenEntityProc", 210}};

class VtcBaseProcedure : public vtc::ProcFixture {
protected:
  // Every mode refuses to start with the text, and ends when it is closed.
  void ExpectRefusedAtStart(std::string const& text) {
    for (Mode const& m : modes) {
      SCOPED_TRACE(m.name);
      modC_Driver& d = Start(m.name);
      EXPECT_EQ(Sequence(), m.fatal);
      EXPECT_EQ(Message(), text);
      d.Done();
      EXPECT_TRUE(d.IsEnded());
    }
  }
  static gdy_CompositeHitSet EdgesOf(int instance, std::vector<At> const& at) {
    gdy_CompositeHitSet hits;
    for (At const& a : at)
      hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, instance),
                  Number(gml_EdgeKind, a.x, a.y, a.z));
    return hits;
  }
};

TEST_F(VtcBaseProcedure, NothingShownIsRefused) {
  gcu_SetCurrentScene(&scene_);
  ExpectRefusedAtStart("This function requires a part to be displayed\nin the current viewport.");
}

TEST_F(VtcBaseProcedure, APartOfOneEdgeIsRefused) {
  Load(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge());
  ExpectRefusedAtStart("No geometric entities to convert to virtual.");
}

TEST_F(VtcBaseProcedure, ALockedPartIsRefused) {
  Load(vtc::NotchedPlate());
  bas_Mdb mdb = bas_Basis::Fetch();
  {
    bas_WorkingScope scope(mdb);
    mdb.GetModel("Model-1")->GetPart("Block")->GetFeatureList().Lock(ftr_OWNER_ID, 0);
  }
  bas_Basis::Replace(mdb);
  ExpectRefusedAtStart(psl_Errors::PartIsLocked().Std());
}

TEST_F(VtcBaseProcedure, AnEmptyAssemblyIsRefused) {
  Load(vtc::NotchedPlate());
  ShowAssembly();
  ExpectRefusedAtStart(
      "The assembly does not contain any part instances.\n\nYou must instance at least one part into the\nassembly "
      "before you can access this function.");
}

// Picks on a locked or dependent instance are refused; the other instance
// takes the command, sent through the assembly.
TEST_F(VtcBaseProcedure, PicksOnInstancesThatCannotChangeAreRefused) {
  struct Case {
    int bit;
    std::string text;
    char const* names[2];
  };
  std::vector<Case> const cases = {
      {0, "Some of the selected regions belong to a locked part instance.", {"L-1", "L-2"}},
      {2, Text("vtcK_Part_LW") + "\n" + Text("vtcK_Part_LW2"), {"D-1", "D-2"}},
      {3, psl_Errors::SomeInstancesHaveInitialStateField().Std(), {"S-1", "S-2"}},
  };
  Load(vtc::NotchedPlate());
  for (Case const& c : cases) {
    SCOPED_TRACE(c.bit);
    ASSERT_NO_FATAL_FAILURE(Instance({c.names[0], c.names[1]}, c.bit));
    ShowAssembly();
    Forget();
    modC_Driver& d = Start("vtcK_CombineEdgesProc");
    ASSERT_EQ(Sequence(), 202);
    d.Pick(EdgesOf(InstanceId(c.names[0]), {E(0.5, 1), E(1.02, 1)}));
    EXPECT_EQ(Sequence(), 203);
    EXPECT_EQ(Message(), c.text);
    d.Done();
    ASSERT_EQ(Sequence(), 202);
    EXPECT_EQ(Calls("ignoreEntity"), 0);
    d.Pick(EdgesOf(InstanceId(c.names[1]), {E(0.5, 1), E(1.02, 1)}));
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Sequence(), 202);
    EXPECT_EQ(Calls("ignoreEntity"), 1);
    EXPECT_EQ(LastSent(), "a.ignoreEntity(entities=pickedEntities)");
    d.Cancel();
  }
}

// Every instance dependent, locked or with an initial state: refused at
// start, whatever the mode.
struct AllInstances {
  int bit;
  std::string text;
};

class VtcAllInstances : public VtcBaseProcedure, public ::testing::WithParamInterface<AllInstances> {};

TEST_P(VtcAllInstances, AreRefusedAtStart) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(Instance({"I-1"}, GetParam().bit));
  ShowAssembly();
  ExpectRefusedAtStart(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    LockBits, VtcAllInstances,
    ::testing::Values(AllInstances{2, vtcK_LabelMap::Text("vtcK_Part_LW").Std() + "\n" +
                                          vtcK_LabelMap::Text("vtcK_Part_LW2").Std()},
                      AllInstances{0, "All part instances in the assembly are locked."},
                      AllInstances{3, psl_Errors::AllInstancesHaveInitialStateField().Std()}));

// Corrupted geometry: a part and an assembly of one instance are refused
// at start; with two instances the procedure starts and refuses picks on
// either.
TEST_F(VtcBaseProcedure, CorruptedGeometryIsRefusedAtStartOrAtThePick) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(Corrupt("Block"));
  ExpectRefusedAtStart(psl_Errors::PartIsInvalid().Std());
  ASSERT_NO_FATAL_FAILURE(Instance({"C-1"}));
  ShowAssembly();
  ExpectRefusedAtStart(psl_Errors::InstanceIsInvalid().Std());
  ASSERT_NO_FATAL_FAILURE(Instance({"C-2"}));
  for (Mode const& m : modes) {
    SCOPED_TRACE(m.name);
    Forget();
    modC_Driver& d = Start(m.name);
    ASSERT_EQ(Sequence(), 202);
    gdy_CompositeHitSet picks = EdgesOf(InstanceId("C-2"), {E(0.5, 1), E(1.02, 1)});
    if (m.fatal == 209) {
      picks = gdy_CompositeHitSet();
      for (At const& f : {F(0.5, 0.5), F(1.95, 0.1)})
        picks.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_NO_SIDE,
                                         InstanceId("C-2")),
                     Number(gml_FaceKind, f.x, f.y, f.z));
    }
    d.Pick(picks);
    EXPECT_EQ(Sequence(), 203);
    EXPECT_EQ(Message(), psl_Errors::InstanceIsInvalid().Std());
    d.Done();
    EXPECT_EQ(Sequence(), 202);
    EXPECT_EQ(Calls("ignoreEntity"), 0);
    d.Cancel();
  }
}

// Mesh picks among the records: passed over by the highlighting and by the
// mesh check; the components' highlight goes on and off by component.
TEST_F(VtcBaseProcedure, MeshHitsArePassedOverAndComponentsHighlight) {
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(FreeMesh(0.5));
  modC_Driver& d = Start("vtcK_SoftenEntityProc");
  auto* proc = dynamic_cast<vtcK_VirtualTopoProc*>(d.Procedure());
  ASSERT_NE(proc, nullptr);
  gdy_HitRecordList nodes;
  nodes.Emplace<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_NODE_HIT, gdy_NO_SIDE, ftr_OWNER_ID);
  static_cast<gdy_BitVecCompHit&>(nodes[0]).AddHit(1);
  EXPECT_FALSE(proc->CheckMeshAroundEntities(nodes, 205));
  EXPECT_EQ(Sequence(), 202);
  gdy_HitRecordList mixed;
  vtcK_VirtualTopoProc::CopyHits(nodes, mixed);
  int const split = Number(gml_EdgeKind, 1, 0.5, 1);
  mixed.Emplace<brp_HitRecord>(brp_HitRecord::brp_EDGE, ftr_OWNER_ID, split);
  ClearHighlightHistory();
  proc->HighlightHits(mixed, 1);
  EXPECT_EQ(Highlighted(1), (Hits_{{gdy_EDGE_HIT, split}}));
  ASSERT_TRUE(proc->CheckMeshAroundEntities(mixed, 205));
  EXPECT_EQ(Sequence(), 205);
  d.Cancel();
  // An edge by its coedge and a face, on in magenta, then off.
  Start("vtcK_SoftenEntityProc");
  proc = dynamic_cast<vtcK_VirtualTopoProc*>(driver_->Procedure());
  gml_GeometricComponent* face = Model().FindAt(gml_FaceKind, gsl_Point(0.5, 0.5, 1));
  auto* edge = gml_Cast<gml_EdgeGI>(Model().FindAt(gml_EdgeKind, gsl_Point(1, 0.5, 1)));
  ASSERT_TRUE(face && edge && !edge->Coedges().empty());
  cow_List<gml_InstanceGC> components;
  components.Append(gml_InstanceGC(ftr_OWNER_ID, edge->Coedges().front()));
  components.Append(gml_InstanceGC(ftr_OWNER_ID, face));
  ClearHighlightHistory();
  proc->HighlightComponents(components, true, 2);
  auto magenta = Highlighted(2);
  std::sort(magenta.begin(), magenta.end());
  Hits_ expected = {{gdy_FACE_HIT, face->GetGCIndex()}, {gdy_EDGE_HIT, split}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(magenta, expected);
  ClearHighlightHistory();
  proc->HighlightComponents(components, false, 2);
  EXPECT_TRUE(Highlighted(2).empty());
  gdy_GeomEditor* editor = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  ASSERT_NE(editor, nullptr);
  ASSERT_FALSE(editor->History().empty());
  EXPECT_FALSE(editor->History().back().on);
  driver_->Cancel();
}

}  // namespace
