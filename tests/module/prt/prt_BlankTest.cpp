// The imported-geometry feature: a body from code or from a file becomes
// the part's model; it is stored with its body and read back with the
// progress message; its copies and repairs keep the part whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "cls_Format.h"
#include "cls_ReadVisitor.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "prtF_Blank.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {

class BlankTest : public tst_LibraryFixture {
protected:
  void SetUp() override { cmdC_GetWIP()->ClearRecords(); }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  prtF_Blank* NewBlank(tst_BodyKind kind, double scale = 1.0) {
    return new prtF_Blank(&list, cax_Body_CreateBody(tst_Body(kind)), 1000, scale, cax_GM_SOLID);
  }
  std::vector<uint8_t> Write(ftr_Feature const& f) {
    cls_Writer w;
    f.DBWrite(w.Root());
    return w.Bytes();
  }
  ftr_FeatureList list;
};

TEST_F(BlankTest, BodyBecomesThePartModel) {
  prtF_Blank* blank = NewBlank(tst_LBracket);
  EXPECT_EQ(prtF_Blank::TypeId(), 39780371u);
  EXPECT_EQ(prtF_BlankCompressed::TypeId(), 39780376u);
  EXPECT_EQ(blank->GetFeatureType(), 24);
  EXPECT_EQ(std::string(blank->GetDescription().Text()), "Part from SAT");
  EXPECT_EQ(std::string(blank->GetName().Text()), "Part from SAT-1");
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(blank)));
  ASSERT_NE(Model(), nullptr);
  tst_ExpectSameBody(*Model(), *tst_Model(tst_LBracket));
  EXPECT_EQ(blank->GetPrecision(), cax_PRECISE_BODY);
  EXPECT_GE(blank->GetLastIdAdded(0), Model()->NumberOfFaces());
  EXPECT_TRUE(list.Regenerate());
  tst_ExpectSameBody(*Model(), *tst_Model(tst_LBracket));
}

TEST_F(BlankTest, ScaleOtherThanOneScalesTheBody) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(NewBlank(tst_Box, 2.0))));
  EXPECT_NEAR(Model()->Volume(), 48.0, 1e-9);
}

TEST_F(BlankTest, StoredWithItsBodyAndReadWithTheProgressMessage) {
  prtF_Blank blank(&list, cax_Body_CreateBody(tst_Body(tst_BoxWithHole)), 1000, 1.0, cax_GM_SOLID);
  blank.CheckValidity(false);
  blank.SetLastIdAdded(0, 9);
  cls_Reader reader(Write(blank));
  std::unique_ptr<prtF_Blank> back(reader.ReadRoot<prtF_Blank>(prtF_Blank::TypeId()));
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::MILESTONE),
            (std::vector<cow_String>{"Reading imported geometry ...", "  "}));
  EXPECT_TRUE(back->IsOk());
  EXPECT_TRUE(back->IsGoodBody());
  EXPECT_EQ(back->GetLastIdAdded(0), 9);
  EXPECT_EQ(back->GetFacetLevel(), 2);
  tst_ExpectSameBody(gml_GeometricModel(back->GetBody()->Shape()), *tst_Model(tst_BoxWithHole));
}

TEST_F(BlankTest, CompressedCopyKeepsThePartName) {
  prtF_BlankCompressed c(&list, cax_Body_CreateBody(tst_Body(tst_Box)), 1000, 1.0, "Bracket");
  EXPECT_EQ(c.GetFeatureType(), 68);
  EXPECT_EQ(std::string(c.GetDescription().Text()), "Copy of Bracket");
  EXPECT_EQ(std::string(c.GetSpecDescription().Text()), "Copy of Bracket");
  EXPECT_EQ(std::string(c.GetName().Text()), "Copy of Bracket-1");
  cls_Reader reader(Write(c));
  std::unique_ptr<prtF_BlankCompressed> back(reader.ReadRoot<prtF_BlankCompressed>(prtF_BlankCompressed::TypeId()));
  EXPECT_EQ(std::string(back->GetPartName().Text()), "Bracket");
  EXPECT_FALSE(back->GetBody()->IsNull());
  // A copy stays a compressed copy (its name is not lost).
  std::unique_ptr<ftr_Feature> copy(c.Copy());
  EXPECT_EQ(copy->DynTypeId(), prtF_BlankCompressed::TypeId());
  EXPECT_EQ(std::string(copy->GetDescription().Text()), "Copy of Bracket");
  EXPECT_NE(dynamic_cast<prtF_Blank&>(*copy).GetBody(), c.GetBody());
}

TEST_F(BlankTest, UnreadableStoredBodyMarksTheFeatureNotOk) {
  // A stored blank whose body blob holds something else.
  std::unique_ptr<prtF_Blank> good(NewBlank(tst_Box));
  std::vector<uint8_t> bytes = Write(*good);
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> root = cls_Format::Decode(bytes.data(), bytes.size(), classes);
  cls_Field* body = root->sections[0].Find("_cax_body", 1);
  ASSERT_NE(body, nullptr);
  body->value.s = "not a body";
  cls_Reader reader(cls_Format::Encode(*root, classes));
  std::unique_ptr<prtF_Blank> back(reader.ReadRoot<prtF_Blank>(prtF_Blank::TypeId()));
  EXPECT_FALSE(back->IsOk());
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::WARNING).size(), 1u);
  EXPECT_THROW(list.RegenerateFeatureAndAppend(std::move(back)), nex_TextException);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(BlankTest, RepairsKeepTheBodyWhenTheyFail) {
  prtF_Blank* blank = NewBlank(tst_Box);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(blank)));
  cax_BODY before = blank->GetBody();
  list.SetTheory(ftr_OWNER_ID, ftr_Theory{5000, 4001, false});
  EXPECT_FALSE(blank->Heal(0, cax_GM_SOLID));
  EXPECT_EQ(blank->GetBody(), before);
  list.SetTheory(ftr_OWNER_ID, ftr_Theory());
  EXPECT_TRUE(blank->Heal(0, cax_GM_SOLID));
  EXPECT_TRUE(blank->CheckValidity(true));
  EXPECT_FALSE(blank->ScaleAndMirror(0.0, gsl_Plane(), false));
  EXPECT_FALSE(blank->ScaleAndMirror(-1.0, gsl_Plane(), true));
  EXPECT_TRUE(blank->ScaleAndMirror(1.0, gsl_Plane(gsl_Point(), gsl_Vector(1, 0, 0)), true));
  EXPECT_TRUE(blank->IsOutOfDate());
  EXPECT_TRUE(list.Regenerate());
  EXPECT_NEAR(Model()->BBox().Low().x(), -1.0, 1e-9);
}

TEST_F(BlankTest, AccessorFindsImportedGeometryFeatures) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(NewBlank(tst_Box))));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_BlankCompressed>(&list, cax_Body_CreateBody(tst_Body(tst_Cylinder)), 1000, 1.0, "P")));
  using Blanks = ftr_Accessor<prtF_Blank>;
  EXPECT_EQ(Blanks::GetNumber(list, false), 2);
  EXPECT_EQ(Blanks::GetNames(list, true), (cow_List<cow_String>{"Part from SAT-1", "Copy of P-1"}));
  EXPECT_EQ(Blanks::GetId(list, "unknown"), 0);
  EXPECT_NE(Blanks::ConstGet(list, cow_String("Copy of P-1"), true), nullptr);
  EXPECT_EQ(std::string(Blanks::GetName(list, 999).Text()), "");
}

}  // namespace
