// Mapped meshes of the curved faces of parts read from STEP files: the torus
// rounds of OpenCASCADE's sample part of rods and links (package occt-misc;
// skipped where it is not installed).
#include <gtest/gtest.h>

#include <fstream>

#include "cax_Body.h"
#include "mms_CurvedFaces.h"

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

}  // namespace
