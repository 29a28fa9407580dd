// The text of a meshing run that gave no mesh: the part, then each failure
// kind of the outcome in the order first recorded with the components it
// concerns, named as scripts reach them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mgnK_MeshCommands.h"
#include "ptoK_Part.h"
#include "tst_Geometry.h"
#include "tst_Model.h"

namespace {

class FailureText : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mdb = bas_Basis::Fetch();
    part = mgt_MeshPart(&dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, "Block")));
    model = tst_Model(tst_TwoCellBlock);
  }
  std::string Text(bool seamCrack = false) const { return mgnK_FailureText(part, outcome, seamCrack).Std(); }

  bas_Mdb mdb;
  mgt_MeshPart part;
  std::unique_ptr<gml_GeometricModel> model;
  mut_MeshOutcome outcome;
};

TEST_F(FailureText, NamesEachKindOnceWithItsComponentsInOrder) {
  outcome.SetTetMeshFailure(model->GetCell(2));
  outcome.SetSeedPropFailure();
  outcome.SetTetMeshFailure(model->GetCell(1));
  outcome.SetMapMeshFailure(model->GetFace(3));
  EXPECT_EQ(Text(), "The mesh could not be generated on part: Block. Failures: tetrahedral meshing on cells[1], "
                    "cells[0]; seed propagation; mapped meshing on faces[2].");
}

// The mesher's words follow the cell they failed on; a kind recorded again
// keeps the first text.
TEST_F(FailureText, TheMeshersReasonFollowsItsCell) {
  outcome.SetTetMeshFailure(model->GetCell(2), "Gmsh: no volume; Netgen: none either");
  outcome.SetTetMeshFailure(model->GetCell(2), "later");
  outcome.SetTetMeshFailure(model->GetCell(1));
  EXPECT_EQ(Text(), "The mesh could not be generated on part: Block. Failures: tetrahedral meshing on cells[1] "
                    "(Gmsh: no volume; Netgen: none either), cells[0].");
}

TEST_F(FailureText, ComponentsAreNamedAsScriptsReachThem) {
  gml_EdgeGI const* edge = model->GetEdge(4);
  ASSERT_FALSE(edge->Coedges().empty());
  EXPECT_EQ(mgnK_ComponentName(model->GetCell(1)).Std(), "cells[0]");
  EXPECT_EQ(mgnK_ComponentName(model->GetFace(5)).Std(), "faces[4]");
  EXPECT_EQ(mgnK_ComponentName(edge).Std(), "edges[3]");
  EXPECT_EQ(mgnK_ComponentName(edge->Coedges().back()).Std(), "edges[3]");
  EXPECT_EQ(mgnK_ComponentName(model->GetVertex(2)).Std(), "vertices[1]");
  EXPECT_EQ(mgnK_ComponentName(model->GetLoop(1)).Std(), "");
  EXPECT_EQ(mgnK_ComponentName(nullptr).Std(), "");
}

TEST_F(FailureText, EveryKindHasAText) {
  using Setter = void (mut_MeshOutcome::*)(gml_GeometricComponent const*);
  Setter const setters[] = {&mut_MeshOutcome::SetMeshTechFailure,         &mut_MeshOutcome::SetTetMeshFailure,
                            &mut_MeshOutcome::SetSweepMeshFailure,        &mut_MeshOutcome::SetSweepMeshFailureDueVT,
                            &mut_MeshOutcome::SetMapMeshFailure,          &mut_MeshOutcome::SetTriMeshFailure,
                            &mut_MeshOutcome::SetAFMeshFailure,           &mut_MeshOutcome::SetAutoSubFailure,
                            &mut_MeshOutcome::SetBoundaryMeshFailure,     &mut_MeshOutcome::SetMeshMergeFailure,
                            &mut_MeshOutcome::SetSeedPropFailure,         &mut_MeshOutcome::SetSolverFailure,
                            &mut_MeshOutcome::SetConflictFailure,         &mut_MeshOutcome::SetInterfaceSeedConflict,
                            &mut_MeshOutcome::SetInterfaceSeedConflictBU, &mut_MeshOutcome::SetInternalSeedConflict};
  std::string const head = "The mesh could not be generated on part: Block. Failures: ";
  std::set<std::string> texts;
  for (Setter set : setters) {
    outcome.Reset();
    (outcome.*set)(model->GetCell(1));
    std::string const text = Text();
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    std::string const tail = " on cells[0].";
    ASSERT_GT(text.size(), head.size() + tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    texts.insert(text.substr(head.size()));
  }
  EXPECT_EQ(texts.size(), std::size(setters)) << "two kinds share a text";
}

TEST_F(FailureText, ATetrahedralFailureSaysWhereItLies) {
  outcome.SetTetMeshFailure(model->GetCell(1), "the boundary is open along edges[3] on faces[1] near (1, 0, 0.5)");
  outcome.SetTetMeshFailure(model->GetCell(2));
  EXPECT_EQ(Text(), "The mesh could not be generated on part: Block. Failures: tetrahedral meshing on cells[0] (the "
                    "boundary is open along edges[3] on faces[1] near (1, 0, 0.5)), cells[1].");
}

TEST_F(FailureText, ARunWithoutFailuresSaysWhatItKnows) {
  EXPECT_EQ(Text(), "The mesh could not be generated on part: Block. No failure was recorded.");
  EXPECT_EQ(Text(true),
            "The mesh could not be generated on part: Block. The selection holds a seam crack and does not cover "
            "the whole part.");
}

}  // namespace
