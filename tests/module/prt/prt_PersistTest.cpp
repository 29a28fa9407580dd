// Every part-feature class of the persistence frame round-trips through the
// stored format, older versions included; enumerations are stored as texts.
// The repair classes copy as themselves through the feature base.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "omu_CommandException.h"
#include "prtF_AttachmentEnums.h"
#include "prtF_Blank.h"
#include "prtF_EEOffset.h"
#include "prtF_Extent.h"
#include "prtF_RepairFeatures.h"
#include "prt_TestFeatures.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {

std::vector<uint8_t> Write(ftr_Feature const& f, cls_ClassRegistrar* reg = nullptr) {
  cls_Writer w(reg);
  f.DBWrite(w.Root());
  return w.Bytes();
}

template <class T>
std::unique_ptr<T> Read(std::vector<uint8_t> const& bytes) {
  cls_Reader r(bytes);
  return std::unique_ptr<T>(r.ReadRoot<T>(T::TypeId()));
}

template <class T>
std::unique_ptr<T> RoundTrip(T const& object) {
  cls_Writer w;
  object.DBWrite(w.Root());
  return Read<T>(w.Bytes());
}

class PersistFrameTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    model = tst_Model(tst_Box);
    cmdC_GetWIP()->ClearRecords();
  }
  prtF_Descriptors<geu_FaceDescriptor> Faces(std::vector<int> indices) {
    prtF_Descriptors<geu_FaceDescriptor> d;
    for (int i : indices) d.push_back(i ? std::make_unique<geu_FaceDescriptor>(*model->GetFace(i)) : nullptr);
    return d;
  }
  prtF_Descriptors<geu_EdgeDescriptor> Edges(std::vector<int> indices) {
    prtF_Descriptors<geu_EdgeDescriptor> d;
    for (int i : indices) d.push_back(std::make_unique<geu_EdgeDescriptor>(*model->GetEdge(i)));
    return d;
  }
  ftr_FeatureList list;
  std::unique_ptr<gml_GeometricModel> model;
};

// One case per stored repair class: builds a feature, and checks what it reads back as.
struct RepairCase {
  char const* name;
  std::function<ftr_Feature*(ftr_FeatureList*, gml_GeometricModel const&)> make;
  std::function<void(ftr_Feature const&)> check;
};

prtF_Descriptors<geu_FaceDescriptor> FaceList(gml_GeometricModel const& m, int n) {
  prtF_Descriptors<geu_FaceDescriptor> d;
  for (int i = 1; i <= n; ++i) d.push_back(std::make_unique<geu_FaceDescriptor>(*m.GetFace(i)));
  return d;
}
prtF_Descriptors<geu_EdgeDescriptor> EdgeList(gml_GeometricModel const& m, int n) {
  prtF_Descriptors<geu_EdgeDescriptor> d;
  for (int i = 1; i <= n; ++i) d.push_back(std::make_unique<geu_EdgeDescriptor>(*m.GetEdge(i)));
  return d;
}

template <class T>
T const& As(ftr_Feature const& f) {
  return dynamic_cast<T const&>(f);
}

std::vector<RepairCase> RepairCases() {
  return {
      {"AddCells", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_AddCells(l, FaceList(m, 3), std::vector<int>{1, 0, 1});
       },
       [](ftr_Feature const& f) {
         auto const& c = As<prtF_AddCells>(f);
         EXPECT_EQ(c.Faces().Count(), 3);
         EXPECT_EQ(c.Sides(), (cow_List<int>{1, 0, 1}));
       }},
      {"AddFaces", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_AddFaces(l, EdgeList(m, 4), true, 7);
       },
       [](ftr_Feature const& f) {
         auto const& c = As<prtF_AddFaces>(f);
         EXPECT_EQ(c.Edges().Count(), 4);
         EXPECT_TRUE(c.SortEdges());
         EXPECT_FALSE(c.Mba());
         EXPECT_EQ(c.Iterations(), 7);
       }},
      {"ConvertToAnalytical", [](ftr_FeatureList* l, gml_GeometricModel const&) -> ftr_Feature* {
         return new prtF_ConvertToAnalytical(l);
       },
       [](ftr_Feature const& f) { EXPECT_TRUE(f.IsOk()); }},
      {"ConvertToPrecise",
       [](ftr_FeatureList* l, gml_GeometricModel const&) -> ftr_Feature* { return new prtF_ConvertToPrecise(l); },
       [](ftr_Feature const& f) { EXPECT_TRUE(f.IsOk()); }},
      {"DeleteCells", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_DeleteCells(l, prtF_Own(geu_CellDescriptor(*m.GetCell(1))));
       },
       [](ftr_Feature const& f) { EXPECT_EQ(As<prtF_DeleteCells>(f).Entities().Count(), 1); }},
      {"DeleteEdges", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_DeleteEdges(l, EdgeList(m, 2));
       },
       [](ftr_Feature const& f) {
         auto const& c = As<prtF_DeleteEdges>(f);
         ASSERT_EQ(c.Entities().Count(), 2);
         EXPECT_EQ(c.Entities().At(1)->EntityKind(), gml_EdgeKind);
         EXPECT_GT(c.Entities().At(1)->EdgeWord(0), 0);
       }},
      {"DeleteWireEdges", [](ftr_FeatureList* l, gml_GeometricModel const&) -> ftr_Feature* {
         return new prtF_DeleteWireEdges(l, {});
       },
       [](ftr_Feature const& f) { EXPECT_EQ(As<prtF_DeleteWireEdges>(f).Entities().Count(), 0); }},
      {"DeleteFaces", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_DeleteFaces(l, FaceList(m, 2), true);
       },
       [](ftr_Feature const& f) {
         EXPECT_TRUE(As<prtF_DeleteFaces>(f).DeleteCells());
         EXPECT_EQ(As<prtF_DeleteFaces>(f).Faces().Count(), 2);
       }},
      {"DeleteFacesAndStitch", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_DeleteFacesAndStitch(l, FaceList(m, 1));
       },
       [](ftr_Feature const& f) {
         EXPECT_FALSE(As<prtF_DeleteFacesAndStitch>(f).GlobalStitch());
         EXPECT_EQ(As<prtF_DeleteFacesAndStitch>(f).Faces().Count(), 1);
       }},
      {"DeleteVertices", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_DeleteVertices(l, prtF_Own(geu_VtxDescriptor(*m.GetVertex(1))));
       },
       [](ftr_Feature const& f) { EXPECT_EQ(As<prtF_DeleteVertices>(f).Entities().Count(), 1); }},
      {"MergeEdges", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_MergeEdges(l, EdgeList(m, 3), true);
       },
       [](ftr_Feature const& f) {
         EXPECT_TRUE(As<prtF_MergeEdges>(f).ExtendSelection());
         EXPECT_EQ(As<prtF_MergeEdges>(f).Edges().Count(), 3);
       }},
      {"RemoveRedundantEntities", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_RemoveRedundantEntities(l, EdgeList(m, 1), prtF_Own(geu_VtxDescriptor(*m.GetVertex(2))), true);
       },
       [](ftr_Feature const& f) {
         auto const& c = As<prtF_RemoveRedundantEntities>(f);
         EXPECT_EQ(c.Edges().Count(), 1);
         EXPECT_EQ(c.Vertices().Count(), 1);
         EXPECT_TRUE(c.RemoveVertices());
       }},
      {"RemoveSmallEdges", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_RemoveSmallEdges(l, EdgeList(m, 1));
       },
       [](ftr_Feature const& f) { EXPECT_EQ(As<prtF_RemoveSmallEdges>(f).Entities().Count(), 1); }},
      {"RemoveSmallFaces", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_RemoveSmallFaces(l, FaceList(m, 1));
       },
       [](ftr_Feature const& f) { EXPECT_EQ(As<prtF_RemoveSmallFaces>(f).Entities().Count(), 1); }},
      {"RepairFaceNormals",
       [](ftr_FeatureList* l, gml_GeometricModel const&) -> ftr_Feature* { return new prtF_RepairFaceNormals(l); },
       [](ftr_Feature const& f) { EXPECT_TRUE(f.IsOk()); }},
      {"RepairInvalidEdges", [](ftr_FeatureList* l, gml_GeometricModel const&) -> ftr_Feature* {
         return new prtF_RepairInvalidEdges(l, {});
       },
       [](ftr_Feature const& f) { EXPECT_EQ(As<prtF_RepairInvalidEdges>(f).Entities().Count(), 0); }},
      {"ReplaceFaces", [](ftr_FeatureList* l, gml_GeometricModel const& m) -> ftr_Feature* {
         return new prtF_ReplaceFaces(l, FaceList(m, 2), true, 12);
       },
       [](ftr_Feature const& f) {
         EXPECT_TRUE(As<prtF_ReplaceFaces>(f).Stitch());
         EXPECT_EQ(As<prtF_ReplaceFaces>(f).Iterations(), 12);
       }},
      {"Stitch", [](ftr_FeatureList* l, gml_GeometricModel const&) -> ftr_Feature* { return new prtF_Stitch(l, 0.1); },
       [](ftr_Feature const& f) { EXPECT_EQ(As<prtF_Stitch>(f).Gap(), 0.1); }},
  };
}

class RepairRoundTripTest : public PersistFrameTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairRoundTripTest, ReadsBackAsWritten) {
  std::unique_ptr<ftr_Feature> f(GetParam().make(&list, *model));
  f->SetName("Repair-7");
  std::unique_ptr<ftr_Feature> back(Read<ftr_Feature>(Write(*f)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DynTypeId(), f->DynTypeId());
  EXPECT_TRUE(back->IsA(prtF_Feature::TypeId()));
  EXPECT_EQ(std::string(back->GetName().Text()), "Repair-7");
  EXPECT_EQ(back->GetFeatureType(), f->GetFeatureType());
  EXPECT_EQ(dynamic_cast<prtF_Feature&>(*back).GetInstId(), 1000u);
  EXPECT_EQ(back->IsOk(), f->IsOk());
  GetParam().check(*back);
}

// A copy through the feature base is the same class, with the same name
// and members, and so is what its stored form reads back as.
TEST_P(RepairRoundTripTest, CopiesAsItselfThroughItsBase) {
  std::unique_ptr<ftr_Feature> f(GetParam().make(&list, *model));
  f->SetName("Repair-7");
  ftr_Feature const& held = *f;
  std::unique_ptr<ftr_Feature> copy = held.Copy();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), f.get());
  EXPECT_EQ(typeid(*copy), typeid(held));
  EXPECT_EQ(std::string(copy->GetName().Text()), "Repair-7");
  EXPECT_EQ(copy->GetFeatureType(), f->GetFeatureType());
  GetParam().check(*copy);
  // Its stored form is the original's in size and reads back as the class.
  std::vector<uint8_t> const stored = Write(*copy);
  EXPECT_EQ(stored.size(), Write(held).size());
  std::unique_ptr<ftr_Feature> back(Read<ftr_Feature>(stored));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(typeid(*back), typeid(held));
  EXPECT_EQ(std::string(back->GetName().Text()), "Repair-7");
  GetParam().check(*back);
}

INSTANTIATE_TEST_SUITE_P(Classes, RepairRoundTripTest, ::testing::ValuesIn(RepairCases()),
                         [](::testing::TestParamInfo<RepairCase> const& i) { return std::string(i.param.name); });

// Nulls keep their place in a descriptor list; descriptors found again in
// the model after reading still name the same entities.
TEST_F(PersistFrameTest, DescriptorListsKeepNullsAndFindTheirEntities) {
  prtF_DeleteFaces f(&list, Faces({2, 0, 5}), false);
  std::unique_ptr<ftr_Feature> back(Read<ftr_Feature>(Write(f)));
  auto const& faces = As<prtF_DeleteFaces>(*back).Faces();
  ASSERT_EQ(faces.Count(), 3);
  EXPECT_EQ(faces.At(1), nullptr);
  EXPECT_EQ(faces.At(0)->FindFaceUnique(model.get()), model->GetFace(2));
  EXPECT_EQ(faces.At(2)->FindFaceUnique(model.get()), model->GetFace(5));
}

TEST_F(PersistFrameTest, SliverFacesKeepTheirPointsOrNone) {
  prtF_RemoveSliverFaces plain(&list, Faces({1}));
  std::unique_ptr<ftr_Feature> back(Read<ftr_Feature>(Write(plain)));
  EXPECT_TRUE(As<prtF_RemoveSliverFaces>(*back).Dot1().IsNull());
  EXPECT_TRUE(As<prtF_RemoveSliverFaces>(*back).Dot2().IsNull());
  prtF_RemoveSliverFaces split(&list, Faces({1}), cow_COW<gsl_Dot>(std::make_unique<gsl_Dot>(gsl_Point(0, 1, 0))),
                               cow_COW<gsl_Dot>(std::make_unique<gsl_Dot>(gsl_Point(0, 1, 3))));
  back.reset(Read<ftr_Feature>(Write(split)).release());
  auto const& s = As<prtF_RemoveSliverFaces>(*back);
  ASSERT_FALSE(s.Dot1().IsNull());
  EXPECT_TRUE(s.Dot2().ConstGet()->Point().IsEqual(gsl_Point(0, 1, 3)));
  EXPECT_EQ(s.Faces().Count(), 1);
}

// A stored record of an older layout, made with a registrar that holds the
// class at its old version.
class OldVersionTest : public PersistFrameTest {};

TEST_F(OldVersionTest, SliverFacesOfVersion800ReadWithoutPoints) {
  cls_ClassRegistrar old;
  tst_RegisterWithVersion(old, prtF_RemoveSliverFaces::TypeId(), 800);
  prtF_RemoveSliverFaces f(&list, Faces({1, 2}));
  f.SetOk(false);
  std::vector<uint8_t> bytes = Write(f, &old);
  cls_Reader reader(bytes);
  EXPECT_EQ(reader.Root().Version(), 875);
  std::unique_ptr<prtF_RemoveSliverFaces> back(reader.ReadRoot<prtF_RemoveSliverFaces>(prtF_RemoveSliverFaces::TypeId()));
  EXPECT_FALSE(back->IsOk());
  EXPECT_EQ(back->Faces().Count(), 2);
  EXPECT_TRUE(back->Dot1().IsNull());
}

TEST_F(OldVersionTest, BlankOfVersion800StartsItsCountersAtOne) {
  cls_ClassRegistrar old;
  tst_RegisterWithVersion(old, prtF_Blank::TypeId(), 800);
  prtF_Blank f(&list, cax_Body_CreateBody(tst_Body(tst_Box)), 1000, 1.0, cax_GM_SOLID);
  for (int i = 0; i < 4; ++i) f.SetLastIdAdded(i, 40 + i);
  std::unique_ptr<prtF_Blank> current(RoundTrip(f));
  EXPECT_EQ(current->GetLastIdAdded(2), 42);
  cls_Reader reader(Write(f, &old));
  EXPECT_EQ(reader.Root().Version(), 890);
  std::unique_ptr<prtF_Blank> back(reader.ReadRoot<prtF_Blank>(prtF_Blank::TypeId()));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back->GetLastIdAdded(i), 1);
  EXPECT_FALSE(back->GetBody()->IsNull());
}

TEST_F(PersistFrameTest, ExtentDistanceAndDirectionRoundTrip) {
  prtF_XDist blind(2.5);
  blind.SetFlip(true);
  std::unique_ptr<prtF_XDist> d(RoundTrip(blind));
  EXPECT_EQ(d->GetDistance(), 2.5);
  EXPECT_EQ(d->GetMethod(), BLIND);
  EXPECT_TRUE(d->GetFlip());
  EXPECT_TRUE(d->IsOk());
  EXPECT_EQ(d->Uid(), blind.Uid());
  EXPECT_EQ(RoundTrip(prtF_XDist(prtF_XDist::ThroughAll()))->GetMethod(), THRU_ALL);
  prtF_XDirn vector(gsl_Vector(0, 3, 4));
  std::unique_ptr<prtF_XDirn> v(RoundTrip(vector));
  EXPECT_EQ(v->GetMethod(), FROC_VECTOR);
  EXPECT_EQ(v->GetDirection().y(), 3.0);
  EXPECT_EQ(v->GetDirection().z(), 4.0);
  EXPECT_EQ(RoundTrip(prtF_XDirn(true))->GetMethod(), FROC_PLANE);
}

TEST_F(PersistFrameTest, ExtentEvaluation) {
  gsl_Plane plane(gsl_Point(0, 0, 1), gsl_Vector(0, 0, 1));
  prtF_XDirn normal(true);
  EXPECT_TRUE(normal.Evaluate(plane));
  EXPECT_TRUE(normal.Evaluate(plane));
  EXPECT_EQ(normal.GetDirection().z(), -1.0);
  prtF_XDist blind(2.0);
  prtF_DeleteWireEdges owner(&list, {});
  EXPECT_TRUE(blind.Evaluate(&list, owner, plane));
  EXPECT_EQ(blind.GetDistance(), 2.0);
  // Through all from a plane inside the part: the part's own size.
  brp_SetGM(list.EvaluatedRep(), 1000, std::shared_ptr<gml_GeometricModel const>(tst_Model(tst_Box).release()));
  prtF_XDist through(prtF_XDist::ThroughAll{});
  EXPECT_TRUE(through.Evaluate(&list, owner, plane));
  EXPECT_NEAR(through.GetDistance(), std::sqrt(14.0), 1e-12);
  // A plane far away while the feature is being created is refused.
  EXPECT_FALSE(through.Evaluate(&list, owner, gsl_Plane(gsl_Point(0, 0, 2e6), gsl_Vector(0, 0, 1))));
  EXPECT_STREQ(cax_GetErrorString(), "Extrude distance is too big, try choosing a plane that lies closer to the geometry");
  owner.SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(through.Evaluate(&list, owner, gsl_Plane(gsl_Point(0, 0, 2e6), gsl_Vector(0, 0, 1))));
}

TEST_F(PersistFrameTest, EnumerationsAreStoredAsTheirTexts) {
  using DistEnum = omu_PrimEnum<DistMethod, 1>;
  using DirEnum = omu_PrimEnum<ftr_DirMethod, 1>;
  using MethodEnum = omu_PrimEnum<prtF_ProjectionMethod, 1>;
  using DistributionEnum = omu_PrimEnum<prtF_DotsDistributionType, 1>;
  EXPECT_STREQ(DistEnum(THRU_ALL).AsString().Text(), "THRU_ALL");
  EXPECT_STREQ(DirEnum(FROC_PLANE).AsString().Text(), "FROC_PLANE");
  EXPECT_EQ(MethodEnum(cow_String("PROJECT_BY_PROXIMITY")).Value(), PROJECT_BY_PROXIMITY);
  EXPECT_THROW_TEXT(MethodEnum(cow_String("project_by_proximity")),
                    omu_ValueErrorException,
                    "omu_PrimEnum(const cow_String&) - str not allowed: project_by_proximity  Permissible: "
                    "PROJECT_BY_PROXIMITY, PROJECT_BY_DIRECTION");
  EXPECT_THROW_TEXT(DistributionEnum(prtF_DotsDistributionType(3)), omu_ValueErrorException,
                    "omu_PrimEnum(Enum) - Enum value not allowed: 3  Permissible: NUM_DOTS_ALONG_DIR, AUTO_SPACING, "
                    "NUM_DOTS_BET_DOTS");
  omu_PrimEnum<prtF_ProjectionLayers, 1> layers(ONE_LAYER);
  EXPECT_TRUE(layers.SetValue("NUM_LAYERS"));
  EXPECT_EQ(layers.Value(), NUM_LAYERS);
  EXPECT_FALSE(layers.SetValue("SOME_LAYERS"));
  EXPECT_EQ(layers.Value(), NUM_LAYERS);
  EXPECT_EQ(MethodEnum(PROJECT_BY_DIRECTION).PermissibleValues().Count(), 2);
  std::unique_ptr<omu_Primitive> copy(omu_PrimEnum<prtF_AttachmentDotsType, 1>(ATTACHMENT_PTS_TWOPOINTS).Copy());
  EXPECT_STREQ(copy->AsString().Text(), "ATTACHMENT_PTS_TWOPOINTS");
}

// A stored method text that is not an enumeration text refuses the record;
// a missing one takes the first text with a warning.
TEST_F(PersistFrameTest, BadOrMissingStoredEnumerationText) {
  struct Faulty {
    static unsigned TypeId() { return prtF_XDist::TypeId(); }
    explicit Faulty(char const* m) : method(m) {}
    char const* method;
    cls_Uid uid;
    void DBWrite(cls_WriteVisitor const& w) const {
      w.StartWrite(TypeId(), uid);
      w.WriteDouble(cls_FieldHandle("_distance", 0), 1.0);
      if (method) w.WriteString(cls_FieldHandle("_method", 1), method);
    }
  };
  cls_Writer bad;
  Faulty("blind").DBWrite(bad.Root());
  EXPECT_THROW_TEXT(Read<prtF_XDist>(bad.Bytes()), omu_ValueErrorException,
                    "omu_PrimEnum(const cow_String&) - str not allowed: blind  Permissible: BLIND, THRU_ALL");
  cls_Writer w;
  Faulty(nullptr).DBWrite(w.Root());
  std::unique_ptr<prtF_XDist> d(Read<prtF_XDist>(w.Bytes()));
  EXPECT_EQ(d->GetMethod(), BLIND);
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::WARNING).size(), 1u);
}

// The edge-offset point: both sides from the near point at the first
// regeneration, kept after; its stored form keeps the sides.
TEST_F(PersistFrameTest, EdgeOffsetPositionAndItsStoredForm) {
  brp_SetGM(list.EvaluatedRep(), 1000, std::shared_ptr<gml_GeometricModel const>(tst_Model(tst_Box).release()));
  gml_GeometricModel const* box = brp_ConstGetGM(list.ConstEvaluatedRep(), 1000);
  gml_FaceGI* top = tst_FaceNear(*box, gsl_Point(0.5, 1, 3));
  // Two edges of the top face that meet at a corner.
  gml_CoedgeGI* c1 = top->Loops().front()->Coedges()[0];
  gml_CoedgeGI* c2 = c1->Next();
  prtF_EEOffset offset(1000, gsl_Point(0.5, 1, 3), *c1, 0.25, *c2, 0.25);
  EXPECT_TRUE(offset.IsOk());
  prtF_DeleteWireEdges owner(&list, {});
  gsl_Plane plane(gsl_Point(0, 0, 3), gsl_Vector(0, 0, 1));
  ASSERT_TRUE(offset.Evaluate(owner, plane));
  gsl_Point p = offset.GetPosition();
  EXPECT_NEAR(p.z(), 3.0, 1e-12);
  EXPECT_TRUE(box->FindAt(gml_FaceKind, p) == top);
  EXPECT_FALSE(offset.IsFirstRegeneration());
  std::unique_ptr<prtF_EEOffset> back(RoundTrip(offset));
  EXPECT_EQ(back->GetSign1(), offset.GetSign1());
  EXPECT_EQ(back->GetSign2(), offset.GetSign2());
  EXPECT_FALSE(back->IsFirstRegeneration());
  ASSERT_TRUE(back->Evaluate(owner, plane));
  EXPECT_TRUE(back->GetPosition().IsEqual(p));
  // Parallel edges give no position, and the last one stays.
  prtF_EEOffset parallel(1000, gsl_Point(0.5, 1, 3), *c1, 0.1, *c1, 0.2);
  EXPECT_FALSE(parallel.Evaluate(owner, plane));
}

}  // namespace
