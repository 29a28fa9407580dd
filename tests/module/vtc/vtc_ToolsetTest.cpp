// The virtual-topology toolset (its Python module, its mode factory and the
// mesh-query-delete service it holds) and the default service deleting the
// meshes of a part or of an assembly's instances around given components.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "asoF_PartInstance.h"
#include "asoF_Utils.h"
#include "bas_Mdb.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricModel.h"
#include "gsl_Geometry.h"
#include "mes_EvaluatedMesh.h"
#include "mmgK_ModeFactory.h"
#include "modC_Procedure.h"
#include "prtF_ImportGeometry.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "pyt_InterpreterRole.h"
#include "tst_Embed.h"
#include "tst_Mesh.h"
#include "tst_Model.h"
#include "tst_Support.h"
#include "vtcK_PytModule.h"
#include "vtcK_VirtualTopoToolset.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

// A service that counts its own destruction.
struct CountedService : brp_MeshQueryDelete {
  explicit CountedService(int& gone) : gone(gone) {}
  ~CountedService() override { ++gone; }
  int& gone;
};

class VtcToolset : public tst_LibraryFixture {};

TEST_F(VtcToolset, HoldsTheModuleTheFactoryAndAReplaceableService) {
  // The library made it at start; asking gives that one.
  ASSERT_TRUE(omi_Singleton<vtcK_VirtualTopoToolset>::Exists());
  vtcK_VirtualTopoToolset* toolset = omi_Singleton<vtcK_VirtualTopoToolset>::Instance();
  ASSERT_NE(toolset, nullptr);
  EXPECT_EQ(omi_Singleton<vtcK_VirtualTopoToolset>::Instance(), toolset);
  ASSERT_NE(toolset->PytModule(), nullptr);
  EXPECT_EQ(std::string(toolset->PytModule()->Name().Text()), "virtualTopology");
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("vtc"));
  for (char const* name : {"", "vtc", "vtcK_Unknown", "sptK_FaceAutoProc", "vtcK_combineEdgesProc",
                           "VTCK_COMBINEFACESPROC", "vtcK_SoftenEntityProc ", "vtcK_autoVirtualTopoProc",
                           "vtcK_RestoreVirtualEntProc "})
    EXPECT_EQ(mmgK_GetModeFactories()->MakeProcedure("vtc", name), nullptr) << name;
  // The procedures by their names, exactly.
  for (char const* name :
       {"vtcK_CombineEdgesProc", "vtcK_CombineFacesProc", "vtcK_SoftenEntityProc", "vtcK_AutoVirtualTopoProc",
        "vtcK_RestoreVirtualEntProc"}) {
    std::unique_ptr<modC_Procedure> made(mmgK_GetModeFactories()->MakeProcedure("vtc", name));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->ModeName().Std(), name);
  }
  EXPECT_NE(toolset->MeshQueryDelete(), nullptr);

  int gone = 0;
  auto owned = std::make_unique<CountedService>(gone);
  CountedService* first = owned.get();
  toolset->RegisterMeshQueryDelete(std::move(owned));
  EXPECT_EQ(toolset->MeshQueryDelete(), first);
  toolset->RegisterMeshQueryDelete(std::make_unique<CountedService>(gone));
  EXPECT_EQ(gone, 1);
  // Registering none leaves the toolset without a service.
  toolset->RegisterMeshQueryDelete(nullptr);
  EXPECT_EQ(gone, 2);
  EXPECT_EQ(toolset->MeshQueryDelete(), nullptr);

  // Finalised, it takes its service and its factory with it; made again, it
  // holds a default service and registers again.
  toolset->RegisterMeshQueryDelete(std::make_unique<CountedService>(gone));
  omi_Singleton<vtcK_VirtualTopoToolset>::Finalize();
  EXPECT_EQ(gone, 3);
  EXPECT_FALSE(omi_Singleton<vtcK_VirtualTopoToolset>::Exists());
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("vtc"));
  toolset = omi_Singleton<vtcK_VirtualTopoToolset>::Instance();
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("vtc"));
  EXPECT_NE(toolset->MeshQueryDelete(), nullptr);
}

TEST_F(VtcToolset, TheModuleImportsFromPython) {
  pyt_InterpreterRole& role = pyt_InterpreterRole::Instance();
  ASSERT_TRUE(role.RunCommand("import virtualTopology\n"));
  EXPECT_EQ(role.Evaluate("[n for n in dir(virtualTopology) if not n.startswith('__')]"), "[]");
  // Removed with the toolset, back with the next one.
  omi_Singleton<vtcK_VirtualTopoToolset>::Finalize();
  EXPECT_EQ(role.Evaluate("__import__('sys').modules.get('virtualTopology') is None"), "True");
  omi_Singleton<vtcK_VirtualTopoToolset>::Instance();
  EXPECT_TRUE(role.RunCommand("import virtualTopology\n"));
}

class VtcMeshQueryDelete : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mdb_ = std::make_unique<bas_Mdb>(bas_Basis::Fetch());
    scope_ = std::make_unique<bas_WorkingScope>(*mdb_);
    part_ = &dynamic_cast<ptoK_Part&>(tst_AddPart(*mdb_, "Box"));
    prtF_ImportGeometry(part_->GetFeatureList(), cow_String(tst_DataPath("prt_Box.step")));
    model_ = brp_ConstGetGM(part_->ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
    ASSERT_NE(model_, nullptr);
    ASSERT_GT(model_->NumberOfEdges(), 0);
    assembly_ = &mdb_->GetModel("Model-1")->GetRootAssembly();
    ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(*mdb_, "Model-1");
    for (char const* name : {"I-1", "I-2", "I-3"}) {
      asoF_PartInstance const* instance = asoF_Utils::CreateInstance(
          assembly_->GetFeatureList(), name, "Model-1", repo.ConstGet("Box"), repo, gsl_Matrix(), false, true, false);
      ASSERT_NE(instance, nullptr);
      instances_.push_back(instance->GetId());
    }
  }
  void TearDown() override {
    scope_.reset();
    mdb_.reset();
    tst_ModelFixture::TearDown();
  }
  static void Mesh(ftr_PrimaryObject& object, int key) {
    mes_SetMesh(object.GetFeatureList(), key, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1)));
  }
  static bool Meshed(ftr_PrimaryObject const& object, int key) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(object.ConstGetFeatureList(), key);
    return mesh && mesh->NumNodes() > 0;
  }
  // The i-th component of a kind, counted from 0.
  gml_GeometricComponent* Component(int kind, int i) const {
    gml_GeometricComponent* gc = model_->GetComponent(kind, i + 1);
    EXPECT_NE(gc, nullptr) << kind << " " << i;
    return gc;
  }
  gml_GeometricComponent* Edge(int i) const { return Component(gml_EdgeKind, i); }
  gml_GeometricComponent* Vertex(int i) const { return Component(gml_VertexKind, i); }
  gml_GeometricComponent* Face(int i) const { return Component(gml_FaceKind, i); }

  std::unique_ptr<bas_Mdb> mdb_;
  std::unique_ptr<bas_WorkingScope> scope_;
  ptoK_Part* part_ = nullptr;
  ftr_PrimaryObject* assembly_ = nullptr;
  gml_GeometricModel const* model_ = nullptr;
  std::vector<int> instances_;
  brp_MeshQueryDelete service_;
};

TEST_F(VtcMeshQueryDelete, APartsMeshGoesAroundItsEdgesAndVertices) {
  struct Case {
    char const* name;
    std::vector<gml_InstanceGC> components;
    bool deleted;
  };
  int const own = ftr_OWNER_ID;
  std::vector<Case> const cases = {
      {"an edge", {{own, Edge(0)}}, true},
      {"a vertex", {{own, Vertex(0)}}, true},
      {"a coedge", {{own, Component(gml_CoedgeKind, 0)}}, true},
      {"edges and vertices", {{own, Edge(1)}, {own, Vertex(2)}, {own, Edge(3)}}, true},
      {"nothing", {}, false},
      {"a null component", {{own, nullptr}}, false},
      // A face is not an entity the service deletes meshes around.
      {"a face", {{own, Face(0)}}, false},
      {"another owner's edge", {{instances_[0], Edge(0)}}, false},
  };
  for (Case const& c : cases) {
    Mesh(*part_, own);
    ASSERT_TRUE(Meshed(*part_, own));
    cow_List<gml_InstanceGC> list;
    for (gml_InstanceGC const& g : c.components) list.Append(g);
    EXPECT_EQ(service_.DeleteMeshesAroundEdges(*part_, list), c.deleted) << c.name;
    EXPECT_EQ(Meshed(*part_, own), !c.deleted) << c.name;
    // What comes after in the managers' order leaves the mesh as it is.
    EXPECT_FALSE(service_.DeleteMeshAssociativity(*part_, list)) << c.name;
    service_.PostVirtualTopology(*part_, own);
    EXPECT_EQ(Meshed(*part_, own), !c.deleted) << c.name;
  }
  // An unmeshed part (an empty mesh) loses nothing.
  mes_SetMesh(part_->GetFeatureList(), own, std::make_shared<gme_Mesh>(gme_Mesh::Native));
  cow_List<gml_InstanceGC> list;
  list.Append({own, Edge(0)});
  EXPECT_FALSE(service_.DeleteMeshesAroundEdges(*part_, list));
}

TEST_F(VtcMeshQueryDelete, OnTheAssemblyOnlyTheNamedInstancesLoseTheirMeshes) {
  // Every subset of the three instances, each named by one component or two.
  for (int mask = 0; mask < 8; ++mask) {
    for (int id : instances_) Mesh(*assembly_, id);
    cow_List<gml_InstanceGC> list;
    for (int i = 0; i < 3; ++i)
      if (mask & (1 << i)) {
        list.Append({instances_[i], Edge(i)});
        if (i == 1) list.Append({instances_[i], Vertex(5)});
      }
    EXPECT_EQ(service_.DeleteMeshesAroundEdges(*assembly_, list), mask != 0) << mask;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Meshed(*assembly_, instances_[i]), !(mask & (1 << i))) << mask << " " << i;
  }
}

}  // namespace

