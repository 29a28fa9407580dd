#pragma once
// The virtual-topology procedures' fixture: a part "Block" imported from a
// CAD-made shape through the scripting road, shown in a headless scene
// whose command object follows the model; a journal of the test's own; the
// commands delivered since the set-up; picks by point; and readers of the
// steps, highlights and the part's soft topology.
#include <gtest/gtest.h>

#include <BRepTools.hxx>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "asoF_Utils.h"
#include "bas_Mdb.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_DisplayRep.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "modC_Driver.h"
#include "omu_Shortcut.h"
#include "omu_PrimTuple.h"
#include "ptoK_utils.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_PickRegionStep.h"
#include "sesC_JournalOptions.h"
#include "tst_Embed.h"
#include "tst_Model.h"
#include "tst_Support.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtcK_LabelMap.h"
#include "vtcK_VirtualTopoProc.h"
#include "vtc_MeshChecks.h"
#include "vtp_SoftTopology.h"

namespace vtc {

// Marks the part's geometry as not a good body.
class CorruptModel : public ftr_Feature {
public:
  explicit CorruptModel(ftr_FeatureList* list) : ftr_Feature(list) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<CorruptModel>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    std::shared_ptr<gml_GeometricModel> m(brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID)->Copy(false));
    m->SetGoodBody(false);
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, m);
    return true;
  }
};

class ProcFixture : public tst_ModelFixture {
public:
  static constexpr char const* partPath = "mdb.models['Model-1'].parts['Block']";

  void SetUp() override {
    tst_ModelFixture::SetUp();
    pyt_InterpreterRole::Instance().ResetNamespace();
    journal_ = tst_TempPath("vtc_proc_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_INDEX);
    vtcK_askBeforeDeletingMesh = true;
  }
  void TearDown() override {
    driver_.reset();
    gcu_SetCurrentScene(nullptr);
    std::remove(journal_.c_str());
    std::remove(brep_.c_str());
    pyt_InterpreterRole::Instance().ResetNamespace();
    vtcK_askBeforeDeletingMesh = true;
    tst_ModelFixture::TearDown();
  }
  // Imports the shape as the part and shows it.
  void Load(TopoDS_Shape const& shape) {
    brep_ = tst_TempPath("vtc_proc_part.brep");
    ASSERT_TRUE(BRepTools::Write(shape, brep_.c_str()));
    ASSERT_TRUE(Run("p = mdb.models['Model-1'].Part(name='Block')\np.ImportGeometry(fileName=r'" + brep_ + "')\n"));
    auto source = bas_CurrentPartSource("Model-1", "Block");
    command_.reset(new gcu_GeomCommandObj(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(partPath)), "p"));
    command_->SetPrimaryObjectSource(source);
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource(source);
    scene_.SetDisplayRepresentation(&display_);
    gcu_SetCurrentScene(&scene_);
    cmdC_GetWIP()->ClearRecords();
    ClearHighlightHistory();
    Forget();
  }
  // Starts the mode through the module's factory.
  modC_Driver& Start(char const* mode) {
    driver_ = std::make_unique<modC_Driver>();
    EXPECT_TRUE(driver_->StartMode("vtc", mode));
    return *driver_;
  }

  // The part's geometry marked as not a good body.
  static void Corrupt(char const* part) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart(part)->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<CorruptModel>(&list)));
    bas_Basis::Replace(mdb);
  }
  // Shows the assembly instead of the part.
  void ShowAssembly() {
    auto source = bas_CurrentAssemblySource("Model-1");
    command_.reset(new gcu_GeomCommandObj(
        nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl("mdb.models['Model-1'].rootAssembly")), "a"));
    command_->SetPrimaryObjectSource(source);
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource(source);
  }
  // Instances of the part, the first locked in the bit when one is given.
  void Instance(std::vector<char const*> const& names, int lockBit = -1, char const* part = "Block") {
    bas_Mdb mdb = bas_Basis::Fetch();
    {
      bas_WorkingScope scope(mdb);
      ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
      ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, "Model-1");
      for (char const* name : names)
        ASSERT_NE(asoF_Utils::CreateInstance(assembly.GetFeatureList(), name, "Model-1", repo.ConstGet(part), repo,
                                             gsl_Matrix(), false, true, false),
                  nullptr);
      if (lockBit >= 0) assembly.GetFeatureList().Lock(assembly.GetFeatureList().GetId(names[0]), lockBit);
    }
    bas_Basis::Replace(mdb);
  }
  static int InstanceId(char const* name) {
    return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly().ConstGetFeatureList().GetId(name);
  }
  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& e) { return pyt_InterpreterRole::Instance().Evaluate(e.c_str()).Std(); }
  static cow_List<cow_String> const& Delivered() { return cmdK_CommandDeliveryRole::Instance().Delivered(); }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (int i = before_; i < Delivered().Length(); ++i) out.push_back(Delivered()[i].Std());
    return out;
  }
  // The last text delivered, "" when nothing was since the last Forget.
  std::string LastSent() const {
    std::vector<std::string> s = Sent();
    return s.empty() ? "" : s.back();
  }
  void Forget() { before_ = Delivered().Length(); }

  static ftr_PrimaryObject const& Block() {
    return *bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Block");
  }
  static ftr_FeatureList const& List() { return Block().ConstGetFeatureList(); }
  static gml_GeometricModel const& Model() { return *brp_ConstGetGM(List().ConstEvaluatedRep(), ftr_OWNER_ID); }
  static vtp_SoftTopology const* Soft() { return vtp_SoftTopologyOf(&Model()); }
  static int SoftenFeatures() {
    int n = 0;
    for (int id : List().Ids()) n += dynamic_cast<vtcF_SoftenGeomFtr const*>(List().ConstGet(id)) != nullptr;
    return n;
  }
  // Whether the part's entity of the kind at the point is soft.
  static bool SoftAt(int gmlKind, double x, double y, double z = 0) {
    int feature = 0;
    gml_GeometricComponent const* gc = Model().FindAt(gmlKind, gsl_Point(x, y, z));
    EXPECT_NE(gc, nullptr);
    return gc && Soft() && Soft()->IsSoft(gc, feature);
  }
  // How many texts sent since the last Forget call the method.
  int Calls(char const* method) const {
    int n = 0;
    for (std::string const& s : Sent()) n += s.find(std::string(".") + method + "(") != std::string::npos;
    return n;
  }
  // Free tetrahedra of about `size` in every cell; then p.generateMesh().
  static void FreeMesh(double size) {
    ASSERT_TRUE(FreeTetControls("Block", size));
    ASSERT_TRUE(Run("p.generateMesh()\n"));
    ASSERT_TRUE(Meshed());
  }
  static bool Meshed() {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(List(), ftr_OWNER_ID);
    return mesh && mesh->NumNodes() > 0;
  }
  // The entity number (from 1) of the part's entity of the kind at the point.
  static int Number(int gmlKind, double x, double y, double z) {
    gml_GeometricComponent const* gc = Model().FindAt(gmlKind, gsl_Point(x, y, z));
    EXPECT_NE(gc, nullptr) << "nothing of kind " << gmlKind << " at " << x << " " << y << " " << z;
    return gc ? gc->GetGCIndex() : 0;
  }
  struct At {
    int hitKind;
    double x, y, z;
  };
  static At E(double x, double y, double z = 0) { return {gdy_EDGE_HIT, x, y, z}; }
  static At F(double x, double y, double z = 0) { return {gdy_FACE_HIT, x, y, z}; }
  static At V(double x, double y, double z = 0) { return {gdy_VERTEX_HIT, x, y, z}; }
  static gdy_CompositeHitSet Hits(std::vector<At> const& at) {
    gdy_CompositeHitSet hits;
    for (At const& a : at) {
      int kind = a.hitKind == gdy_EDGE_HIT ? gml_EdgeKind : a.hitKind == gdy_FACE_HIT ? gml_FaceKind : gml_VertexKind;
      hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, a.hitKind, gdy_NO_SIDE, ftr_OWNER_ID),
                  Number(kind, a.x, a.y, a.z));
    }
    return hits;
  }
  void Pick(std::vector<At> const& at) { driver_->Pick(Hits(at)); }

  // The step waiting, by sequence and kind, and the message of an error or
  // warning step ("" for other steps).
  int Sequence() const {
    modC_Step* top = driver_->Procedure() ? driver_->Procedure()->CurrentStep() : nullptr;
    return top ? top->StepId() : -1;
  }
  std::string Message() const {
    if (auto* e = driver_->StepAs<modC_ErrorStep>()) {
      EXPECT_EQ(e->FormName().Std(), "modG_ErrorForm");
      return e->Message().Std();
    }
    if (auto* w = driver_->StepAs<modC_WarningStep>()) {
      EXPECT_EQ(w->StepName().Std(), "modG_ModelessWarningForm");
      return w->Message().Std();
    }
    return "";
  }
  static std::string Text(char const* key) { return vtcK_LabelMap::Text(key).Std(); }
  // The geometry editor's highlights now in the colour (1 ordinary, 2
  // magenta), by the kinds and numbers of the hits.
  std::vector<std::pair<int, int>> Highlighted(int colour) {
    std::vector<std::pair<int, int>> out;
    gdy_GeomEditor* editor = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
    if (!editor) return out;
    for (gdy_HighlightRecord const& r : editor->History()) {
      if (!r.on || r.level != colour) continue;
      for (int i = 0; i < r.hits.NumCompositeHits(); ++i)
        for (int n : r.hits.GetCompositeHit(i)->Numbers()) out.push_back({r.hits.GetCompositeHit(i)->Kind(), n});
    }
    return out;
  }
  void ClearHighlightHistory() {
    if (gdy_GeomEditor* editor = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor"))
      editor->ClearHistory();
  }
  using Hits_ = std::vector<std::pair<int, int>>;
  static Hits_ HitsOf(std::vector<At> const& at) {
    Hits_ out;
    for (At const& a : at) out.push_back(Hit(a));
    return out;
  }
  static std::pair<int, int> Hit(At const& a) {
    int kind = a.hitKind == gdy_EDGE_HIT ? gml_EdgeKind : a.hitKind == gdy_FACE_HIT ? gml_FaceKind : gml_VertexKind;
    return {a.hitKind, Number(kind, a.x, a.y, a.z)};
  }

  // After a command: one ignoreEntity sent, the features, a new pick.
  void ExpectCommitted(int features) {
    EXPECT_EQ(Calls("ignoreEntity"), 1);
    EXPECT_EQ(SoftenFeatures(), features);
    EXPECT_EQ(Sequence(), 202);
    EXPECT_EQ(driver_->StepKind(), modC_PICK_STEP);
    EXPECT_TRUE(driver_->IsRunning());
  }
  void ExpectNothingSent() {
    EXPECT_EQ(Calls("ignoreEntity"), 0);
    EXPECT_EQ(SoftenFeatures(), 0);
  }
  // Picks that stop at `sequence`; backing up from it puts the picks back
  // in the pick step, highlighted, and confirming them stops there again.
  void ExpectBackupRestores(char const* mode, std::vector<At> const& picks, int sequence) {
    modC_Driver& d = Start(mode);
    Pick(picks);
    ASSERT_EQ(Sequence(), sequence);
    ASSERT_TRUE(d.Backup());
    EXPECT_EQ(Sequence(), 202);
    auto* proc = dynamic_cast<vtcK_VirtualTopoProc*>(d.Procedure());
    ASSERT_TRUE(proc && proc->PickStep());
    modC_PickStep* step = proc->PickStep()->EntityPickStep();
    EXPECT_EQ(step->HitCount(), int(picks.size()));
    for (At const& a : picks) EXPECT_TRUE(step->ConstPickHitSet()->Contains(a.hitKind, ftr_OWNER_ID, Hit(a).second));
    EXPECT_TRUE(step->IsHighlighted());
    d.Done();
    EXPECT_EQ(Sequence(), sequence);
    d.Cancel();
    ExpectNothingSent();
  }
  // The magenta highlights are those of the entities, in any order.
  void ExpectMagenta(std::vector<At> const& at) {
    auto magenta = Highlighted(2);
    std::sort(magenta.begin(), magenta.end());
    auto expected = HitsOf(at);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(magenta, expected);
  }

  gdy_Scene scene_;
  gdy_DisplayRep display_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::unique_ptr<modC_Driver> driver_;
  std::string journal_, brep_;
  int before_ = 0;
};

}  // namespace vtc
