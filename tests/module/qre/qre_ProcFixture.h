#pragma once
// The query procedures' fixture: the mesh tools' model shown in a headless
// scene with a command writer, the command journal to a temporary file, and
// readers of the delivered commands, the messages and the error step.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "mgt_Fixture.h"
#include "modC_Step.h"
#include "pyt_InterpreterRole.h"
#include "qreK_QueryToolset.h"
#include "tst_Embed.h"
#include "tst_Support.h"

class qre_Proc : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    journal_ = tst_TempPath("qre_proc_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    // The assembly's variable stands for the host's assembly object.
    pyt_InterpreterRole::Instance().RunCommand((std::string(tst_StubHostClass) + "a = _TstAny()\nobj = _TstAny()\n").c_str(), false);
    gcu_SetCurrentScene(&scene_);
    cmdC_GetWIP()->ClearRecords();
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    std::remove(journal_.c_str());
    mgt_Fixture::TearDown();
  }
  void Show(ftr_PrimaryObject const* object) {
    command_ = std::make_unique<gcu_GeomCommandObj>(object, omu_Shortcut(omu_SimpleTermShortcutImpl("obj")));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(object));
  }
  std::unique_ptr<modC_Procedure> Make(char const* mode) {
    return std::unique_ptr<modC_Procedure>(qreK_QueryToolset::Instance()->ModeFactory().MakeProcedure(mode));
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    auto const& d = cmdK_CommandDeliveryRole::Instance().Delivered();
    for (int i = before_; i < d.Length(); ++i) out.push_back(d[i].Std());
    return out;
  }
  static std::vector<std::string> Texts(wip_Record::Kind kind) {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
    return out;
  }
  // The message of the error step on top, which has identifier `id`.
  static std::string ErrorText(modC_Procedure& p, int id = 999) {
    auto* e = dynamic_cast<modC_ErrorStep*>(p.CurrentStep());
    if (!e) return "(no error step)";
    EXPECT_EQ(e->StepId(), id);
    EXPECT_EQ(e->FormName().Std(), "modG_ErrorForm");
    return e->Message().Std();
  }
  // Meshes shown in the scene, or not.
  void ShowMeshes(bool on) {
    sesC_DisplayOptions options = scene_.GetDisplayOptions();
    options.mesh = on;
    scene_.SetDisplayOptions(options);
  }
  static std::string LastDisplay() {
    std::vector<std::string> const d = Texts(wip_Record::DISPLAY);
    return d.empty() ? "" : d.back();
  }
  // The entities the scene's mesh editor highlights now.
  int MeshHighlights() {
    gdy_GeomEditor* editor = scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor");
    return editor ? editor->Highlighted().HitCount() : -1;
  }
  int InstanceId(char const* name) const { return Assembly().ConstGetFeatureList().GetId(name); }
  // Answers the pick step on top with one hit per (kind, instance).
  static void Pick(modC_Procedure& p, std::vector<std::pair<int, int>> const& picks) {
    auto* step = dynamic_cast<modC_PickStep*>(p.CurrentStep());
    ASSERT_NE(step, nullptr);
    gdy_CompositeHitSet hits;
    for (auto const& [kind, instance] : picks) {
      auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance);
      hit->AddHit(1);
      hits.AddCompositeHit(std::move(hit));
    }
    step->SetPicks(hits);
    step->Done();
  }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
  int before_ = 0;
};
