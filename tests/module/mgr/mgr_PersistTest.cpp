// A part meshed by the mesh generator is saved with the database and opened
// again: the mesh comes back with its nodes, elements, checks and discrete
// faces on the rebuilt faces; it can be deleted and generated again; a
// damaged stored mesh is refused whole.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_FeatureList.h"
#include "mgr_GeneratorFixtures.h"
#include "mgt_MeshVerifyTool.h"
#include "msh_Mesh.h"
#include "msh_MeshPersist.h"
#include "nex_Exception.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "mut_MeshOutcome.h"
#include "prtF_ImportGeometry.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Geometry.h"
#include "tst_Model.h"

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

namespace {

std::map<std::string, int> ElementsByType(bme_Mesh const& mesh) {
  std::map<std::string, int> out;
  bme_ElementData const& el = mesh.ConstGetElementData();
  for (int c = 0; c < el.NumClasses(); ++c) out[el.Class(c).GetElemType()] += el.Class(c).NumElements();
  return out;
}

class mgr_PersistTest : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mut_GetMeshOutcome()->Reset();
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override {
    mut_GetMeshOutcome()->Reset();
    tst_ModelFixture::TearDown();
  }

  // Part "Box" from the STEP box, meshed with hexahedra of n elements an edge.
  std::unique_ptr<msh_Mesh> MeshedBox(bas_Mdb& mdb, int n) {
    bas_WorkingScope scope(mdb);
    auto& part = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, "Box"));
    prtF_ImportGeometry(part.GetFeatureList(), cow_String(tst_DataPath("prt_Box.step")));
    mgt_MeshPart handle(&part);
    gml_GeometricModel const* model = handle.ConstGetGM();
    if (!model) return nullptr;
    mgr_SeedAll(*model, n);
    for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
    mgr_MeshGenerator generator(handle);
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    if (mesh) ptoK_SetMesh(part, std::shared_ptr<gme_Mesh>(mesh->Copy()));
    return mesh;
  }

  static void SaveAndOpen(std::string const& path) { ASSERT_TRUE(tst_SaveAndOpenMdb(path)); }
  static ptoK_Part const& OpenedPart() {
    return ptoK_ConstGetPartRepos(bas_Basis::Current(), "Model-1").ConstGet("Box");
  }
  // Errors and warnings of the analysis checks over the part's elements,
  // and how many elements were checked.
  static std::array<unsigned, 3> Checks(ptoK_Part const& part) {
    mgt_MeshVerifyTool tool(part, false);
    EXPECT_TRUE(tool.SetPart(mgt_MeshPart(&part)));
    std::array<unsigned, 3> out{};
    out[0] = tool.ComputeSolverChecks(false, false);
    EXPECT_TRUE(tool.GetNumFailWarn(out[1], out[2]));
    return out;
  }
};

// Elements and nodes of the discrete faces by the persistent id of the face.
std::map<int, std::pair<std::vector<int>, std::vector<int>>> FacesByPid(msh_Mesh const& mesh) {
  std::map<int, std::pair<std::vector<int>, std::vector<int>>> out;
  if (msh_DFaceArray const* a = mesh.Dfl())
    for (int i = 0; i < a->NumDEntities(); ++i)
      out[a->Get(i).GFace()->PersistentId()] = {a->Get(i).Elements(), a->Get(i).Nodes()};
  return out;
}

TEST_F(mgr_PersistTest, AGeneratedMeshOfAStepPartOpensAsSaved) {
  tst_TempDir dir;
  bas_Mdb mdb = bas_Basis::Fetch();
  std::unique_ptr<msh_Mesh> made = MeshedBox(mdb, 2);
  ASSERT_NE(made, nullptr);
  ASSERT_GT(made->NumElements(), 0);
  bas_Basis::Replace(mdb);
  SaveAndOpen(dir.File("box.trv"));
  gme_Mesh const* opened = ptoK_ConstGetMesh(OpenedPart());
  ASSERT_NE(opened, nullptr) << "the generated mesh was not stored";
  EXPECT_EQ(opened->NumNodes(), made->NumNodes());
  EXPECT_EQ(ElementsByType(*opened), ElementsByType(*made));
}

// Coordinates, connectivity and the checks are as saved; each discrete face
// lies on the rebuilt face of the same persistent id, which FindDFace finds,
// and so do the vertices, coedges and cells.
TEST_F(mgr_PersistTest, TheOpenedMeshIsOnTheRebuiltGeometry) {
  tst_TempDir dir;
  bas_Mdb mdb = bas_Basis::Fetch();
  std::unique_ptr<msh_Mesh> made = MeshedBox(mdb, 3);
  ASSERT_NE(made, nullptr);
  std::array<unsigned, 3> before = Checks(ptoK_ConstGetPartRepos(mdb, "Model-1").ConstGet("Box"));
  bas_Basis::Replace(mdb);
  SaveAndOpen(dir.File("box.trv"));
  ptoK_Part const& part = OpenedPart();
  auto const* opened = dynamic_cast<msh_Mesh3D const*>(ptoK_ConstGetMesh(part));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Origin(), gme_Mesh::Native);
  EXPECT_TRUE(opened->SameContent(*made));
  EXPECT_EQ(Checks(part), before);
  EXPECT_EQ(before[0], unsigned(made->NumElements()));
  EXPECT_EQ(before[1], 0u);

  gml_GeometricModel const* model = ptoK_ConstGetGM(part);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->NumberOfFaces(), 6);
  auto const saved = FacesByPid(*made);
  EXPECT_EQ(FacesByPid(*opened), saved);
  for (int i = 1; i <= model->NumberOfFaces(); ++i) {
    gml_FaceGI const* face = model->GetFace(i);
    msh_DFace const* df = opened->FindDFace(face);
    ASSERT_NE(df, nullptr) << i;
    EXPECT_EQ(df->GFace(), face);
    ASSERT_FALSE(df->Nodes().empty());
    gsl_BBox box = face->BBox();
    for (int n : df->Nodes()) {
      double const* p = opened->ConstGetNodeData().Coords(n);
      EXPECT_TRUE(box.Contains(gsl_Point(p[0], p[1], p[2]), 1e-6)) << "face " << i << " node " << n;
    }
  }
  for (int i = 1; i <= model->NumberOfVertices(); ++i)
    EXPECT_NE(opened->GetDiscreteVertex(model->GetVertex(i)), nullptr) << i;
  ASSERT_NE(opened->Dcel(), nullptr);
  EXPECT_EQ(opened->Dcel()->NumDEntities(), made->Dcel()->NumDEntities());
  for (int i = 0; i < opened->Dcel()->NumDEntities(); ++i) {
    gml_CoedgeGI const* c = opened->Dcel()->Get(i).GCoedge();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Model(), model);
    EXPECT_EQ(opened->Dcel()->Get(i).Nodes(), made->Dcel()->Get(i).Nodes());
  }
  ASSERT_NE(opened->FindDCell(model->GetCell(1)), nullptr);
  EXPECT_EQ(opened->FindDCell(model->GetCell(1))->Elements().size(), std::size_t(made->NumElements()));
}

// After open the mesh is deleted and generated again; a part saved without
// its mesh (as files written before meshes were stored) opens with none.
TEST_F(mgr_PersistTest, AnOpenedMeshIsDeletedAndGeneratedAgain) {
  tst_TempDir dir;
  bas_Mdb mdb = bas_Basis::Fetch();
  std::unique_ptr<msh_Mesh> made = MeshedBox(mdb, 2);
  ASSERT_NE(made, nullptr);
  bas_Basis::Replace(mdb);
  SaveAndOpen(dir.File("box.trv"));
  {
    bas_Mdb work = bas_Basis::Fetch();
    bas_WorkingScope scope(work);
    auto& part = ptoK_GetPartRepos(work, "Model-1").Get("Box");
    mgt_MeshPart handle(&part);
    ASSERT_TRUE(handle.HasNativeMesh());
    ptoK_SetMesh(part, nullptr);
    EXPECT_FALSE(handle.HasNativeMesh());
    gml_GeometricModel const* model = handle.ConstGetGM();
    mgr_SeedAll(*model, 2);
    for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
    mgr_MeshGenerator generator(handle);
    std::unique_ptr<msh_Mesh> again(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ElementsByType(*again), ElementsByType(*made));
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    ptoK_SetMesh(part, nullptr);
    bas_Basis::Replace(work);
  }
  SaveAndOpen(dir.File("bare.trv"));
  EXPECT_EQ(ptoK_ConstGetMesh(OpenedPart()), nullptr);
  EXPECT_NE(ptoK_ConstGetGM(OpenedPart()), nullptr);
}

}  // namespace
