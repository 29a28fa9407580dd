// The partition bases: registration, labels, targets found again, groups by
// model and virtual faces, the face and cell split steps with their debug
// output, and the attachments around a cell split.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <filesystem>
#include <fstream>

#include "cax_Body.h"
#include "gml_Construct.h"
#include "plt_Libraries.h"
#include "pnt_DebugPrint.h"
#include "sptF_EdgePartitions.h"
#include "sptF_FacePartitions.h"
#include "sptF_LabelMap.h"
#include "sptF_ModelGroups.h"
#include "sptF_Module.h"
#include "sptK_PartitionFragment.h"
#include "spt_Fixture.h"
#include "typ_DebugFlags.h"

namespace {

TopoDS_Shape PlaneSheet(gsl_Point const& p, gsl_Vector const& n, double half = 10.0) {
  gp_Pln plane(gp_Pnt(p.x(), p.y(), p.z()), gp_Dir(n.x(), n.y(), n.z()));
  return BRepBuilderAPI_MakeFace(plane, -half, half, -half, half).Shape();
}

// ---------------------------------------------------------------- registration

class sptRegistration : public tst_LibraryFixture {};

TEST_F(sptRegistration, TheTypeTableHasARowPerClassNumber) {
  char const* const names[] = {nullptr,
                               "sptF_Cell", "sptF_CellExtendedFace", "sptF_CellPatchNEdges", "sptF_CellPatchNPts",
                               "sptF_CellPln3Pts", "sptF_CellPlnDtmPlane", "sptF_CellPlnEdgePt",
                               "sptF_CellPlnPtNormal", "sptF_CellSweepEdges", "sptF_Edge", "sptF_Face",
                               "sptF_FaceByCurve", "sptF_FaceByLine", "sptF_FaceExtendedFace", "sptF_FaceIntersect",
                               "sptF_FaceSketch", "sptF_AutoSplitFaces", "sptF_FacePlnDtmPlane", "sptF_EdgeByPoint",
                               "sptF_EdgeByParameter", "sptF_EdgeByDatumPlane", "sptF_CellSketch"};
  typ_ArchCompEntry const* entry = typ_ArchCompTable::Instance().Find(603);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Entries().size(), 23u);
  EXPECT_EQ(entry->Entries()[0].name, nullptr);
  int const gmu = int(gmu_Feature::TypeId());
  for (int n = 1; n <= 22; ++n) {
    typ_Entry const& row = entry->Entries()[std::size_t(n)];
    SCOPED_TRACE(names[n]);
    EXPECT_EQ(row.classNumber, n);
    EXPECT_STREQ(row.name, names[n]);
    EXPECT_EQ(row.flags, 7);
    std::string name(names[n]);
    int base = name == "sptF_Cell" || name == "sptF_Edge" || name == "sptF_Face" || name == "sptF_AutoSplitFaces"
                   ? gmu
               : name.rfind("sptF_Cell", 0) == 0 ? 0x025B0001
               : name.rfind("sptF_Edge", 0) == 0 ? 0x025B000A
                                                 : 0x025B000B;
    EXPECT_EQ(row.baseTypeId, base);
  }
}

TEST_F(sptRegistration, TypeIdentifiersOfTheBuiltClasses) {
  struct Row {
    char const* name;
    unsigned typeId, expected;
  } const rows[] = {{"sptF_Cell", sptF_Cell::TypeId(), 0x025B0001},
                    {"sptF_Face", sptF_Face::TypeId(), 0x025B000B},
                    {"sptF_FaceByCurve", sptF_FaceByCurve::TypeId(), 0x025B000C},
                    {"sptF_FaceByLine", sptF_FaceByLine::TypeId(), 0x025B000D},
                    {"sptF_FaceExtendedFace", sptF_FaceExtendedFace::TypeId(), 0x025B000E},
                    {"sptF_FaceIntersect", sptF_FaceIntersect::TypeId(), 0x025B000F},
                    {"sptF_FacePlnDtmPlane", sptF_FacePlnDtmPlane::TypeId(), 0x025B0012}};
  cls_ClassRegistrar& reg = cls_ClassRegistrar::Global();
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.typeId, r.expected);
    cls_ClassMetadata const* md = reg.Find(r.typeId);
    ASSERT_NE(md, nullptr);
    EXPECT_EQ(md->Name(), cow_String(r.name));
    EXPECT_EQ(md->Version(), 800);
    // The bases are abstract: no object of exactly them is read.
    bool base = r.typeId == 0x025B0001 || r.typeId == 0x025B000B;
    EXPECT_EQ(md->IsCreatable(), !base);
  }
}

TEST_F(sptRegistration, TheLabelTableHoldsItsTwentySixEntries) {
  sptF_LabelMap const& labels = *omi_Singleton<sptF_LabelMap>::Instance();
  ASSERT_EQ(labels.Keys().size(), 26u);
  for (unsigned k = 1; k <= 26; ++k) EXPECT_EQ(labels.Keys()[k - 1], k);
  EXPECT_EQ(labels.Text(1), cow_String("Partition face"));
  EXPECT_EQ(labels.Text(2), cow_String("Partition cell"));
  EXPECT_EQ(labels.Text(3), cow_String("Partition edge"));
  EXPECT_EQ(labels.Text(18), cow_String("Partition face: Shortest path between 2 points"));
  EXPECT_EQ(labels.Text(23), cow_String("Edge Parameter (0<t<1)"));
  EXPECT_EQ(labels.Text(26), cow_String("Projection Distance ( >0 )"));
  EXPECT_EQ(std::string(labels.LabelString(21).Text()), "Partition face: Use datum plane");
  for (unsigned missing : {0u, 27u, 1000u}) {
    EXPECT_TRUE(labels.Text(missing).IsEmpty());
    EXPECT_TRUE(labels.LabelString(missing).IsEmpty());
  }
}

class sptModuleStart : public tst_LibraryFixture {};

TEST_F(sptModuleStart, ASecondStartRegistersNothingAndTheBalancingStopDestroysTheLabels) {
  int registered = cls_ClassRegistrar::Global().Count();
  int count = 0;
  // The library started the module: another start only counts.
  sptF_initialize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cls_ClassRegistrar::Global().Count(), registered);
  sptF_finalize(count);
  EXPECT_TRUE(omi_Singleton<sptF_LabelMap>::Exists());
  // The library's own start balanced: the labels go, the caller's count drops.
  sptF_finalize(count);
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(omi_Singleton<sptF_LabelMap>::Exists());
  EXPECT_NE(cls_ClassRegistrar::Global().Find(sptF_Face::TypeId()), nullptr);
  sptF_initialize(count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(omi_Singleton<sptF_LabelMap>::Exists());
  EXPECT_EQ(cls_ClassRegistrar::Global().Count(), registered);
}

// ---------------------------------------------------------------- groups

class sptGroups : public tst_LibraryFixture {};

TEST_F(sptGroups, FacesOfTwoModelsMakeTwoGroupsInOrderOfFirstAppearance) {
  auto a = tst_Model(tst_Box), b = tst_Model(tst_Cylinder);
  std::vector<gml_FaceGI*> faces{b->GetFace(2), a->GetFace(1), nullptr, b->GetFace(1), a->GetFace(4)};
  ModelGroups groups(faces);
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups.Model(0), b.get());
  EXPECT_EQ(groups.Model(1), a.get());
  EXPECT_EQ(groups.Components(0, false), (std::vector<gml_GeometricComponent*>{b->GetFace(2), b->GetFace(1)}));
  EXPECT_EQ(groups.Positions(0), (std::vector<int>{0, 3}));
  EXPECT_EQ(groups.Components(1, false), (std::vector<gml_GeometricComponent*>{a->GetFace(1), a->GetFace(4)}));
  EXPECT_EQ(groups.Positions(1), (std::vector<int>{1, 4}));
  EXPECT_EQ(ModelGroups(std::vector<gml_FaceGI*>{nullptr, nullptr}).Count(), 0);
  EXPECT_EQ(ModelGroups::CompactComponents(faces).size(), 4u);
}

TEST_F(sptGroups, AVirtualFaceBecomesItsMembersInTheirOrder) {
  auto m = tst_Model(tst_Box);
  m->SetVirtualCompIntegrator(spt_VirtualMembers(*m, {{1, {5, 3}}}, gml_FaceKind));
  std::vector<gml_FaceGI*> faces{m->GetFace(2), m->GetFace(1), m->GetFace(6)};
  ModelGroups groups(faces);
  ASSERT_EQ(groups.Count(), 1);
  EXPECT_EQ(groups.Components(0, true),
            (std::vector<gml_GeometricComponent*>{m->GetFace(2), m->GetFace(5), m->GetFace(3), m->GetFace(6)}));
  EXPECT_EQ(groups.Components(0, false).size(), 3u);
  std::vector<int> counts;
  std::vector<gml_GeometricComponent*> in(faces.begin(), faces.end());
  EXPECT_EQ(ModelGroups::ExpandVirtualFaces(in.data(), 3, &counts).size(), 4u);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
  EXPECT_TRUE(ModelGroups::ExpandVirtualComponents(nullptr, 0).empty());
}

// ---------------------------------------------------------------- targets and splits

class sptSplit : public spt_Fixture {};

TEST_F(sptSplit, TargetsAreThePicksWhileCreatedAndTheDescriptorsOnReplay) {
  gml_FaceGI* top = FaceAt(0.5, 1, 3);
  gml_FaceGI* side = FaceAt(1, 1, 1.5);
  spt_ToolFace f(&list, Picks({top, side}), TopoDS_Shape());
  EXPECT_EQ(f.GetNumTargetFaces(), 2u);
  EXPECT_EQ(f.GetDescription(), cow_String("Partition face"));
  EXPECT_EQ(f.GetName(), cow_String("Partition face-1"));
  EXPECT_FALSE(f.OkToDeletePartMeshOnCreation());
  // The part's present state comes from the model feature: it is the parent.
  EXPECT_EQ(f.GetParentIDs(), (cow_List<int>{list.LastActiveId()}));
  f.SetFeatureList(&list);
  std::vector<gml_FaceGI*> found;
  ASSERT_TRUE(f.GetTargetFaces(found));
  EXPECT_EQ(found, (std::vector<gml_FaceGI*>{top, side}));
  f.SetMode(ftr_REPLAY_MODE);
  long long before = sptF_DescriptorLookups();
  ASSERT_TRUE(f.GetTargetFaces(found));
  EXPECT_EQ(sptF_DescriptorLookups() - before, 2);
  EXPECT_EQ(found, (std::vector<gml_FaceGI*>{top, side}));
  // A body without faces: neither is found.
  TopoDS_Compound none;
  BRep_Builder().MakeCompound(none);
  Show(none);
  EXPECT_FALSE(f.GetTargetFaces(found));
  omi_BlkBitVect edited;
  f.GetEditedInstances(true, edited);
  EXPECT_TRUE(edited.Test(ftr_OWNER_ID));
}

TEST_F(sptSplit, FacesOfTwoModelsAreNotSplitAndBothStayAsTheyWere) {
  auto other = tst_Model(tst_Box);
  spt_ToolFace f(&list, Picks({FaceAt(0.5, 1, 3)}), TopoDS_Shape());
  f.SetFeatureList(&list);
  gml_ToolGeometry tool(PlaneSheet(gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0)));
  gml_FaceGI* faces[] = {FaceAt(0.5, 1, 3), other->GetFace(tst_BoxTopFace)};
  gml_GeometricModel const* shown = Model();
  EXPECT_FALSE(f.SplitFaces(faces, 2, gsl_Matrix(), &tool, gsl_Matrix(), 0));
  EXPECT_EQ(Model(), shown);
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_EQ(other->NumberOfFaces(), 6);
  // The same faces of one model split.
  EXPECT_TRUE(f.SplitFaces(faces, 1, gsl_Matrix(), &tool, gsl_Matrix(), 0));
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
}

TEST_F(sptSplit, ACellSplitThatChangesNoTableFails) {
  gml_CellGI* cell = Model()->GetCell(1);
  cow_List<gml_BaseIGC<gml_CellGI>> cells;
  cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, cell));
  // The plane misses the box: the kernel's split succeeds and changes nothing.
  spt_ToolCell miss(&list, cells, PlaneSheet(gsl_Point(0, 0, 50), gsl_Vector(0, 0, 1)));
  gml_ToolGeometry far(PlaneSheet(gsl_Point(0, 0, 50), gsl_Vector(0, 0, 1)));
  miss.SetFeatureList(&list);
  gml_GeometricModel const* shown = Model();
  std::unique_ptr<gml_GeometricModel> copy(shown->Copy(false));
  EXPECT_TRUE(gml_Split::Cells(copy.get(), {}, far.Shape()));
  EXPECT_FALSE(miss.SplitCells(&far, &cell, 1, ftr_OWNER_ID, gsl_Matrix(), gsl_Matrix()));
  EXPECT_EQ(Model(), shown);
  EXPECT_EQ(miss.GetDescription(), cow_String("Partition cell"));
  // Through the box: two cells, appended as a feature.
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<spt_ToolCell>(&list, cells, PlaneSheet(gsl_Point(0, 0, 1.5), gsl_Vector(0, 0, 1)))));
  EXPECT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfCells(), 2);
}

class sptDebugOutput : public sptSplit, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    sptSplit::SetUp();
    debug_ = std::make_unique<spt_DebugLevel>("spt_debug_", GetParam());
  }
  void TearDown() override { debug_.reset(); }
  std::unique_ptr<spt_DebugLevel> debug_;
};

TEST_P(sptDebugOutput, AFaceSplitDumpsAndReportsOnlyAboveOne) {
  pnt_DebugCapture capture;
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<spt_ToolFace>(
      &list, Picks({FaceAt(0.5, 1, 3)}), PlaneSheet(gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0)))));
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
  bool on = GetParam() > 1;
  EXPECT_EQ(std::filesystem::exists("CurrentModel.sat"), on);
  EXPECT_EQ(std::filesystem::exists("CuttingShell.sat"), on);
  std::string expected = on ? "Saving model and cutting shell to files...\nStart splitting the face....\n"
                              "End splitting. Start checking model....\nFinished checking model...\n"
                            : "";
  EXPECT_EQ(capture.Text(), expected);
  if (on) {
    // The files hold the bodies as BREP text.
    EXPECT_FALSE(cax_ReadBodyFile("CurrentModel.sat").IsNull());
    EXPECT_FALSE(cax_ReadBodyFile("CuttingShell.sat").IsNull());
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, sptDebugOutput, ::testing::Values(0, 1, 2, 3),
                         [](::testing::TestParamInfo<int> const& i) { return "level" + std::to_string(i.param); });

// An attachment feature that marks nothing.
class EmptyAttachment : public gmu_Feature {
public:
  explicit EmptyAttachment(ftr_FeatureList* list) : gmu_Feature(list) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<EmptyAttachment>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList&) override { return true; }
  bool IsAttachment() const override { return true; }
};

TEST_F(sptSplit, AttachmentsThatAreNotThereAreNeitherTakenNorPutBack) {
  cow_List<gml_BaseIGC<gml_CellGI>> cells;
  cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, Model()->GetCell(1)));
  spt_ToolCell f(&list, cells, TopoDS_Shape());
  f.SetFeatureList(&list);
  gml_GeometricModel const* shown = Model();
  EXPECT_TRUE(f.RemoveAttachments());
  EXPECT_EQ(f.RemovedAttachmentCount(), 0);
  EXPECT_TRUE(f.RestoreAttachments());
  EXPECT_EQ(Model(), shown);
  // With an attachment feature that marked nothing: nothing is removed and
  // the model is not replaced.
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<EmptyAttachment>(&list)));
  ASSERT_TRUE(ftr_HasAttachments(list));
  shown = Model();
  EXPECT_TRUE(f.RemoveAttachments());
  EXPECT_EQ(f.RemovedAttachmentCount(), 0);
  EXPECT_EQ(Model(), shown);
  EXPECT_TRUE(f.RestoreAttachments());
  EXPECT_EQ(Model(), shown);
}

}  // namespace

namespace {
// Shows the box as a body its checks found bad.
class BadBody : public gmu_Feature {
public:
  explicit BadBody(ftr_FeatureList* list) : gmu_Feature(list) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<BadBody>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    auto model = std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape());
    model->SetGoodBody(false);
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model);
    return true;
  }
};

TEST_F(sptSplit, APartitionThatLeavesABadBodyIsDeletedAgain) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<BadBody>(&list)));
  int count = list.Count();
  auto f = std::make_unique<spt_ToolFace>(&list, Picks({FaceAt(0.5, 1, 3)}),
                                          PlaneSheet(gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0)));
  EXPECT_FALSE(sptK_PartitionFragment::RegenerateAndAppend(list, std::move(f)));
  EXPECT_EQ(list.Count(), count);
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_FALSE(Model()->IsGoodBody());
  // On a good body the same partition stays.
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<spt_ShownBody>(&list, Body())));
  EXPECT_TRUE(sptK_PartitionFragment::RegenerateAndAppend(
      list, std::make_unique<spt_ToolFace>(&list, Picks({FaceAt(0.5, 1, 3)}),
                                           PlaneSheet(gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0)))));
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
}
}  // namespace

// A partition's parent is the feature that made what it picked: the edge a
// face partition made, not a datum plane added after it. Suppressing the
// datum leaves the edge partition in place; suppressing the face partition
// suppresses it too.
class sptOwners : public spt_Fixture {};

TEST_F(sptOwners, AnEdgeSplitHangsOnThePartitionThatMadeTheEdge) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<spt_ToolFace>(
      &list, Picks({FaceAt(0.5, 1, 3)}), PlaneSheet(gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0)))));
  int const face = LastId();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(0, 0, 1), gsl_Vector(0, 0, 1))));
  int const datum = LastId();
  gml_EdgeGI* made = EdgeAt(0.5, 1, 3);
  ASSERT_NE(made, nullptr);
  cow_List<gml_BaseIGC<gml_CoedgeGI>> picks;
  picks.Append(gml_BaseIGC<gml_CoedgeGI>(ftr_OWNER_ID, Model()->EdgeToCoedge(made)));
  auto split = std::make_unique<sptF_EdgeByParameter>(&list, picks, 0.5);
  EXPECT_EQ(split->GetParentIDs(), (cow_List<int>{face}));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(split)));
  int const edge = LastId();
  int const vertices = Model()->NumberOfVertices();
  ASSERT_TRUE(list.Suppress(datum));
  EXPECT_FALSE(list.ConstGet(edge)->IsSuppressed());
  EXPECT_EQ(Model()->NumberOfVertices(), vertices);
  ASSERT_TRUE(list.Suppress(face));
  EXPECT_TRUE(list.ConstGet(edge)->IsSuppressed());
  EXPECT_EQ(Model()->NumberOfVertices(), 8);
}
