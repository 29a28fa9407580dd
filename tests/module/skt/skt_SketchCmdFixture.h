#pragma once
// The journal writer's fixture: the library up, a database with models "M"
// (current) and "Other", and a recording delivery whose callback makes
// what a creating statement would make: the named sketch in the current
// model's repository, recorded as the last created sketch.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "bas_Mdb.h"
#include "ske_Sketch.h"
#include "sktK_ReposUtils.h"
#include "sktK_SketchCmd.h"
#include "tst_RecordingDelivery.h"
#include "tst_Support.h"

class skt_SketchCmdFixture : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    bas_Mdb& mdb = bas_Basis::Changing();
    mdb.Models().Insert("M", std::make_unique<bas_NewModel>("M"));
    mdb.Models().Insert("Other", std::make_unique<bas_NewModel>("Other"));
    sesK_SessionState::Instance().SetCurrent("M", "");
    delivery_ = std::make_unique<tst_RecordingDelivery>();
    delivery_->SetCallback([this](std::string const& text) { MakeWhatItMakes(text); });
  }
  void TearDown() override {
    delivery_.reset();
    sesK_SessionState::Instance().SetCurrent("Model-1", "");
    sktK_LastCreatedSketch() = sktK_SketchKey();
    bas_Basis::Reset();
  }

  // Stores a sketch under the name in the model.
  static ske_Sketch* Store(char const* model, std::string const& name, ske_Sketch const& sketch = ske_Sketch()) {
    sktK_SketchRepository& repos = sktK_GetSketchRepos(bas_Basis::Changing(), model);
    repos.Insert(name.c_str(), gml_SketchWrapper(std::make_unique<ske_Sketch>(sketch)));
    return sktK_GetNamedSketch(model, name.c_str());
  }

  // A statement calling the model's Sketch: the sketch it names (a copy of
  // the source for objectToCopy of a stored sketch).
  void MakeWhatItMakes(std::string const& text) {
    static std::regex const creating(R"(\.Sketch\(name='([^'\\]*)')");
    std::smatch m;
    if (!std::regex_search(text, m, creating)) return;
    ske_Sketch sketch;
    if (ske_Sketch const* source = Source(text)) sketch = *source;
    Store("M", m[1].str(), sketch);
    sktK_LastCreatedSketch() = sktK_SketchKey{"M", m[1].str().c_str()};
  }
  ske_Sketch const* Source(std::string const& text) const {
    static std::regex const stored(R"(objectToCopy=mdb\.models\['M'\]\.sketches\['([^']*)'\])");
    std::smatch m;
    if (std::regex_search(text, m, stored)) return sktK_GetNamedSketch("M", m[1].str().c_str());
    return editSource_;
  }

  // A writer bound to a stored sketch "S" of model "M", with its variables
  // bound; the statements it took are cleared.
  sktK_SketchCmd Bound(bool referenceVars = true) {
    sktK_SketchCmd cmd("S", 200.0, -1.0);
    cmd.CreateTempVars();
    if (referenceVars) cmd.CreateTempReferenceVars();
    delivery_->Clear();
    return cmd;
  }

  std::unique_ptr<tst_RecordingDelivery> delivery_;
  ske_Sketch const* editSource_ = nullptr;
};
