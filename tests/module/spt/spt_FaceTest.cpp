// The face partitions on a box: their types and labels, the curved path's
// parameter range, reversed and coincident ends, the shortest path's surface
// test, the intersection's missing cutting face, the datum plane followed on
// replay, and the half-width of a virtual face's splitting strip.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_Pln.hxx>

#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "sptF_FacePartitions.h"
#include "spt_Fixture.h"

namespace {

class sptFaces : public spt_Fixture {
protected:
  gml_FaceGI* Top() const { return FaceAt(0.5, 1, 3); }
  // The top face's edges on y = 0 and y = 2, and on x = 1.
  gml_EdgeGI* Front() const { return EdgeAt(0.5, 0, 3); }
  gml_EdgeGI* Back() const { return EdgeAt(0.5, 2, 3); }
  gml_EdgeGI* Right() const { return EdgeAt(1, 1, 3); }
  gmu_Dot DotAt(double x, double y, double z) const { return gmu_Dot(*VertexAt(x, y, z), ftr_OWNER_ID, 0); }
  // The normalised parameter of the edge's point nearest p.
  static double NormAt(gml_EdgeGI const* e, gsl_Point const& p) {
    double t = 0;
    e->ClosestPoint(p, &t);
    gml_Range r = e->ParamRange();
    return (t - r.low) / r.Length();
  }
  bool ByParams(gml_EdgeGI* e1, double t1, gml_EdgeGI* e2, double t2) {
    return list.RegenerateFeatureAndAppend(
        std::make_unique<sptF_FaceByCurve>(&list, Pick(Top()), CoedgePick(e1, Top()), CoedgePick(e2, Top()), t1, t2));
  }
};

TEST_F(sptFaces, EachLeafHasItsTypeAndLabels) {
  gmu_Dot a = DotAt(0, 0, 3), b = DotAt(1, 2, 3);
  dtu_DatumPlane datum(0, ftr_OWNER_ID, gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0));
  gml_BaseIGC<gml_FaceGI> cut = Pick(FaceAt(1, 1, 1.5));
  std::unique_ptr<sptF_Face> leaves[] = {
      std::make_unique<sptF_FaceByLine>(&list, Picks({Top()}), &a, &b),
      std::make_unique<sptF_FaceByCurve>(&list, Pick(Top()), CoedgePick(Front(), Top()), CoedgePick(Back(), Top()),
                                         0.5, 0.5),
      std::make_unique<sptF_FaceExtendedFace>(&list, Picks({Top()}), cut),
      std::make_unique<sptF_FaceIntersect>(&list, Picks({Top()}), 1, &cut),
      std::make_unique<sptF_FacePlnDtmPlane>(&list, Picks({Top()}), dtmF_Plane(datum))};
  struct Expected {
    int type;
    unsigned typeId;
    char const* label;
  } const expected[] = {{41, 0x025B000D, "Partition face: Shortest path between 2 points"},
                        {42, 0x025B000C, "Partition face: Curved path normal to 2 edges"},
                        {43, 0x025B000E, "Partition face: Extend face"},
                        {44, 0x025B000F, "Partition face: Intersect by other faces"},
                        {59, 0x025B0012, "Partition face: Use datum plane"}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(leaves[i]->GetFeatureType(), expected[i].type);
    EXPECT_EQ(leaves[i]->DynTypeId(), expected[i].typeId);
    EXPECT_EQ(leaves[i]->GetSpecDescription(), cow_String(expected[i].label));
    EXPECT_EQ(leaves[i]->GetDescription(), cow_String("Partition face"));
    EXPECT_TRUE(leaves[i]->IsOk());
    std::unique_ptr<ftr_Feature> copy(leaves[i]->Copy());
    EXPECT_EQ(copy->DynTypeId(), expected[i].typeId);
    EXPECT_TRUE(dynamic_cast<sptF_Face const&>(*copy).HasCreationFaces());
  }
}

struct ParamCase {
  char const* name;
  double first;
  bool made;
};

class sptCurveParams : public sptFaces, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(sptCurveParams, TheFirstEdgeParameterIsTakenWithinItsRange) {
  ParamCase const& c = GetParam();
  EXPECT_EQ(ByParams(Front(), c.first, Back(), 0.5), c.made);
  EXPECT_EQ(Model()->NumberOfFaces(), c.made ? 7 : 6);
  EXPECT_EQ(list.Count(), c.made ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Range, sptCurveParams,
                         ::testing::Values(ParamCase{"zero", 0.0, true}, ParamCase{"middle", 0.5, true},
                                           ParamCase{"one", 1.0, true}, ParamCase{"above_one", 1.0001, false},
                                           ParamCase{"below_zero", -0.0001, false}),
                         [](::testing::TestParamInfo<ParamCase> const& i) { return std::string(i.param.name); });

TEST_F(sptFaces, EndsThatMeetMakeNoPathAndOneMillionthApartIsEnough) {
  // Both ends at the corner the two edges share.
  gsl_Point corner(1, 0, 3);
  EXPECT_FALSE(ByParams(Front(), NormAt(Front(), corner), Right(), NormAt(Right(), corner)));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(sptF_FaceByCurve::EndsApart(gsl_Point(0, 0, 0), gsl_Point(0.999e-6, 0, 0)));
  EXPECT_TRUE(sptF_FaceByCurve::EndsApart(gsl_Point(0, 0, 0), gsl_Point(1e-6, 0, 0)));
}

TEST_F(sptFaces, AnEdgeFoundReversedTakesOneMinusTheParameter) {
  ASSERT_TRUE(ByParams(Front(), 0.25, Back(), 0.5));
  int id = LastId();
  gsl_Point start = Front()->StartVertex()->Point();
  EXPECT_DOUBLE_EQ(dynamic_cast<sptF_FaceByCurve const&>(*list.ConstGet(id)).ParamEdge1(), 0.25);
  // The box mirrored onto itself in x = 0.5: the same entities, each edge
  // along x now running the other way.
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(0.5, 0, 0), gp_Dir(1, 0, 0)));
  ShowInstead(BRepBuilderAPI_Transform(Body(), mirror, true).Shape());
  ASSERT_TRUE(list.Regenerate());
  EXPECT_NE(Front()->StartVertex()->Point().Distance(start), 0.0);
  EXPECT_DOUBLE_EQ(dynamic_cast<sptF_FaceByCurve const&>(*list.ConstGet(id)).ParamEdge1(), 0.75);
  // The path still starts where it was picked.
  EXPECT_NE(VertexAt(0.25, 0, 3), nullptr);
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
}

TEST_F(sptFaces, ACurvedPathOnAnEdgeOfInstanceZeroIsNotOk) {
  sptF_FaceByCurve f(&list, Pick(Top()), CoedgePick(Front(), Top(), 0), CoedgePick(Back(), Top()), 0.5, 0.5);
  EXPECT_FALSE(f.IsOk());
  EXPECT_EQ(f.Edge1Descriptor(), nullptr);
  EXPECT_EQ(f.GetFeatureType(), 0);
  EXPECT_TRUE(f.GetParams().IsEmpty());
}

TEST_F(sptFaces, TheShortestPathSplitsOneSurfaceAndRefusesFacesOnTwo) {
  gmu_Dot a = DotAt(0, 0, 3), b = DotAt(1, 2, 3);
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceByLine>(&list, Picks({Top(), FaceAt(1, 1, 1.5)}), &a, &b)));
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  gmu_Dot same = DotAt(0, 0, 3);
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_FaceByLine>(&list, Picks({Top()}), &a, &same)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_FaceByLine>(&list, Picks({Top()}), &a, &b)));
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
  EXPECT_NE(EdgeAt(0.5, 1, 3), nullptr);
  // Replayed from its descriptors and its points' vertices.
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
}

TEST_F(sptFaces, OneCuttingFaceThatCannotBeFoundFailsTheWholeIntersection) {
  // A sheet crossing the box at y = 1, beside it in the same model.
  TopoDS_Shape sheet = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 1, 0), gp_Dir(0, 1, 0)), -1, 5, -1, 5).Shape();
  std::unique_ptr<gml_GeometricModel> both(gml_Construct::CombineCopy(sheet, gml_GeometricModel(Body())));
  ShowInstead(both->Body());
  ASSERT_TRUE(list.Regenerate());
  gml_FaceGI* cut = FaceAt(4, 1, 4);
  ASSERT_NE(cut, nullptr);
  gml_BaseIGC<gml_FaceGI> cuts[] = {Pick(cut), gml_BaseIGC<gml_FaceGI>(77, FaceAt(0, 1, 1.5))};
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_FaceIntersect>(&list, Picks({Top()}), 2, cuts)));
  int faces = Model()->NumberOfFaces();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_FaceIntersect>(&list, Picks({Top()}), 1, cuts)));
  EXPECT_EQ(Model()->NumberOfFaces(), faces + 1);
  EXPECT_NE(EdgeAt(0.5, 1, 3), nullptr);
}

TEST_F(sptFaces, TheDatumPlanePartitionFollowsItsPlaneOnReplay) {
  auto datum = std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(0, 0, 1), gsl_Vector(0, 0, 1));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(datum)));
  int datumId = LastId();
  dtu_DatumPlane const* plane = dtmF_Plane::Find(list, datumId);
  ASSERT_NE(plane, nullptr);
  gml_FaceGI* side = FaceAt(1, 1, 1.5);
  auto f = std::make_unique<sptF_FacePlnDtmPlane>(&list, Picks({side}), dtmF_Plane(*plane));
  EXPECT_TRUE(f->GetParentIDs().Contains(datumId));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(f)));
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
  EXPECT_NE(EdgeAt(1, 1, 1), nullptr);
  // The plane moves: the replay cuts where it is now.
  dynamic_cast<spt_DatumPlaneFeature*>(list.Get(datumId))->Move(gsl_Point(0, 0, 2));
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
  EXPECT_NE(EdgeAt(1, 1, 2), nullptr);
  EXPECT_EQ(EdgeAt(1, 1, 1), nullptr);
}

TEST(sptHalfWidth, TheStripReachesTheBoxAndNoLessThanAThousandth) {
  gsl_BBox box(gsl_Point(0, 0, 0), gsl_Point(4, 5, 2));
  double size = box.Diagonal().Length();
  // n x u runs along z: only the plane z = 2 is met.
  EXPECT_DOUBLE_EQ(sptF_FaceByLine::GetShellHalfWidth(box, gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0)), 2 * 1.05);
  // A box thinner than the tolerance across the strip.
  gsl_BBox thin(gsl_Point(0, 0, 0), gsl_Point(4, 5, 1e-7));
  EXPECT_DOUBLE_EQ(sptF_FaceByLine::GetShellHalfWidth(thin, gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0)), 0.001 * 1.05);
  // n along u: no plane is met, the box's size serves.
  EXPECT_DOUBLE_EQ(sptF_FaceByLine::GetShellHalfWidth(box, gsl_Vector(1, 0, 0), gsl_Vector(1, 0, 0)), size * 1.05);
  // Diagonal across: the nearest plane decides.
  gsl_Vector n = gsl_Vector(0, 1, -1).Normalized();
  double h = sptF_FaceByLine::GetShellHalfWidth(box, gsl_Vector(1, 0, 0), n);
  EXPECT_NEAR(h, 2 * std::sqrt(2.0) * 1.05, 1e-12);
}

}  // namespace
