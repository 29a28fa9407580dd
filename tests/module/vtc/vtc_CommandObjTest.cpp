// The virtual-topology command writer on a part and on an assembly of two
// instances: the texts it hands to command delivery, in order, and
// nothing when no scene is bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "asoF_PartInstance.h"
#include "asoF_Utils.h"
#include "bas_Mdb.h"
#include "ftr_CmdClient.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "gsl_Geometry.h"
#include "mgt_MeshPartArray.h"
#include "omu_Shortcut.h"
#include "prtF_ImportGeometry.h"
#include "pyt_InterpreterRole.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Embed.h"
#include "tst_Geometry.h"
#include "tst_Model.h"
#include "tst_RecordingDelivery.h"
#include "vtcK_CommandObj.h"
#include "vtcK_LabelMap.h"
#include "vtp_AutoVirtualTopoBuilder.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

char const* const assemblyPath = "mdb.models['Model-1'].rootAssembly";
char const* const partPath = "mdb.models['Model-1'].parts['Box']";

class VtcCommandObj : public tst_ModelFixture {
protected:
  void SetUp() override { Build({"I-1", "I-2"}); }
  void Build(std::vector<char const*> const& instances) {
    tst_ModelFixture::SetUp();
    ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
    bas_Mdb mdb = bas_Basis::Fetch();
    {
      bas_WorkingScope scope(mdb);
      auto& part = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, "Box"));
      prtF_ImportGeometry(part.GetFeatureList(), cow_String(tst_DataPath("prt_Box.step")));
      ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
      ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, "Model-1");
      for (char const* name : instances)
        ASSERT_NE(asoF_Utils::CreateInstance(assembly.GetFeatureList(), name, "Model-1", repo.ConstGet("Box"), repo,
                                             gsl_Matrix(), false, true, false),
                  nullptr);
    }
    bas_Basis::Replace(mdb);
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    tst_ModelFixture::TearDown();
  }
  static ftr_PrimaryObject const* Assembly() {
    return &bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly();
  }
  static ftr_PrimaryObject const* Part() { return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Box"); }
  // Shows the object in the current scene, written through `variable`.
  void Show(ftr_PrimaryObject const* object, char const* path) {
    command_ = std::make_unique<gcu_GeomCommandObj>(object, omu_Shortcut(omu_SimpleTermShortcutImpl(path)));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(object));
    gcu_SetCurrentScene(&scene_);
  }
  tst_RecordingDelivery delivery_;
  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
};

vtp_AutoVirtualTopoOptions Thresholds() {
  vtp_AutoVirtualTopoOptions o;
  o.shortEdgeThreshold = 0.1;
  o.smallFaceThreshold = 0.05;
  o.sliverFaceThreshold = 10.0;
  o.smallFaceAngleThreshold = 20.0;
  o.cornerAngleTol = 30.0;
  o.blendAngleTol = 60.0;
  o.blendRadiusTol = 1.0;
  return o;
}

TEST_F(VtcCommandObj, DeleteMeshOnTheAssemblyNamesItsInstances) {
  Show(Assembly(), assemblyPath);
  vtcK_CommandObj writer;
  writer.DeleteMesh(mgt_MeshPartArray(Assembly(), true));
  std::vector<std::string> const sent = delivery_.Texts();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], std::string("a = ") + assemblyPath + "\n");
  EXPECT_EQ(sent[1], "partInstances = (a.instances['I-1'],a.instances['I-2'],)");
  EXPECT_EQ(sent[2], "a.deleteMesh(regions=partInstances)");
  EXPECT_TRUE(writer.IsAssembly());
}

TEST_F(VtcCommandObj, DeleteMeshOnAPartTakesNoArguments) {
  Show(Part(), partPath);
  vtcK_CommandObj writer;
  writer.DeleteMesh(mgt_MeshPartArray(Part(), true));
  std::vector<std::string> const sent = delivery_.Texts();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], std::string("p = ") + partPath + "\n");
  EXPECT_EQ(sent[1], "p.deleteMesh()");
  EXPECT_FALSE(writer.IsAssembly());
  delivery_.Clear();
  writer.DeleteMesh(mgt_MeshPartArray());
  EXPECT_TRUE(delivery_.Texts().empty());
}

TEST_F(VtcCommandObj, NothingIsSentWithoutAScene) {
  gcu_SetCurrentScene(nullptr);
  vtcK_CommandObj writer;
  writer.DeleteMesh(mgt_MeshPartArray(Part(), true));
  writer.CreateVirtualTopology(mgt_MeshPartArray(Part(), true), Thresholds());
  writer.IgnoreEntity();
  writer.RestoreIgnoredEntity();
  writer.PreviewCreateVirtualTopology();
  EXPECT_TRUE(delivery_.Texts().empty());
}

TEST_F(VtcCommandObj, CreateVirtualTopologyWritesTheThresholdsOfTheRaisedSwitches) {
  Show(Part(), partPath);
  struct Case {
    char const* name;
    void (*raise)(vtp_AutoVirtualTopoOptions&);
    char const* call;
  };
  Case const cases[] = {
      {"none", [](vtp_AutoVirtualTopoOptions&) {},
       "p.createVirtualTopology(mergeShortEdges=False, mergeSmallFaces=False, mergeSliverFaces=False, "
       "mergeSmallAngleFaces=False, ignoreRedundantEntities=False, cornerAngleTolerance=30.0, "
       "applyBlendControls=False)"},
      {"blends", [](vtp_AutoVirtualTopoOptions& o) { o.applyBlendControls = true; },
       "p.createVirtualTopology(mergeShortEdges=False, mergeSmallFaces=False, mergeSliverFaces=False, "
       "mergeSmallAngleFaces=False, ignoreRedundantEntities=False, cornerAngleTolerance=30.0, "
       "applyBlendControls=True, blendSubtendedAngleTolerance=60.0, blendRadiusTolerance=1.0)"},
      {"all",
       [](vtp_AutoVirtualTopoOptions& o) {
         o.removeShortEdges = o.removeSmallFaces = o.removeSliverFaces = o.removeSmallAngleFaces = true;
         o.removeRedundantEnts = o.applyBlendControls = true;
       },
       "p.createVirtualTopology(mergeShortEdges=True, shortEdgeThreshold=0.1, mergeSmallFaces=True, "
       "smallFaceAreaThreshold=0.05, mergeSliverFaces=True, faceAspectRatioThreshold=10.0, "
       "mergeSmallAngleFaces=True, smallFaceCornerAngleThreshold=20.0, ignoreRedundantEntities=True, "
       "cornerAngleTolerance=30.0, applyBlendControls=True, blendSubtendedAngleTolerance=60.0, "
       "blendRadiusTolerance=1.0)"},
  };
  for (Case const& c : cases) {
    delivery_.Clear();
    vtp_AutoVirtualTopoOptions o = Thresholds();
    c.raise(o);
    vtcK_CommandObj writer;
    writer.CreateVirtualTopology(mgt_MeshPartArray(Part(), true), o);
    std::vector<std::string> const sent = delivery_.Texts();
    ASSERT_EQ(sent.size(), 2u) << c.name;
    EXPECT_EQ(sent[1], c.call) << c.name;
  }
}

TEST_F(VtcCommandObj, CreateVirtualTopologyOnTheAssemblyTakesItsInstancesAsRegions) {
  Show(Assembly(), assemblyPath);
  vtcK_CommandObj writer;
  writer.CreateVirtualTopology(mgt_MeshPartArray(Assembly(), true), Thresholds());
  std::vector<std::string> const sent = delivery_.Texts();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1], "partInstances = (a.instances['I-1'],a.instances['I-2'],)");
  EXPECT_EQ(sent[2].rfind("a.createVirtualTopology(regions=partInstances, mergeShortEdges=False", 0), 0u) << sent[2];
}

TEST_F(VtcCommandObj, IgnoreAndRestoreNameThePickedEntities) {
  Show(Part(), partPath);
  vtcK_CommandObj writer;
  writer.IgnoreEntity();
  writer.RestoreIgnoredEntity();
  std::vector<std::string> const sent = delivery_.Texts();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "p.ignoreEntity(entities=pickedEntities)");
  EXPECT_EQ(sent[1], "p.restoreIgnoredEntity(entities=pickedEntities)");
}

// An instance name that closes the subscript and adds a statement stays
// one string key: the line parses as one assignment to a tuple of one
// subscript whose key is the name.
TEST_F(VtcCommandObj, AnInstanceNameIsWrittenAsAStringLiteral) {
  std::string const name = "I-1'];print(1);#";
  bas_Mdb mdb = bas_Basis::Fetch();
  {
    bas_WorkingScope scope(mdb);
    ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
    ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, "Model-1");
    ASSERT_NE(asoF_Utils::CreateInstance(assembly.GetFeatureList(), name.c_str(), "Model-1", repo.ConstGet("Box"), repo,
                                         gsl_Matrix(), false, true, false),
              nullptr);
  }
  bas_Basis::Replace(mdb);
  Show(Assembly(), assemblyPath);
  vtcK_CommandObj writer;
  writer.DeleteMesh(mgt_MeshPartArray(Assembly(), true));
  std::vector<std::string> const sent = delivery_.Texts();
  ASSERT_EQ(sent.size(), 3u);
  // The line reaches Python as hexadecimal, so no quoting of ours is involved.
  std::string hex;
  for (unsigned char c : sent[1]) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", c);
    hex += pair;
  }
  std::string const tree = "__import__('ast').parse(bytes.fromhex('" + hex + "').decode())";
  EXPECT_EQ(pyt_InterpreterRole::Instance().Evaluate(cow_String(("[type(s).__name__ for s in " + tree + ".body]").c_str())).Std(),
            "['Assign']")
      << sent[1];
  EXPECT_EQ(
      pyt_InterpreterRole::Instance().Evaluate(cow_String(("[e.slice.value for e in " + tree + ".body[0].value.elts]").c_str())).Std(),
      "['I-1', 'I-2', \"I-1'];print(1);#\"]")
      << sent[1];
}

}  // namespace
