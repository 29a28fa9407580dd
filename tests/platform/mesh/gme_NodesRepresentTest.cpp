// Node sets made of whole elements, element faces or element edges, on
// blocks of hexahedra, sheets of quadrilaterals and rows of beams: the
// entities answered and their dimension, against counts worked out here
// from the blocks' shapes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "gme_NodesRepresent.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

// The nodes of the mesh whose coordinates pass the test.
template <class Test>
bme_FEMNodeList NodesWhere(bme_Mesh const& mesh, Test test) {
  bme_FEMNodeList out(&mesh);
  for (int n = 0; n < mesh.NumNodes(); ++n)
    if (test(mesh.ConstGetNodeData().Coords(n))) out.AddNode(unsigned(n));
  return out;
}

struct Answers {
  int elements = -1, faces = -1, edges = -1;  // counts, -1 for none
  int elementDim = 0, faceDim = 0, edgeDim = 0;
};

Answers Ask(bme_Mesh const& mesh, bme_FEMNodeList const& nodes) {
  Answers a;
  if (auto e = gme_NodesRepresentElements(mesh, nodes, a.elementDim)) a.elements = int(e->Count());
  if (auto f = gme_NodesRepresentElemFaces(mesh, nodes, a.faceDim)) a.faces = int(f->Count());
  if (auto g = gme_NodesRepresentElemEdges(mesh, nodes, a.edgeDim)) a.edges = int(g->Count());
  return a;
}

// n x 1 x 1 unit hexahedra along x, every n from 2 to 12: all nodes are
// the n elements (and their faces and edges); the nodes of the end x = 0
// are one face of dimension 3 (and its four edges), not elements; a line
// of nodes along the block's border is n edges of dimension 3 only; one node, or a
// node beside a whole end face, represents none of them where it is left
// over.
TEST(gme_NodesRepresent, BlocksOfHexahedraOfEveryLength) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<ome_Mesh> block = tst_HexBlock(n, 1, 1);
    Answers const all = Ask(*block, NodesWhere(*block, [](double const*) { return true; }));
    EXPECT_EQ(all.elements, n);
    EXPECT_EQ(all.elementDim, 3);
    EXPECT_EQ(all.faces, 6 * n);
    EXPECT_EQ(all.faceDim, 3);
    EXPECT_EQ(all.edges, 12 * n);  // every edge of every element
    EXPECT_EQ(all.edgeDim, 3);

    Answers const end = Ask(*block, NodesWhere(*block, [](double const* p) { return p[0] == 0.0; }));
    EXPECT_EQ(end.elements, -1);
    EXPECT_EQ(end.elementDim, 0);
    EXPECT_EQ(end.faces, 1);
    EXPECT_EQ(end.faceDim, 3);
    EXPECT_EQ(end.edges, 4);

    Answers const line =
        Ask(*block, NodesWhere(*block, [](double const* p) { return p[1] == 0.0 && p[2] == 0.0; }));
    EXPECT_EQ(line.elements, -1);
    EXPECT_EQ(line.faces, -1);
    EXPECT_EQ(line.faceDim, 0);
    EXPECT_EQ(line.edges, n);
    EXPECT_EQ(line.edgeDim, 3);

    // The end face and the far corner at (n, 1, 1): nothing covers that.
    bme_FEMNodeList apart = NodesWhere(*block, [n](double const* p) {
      return p[0] == 0.0 || (p[0] == n && p[1] == 1.0 && p[2] == 1.0);
    });
    Answers const stray = Ask(*block, apart);
    EXPECT_EQ(stray.elements, -1);
    EXPECT_EQ(stray.faces, -1);
    EXPECT_EQ(stray.faceDim, 3);  // the end face's, though the set is refused
    EXPECT_EQ(stray.edges, -1);

    Answers const one = Ask(*block, NodesWhere(*block, [](double const* p) {
      return p[0] == 0.0 && p[1] == 0.0 && p[2] == 0.0;
    }));
    EXPECT_EQ(one.elements + one.faces + one.edges, -3);
    EXPECT_EQ(one.elementDim + one.faceDim + one.edgeDim, 0);
  }
}

// n x 2 unit quadrilaterals: the whole sheet is elements of dimension 2,
// the middle row of nodes 2 n element edges of dimension 2 (each of its
// n edges in the element on either side), the column at x = 1 four; an
// empty set and nodes beyond the mesh represent nothing.
TEST(gme_NodesRepresent, SheetsOfQuadrilateralsOfEveryLength) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(n, 2);
    Answers const all = Ask(*sheet, NodesWhere(*sheet, [](double const*) { return true; }));
    EXPECT_EQ(all.elements, 2 * n);
    EXPECT_EQ(all.elementDim, 2);
    EXPECT_EQ(all.faceDim, 2);
    Answers const row = Ask(*sheet, NodesWhere(*sheet, [](double const* p) { return p[1] == 1.0; }));
    EXPECT_EQ(row.elements, -1);
    EXPECT_EQ(row.faces, -1);
    EXPECT_EQ(row.edges, 2 * n);
    EXPECT_EQ(row.edgeDim, 2);
    Answers const column = Ask(*sheet, NodesWhere(*sheet, [](double const* p) { return p[0] == 1.0; }));
    EXPECT_EQ(column.edges, 4);
    Answers const none = Ask(*sheet, bme_FEMNodeList(sheet.get()));
    EXPECT_EQ(none.elements + none.faces + none.edges, -3);
    bme_FEMNodeList beyond(sheet.get());
    beyond.AddNode(unsigned(sheet->NumNodes() + 3));
    Answers const outside = Ask(*sheet, beyond);
    EXPECT_EQ(outside.elements + outside.faces + outside.edges, -3);
  }
}

// A row of beams beside a hexahedron sharing its corner: the beams' nodes
// are elements of dimension 1 and edges of dimension 1; with the
// hexahedron's nodes too, the highest dimension is 3.
TEST(gme_NodesRepresent, BeamsGiveDimensionOneAndMixedSetsTheHighest) {
  std::unique_ptr<ome_Mesh> cube = tst_HexBlock(1, 1, 1);
  auto nodes = std::make_unique<bme_NodeData>(cube->ConstGetNodeData());
  auto elements = std::make_unique<bme_ElementData>(cube->ConstGetElementData());
  int const first = nodes->NumNodes();
  for (int i = 1; i <= 3; ++i) nodes->Append(-double(i), 0.0, 0.0);
  // Node 0 is the cube's corner at the origin.
  elements->AddClass(bme_ElementClass::ConstructObject(3, "B31", {0, first, first, first + 1, first + 1, first + 2}));
  ome_Mesh mesh(1000, std::move(nodes), std::move(elements));
  Answers const beams = Ask(mesh, NodesWhere(mesh, [](double const* p) { return p[0] <= 0.0 && p[1] == 0.0 && p[2] == 0.0; }));
  EXPECT_EQ(beams.elements, 3);
  EXPECT_EQ(beams.elementDim, 1);
  EXPECT_EQ(beams.edges, 3);
  EXPECT_EQ(beams.edgeDim, 1);
  Answers const everything = Ask(mesh, NodesWhere(mesh, [](double const*) { return true; }));
  EXPECT_EQ(everything.elements, 4);
  EXPECT_EQ(everything.elementDim, 3);
  EXPECT_EQ(everything.edgeDim, 3);
}

}  // namespace
