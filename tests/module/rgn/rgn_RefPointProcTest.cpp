// The reference point procedure driven headless: typed coordinates by the
// part's modelling space, picked vertices and nodes, the replace question
// on a part that has a reference point, repeated picks on the assembly,
// and the prerequisite warnings. Commands go to a stand-in Python object.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_OwnerId.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "psl_PickStep.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_RegionToolset.h"
#include "rgn_ProcFixture.h"
#include "tst_Embed.h"
#include "tst_Region.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

std::string const stubHost = std::string(tst_StubHostClass) +
    "tst_part = _TstAny()\n"
    "tst_asm = _TstAny()\n";

class RefPointProcTest : public rgn_ProcFixture {
protected:
  void SetUp() override {
    SetUpProc(stubHost, "rgn_refpoint_test.jnl");
    ShowPart();
  }
  void ShowPart() { Show(&Part()); }
  void ShowAssembly() { Show(&Assembly(), "tst_asm"); }
  // Marks the part's first reference point as a reference-point feature.
  void MarkReferencePoint() {
    Change("Part-1", [](ftr_FeatureList& l, int id) { l.Get(id)->SetFeatureType(51); }, refPoint1);
    ShowPart();
  }
  static gdy_CompositeHitSet Hit(int kind, int number, int instance = 1000) {
    gdy_CompositeHitSet set;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance);
    hit->AddHit(number);
    set.AddCompositeHit(std::move(hit));
    return set;
  }

};

struct SpaceCase {
  char const* name;
  int space;
  char const* prompt;
  char const* typed;
  char const* point;
};

class RefPointSpaceTest : public RefPointProcTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(RefPointSpaceTest, PromptAndTypedCoordinatesFollowTheModellingSpace) {
  SpaceCase const& c = GetParam();
  Change("Part-1", [](ftr_FeatureList& l, int space) {
    ftr_Theory t = l.GetTheory();
    t.space = space;
    l.SetTheory(ftr_OWNER_ID, t);
  }, c.space);
  ShowPart();
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.Prompt().Std(), c.prompt);
  d.Type(c.typed);
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"p = tst_part", std::string("p.ReferencePoint(point=") + c.point + ")"}));
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, RefPointSpaceTest,
    ::testing::Values(
        SpaceCase{"ThreeD", 2000, "Select point to act as reference point -- or enter X,Y,Z: ", "1, 2.5, -3",
                  "(1.0, 2.5, -3.0)"},
        SpaceCase{"Planar", 2001, "Select point to act as reference point -- or enter X,Y: ", "1 2", "(1.0, 2.0, 0.0)"},
        SpaceCase{"Axisymmetric", 2002, "Select point to act as reference point -- or enter X,Y (R,Z): ", "4,5",
                  "(4.0, 5.0, 0.0)"}),
    [](::testing::TestParamInfo<SpaceCase> const& i) { return std::string(i.param.name); });

TEST_F(RefPointProcTest, BadTypedCoordinatesAreRefusedAndTheStepWaits) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  EXPECT_ANY_THROW(d.Type("1, 2"));  // three values in 3-D
  EXPECT_ANY_THROW(d.Type("1, x, 2"));
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_TRUE(Sent().empty());
  d.Type("0,0,0");
  EXPECT_EQ(Sent().back(), "p.ReferencePoint(point=(0.0, 0.0, 0.0))");
}

TEST_F(RefPointProcTest, PickedVertexAndNodeAreWrittenByIndex) {
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
    d.Pick(Hit(gdy_VERTEX_HIT, 3));
    EXPECT_TRUE(d.IsEnded());
  }
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
    // Faces are not points.
    EXPECT_ANY_THROW(d.Pick(Hit(gdy_FACE_HIT, 1)));
    d.Pick(Hit(gdy_NODE_HIT, 5));
  }
  EXPECT_EQ(Sent(), (std::vector<std::string>{"p = tst_part", "p.ReferencePoint(point=p.vertices[2])", "p = tst_part",
                                              "p.ReferencePoint(point=p.nodes[5])"}));
  EXPECT_EQ(command_->TemporariesMask(), 568);
}

TEST_F(RefPointProcTest, APickOfAMissingEntitySendsNothingAndEndsOnAPart) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  d.Pick(Hit(gdy_VERTEX_HIT, 99));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RefPointProcTest, ReplacingTheReferencePointDeletesItJustBeforeTheNewOneOnce) {
  MarkReferencePoint();
  std::string name = Part().ConstGetFeatureList().ConstGet(refPoint1)->GetName().Std();
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.Prompt().Std(), "OK to replace existing reference point?");
  d.Yes();
  EXPECT_EQ(d.StepId(), 2);
  d.Type("1,1,1");
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"p = tst_part", "del p.features['" + name + "']",
                                              "p.ReferencePoint(point=(1.0, 1.0, 1.0))"}));
}

TEST_F(RefPointProcTest, BackingUpFromThePointStepNeitherAsksAgainNorDeletesTwice) {
  MarkReferencePoint();
  std::string name = Part().ConstGetFeatureList().ConstGet(refPoint1)->GetName().Std();
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  d.Yes();
  ASSERT_EQ(d.StepId(), 2);
  // The question is forgotten once answered: backing up stays at the point.
  EXPECT_FALSE(d.Backup());
  if (d.StepId() == 1) d.Yes();
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.Procedure()->StepCount(), 1);
  d.Type("2,0,0");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"p = tst_part", "del p.features['" + name + "']",
                                              "p.ReferencePoint(point=(2.0, 0.0, 0.0))"}));
}

TEST_F(RefPointProcTest, AChangeOfThePointStepOtherThanAPickEndsTheMode) {
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  ASSERT_EQ(d.StepId(), 2);
  d.Step()->ValueChanged();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RefPointProcTest, AnsweringNoEndsWithoutACommand) {
  MarkReferencePoint();
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  d.No();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RefPointProcTest, OnTheAssemblyEachPickMakesOneAndTheModeGoesOn) {
  ShowAssembly();
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
  EXPECT_EQ(d.StepId(), 2);  // no replace question on the assembly
  d.Pick(Hit(gdy_VERTEX_HIT, 1, instance1));
  EXPECT_EQ(d.StepId(), 2);
  d.Type("0.5, 0, 2");
  EXPECT_EQ(d.StepId(), 2);
  // Each pick starts afresh: one step held, and nothing to back up to.
  EXPECT_EQ(d.Procedure()->StepCount(), 1);
  EXPECT_FALSE(d.Backup());
  EXPECT_EQ(d.StepId(), 2);
  d.Cancel();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"a = tst_asm", "a.ReferencePoint(point=a.instances['Part-1-1'].vertices[0])",
                                              "a = tst_asm", "a.ReferencePoint(point=(0.5, 0.0, 2.0))"}));
}

TEST_F(RefPointProcTest, PrerequisitesWarnWithoutAnObjectAndOnALockedPart) {
  scene_.SetPrimaryObject(nullptr);
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
    EXPECT_TRUE(d.IsEnded());
  }
  Change("Part-1", [](ftr_FeatureList& l, int) { l.Lock(1000, 3); }, 0);
  ShowPart();
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_RigidBodyNodeProc"));
    EXPECT_TRUE(d.IsEnded());
  }
  std::vector<std::string> warnings;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::WARNING)) warnings.push_back(t.Std());
  EXPECT_EQ(warnings, (std::vector<std::string>{"No part exists in current viewport.", psl_Errors::PartIsLocked().Std()}));
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
