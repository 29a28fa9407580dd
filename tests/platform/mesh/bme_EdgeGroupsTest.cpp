// Edge groups built on threads that each own a range of lower nodes are
// those of one walk: ranges of every size from 1 node to all of them over
// the corner edges of a tetrahedral block, whose nodes hold crowded
// groups, and of a sheet; each edge's codes, their order and the places
// ForEachUse reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "bme_EdgeGroups.h"
#include "bme_ElementData.h"
#include "shp_Topology.h"
#include "tst_Mesh.h"

namespace {

// Every edge of every element, coded element * 16 + edge.
template <class Add>
void EdgeUses(bme_Mesh const& mesh, Add const& add) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int e = 0; e < mesh.NumElements(); ++e) {
    shp_Topology const& t = data.Topology(e);
    int const* conn = data.Connectivity(e);
    for (int k = 0; k < t.NumEdges(); ++k) {
      int const a = conn[t.EdgeNodes(k)[0]], b = conn[t.EdgeNodes(k)[1]];
      add(uint32_t(std::min(a, b)), uint32_t(std::max(a, b)), uint32_t(e * 16 + k));
    }
  }
}

using Edge = std::tuple<uint32_t, uint32_t, std::vector<uint32_t>, std::vector<uint32_t>>;

std::vector<Edge> Listed(bme_EdgeGroups const& groups) {
  std::vector<Edge> out;
  groups.ForEachEdgeIn(0, uint32_t(groups.NumNodes()),
                       [&](uint32_t low, uint32_t high, uint32_t place, uint32_t const* codes, int count) {
                         std::vector<uint32_t> again;
                         groups.ForEachUse(low, place, [&](uint32_t code) { again.push_back(code); });
                         out.emplace_back(low, high, std::vector<uint32_t>(codes, codes + count), again);
                       });
  return out;
}

TEST(bme_EdgeGroups, RangesOnThreadsGroupAsOneWalk) {
  std::vector<std::unique_ptr<ome_Mesh>> meshes;
  meshes.push_back(tst_TetBlock(4, 3, 3));
  meshes.push_back(tst_QuadBlock(9, 7));
  for (auto const& mesh : meshes) {
    bme_EdgeGroups const serial(mesh->NumNodes(), [&](auto const& add) { EdgeUses(*mesh, add); });
    std::vector<Edge> const expected = Listed(serial);
    ASSERT_FALSE(expected.empty());
    for (int shift = 0; (1 << shift) < 2 * mesh->NumNodes(); ++shift) {
      std::vector<uint32_t> const ranges = bme_EdgeGroups::Ranges(mesh->NumNodes(), shift);
      int const count = (mesh->NumNodes() + (1 << shift) - 1) >> shift;
      ASSERT_EQ(ranges.size(), std::size_t(count) + 1);
      for (int r = 0; r < count; ++r) EXPECT_EQ(ranges[std::size_t(r)], uint32_t(r << shift));
      EXPECT_EQ(ranges.back(), uint32_t(mesh->NumNodes()));
      std::atomic<int> calls{0};
      bme_EdgeGroups const ranged(mesh->NumNodes(), ranges, 4, [&](auto const& add, int, int) {
        ++calls;
        EdgeUses(*mesh, add);
      });
      EXPECT_EQ(calls.load(), 2 * count) << shift;
      EXPECT_EQ(Listed(ranged), expected) << "ranges of " << (1 << shift) << " nodes";
    }
  }
}

}  // namespace
