// ignoreEntity from scripts on a CAD-made part: the split top of a fused
// block, meshed with free tetrahedra before and after its split edge is
// ignored; an empty call; a call whose feature fails; the module's start
// and end. Meshes are checked by code of the test's own: the triangles one
// tetrahedron alone uses (the mesh's boundary), their areas and where they
// lie on the top.
#include <gtest/gtest.h>

#include <BRepTools.hxx>

#include <cmath>
#include <string>

#include "bas_Mdb.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "mgt_MeshPartArray.h"
#include "omu_Shortcut.h"
#include "brp_HitRecord.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "mgr_MGProxy.h"
#include "omu_Fragment.h"
#include "pyt_InterpreterRole.h"
#include "tst_Support.h"
#include "tst_Embed.h"
#include "tst_Model.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtcK_AutoVirtualTopoMgr.h"
#include "vtcK_CommandObj.h"
#include "vtcK_Module.h"
#include "vtcK_VirtualTopoFragment.h"
#include "vtcK_VirtualTopoToolset.h"
#include "vtc_Fixtures.h"
#include "vtc_MeshChecks.h"
#include "vtp_SoftTopology.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

bool Py(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(cow_String(text.c_str())); }
std::string Eval(std::string const& e) { return pyt_InterpreterRole::Instance().Evaluate(cow_String(e.c_str())).Std(); }
// The text of what the statement raises, "None" when it raises nothing.
std::string Raised(std::string const& statement) {
  Py("try:\n    " + statement + "\n    err = None\nexcept Exception as e:\n    err = str(e)\n");
  return Eval("err");
}

int VtcFragments() {
  int n = 0;
  for (auto* f : omu_Fragment<ftr_PrimaryIntObj>::Fragments())
    if (dynamic_cast<vtcK_VirtualTopoFragment*>(f)) ++n;
  return n;
}

class VtcIgnoreEntity : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    // One file per test process: the cases run side by side.
    path_ = tst_TempPath("vtc_split_top_block.brep");
    ASSERT_TRUE(BRepTools::Write(vtc::SplitTopBox(), path_.c_str()));
    ASSERT_TRUE(Py("p = mdb.models['Model-1'].Part(name='Block')\np.ImportGeometry(fileName=r'" + path_ + "')\n"));
  }
  static ftr_PrimaryObject const* Part() {
    return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Block");
  }
  static gml_GeometricModel const* Model() {
    return brp_ConstGetGM(Part()->ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  static gme_Mesh const* Mesh() { return ftr_ConstGetGmeMesh(Part()->ConstGetFeatureList(), ftr_OWNER_ID); }
  static bool Meshed() { return Mesh() && Mesh()->NumNodes() > 0; }
  // The script's index of the part's edge through the point.
  static int EdgeIndexAt(gsl_Point const& p) {
    gml_GeometricComponent const* e = Model()->FindAt(gml_EdgeKind, p);
    int n = 0;
    if (!e || brp_HitRecord::TypeOfComponent(*e, n) != brp_HitRecord::brp_EDGE) return -1;
    return n - 1;
  }
  // Free tetrahedra in every cell, elements about `size` long.
  static void FreeTets(double size) { ASSERT_TRUE(vtc::FreeTetControls("Block", size)); }
  std::string path_;
};

TEST_F(VtcIgnoreEntity, IgnoringTheSplitEdgeMeshesTheTopAsOneFace) {
  ASSERT_TRUE(Py("import virtualTopology\n"));
  int const k = EdgeIndexAt(gsl_Point(1, 0.5, 1));
  ASSERT_GE(k, 0);
  for (double size : {0.25, 0.2}) {
    SCOPED_TRACE(size);
    FreeTets(size);
    ASSERT_TRUE(Py("p.deleteMesh()\np.generateMesh()\n"));
    ASSERT_TRUE(Meshed());
    vtc::TopMesh before = vtc::MeasureTop(*Mesh());
    EXPECT_NEAR(before.boundaryArea, 10.0, 1e-9);
    EXPECT_NEAR(before.topArea, 2.0, 1e-9);
    // Face by face: element edges run along the split edge, none crosses.
    EXPECT_EQ(before.crossing, 0);
    EXPECT_GT(before.along, 0);
  }
  int const features = Part()->ConstGetFeatureList().Count();
  ASSERT_TRUE(Py("r = p.ignoreEntity(entities=(p.edges[" + std::to_string(k) + "],))\n"));
  EXPECT_EQ(Eval("r is None"), "True");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features + 1);
  EXPECT_FALSE(Meshed());  // the mesh around the edge went first
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(Model());
  ASSERT_NE(soft, nullptr);
  ASSERT_EQ(soft->VirtualFaces().size(), 1u);
  // The next meshing (two seed sizes) takes the top as one face.
  for (double size : {0.25, 0.2}) {
    SCOPED_TRACE(size);
    FreeTets(size);
    ASSERT_TRUE(Py("p.deleteMesh()\np.generateMesh()\n"));
    ASSERT_TRUE(Meshed());
    vtc::TopMesh after = vtc::MeasureTop(*Mesh());
    EXPECT_NEAR(after.boundaryArea, 10.0, 1e-9);
    EXPECT_NEAR(after.topArea, 2.0, 1e-9);
    EXPECT_GT(after.crossing, 0);
    EXPECT_EQ(after.along, 0);
  }
}

TEST_F(VtcIgnoreEntity, AnEmptySequenceChangesNothing) {
  int const features = Part()->ConstGetFeatureList().Count();
  ASSERT_TRUE(Py("r = p.ignoreEntity(entities=())\n"));
  EXPECT_EQ(Eval("r is None"), "True");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features);
  ASSERT_TRUE(Py("r = p.ignoreEntity(entities=[])\n"));
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features);
  // The keyword is required and no other is taken.
  EXPECT_EQ(Raised("p.ignoreEntity()"), "\"ignoreEntity() missing required argument 'entities'\"");
  EXPECT_NE(Raised("p.ignoreEntity(entities=(p.edges[0],), other=1)"), "None");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features);
}

TEST_F(VtcIgnoreEntity, AFailedCallKeepsThePartAndItsMesh) {
  int const k = EdgeIndexAt(gsl_Point(1, 0.5, 1));
  ASSERT_TRUE(Py("p.ignoreEntity(entities=(p.edges[" + std::to_string(k) + "],))\n"));
  FreeTets(0.25);
  ASSERT_TRUE(Py("p.generateMesh()\n"));
  ASSERT_TRUE(Meshed());
  int const nodes = Mesh()->NumNodes();
  int const features = Part()->ConstGetFeatureList().Count();
  // The edge is soft already: the feature cannot make it soft again.
  EXPECT_EQ(Raised("p.ignoreEntity(entities=(p.edges[" + std::to_string(k) + "],))"), "'Failed to make entity soft.'");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features);
  ASSERT_TRUE(Meshed());
  EXPECT_EQ(Mesh()->NumNodes(), nodes);
  // A face hosts nothing to restore: the restore fails and changes nothing.
  EXPECT_EQ(Raised("p.restoreIgnoredEntity(entities=(p.faces[0],))"), "'Failed to restore ignored entities.'");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features);
  EXPECT_TRUE(Meshed());
}

TEST_F(VtcIgnoreEntity, RestoringTheIgnoredEdgeMeshesItAgain) {
  ASSERT_TRUE(Py("import virtualTopology\n"));
  std::string const edge = "p.edges[" + std::to_string(EdgeIndexAt(gsl_Point(1, 0.5, 1))) + "]";
  ASSERT_TRUE(Py("p.ignoreEntity(entities=(" + edge + ",))\n"));
  FreeTets(0.25);
  ASSERT_TRUE(Py("p.generateMesh()\n"));
  ASSERT_TRUE(Meshed());
  EXPECT_EQ(vtc::MeasureTop(*Mesh()).along, 0);
  int const features = Part()->ConstGetFeatureList().Count();
  ASSERT_TRUE(Py("r = p.restoreIgnoredEntity(entities=(" + edge + ",))\n"));
  EXPECT_EQ(Eval("r is None"), "True");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features + 1);
  ftr_FeatureList const& list = Part()->ConstGetFeatureList();
  EXPECT_EQ(list.ConstGet(list.LastActiveId())->GetName(), cow_String("Restore ignored geometry-1"));
  EXPECT_FALSE(Meshed());  // the mesh around the edge went first
  EXPECT_EQ(vtp_SoftTopologyOf(Model()), nullptr);
  // The next meshing (two seed sizes) has the edge again: the top is two faces.
  for (double size : {0.25, 0.2}) {
    SCOPED_TRACE(size);
    FreeTets(size);
    ASSERT_TRUE(Py("p.deleteMesh()\np.generateMesh()\n"));
    ASSERT_TRUE(Meshed());
    vtc::TopMesh top = vtc::MeasureTop(*Mesh());
    EXPECT_NEAR(top.boundaryArea, 10.0, 1e-9);
    EXPECT_NEAR(top.topArea, 2.0, 1e-9);
    EXPECT_EQ(top.crossing, 0);
    EXPECT_GT(top.along, 0);
  }
  // Once more: nothing there is ignored now; the part keeps its mesh.
  int const nodes = Mesh()->NumNodes();
  EXPECT_EQ(Raised("p.restoreIgnoredEntity(entities=(" + edge + ",))"), "'Failed to restore ignored entities.'");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features + 1);
  ASSERT_TRUE(Meshed());
  EXPECT_EQ(Mesh()->NumNodes(), nodes);
  // An empty sequence changes nothing.
  ASSERT_TRUE(Py("r = p.restoreIgnoredEntity(entities=())\n"));
  EXPECT_EQ(Eval("r is None"), "True");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features + 1);
}

TEST_F(VtcIgnoreEntity, TheModuleMakesOneFragment) {
  EXPECT_EQ(VtcFragments(), 1);
  // Bring the library's own use down first.
  int count = 5;
  vtcK_finalize(count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(VtcFragments(), 0);
  EXPECT_FALSE(omi_Singleton<vtcK_VirtualTopoToolset>::Exists());
  vtcK_initialize(count);
  vtcK_initialize(count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(VtcFragments(), 1);
  vtcK_finalize(count);
  EXPECT_EQ(VtcFragments(), 1);
  EXPECT_EQ(count, 5);
  vtcK_finalize(count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(VtcFragments(), 0);
  EXPECT_FALSE(omi_Singleton<vtcK_VirtualTopoToolset>::Exists());
  // Without the Fragment a part has no such method.
  EXPECT_EQ(Raised("p.ignoreEntity(entities=())"), "\"'Part' object has no attribute 'ignoreEntity'\"");
  vtcK_initialize(count);
  EXPECT_EQ(VtcFragments(), 1);
  EXPECT_TRUE(Py("p.ignoreEntity(entities=())\n"));
}

}  // namespace

namespace {

// The notched plate (an edge 0.05 long inside its top side, a small corner
// face) as a part of its own.
class VtcCreateVirtualTopology : public VtcIgnoreEntity {
protected:
  void SetUp() override {
    VtcIgnoreEntity::SetUp();
    plate_ = tst_TempPath("vtc_notched_plate.brep");
    ASSERT_TRUE(BRepTools::Write(vtc::NotchedPlate(), plate_.c_str()));
    ASSERT_TRUE(Py("q = mdb.models['Model-1'].Part(name='Plate')\nq.ImportGeometry(fileName=r'" + plate_ + "')\n"));
  }
  static ftr_PrimaryObject const* Plate() {
    return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Plate");
  }
  std::string plate_;
};

char const* const shortEdgesOnly =
    "mergeShortEdges=True, shortEdgeThreshold=0.1, mergeSmallFaces=False, mergeSliverFaces=False, "
    "mergeSmallAngleFaces=False, ignoreRedundantEntities=False, cornerAngleTolerance=30.0, "
    "applyBlendControls=False";

TEST_F(VtcCreateVirtualTopology, ShortEdgesOfThePlateAreIgnored) {
  int const features = Plate()->ConstGetFeatureList().Count();
  ASSERT_TRUE(Py(std::string("r = q.createVirtualTopology(") + shortEdgesOnly + ")\n"));
  EXPECT_EQ(Eval("r is None"), "True");
  ftr_FeatureList const& list = Plate()->ConstGetFeatureList();
  ASSERT_EQ(list.Count(), features + 1);
  EXPECT_NE(dynamic_cast<vtcF_AutoVirtualTopoFtr const*>(list.ConstGet(list.LastActiveId())), nullptr);
  // The short edge on the top side is joined to a neighbour: one virtual
  // edge whose kernel length is its children's, one of them 0.05 long.
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model);
  ASSERT_NE(soft, nullptr);
  ASSERT_EQ(soft->VirtualEdges().size(), 1u);
  auto const* joined = gml_Cast<vtp_Edge>(soft->VirtualEdges().front());
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(joined->NumChildren(), 2);
  GProp_GProps props;
  BRepGProp::LinearProperties(joined->Shape(), props);
  double const a = vtc::LengthOf(joined->Child(0)), b = vtc::LengthOf(joined->Child(1));
  EXPECT_NEAR(props.Mass(), a + b, 1e-9);
  EXPECT_NEAR(std::min(a, b), 0.05, 1e-9);
  // A threshold below the short edge finds nothing, raises, and adds nothing.
  EXPECT_EQ(Raised("q.createVirtualTopology(mergeShortEdges=True, shortEdgeThreshold=0.01, mergeSmallFaces=False, "
                   "mergeSliverFaces=False, mergeSmallAngleFaces=False, ignoreRedundantEntities=False, "
                   "applyBlendControls=False)"),
            "'Failed to automatically create virtual topology feature.\\n\\nNo entity to be ignored was found.'");
  EXPECT_EQ(Plate()->ConstGetFeatureList().Count(), features + 1);
}

TEST_F(VtcCreateVirtualTopology, ThePreviewSearchesWithTheCachedManager) {
  vtcK_AutoVirtualTopoCache* cache = omi_Singleton<vtcK_AutoVirtualTopoCache>::Instance();
  cache->ClearData();
  ASSERT_TRUE(Py("q._previewCreateVirtualTopology()\n"));  // no manager: nothing happens
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = true;
  o.shortEdgeThreshold = 0.1;
  cache->SetAutoVirtualTopoMgr(std::make_unique<vtcK_AutoVirtualTopoMgr>(mgt_MeshPartArray(Plate(), true), o));
  cache->previewFailed = false;
  int const features = Plate()->ConstGetFeatureList().Count();
  ASSERT_TRUE(Py("q._previewCreateVirtualTopology()\n"));
  EXPECT_FALSE(cache->previewFailed);
  cow_List<gml_InstanceGC> found;
  cache->Manager()->GetEntitiesToSoften(found);
  EXPECT_GT(found.Length(), 0);
  EXPECT_EQ(Plate()->ConstGetFeatureList().Count(), features);  // a preview makes nothing
  cache->ClearData();
}

TEST_F(VtcCreateVirtualTopology, NothingFoundKeepsThePartsMesh) {
  FreeTets(0.25);
  ASSERT_TRUE(Py("p.generateMesh()\n"));
  ASSERT_TRUE(Meshed());
  int const nodes = Mesh()->NumNodes();
  int const features = Part()->ConstGetFeatureList().Count();
  EXPECT_EQ(Raised(std::string("p.createVirtualTopology(") + shortEdgesOnly + ")"),
            "'Failed to automatically create virtual topology feature.\\n\\nNo entity to be ignored was found.'");
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features);
  ASSERT_TRUE(Meshed());
  EXPECT_EQ(Mesh()->NumNodes(), nodes);
  // A switch is required; a threshold is not.
  EXPECT_EQ(Raised("p.createVirtualTopology(mergeShortEdges=True)"),
            "\"createVirtualTopology() missing required argument 'mergeSmallFaces'\"");
}

}  // namespace

namespace {

// The block instanced twice, not dependent: each instance has a model of
// its own.
class VtcIgnoreOnAssembly : public VtcIgnoreEntity {
protected:
  void SetUp() override {
    VtcIgnoreEntity::SetUp();
    ASSERT_TRUE(Py("a = mdb.models['Model-1'].rootAssembly\n"
                   "a.Instance(name='I-1', part=p, dependent=False)\n"
                   "a.Instance(name='I-2', part=p, dependent=False)\n"));
  }
  static ftr_PrimaryObject const* Assembly() {
    return &bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly();
  }
  static gml_GeometricModel const* InstanceModel(char const* name) {
    ftr_FeatureList const& list = Assembly()->ConstGetFeatureList();
    return brp_ConstGetGM(list.ConstEvaluatedRep(), list.GetId(cow_String(name)));
  }
};

TEST_F(VtcIgnoreOnAssembly, OnlyTheNamedInstanceGetsTheVirtualFace) {
  int const k = EdgeIndexAt(gsl_Point(1, 0.5, 1));
  ASSERT_GE(k, 0);
  int const features = Assembly()->ConstGetFeatureList().Count();
  ASSERT_TRUE(Py("a.ignoreEntity(entities=(a.instances['I-2'].edges[" + std::to_string(k) + "],))\n"));
  EXPECT_EQ(Assembly()->ConstGetFeatureList().Count(), features + 1);
  vtp_SoftTopology const* second = vtp_SoftTopologyOf(InstanceModel("I-2"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->VirtualFaces().size(), 1u);
  vtp_SoftTopology const* first = vtp_SoftTopologyOf(InstanceModel("I-1"));
  EXPECT_TRUE(first == nullptr || first->VirtualFaces().empty());
  // The part's own edges are not the assembly's: refused, nothing made.
  EXPECT_EQ(Raised("a.ignoreEntity(entities=(p.edges[" + std::to_string(k) + "],))"),
            "'The assembly holds the entities of its instances, not those of a part: take them from "
            "rootAssembly.instances.'");
  EXPECT_EQ(Assembly()->ConstGetFeatureList().Count(), features + 1);
  // An edge of an instance the assembly no longer holds: refused by the
  // instance's name, nothing made.
  ASSERT_TRUE(Py("gone = a.instances['I-1'].edges[" + std::to_string(k) + "]\ndel a.instances['I-1']\n"));
  int const left = Assembly()->ConstGetFeatureList().Count();
  std::string const noInstance = "'The entities of instance I-1 cannot be used here: the object has no such instance.'";
  EXPECT_EQ(Raised("a.ignoreEntity(entities=(gone,))"), noInstance);
  EXPECT_EQ(Raised("a.restoreIgnoredEntity(entities=(gone,))"), noInstance);
  EXPECT_EQ(Assembly()->ConstGetFeatureList().Count(), left);
}

}  // namespace

namespace {

// The module's command writer on a part shown in the current scene, with
// the library's own delivery: the texts run and are journalled.
class VtcWrittenCommands : public VtcCreateVirtualTopology {
protected:
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    VtcCreateVirtualTopology::TearDown();
  }
  void Show(char const* name) {
    ftr_PrimaryObject const* object = bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(name);
    std::string const path = std::string("mdb.models['Model-1'].parts['") + name + "']";
    command_ = std::make_unique<gcu_GeomCommandObj>(object, omu_Shortcut(omu_SimpleTermShortcutImpl(path.c_str())));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(object));
    gcu_SetCurrentScene(&scene_);
  }
  static bool Journalled(std::string const& text) {
    cow_List<cow_String> const& j = cmdK_CommandDeliveryRole::Instance().Journalled();
    for (int i = 0; i < j.Length(); ++i)
      if (j[i].Std() == text) return true;
    return false;
  }
  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
};

TEST_F(VtcWrittenCommands, DeleteMeshIgnoreAndCreateRunAndJournal) {
  FreeTets(0.25);
  ASSERT_TRUE(Py("p.generateMesh()\n"));
  ASSERT_TRUE(Meshed());
  Show("Block");
  vtcK_CommandObj writer;
  writer.DeleteMesh(mgt_MeshPartArray(Part(), true));
  EXPECT_FALSE(Meshed());
  EXPECT_TRUE(Journalled("p.deleteMesh()"));

  int const k = EdgeIndexAt(gsl_Point(1, 0.5, 1));
  ASSERT_TRUE(Py("pickedEntities = (p.edges[" + std::to_string(k) + "],)\n"));
  int const features = Part()->ConstGetFeatureList().Count();
  Show("Block");
  writer.IgnoreEntity();
  EXPECT_EQ(Part()->ConstGetFeatureList().Count(), features + 1);
  EXPECT_TRUE(Journalled("p.ignoreEntity(entities=pickedEntities)"));

  // The automatic command as the dialog writes it, on the plate.
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = true;
  o.shortEdgeThreshold = 0.1;
  o.cornerAngleTol = 30.0;
  int const plateFeatures = Plate()->ConstGetFeatureList().Count();
  Show("Plate");
  writer.CreateVirtualTopology(mgt_MeshPartArray(Plate(), true), o);
  EXPECT_EQ(Plate()->ConstGetFeatureList().Count(), plateFeatures + 1);
  EXPECT_TRUE(Journalled(
      "p.createVirtualTopology(mergeShortEdges=True, shortEdgeThreshold=0.1, mergeSmallFaces=False, "
      "mergeSliverFaces=False, mergeSmallAngleFaces=False, ignoreRedundantEntities=False, "
      "cornerAngleTolerance=30.0, applyBlendControls=False)"));
}

}  // namespace
