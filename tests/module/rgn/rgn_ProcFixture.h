#pragma once
// The region fixtures shown in a headless viewport, for procedures driven
// through the driver: the region module up, a journal file of the test's
// own, host stand-ins run in the embedded interpreter, and the commands
// delivered since the test began.
//
//   class MyTest : public rgn_ProcFixture {
//     void SetUp() override { SetUpProc(stub, "rgn_my_test.jnl"); Show(&Part()); }
//   };
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_RegionToolset.h"
#include "sesC_JournalOptions.h"
#include "tst_Region.h"
#include "tst_Support.h"

class rgn_ProcFixture : public tst_RegionFixture {
protected:
  // Brings up the fixtures and the module, runs `stub`, sets the journal
  // mode and makes the scene current.
  void SetUpProc(std::string const& stub, char const* journal, sesC_GeometryJournalEnm mode = sesC_INDEX) {
    tst_RegionFixture::SetUp();
    if (!omi_Singleton<rgnK_RegionToolset>::Peek()) omi_Singleton<rgnK_RegionToolset>::Instance();
    journal_ = tst_TempPath(journal);
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().RunCommand(stub.c_str(), false);
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(mode);
    gcu_SetCurrentScene(&scene_);
    cmdC_GetWIP()->ClearRecords();
    before_ = Delivered().Length();
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    std::remove(journal_.c_str());
    tst_RegionFixture::TearDown();
  }
  // Shows the object; commands are written on it through `path`.
  void Show(ftr_PrimaryObject const* object, char const* path = "tst_part") {
    command_.reset(new gcu_GeomCommandObj(object, omu_Shortcut(omu_SimpleTermShortcutImpl(path))));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(object));
  }
  static cow_List<cow_String> const& Delivered() { return cmdK_CommandDeliveryRole::Instance().Delivered(); }
  // The commands delivered since the set-up (or since `before_` was moved).
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (int i = before_; i < Delivered().Length(); ++i) out.push_back(Delivered()[i].Std());
    return out;
  }
  static std::vector<std::string> Texts(wip_Record::Kind kind) {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
    return out;
  }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
  int before_ = 0;
};
