// Structured meshes of parts read from STEP files: the torus rounds of
// OpenCASCADE's sample part of rods and links (package occt-misc; skipped
// where it is not installed) and the block of the part tests' box.
#include <gtest/gtest.h>

#include <fstream>

#include "cax_Body.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_CurvedFaces.h"
#include "mms_MRTopHex.h"
#include "msh_Mesh.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees;
// this executable holds only the tests that read STEP files, so the rest
// keep full leak checks.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}

namespace {

TEST(StepFaces, LinkrodsToriMeshValidlyOrFailWithTheirOutcomeRecords) {
  char const* const path = "/usr/share/opencascade/data/step/linkrods.step";
  if (!std::ifstream(path)) GTEST_SKIP() << path << " is not installed";
  TopoDS_Shape body = cax_ReadBodyFile(path);
  ASSERT_FALSE(body.IsNull());
  int faces = 0, meshed = 0;
  mms_curved::MeshFacesOfKind(body, gml_TorusSurface, 0.1, faces, meshed);
  EXPECT_EQ(faces, 9);
  EXPECT_GT(meshed, 0);
  RecordProperty("meshed", meshed);
}

// The box of the part tests, read from its STEP file, meshes as one
// structured block: every brick of positive volume and every node of a
// discrete face on that face.
TEST(StepFaces, BoxFromAStepFileMeshesAsOneBlock) {
  TopoDS_Shape body = cax_ReadBodyFile(tst_DataPath("prt_Box.step"));
  ASSERT_FALSE(body.IsNull());
  gml_GeometricModel model(body);
  ASSERT_EQ(model.NumberOfCells(), 1);
  for (int i = 1; i <= model.NumberOfEdges(); ++i) dns_SetDensity(model.GetEdge(i))->SetNumElements(3);
  mms_MRTopHex hex(model.GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->NumElements(), 27);
  EXPECT_EQ(mesh->NumNodes(), 64);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  auto point = [&](int n) { return gsl_Point(nd.Coords(n)[0], nd.Coords(n)[1], nd.Coords(n)[2]); };
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    EXPECT_GT((point(c[1]) - point(c[0])).Cross(point(c[3]) - point(c[0])).Dot(point(c[4]) - point(c[0])), 0.0);
  }
  ASSERT_EQ(mesh->Dfl()->NumDEntities(), 6);
  for (int f = 0; f < 6; ++f) {
    msh_DFace const& d = mesh->Dfl()->Get(f);
    EXPECT_EQ(d.Nodes().size(), 16u);
    for (int n : d.Nodes()) EXPECT_LT(d.GFace()->DistanceTo(point(n)), 1e-6);
  }
}

}  // namespace
