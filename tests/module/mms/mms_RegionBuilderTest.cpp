// The mapped region builder on faces built with OpenCASCADE: which region
// each corner count gives, the settings it copies, the regions it keeps,
// replaces or leaves alone on a face between two cells, and the node
// parameter record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "gml_GeometricModel.h"
#include "gml_MapRegion.h"
#include "gml_ModelProperties.h"
#include "mms_MRAutoTri.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRTopRect.h"
#include "mms_MappedRegionBuilder.h"
#include "mms_NodeCurveParam.h"
#include "tst_Geometry.h"

namespace {

double const kPi = 3.14159265358979323846;

// A half disk of radius 1 above the x axis: two corners.
std::unique_ptr<gml_GeometricModel> HalfDisk() {
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0), 0.0, kPi).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(-1, 0, 0), gp_Pnt(1, 0, 0)).Edge());
  return std::make_unique<gml_GeometricModel>(
      BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), w.Wire()).Face());
}

// A disk bounded by one circle: no corner.
std::unique_ptr<gml_GeometricModel> Disk() {
  BRepBuilderAPI_MakeWire w(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0)).Edge());
  return std::make_unique<gml_GeometricModel>(
      BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), w.Wire()).Face());
}

std::vector<std::array<double, 2>> RegularPolygon(int n) {
  std::vector<std::array<double, 2>> p;
  for (int i = 0; i < n; ++i) p.push_back({std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n)});
  return p;
}

gml_FaceGI* OnlyFace(gml_GeometricModel const& m) { return m.GetFace(1); }

// The face's corners in loop order.
std::vector<gml_VertexGI const*> LoopVertices(gml_FaceGI const* f) {
  std::vector<gml_VertexGI const*> v;
  for (gml_CoedgeGI const* c : f->Loops().front()->Coedges()) v.push_back(c->StartVertex());
  return v;
}

// "smoothing option1 option2 option3" of a region, as 0s and 1s.
std::string Settings(mms_MeshRegion const& r) {
  return std::string(1, '0' + r.SmoothingEnabled()) + char('0' + r.SmootherSwitch(0)) +
         char('0' + r.SmootherSwitch(1)) + char('0' + r.SmootherSwitch(2));
}

// The shared face of the two-cell block (on x = 1).
gml_FaceGI* SharedFace(gml_GeometricModel const& m) {
  for (int i = 1; i <= m.NumberOfFaces(); ++i) {
    gml_FaceGI* f = m.GetFace(i);
    if (f->PtrFrontCell() && f->PtrBackCell() && f->PtrFrontCell() != f->PtrBackCell()) return f;
  }
  return nullptr;
}

struct FaceCase {
  char const* name;
  std::function<std::unique_ptr<gml_GeometricModel>()> make;
  // Map-region corners by loop position (none: no property).
  std::vector<int> mapCorners;
  bool made;
  unsigned typeId;  // of the region made (0: none left on the side)
};

std::vector<FaceCase> FaceCases() {
  unsigned const rect = mms_MRTopRect::TypeId(), midpt = mms_MRMidPtSub2D::TypeId();
  return {
      {"Square", [] { return tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}}); }, {}, true, rect},
      {"Trapezium", [] { return tst_PolygonFace({{0, 0}, {4, 0}, {3, 2}, {1, 2}}); }, {}, true, rect},
      {"Triangle", [] { return tst_PolygonFace({{0, 0}, {2, 0}, {0, 2}}); }, {}, true, midpt},
      {"Pentagon", [] { return tst_PolygonFace(RegularPolygon(5)); }, {}, true, midpt},
      {"Hexagon", [] { return tst_PolygonFace(RegularPolygon(6)); }, {}, true, midpt},
      {"HalfDiskTwoCorners", HalfDisk, {}, false, 0},
      {"DiskNoCorner", Disk, {}, false, 0},
      {"MapCornersRepeatAVertex", [] { return tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}}); }, {0, 1, 0, 2},
       false, 0},
      {"MapCornersTwo", [] { return tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}}); }, {0, 2}, false, 0},
      {"MapCornersFiveOfAHexagon", [] { return tst_PolygonFace(RegularPolygon(6)); }, {0, 1, 2, 3, 4}, true, midpt},
      {"MapCornersFourOfAPentagon", [] { return tst_PolygonFace(RegularPolygon(5)); }, {0, 1, 2, 3}, true, rect},
  };
}

class BuilderFaces : public testing::TestWithParam<FaceCase> {};

// Every combination of the four settings on every face: the region of the
// corner count, the settings copied, and an old region of the side gone.
TEST_P(BuilderFaces, MakesTheRegionOfTheCornerCountWithTheSettings) {
  FaceCase const& c = GetParam();
  for (int bits = 0; bits < 16; ++bits) {
    SCOPED_TRACE(bits);
    std::unique_ptr<gml_GeometricModel> m = c.make();
    gml_FaceGI* f = OnlyFace(*m);
    if (!c.mapCorners.empty()) {
      std::vector<gml_VertexGI const*> loop = LoopVertices(f), corners;
      for (int i : c.mapCorners) corners.push_back(loop[std::size_t(i)]);
      gml_SetMapRgnCorners(f, corners);
    }
    auto* old = att_MakeOnChain<mms_MRAutoTri>(f, true);
    ASSERT_EQ(mms_GetMeshRegion(f, true), old);
    mms_MappedRegionBuilder b(bits & 1, bits & 2, bits & 4, bits & 8);
    EXPECT_EQ(b.MakeRegion(f, true), c.made);
    mms_MeshRegion* r = mms_GetMeshRegion(f, true);
    if (!c.typeId) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(mms_GetFirstMeshRegion(f), nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, old);
    EXPECT_EQ(r->DynTypeId(), c.typeId);
    EXPECT_TRUE(r->IsValid());
    EXPECT_TRUE(r->OnFrontSide());
    std::string const want{char('0' + (bits & 1)), char('0' + !!(bits & 2)), char('0' + !!(bits & 4)),
                           char('0' + !!(bits & 8))};
    EXPECT_EQ(Settings(*r), want);
    EXPECT_EQ(mms_GetNextMeshRegion(r), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, BuilderFaces, testing::ValuesIn(FaceCases()),
                         [](testing::TestParamInfo<FaceCase> const& i) { return std::string(i.param.name); });

TEST(MappedRegionBuilder, RectangleTakesTheMapCornersInListOrder) {
  auto m = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI* f = OnlyFace(*m);
  std::vector<gml_VertexGI const*> v = LoopVertices(f);
  std::vector<gml_VertexGI const*> corners{v[2], v[3], v[0], v[1]};
  gml_SetMapRgnCorners(f, corners);
  ASSERT_TRUE(mms_MappedRegionBuilder(true, false, false, true).MakeRegion(f, true));
  auto* r = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegion(f, true));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetCorners(), corners);
}

TEST(MappedRegionBuilder, KeepsAValidRectangleAndAppliesTheSettings) {
  auto m = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI* f = OnlyFace(*m);
  std::vector<gml_VertexGI const*> v = LoopVertices(f);
  auto* kept = att_MakeOnChain<mms_MRTopRect>(f, v[0], v[1], v[2], v[3], true);
  ASSERT_TRUE(kept->IsValid());
  kept->SetSmoothing(false);
  gml_VertexGI const* other[4] = {v[1], v[2], v[3], v[0]};
  EXPECT_TRUE(mms_MappedRegionBuilder(true, true, false, true).MakeRectRegion(f, other, true));
  EXPECT_EQ(mms_GetMeshRegion(f, true), kept);
  EXPECT_EQ(kept->GetCorners(), (std::vector<gml_VertexGI const*>{v[0], v[1], v[2], v[3]}));
  EXPECT_EQ(Settings(*kept), "1101");
  EXPECT_EQ(mms_GetNextMeshRegion(kept), nullptr);

  // Through MakeRegion the side's region goes first, so a new one is made.
  EXPECT_TRUE(mms_MappedRegionBuilder(false, false, true, false).MakeRegion(f, true));
  mms_MeshRegion* fresh = mms_GetMeshRegion(f, true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->DynTypeId(), mms_MRTopRect::TypeId());
  EXPECT_EQ(Settings(*fresh), "0010");
  EXPECT_EQ(mms_GetNextMeshRegion(fresh), nullptr);
}

TEST(MappedRegionBuilder, ReusesAValidMidpointRegionAndFailsOnInvalidOnes) {
  auto pent = tst_PolygonFace(RegularPolygon(5));
  gml_FaceGI* p = OnlyFace(*pent);
  auto* mid = att_MakeOnChain<mms_MRMidPtSub2D>(p, true);
  ASSERT_TRUE(mid->IsValid());
  EXPECT_TRUE(mms_MappedRegionBuilder(true, true, true, true).MakeMidPointRegion(p, true));
  EXPECT_EQ(mms_GetMeshRegion(p, true), mid);
  EXPECT_EQ(Settings(*mid), "1111");

  // A rectangle that is not valid is kept and fails the call; so does a
  // new one that cannot be made.
  auto tri = tst_PolygonFace({{0, 0}, {2, 0}, {0, 2}});
  gml_FaceGI* t = OnlyFace(*tri);
  std::vector<gml_VertexGI const*> v = LoopVertices(t);
  auto* bad = att_MakeOnChain<mms_MRTopRect>(t, v[0], v[1], v[2], v[0], true);
  ASSERT_FALSE(bad->IsValid());
  gml_VertexGI const* corners[4] = {v[0], v[1], v[2], v[0]};
  mms_MappedRegionBuilder b(true, true, true, true);
  EXPECT_FALSE(b.MakeRectRegion(t, corners, true));
  EXPECT_EQ(mms_GetMeshRegion(t, true), bad);
  delete bad;
  EXPECT_FALSE(b.MakeRectRegion(t, corners, true));
  mms_MeshRegion* left = mms_GetMeshRegion(t, true);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->DynTypeId(), mms_MRTopRect::TypeId());
  EXPECT_FALSE(left->IsValid());
  EXPECT_EQ(Settings(*left).substr(1), "000");

  // A region of another class is replaced.
  auto sq = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI* s = OnlyFace(*sq);
  att_MakeOnChain<mms_MRMidPtSub2D>(s, true);
  std::vector<gml_VertexGI const*> w = LoopVertices(s);
  gml_VertexGI const* sc[4] = {w[0], w[1], w[2], w[3]};
  EXPECT_TRUE(b.MakeRectRegion(s, sc, true));
  mms_MeshRegion* r = mms_GetMeshRegion(s, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->DynTypeId(), mms_MRTopRect::TypeId());
  EXPECT_EQ(mms_GetNextMeshRegion(r), nullptr);
}

// On the face between two cells, building one side leaves the other
// side's region alone, whatever its class.
TEST(MappedRegionBuilder, LeavesTheOtherSideOfATwoCellFaceAlone) {
  for (bool front : {true, false})
    for (bool otherIsRect : {true, false}) {
      SCOPED_TRACE(std::string(front ? "front" : "back") + (otherIsRect ? " rect" : " midpoint"));
      auto m = tst_Model(tst_TwoCellBlock);
      gml_FaceGI* f = SharedFace(*m);
      ASSERT_NE(f, nullptr);
      std::vector<gml_VertexGI const*> v = LoopVertices(f);
      mms_MeshRegion* other =
          otherIsRect ? static_cast<mms_MeshRegion*>(att_MakeOnChain<mms_MRTopRect>(f, v[0], v[1], v[2], v[3], !front))
                      : att_MakeOnChain<mms_MRMidPtSub2D>(f, !front);
      other->SetSmoothing(false);
      auto* mine = att_MakeOnChain<mms_MRAutoTri>(f, front);
      ASSERT_EQ(mms_GetMeshRegion(f, front), mine);
      EXPECT_TRUE(mms_MappedRegionBuilder(true, true, true, true).MakeRegion(f, front));
      EXPECT_EQ(mms_GetMeshRegion(f, !front), other);
      EXPECT_EQ(Settings(*other), "0000");
      mms_MeshRegion* made = mms_GetMeshRegion(f, front);
      ASSERT_NE(made, nullptr);
      EXPECT_NE(made, other);
      EXPECT_EQ(made->DynTypeId(), mms_MRTopRect::TypeId());
      EXPECT_EQ(made->OnFrontSide(), front);
      EXPECT_EQ(Settings(*made), "1111");
    }
}

TEST(MappedRegionBuilder, RectangleOfATwoDimensionalPartIsPlanar) {
  for (int space : {bdo_THREE_D, bdo_TWO_D_PLANAR, bdo_AXISYMMETRIC}) {
    auto m = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    gml_SetModelProperties(m.get(), {space, bdo_DEFORMABLE, space == bdo_AXISYMMETRIC});
    gml_FaceGI* f = OnlyFace(*m);
    ASSERT_TRUE(mms_MappedRegionBuilder(true, false, false, false).MakeRegion(f, true));
    auto* r = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegion(f, true));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(int(r->SpaceDimension()), space == bdo_THREE_D ? 3 : 2) << space;
  }
}

TEST(NodeCurveParam, DefaultsAndSortsByAscendingParameter) {
  mms_NodeCurveParam d;
  EXPECT_EQ(d.GetNode(), -1);
  EXPECT_EQ(d.GetParam(), -1e10);
  d.SetNode(7);
  d.SetParam(0.25);
  EXPECT_EQ(d.GetNode(), 7);
  EXPECT_EQ(d.GetParam(), 0.25);

  std::vector<mms_NodeCurveParam> r{{10, 0.7}, {11, 0.2}, {12, 0.5}};
  std::qsort(r.data(), r.size(), sizeof(mms_NodeCurveParam), &mms_NodeCurveParam::CompareParams);
  EXPECT_EQ(r[0].GetNode(), 11);
  EXPECT_EQ(r[1].GetNode(), 12);
  EXPECT_EQ(r[2].GetNode(), 10);
  mms_NodeCurveParam a(1, 0.5), b(2, 0.5);
  EXPECT_EQ(mms_NodeCurveParam::CompareParams(&a, &b), 0);
  EXPECT_EQ(mms_NodeCurveParam::CompareParams(&r[0], &r[2]), -1);
  EXPECT_EQ(mms_NodeCurveParam::CompareParams(&r[2], &r[0]), 1);

  // Every order of five distinct parameters comes out ascending.
  std::vector<double> p{0.9, -3.0, 0.0, 1e-9, 42.0};
  std::sort(p.begin(), p.end());
  do {
    std::vector<mms_NodeCurveParam> recs;
    for (std::size_t i = 0; i < p.size(); ++i) recs.emplace_back(int(i), p[i]);
    std::qsort(recs.data(), recs.size(), sizeof(mms_NodeCurveParam), &mms_NodeCurveParam::CompareParams);
    for (std::size_t i = 1; i < recs.size(); ++i) ASSERT_LT(recs[i - 1].GetParam(), recs[i].GetParam());
  } while (std::next_permutation(p.begin(), p.end()));
}

}  // namespace
