// Side operations and measures of the structured rectangle region (turning
// the sides at a corner, lookups by vertex set, seed-count compatibility,
// the uniform face grid) and the parameter grids laid over structured
// faces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "tst_Geometry.h"

namespace {

std::unique_ptr<mms_MRTopRect> RectOf(gml_FaceGI const* face) {
  return std::make_unique<mms_MRTopRect>(face, true, true, true, 60, 36, false, false, true, true, false, false);
}

gml_FaceGI* FaceOfKind(gml_GeometricModel const& model, int kind) {
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->SurfaceKind() == kind) return model.GetFace(f);
  return nullptr;
}

// The rectangle convention: side 0 runs c0 to c1, side 1 c1 to c2, side 2
// c3 to c2 and side 3 c0 to c3.
void ExpectConvention(mms_MRTopRect const& r) {
  EXPECT_EQ(r.Side(0).EndVertex(), r.Side(1).StartVertex());
  EXPECT_EQ(r.Side(1).EndVertex(), r.Side(2).EndVertex());
  EXPECT_EQ(r.Side(3).EndVertex(), r.Side(2).StartVertex());
  EXPECT_EQ(r.Side(3).StartVertex(), r.Side(0).StartVertex());
}

TEST(TopRectSides, RotatingAtEveryCornerAlongEitherSide) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  for (int corner = 0; corner < 4; ++corner)
    for (int along = 0; along < 2; ++along) {
      auto r = RectOf(top);
      ASSERT_TRUE(r->IsValid());
      std::vector<gml_VertexGI const*> c = r->GetCorners();
      gml_VertexGI const* v = c[std::size_t(corner)];
      // The two sides at v; c is a coedge of one of them at v.
      mms_SideCurve* first = nullptr;
      bool atEnd = false;
      ASSERT_TRUE(r->SideAtVertex(v, nullptr, first, atEnd));
      mms_SideCurve* second = nullptr;
      gml_CoedgeGI const* firstAtV = atEnd ? first->GetCoedge(first->NumCoedges() - 1) : first->GetCoedge(0);
      ASSERT_TRUE(r->SideAtVertex(v, firstAtV, second, atEnd));
      gml_CoedgeGI const* secondAtV = atEnd ? second->GetCoedge(second->NumCoedges() - 1) : second->GetCoedge(0);
      gml_CoedgeGI const* pick = along == 0 ? firstAtV : secondAtV;
      r->RotateSides(*v, *pick);
      EXPECT_EQ(r->Side(0).StartVertex(), v) << "corner " << corner << " along " << along;
      EXPECT_TRUE(r->Side(0).CommonEdge(pick)) << "corner " << corner << " along " << along;
      ExpectConvention(*r);
    }
}

TEST(TopRectSides, FirstSideTurnedToRunAlongItsCoedge) {
  auto model = tst_Model(tst_Box);
  for (int f = 1; f <= model->NumberOfFaces(); ++f) {
    auto r = RectOf(model->GetFace(f));
    r->OrientFirstSideForward();
    EXPECT_TRUE(r->Side(0).Orientation()) << "face " << f;
    ExpectConvention(*r);
  }
}

TEST(TopRectSides, SideInVertexSetAndAddSide) {
  auto model = tst_Model(tst_Box);
  auto r = RectOf(model->GetFace(tst_BoxTopFace));
  mms_SideCurve const& s2 = r->Side(2);
  omi_BlkBitVect bits;
  bits.Set(uint32_t(s2.StartVertex()->GetGCIndex()), true);
  bits.Set(uint32_t(s2.EndVertex()->GetGCIndex()), true);
  unsigned side = 9;
  ASSERT_TRUE(r->FindSideInVertexSet(bits, side));
  EXPECT_EQ(side, 2u);
  EXPECT_TRUE(r->SideHasNoVirtualEdge(2));
  omi_BlkBitVect one;
  one.Set(uint32_t(s2.StartVertex()->GetGCIndex()), true);
  EXPECT_FALSE(r->FindSideInVertexSet(one, side));
  // AddSide fills the first empty entry and leaves a full region alone.
  mms_MRTopRect empty;
  empty.AddSide(*s2.GetCoedge(0));
  EXPECT_EQ(empty.Side(0).GetCoedge(0), s2.GetCoedge(0));
  EXPECT_TRUE(empty.Side(1).IsEmpty());
  mms_SideCurve before = r->Side(3);
  r->AddSide(*s2.GetCoedge(0));
  EXPECT_EQ(r->Side(3), before);
}

struct SeedsCase {
  char const* name;
  int a, b;  // elements on the two long sides
  double aspect;
  bool compatible;
};

class UserSeeds : public ::testing::TestWithParam<SeedsCase> {};

TEST_P(UserSeeds, OppositeCountsByTheTable) {
  SeedsCase const& c = GetParam();
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  for (gml_EdgeGI* e : top->Edges()) {
    bool alongY = std::fabs(e->StartVertex()->Point().y() - e->EndVertex()->Point().y()) > 1e-9;
    dns_SetDensity(e)->SetNumElements(alongY ? (e->Midpoint().x() < 0.5 ? c.a - 1 : c.b - 1) : 4);
  }
  auto r = RectOf(top);
  r->SetAspectRatioHint(c.aspect);
  EXPECT_EQ(r->UserSeedsCompatible(), c.compatible);
}

INSTANTIATE_TEST_SUITE_P(Table, UserSeeds,
                         ::testing::Values(SeedsCase{"Equal", 12, 12, -1.0, true},
                                           SeedsCase{"UnknownAspect", 12, 15, -1.0, false},
                                           SeedsCase{"WithinTwoPlusATenth", 12, 15, 2.0, true},
                                           SeedsCase{"BeyondTwoPlusATenth", 12, 16, 2.0, false},
                                           SeedsCase{"LongFaceAllowsTen", 6, 16, 4.0, true},
                                           SeedsCase{"VeryLongFaceAllowsTwenty", 5, 25, 7.0, true}),
                         [](::testing::TestParamInfo<SeedsCase> const& i) { return std::string(i.param.name); });

// One region asked again after every change of the long sides' seeds
// (every pair of counts 1..12) answers by the seeds as they are then; a
// side's counted seeds are the nodes spreading places, over one coedge and
// two, and none while a density is missing.
TEST(TopRectSides, SeedsCountedAsSpreadAndJudgedAsTheyAreNow) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  auto r = RectOf(top);
  r->SetAspectRatioHint(-1.0);
  mms_SideCurve chain = r->Side(0);
  chain += r->Side(1);
  EXPECT_EQ(chain.SeedCount(), 0);
  EXPECT_FALSE(r->UserSeedsCompatible());
  for (int a = 1; a <= 12; ++a)
    for (int b = 1; b <= 12; ++b) {
      for (gml_EdgeGI* e : top->Edges()) {
        bool alongY = std::fabs(e->StartVertex()->Point().y() - e->EndVertex()->Point().y()) > 1e-9;
        dns_SetDensity(e)->SetNumElements(alongY ? (e->Midpoint().x() < 0.5 ? a : b) : 4);
      }
      ASSERT_EQ(r->UserSeedsCompatible(), a == b) << a << " and " << b;
      for (mms_SideCurve side : {r->Side(0), r->Side(1), chain}) {
        int const counted = side.SeedCount();
        ASSERT_TRUE(side.DistributeNodes());
        ASSERT_EQ(counted, side.NumNodes()) << a << " and " << b;
      }
    }
}

TEST(TopRectSides, UniformFaceGridOnlyOnTorusFaces) {
  gml_GeometricModel elbow(BRepPrimAPI_MakeTorus(2.0, 0.5, M_PI / 2).Shape());
  gml_FaceGI* torus = FaceOfKind(elbow, gml_TorusSurface);
  ASSERT_TRUE(torus);
  for (gml_EdgeGI* e : torus->Edges()) dns_SetDensity(e)->SetElementSize(0.2);
  auto r = RectOf(torus);
  ASSERT_TRUE(r->IsValid());
  ASSERT_EQ(r->Kind(), mms_TRK_SeamedLoop);
  // The two end circles are equal and every step round the tube is the
  // same along the bend.
  EXPECT_TRUE(r->HasUniformFaceGrid());
  auto box = tst_Model(tst_Box);
  EXPECT_FALSE(RectOf(box->GetFace(tst_BoxTopFace))->HasUniformFaceGrid());
}

TEST(ParamGrids, SeamedCylinderAndTorusPatch) {
  gml_GeometricModel cyl(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = FaceOfKind(cyl, gml_CylinderSurface);
  auto r = RectOf(side);
  ASSERT_EQ(r->Kind(), mms_TRK_SeamedLoop);
  cow_List<double> us, vs;
  bool alongU = false;
  ASSERT_TRUE(mms_GetSeamRegionParamGrid(side, r->Side(0), r->Side(1), us, vs, alongU, 0.0001));
  EXPECT_TRUE(alongU);
  ASSERT_EQ(us.Length(), 11);
  ASSERT_EQ(vs.Length(), 11);
  EXPECT_NEAR(us[0], 0.0, 1e-9);
  EXPECT_NEAR(us[10], 2 * M_PI, 1e-9);
  EXPECT_NEAR(std::fabs(vs[10] - vs[0]), 2.0, 1e-9);
  EXPECT_NEAR(us[5], M_PI, 1e-9);

  gml_GeometricModel patch(BRepPrimAPI_MakeTorus(2.0, 0.5, -M_PI / 3, M_PI / 3, M_PI / 2).Shape());
  gml_FaceGI* torus = FaceOfKind(patch, gml_TorusSurface);
  auto q = RectOf(torus);
  ASSERT_TRUE(q->IsValid());
  ASSERT_EQ(q->Kind(), mms_TRK_FourSided);
  cow_List<double> pu, pv;
  ASSERT_TRUE(mms_GetQuadRegionParamGrid(torus, q->Side(1), q->Side(3), false, pu, pv, alongU, 0.0001));
  EXPECT_EQ(pu.Length(), 11);
  EXPECT_EQ(pv.Length(), 11);
  // The grid spans the patch: a quarter turn one way, 120 degrees the other.
  double du = std::fabs(pu[10] - pu[0]), dv = std::fabs(pv[10] - pv[0]);
  EXPECT_NEAR(std::min(du, dv), M_PI / 2, 1e-6);
  EXPECT_NEAR(std::max(du, dv), 2 * M_PI / 3, 1e-6);
  // A ring needs a periodic face: the planar annulus has none.
  auto plate = tst_Model(tst_BoxWithHole);
  for (int f = 1; f <= plate->NumberOfFaces(); ++f) {
    gml_FaceGI* face = plate->GetFace(f);
    if (face->Loops().size() == 2) {
      mms_SideCurve a(face->Loops()[0]->Coedges()[0]), b(face->Loops()[1]->Coedges()[0]);
      EXPECT_FALSE(mms_GetRingRegionParamGrid(face, a, b, pu, pv, alongU));
    }
  }
}

}  // namespace
