// Reading and writing STEP and IGES files.
#include <gtest/gtest.h>

#include <fstream>

#include "cax_Body.h"
#include "tst_Geometry.h"

// The STEP and IGES translators keep one-time session tables that they never
// free (the same bytes however many files are read, allocated through the
// kernel's allocator, whose frames the fast unwinder cannot walk); this
// executable holds only the translator tests, so the rest keep full checks.
// A signal inside a translator leaves it by a long jump past its
// destructors: the kernel blocks it held stay allocated.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n"
         "leak:libTKSTEPBase.so\nleak:libTKSTEPAttr.so\nleak:libTKSTEP209.so\nleak:libTKernel.so\n";
}

namespace {
TEST(BodyFiles, StepRoundTrip) {
  tst_TempDir dir;
  std::string path = dir.File("holed.step");
  auto m = tst_Model(tst_BoxWithHole);
  ASSERT_TRUE(cax_WriteStepFile(m->Body(), path));
  TopoDS_Shape back = cax_ReadBodyFile(path);
  ASSERT_FALSE(back.IsNull());
  tst_ExpectSameBody(*m, gml_GeometricModel(back));
}

TEST(BodyFiles, UnreadableFilesSetTheFileError) {
  tst_TempDir dir;
  cax_ClearError();
  EXPECT_TRUE(cax_ReadBodyFile(dir.File("missing.step")).IsNull());
  EXPECT_EQ(cax_GetErrorNumber(), cax_FileError);
  std::string junk = dir.File("junk.igs");
  std::ofstream(junk) << "not an IGES file\n";
  EXPECT_TRUE(cax_ReadBodyFile(junk).IsNull());
  EXPECT_EQ(cax_GetErrorNumber(), cax_FileError);
  EXPECT_FALSE(cax_WriteBodyFile(TopoDS_Shape(), dir.File("empty.brep")));
}

}  // namespace
