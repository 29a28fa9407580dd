// Offset faces taken in a batch against one at a time: every face index of
// every element of a mesh whose classes alternate element by element
// (solids of four shapes, surfaces, a beam), and elements past the last.
// Offset normals summed in ranges of nodes against one pass, bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bme_EdgeGroups.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "gme_NormalOffsetEvaluator.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

// A unit cube's corners 0..7 and a point above it; elements of each class
// appended in turn, so neighbouring elements are of different classes.
std::unique_ptr<ome_Mesh> AlternatingClasses() {
  auto nodes = std::make_unique<bme_NodeData>();
  std::vector<std::array<double, 3>> const xyz{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                                               {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, 0.4, 2}};
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
  auto elements = std::make_unique<bme_ElementData>();
  std::vector<std::pair<char const*, std::vector<int>>> const rows{
      {"C3D8R", {0, 1, 2, 3, 4, 5, 6, 7}}, {"C3D4", {4, 5, 7, 8}}, {"C3D6", {0, 1, 4, 3, 2, 7}},
      {"C3D5", {4, 5, 6, 7, 8}},           {"S4R", {4, 5, 6, 7}},  {"S3R", {5, 6, 8}},
      {"B31", {0, 8}}};
  std::vector<int> classes;
  for (auto const& [type, nodesOf] : rows)
    classes.push_back(elements->AddClass(std::make_unique<bme_ElementClass>(type)));
  for (int round = 0; round < 3; ++round)
    for (std::size_t c = 0; c < rows.size(); ++c) elements->AppendElement(classes[c], rows[c].second.data());
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

void ExpectSame(gme_OffsetFace const& batch, gme_OffsetFace const& one, int answer, std::string const& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(batch.count, answer > 0 ? answer : 0);
  ASSERT_EQ(batch.count, one.count);
  for (int k = 0; k < one.count; ++k) EXPECT_EQ(batch.corners[k], one.corners[k]);
  if (one.count > 0) EXPECT_EQ(std::memcmp(batch.normal, one.normal, sizeof one.normal), 0);
}

TEST(gme_OffsetFaces, ABatchTakesEachFaceAsAloneWhateverItsClass) {
  auto mesh = AlternatingClasses();
  ASSERT_EQ(mesh->NumElements(), 21);
  std::vector<uint32_t> words;
  for (uint32_t e = 0; e < uint32_t(mesh->NumElements()) + 2; ++e)
    for (uint32_t f = 0; f < 8; ++f) words.push_back(e * 8 + f);
  // Every word, then every third: runs of one class and changes at each.
  for (uint32_t step : {1u, 3u}) {
    std::vector<uint32_t> picked;
    for (std::size_t i = 0; i < words.size(); i += step) picked.push_back(words[i]);
    // Filled with rubbish first: the batch leaves no count unset.
    std::vector<gme_OffsetFace> batch(picked.size());
    for (gme_OffsetFace& face : batch) face.count = 99;
    gme_TakeOffsetFaces(*mesh, picked.data(), picked.size(), batch.data());
    int taken = 0;
    for (std::size_t i = 0; i < picked.size(); ++i) {
      gme_OffsetFace one;
      one.count = 99;
      int const answer = gme_TakeOffsetFace(*mesh, picked[i] / 8, picked[i] % 8, one);
      taken += answer > 0;
      ExpectSame(batch[i], one, answer, "element " + std::to_string(picked[i] / 8) + " face " +
                                            std::to_string(picked[i] % 8));
    }
    // Each round: 6 + 4 + 5 + 5 solid faces, 2 + 2 sides; no face of the beam.
    if (step == 1) EXPECT_EQ(taken, 3 * 24);
  }
}

// The free faces of a tetrahedral block bent over a cylinder, so that the
// normals differ from node to node, in ranges of every size from 1 node to
// all of them, each range's steps run apart (last range first): every
// node's offset normal and stretch are those of one pass, bit for bit.
TEST(gme_OffsetFaces, NormalsSummedInRangesAreThoseOfOnePass) {
  auto mesh = tst_TetBlock(5, 4, 3);
  bme_NodeData& nodes = mesh->GetNodeData();
  for (int n = 0; n < nodes.NumNodes(); ++n) {
    double const* p = nodes.Coords(n);
    double const a = p[0] * 0.3, r = 10.0 + p[2];
    nodes.SetCoords(n, r * std::sin(a), p[1], r * std::cos(a));
  }
  bme_FEMFaceList free(mesh.get());
  free.SetFreeFaces();
  std::vector<gme_OffsetFace> faces;
  bme_FEMFaceListTrav trav(free);
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f)) {
    gme_OffsetFace face;
    ASSERT_GT(gme_TakeOffsetFace(*mesh, f.Element(), f.Face(), face), 0);
    faces.push_back(face);
  }
  gme_NormalOffsetEvaluator one(free, false);
  one.InitializeOffsetNormals(faces, mesh->NumNodes());
  EXPECT_GT(one.MostStretch(), 1.0);
  for (int shift = 0; (1 << shift) < 2 * mesh->NumNodes(); ++shift) {
    std::vector<uint32_t> const bounds = bme_EdgeGroups::Ranges(mesh->NumNodes(), shift);
    int const count = int(bounds.size()) - 1;
    gme_NormalOffsetEvaluator ranged(free, false);
    ranged.BeginSums(mesh->NumNodes(), faces.size() * 4, bounds);
    for (int r = count - 1; r >= 0; --r) {
      for (gme_OffsetFace const& face : faces) ranged.AddFace(face, r);
      ranged.MakeUnit(r);
      for (gme_OffsetFace const& face : faces) ranged.AddStretch(face, r);
      ranged.EndStretch(r);
    }
    EXPECT_EQ(ranged.MostStretch(), one.MostStretch()) << count;
    int seen = 0;
    for (int n = 0; n < mesh->NumNodes(); ++n) {
      double a[4], b[4];
      bool const has = one.GetNodeOffsetNormal(n, a);
      ASSERT_EQ(ranged.GetNodeOffsetNormal(n, b), has) << count << " ranges, node " << n;
      if (!has) continue;
      ++seen;
      EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << count << " ranges, node " << n;
    }
    EXPECT_GT(seen, 0);
  }
}

}  // namespace
