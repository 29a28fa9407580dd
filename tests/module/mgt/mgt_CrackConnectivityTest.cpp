// Whether crack-front entities form one piece: element edges of blocks of
// hexahedra through their end nodes, the cells of a block cut into a row
// of cells through the faces between them, and faces through shared
// edges; every row length from 2 to 12, against the row's own order.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "mgt_CrackConnectivity.h"
#include "ome_Mesh.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"

namespace {

// The element edges of the block whose end nodes both pass the test.
template <class Test>
bme_FEMEdgeList EdgesWhere(bme_Mesh const& mesh, Test test) {
  bme_FEMNodeList nodes(&mesh);
  for (int n = 0; n < mesh.NumNodes(); ++n)
    if (test(mesh.ConstGetNodeData().Coords(n))) nodes.AddNode(unsigned(n));
  bme_FEMEdgeList edges(&mesh);
  edges.SetFromNodeList(nodes);
  return edges;
}

// The box 0..n x 0..1 x 0..1 cut at x = 1 .. n - 1 into n cells.
std::unique_ptr<gml_GeometricModel> CellRow(int n) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(double(n), 1.0, 1.0).Shape());
  for (int i = 1; i < n; ++i)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i, 0, 0), gp_Dir(1, 0, 0)), -5, 5, -5, 5).Shape());
  BRepAlgoAPI_Splitter splitter;
  splitter.SetArguments(args);
  splitter.SetTools(tools);
  splitter.Build();
  return std::make_unique<gml_GeometricModel>(splitter.Shape());
}

// The cells in order along x.
std::vector<gml_CellGI const*> CellsAlongX(gml_GeometricModel const& model) {
  std::vector<gml_CellGI const*> cells;
  for (int i = 1; i <= model.NumberOfCells(); ++i) cells.push_back(model.GetCell(i));
  std::sort(cells.begin(), cells.end(),
            [](gml_CellGI const* a, gml_CellGI const* b) { return a->Centroid().X() < b->Centroid().X(); });
  return cells;
}

TEST(mgt_CrackConnectivity, ElementEdgesJoinThroughTheirEndNodes) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<ome_Mesh> block = tst_HexBlock(n, 1, 1);
    bme_FEMEdgeList const line = EdgesWhere(*block, [](double const* p) { return p[1] == 0.0 && p[2] == 0.0; });
    EXPECT_EQ(int(line.Count()), n);
    EXPECT_TRUE(mgt_ElemEdgesAreConnected(line));
    // Two lines along opposite corners of the block: apart, until the
    // edges of the end face x = 0 join them.
    auto twoLines = [](double const* p) { return (p[1] == 0.0 && p[2] == 0.0) || (p[1] == 1.0 && p[2] == 1.0); };
    EXPECT_FALSE(mgt_ElemEdgesAreConnected(EdgesWhere(*block, twoLines)));
    EXPECT_TRUE(mgt_ElemEdgesAreConnected(
        EdgesWhere(*block, [&](double const* p) { return twoLines(p) || p[0] == 0.0; })));
    // The line's first and last edges alone: two pieces once another edge
    // lies between them.
    bme_FEMEdgeList const ends = EdgesWhere(
        *block, [n](double const* p) { return p[1] == 0.0 && p[2] == 0.0 && (p[0] <= 1.0 || p[0] >= n - 1); });
    EXPECT_EQ(int(ends.Count()), std::min(n, 2 + (n == 3 ? 1 : 0)));
    EXPECT_EQ(mgt_ElemEdgesAreConnected(ends), n <= 3);
  }
  // A single edge and none are one piece.
  std::unique_ptr<ome_Mesh> cube = tst_HexBlock(1, 1, 1);
  bme_FEMEdgeList one(cube.get());
  one.AddEdge(0, 0, 0);
  EXPECT_TRUE(mgt_ElemEdgesAreConnected(one));
  EXPECT_TRUE(mgt_ElemEdgesAreConnected(bme_FEMEdgeList(cube.get())));
  // A front of 10^4 element edges along a row of 10^4 hexahedra.
  std::unique_ptr<ome_Mesh> row = tst_HexBlock(10000, 1, 1);
  bme_FEMEdgeList const front = EdgesWhere(*row, [](double const* p) { return p[1] == 0.0 && p[2] == 0.0; });
  EXPECT_EQ(front.Count(), 10000u);
  EXPECT_TRUE(mgt_ElemEdgesAreConnected(front));
}

TEST(mgt_CrackConnectivity, CellsJoinThroughTheFacesBetweenThem) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<gml_GeometricModel> model = CellRow(n);
    std::vector<gml_CellGI const*> const cells = CellsAlongX(*model);
    ASSERT_EQ(int(cells.size()), n);
    EXPECT_TRUE(mgt_CellsAreConnected(cells.data(), n));
    // Every run of neighbours is one piece; a gap makes two.
    for (int first = 0; first + 1 < n; ++first) {
      EXPECT_TRUE(mgt_CellsAreConnected(cells.data() + first, 2));
      gml_FaceGI const* between = gml_CommonFace(cells[std::size_t(first)], cells[std::size_t(first) + 1]);
      ASSERT_NE(between, nullptr);
      EXPECT_NEAR(between->Centroid().X(), first + 1.0, 1e-9);
    }
    std::vector<gml_CellGI const*> const gap = {cells.front(), cells.back()};
    EXPECT_EQ(mgt_CellsAreConnected(gap.data(), 2), n == 2);
    EXPECT_EQ(gml_CommonFace(gap[0], gap[1]) != nullptr, n == 2);
    EXPECT_TRUE(mgt_CellsAreConnected(cells.data(), 1));

    // The faces on y = 0, one a cell, in a row through their shared edges;
    // the two end ones alone are apart unless neighbours.
    std::vector<gml_FaceGI*> side;
    for (int i = 1; i <= model->NumberOfFaces(); ++i)
      if (std::abs(model->GetFace(i)->Centroid().Y()) < 1e-9) side.push_back(model->GetFace(i));
    ASSERT_EQ(int(side.size()), n);
    EXPECT_TRUE(mgt_FacesAreConnected(side.data(), n));
    std::sort(side.begin(), side.end(),
              [](gml_FaceGI const* a, gml_FaceGI const* b) { return a->Centroid().X() < b->Centroid().X(); });
    std::vector<gml_FaceGI*> const ends = {side.front(), side.back()};
    EXPECT_EQ(mgt_FacesAreConnected(ends.data(), 2), n == 2);
    EXPECT_EQ(gml_FaceList(ends).IsConnected(), n == 2);
  }
}

// A coedge lies inside the solid when no face at its edge bounds it: the
// edges of a face held inside a box are, the box's own edges and those of
// the face between two cells (which meet the outside) are not.
TEST(mgt_CrackConnectivity, CoedgesInsideASolidAreThoseOfInsideFacesOnly) {
  gml_GeometricModel inside(tst_BoxWithInsideFace());
  ASSERT_EQ(inside.NumberOfCells(), 1);
  gml_FaceGI const* held = tst_InsideFace(inside.GetCell(1));
  ASSERT_NE(held, nullptr);
  std::vector<gml_CoedgeGI*> const ring = held->Coedges();
  ASSERT_EQ(ring.size(), 4u);
  for (gml_CoedgeGI const* c : ring) EXPECT_TRUE(gml_IsCoedgeInside(c));
  int outer = 0;
  for (gml_FaceGI const* f : inside.GetCell(1)->Faces())
    if (f != held)
      for (gml_CoedgeGI const* c : f->Coedges()) {
        EXPECT_FALSE(gml_IsCoedgeInside(c));
        ++outer;
      }
  EXPECT_EQ(outer, 24);
  std::unique_ptr<gml_GeometricModel> row = CellRow(2);
  std::vector<gml_CellGI const*> const cells = CellsAlongX(*row);
  gml_FaceGI const* between = gml_CommonFace(cells[0], cells[1]);
  ASSERT_NE(between, nullptr);
  for (gml_CoedgeGI const* c : between->Coedges()) EXPECT_FALSE(gml_IsCoedgeInside(c));
  EXPECT_FALSE(gml_IsCoedgeInside(nullptr));
}

}  // namespace
