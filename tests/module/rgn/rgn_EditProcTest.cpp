// The edit and surface procedures end to end on a part made by a script
// and given the meshed box of the region fixtures: each runs headless
// through the driver, sends its command to the real scripting objects, and
// leaves the part holding what the same command typed in Python makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "omu_Primitive.h"
#include "omu_PrimTuple.h"
#include "pyt_InterpreterRole.h"
#include "rgnF_Set.h"
#include "rgnK_RegionToolset.h"
#include "sesC_JournalOptions.h"
#include "tst_Embed.h"
#include "tst_Region.h"
#include "tst_Support.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

// The viewport is the host's: its display commands go to a stand-in.
std::string const viewportStub = std::string(tst_StubHostClass) + "session = _TstAny()\nON, OFF = True, False\n";

char const* const partPath = "mdb.models['Model-1'].parts['Box']";

class EditProcTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    if (!omi_Singleton<rgnK_RegionToolset>::Peek()) omi_Singleton<rgnK_RegionToolset>::Instance();
    journal_ = tst_TempPath("rgn_edit_proc_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().ResetNamespace();
    ASSERT_TRUE(Run(viewportStub));
    ASSERT_TRUE(Run("import trevlin\nmdb.models['Model-1'].Part(name='Box')"));
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Box")->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_BoxFeature>(&list, true)));
    bas_Basis::Replace(mdb);
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_INDEX);
    command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(partPath)));
    scene_.SetCommandObject(command_.get());
    Bind();
    gcu_SetCurrentScene(&scene_);
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    pyt_InterpreterRole::Instance().ResetNamespace();
    std::remove(journal_.c_str());
    tst_RegionFixture::TearDown();
  }
  // Each change of the model replaces the part object; the viewport and its
  // command object follow it, as the host's do.
  void Bind() {
    command_->SetPrimaryObject(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(partPath)));
    command_->SetPrimaryObjectSource(bas_CurrentPartSource("Model-1", "Box"));
    scene_.SetPrimaryObjectSource(bas_CurrentPartSource("Model-1", "Box"));
  }
  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& expression) {
    return pyt_InterpreterRole::Instance().Evaluate(expression.c_str()).Std();
  }
  // The sorted entity indices of a set's or surface's member.
  static std::string Members(char const* repository, char const* name, char const* member) {
    return Eval(std::string("sorted(e.") + (std::string(member) == "nodes" || std::string(member) == "elements"
                                                 ? "label"
                                                 : "index") +
                " for e in " + partPath + "." + repository + "['" + name + "']." + member + ")");
  }
  static gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers) {
    gdy_CompositeHitSet set;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, 1000);
    for (int n : numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
    return set;
  }
  static std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) out.push_back(t.Std());
    return out;
  }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
};

TEST_F(EditProcTest, EditGeometrySetReplacesItsEntitiesWithThePicks) {
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\np.Set(faces=p.faces[0:2], name='Top')\n"
                  "p.Set(faces=p.faces[1:2]+p.faces[3:5], name='Typed')"));
  omu_PrimString name("Top");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_EditGeomSetProc", &name));
  EXPECT_EQ(d.Prompt().Std(), "Reselect the geometry for the set");
  // The pick starts with the set's faces (numbers from 1).
  EXPECT_EQ(d.StepAs<modC_PickStep>()->HitCount(), 2);
  d.Pick(Hits(gdy_FACE_HIT, {2, 4, 5}));
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(Members("sets", "Top", "faces"), "[1, 3, 4]");
  EXPECT_EQ(Members("sets", "Top", "faces"), Members("sets", "Typed", "faces"));
  ASSERT_FALSE(Reports().empty());
  EXPECT_EQ(Reports().back().rfind("The set 'Top' has been ", 0), 0u) << Reports().back();
}

TEST_F(EditProcTest, EditGeometrySetConfirmedUnchangedKeepsItsExcludedEntities) {
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\n"
                  "p.Set(cells=p.cells[0:1], xFaces=p.faces[0:1], name='Cut')\n"
                  "p.Set(cells=p.cells[0:1], xFaces=p.faces[0:1], name='Typed')"));
  auto entries = [](char const* name) {
    ftr_FeatureList const& list = bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Box")->ConstGetFeatureList();
    auto const* set = dynamic_cast<rgnF_GeomSet const*>(rgnF_Utils::GetSet(list, name));
    std::vector<std::string> out;
    if (!set) return out;
    for (int instance : set->InstanceIds())
      for (rgnF_GeomEntry const& e : set->RecoverInput(instance))
        out.push_back(std::to_string(e.kind) + ":" + std::to_string(e.index) + ":" + std::to_string(e.sideCode));
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> before = entries("Cut");
  ASSERT_EQ(before, entries("Typed"));
  ASSERT_EQ(before.size(), 2u);
  omu_PrimString name("Cut");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_EditGeomSetProc", &name));
  // The cell is picked; the face it excludes is an excluded pick.
  EXPECT_EQ(d.StepAs<modC_PickStep>()->HitCount(), 1);
  EXPECT_EQ(d.StepAs<modC_PickStep>()->ExcludedHitSet()->HitCount(), 1);
  d.Done();
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(entries("Cut"), before);
  ASSERT_FALSE(Reports().empty());
  EXPECT_EQ(Reports().back(), "The set 'Cut' has been edited (1 cell).");
}

TEST_F(EditProcTest, EditNodeAndElementSetsKeepThePicksOfTheirKind) {
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\n"
                  "p.Set(nodes=p.nodes[0:2], name='N')\n"
                  "p.Set(elements=p.elements[0:1], name='E')\n"
                  "p.Set(nodes=p.nodes[0:1], elements=p.elements[1:2], name='NE')\n"
                  "p.Set(nodes=p.nodes[3:6], name='TypedN')\n"
                  "p.Set(elements=p.elements[2:4], name='TypedE')\n"
                  "p.Set(nodes=p.nodes[0:1], elements=p.elements[0:2], name='TypedNE')"));
  {
    omu_PrimString name("N");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_EditNodeSetProc", &name));
    EXPECT_EQ(d.Prompt().Std(), "Reselect the nodes for the set");
    d.Pick(Hits(gdy_NODE_HIT, {3, 4, 5}));
    ASSERT_TRUE(d.IsEnded());
  }
  {
    omu_PrimString name("E");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_EditElementSetProc", &name));
    EXPECT_EQ(d.Prompt().Std(), "Reselect the elements for the set");
    d.Pick(Hits(gdy_ELEMENT_HIT, {2, 3}));
    ASSERT_TRUE(d.IsEnded());
  }
  {
    omu_PrimString name("NE");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_EditElementAndNodeSetProc", &name));
    EXPECT_EQ(d.Prompt().Std(), "Choose type to edit:");
    d.Press(1);  // "Elements": the nodes stay as they are
    EXPECT_EQ(d.Prompt().Std(), "Reselect the elements for the set");
    d.Pick(Hits(gdy_ELEMENT_HIT, {0, 1}));
    ASSERT_TRUE(d.IsEnded());
  }
  EXPECT_EQ(Members("sets", "N", "nodes"), Members("sets", "TypedN", "nodes"));
  EXPECT_EQ(Members("sets", "E", "elements"), Members("sets", "TypedE", "elements"));
  EXPECT_EQ(Members("sets", "NE", "elements"), Members("sets", "TypedNE", "elements"));
  EXPECT_EQ(Members("sets", "NE", "nodes"), Members("sets", "TypedNE", "nodes"));
}

TEST_F(EditProcTest, EditOfAMissingSetWarnsAndSendsNothing) {
  int delivered = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  omu_PrimString name("Nowhere");
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_EditGeomSetProc", &name));
  EXPECT_TRUE(d.IsEnded());
  std::vector<std::string> warnings;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::WARNING)) warnings.push_back(t.Std());
  EXPECT_EQ(warnings, (std::vector<std::string>{"The set Nowhere was not found."}));
  EXPECT_EQ(cmdK_CommandDeliveryRole::Instance().Delivered().Length(), delivered);
}

TEST_F(EditProcTest, SurfaceCreateAndEditMakeWhatTheTypedCommandMakes) {
  auto form = std::make_shared<omu_PrimTuple>(2);
  form->Put("Outer");
  form->Put(false);
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
    d.SubmitForm(form);
    d.Pick(Hits(gdy_FACE_HIT, {1, 6}));
    ASSERT_TRUE(d.IsEnded());
  }
  EXPECT_EQ(Reports().back(), "The surface 'Outer' has been created (2 faces).");
  ASSERT_TRUE(Run(std::string("p = ") + partPath + "\n"
                  "p.Surface(side1Faces=p.faces[0:1]+p.faces[5:6], name='TypedOuter')\n"
                  "p.Surface(side1Faces=p.faces[2:3], name='TypedEdit')"));
  EXPECT_EQ(Members("surfaces", "Outer", "faces"), Members("surfaces", "TypedOuter", "faces"));
  {
    omu_PrimString name("Outer");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceEditProc", &name));
    d.Pick(Hits(gdy_FACE_HIT, {3}));
    ASSERT_TRUE(d.IsEnded());
  }
  EXPECT_EQ(Members("surfaces", "Outer", "faces"), Members("surfaces", "TypedEdit", "faces"));
}

}  // namespace
