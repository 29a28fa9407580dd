// Element orientation: which elements carry a normal or a tangent,
// flipping them, spreading a reference element's orientation, and the
// edges where neighbouring normals disagree, checked against a pairwise
// oracle of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "gme_ElementFlip.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

std::vector<int> Row(bme_Mesh const& m, int e) {
  bme_ElementData const& ed = m.ConstGetElementData();
  int const n = ed.Topology(e).NumNodes();
  return std::vector<int>(ed.Connectivity(e), ed.Connectivity(e) + n);
}

// Conflicting edges by comparing every pair of quadrilaterals: a shared
// corner edge that both run along in the same direction.
std::set<std::pair<int, int>> PairwiseConflicts(bme_Mesh const& m) {
  std::set<std::pair<int, int>> out;
  int const n = m.NumElements();
  auto directed = [&](int e) {
    std::vector<int> r = Row(m, e);
    std::vector<std::pair<int, int>> edges;
    for (std::size_t i = 0; i < 4; ++i) edges.emplace_back(r[i], r[(i + 1) % 4]);
    return edges;
  };
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      for (auto const& ea : directed(a))
        for (auto const& eb : directed(b))
          if (ea == eb) out.insert({std::min(ea.first, ea.second), std::max(ea.first, ea.second)});
  return out;
}

double NormalZ(bme_Mesh const& m, int e) {
  std::vector<int> r = Row(m, e);
  double const* p[4];
  for (int i = 0; i < 4; ++i) p[i] = m.ConstGetNodeData().Coords(r[std::size_t(i)]);
  // Cross product of the diagonals.
  double const d1[2] = {p[2][0] - p[0][0], p[2][1] - p[0][1]}, d2[2] = {p[3][0] - p[1][0], p[3][1] - p[1][1]};
  return d1[0] * d2[1] - d1[1] * d2[0];
}

// Every third element by a pattern that mixes rows and columns.
std::vector<int> Scattered(int nx, int ny) {
  std::vector<int> out;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      if ((7 * i + 3 * j) % 5 == 0) out.push_back(j * nx + i);
  return out;
}

std::vector<int> All(bme_Mesh const& m) {
  std::vector<int> out(std::size_t(m.NumElements()));
  for (int e = 0; e < m.NumElements(); ++e) out[std::size_t(e)] = e;
  return out;
}

// A chain of n two-node line elements along x, the listed ones reversed.
std::unique_ptr<ome_Mesh> Chain(int n, std::vector<int> const& reversed) {
  auto nd = std::make_unique<bme_NodeData>();
  for (int i = 0; i <= n; ++i) nd->Append(double(i), 0, 0);
  std::vector<int> rows;
  for (int i = 0; i < n; ++i) {
    bool const back = std::find(reversed.begin(), reversed.end(), i) != reversed.end();
    rows.push_back(back ? i + 1 : i);
    rows.push_back(back ? i : i + 1);
  }
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(n, "B31", rows));
  return std::make_unique<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

TEST(gme_ElementFlip, WhichElementsCarryAnOrientation) {
  struct Case {
    char const* type;
    int nodes;
    bool normal, axisymmetricNormal, tangent;
  };
  Case const rows[] = {{"S4R", 4, true, true, false},   {"S3", 3, true, true, false},   {"M3D4", 4, true, true, false},
                      {"CPS4", 4, true, true, false},  {"B31", 2, false, true, true},  {"T3D2", 2, false, true, true},
                      {"C3D8R", 8, false, false, false}, {"C3D4", 4, false, false, false}, {"MASS", 1, false, false, false}};
  for (Case const& r : rows) {
    SCOPED_TRACE(r.type);
    auto nd = std::make_unique<bme_NodeData>();
    double const xyz[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (auto const& p : xyz) nd->Append(p[0], p[1], p[2]);
    std::vector<int> row;
    for (int i = 0; i < r.nodes; ++i) row.push_back(i);
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(1, r.type, row));
    ome_Mesh m(1000, std::move(nd), std::move(ed));
    EXPECT_EQ(gme_ElementFlippable(m, 0, false, gme_FLIP_NORMALS), r.normal);
    EXPECT_EQ(gme_ElementFlippable(m, 0, true, gme_FLIP_NORMALS), r.axisymmetricNormal);
    EXPECT_EQ(gme_ElementFlippable(m, 0, false, gme_FLIP_TANGENTS), r.tangent);
    EXPECT_FALSE(gme_ElementFlippable(m, 0, true, gme_FLIP_TANGENTS));
    EXPECT_EQ(gme_AnyElementFlippable(m, false, gme_FLIP_NORMALS), r.normal);
    EXPECT_FALSE(gme_ElementFlippable(m, 1, false, gme_FLIP_NORMALS));
    EXPECT_FALSE(gme_ElementFlippable(m, -1, false, gme_FLIP_NORMALS));
  }
}

// Every sheet from 2 x 2 to 12 x 12: scattered flips make the conflicts the
// pairwise oracle finds; spreading the first element's orientation over
// the sheet removes them all and turns every normal to +Z again.
TEST(gme_ElementFlip, ConflictsAndTheSpreadOnEverySheet) {
  for (int nx = 2; nx <= 12; ++nx)
    for (int ny = 2; ny <= 12; ++ny) {
      SCOPED_TRACE(testing::Message() << nx << " x " << ny);
      std::unique_ptr<ome_Mesh> m = tst_QuadBlock(nx, ny);
      ASSERT_TRUE(gme_GetEdgesWhereNormalsFlip(*m).empty());
      std::vector<int> const flip = Scattered(nx, ny);
      gme_FlipOutcome const flipped = gme_FlipElements(*m, flip, false, gme_FLIP_NORMALS);
      EXPECT_EQ(flipped.flipped, int(flip.size()));
      for (int e : flip) EXPECT_LT(NormalZ(*m, e), 0.0) << e;
      std::vector<std::pair<int, int>> found = gme_GetEdgesWhereNormalsFlip(*m);
      EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
      std::set<std::pair<int, int>> const oracle = PairwiseConflicts(*m);
      std::set<std::pair<int, int>> const unique(found.begin(), found.end());
      EXPECT_EQ(unique, oracle);
      EXPECT_EQ(found.size(), oracle.size());

      // Element 1 keeps its own (+Z) orientation and gives it to the rest.
      std::vector<int> const reference = Row(*m, 1);
      gme_FlipOutcome const spread = gme_FlipElements(*m, All(*m), 1, false, gme_FLIP_NORMALS);
      EXPECT_EQ(spread.flipped, m->NumElements());
      EXPECT_FALSE(spread.unreached);
      EXPECT_EQ(Row(*m, 1), reference);
      EXPECT_TRUE(gme_GetEdgesWhereNormalsFlip(*m).empty());
      for (int e = 0; e < m->NumElements(); ++e) EXPECT_GT(NormalZ(*m, e), 0.0) << e;
    }
}

// Two sheets apart: the spread reaches only the reference's one.
TEST(gme_ElementFlip, TheSpreadStopsWhereTheTopologyEnds) {
  std::unique_ptr<ome_Mesh> m = tst_QuadBlock(3, 2);
  std::unique_ptr<ome_Mesh> other = tst_QuadBlock(2, 2);
  std::vector<int> flip = {0, 1};
  gme_FlipElements(*other, flip, false, gme_FLIP_NORMALS);
  std::vector<std::vector<int>> before;
  m->AppendMesh(*other);
  int const first = 6;
  for (int e = first; e < m->NumElements(); ++e) before.push_back(Row(*m, e));
  gme_FlipOutcome const out = gme_FlipElements(*m, All(*m), 0, false, gme_FLIP_NORMALS);
  EXPECT_EQ(out.flipped, first);
  EXPECT_TRUE(out.unreached);
  for (int e = first; e < m->NumElements(); ++e) EXPECT_EQ(Row(*m, e), before[std::size_t(e - first)]);
  // A reference that carries no normal reaches nothing.
  std::unique_ptr<ome_Mesh> chain = Chain(3, {});
  chain->AppendMesh(*tst_QuadBlock(2, 2));
  gme_FlipOutcome const none = gme_FlipElements(*chain, {3, 4}, 0, false, gme_FLIP_NORMALS);
  EXPECT_EQ(none.flipped, 0);
  EXPECT_TRUE(none.unreached);
}

// Chains of 2 to 12 beams, every other one reversed: the tangent spread
// from the first makes each element start where the one before it ends.
TEST(gme_ElementFlip, TangentsFollowTheReferenceAlongEveryChain) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::vector<int> reversed;
    for (int i = 1; i < n; i += 2) reversed.push_back(i);
    std::unique_ptr<ome_Mesh> m = Chain(n, reversed);
    gme_FlipOutcome const out = gme_FlipElements(*m, All(*m), 0, false, gme_FLIP_TANGENTS);
    EXPECT_EQ(out.flipped, n);
    EXPECT_FALSE(out.unreached);
    for (int e = 0; e < n; ++e) EXPECT_EQ(Row(*m, e), (std::vector<int>{e, e + 1}));
    // In an axisymmetric model lines carry normals, not tangents.
    EXPECT_EQ(gme_FlipElements(*m, All(*m), true, gme_FLIP_TANGENTS).flipped, 0);
    EXPECT_EQ(gme_FlipElements(*m, All(*m), true, gme_FLIP_NORMALS).flipped, n);
  }
}

// A mesh of one element type from its rows, node i at (i, i * i, 0).
std::unique_ptr<ome_Mesh> FromRows(char const* type, int perRow, std::vector<int> const& rows) {
  auto nd = std::make_unique<bme_NodeData>();
  int const nodes = rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end()) + 1;
  for (int i = 0; i < nodes; ++i) nd->Append(double(i), double(i) * i, 0);
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(int(rows.size()) / perRow, type, rows));
  return std::make_unique<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

// A band of n quadrilaterals closed with half a twist (stations of two
// nodes, the last quadrilateral joining the first station upside down):
// no orientation fits it, so from every reference the spread reaches all
// and leaves exactly one edge where neighbours disagree.
TEST(gme_ElementFlip, TheSpreadOverATwistedBandLeavesOneConflict) {
  for (int n = 3; n <= 12; ++n)
    for (int reference = 0; reference < n; ++reference) {
      SCOPED_TRACE(testing::Message() << n << " quadrilaterals from " << reference);
      std::vector<int> rows;
      for (int i = 0; i + 1 < n; ++i) rows.insert(rows.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
      rows.insert(rows.end(), {2 * (n - 1), 1, 0, 2 * (n - 1) + 1});
      std::unique_ptr<ome_Mesh> m = FromRows("S4R", 4, rows);
      gme_FlipElements(*m, Scattered(n, 1), false, gme_FLIP_NORMALS);
      std::vector<int> const before = Row(*m, reference);
      gme_FlipOutcome const out = gme_FlipElements(*m, All(*m), reference, false, gme_FLIP_NORMALS);
      EXPECT_EQ(out.flipped, n);
      EXPECT_FALSE(out.unreached);
      EXPECT_EQ(Row(*m, reference), before);
      EXPECT_EQ(gme_GetEdgesWhereNormalsFlip(*m).size(), 1u);
    }
}

// Twisted bands again, of quadrilaterals and of triangles (each
// quadrilateral cut along a diagonal, so that an element's sides often
// meet at their lower node), their elements split between two classes
// whose global numbers alternate (renumbered so): the spread walks them in
// global order exactly as it walks one class holding the same rows in that
// order, so from every reference both leave the same rows and conflicts.
TEST(gme_ElementFlip, TheSpreadWalksElementsInGlobalOrderWhateverTheirClasses) {
  for (int corners : {4, 3})
    for (int n = 3; n <= 12; ++n) {
      std::vector<int> rows;
      auto quad = [&](int p, int q, int r, int t) {
        if (corners == 4) rows.insert(rows.end(), {p, q, r, t});
        else rows.insert(rows.end(), {p, q, r, p, r, t});
      };
      for (int i = 0; i + 1 < n; ++i) quad(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
      quad(2 * (n - 1), 1, 0, 2 * (n - 1) + 1);
      int const count = int(rows.size()) / corners;
      char const* const types[2][2] = {{"S3", "STRI3"}, {"S4R", "S4"}};
      char const* const* type = types[corners == 4 ? 1 : 0];
      for (int reference = 0; reference < count; ++reference) {
        SCOPED_TRACE(testing::Message() << count << " elements of " << corners << " corners from " << reference);
        // Element b goes to class b % 2; renumbering puts it back at b.
        std::vector<int> classRows[2], map;
        for (int b = 0; b < count; ++b)
          classRows[b % 2].insert(classRows[b % 2].end(), rows.begin() + corners * b, rows.begin() + corners * (b + 1));
        for (int k = 0; k < (count + 1) / 2; ++k) map.push_back(2 * k);
        for (int k = 0; k < count / 2; ++k) map.push_back(2 * k + 1);
        auto nd = std::make_unique<bme_NodeData>();
        for (int i = 0; i < 2 * n; ++i) nd->Append(double(i), double(i) * i, 0);
        auto ed = std::make_unique<bme_ElementData>();
        for (int c = 0; c < 2; ++c)
          ed->AddClass(bme_ElementClass::ConstructObject(int(classRows[c].size()) / corners, type[c], classRows[c]));
        ome_Mesh split(1000, std::move(nd), std::move(ed));
        split.RenumberElements(map);
        std::unique_ptr<ome_Mesh> one = FromRows(type[0], corners, rows);
        for (int b = 0; b < count; ++b) ASSERT_EQ(Row(split, b), Row(*one, b)) << b;
        ASSERT_EQ(split.ConstGetElementData().GlobalIndex(1, 0), 1);
        for (ome_Mesh* m : {&split, one.get()}) gme_FlipElements(*m, Scattered(count, 1), false, gme_FLIP_NORMALS);
        gme_FlipOutcome const a = gme_FlipElements(split, All(split), reference, false, gme_FLIP_NORMALS);
        gme_FlipOutcome const b = gme_FlipElements(*one, All(*one), reference, false, gme_FLIP_NORMALS);
        EXPECT_EQ(a.flipped, count);
        EXPECT_EQ(b.flipped, count);
        EXPECT_FALSE(a.unreached || b.unreached);
        for (int e = 0; e < count; ++e) EXPECT_EQ(Row(split, e), Row(*one, e)) << e;
        EXPECT_EQ(gme_GetEdgesWhereNormalsFlip(split), gme_GetEdgesWhereNormalsFlip(*one));
        EXPECT_EQ(gme_GetEdgesWhereNormalsFlip(split).size(), 1u);
      }
    }
}

// Shapes where three or more uses meet: a book of k pages of two
// quadrilaterals on one spine edge (the spine's lower node holds 2k uses:
// past 16 they are kept apart), a closed fan of k triangles round node 0,
// and a star of k beams from node 0. Every other element starts flipped;
// the spread from the first reaches every element and leaves no edge of
// two uses in disagreement; each beam then continues the first through
// the centre (runs into it).
TEST(gme_ElementFlip, TheSpreadCrossesEdgesOfManyUses) {
  for (int k = 3; k <= 24; ++k) {
    SCOPED_TRACE(k);
    std::vector<int> book;
    for (int p = 0; p < k; ++p) {
      int const a = 2 + 4 * p;
      book.insert(book.end(), {0, 1, a, a + 1});
      book.insert(book.end(), {a + 1, a, a + 2, a + 3});
    }
    std::vector<int> fan;
    for (int t = 0; t < k; ++t) fan.insert(fan.end(), {0, 1 + t, 1 + (t + 1) % k});
    std::vector<int> star;
    for (int b = 0; b < k; ++b) star.insert(star.end(), {0, 1 + b});
    struct Shape {
      char const* name;
      std::unique_ptr<ome_Mesh> mesh;
      gme_FlipType type;
    };
    Shape shapes[] = {{"book", FromRows("S4R", 4, book), gme_FLIP_NORMALS},
                      {"fan", FromRows("S3", 3, fan), gme_FLIP_NORMALS},
                      {"star", FromRows("B31", 2, star), gme_FLIP_TANGENTS}};
    for (Shape& s : shapes) {
      SCOPED_TRACE(s.name);
      ome_Mesh& m = *s.mesh;
      std::vector<int> odd;
      for (int e = 1; e < m.NumElements(); e += 2) odd.push_back(e);
      gme_FlipElements(m, odd, false, s.type);
      gme_FlipOutcome const out = gme_FlipElements(m, All(m), 0, false, s.type);
      EXPECT_EQ(out.flipped, m.NumElements());
      EXPECT_FALSE(out.unreached);
      if (s.type == gme_FLIP_NORMALS) EXPECT_TRUE(gme_GetEdgesWhereNormalsFlip(m).empty());
    }
    ome_Mesh const& beams = *shapes[2].mesh;
    EXPECT_EQ(Row(beams, 0), (std::vector<int>{0, 1}));
    for (int b = 1; b < k; ++b) EXPECT_EQ(Row(beams, b), (std::vector<int>{1 + b, 0})) << b;
  }
}

}  // namespace
