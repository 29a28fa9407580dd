// The part-feature base: type identifiers, descriptions, Booleans on the
// part's model with the validity warning, attachments, and the module's
// start-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax2.hxx>

#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "dbc_OldClassVersion.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "prtF_Module.h"
#include "prt_TestFeatures.h"
#include "tst_Geometry.h"
#include "tst_Support.h"
#include "typ_ArchCompTable.h"

namespace {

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
                      DescriptionCase{59, "framework text"}, DescriptionCase{98, "framework text"}),
    [](auto const& i) { return tst_RowName("type", i.param.type); });

TEST_F(PartFeatureTest, NamesComeFromTheDescriptionAndEditedInstanceIsTheOwner) {
  tst_ToolFeature f(&list, tst_Body(tst_Box), false, 10);
  EXPECT_EQ(std::string(f.GetName().Text()), "Solid extrude-1");
  EXPECT_EQ(f.GetEditedInstance(true), 1000);
  EXPECT_EQ(f.GetEditedInstance(false), 1000);
  EXPECT_EQ(f.DynTypeId(), prtF_Feature::TypeId());
  EXPECT_TRUE(f.IsA(prtF_Feature::TypeId()));
}

TEST_F(PartFeatureTest, UniteAndSubtractChangeThePartModel) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, tst_Body(tst_Box))));
  ASSERT_NE(Model(), nullptr);
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_NEAR(Model()->Volume(), 6.0, 1e-9);
  TopoDS_Shape corner = BRepPrimAPI_MakeBox(gp_Pnt(0.5, 1, 2), 1, 2, 2).Shape();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, corner, true, 13)));
  EXPECT_NEAR(Model()->Volume(), 6.0 - 0.5 * 1 * 1, 1e-9);
  EXPECT_TRUE(Warnings().empty());
  // A replay from nothing gives the same part.
  EXPECT_TRUE(list.Regenerate());
  EXPECT_NEAR(Model()->Volume(), 5.5, 1e-9);
}

// The text on the part's cell stays on it as bosses are united, whether a
// boss joins on the face it stands on or through the whole-body fuse, and
// through a replay from nothing; the other entities keep their ids.
TEST_F(PartFeatureTest, CellTextStaysOnThePartAsBossesAreUnited) {
  auto base = std::make_unique<tst_ToolFeature>(&list, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 2).Shape());
  base->MarkSolids("material", "steel");
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(base)));
  auto text = [&] {
    std::string const* t = Model()->NumberOfCells() == 1 ? Model()->GetStringAttribute(Model()->GetCell(1), "material")
                                                         : nullptr;
    return t ? *t : std::string("(none)");
  };
  ASSERT_EQ(text(), "steel");
  std::vector<int> faceIds;
  for (int i = 1; i <= Model()->NumberOfFaces(); ++i) faceIds.push_back(Model()->GetFace(i)->PersistentId());
  // A block standing on the top face, then a cylinder there.
  TopoDS_Shape const bosses[] = {
      BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 2), 2, 2, 1).Shape(),
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(7, 7, 2), gp_Dir(0, 0, 1)), 1.0, 1.0).Shape()};
  for (TopoDS_Shape const& boss : bosses) {
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, boss)));
    EXPECT_EQ(text(), "steel") << list.Count();
  }
  int const cellId = Model()->GetCell(1)->PersistentId();
  EXPECT_TRUE(list.Regenerate());
  EXPECT_EQ(text(), "steel");
  EXPECT_EQ(Model()->GetCell(1)->PersistentId(), cellId);
  for (int id : faceIds) {
    std::vector<gml_GeometricComponent*> found = Model()->FindByPersistentId(gml_FaceKind, id);
    ASSERT_EQ(found.size(), 1u) << id;
    EXPECT_EQ(found[0]->PersistentId(), id);
  }
}

TEST_F(PartFeatureTest, FailedBooleanLeavesThePartAsItWas) {
  // Subtracting from a part with no body fails; nothing is appended.
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, tst_Body(tst_Box), true)));
  EXPECT_EQ(list.Count(), 0);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, tst_Body(tst_Box))));
  gml_GeometricModel const* before = Model();
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, TopoDS_Shape())));
  EXPECT_EQ(Model(), before);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(PartFeatureTest, InvalidToolWarnsOnceAndTheBooleanStillRuns) {
  ASSERT_FALSE(cax_CheckBody(tst_OpenSolid()));
  auto* f = new tst_ToolFeature(&list, tst_OpenSolid());
  cow_String name = f->GetName();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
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
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, tst_OpenSolid())));
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(Model()->NumberOfFaces(), 5);
}

TEST_F(PartFeatureTest, ValidToolGivesNoWarning) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, tst_Body(tst_Cylinder))));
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

// Wires and vertices apart from the box, as one compound: `lines` edges
// along y at x = 5 + i and `points` vertices at x = 9 + i.
TopoDS_Shape Wires(int lines, int points, double z) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (int i = 0; i < lines; ++i) b.Add(c, BRepBuilderAPI_MakeEdge(gp_Pnt(5 + i, 0, z), gp_Pnt(5 + i, 1, z)).Edge());
  for (int i = 0; i < points; ++i) b.Add(c, BRepBuilderAPI_MakeVertex(gp_Pnt(9 + i, 0, z)).Vertex());
  return c;
}

// Vertices of the model that lie on no edge.
int FreeVertices(gml_GeometricModel const& m) {
  TopTools_IndexedDataMapOfShapeListOfShape edgesOf;
  TopExp::MapShapesAndAncestors(m.Body(), TopAbs_VERTEX, TopAbs_EDGE, edgesOf);
  int n = 0;
  for (int i = 1; i <= m.NumberOfVertices(); ++i) {
    int k = edgesOf.FindIndex(m.ShapeOf(gml_VertexKind, i));
    if (k == 0 || edgesOf(k).IsEmpty()) ++n;
  }
  return n;
}

struct AttachmentCase {
  char const* name;
  int lines, points;  // attachment geometry
  int wires;          // ordinary wire edges of another feature
};

class AttachmentTest : public PartFeatureTest, public ::testing::WithParamInterface<AttachmentCase> {};

// Around the regeneration of a later feature exactly the marked attachment
// lines and points leave the part's model and come back marked; ordinary
// wire edges stay where they are.
TEST_P(AttachmentTest, StripTakesExactlyTheMarkedGeometryAndRestorePutsItBack) {
  AttachmentCase const& c = GetParam();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&list, tst_Body(tst_Box))));
  if (c.wires) {
    ASSERT_TRUE(
        list.RegenerateFeatureAndAppend(std::make_unique<tst_WireFeature>(&list, Wires(c.wires, 0, 3.0), false)));
  }
  if (c.lines + c.points) {
    ASSERT_TRUE(
        list.RegenerateFeatureAndAppend(std::make_unique<tst_WireFeature>(&list, Wires(c.lines, c.points, 6.0), true)));
  }
  // A later feature that regenerates with the attachments taken out.
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_KeepFeature>(&list)));
  auto* later = dynamic_cast<prtF_Feature*>(list.Get(list.LastActiveId()));
  ASSERT_NE(later, nullptr);
  auto model = [&] { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); };
  ASSERT_EQ(model()->NumberOfWireEdges(), c.wires + c.lines);
  ASSERT_EQ(int(model()->GetAttachments().size()), c.lines + c.points);

  ASSERT_TRUE(later->StripAttachments());
  EXPECT_EQ(later->RemovedAttachmentCount(), c.lines + c.points);
  EXPECT_EQ(model()->NumberOfWireEdges(), c.wires);
  EXPECT_EQ(FreeVertices(*model()), 0);
  EXPECT_TRUE(model()->GetAttachments().empty());
  EXPECT_EQ(model()->NumberOfCells(), 1);

  ASSERT_TRUE(later->RestoreAttachments());
  EXPECT_EQ(later->RemovedAttachmentCount(), 0);
  EXPECT_EQ(model()->NumberOfWireEdges(), c.wires + c.lines);
  std::vector<gml_GeometricComponent*> back = model()->GetAttachments();
  ASSERT_EQ(int(back.size()), c.lines + c.points);
  int lines = 0, points = 0;
  for (gml_GeometricComponent* gc : back) (model()->AttachmentKind(gc) == gml_AttachmentLine ? lines : points)++;
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(points, c.points);
  // The marks also survive a full replay of the list.
  ASSERT_TRUE(list.Regenerate());
  for (int id : list.Ids()) EXPECT_TRUE(list.ConstGet(id)->IsOk()) << list.ConstGet(id)->GetName();
  EXPECT_EQ(int(model()->GetAttachments().size()), c.lines + c.points);
  EXPECT_EQ(model()->NumberOfWireEdges(), c.wires + c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Wires, AttachmentTest,
    ::testing::Values(AttachmentCase{"ordinary_wires_only", 0, 0, 2}, AttachmentCase{"one_line", 1, 0, 0},
                      AttachmentCase{"lines_beside_ordinary_wires", 2, 0, 2},
                      AttachmentCase{"points_beside_ordinary_wires", 0, 2, 2},
                      AttachmentCase{"lines_and_points_beside_ordinary_wires", 2, 1, 2}),
    [](::testing::TestParamInfo<AttachmentCase> const& info) { return std::string(info.param.name); });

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
