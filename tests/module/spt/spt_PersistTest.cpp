// Every face partition round-trips through the stored format and, read
// back, finds its faces again by descriptor; a damaged record reads not OK
// instead of reading past its descriptors; an unknown method text fails.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include <functional>

#include "cls_ClassMetadata.h"
#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "omu_CommandException.h"
#include "prtF_Persist.h"
#include "sptF_FacePartitions.h"
#include "spt_Fixture.h"

namespace {

template <class T>
std::unique_ptr<T> Read(std::vector<uint8_t> const& bytes) {
  cls_Reader r(bytes);
  return std::unique_ptr<T>(r.ReadRoot<T>(T::TypeId()));
}

// The box with a sheet crossing it at y = 1 and a small one on x = 0.5 away
// from it.
class sptPersist : public spt_Fixture {
public:
  TopoDS_Shape Body() const override {
    TopoDS_Shape cross = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 1, 0), gp_Dir(0, 1, 0)), -1, 5, -1, 5).Shape();
    TopoDS_Shape far = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0.5, 0, 0), gp_Dir(1, 0, 0)), 4, 5, 4, 5).Shape();
    std::unique_ptr<gml_GeometricModel> m(gml_Construct::CombineCopy(cross, gml_GeometricModel(spt_Fixture::Body())));
    std::unique_ptr<gml_GeometricModel> both(gml_Construct::CombineCopy(far, *m));
    return both->Body();
  }
};

struct RoundTripCase {
  char const* name;
  std::function<std::unique_ptr<ftr_Feature>(sptPersist&)> make;
  std::function<void(ftr_Feature const& stored, ftr_Feature const& read)> check;
};

gmu_Dot DotAt(sptPersist& f, double x, double y, double z) {
  return gmu_Dot(*f.VertexAt(x, y, z), ftr_OWNER_ID, 0);
}

RoundTripCase const cases[] = {
    {"shortest_path",
     [](sptPersist& f) {
       gmu_Dot a = DotAt(f, 0, 0, 3), b = DotAt(f, 1, 2, 3);
       return std::make_unique<sptF_FaceByLine>(&f.list, f.Picks({f.FaceAt(0.5, 0.5, 3)}), &a, &b);
     },
     [](ftr_Feature const& s, ftr_Feature const& r) {
       auto const& a = dynamic_cast<sptF_FaceByLine const&>(s);
       auto const& b = dynamic_cast<sptF_FaceByLine const&>(r);
       ASSERT_NE(dynamic_cast<gmu_Dot const*>(b.Dot1().ConstGet()), nullptr);
       EXPECT_EQ(b.Dot1().ConstGet()->GetMethod(), gsl_Dot::AT_VERTEX);
       EXPECT_TRUE(b.Dot2().ConstGet()->Point().IsEqual(a.Dot2().ConstGet()->Point()));
     }},
    {"curved_path_by_parameters",
     [](sptPersist& f) {
       gml_FaceGI* top = f.FaceAt(0.5, 0.5, 3);
       return std::make_unique<sptF_FaceByCurve>(&f.list, f.Pick(top), f.CoedgePick(f.EdgeAt(0.5, 0, 3), top),
                                   f.CoedgePick(f.EdgeAt(0.5, 2, 3), top), 0.3, 0.6);
     },
     [](ftr_Feature const&, ftr_Feature const& r) {
       auto const& b = dynamic_cast<sptF_FaceByCurve const&>(r);
       EXPECT_EQ(b.GetMethod(), sptF_FaceByCurve::FACE_BY_CURVE_PARAMETER);
       EXPECT_NE(b.Edge1Descriptor(), nullptr);
       EXPECT_NE(b.Edge2Descriptor(), nullptr);
       EXPECT_NE(b.GetParamByName("parameter1"), nullptr);
       EXPECT_DOUBLE_EQ(b.ParamEdge1(), 0.3);
     }},
    {"curved_path_by_points",
     [](sptPersist& f) {
       gml_FaceGI* top = f.FaceAt(0.5, 0.5, 3);
       gmu_Dot a = DotAt(f, 1, 0, 3), b = DotAt(f, 0, 2, 3);
       return std::make_unique<sptF_FaceByCurve>(&f.list, f.Pick(top), f.CoedgePick(f.EdgeAt(0.5, 0, 3), top),
                                   f.CoedgePick(f.EdgeAt(0.5, 2, 3), top), &a, &b);
     },
     [](ftr_Feature const&, ftr_Feature const& r) {
       auto const& b = dynamic_cast<sptF_FaceByCurve const&>(r);
       EXPECT_EQ(b.GetMethod(), sptF_FaceByCurve::FACE_BY_CURVE_POINT);
       EXPECT_TRUE(b.GetParams().IsEmpty());
     }},
    {"extend_face",
     [](sptPersist& f) {
       return std::make_unique<sptF_FaceExtendedFace>(&f.list, f.Picks({f.FaceAt(0.25, 1.5, 3)}),
                                                      f.Pick(f.FaceAt(0.5, -4.5, 4.5)));
     },
     [](ftr_Feature const&, ftr_Feature const& r) {
       auto const& b = dynamic_cast<sptF_FaceExtendedFace const&>(r);
       ASSERT_NE(b.SurfDescriptor(), nullptr);
       EXPECT_EQ(b.SurfDescriptor()->DynTypeId(), geu_SurfDescriptor::TypeId());
     }},
    {"intersect",
     [](sptPersist& f) {
       gml_BaseIGC<gml_FaceGI> cut = f.Pick(f.FaceAt(4, 1, 4));
       return std::make_unique<sptF_FaceIntersect>(&f.list, f.Picks({f.FaceAt(0.5, 0.5, 3)}), 1, &cut);
     },
     [](ftr_Feature const&, ftr_Feature const& r) {
       EXPECT_EQ(dynamic_cast<sptF_FaceIntersect const&>(r).NumCutFaces(), 1);
     }},
    {"datum_plane",
     [](sptPersist& f) {
       EXPECT_TRUE(f.list.RegenerateFeatureAndAppend(
           std::make_unique<spt_DatumPlaneFeature>(&f.list, gsl_Point(0, 0, 1.5), gsl_Vector(0, 0, 1))));
       dtu_DatumPlane const* plane = dtmF_Plane::Find(f.list, f.LastId());
       return std::make_unique<sptF_FacePlnDtmPlane>(&f.list, f.Picks({f.FaceAt(1, 0.5, 1.5)}), dtmF_Plane(*plane));
     },
     [](ftr_Feature const& s, ftr_Feature const& r) {
       auto const& a = dynamic_cast<sptF_FacePlnDtmPlane const&>(s);
       auto const& b = dynamic_cast<sptF_FacePlnDtmPlane const&>(r);
       EXPECT_EQ(b.ThePlane().FeatureId(), a.ThePlane().FeatureId());
       EXPECT_TRUE(b.ThePlane().Plane().PointOn().IsEqual(gsl_Point(0, 0, 1.5)));
     }},
};

class sptRoundTrip : public sptPersist, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(sptRoundTrip, TheStoredFeatureReadsBackAndRegeneratesFromItsDescriptors) {
  RoundTripCase const& c = GetParam();
  int faces = Model()->NumberOfFaces();
  // The geometry before the partition, for the feature read back to split.
  std::shared_ptr<gml_GeometricModel const> before(Model()->Copy(true));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(c.make(*this)));
  ASSERT_EQ(Model()->NumberOfFaces(), faces + 1);
  auto const& stored = dynamic_cast<sptF_Face const&>(*list.ConstGet(LastId()));
  std::unique_ptr<sptF_Face> read = Read<sptF_Face>(spt_Write(stored));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DynTypeId(), stored.DynTypeId());
  EXPECT_EQ(read->GetName(), stored.GetName());
  EXPECT_EQ(read->GetFeatureType(), stored.GetFeatureType());
  EXPECT_EQ(read->GetParentIDs(), stored.GetParentIDs());
  EXPECT_TRUE(read->IsOk());
  ASSERT_EQ(read->GetNumTargetFaces(), stored.GetNumTargetFaces());
  ASSERT_TRUE(read->HasCreationFaces());
  for (unsigned i = 0; i < read->GetNumTargetFaces(); ++i) EXPECT_EQ(read->GetCreationFace(int(i)), nullptr);
  c.check(stored, *read);
  // A copy of what was read keeps the null entries.
  std::unique_ptr<ftr_Feature> copy(read->Copy());
  EXPECT_EQ(dynamic_cast<sptF_Face&>(*copy).GetCreationFace(0), nullptr);
  // On the geometry from before the partition, the read feature finds its
  // faces by descriptor and splits them again.
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, before);
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(read->Regenerate(list));
  EXPECT_EQ(Model()->NumberOfFaces(), faces + 1);
}

INSTANTIATE_TEST_SUITE_P(Leaves, sptRoundTrip, ::testing::ValuesIn(cases),
                         [](::testing::TestParamInfo<RoundTripCase> const& i) { return std::string(i.param.name); });

TEST_F(sptPersist, TheCurveMethodIsStoredAsItsText) {
  gml_FaceGI* top = FaceAt(0.5, 0.5, 3);
  sptF_FaceByCurve f(&list, Pick(top), CoedgePick(EdgeAt(0.5, 0, 3), top), CoedgePick(EdgeAt(0.5, 2, 3), top), 0.3,
                     0.6);
  cls_Reader r(spt_Write(f));
  EXPECT_EQ(r.Root().ReadString(cls_FieldHandle("_method", 1)), cow_String("FACE_BY_CURVE_PARAMETER"));
}

// A stored shortest path written by hand: its own fields, the face base's
// count and descriptors as given, and the framework's part of `like`.
std::vector<uint8_t> HandWritten(gmu_Feature const& like, unsigned count,
                                 std::vector<std::unique_ptr<geu_FaceDescriptor>> const& descriptors,
                                 char const* method = nullptr) {
  cls_Writer w;
  cls_WriteVisitor root = w.Root();
  unsigned type = method ? sptF_FaceByCurve::TypeId() : sptF_FaceByLine::TypeId();
  root.StartWrite(type, cls_Uid());
  {
    cls_WriteVisitor face(root, sptF_Face::TypeId());
    face.StartWrite(sptF_Face::TypeId(), cls_Uid());
    like.gmu_Feature::DBWrite(cls_WriteVisitor(face, gmu_Feature::TypeId()));
    face.WriteUInt(cls_FieldHandle("_num_target_faces", 0), count);
    prtF_WriteDescriptors<geu_FaceDescriptor>(face, cls_FieldHandle("_face_descriptor", 1), cls_Uid(), descriptors);
  }
  root.WriteBool(cls_FieldHandle("_ok", 0), true);
  if (method) root.WriteString(cls_FieldHandle("_method", 1), method);
  return w.Bytes();
}

TEST_F(sptPersist, ACountAboveTheStoredDescriptorsReadsThemAndNotOk) {
  std::vector<std::unique_ptr<geu_FaceDescriptor>> one;
  one.push_back(std::make_unique<geu_FaceDescriptor>(*FaceAt(0.5, 0.5, 3)));
  auto const& like = dynamic_cast<gmu_Feature const&>(*list.ConstGet(bodyId));
  struct Row {
    char const* name;
    unsigned count;
    unsigned kept;
    bool ok;
  } const rows[] = {{"as_stored", 1, 1, true}, {"count_above", 5, 1, false}, {"count_below", 0, 0, false}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<sptF_FaceByLine> read = Read<sptF_FaceByLine>(HandWritten(like, row.count, one));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetNumTargetFaces(), row.kept);
    EXPECT_EQ(read->IsOk(), row.ok);
  }
}

TEST_F(sptPersist, AnUnknownCurveMethodTextFailsTheRead) {
  std::vector<std::unique_ptr<geu_FaceDescriptor>> none;
  auto const& like = dynamic_cast<gmu_Feature const&>(*list.ConstGet(bodyId));
  try {
    Read<sptF_FaceByCurve>(HandWritten(like, 0, none, "FACE_BY_SPLINE"));
    ADD_FAILURE() << "the read went through";
  } catch (nex_Exception const& e) {
    EXPECT_NE(std::string(e.AsString().Text()).find("omu_PrimEnum(const cow_String&) - str not allowed: FACE_BY_SPLINE"),
              std::string::npos);
  }
}

}  // namespace
