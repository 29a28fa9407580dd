// The sweeps that share their work among threads give what one thread
// gives: the quadrilateral split's diagonals on a sheet with its nodes
// moved about, the offset check's faces on a sheet folded steeply enough
// for sharp edges, and its refusals and lists on sheets with elements
// turned over, laid twice or standing on an edge, each with 65,536
// elements or more (the least that takes several threads).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "edtK_OffsetFaceSelection.h"
#include "gdy_CompositeHit.h"
#include "gme_MeshEditor.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"
#include "utl_Threads.h"

namespace {

constexpr int kSide = 256;

// The sheet's nodes i + 257 j moved by `move`.
template <class Move>
std::unique_ptr<ome_Mesh> Sheet(Move move) {
  std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(kSide, kSide);
  bme_NodeData& nodes = mesh->GetNodeData();
  for (int n = 0; n < nodes.NumNodes(); ++n) {
    double const* p = nodes.Coords(n);
    double const at[3] = {p[0], p[1], p[2]};
    double to[3] = {at[0], at[1], at[2]};
    move(n, at, to);
    nodes.SetCoords(n, to[0], to[1], to[2]);
  }
  return mesh;
}

class edt_SweepThreads : public ::testing::Test {
protected:
  void TearDown() override { utl_SetThreads(0); }
};

TEST_F(edt_SweepThreads, SplitDiagonalsAreThoseOfOneThread) {
  std::vector<std::vector<int>> rows;
  std::vector<std::vector<char>> diagonals;
  for (int threads : {1, 4}) {
    utl_SetThreads(threads);
    std::unique_ptr<ome_Mesh> mesh = Sheet([](int n, double const*, double* to) {
      to[0] += 0.3 * std::sin(1.7 * n);
      to[1] += 0.3 * std::cos(2.3 * n);
    });
    std::vector<int> quads(std::size_t(mesh->NumElements()));
    for (std::size_t e = 0; e < quads.size(); ++e) quads[e] = int(e);
    std::vector<char> along;
    std::vector<int> added;
    int const first = gme_MeshEditor(nullptr).SplitQuadsIntoTris(*mesh, quads, along, added);
    ASSERT_EQ(first, kSide * kSide);
    bme_ElementData const& data = mesh->ConstGetElementData();
    std::vector<int> made;
    for (int e = first; e < data.NumElements(); ++e)
      made.insert(made.end(), data.Connectivity(e), data.Connectivity(e) + 3);
    rows.push_back(made);
    diagonals.push_back(along);
    // Each choice is the quadrilateral's own.
    for (std::size_t q = 0; q < quads.size(); q += 997)
      EXPECT_EQ(along[q] != 0, gme_GetOptimumQuadDiagonal(mesh->ConstGetNodeData(), data.Connectivity(int(q))) == 0)
          << q;
  }
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_EQ(diagonals[0], diagonals[1]);
  std::size_t const alongFirst = std::size_t(std::count(diagonals[0].begin(), diagonals[0].end(), 1));
  EXPECT_GT(alongFirst, diagonals[0].size() / 4);
  EXPECT_LT(alongFirst, 3 * diagonals[0].size() / 4);
}

TEST_F(edt_SweepThreads, OffsetCheckFacesAreThoseOfOneThread) {
  // Ridges and valleys along x, 5 high over a step of 1: the faces meet at
  // about 23 degrees, the nodes there offset by about five thicknesses.
  std::unique_ptr<ome_Mesh> mesh = Sheet([](int n, double const*, double* to) { to[2] = (n % (kSide + 1)) % 2 * 5.0; });
  gdy_CompositeHitSet hits;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_NO_SIDE, 1000);
  for (int e = 0; e < mesh->NumElements(); ++e) hit->AddHit(e * 8);
  hits.AddCompositeHit(std::move(hit));
  std::vector<std::vector<uint32_t>> sharp;
  for (int threads : {1, 4}) {
    utl_SetThreads(threads);
    edtK_OffsetFaceSelection selection(mesh.get(), &hits, nullptr);
    edtK_LabelEnm error = edtK_NoPartOrAssemblyMsg;
    ASSERT_TRUE(selection.Validate(error)) << int(error);
    EXPECT_EQ(selection.NumFaces(), kSide * kSide);
    EXPECT_TRUE(selection.SharpEdgesFound());
    sharp.push_back(selection.SharpEdges());
  }
  EXPECT_EQ(sharp[0], sharp[1]);
  // Not every face edge is sharp.
  EXPECT_LT(sharp[0].size(), std::size_t(4 * kSide * kSide));
}

// Every thread count from 1 to 6 refuses the sheet as one thread does and
// lists the same elements: elements turned over (77), shells laid again on
// some (78), and shells standing on some edges (76).
TEST_F(edt_SweepThreads, OffsetCheckListsAreThoseOfOneThread) {
  struct Case {
    int error;
    int every;  // the elements changed: every `every`-th from one in the second row
  };
  for (Case const c : {Case{77, 97}, Case{78, 1001}, Case{76, 613}}) {
    std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(kSide, kSide);
    bme_ElementData& data = mesh->GetElementData();
    bme_NodeData& nodes = mesh->GetNodeData();
    int const elements = mesh->NumElements();
    std::vector<int> changed;
    for (int e = kSide + 7; e < elements; e += c.every) changed.push_back(e);
    if (c.error == 77) data.InvertElements(changed);
    for (int e : changed) {
      int const* conn = data.Connectivity(e);
      int const row[4] = {conn[0], conn[1], conn[2], conn[3]};
      if (c.error == 78) {
        data.AppendElement(0, row);
      } else if (c.error == 76) {
        // A shell on the element's first edge (inside the sheet from the
        // second row on), standing up in z.
        double const a[2] = {nodes.Coords(row[0])[0], nodes.Coords(row[0])[1]};
        double const b[2] = {nodes.Coords(row[1])[0], nodes.Coords(row[1])[1]};
        int const up = nodes.NumNodes();
        nodes.Append(b[0], b[1], 1.0);
        nodes.Append(a[0], a[1], 1.0);
        int const stand[4] = {row[1], row[0], up + 1, up};
        data.AppendElement(0, stand);
      }
    }
    gdy_CompositeHitSet hits;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_NO_SIDE, 1000);
    for (int e = 0; e < mesh->NumElements(); ++e) hit->AddHit(e * 8);
    hits.AddCompositeHit(std::move(hit));
    std::vector<int> first;
    for (int threads = 1; threads <= 6; ++threads) {
      SCOPED_TRACE(std::to_string(c.error) + ", " + std::to_string(threads) + " threads");
      utl_SetThreads(threads);
      edtK_OffsetFaceSelection selection(mesh.get(), &hits, nullptr);
      edtK_LabelEnm error = edtK_NoPartOrAssemblyMsg;
      ASSERT_FALSE(selection.Validate(error));
      EXPECT_EQ(int(error), c.error);
      std::vector<int> const& listed = c.error == 77   ? selection.InconsistentNormalElements()
                                       : c.error == 78 ? selection.FusedLayerElements()
                                                       : selection.BranchingElements();
      // Each changed element is listed, with its twin or neighbours.
      for (int e : changed) EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), e)) << e;
      if (threads == 1) first = listed;
      else EXPECT_EQ(listed, first);
    }
  }
}

}  // namespace
