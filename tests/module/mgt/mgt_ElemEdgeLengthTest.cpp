// Default seed sizes, element edge lengths, edge and face statistics and
// the touching test, on parts and meshes built in code.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "mgt_ElemEdgeLength.h"
#include "mgt_MeshPartArray.h"
#include "mgt_QualityFixture.h"
#include "mgt_SmallMeshes.h"
#include "ome_Mesh.h"

namespace {

constexpr double kPi = 3.141592653589793;

using mgt_ElemEdgeLengthTest = mgt_QualityFixture;

TopoDS_Shape Cube(double e) { return BRepPrimAPI_MakeBox(e, e, e).Shape(); }

// A 3 x 3 x 3 block of unit hexahedra whose eight inner nodes are drawn in
// to 1.2 and 1.8: the inner edges between them are 0.6 long, every edge on
// the block's faces stays 1.
std::unique_ptr<ome_Mesh> DrawnInBlock() {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(3, 3, 3);
  bme_NodeData& nodes = mesh->GetNodeData();
  auto in = [](int i) { return i == 1 ? 1.2 : 1.8; };
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 2; ++i) nodes.SetCoords(i + 4 * (j + 4 * k), in(i), in(j), in(k));
  return mesh;
}

TEST_F(mgt_ElemEdgeLengthTest, DefaultSeedSizeOfOnePart) {
  struct Case {
    char const* name;
    TopoDS_Shape shape;
    double size;
  };
  // A tenth of equal extents, rounded to two digits; a shortest extent of
  // a thirtieth of the longest is raised to a twentieth of it.
  std::vector<Case> const cases = {
      {"Cube", Cube(7.0 / 3.0), 0.23},
      {"Cube10", Cube(10.0), 1.0},
      {"Bar", BRepPrimAPI_MakeBox(30.0, 1.0, 1.0).Shape(), 1.5},
      {"Slab", BRepPrimAPI_MakeBox(30.0, 2.0, 2.0).Shape(), 2.0},
      {"Flat", BRepPrimAPI_MakeBox(30.0, 30.0, 4.0).Shape(), 3.0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(mgt_GetDefaultPartSeedSize(AddPart(c.name, c.shape)), c.size);
  }
  // Without coedges the model's diagonal stands in: 0.1 x 5.
  BRep_Builder b;
  TopoDS_Compound points;
  b.MakeCompound(points);
  b.Add(points, BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Vertex());
  b.Add(points, BRepBuilderAPI_MakeVertex(gp_Pnt(3, 4, 0)).Vertex());
  mgt_MeshPart bare = AddPart("Points", points);
  ASSERT_EQ(bare.ConstGetGM()->NumberOfCoedges(), 0);
  EXPECT_DOUBLE_EQ(mgt_GetDefaultPartSeedSize(bare), 0.5);
  EXPECT_EQ(mgt_GetDefaultPartSeedSize(mgt_MeshPart()), 0.0);
  EXPECT_EQ(mgt_GetDefaultPartSeedSize(mgt_MeshPart(&MeshPart(), ftr_OWNER_ID)), 0.0);
}

TEST_F(mgt_ElemEdgeLengthTest, DefaultSeedSizeOfSeveralParts) {
  AddPart("Size1", Cube(10.0));
  AddPart("Size3", Cube(30.0));
  AddPart("Size5", Cube(50.0));
  struct Case {
    char const* a;
    char const* b;
    bool sameOrder;
    double size;
  };
  for (Case c : {Case{"Size1", "Size5", false, 3.0}, Case{"Size1", "Size5", true, 0.0},
                 Case{"Size1", "Size3", false, 2.0}, Case{"Size1", "Size3", true, 2.0}}) {
    SCOPED_TRACE(std::string(c.b) + (c.sameOrder ? " same order" : ""));
    mgt_MeshPartArray parts = Instances({c.a, c.b});
    ASSERT_EQ(parts.Count(), 2);
    double smallest = 0;
    EXPECT_DOUBLE_EQ(mgt_GetDefaultPartSeedSize(parts, smallest, c.sameOrder), c.size);
    EXPECT_DOUBLE_EQ(smallest, 0.001);
  }
  mgt_MeshPartArray none;
  double smallest = 0;
  EXPECT_EQ(mgt_GetDefaultPartSeedSize(none, smallest, false), 0.0);
  EXPECT_EQ(smallest, 1e-6);
  mgt_MeshPartArray single;
  ASSERT_TRUE(single.Add(mgt_MeshPart(&PartNamed("Size5"), ftr_OWNER_ID)));
  EXPECT_DOUBLE_EQ(mgt_GetDefaultPartSeedSize(single, smallest, true), 5.0);
  EXPECT_DOUBLE_EQ(smallest, 0.005);
}

TEST_F(mgt_ElemEdgeLengthTest, ShortestEdgesOfSolidShellAndBeamMeshes) {
  std::unique_ptr<ome_Mesh> block = DrawnInBlock();
  bool found = false;
  EXPECT_NEAR(mgt_GetShortestElemEdge(block.get(), found), 0.6, 1e-12);
  EXPECT_TRUE(found);
  // The inner edges are not on the boundary.
  EXPECT_NEAR(mgt_GetShortestBoundaryElemEdge(block.get(), found), 1.0, 1e-12);
  EXPECT_TRUE(found);
  bme_FEMEdgeList all(block.get());
  all.SetAll();
  EXPECT_NEAR(mgt_GetShortestElemEdge(block.get(), all), 0.6, 1e-12);
  EXPECT_NEAR(mgt_GetLongestElemEdge(block.get(), all), std::sqrt(0.2 * 0.2 * 2 + 1.2 * 1.2), 1e-12);
  bme_FEMEdgeList empty(block.get());
  EXPECT_EQ(mgt_GetShortestElemEdge(block.get(), empty), 0.0);
  EXPECT_EQ(mgt_GetLongestElemEdge(block.get(), empty), 0.0);
  // At listed nodes: the inner ones, then those of the bottom face.
  cow_List<int> inner, bottom;
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 2; ++i) inner.Append(i + 4 * (j + 4 * k));
  for (int n = 0; n < 16; ++n) bottom.Append(n);
  EXPECT_NEAR(mgt_GetShortestElemEdge(block.get(), inner), 0.6, 1e-12);
  EXPECT_NEAR(mgt_GetShortestElemEdge(block.get(), bottom), 1.0, 1e-12);

  // A quadratic shell's edge runs between its corners: the midside node at
  // 0.1 from a corner does not shorten it.
  std::unique_ptr<ome_Mesh> quad8 = MeshOf(
      {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0.1, 0, 0}, {2, 0.5, 0}, {1, 1, 0}, {0, 0.5, 0}}, "S8R",
      {0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_NEAR(mgt_GetShortestElemEdge(quad8.get(), found), 1.0, 1e-12);
  EXPECT_NEAR(mgt_GetShortestBoundaryElemEdge(quad8.get(), found), 1.0, 1e-12);
  // Every shell edge is boundary, the inner ones too.
  std::unique_ptr<ome_Mesh> shell = tst_QuadBlock(2, 2);
  shell->GetNodeData().SetCoords(4, 1.5, 1.0, 0.0);
  EXPECT_NEAR(mgt_GetShortestBoundaryElemEdge(shell.get(), found), 0.5, 1e-12);
  EXPECT_TRUE(found);
  std::unique_ptr<ome_Mesh> beam = MeshOf({{0, 0, 0}, {1, 0, 0}, {1.25, 0, 0}}, "B31", {0, 1, 1, 2});
  EXPECT_NEAR(mgt_GetShortestBoundaryElemEdge(beam.get(), found), 0.25, 1e-12);
  EXPECT_NEAR(mgt_GetShortestElemEdge(beam.get(), found), 0.25, 1e-12);
  EXPECT_EQ(mgt_GetShortestElemEdge(static_cast<bme_Mesh const*>(nullptr), found), 0.0);
  EXPECT_FALSE(found);
}

TEST_F(mgt_ElemEdgeLengthTest, ShortestEdgeOverParts) {
  AddPart("Cube10", Cube(10.0));
  mgt_MeshPartArray unmeshed = Instances({"Bare", "Cube10"});
  ASSERT_EQ(unmeshed.Count(), 2);
  EXPECT_EQ(mgt_GetShortestElemEdge(unmeshed, true), 1.7976931348623157e308);
  EXPECT_EQ(mgt_GetShortestElemEdge(unmeshed, false), 1.7976931348623157e308);
  mgt_MeshPartArray mixed = Instances({"Bare", "Shell-1"});
  ASSERT_EQ(mixed.Count(), 2);
  EXPECT_NEAR(mgt_GetShortestElemEdge(mixed, true), 1.0, 1e-12);
  EXPECT_NEAR(mgt_GetShortestElemEdge(mixed, false), 1.0, 1e-12);
}

TEST_F(mgt_ElemEdgeLengthTest, EdgeAndFaceStatistics) {
  // A half disc whose two edges average 1, and a tetrahedron of six edges
  // of 2.
  double const r = 2.0 / (2.0 + kPi);
  gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), r);
  TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(circle, 0.0, kPi).Edge();
  TopoDS_Edge chord = BRepBuilderAPI_MakeEdge(gp_Pnt(-r, 0, 0), gp_Pnt(r, 0, 0)).Edge();
  mgt_MeshPart half = AddPart("HalfDisc", BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(arc, chord).Wire()).Face());
  double const s = std::sqrt(0.5);
  std::vector<gp_Pnt> v = {gp_Pnt(s, s, s), gp_Pnt(s, -s, -s), gp_Pnt(-s, s, -s), gp_Pnt(-s, -s, s)};
  mgt_MeshPart tet = AddPart("Tet", tst_SewnSolid({{v[0], v[1], v[2]}, {v[0], v[3], v[1]}, {v[0], v[2], v[3]},
                                                    {v[1], v[3], v[2]}})
                                        ->Body());
  int count = 0;
  double lo = 0, hi = 0, mean = 0;
  mgt_GetEdgesLength(half, count, lo, hi, mean);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(mean, 1.0, 1e-9);
  EXPECT_NEAR(lo, 2 * r, 1e-9);
  EXPECT_NEAR(hi, kPi * r, 1e-9);
  mgt_GetEdgesLength(tet, count, lo, hi, mean);
  EXPECT_EQ(count, 6);
  EXPECT_NEAR(mean, 2.0, 1e-9);
  mgt_MeshPartArray both = Instances({"HalfDisc", "Tet"});
  ASSERT_EQ(both.Count(), 2);
  mgt_GetEdgesLength(both, count, lo, hi, mean);
  EXPECT_EQ(count, 8);
  EXPECT_NEAR(mean, 1.75, 1e-9);
  EXPECT_NEAR(lo, 2 * r, 1e-9);
  EXPECT_NEAR(hi, 2.0, 1e-9);
  mgt_GetEdgesLength(mgt_MeshPart(), count, lo, hi, mean);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mean, 0.0);

  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  mgt_GetFacesArea(box, count, lo, hi, mean);
  EXPECT_EQ(count, 6);
  EXPECT_NEAR(lo, 2.0, 1e-9);
  EXPECT_NEAR(hi, 6.0, 1e-9);
  EXPECT_NEAR(mean, 11.0 / 3.0, 1e-9);

  // Picks: one edge, two faces, nothing.
  ftr_PrimaryObject const* po = &PartNamed("Box123");
  gml_GeometricModel const& gm = *box.ConstGetGM();
  gdy_CompositeHitSet edge = Picks({{gdy_EDGE_HIT, 1}});
  mgt_GetEdgesLength(po, &edge, count, lo, hi, mean);
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(lo, gm.GetEdge(1)->Length());
  EXPECT_DOUBLE_EQ(hi, lo);
  EXPECT_DOUBLE_EQ(mean, lo);
  gdy_CompositeHitSet faces = Picks({{gdy_FACE_HIT, 1}, {gdy_FACE_HIT, 3}, {gdy_EDGE_HIT, 2}});
  mgt_GetFacesArea(po, &faces, count, lo, hi, mean);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(mean, (gm.GetFace(1)->Area() + gm.GetFace(3)->Area()) / 2, 1e-9);
  gdy_CompositeHitSet nothing;
  count = 7;
  lo = hi = mean = -1.0;
  mgt_GetEdgesLength(po, &nothing, count, lo, hi, mean);
  mgt_GetFacesArea(po, &nothing, count, lo, hi, mean);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, -1.0);
  EXPECT_EQ(mean, -1.0);
}

TEST_F(mgt_ElemEdgeLengthTest, ComponentsTouch) {
  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  gml_GeometricModel const& gm = *box.ConstGetGM();
  gml_FaceGI* bottom = FaceWithNormal(gm, gsl_Vector(0, 0, -1));
  gml_FaceGI* top = FaceWithNormal(gm, gsl_Vector(0, 0, 1));
  gml_FaceGI* front = FaceWithNormal(gm, gsl_Vector(0, -1, 0));
  gml_CoedgeGI* edge = bottom->Coedges().front();
  gml_CoedgeGI* topEdge = top->Coedges().front();
  struct Case {
    char const* name;
    mgt_GCArray a, b;
    bool touch;
  };
  std::vector<Case> const cases = {
      {"FaceAndItsEdge", {bottom}, {edge}, true},
      {"EdgeAndFace", {edge}, {bottom}, true},
      {"EdgeAndEndVertex", {edge}, {edge->EndVertex()}, true},
      {"FacesSharingAnEdge", {bottom}, {front}, true},
      {"OppositeFaces", {bottom}, {top}, false},
      {"FarEdge", {bottom}, {topEdge}, false},
      {"TwoCells", {gm.GetCell(1)}, {gm.GetCell(1)}, false},
      {"Nothing", {}, {bottom}, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mgt_GCsIntersect(c.a, c.b), c.touch);
  }
}

}  // namespace
