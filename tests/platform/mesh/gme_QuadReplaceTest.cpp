// Replacing quadrilaterals by their two triangles gives what splitting them
// (the triangles appended) and deleting them after gives: numbers, rows,
// labels, classes, new midside nodes and cuts, on every subset of the
// quadrilaterals of small mixed sheets and on a large sheet on one thread
// and on four.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "gme_MeshEditor.h"
#include "ome_Mesh.h"
#include "tst_ElementData.h"
#include "tst_Mesh.h"
#include "utl_Threads.h"

namespace {

enum class QuadReplaceSheet { Plain, NoTriangles, RaisedLabel, ZeroLabel };

// A row of k first-order quadrilaterals with its nodes moved about (so the
// cuts differ), then a triangle, a second-order quadrilateral, a first-order
// one, a second-order one and a triangle; without triangles for
// NoTriangles, a quadrilateral label above the highest for RaisedLabel, a
// triangle labelled 0 for ZeroLabel. Answers the quadrilaterals.
std::unique_ptr<ome_Mesh> QuadReplaceSheetOf(int k, QuadReplaceSheet kind, std::vector<int>& quads) {
  std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(k, 1);
  bme_NodeData& nodes = mesh->GetNodeData();
  for (int n = 0; n < nodes.NumNodes(); ++n) {
    double const* p = nodes.Coords(n);
    nodes.SetCoords(n, p[0] + 0.3 * std::sin(1.7 * n), p[1] + 0.3 * std::cos(2.3 * n), p[2]);
  }
  bme_ElementData& data = mesh->GetElementData();
  bool const tris = kind != QuadReplaceSheet::NoTriangles;
  int const tri = tris ? data.AddClass(std::make_unique<bme_ElementClass>("S3R")) : -1;
  int const quad8 = data.AddClass(std::make_unique<bme_ElementClass>("S8R"));
  int const top = k + 1;  // the first node of the upper row
  int const t[3] = {0, 1, top + 1};
  int const q8[8] = {0, 1, top + 1, top, 1, top + 1, top, 0};
  int const q4[4] = {k - 1, k, top + k, top + k - 1};
  for (int e = 0; e < k; ++e) quads.push_back(e);
  if (tris) data.AppendElement(tri, t);
  quads.push_back(data.AppendElement(quad8, q8));
  quads.push_back(data.AppendElement(0, q4));
  quads.push_back(data.AppendElement(quad8, q8));
  if (tris) data.AppendElement(tri, t);
  if (kind == QuadReplaceSheet::RaisedLabel) data.MutableClass(0).SetLabel(0, 500);
  if (kind == QuadReplaceSheet::ZeroLabel) data.MutableClass(tri).SetLabel(0, 0);
  return mesh;
}

void ExpectSameMesh(bme_Mesh const& a, bme_Mesh const& b) {
  ASSERT_NO_FATAL_FAILURE(tst_ExpectSameElementData(a.ConstGetElementData(), b.ConstGetElementData()));
  ASSERT_TRUE(a.ConstGetNodeData() == b.ConstGetNodeData());
}

// Splits the picks of a copy of the mesh both ways and compares.
void ExpectReplaceEqualsSplitThenDelete(ome_Mesh const& mesh, std::vector<int> const& picks) {
  std::unique_ptr<gme_Mesh> split(mesh.Copy()), replaced(mesh.Copy());
  gme_MeshEditor editor(nullptr);
  std::vector<char> splitCuts, replacedCuts;
  std::vector<int> splitNodes, replacedNodes;
  ASSERT_GE(editor.SplitQuadsIntoTris(*split, picks, splitCuts, splitNodes), 0);
  std::vector<int> closing(std::size_t(split->NumElements()), 0);
  for (int q : picks) closing[std::size_t(q)] = -1;
  int next = 0;
  for (int& v : closing) v = v < 0 ? -1 : next++;
  split->RenumberElements(closing);
  int const first = editor.ReplaceQuadsWithTris(*replaced, picks, replacedCuts, replacedNodes);
  ASSERT_EQ(first, split->NumElements() - int(2 * picks.size()));
  ASSERT_NO_FATAL_FAILURE(ExpectSameMesh(*split, *replaced));
  ASSERT_EQ(splitCuts, replacedCuts);
  ASSERT_EQ(splitNodes, replacedNodes);
  // The stored mesh is left as it was.
  ASSERT_EQ(mesh.NumElements(), int(closing.size()) - int(2 * picks.size()));
}

TEST(gme_QuadReplace, EqualsSplittingThenDeletingOnEverySubsetOfQuadrilaterals) {
  for (int k = 1; k <= 7; ++k)
    for (QuadReplaceSheet kind : {QuadReplaceSheet::Plain, QuadReplaceSheet::NoTriangles,
                                  QuadReplaceSheet::RaisedLabel, QuadReplaceSheet::ZeroLabel}) {
      std::vector<int> quads;
      std::unique_ptr<ome_Mesh> const mesh = QuadReplaceSheetOf(k, kind, quads);
      int const count = int(quads.size());
      for (int mask = 1; mask < (1 << count); ++mask)
        for (int order = 0; order < 3; ++order) {
          std::vector<int> picks;
          for (int i = 0; i < count; ++i)
            if ((mask >> i) & 1) picks.push_back(quads[std::size_t(i)]);
          if (order == 1) picks.assign(picks.rbegin(), picks.rend());
          if (order == 2) picks.push_back(picks.front());  // a pick repeated
          SCOPED_TRACE(testing::Message() << "k " << k << " kind " << int(kind) << " mask " << mask << " order "
                                          << order);
          ASSERT_NO_FATAL_FAILURE(ExpectReplaceEqualsSplitThenDelete(*mesh, picks));
        }
    }
}

// Elements that are no quadrilaterals, or outside the mesh, leave it as it
// was.
TEST(gme_QuadReplace, RefusesWhatIsNoQuadrilateral) {
  std::vector<int> quads;
  std::unique_ptr<ome_Mesh> const mesh = QuadReplaceSheetOf(3, QuadReplaceSheet::Plain, quads);
  for (std::vector<int> const& picks : {std::vector<int>{0, 3}, std::vector<int>{0, -1},
                                        std::vector<int>{mesh->NumElements()}, std::vector<int>{}}) {
    std::unique_ptr<gme_Mesh> copy(mesh->Copy());
    std::vector<char> cuts;
    std::vector<int> nodes;
    EXPECT_EQ(gme_MeshEditor(nullptr).ReplaceQuadsWithTris(*copy, picks, cuts, nodes), -1);
    ASSERT_NO_FATAL_FAILURE(ExpectSameMesh(*mesh, *copy));
  }
}

class gme_QuadReplaceThreads : public ::testing::Test {
protected:
  void TearDown() override { utl_SetThreads(0); }
};

// A sheet of 300 x 300 quadrilaterals, two in three of them replaced (runs
// of picks over many blocks), alike on one thread and on four.
TEST_F(gme_QuadReplaceThreads, LargeSheetsAreAlikeOnAnyThreadCount) {
  std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(300, 300);
  bme_NodeData& nodes = mesh->GetNodeData();
  for (int n = 0; n < nodes.NumNodes(); ++n) {
    double const* p = nodes.Coords(n);
    nodes.SetCoords(n, p[0] + 0.3 * std::sin(1.7 * n), p[1] + 0.3 * std::cos(2.3 * n), p[2]);
  }
  std::vector<int> picks;
  for (int e = 0; e < mesh->NumElements(); ++e)
    if (e % 3 != 1) picks.push_back(e);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    utl_SetThreads(threads);
    ASSERT_NO_FATAL_FAILURE(ExpectReplaceEqualsSplitThenDelete(*mesh, picks));
  }
}

}  // namespace
