// The face- and edge-key tables against their own definition: faces with
// the same corner set (edges with the same ends) share one key, and only
// they; use counts, neighbours, free faces and free edges follow, on every
// thread count alike. Blocks of every kind, and a mesh of several classes
// with twin elements and a crowded corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_Mesh.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "ome_Mesh.h"
#include "shp_Topology.h"
#include "tst_Mesh.h"

namespace {

// Each element face (element * 8 + face) by its sorted corner set.
std::map<std::vector<int>, std::vector<uint32_t>> FacesByCorners(bme_ElementData const& el) {
  std::map<std::vector<int>, std::vector<uint32_t>> out;
  for (int e = 0; e < el.NumElements(); ++e) {
    shp_Topology const& t = el.Topology(e);
    int const* conn = el.Connectivity(e);
    for (int f = 0; f < t.NumFaces(); ++f) {
      std::vector<int> corners;
      for (int i = 0; i < std::min(t.NumFaceCorners(f), 4); ++i) corners.push_back(conn[t.FaceNodes(f)[i]]);
      std::sort(corners.begin(), corners.end());
      out[corners].push_back(uint32_t(e) * 8u + uint32_t(f));
    }
  }
  return out;
}

void ExpectTableOfCornerSets(bme_ElementData const& el, bme_FaceKeyTable const& keys) {
  auto const faces = FacesByCorners(el);
  ASSERT_EQ(keys.NumKeys(), int(faces.size()));
  std::set<uint32_t> seen, expectedFree;
  for (auto const& [corners, uses] : faces) {
    uint32_t const key = keys.KeyOf(int(uses[0] >> 3), int(uses[0] & 7u));
    EXPECT_TRUE(seen.insert(key).second) << "two corner sets share key " << key;
    EXPECT_EQ(keys.UseCount(key), int(uses.size()));
    if (uses.size() == 1) expectedFree.insert(uses[0]);
    for (uint32_t use : uses) {
      int const e = int(use >> 3), f = int(use & 7u);
      EXPECT_EQ(keys.KeyOf(e, f), key);
      EXPECT_EQ(keys.IsFree(e, f), uses.size() == 1);
      int oe = -1, of = -1;
      bool const found = keys.Neighbour(e, f, oe, of);
      EXPECT_EQ(found, uses.size() >= 2);
      if (found) {
        uint32_t const other = uint32_t(oe) * 8u + uint32_t(of);
        EXPECT_NE(other, use);
        EXPECT_NE(std::find(uses.begin(), uses.end(), other), uses.end());
      }
    }
  }
  omi_BlkBitVect bits;
  keys.FreeFaces(bits);
  std::set<uint32_t> free;
  for (omi_BlkBitVectTrav t(bits); t.More(); t.Next()) free.insert(t.Current());
  EXPECT_EQ(free, expectedFree);
  EXPECT_EQ(keys.NumFreeFaces(), int(expectedFree.size()));
}

// Two bricks side by side, the first twice (its faces twins, the shared face
// used three times), a wedge on top of the second, and a fan of triangles
// round node 12 (lowest of each), some of them twice: more faces than a
// small group holds share one lowest corner.
std::unique_ptr<ome_Mesh> MixedMesh() {
  auto nd = std::make_unique<bme_NodeData>();
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) nd->Append(i, j, k);  // 0..11
  nd->Append(5, 5, 0);                                  // 12, the fan's centre
  int const spokes = 40;
  for (int s = 0; s < spokes; ++s)
    nd->Append(5 + std::cos(2 * M_PI * s / spokes), 5 + std::sin(2 * M_PI * s / spokes), 0);  // 13..52
  nd->Append(1, 0, 2);  // 53, 54: the wedge's ridge
  nd->Append(1, 1, 2);
  auto brick = [](int i) {
    return std::vector<int>{i, i + 1, i + 4, i + 3, i + 6, i + 7, i + 10, i + 9};
  };
  std::vector<int> bricks = brick(0);
  for (int n : brick(1)) bricks.push_back(n);
  for (int n : brick(0)) bricks.push_back(n);
  std::vector<int> wedge{7, 8, 53, 10, 11, 54};
  std::vector<int> fan;
  for (int s = 0; s < spokes; ++s)
    for (int n : {12, 13 + s, 13 + (s + 1) % spokes}) fan.push_back(n);
  for (int s = 0; s < spokes; s += 3)
    for (int n : {13 + (s + 1) % spokes, 12, 13 + s}) fan.push_back(n);
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(3, "C3D8", bricks));
  ed->AddClass(bme_ElementClass::ConstructObject(int(fan.size() / 3), "S3", fan));
  ed->AddClass(bme_ElementClass::ConstructObject(1, "C3D6", wedge));
  return std::make_unique<ome_Mesh>(1000, std::move(nd), std::move(ed), 3);
}

// Each element edge (element * 16 + edge) by its sorted ends.
std::map<std::pair<int, int>, std::vector<uint32_t>> EdgesByEnds(bme_ElementData const& el) {
  std::map<std::pair<int, int>, std::vector<uint32_t>> out;
  for (int e = 0; e < el.NumElements(); ++e) {
    shp_Topology const& t = el.Topology(e);
    int const* conn = el.Connectivity(e);
    for (int g = 0; g < t.NumEdges(); ++g) {
      int a = conn[t.EdgeNodes(g)[0]], b = conn[t.EdgeNodes(g)[1]];
      out[{std::min(a, b), std::max(a, b)}].push_back(uint32_t(e) * 16u + uint32_t(g));
    }
  }
  return out;
}

void ExpectTableOfEnds(bme_ElementData const& el, bme_EdgeKeyTable const& keys) {
  auto const edges = EdgesByEnds(el);
  ASSERT_EQ(keys.NumKeys(), int(edges.size()));
  std::set<uint32_t> seen, expectedFree;
  for (auto const& [ends, uses] : edges) {
    uint32_t const key = keys.KeyOf(int(uses[0] >> 4), int(uses[0] & 15u));
    EXPECT_TRUE(seen.insert(key).second) << "two end pairs share key " << key;
    EXPECT_EQ(keys.UseCount(key), int(uses.size()));
    for (uint32_t use : uses) EXPECT_EQ(keys.KeyOf(int(use >> 4), int(use & 15u)), key);
    if (uses.size() != 1) continue;
    int const e = int(uses[0] >> 4), g = int(uses[0] & 15u);
    int f = -1, k = -1;
    el.Topology(e).CanonicalFaceEdge(g, f, k);
    if (f >= 0) expectedFree.insert(uint32_t(e) * 32u + uint32_t(f) * 4u + uint32_t(k));
  }
  omi_BlkBitVect bits;
  keys.FreeEdges(el, bits);
  std::set<uint32_t> free;
  for (omi_BlkBitVectTrav t(bits); t.More(); t.Next()) free.insert(t.Current());
  EXPECT_EQ(free, expectedFree);
}

std::vector<std::pair<char const*, std::unique_ptr<ome_Mesh>>> Meshes() {
  std::vector<std::pair<char const*, std::unique_ptr<ome_Mesh>>> meshes;
  meshes.emplace_back("hex 1", tst_HexBlock(1, 1, 1));
  meshes.emplace_back("hex 3x4x5", tst_HexBlock(3, 4, 5));
  meshes.emplace_back("tet 3", tst_TetBlock(3, 3, 3));
  meshes.emplace_back("quad 5x4", tst_QuadBlock(5, 4));
  meshes.emplace_back("mixed", MixedMesh());
  return meshes;
}

}  // namespace

TEST(EdgeKeys, EveryMeshAndThreadCountKeysEdgesByTheirEnds) {
  for (auto const& [what, mesh] : Meshes()) {
    SCOPED_TRACE(what);
    bme_ElementData const& el = mesh->ConstGetElementData();
    bme_EdgeKeyTable const one(el, 1);
    ExpectTableOfEnds(el, one);
    for (int threads = 2; threads <= 12; ++threads) {
      SCOPED_TRACE(threads);
      bme_EdgeKeyTable const many(el, threads, mesh->NumNodes());
      ExpectTableOfEnds(el, many);
      for (int e = 0; e < el.NumElements(); ++e)
        for (int g = 0; g < el.Topology(e).NumEdges(); ++g) ASSERT_EQ(many.KeyOf(e, g), one.KeyOf(e, g));
    }
  }
  // A node past the mesh's count is refused, as by the face table.
  auto mesh = tst_QuadBlock(2, 2);
  EXPECT_THROW(bme_EdgeKeyTable(mesh->ConstGetElementData(), 3, mesh->NumNodes() - 1), nex_Exception);
}

TEST(FaceKeys, EveryMeshAndThreadCountKeysFacesByTheirCornerSets) {
  for (auto const& [what, mesh] : Meshes()) {
    SCOPED_TRACE(what);
    bme_ElementData const& el = mesh->ConstGetElementData();
    bme_FaceKeyTable const one(el, 1);
    ExpectTableOfCornerSets(el, one);
    for (int threads = 2; threads <= 12; ++threads) {
      SCOPED_TRACE(threads);
      bme_FaceKeyTable const many(el, threads);
      ExpectTableOfCornerSets(el, many);
      // The same keys, not only an equivalent numbering.
      for (int e = 0; e < el.NumElements(); ++e)
        for (int f = 0; f < el.Topology(e).NumFaces(); ++f) ASSERT_EQ(many.KeyOf(e, f), one.KeyOf(e, f));
    }
  }
}

// The mesh's own table, built on the library's threads for a block large
// enough to use them, is the single-thread table.
TEST(FaceKeys, ALargeBlockKeysAlikeOnTheLibrarysThreads) {
  auto mesh = tst_HexBlock(28, 26, 25);
  bme_ElementData const& el = mesh->ConstGetElementData();
  bme_FaceKeyTable const& keys = mesh->GetFaceKeys();
  bme_FaceKeyTable const one(el, 1);
  ASSERT_EQ(keys.NumKeys(), one.NumKeys());
  for (int e = 0; e < el.NumElements(); ++e)
    for (int f = 0; f < 6; ++f) ASSERT_EQ(keys.KeyOf(e, f), one.KeyOf(e, f));
  EXPECT_EQ(keys.NumFreeFaces(), 2 * (28 * 26 + 26 * 25 + 28 * 25));
  bme_EdgeKeyTable const& edges = mesh->GetEdgeKeys();
  bme_EdgeKeyTable const oneEdges(el, 1);
  ASSERT_EQ(edges.NumKeys(), oneEdges.NumKeys());
  EXPECT_EQ(edges.NumKeys(), 29 * 27 * 25 + 29 * 26 * 26 + 28 * 27 * 26);
  for (int e = 0; e < el.NumElements(); ++e)
    for (int g = 0; g < 12; ++g) ASSERT_EQ(edges.KeyOf(e, g), oneEdges.KeyOf(e, g));
}
