#pragma once
// The partition procedures' and command writer's fixture: in "Model-1", a
// part "Block" showing an OpenCASCADE box (0..1 x 0..2 x 0..3) with a datum plane
// x = 0.5 and a datum axis along y through (0.5, 1, 0), shown in a headless
// scene whose command object follows the model; a journal of the test's
// own; and the commands delivered since the set-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "dtf_HitRecord.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_DisplayRep.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "ipe_HitRecord.h"
#include "omi_Singleton.h"
#include "pyt_InterpreterRole.h"
#include "sesC_JournalOptions.h"
#include "spt_Fixture.h"
#include "sptK_PartitionToolset.h"
#include "tst_Model.h"
#include "tst_Support.h"


class spt_ProcFixture : public tst_ModelFixture {
public:
  static constexpr char const* blockPath = "mdb.models['Model-1'].parts['Block']";

  void SetUp() override {
    tst_ModelFixture::SetUp();
    pyt_InterpreterRole::Instance().ResetNamespace();
    if (!omi_Singleton<sptK_PartitionToolset>::Peek()) new sptK_PartitionToolset;
    journal_ = tst_TempPath("spt_proc_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_INDEX);
    ASSERT_TRUE(Run("mdb.models['Model-1'].Part(name='Block')\n"));
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Block")->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<spt_ShownBody>(&list, Body())));
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0))));
    planeId_ = list.LastActiveId();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<spt_DatumAxisFeature>(&list, gsl_Point(0.5, 1, 0), gsl_Vector(0, 1, 0))));
    axisId_ = list.LastActiveId();
    bas_Basis::Replace(mdb);
    ShowBlock();
    gcu_SetCurrentScene(&scene_);
    cmdC_GetWIP()->ClearRecords();
    before_ = Delivered().Length();
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    std::remove(journal_.c_str());
    pyt_InterpreterRole::Instance().ResetNamespace();
    tst_ModelFixture::TearDown();
  }
  // The block's body: an OpenCASCADE box unless a test gives another.
  virtual TopoDS_Shape Body() const { return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape(); }
  void ShowBlock() { Show(bas_CurrentPartSource("Model-1", "Block"), blockPath); }
  void ShowAssembly() { Show(bas_CurrentAssemblySource("Model-1"), "mdb.models['Model-1'].rootAssembly"); }
  void Show(std::function<ftr_PrimaryObject*()> source, char const* path) {
    command_.reset(new gcu_GeomCommandObj(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(path)),
                                          std::string(path).find("rootAssembly") != std::string::npos ? "a" : "p"));
    command_->SetPrimaryObjectSource(source);
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource(source);
    scene_.SetDisplayRepresentation(&display_);
  }

  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& e) { return pyt_InterpreterRole::Instance().Evaluate(e.c_str()).Std(); }
  static cow_List<cow_String> const& Delivered() { return cmdK_CommandDeliveryRole::Instance().Delivered(); }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (int i = before_; i < Delivered().Length(); ++i) out.push_back(Delivered()[i].Std());
    return out;
  }
  void Forget() { before_ = Delivered().Length(); }
  static std::vector<std::string> Texts(wip_Record::Kind kind) {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
    return out;
  }

  static ftr_PrimaryObject const& Block() {
    return *bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Block");
  }
  static gml_GeometricModel const& BlockModel() {
    return *brp_ConstGetGM(Block().ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  // The entity number (from 1) of the block's entity of the kind at the point.
  static int Number(int gmlKind, double x, double y, double z) {
    gml_GeometricComponent const* gc = BlockModel().FindAt(gmlKind, gsl_Point(x, y, z));
    EXPECT_NE(gc, nullptr) << "nothing of kind " << gmlKind << " at " << x << " " << y << " " << z;
    return gc ? gc->GetGCIndex() : 0;
  }
  // Hit records held by the fixture.
  gdy_HitRecord const* Keep(gdy_HitRecord* r) {
    held_.emplace_back(r);
    return r;
  }
  gdy_HitRecord const* Rec(brp_HitRecord::brp_CType type, int number, int instance = ftr_OWNER_ID) {
    return Keep(new brp_HitRecord(type, instance, number));
  }
  gdy_HitRecord const* Face(double x, double y, double z) {
    return Rec(brp_HitRecord::brp_FACE, Number(gml_FaceKind, x, y, z));
  }
  gdy_HitRecord const* Edge(double x, double y, double z) {
    return Rec(brp_HitRecord::brp_EDGE, Number(gml_EdgeKind, x, y, z));
  }
  gdy_HitRecord const* Vertex(double x, double y, double z) {
    return Rec(brp_HitRecord::brp_VERTEX, Number(gml_VertexKind, x, y, z));
  }
  gdy_HitRecord const* Cell() { return Rec(brp_HitRecord::brp_CELL, 1); }
  gdy_HitRecord const* DatumPlane() { return Keep(new dtf_HitRecord(dtf_HitRecord::dtf_PLANE, planeId_)); }
  gdy_HitRecord const* DatumAxis() { return Keep(new dtf_HitRecord(dtf_HitRecord::dtf_AXIS, axisId_)); }
  gdy_HitRecord const* MiddleOf(double x, double y, double z) {
    return Keep(new ipe_HitRecord(ftr_OWNER_ID, Number(gml_EdgeKind, x, y, z), ipe_MIDDLE));
  }

  gdy_Scene scene_;
  gdy_DisplayRep display_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::vector<std::unique_ptr<gdy_HitRecord>> held_;
  std::string journal_;
  int before_ = 0;
  int planeId_ = 0;
  int axisId_ = 0;
};
