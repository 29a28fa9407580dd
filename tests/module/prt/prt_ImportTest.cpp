// Parts from body files: the STEP file shipped with the project, and
// part.ImportGeometry(fileName=...) on the C++ side.
#include <gtest/gtest.h>

#include <cstdlib>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "prtF_Blank.h"
#include "prtF_ImportGeometry.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees
// (allocated through the kernel's allocator); this executable holds only the
// tests that read body files, so the others keep full leak checks.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

namespace {

class ImportTest : public tst_LibraryFixture {
protected:
  void SetUp() override { cmdC_GetWIP()->ClearRecords(); }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  ftr_FeatureList list;
};

// The STEP file shipped with the project was written by our own code from
// the L-bracket fixture (set TREVLIN_WRITE_TEST_DATA to write it again).
TEST_F(ImportTest, ImportedStepFileGivesTheFixtureBody) {
  std::string path = tst_DataPath("prt_LBracket.step");
  if (std::getenv("TREVLIN_WRITE_TEST_DATA")) {
    ASSERT_TRUE(cax_WriteStepFile(tst_Body(tst_LBracket), path));
  }
  TopoDS_Shape shape = cax_ReadBodyFile(path);
  ASSERT_FALSE(shape.IsNull()) << path;
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(new prtF_Blank(&list, cax_Body_CreateBody(shape), 1000, 1.0, cax_GM_SOLID)));
  tst_ExpectSameBody(*Model(), *tst_Model(tst_LBracket));
}

// part.ImportGeometry(fileName=...) on the C++ side: the file's body
// becomes the part's first feature; a bad file is refused by name and the
// part stays as it was.
TEST_F(ImportTest, ImportGeometryFromAFile) {
  int id = prtF_ImportGeometry(list, cow_String(tst_DataPath("prt_LBracket.step")));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_NE(ftr_Accessor<prtF_Blank>::ConstGet(list, id, true), nullptr);
  tst_ExpectSameBody(*Model(), *tst_Model(tst_LBracket));
  std::vector<cow_String> milestones = cmdC_GetWIP()->Texts(wip_Record::MILESTONE);
  ASSERT_FALSE(milestones.empty());
  EXPECT_EQ(std::string(milestones.front().Text()), "Reading imported geometry ...");
}

TEST_F(ImportTest, ImportGeometryRefusesUnreadableAndEmptyFiles) {
  tst_TempDir dir;
  std::string missing = dir.File("missing.step");
  EXPECT_THROW_TEXT(prtF_ImportGeometry(list, cow_String(missing)), nex_TextException,
                    "The geometry file " + missing + " could not be read.");
  std::string empty = dir.File("empty.brep");
  {
    TopoDS_Compound c;
    BRep_Builder().MakeCompound(c);
    ASSERT_TRUE(cax_WriteBodyFile(c, empty));
  }
  EXPECT_THROW_TEXT(prtF_ImportGeometry(list, cow_String(empty)), nex_TextException,
                    "The geometry file " + empty + " holds no geometry.");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Model(), nullptr);
}

}  // namespace
