// The mesh report: one line per kind of element, quadrilaterals before
// triangles, singular and plural forms, and the nodes-only case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "cmdC_WIP.h"
#include "ome_Mesh.h"
#include "qreK_QueryHelpers.h"

namespace {

// A mesh of nine nodes and element classes of the given types and counts
// (every element on the first nodes, which is all the report reads).
std::unique_ptr<ome_Mesh> Mesh(std::vector<std::pair<char const*, int>> const& classes) {
  auto nodes = std::make_unique<bme_NodeData>();
  for (int i = 0; i < 9; ++i) nodes->Append(i % 3, i / 3, 0.0);
  auto elements = std::make_unique<bme_ElementData>();
  for (auto const& [type, count] : classes) {
    auto cls = std::make_unique<bme_ElementClass>(type);
    int const n = cls->NumNodesPerElement();
    std::vector<int> row(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) row[std::size_t(k)] = k;
    for (int e = 0; e < count; ++e) cls->Append(row.data());
    elements->AddClass(std::move(cls));
  }
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

std::vector<std::string> Report(ome_Mesh const& mesh, unsigned nodes, std::vector<unsigned> const& classes) {
  cmdC_GetWIP()->ClearRecords();
  cow_List<unsigned int> list;
  for (unsigned c : classes) list.Append(c);
  qreK_PrintNodeAndElementStats(&mesh, nodes, list);
  std::vector<std::string> lines;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) lines.push_back(t.Std());
  return lines;
}

TEST(qre_Report, QuadrilateralsOfOneTypeShareALineBeforeTriangles) {
  auto mesh = Mesh({{"S3", 1}, {"S4R", 1}, {"S4R", 2}, {"C3D8R", 4}});
  EXPECT_EQ(Report(*mesh, 9, {0, 1, 2, 3}),
            (std::vector<std::string>{"   Number of nodes: 9", "   Number of elements: 8",
                                      "      3 Linear quadrilateral elements of type S4R",
                                      "      1 Linear triangular element of type S3",
                                      "      4 Linear hexahedral elements of type C3D8R"}));
}

TEST(qre_Report, OrdersShapesByRankAndSkipsUnknownClasses) {
  auto mesh = Mesh({{"C3D10", 2}, {"C3D6", 1}, {"S8R", 1}, {"STRI65", 1}, {"B31", 2}, {"B32", 1}});
  EXPECT_EQ(Report(*mesh, 9, {0, 1, 2, 3, 4, 5, 6, 40}),
            (std::vector<std::string>{"   Number of nodes: 9", "   Number of elements: 8",
                                      "      2 Linear line\\@qreK_QueryMesh_LineShape elements of type B31",
                                      "      1 Quadratic line\\@qreK_QueryMesh_LineShape element of type B32",
                                      "      1 Quadratic quadrilateral element of type S8R",
                                      "      1 Quadratic triangular element of type STRI65",
                                      "      1 Linear wedge element of type C3D6",
                                      "      2 Quadratic tetrahedral elements of type C3D10"}));
}

TEST(qre_Report, NodesWithoutElementsAndNoNodes) {
  auto mesh = Mesh({});
  EXPECT_EQ(Report(*mesh, 9, {}), (std::vector<std::string>{"   Number of nodes: 9"}));
  auto other = Mesh({{"S4R", 2}});
  EXPECT_TRUE(Report(*other, 0, {0}).empty());
  cmdC_GetWIP()->ClearRecords();
  qreK_PrintNodeAndElementStats(nullptr, 9, cow_List<unsigned int>());
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::VERBOSE).empty());
}

TEST(qre_Report, AnElementSetCountsTheWholeClassesItTouches) {
  auto mesh = Mesh({{"S4R", 3}, {"S3", 2}, {"C3D8R", 1}});
  bme_FEMElemList set(mesh.get());
  set.MutableBits().Set(4, true);  // a triangle
  set.MutableBits().Set(5, true);  // the hexahedron
  cmdC_GetWIP()->ClearRecords();
  qreK_PrintNodeAndElementStats(set, 9);
  std::vector<std::string> lines;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) lines.push_back(t.Std());
  EXPECT_EQ(lines, (std::vector<std::string>{"   Number of nodes: 9", "   Number of elements: 3",
                                             "      2 Linear triangular elements of type S3",
                                             "      1 Linear hexahedral element of type C3D8R"}));
}

TEST(qre_Report, ShapeRanksPutQuadrilateralsBeforeTriangles) {
  int const ranks[] = {0, 1, 2, 6, 7, 3, 4, 5, 8, 9, 10, 11, 12, 13};
  for (int code = 0; code <= 13; ++code) EXPECT_EQ(qreK_ShapeRank(code), ranks[code]) << code;
  for (int code : {-1, 14, 99}) EXPECT_EQ(qreK_ShapeRank(code), 99);
}

}  // namespace
