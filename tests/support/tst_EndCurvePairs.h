#pragma once
// Test support for seed propagation over a swept or revolved cell: the
// solve over the whole part, then the cell's end curves compared pair by
// pair and its path chains with each other.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "dns_Density.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mms_CellRegionView.h"

// The element count propagation left on the coedge's edge; -1 without a
// density.
inline int tst_PropagatedCount(gml_CoedgeGI const* c) {
  dns_EdgeDensity const* d = dns_GetDensity(c->Edge());
  return d ? d->IntproNumElem() : -1;
}

// Propagates over every cell and face of the topology, which must solve
// with one swept cell. Then the end curves of each side face (source side,
// target side) must carry one count between `low` and `high`, and every
// path chain one count. A pair with an empty curve, or whose curves start
// on one edge (at the axis), is left out.
inline void tst_ExpectEndCurvePairsReconciled(mdp_GeomModel& topology, std::vector<mms_CoedgeChain> const& ends,
                                              std::vector<mms_CoedgeChain> const& paths, int low, int high) {
  mdp_IntPro ip(false);
  ip.SetModel(&topology);
  ip.Propagate(topology.AllCells(), topology.AllFaces(), {}, false);
  ASSERT_TRUE(ip.IsSolved());
  ASSERT_FALSE(ip.HasFailed());
  EXPECT_EQ(ip.SweptCells().size(), 1u);
  for (std::size_t p = 0; p + 1 < ends.size(); p += 2) {
    if (ends[p].empty() || ends[p + 1].empty()) continue;
    if (ends[p].front()->Edge() == ends[p + 1].front()->Edge()) continue;
    int const source = tst_PropagatedCount(ends[p].front()), target = tst_PropagatedCount(ends[p + 1].front());
    EXPECT_EQ(source, target) << "pair " << p / 2;
    EXPECT_GE(source, low) << "pair " << p / 2;
    EXPECT_LE(source, high) << "pair " << p / 2;
  }
  int layers = -1;
  for (mms_CoedgeChain const& chain : paths) {
    if (chain.empty()) continue;
    if (layers < 0) layers = tst_PropagatedCount(chain.front());
    EXPECT_EQ(tst_PropagatedCount(chain.front()), layers);
  }
  EXPECT_GT(layers, 0);
}
