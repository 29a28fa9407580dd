// The offset-mesh face check on meshes built here: the refusals in their
// order, the branching, fused-layer and inconsistent-normal lists, the
// sharp edges of folded faces (offset normals measured in the test), and
// the bottom-faces flag of hexahedral stacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "edtK_OffsetFaceSelection.h"
#include "gdy_CompositeHit.h"
#include "gme_MeshEditor.h"
#include "gme_NormalOffsetEvaluator.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

// A mesh of the nodes and of one class per (type, rows) entry.
std::unique_ptr<ome_Mesh> Mesh(std::vector<std::array<double, 3>> const& xyz,
                               std::vector<std::pair<char const*, std::vector<int>>> const& classes) {
  auto nodes = std::make_unique<bme_NodeData>();
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
  auto elements = std::make_unique<bme_ElementData>();
  for (auto const& [type, rows] : classes) elements->AddClass(bme_ElementClass::ConstructObject(
                                                int(rows.size()) / bme_ElementClass(type).NumNodesPerElement(), type, rows));
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

gdy_CompositeHitSet Picks(int kind, std::vector<int> const& numbers) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, 1000);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

// Element faces e * 8 + f.
gdy_CompositeHitSet Faces(std::vector<std::pair<int, int>> const& faces) {
  std::vector<int> numbers;
  for (auto [e, f] : faces) numbers.push_back(e * 8 + f);
  return Picks(gdy_ELEMFACE_HIT, numbers);
}

// -1 when the selection passes, else its error.
int Check(gme_Mesh const& mesh, gdy_CompositeHitSet const& hits, edtK_OffsetFaceSelection* keep = nullptr) {
  edtK_OffsetFaceSelection own(&mesh, &hits, nullptr);
  edtK_OffsetFaceSelection& s = keep ? *keep : own;
  edtK_LabelEnm error = edtK_NoPartOrAssemblyMsg;
  return s.Validate(error) ? -1 : int(error);
}

// Three quadrilaterals at the edge (0, 1) from (0,0,0) to (0,0,1): a
// T-junction of sheets.
std::unique_ptr<ome_Mesh> TJunction() {
  return Mesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {-1, 0, 1}, {-1, 0, 0}, {0, 1, 1}, {0, 1, 0}},
              {{"S4R", {0, 1, 2, 3, 1, 0, 5, 4, 0, 1, 6, 7}}});
}

// The free faces of a mesh: a closed surface.
std::vector<std::pair<int, int>> AllFreeFaces(gme_Mesh const& mesh) {
  std::vector<std::pair<int, int>> out;
  bme_FEMFaceList free(&mesh);
  free.SetFreeFaces();
  bme_FEMFaceListTrav trav(free);
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f)) out.push_back({int(f.Element()), int(f.Face())});
  return out;
}

TEST(edt_OffsetCheck, PicksThatAreNotElementFacesGive72) {
  auto mesh = tst_HexBlock(2, 1, 1);
  EXPECT_EQ(Check(*mesh, Picks(gdy_NODE_HIT, {0})), 72);
  EXPECT_EQ(Check(*mesh, Picks(gdy_ELEMENT_HIT, {1})), 72);
  EXPECT_EQ(Check(*mesh, gdy_CompositeHitSet()), 72);
  gdy_CompositeHitSet mixed = Faces({{0, 0}});
  mixed.AddCompositeHit(std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000));
  mixed.GetCompositeHit(1)->AddHit(1);
  EXPECT_EQ(Check(*mesh, mixed), 72);
  EXPECT_EQ(Check(*mesh, Faces({{5, 0}})), 72);  // no element 5
  EXPECT_EQ(Check(*mesh, Faces({{0, 0}, {1, 0}})), -1);
}

// Element kinds, in order: gaskets (hexahedral ones too), then solids with
// shells.
TEST(edt_OffsetCheck, GasketsAndSolidsWithShellsAreRefused) {
  auto gaskets = tst_HexBlock(2, 1, 1, 0, 0, 0, "GK3D8");
  EXPECT_EQ(Check(*gaskets, Faces({{0, 0}})), 74);
  auto quads = tst_QuadBlock(2, 1, "GK2D4");
  EXPECT_EQ(Check(*quads, Faces({{0, 0}})), 74);
  // A hexahedron with a shell on its bottom face.
  auto mixed = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                    {{"C3D8R", {0, 1, 2, 3, 4, 5, 6, 7}}, {"S4R", {0, 3, 2, 1}}});
  EXPECT_EQ(Check(*mixed, Faces({{0, 1}, {1, 0}})), 73);
  EXPECT_EQ(Check(*mixed, Faces({{0, 1}})), -1);
  EXPECT_EQ(Check(*mixed, Faces({{1, 0}})), -1);
}

// Three picked faces at one edge branch and fill the list; any two of them
// and a closed surface pass.
TEST(edt_OffsetCheck, BranchingFacesGive76) {
  auto t = TJunction();
  gdy_CompositeHitSet all = Faces({{0, 0}, {1, 0}, {2, 0}});
  edtK_OffsetFaceSelection three(t.get(), &all, nullptr);
  EXPECT_EQ(Check(*t, all, &three), 76);
  EXPECT_EQ(three.BranchingElements(), (std::vector<int>{0, 1, 2}));
  // Two of the sheets pass, unless they run the edge the same way (0 and 2).
  EXPECT_EQ(Check(*t, Faces({{0, 0}, {1, 0}})), -1);
  EXPECT_EQ(Check(*t, Faces({{1, 0}, {2, 0}})), -1);
  EXPECT_EQ(Check(*t, Faces({{0, 0}, {2, 0}})), 77);
  auto block = tst_HexBlock(2, 2, 1);
  gdy_CompositeHitSet closed = Faces(AllFreeFaces(*block));
  edtK_OffsetFaceSelection surface(block.get(), &closed, nullptr);
  EXPECT_EQ(Check(*block, closed, &surface), -1);
  EXPECT_EQ(surface.NumFaces(), 16);
  EXPECT_TRUE(surface.IsSolid());
  EXPECT_TRUE(surface.BranchingElements().empty());
}

// Two shells on the same corners are fused layers, both listed.
TEST(edt_OffsetCheck, CoincidentShellLayersGive78) {
  auto mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                   {{"S4R", {0, 1, 2, 3, 1, 4, 5, 2, 1, 2, 5, 4}}});
  gdy_CompositeHitSet hits = Faces({{0, 0}, {1, 0}, {2, 0}});
  edtK_OffsetFaceSelection s(mesh.get(), &hits, nullptr);
  EXPECT_EQ(Check(*mesh, hits, &s), 78);
  EXPECT_EQ(s.FusedLayerElements(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Check(*mesh, Faces({{0, 0}, {1, 0}})), -1);
}

// One mesh that fails all three edge tests: the T-junction, a quadrilateral
// (3) running quadrilateral 0's far edge its way and a twin (4) of 0. The
// tests fail in their order, fused layers, branching, then normals, and
// only the failing test's list is filled.
TEST(edt_OffsetCheck, EdgeTestsFailInTheirOrderWithTheirListAlone) {
  auto mesh = Mesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {-1, 0, 1}, {-1, 0, 0}, {0, 1, 1}, {0, 1, 0},
                    {2, 0, 1}, {2, 0, 0}},
                   {{"S4R", {0, 1, 2, 3, 1, 0, 5, 4, 0, 1, 6, 7, 2, 3, 9, 8, 3, 2, 1, 0}}});
  struct Case {
    std::vector<int> picked;
    int error;
    std::vector<int> fused, branching, inconsistent;
  };
  std::vector<Case> const cases{
      {{0, 1, 2, 3, 4}, 78, {0, 4}, {}, {}},
      {{0, 1, 2, 3}, 76, {}, {0, 1, 2}, {}},
      {{0, 1, 3}, 77, {}, {}, {0, 3}},
      {{0, 1}, -1, {}, {}, {}},
      {{1, 3, 4}, 77, {}, {}, {1, 4}},
  };
  for (Case const& c : cases) {
    std::vector<std::pair<int, int>> faces;
    for (int e : c.picked) faces.push_back({e, 0});
    gdy_CompositeHitSet hits = Faces(faces);
    edtK_OffsetFaceSelection s(mesh.get(), &hits, nullptr);
    SCOPED_TRACE(::testing::PrintToString(c.picked));
    EXPECT_EQ(Check(*mesh, hits, &s), c.error);
    EXPECT_EQ(s.FusedLayerElements(), c.fused);
    EXPECT_EQ(s.BranchingElements(), c.branching);
    EXPECT_EQ(s.InconsistentNormalElements(), c.inconsistent);
  }
}

// A shell laid again over a neighbour of a strip, its corners in every
// order, is a fused layer with it, whichever side the check picks; the
// strips of quadrilaterals and of triangles, the twin over each element.
TEST(edt_OffsetCheck, TwinsInEveryCornerOrderAreFusedLayers) {
  for (int corners : {3, 4}) {
    // Three elements in a row: quadrilaterals (k, k + 1, k + 5, k + 4) or
    // the triangles (k, k + 1, k + 4).
    std::vector<std::array<double, 3>> xyz;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 4; ++i) xyz.push_back({double(i), double(j), 0});
    for (int twinOf = 0; twinOf < 3; ++twinOf) {
      std::vector<int> base;
      for (int k = 0; k < 3; ++k) {
        if (corners == 4) base.insert(base.end(), {k, k + 1, k + 5, k + 4});
        else base.insert(base.end(), {k, k + 1, k + 4});
      }
      std::vector<int> order(static_cast<std::size_t>(corners));
      for (int k = 0; k < corners; ++k) order[std::size_t(k)] = k;
      do {
        std::vector<int> rows = base;
        for (int k : order) rows.push_back(base[std::size_t(twinOf * corners + k)]);
        auto mesh = Mesh(xyz, {{corners == 4 ? "S4R" : "S3R", rows}});
        for (int side : {0, 1}) {
          gdy_CompositeHitSet hits = Faces({{0, 0}, {1, 0}, {2, 0}, {3, side}});
          edtK_OffsetFaceSelection s(mesh.get(), &hits, nullptr);
          SCOPED_TRACE(::testing::PrintToString(order) + " over " + std::to_string(twinOf) + " side " +
                       std::to_string(side));
          EXPECT_EQ(Check(*mesh, hits, &s), 78);
          EXPECT_EQ(s.FusedLayerElements(), (std::vector<int>{twinOf, 3}));
        }
      } while (std::next_permutation(order.begin(), order.end()));
    }
  }
}

// Neighbouring shells that run their shared edge the same way disagree;
// the check lists both and the platform's answer agrees.
TEST(edt_OffsetCheck, InconsistentShellNormalsGive77) {
  auto mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}},
                   {{"S4R", {0, 1, 2, 3, 1, 2, 5, 4, 4, 5, 7, 6}}});
  gdy_CompositeHitSet hits = Faces({{0, 0}, {1, 0}, {2, 0}});
  edtK_OffsetFaceSelection s(mesh.get(), &hits, nullptr);
  EXPECT_EQ(Check(*mesh, hits, &s), 77);
  EXPECT_EQ(s.InconsistentNormalElements(), (std::vector<int>{0, 1}));
  std::vector<int> offending;
  EXPECT_TRUE(gme_MeshEditor::ShellsHaveConsistentNormals(*mesh, {1, 2}, offending));
  EXPECT_TRUE(offending.empty());
  // Every count of consistent strips passes.
  for (int n = 2; n <= 12; ++n) {
    auto strip = tst_QuadBlock(n, 1);
    std::vector<std::pair<int, int>> faces;
    for (int e = 0; e < n; ++e) faces.push_back({e, 0});
    EXPECT_EQ(Check(*strip, Faces(faces)), -1) << n;
  }
}

// A fan of n triangles about node 0 in z = 0, triangle k on (0, k + 1,
// k + 2) facing +z, `flipped` turned over, `twin` laid again on top.
std::unique_ptr<ome_Mesh> Fan(int n, int flipped, int twin) {
  std::vector<std::array<double, 3>> xyz{{0, 0, 0}};
  for (int i = 0; i <= n; ++i) xyz.push_back({std::cos(i * M_PI / n), std::sin(i * M_PI / n), 0});
  std::vector<int> rows;
  for (int k = 0; k < n; ++k)
    if (k == flipped) rows.insert(rows.end(), {0, k + 2, k + 1});
    else rows.insert(rows.end(), {0, k + 1, k + 2});
  if (twin >= 0) rows.insert(rows.end(), {twin + 2, 0, twin + 1});
  return Mesh(xyz, {{"S3R", rows}});
}

// Fans of every count: node 0 holds two edges of each triangle, so from
// nine triangles on its group is crowded. One triangle turned over
// disagrees with its neighbours (the check and the mesh editor list the
// same), one laid twice is a fused layer.
TEST(edt_OffsetCheck, FansAreCheckedWhateverTheirCount) {
  for (int n = 2; n <= 12; ++n) {
    std::vector<std::pair<int, int>> faces;
    std::vector<int> all;
    for (int e = 0; e < n; ++e) faces.push_back({e, 0}), all.push_back(e);
    EXPECT_EQ(Check(*Fan(n, -1, -1), Faces(faces)), -1) << n;
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(std::to_string(n) + " triangles, triangle " + std::to_string(k));
      std::vector<int> expected;
      for (int e = std::max(0, k - 1); e <= std::min(n - 1, k + 1); ++e) expected.push_back(e);
      auto flipped = Fan(n, k, -1);
      gdy_CompositeHitSet hits = Faces(faces);
      edtK_OffsetFaceSelection s(flipped.get(), &hits, nullptr);
      EXPECT_EQ(Check(*flipped, hits, &s), 77);
      EXPECT_EQ(s.InconsistentNormalElements(), expected);
      std::vector<int> offending{-5};  // kept: the answer is appended
      EXPECT_FALSE(gme_MeshEditor::ShellsHaveConsistentNormals(*flipped, all, offending));
      expected.insert(expected.begin(), -5);
      EXPECT_EQ(offending, expected);

      auto twin = Fan(n, -1, k);
      std::vector<std::pair<int, int>> withTwin = faces;
      withTwin.push_back({n, 0});
      gdy_CompositeHitSet layered = Faces(withTwin);
      edtK_OffsetFaceSelection t(twin.get(), &layered, nullptr);
      EXPECT_EQ(Check(*twin, layered, &t), 78);
      EXPECT_EQ(t.FusedLayerElements(), (std::vector<int>{k, n}));
    }
  }
}

// The first faces of hexahedra are the bottom faces; another face, or a
// face of a tetrahedron, clears the flag.
TEST(edt_OffsetCheck, FirstFacesOfHexahedraAreBottomFaces) {
  for (int n = 2; n <= 12; ++n) {
    auto block = tst_HexBlock(n, 1, 1);
    std::vector<std::pair<int, int>> faces;
    for (int e = 0; e < n; ++e) faces.push_back({e, 0});
    gdy_CompositeHitSet bottom = Faces(faces);
    edtK_OffsetFaceSelection s(block.get(), &bottom, nullptr);
    ASSERT_EQ(Check(*block, bottom, &s), -1) << n;
    EXPECT_TRUE(s.BottomFaces()) << n;
    faces.push_back({0, 1});
    gdy_CompositeHitSet other = Faces(faces);
    edtK_OffsetFaceSelection t(block.get(), &other, nullptr);
    Check(*block, other, &t);
    EXPECT_FALSE(t.BottomFaces()) << n;
  }
  auto tets = tst_TetBlock(1, 1, 1);
  gdy_CompositeHitSet first = Faces({{0, 0}});
  edtK_OffsetFaceSelection s(tets.get(), &first, nullptr);
  EXPECT_EQ(Check(*tets, first, &s), -1);
  EXPECT_FALSE(s.BottomFaces());
}

// Two quadrilaterals folded about their shared edge: the offset normal's
// stretch 1 / cos(half the turn between the faces) is measured here; above
// 4 the shared edge is sharp.
TEST(edt_OffsetCheck, FoldedFacesHaveSharpEdges) {
  for (double degrees : {0.0, 30.0, 90.0, 140.0, 150.0, 160.0, 170.0}) {
    double const a = degrees * M_PI / 180.0;
    // Face 0 in z = 0 (x from -1 to 0); face 1 turned up by `degrees`
    // about the y axis, both with normals towards +z at a flat fold.
    auto mesh = Mesh({{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {std::cos(a), 1, std::sin(a)},
                      {std::cos(a), 0, std::sin(a)}},
                     {{"S4R", {0, 3, 2, 1, 0, 1, 4, 5}}});
    gdy_CompositeHitSet hits = Faces({{0, 0}, {1, 0}});
    edtK_OffsetFaceSelection s(mesh.get(), &hits, nullptr);
    ASSERT_EQ(Check(*mesh, hits, &s), -1) << degrees;
    double const stretch = 1.0 / std::cos(a / 2.0);
    bme_FEMFaceList faces(mesh.get());
    faces.AddFace(0, 0);
    faces.AddFace(1, 0);
    gme_NormalOffsetEvaluator normals(faces, false);
    normals.InitializeOffsetNormals();
    double n[4];
    ASSERT_TRUE(normals.GetNodeOffsetNormal(0, n));
    EXPECT_NEAR(n[3], stretch, 1e-9) << degrees;
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12);
    ASSERT_TRUE(normals.GetNodeOffsetNormal(3, n));
    EXPECT_NEAR(n[3], 1.0, 1e-12);  // only face 0 there
    EXPECT_FALSE(normals.GetNodeOffsetNormal(99, n));
    EXPECT_NEAR(normals.MostStretch(), stretch, 1e-9) << degrees;
    EXPECT_EQ(normals.StretchExceeds(0, 4.0), stretch > 4.0) << degrees;
    EXPECT_FALSE(normals.StretchExceeds(3, 1.5));
    EXPECT_FALSE(normals.StretchExceeds(99, 0.0));
    EXPECT_EQ(s.SharpEdgesFound(), stretch > 4.0) << degrees;
    if (stretch > 4.0) EXPECT_EQ(s.SharpEdges().size(), 2u) << degrees;  // the shared edge, once per face
  }
}

}  // namespace
