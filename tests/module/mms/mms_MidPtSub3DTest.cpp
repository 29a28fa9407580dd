// The midpoint-subdivision region of a cell: which cells qualify, the
// faces' sides with their corners, the combined sides and the corner
// vertices.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "gml_GeometricModel.h"
#include "mms_MRMidPtSub3D.h"
#include "pnt_DebugPrint.h"
#include "tst_Geometry.h"
#include "typ_DebugFlags.h"

// A cube: six faces of four one-coedge sides, eight corner vertices, no
// combined sides.
TEST(MRMidPtSub3D, CubeIsValidWithEightCorners) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  mms_MRMidPtSub3D r(model.GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.DynTypeId(), (804u << 16) | 5u);
  EXPECT_EQ(r.RegionType(), mms_MRT_MidPtSub3D);
  EXPECT_EQ(mms_GetMeshRegion(model.GetCell(1)), &r);
  EXPECT_EQ(r.NumSmoothingIterations(), 5);
  EXPECT_TRUE(r.SmoothingEnabled());
  EXPECT_TRUE(r.SmootherSwitch(2));
  EXPECT_FALSE(r.CombineEdges());
  EXPECT_EQ(r.CornerVertices().size(), 8u);
  for (int f = 1; f <= 6; ++f) {
    std::vector<gml_CoedgeList> sides = r.GetRegionSides(model.GetFace(f));
    ASSERT_EQ(sides.size(), 4u);
    for (gml_CoedgeList const& s : sides) EXPECT_EQ(s.Length(), 1);
    EXPECT_EQ(r.GetNumFaceSides(model.GetFace(f)), 4);
    std::vector<gml_VertexGI const*> corners = r.GetFaceCorners(model.GetFace(f));
    ASSERT_EQ(corners.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(corners[k], sides[k].GetCoedge(0)->StartVertex());
  }
}

// A tetrahedron: every vertex of valency 3, four corners, faces of three
// sides.
TEST(MRMidPtSub3D, TetrahedronIsValidWithFourCorners) {
  gp_Pnt a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 0, 1);
  auto model = tst_SewnSolid({{a, c, b}, {a, b, d}, {b, c, d}, {c, a, d}});
  ASSERT_EQ(model->NumberOfFaces(), 4);
  mms_MRMidPtSub3D r(model->GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.CornerVertices().size(), 4u);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(r.GetNumFaceSides(model->GetFace(f)), 3);
}

// One cube edge split by a vertex of valency 2: its two coedges form one
// side on each of its two faces, and one combined side is kept.
TEST(MRMidPtSub3D, EdgeSplitByAVertexIsOneCombinedSide) {
  gp_Pnt const a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 0), e(0, 0, 2), f(4, 0, 2), g(4, 3, 2), h(0, 3, 2);
  gp_Pnt const m(1.5, 0, 0);
  auto model = tst_SewnSolid({{a, d, c, b, m}, {a, m, b, f, e}, {d, h, g, c}, {e, f, g, h}, {b, c, g, f}, {a, e, h, d}});
  ASSERT_EQ(model->NumberOfFaces(), 6);
  mms_MRMidPtSub3D r(model->GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_TRUE(r.CombineEdges());
  ASSERT_EQ(r.CombSides().size(), 1u);
  EXPECT_EQ(r.CombSides()[0].Length(), 2);
  EXPECT_EQ(r.CornerVertices().size(), 8u);
  int twoCoedgeSides = 0;
  for (int i = 1; i <= 6; ++i) {
    std::vector<gml_CoedgeList> sides = r.GetRegionSides(model->GetFace(i));
    EXPECT_EQ(sides.size(), 4u);
    for (gml_CoedgeList const& s : sides) twoCoedgeSides += s.Length() == 2;
  }
  EXPECT_EQ(twoCoedgeSides, 2);
}

// Cells that cannot be cut this way: a pyramid's apex of four faces, a
// D-shaped prism's two-sided ends (printed under flag 804 at 2), a face with
// a hole.
TEST(MRMidPtSub3D, CellsThatDoNotQualify) {
  gp_Pnt a(0, 0, 0), b(2, 0, 0), c(2, 2, 0), d(0, 2, 0), apex(1, 1, 1.5);
  auto pyramid = tst_SewnSolid({{a, d, c, b}, {a, b, apex}, {b, c, apex}, {c, d, apex}, {d, a, apex}});
  ASSERT_EQ(pyramid->NumberOfFaces(), 5);
  EXPECT_FALSE(mms_MRMidPtSub3D(pyramid->GetCell(1), false).IsValid());

  // A D-shaped prism: its two ends are bounded by an arc and its chord.
  Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(gp_Pnt(-1, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(1, 0, 0)).Value();
  BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(arc).Edge(),
                               BRepBuilderAPI_MakeEdge(gp_Pnt(1, 0, 0), gp_Pnt(-1, 0, 0)).Edge());
  gml_GeometricModel half(
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face(), gp_Vec(0, 0, 2)).Shape());
  ASSERT_EQ(half.NumberOfFaces(), 4);
  typ_DebugFlags::SetDebugFlags(804, 2);
  {
    pnt_DebugCapture capture;
    mms_MRMidPtSub3D r(half.GetCell(1), false);
    EXPECT_FALSE(r.IsValid());
    EXPECT_NE(capture.Text().find("Error - two sided faces are not permitted \n"), std::string::npos);
    // A D has two sides: no corners are given for it.
    int twoSided = 0;
    for (int f = 1; f <= 4; ++f)
      if (r.GetNumFaceSides(half.GetFace(f)) == 2) {
        ++twoSided;
        EXPECT_TRUE(r.GetFaceCorners(half.GetFace(f)).empty());
      }
    EXPECT_EQ(twoSided, 2);
  }
  typ_DebugFlags::SetDebugFlags(804, 0);
  {
    pnt_DebugCapture capture;
    EXPECT_FALSE(mms_MRMidPtSub3D(half.GetCell(1), false).IsValid());
    EXPECT_TRUE(capture.Text().empty());
  }
  auto holed = tst_Model(tst_BoxWithHole);
  EXPECT_FALSE(mms_MRMidPtSub3D(holed->GetCell(1), false).IsValid());
}

// A face of two loops: the sides of both loops are listed.
TEST(MRMidPtSub3D, SidesOfEveryLoopOfAFace) {
  TopoDS_Shape frame = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4, 4, 1).Shape(),
                                       BRepPrimAPI_MakeBox(gp_Pnt(1, 1, -1), 2, 2, 3).Shape())
                           .Shape();
  gml_GeometricModel model(frame);
  mms_MRMidPtSub3D r(model.GetCell(1), false);
  EXPECT_FALSE(r.IsValid());
  gml_FaceGI* top = tst_FaceNear(model, gsl_Point(2, 2, 1.2));
  ASSERT_EQ(top->Loops().size(), 2u);
  std::vector<gml_CoedgeList> sides = r.GetRegionSides(top);
  ASSERT_EQ(sides.size(), 8u);
  std::set<gml_EdgeGI const*> edges;
  for (gml_CoedgeList const& s : sides) {
    ASSERT_EQ(s.Length(), 1);
    edges.insert(s.GetCoedge(0)->Edge());
  }
  EXPECT_EQ(edges.size(), 8u);
}

// A copy goes onto a cell, never onto a face.
TEST(MRMidPtSub3D, CopyToComponentMakesARegionOnACell) {
  auto model = tst_Model(tst_TwoCellBlock);
  mms_MRMidPtSub3D r(model->GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  r.CopyToComponent(model->GetFace(1));
  EXPECT_EQ(mms_GetFirstMeshRegion(model->GetFace(1)), nullptr);
  r.CopyToComponent(model->GetCell(2));
  auto* copy = dynamic_cast<mms_MRMidPtSub3D*>(mms_GetMeshRegionByType(model->GetCell(2), mms_MRT_MidPtSub3D));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsValid());
  EXPECT_EQ(copy->Cell(), model->GetCell(2));
}
