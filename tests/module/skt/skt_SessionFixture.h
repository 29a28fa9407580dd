#pragma once
// The sketcher session on a headless scene: a fresh session and WIP
// records for each test, the fixture's scene current, and a session started
// on sketch "A" of model "M".
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "skt_SketchCmdFixture.h"
#include "sktK_Toolset.h"

class skt_SessionFixture : public skt_SketchCmdFixture {
protected:
  void SetUp() override {
    skt_SketchCmdFixture::SetUp();
    NewSession();
    cmdC_GetWIP()->ClearRecords();
    before_ = gcu_SetCurrentScene(&scene_);
  }
  void TearDown() override {
    gcu_SetCurrentScene(before_);
    omi_Singleton<sktK_Toolset>::Finalize();
    sesK_SessionState::Instance().SetPrimaryObject(nullptr);
    skt_SketchCmdFixture::TearDown();
  }
  static sktK_Toolset& Session() { return *omi_Singleton<sktK_Toolset>::Instance(); }
  // The session ended and its refresh count at zero.
  static void NewSession() {
    omi_Singleton<sktK_Toolset>::Finalize();
    sktK_Toolset::ResetRefreshCount();
  }
  // The session started on "A", which holds (unless empty) a line from
  // (0, 0) to (10, 0), a circle about (30, 0) of radius 5 and a spot at
  // (20, 3): their box runs from (0, -5) to (35, 5).
  sktK_Toolset& StartedOnA(bool withGeometry = true) {
    sktK_Toolset& t = Session();
    EXPECT_TRUE(t.StartUpClean("A", 200.0, ske_VIEW_PLANAR));
    if (withGeometry) {
      ske_Sketch* s = sktK_GetNamedSketchForChange("A");
      line_ = s->CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
      circle_ = s->CreateCircle(gsl_Point(30, 0, 0), gsl_Point(35, 0, 0));
      spot_ = s->CreateSpot(gsl_Point(20, 3, 0));
    }
    return t;
  }
  gdy_Scene scene_;
  gdy_Scene* before_ = nullptr;
  unsigned line_ = 0, circle_ = 0, spot_ = 0;
};
