// Parts from body files: the STEP file shipped with the project, and
// part.ImportGeometry(fileName=...) on the C++ side; copies of a list
// holding an imported real part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Compound.hxx>

#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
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
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_Blank>(&list, cax_Body_CreateBody(shape), 1000, 1.0, cax_GM_SOLID)));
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
  try {
    prtF_ImportGeometry(list, cow_String(missing));
    ADD_FAILURE() << "a missing file was read";
  } catch (nex_TextException const& e) {
    // The file's name, then the reader's reason.
    std::string text = std::string(e.Message().Text());
    EXPECT_EQ(text.rfind("The geometry file " + missing + " could not be read: ", 0), 0u) << text;
    EXPECT_GT(text.size(), ("The geometry file " + missing + " could not be read: ").size() + 1) << text;
  }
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

// A copy of a list holding a CAD-made part takes its own copy of the
// imported feature, through the feature base, when it takes the feature for
// change; the copy is the same kind and replays to the same body, and the
// list it came from keeps its own feature.
TEST_F(ImportTest, ACopiedListTakesItsOwnCopyOfAnImportedRealPart) {
  TST_REAL_PART_OR_SKIP(path, "linkrods.step");
  int id = prtF_ImportGeometry(list, cow_String(path));
  ftr_Feature const* original = list.ConstGet(id);
  ASSERT_NE(original, nullptr);
  ftr_FeatureList copy(list);
  ftr_Feature* own = copy.Get(id);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, original);
  EXPECT_EQ(typeid(*own), typeid(*original));
  EXPECT_EQ(std::string(own->GetName().Text()), std::string(original->GetName().Text()));
  EXPECT_EQ(list.ConstGet(id), original);
  ASSERT_TRUE(copy.Regenerate());
  gml_GeometricModel const* copied = brp_ConstGetGM(copy.ConstEvaluatedRep(), ftr_OWNER_ID);
  ASSERT_NE(copied, nullptr);
  tst_ExpectSameBody(*copied, *Model());
  GProp_GProps props;
  BRepGProp::VolumeProperties(copied->Body(), props);
  EXPECT_NEAR(props.Mass(), 3.847, 0.001);
}

struct SpaceCase {
  char const* name;
  int space;
  char const* body;  // "box", "face" (unit square at z = 0), "raised" (at z = 1), "left" (at x < 0)
  bool accepted;
};

class ImportSpaceTest : public ImportTest, public ::testing::WithParamInterface<SpaceCase> {};

TopoDS_Shape SpaceBody(std::string const& kind) {
  if (kind == "box") return BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  double x = kind == "left" ? -2.0 : 0.0, z = kind == "raised" ? 1.0 : 0.0;
  BRepBuilderAPI_MakePolygon p(gp_Pnt(x, 0, z), gp_Pnt(x + 1, 0, z), gp_Pnt(x + 1, 1, z), gp_Pnt(x, 1, z), true);
  return BRepBuilderAPI_MakeFace(p.Wire(), true).Shape();
}

// A two-dimensional part takes planar geometry in the X-Y plane (an
// axisymmetric one at X >= 0); anything else is refused by name and the
// part stays empty. Three-dimensional parts take everything.
TEST_P(ImportSpaceTest, TheModellingSpaceDecidesWhatAFileMayHold) {
  SpaceCase const& c = GetParam();
  ftr_Theory theory;
  theory.space = c.space;
  list.SetTheory(ftr_OWNER_ID, theory);
  tst_TempDir dir;
  std::string path = dir.File(std::string(c.body) + ".brep");
  ASSERT_TRUE(cax_WriteBodyFile(SpaceBody(c.body), path));
  if (c.accepted) {
    ASSERT_NO_THROW(prtF_ImportGeometry(list, cow_String(path)));
    EXPECT_EQ(list.Count(), 1);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->NumberOfCells(), c.space == ftr_Theory::THREE_D && std::string(c.body) == "box" ? 1 : 0);
    // An axisymmetric part gets its axis, through the origin along Y, at
    // every regeneration; other parts get no datum.
    for (int run = 0; run < 2; ++run) {
      if (run == 1) {
        ASSERT_TRUE(list.Regenerate());
      }
      ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(ftr_OWNER_ID, list.ConstEvaluatedRep());
      if (c.space != ftr_Theory::AXISYMMETRIC) {
        EXPECT_TRUE(!datums || datums->Count() == 0) << run;
        continue;
      }
      ASSERT_NE(datums, nullptr) << run;
      EXPECT_EQ(datums->Count(), 1) << run;
      int id = list.Ids()[0];
      auto const* axis = dynamic_cast<dtu_DatumAxis const*>(datums->Find(id));
      ASSERT_NE(axis, nullptr) << run;
      EXPECT_EQ(axis->FeatureId(), id);
      EXPECT_EQ(axis->Owner(), ftr_OWNER_ID);
      EXPECT_LT(axis->Point().Distance(gsl_Point(0, 0, 0)), 1e-12);
      EXPECT_LT((axis->Direction() - gsl_Vector(0, 1, 0)).Length(), 1e-12);
    }
  } else {
    try {
      prtF_ImportGeometry(list, cow_String(path));
      ADD_FAILURE() << "accepted";
    } catch (nex_TextException const& e) {
      std::string text = std::string(e.Message().Text());
      EXPECT_NE(text.find(path), std::string::npos) << text;
      EXPECT_NE(text.find(c.space == ftr_Theory::AXISYMMETRIC ? "axisymmetric" : "two-dimensional planar"),
                std::string::npos)
          << text;
    }
    EXPECT_EQ(list.Count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, ImportSpaceTest,
    ::testing::Values(SpaceCase{"box_in_3d", ftr_Theory::THREE_D, "box", true},
                      SpaceCase{"raised_face_in_3d", ftr_Theory::THREE_D, "raised", true},
                      SpaceCase{"face_in_planar", ftr_Theory::TWO_D_PLANAR, "face", true},
                      SpaceCase{"left_face_in_planar", ftr_Theory::TWO_D_PLANAR, "left", true},
                      SpaceCase{"box_in_planar", ftr_Theory::TWO_D_PLANAR, "box", false},
                      SpaceCase{"raised_face_in_planar", ftr_Theory::TWO_D_PLANAR, "raised", false},
                      SpaceCase{"face_in_axisymmetric", ftr_Theory::AXISYMMETRIC, "face", true},
                      SpaceCase{"left_face_in_axisymmetric", ftr_Theory::AXISYMMETRIC, "left", false},
                      SpaceCase{"box_in_axisymmetric", ftr_Theory::AXISYMMETRIC, "box", false}),
    [](::testing::TestParamInfo<SpaceCase> const& info) { return std::string(info.param.name); });

}  // namespace
