// The geometric model's diagnostics on bodies made with the kernel: a
// valid box, a thin plate, a sharp prism, a sheet, a wire, a bow-tie face,
// a vertex made imprecise, and two boxes meeting at a corner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "cax_Body.h"
#include "gml_GeometricModel.h"

namespace {

constexpr double kPi = 3.141592653589793;

TopoDS_Shape Box(double x, double y, double z) { return BRepPrimAPI_MakeBox(x, y, z).Shape(); }

// A prism over a triangle whose corner at the origin is `degrees` wide.
TopoDS_Shape SharpPrism(double degrees) {
  double const a = degrees * kPi / 180.0;
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10 * std::cos(a), 10 * std::sin(a), 0), true);
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire()).Face(), gp_Vec(0, 0, 2)).Shape();
}

TopoDS_Shape Sheet() {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true);
  return BRepBuilderAPI_MakeFace(p.Wire()).Face();
}

template <class T>
std::vector<int> Indices(std::vector<T*> const& list) {
  std::vector<int> out;
  for (T* c : list) out.push_back(c->GetGCIndex());
  return out;
}

TEST(ModelChecks, AValidBoxHasNothingToReport) {
  gml_GeometricModel box(Box(1, 2, 3));
  std::vector<gml_GeometricComponent*> invalid;
  box.GetInvalidEntityList(invalid, false, 0, false);
  box.GetInvalidEntityList(invalid, false, 70, false);
  EXPECT_TRUE(invalid.empty());
  EXPECT_TRUE(box.GetTolerantToValueEntityList(1e-6).empty());
  EXPECT_TRUE(box.GetFreeEdgeEntityList().empty());
  EXPECT_TRUE(box.GetShortEdgeEntityList(0.999).empty());
  EXPECT_TRUE(box.GetMinAreaFaceEntityList(1.999).empty());
  // Every corner of a box is a right angle.
  EXPECT_TRUE(box.GetMinAngleEdgeFaceList(kPi / 2 - 1e-6).empty());
  EXPECT_EQ(box.GetMinAngleEdgeFaceList(kPi / 2 + 1e-6).size(), 6u);
  EXPECT_EQ(Indices(box.GetSolidCells()), std::vector<int>{1});
  EXPECT_TRUE(box.GetShellFaces().empty());
  EXPECT_TRUE(box.GetWireCoedges().empty());
  cax_Body body(Box(1, 2, 3));
  EXPECT_EQ(cax_Body_CheckOverlappingVertices(&body), 0);
}

TEST(ModelChecks, ThinPlateHasShortEdgesAndSmallFaces) {
  gml_GeometricModel plate(Box(10, 10, 0.1));
  std::vector<gml_EdgeGI*> const shortEdges = plate.GetShortEdgeEntityList(0.5);
  ASSERT_EQ(shortEdges.size(), 4u);
  for (gml_EdgeGI* e : shortEdges) EXPECT_NEAR(e->Length(), 0.1, 1e-9);
  // The four sides have an area of 1; an area equal to the threshold counts.
  EXPECT_EQ(plate.GetMinAreaFaceEntityList(1.0).size(), 4u);
  EXPECT_TRUE(plate.GetMinAreaFaceEntityList(0.99).empty());
  EXPECT_EQ(plate.GetMinAreaFaceEntityList(100.0).size(), 6u);
}

// The prism's two triangular ends (isosceles, so the apex is the sharpest
// corner up to 60 degrees) have the sharp corner; its sides have right
// angles only. Every width from 10 to 60 degrees against thresholds just
// above and below it.
TEST(ModelChecks, FacesWithACornerBelowTheAngle) {
  for (int degrees = 10; degrees <= 60; degrees += 10) {
    gml_GeometricModel prism(SharpPrism(degrees));
    double const a = degrees * kPi / 180.0;
    EXPECT_EQ(prism.GetMinAngleEdgeFaceList(a + 1e-6).size(), 2u) << degrees;
    EXPECT_TRUE(prism.GetMinAngleEdgeFaceList(a - 1e-6).empty()) << degrees;
  }
}

TEST(ModelChecks, SheetsAndWiresAreFoundApartFromSolids) {
  gml_GeometricModel sheet(Sheet());
  EXPECT_TRUE(sheet.GetSolidCells().empty());
  EXPECT_EQ(sheet.GetShellFaces().size(), 1u);
  EXPECT_EQ(sheet.GetFreeEdgeEntityList().size(), 4u);
  gml_GeometricModel wire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge());
  EXPECT_EQ(wire.GetWireCoedges().size(), 1u);
  EXPECT_TRUE(wire.GetShellFaces().empty());
}

TEST(ModelChecks, ABowTieFaceIsInvalid) {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), true);
  gml_GeometricModel bowTie(BRepBuilderAPI_MakeFace(p.Wire(), true).Face());
  std::vector<gml_GeometricComponent*> invalid;
  bowTie.GetInvalidEntityList(invalid, false, 0, false);
  ASSERT_FALSE(invalid.empty());
  bool face = false;
  for (gml_GeometricComponent* c : invalid) face = face || c->Kind() == gml_FaceKind;
  EXPECT_TRUE(face);
}

TEST(ModelChecks, AnImpreciseVertexAndOverlappingVertices) {
  TopoDS_Shape box = Box(1, 1, 1);
  TopExp_Explorer first(box, TopAbs_VERTEX);
  BRep_Builder().UpdateVertex(TopoDS::Vertex(first.Current()), 0.01);
  gml_GeometricModel model(box);
  std::vector<gml_GeometricComponent*> const tolerant = model.GetTolerantToValueEntityList(0.001);
  ASSERT_EQ(tolerant.size(), 1u);
  EXPECT_EQ(tolerant[0]->Kind(), gml_VertexKind);
  EXPECT_TRUE(model.GetTolerantToValueEntityList(0.02).empty());

  TopoDS_Compound two;
  BRep_Builder b;
  b.MakeCompound(two);
  b.Add(two, Box(1, 1, 1));
  TopoDS_Shape other = BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), 1, 1, 1).Shape();
  b.Add(two, other);
  cax_Body touching(two);
  EXPECT_EQ(cax_Body_CheckOverlappingVertices(&touching), 1);
  EXPECT_EQ(cax_Body_CheckOverlappingVertices(nullptr), 0);
}

}  // namespace
