// The part-feature base: type identifiers, descriptions, Booleans on the
// part's model with the validity warning, attachments, and the module's
// start-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>

#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "dbc_OldClassVersion.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prtF_Module.h"
#include "prt_TestFeatures.h"
#include "tst_Geometry.h"
#include "tst_Support.h"
#include "typ_ArchCompTable.h"

namespace {

// A solid whose shell lacks a face: the kernel's checker finds it invalid,
// the Boolean still takes it.
TopoDS_Shape OpenSolid() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  TopoDS_Shell shell;
  BRep_Builder b;
  b.MakeShell(shell);
  int n = 0;
  for (TopExp_Explorer e(box, TopAbs_FACE); e.More(); e.Next())
    if (n++ > 0) b.Add(shell, e.Current());
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  return solid;
}

class PartFeatureTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    unsetenv("VXM_DISABLE_SANITY_CHECKS");
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override { unsetenv("VXM_DISABLE_SANITY_CHECKS"); }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  ftr_FeatureList list;
};

TEST_F(PartFeatureTest, TypeIdentifiersOfComponent607) {
  EXPECT_EQ(prtF_Feature::TypeId(), 39780366u);
  typ_ArchCompEntry const* entry = typ_ArchCompTable::Instance().Find(607);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Entries().size(), 53u);
  EXPECT_EQ(entry->Entries()[0].name, nullptr);
  EXPECT_STREQ(entry->Entries()[36].name, "prtF_MappingCurveArray");
  EXPECT_STREQ(entry->Entries()[14].name, "prtF_Feature");
  EXPECT_EQ(entry->Entries()[24].baseTypeId, int(prtF_TypeId(19)));
  cls_ClassMetadata const* md = cls_ClassRegistrar::Global().Find(prtF_Feature::TypeId());
  ASSERT_NE(md, nullptr);
  EXPECT_FALSE(md->IsCreatable());
  EXPECT_EQ(md->ParentTypeId(), gmu_Feature::TypeId());
}

struct DescriptionCase {
  int type;
  char const* text;
};
class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTest, DescriptionByFeatureType) {
  ftr_FeatureList list;
  tst_ToolFeature f(&list, TopoDS_Shape(), false, GetParam().type);
  f.SetDescription("framework text");
  EXPECT_EQ(std::string(f.GetDescription().Text()), GetParam().text);
  EXPECT_EQ(f.GetSpecDescription(), f.GetDescription());
}

INSTANTIATE_TEST_SUITE_P(
    Types, DescriptionTest,
    ::testing::Values(DescriptionCase{0, "Solid extrude"}, DescriptionCase{60, "Solid extrude"},
                      DescriptionCase{11, "Solid revolve"}, DescriptionCase{12, "Solid sweep"},
                      DescriptionCase{7, "Shell planar"}, DescriptionCase{76, "Wire"},
                      DescriptionCase{61, "Cut extrude"}, DescriptionCase{15, "Cut revolve"},
                      DescriptionCase{16, "Cut sweep"}, DescriptionCase{62, "Shell extrude"},
                      DescriptionCase{22, "Shell sweep"}, DescriptionCase{21, "Shell revolve"},
                      DescriptionCase{25, "Round"}, DescriptionCase{27, "Cut circular hole"},
                      DescriptionCase{48, "3D Analytic rigid shell"}, DescriptionCase{49, "2D Analytic rigid shell"},
                      DescriptionCase{53, "Orphan mesh"}, DescriptionCase{58, "Shell cut revolve"},
                      DescriptionCase{63, "Chamfer"}, DescriptionCase{71, "Solid Loft"},
                      DescriptionCase{72, "Cut Loft"}, DescriptionCase{73, "Shell Loft"},
                      DescriptionCase{96, "Attachment Points"}, DescriptionCase{97, "Attachment Lines"},
                      // Unlisted types take the framework's description.
                      DescriptionCase{9, "framework text"}, DescriptionCase{24, "framework text"},
                      DescriptionCase{59, "framework text"}, DescriptionCase{98, "framework text"}));

TEST_F(PartFeatureTest, NamesComeFromTheDescriptionAndEditedInstanceIsTheOwner) {
  tst_ToolFeature f(&list, tst_Body(tst_Box), false, 10);
  EXPECT_EQ(std::string(f.GetName().Text()), "Solid extrude-1");
  EXPECT_EQ(f.GetEditedInstance(true), 1000);
  EXPECT_EQ(f.GetEditedInstance(false), 1000);
  EXPECT_EQ(f.DynTypeId(), prtF_Feature::TypeId());
  EXPECT_TRUE(f.IsA(prtF_Feature::TypeId()));
}

TEST_F(PartFeatureTest, UniteAndSubtractChangeThePartModel) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, tst_Body(tst_Box))));
  ASSERT_NE(Model(), nullptr);
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_NEAR(Model()->Volume(), 6.0, 1e-9);
  TopoDS_Shape corner = BRepPrimAPI_MakeBox(gp_Pnt(0.5, 1, 2), 1, 2, 2).Shape();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, corner, true, 13)));
  EXPECT_NEAR(Model()->Volume(), 6.0 - 0.5 * 1 * 1, 1e-9);
  EXPECT_TRUE(Warnings().empty());
  // A replay from nothing gives the same part.
  EXPECT_TRUE(list.Regenerate());
  EXPECT_NEAR(Model()->Volume(), 5.5, 1e-9);
}

TEST_F(PartFeatureTest, FailedBooleanLeavesThePartAsItWas) {
  // Subtracting from a part with no body fails; nothing is appended.
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, tst_Body(tst_Box), true)));
  EXPECT_EQ(list.Count(), 0);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, tst_Body(tst_Box))));
  gml_GeometricModel const* before = Model();
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, TopoDS_Shape())));
  EXPECT_EQ(Model(), before);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(PartFeatureTest, InvalidToolWarnsOnceAndTheBooleanStillRuns) {
  ASSERT_FALSE(cax_CheckBody(OpenSolid()));
  auto* f = new tst_ToolFeature(&list, OpenSolid());
  cow_String name = f->GetName();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(f));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(std::string(Warnings()[0].Text()),
            "The validity of the geometry may have changed due to the new feature " + name.Std() +
                "\nUse the Geometry Diagnostics query to check the part.");
  EXPECT_EQ(Model()->NumberOfFaces(), 5);
  // A replay of a feature that is neither new nor out of date does not check.
  cmdC_GetWIP()->ClearRecords();
  EXPECT_TRUE(list.Regenerate());
  EXPECT_TRUE(Warnings().empty());
  // A modified feature says so.
  list.Get(list.Ids()[0])->SetOutOfDate(true);
  list.Regenerate();
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(std::string(Warnings()[0].Text()).find("due to the modified feature " + name.Std()), std::string::npos);
}

TEST_F(PartFeatureTest, SanityChecksCanBeSwitchedOffEvenByAnEmptyValue) {
  setenv("VXM_DISABLE_SANITY_CHECKS", "", 1);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, OpenSolid())));
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(Model()->NumberOfFaces(), 5);
}

TEST_F(PartFeatureTest, ValidToolGivesNoWarning) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(new tst_ToolFeature(&list, tst_Body(tst_Cylinder))));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(PartFeatureTest, CopyKeepsUidAndInstanceAssignmentKeepsTarget) {
  tst_ToolFeature a(&list, tst_Body(tst_Box));
  tst_ToolFeature b(a);
  EXPECT_EQ(b.PrtUid(), a.PrtUid());
  EXPECT_EQ(b.GetInstId(), 1000u);
  tst_ToolFeature c(&list, tst_Body(tst_Box), false, 11);
  cls_Uid before = c.PrtUid();
  c = a;
  EXPECT_EQ(c.PrtUid(), before);
  EXPECT_EQ(c.GetFeatureType(), a.GetFeatureType());
}

TEST_F(PartFeatureTest, AttachmentsWithoutAttachmentFeaturesAreLeftAlone) {
  tst_ToolFeature f(&list, tst_Body(tst_Box));
  EXPECT_TRUE(f.StripAttachments());
  EXPECT_EQ(f.RemovedAttachmentCount(), 0);
  double stamp = f.GetTimeStamp(ftr_TS_GEOMETRY);
  EXPECT_TRUE(f.RestoreAttachments());
  EXPECT_EQ(f.GetTimeStamp(ftr_TS_GEOMETRY), stamp);
}

// Start-up registers once; later calls only count, and an unbalanced
// finalise cannot push the counter below zero.
TEST_F(PartFeatureTest, SecondInitializeRegistersNothing) {
  int classes = cls_ClassRegistrar::Global().Count();
  int readers = dbc_OldClassRegistrar::Instance().Count();
  int count = 0;
  prtF_initialize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cls_ClassRegistrar::Global().Count(), classes);
  EXPECT_EQ(dbc_OldClassRegistrar::Instance().Count(), readers);
  prtF_finalize(count);
  EXPECT_EQ(count, 0);
  ASSERT_NE(cls_ClassRegistrar::Global().Find(prtF_TypeId(19)), nullptr);
  EXPECT_EQ(cls_ClassRegistrar::Global().Find(prtF_TypeId(19))->Version(), 890);
  EXPECT_EQ(cls_ClassRegistrar::Global().Find(prtF_TypeId(45))->Version(), 875);
}

}  // namespace
