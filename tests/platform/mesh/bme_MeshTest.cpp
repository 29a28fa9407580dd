// Meshes: inverse connectivity, renumbering, copy on write of the data and
// its derived tables, appending and node merging.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bme_FEMList.h"
#include "bme_NodeMerger.h"
#include "bme_StructuredBlock.h"
#include "msh_MeshMerger2D.h"
#include "nex_Exception.h"
#include "tst_ElementData.h"
#include "tst_Mesh.h"
#include "tst_Support.h"
#include "utl_Threads.h"

namespace {
std::vector<int> ElementsOf(bme_Mesh const& m, int node) {
  bme_FEMConnect const& c = m.CreateInverseConnectivity();
  return std::vector<int>(c.ElementsOfNode(node), c.ElementsOfNode(node) + c.NumElementsOfNode(node));
}
}  // namespace

// Every node lists the elements that use it, in increasing order.
TEST(bme_Mesh, InverseConnectivityOfABlock) {
  auto mesh = tst_HexBlock(2, 2, 2);
  EXPECT_FALSE(mesh->HasInverseConnectivity());
  EXPECT_EQ(ElementsOf(*mesh, 13), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(mesh->HasInverseConnectivity());
  EXPECT_EQ(ElementsOf(*mesh, 0), std::vector<int>{0});
  EXPECT_EQ(ElementsOf(*mesh, 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(ElementsOf(*mesh, 10), (std::vector<int>{0, 1, 4, 5}));
  bme_FEMConnect const& c = mesh->GetInverseConnectivity();
  int total = 0;
  for (int n = 0; n < c.NumNodes(); ++n) {
    total += c.NumElementsOfNode(n);
    for (int k = 0; k < c.NumElementsOfNode(n); ++k) {
      int const* row = mesh->ConstGetElementData().Connectivity(c.ElementsOfNode(n)[k]);
      EXPECT_NE(std::find(row, row + 8, n), row + 8);
    }
  }
  EXPECT_EQ(total, 64);
  // A degenerate element naming a node twice is listed once for it.
  int const collapsed[8] = {0, 1, 4, 4, 9, 10, 13, 13};
  mesh->GetElementData().AppendElement(0, collapsed);
  EXPECT_FALSE(mesh->HasInverseConnectivity());
  EXPECT_EQ(ElementsOf(*mesh, 4), (std::vector<int>{0, 1, 2, 3, 8}));
  EXPECT_EQ(ElementsOf(*mesh, 13), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Nodes added after the table was built are in it when it is asked for
// again; appending a mesh to itself doubles it.
TEST(bme_Mesh, TablesFollowNodeCountAndSelfAppend) {
  auto mesh = tst_HexBlock(1, 1, 1);
  ASSERT_EQ(mesh->CreateInverseConnectivity().NumNodes(), 8);
  int added = mesh->GetNodeData().Append(5, 5, 5);
  EXPECT_FALSE(mesh->HasInverseConnectivity());
  EXPECT_EQ(mesh->CreateInverseConnectivity().NumNodes(), 9);
  EXPECT_TRUE(ElementsOf(*mesh, added).empty());
  int const row[8] = {0, 1, 2, 3, 4, 5, 6, added};
  mesh->GetElementData().AppendElement(0, row);
  EXPECT_EQ(ElementsOf(*mesh, added), std::vector<int>{1});

  auto block = tst_HexBlock(2, 1, 1);
  int offset = block->AppendMesh(*block);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(block->NumNodes(), 24);
  EXPECT_EQ(block->NumElements(), 4);
  int const* last = block->ConstGetElementData().Connectivity(3);
  int const* first = block->ConstGetElementData().Connectivity(1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(last[i], first[i] + 12);
  EXPECT_EQ(block->MergeCoincidentNodes(1e-6), 12);
  EXPECT_EQ(block->NumNodes(), 12);
}

// Appending keeps each node's coordinates, kind and shifted label, sends
// each element to the first class of its type (adding classes for new
// types, once each), and never shows in a mesh that shared the data; a
// mesh appended to again and again keeps every element.
TEST(bme_Mesh, AppendMeshMapsClassesByTypeAndLeavesSharersAlone) {
  auto a = tst_HexBlock(1, 1, 1);
  a->GetNodeData().SetKind(3, 7);
  bme_Mesh const before = *a;  // shares a's data
  auto b = tst_TetBlock(1, 1, 1, "C3D4");
  b->GetElementData().AddClass(std::make_unique<bme_ElementClass>("C3D8R"));
  int const hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  b->GetElementData().AppendElement(1, hex);
  b->GetElementData().AddClass(std::make_unique<bme_ElementClass>("C3D4"));  // a second class of a type seen
  int const tet[4] = {0, 1, 2, 4};
  b->GetElementData().AppendElement(2, tet, 500);
  int offset = a->AppendMesh(*b);
  ASSERT_EQ(offset, 8);
  EXPECT_EQ(a->NumNodes(), 8 + b->NumNodes());
  EXPECT_EQ(a->NumElements(), 1 + b->NumElements());
  ASSERT_EQ(a->NumElementClasses(), 2);  // C3D8R, then C3D4 once
  bme_ElementData const& el = a->ConstGetElementData();
  EXPECT_STREQ(el.Class(1).GetElemType(), "C3D4");
  EXPECT_EQ(el.Class(0).NumElements(), 2);
  EXPECT_EQ(el.Class(1).NumElements(), 7);
  for (int e = 0; e < b->NumElements(); ++e) {
    int const* from = b->ConstGetElementData().Connectivity(e);
    int const* to = el.Connectivity(1 + e);
    EXPECT_STREQ(el.Topology(1 + e).Name(), b->ConstGetElementData().Topology(e).Name()) << e;
    for (int k = 0; k < el.Topology(1 + e).NumNodes(); ++k) EXPECT_EQ(to[k], from[k] + 8) << e;
    EXPECT_EQ(el.Label(1 + e), b->ConstGetElementData().Label(e) + 1) << e;
  }
  bme_NodeData const& nd = a->ConstGetNodeData();
  for (int i = 0; i < b->NumNodes(); ++i) {
    EXPECT_EQ(nd.Label(8 + i), b->ConstGetNodeData().Label(i) + 8) << i;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(nd.Coords(8 + i)[c], b->ConstGetNodeData().Coords(i)[c]) << i;
  }
  EXPECT_EQ(nd.Kind(3), 7);
  EXPECT_EQ(before.NumNodes(), 8);
  EXPECT_EQ(before.NumElements(), 1);
  EXPECT_EQ(before.NumElementClasses(), 1);
  EXPECT_EQ(el.FindLabel(501), 8);

  // Many appends in a row: every node and element arrives.
  auto grown = tst_HexBlock(1, 1, 1);
  for (int k = 1; k <= 40; ++k) grown->AppendMesh(*tst_HexBlock(1, 1, 1, double(k)));
  EXPECT_EQ(grown->NumNodes(), 41 * 8);
  EXPECT_EQ(grown->NumElements(), 41);
  EXPECT_EQ(grown->MergeCoincidentNodes(1e-9), 40 * 4);
  EXPECT_EQ(grown->ConstGetElementData().Label(40), 41);
}

// Everything appending leaves, beyond the content SameContent compares.
void ExpectSameAppend(bme_Mesh const& one, bme_Mesh const& all) {
  ASSERT_TRUE(one.SameContent(all));
  bme_NodeData const& a = one.ConstGetNodeData();
  bme_NodeData const& b = all.ConstGetNodeData();
  EXPECT_EQ(a.MaxLabel(), b.MaxLabel());
  EXPECT_EQ(a.HasParameterRecords(), b.HasParameterRecords());
  bme_ElementData const& x = one.ConstGetElementData();
  bme_ElementData const& y = all.ConstGetElementData();
  EXPECT_EQ(x.MaxLabel(), y.MaxLabel());
  for (int c = 0; c < x.NumClasses(); ++c) {
    EXPECT_STREQ(x.Class(c).GetElemType(), y.Class(c).GetElemType());
    EXPECT_EQ(x.Class(c).HasLabels(), y.Class(c).HasLabels()) << c;
    for (int i = 0; i < x.Class(c).NumElements(); ++i) ASSERT_EQ(x.GlobalIndex(c, i), y.GlobalIndex(c, i)) << c;
  }
}

// Meshes appended at once equal the same meshes appended one after another,
// on one thread and on several, for every count of pieces from 2 to 12:
// blocks of one type, of several types (a class of a seen type again, a
// piece without elements), parameter records first met on a later piece,
// labels that come out 0 (given the next label in turn), and the mesh
// appended to itself. From four pieces on the copies run on threads.
TEST(bme_Mesh, AppendMeshesEqualsAppendingOneAfterAnother) {
  enum Kind { Plain, Mixed, Records, ZeroLabels, Self };
  auto piece = [](Kind kind, int k) -> std::unique_ptr<ome_Mesh> {
    std::unique_ptr<ome_Mesh> m = kind == Mixed && k % 3 == 1 ? tst_TetBlock(8, 8, 6, "C3D4")
                                                              : tst_HexBlock(36, 36, 6, 40.0 * k);
    if (kind == Mixed && k % 3 == 2) {
      m->GetElementData().AddClass(std::make_unique<bme_ElementClass>("C3D4"));
      int const tet[4] = {0, 1, 2, 15};
      m->GetElementData().AppendElement(1, tet, 7);
    }
    if (kind == Mixed && k == 3) m->RenumberElements(std::vector<int>(std::size_t(m->NumElements()), -1));
    if (kind == Records && k >= 2) m->GetNodeData().SetParameters(k, 0.5 * k, 0.25, 1.0);
    if (kind == Records && k == 1) m->GetNodeData().SetParameters(0, 1.0, 2.0, 3.0);
    if (kind == ZeroLabels && k == 2) {
      // Labels that come out 0 behind two earlier pieces of labels 1..n.
      m->GetNodeData().SetLabel(4, -2 * m->NumNodes());
      int cls = 0, index = 0;
      m->ConstGetElementData().GetClassAndElemIndex(3, cls, index);
      m->GetElementData().MutableClass(cls).SetLabel(index, -2 * m->NumElements());
    }
    return m;
  };
  for (Kind kind : {Plain, Mixed, Records, ZeroLabels, Self})
    for (int n = 2; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", " << n << " pieces");
      std::vector<std::unique_ptr<ome_Mesh>> pieces;
      for (int k = 0; k < n; ++k) pieces.push_back(piece(kind, k));
      auto first = piece(kind, 0);
      ome_Mesh one(*first);
      std::vector<int> offsets;
      std::vector<bme_Mesh const*> list;
      for (int k = 1; k < n; ++k) list.push_back(kind == Self && k == n / 2 ? nullptr : pieces[std::size_t(k)].get());
      for (bme_Mesh const*& m : list) {
        bme_Mesh const* from = m ? m : &one;
        offsets.push_back(one.AppendMesh(*from));
        if (!m) m = from;  // the mesh itself, appended as it then is
      }
      for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        utl_SetThreads(threads);
        ome_Mesh all(*first);
        std::vector<bme_Mesh const*> these = list;
        for (bme_Mesh const*& m : these)
          if (m == &one) m = &all;
        EXPECT_EQ(all.AppendMeshes(these), offsets);
        ExpectSameAppend(one, all);
      }
      utl_SetThreads(0);
    }
}

// Elements appended through a node map equal the same elements appended
// and then renumbered, for every count of stacked pieces from 2 to 12 (the
// pieces' shared faces joined), on one thread and on several: blocks of
// one type, of two types, and labels that come out 0 (appended one by
// one). A map that drops a node an element uses appends nothing. Nodes
// written once through the map equal nodes appended and then renumbered,
// also with parameter records first met on a later piece and node labels
// that come out 0.
TEST(bme_Mesh, ElementsAppendedThroughANodeMapEqualAppendingThenRenumbering) {
  enum Kind { Plain, Mixed, ZeroLabels };
  auto piece = [](Kind kind, int k) -> std::unique_ptr<ome_Mesh> {
    std::unique_ptr<ome_Mesh> m = tst_HexBlock(12, 12, 3, 0, 0, 3.0 * k);
    if (kind == Mixed && k % 2 == 1) {
      m->GetElementData().AddClass(std::make_unique<bme_ElementClass>("C3D4"));
      int const tet[4] = {0, 1, 13, 169};
      m->GetElementData().AppendElement(1, tet, 9000);
    }
    if (k == 1) m->GetNodeData().SetParameters(4, 0.5, 0.25, 0.0);
    if (kind == ZeroLabels && k == 2) {
      m->GetNodeData().SetLabel(7, -1000000);
      int cls = 0, index = 0;
      m->ConstGetElementData().GetClassAndElemIndex(3, cls, index);
      m->GetElementData().MutableClass(cls).SetLabel(index, -2 * m->NumElements());
    }
    return m;
  };
  for (Kind kind : {Plain, Mixed, ZeroLabels})
    for (int n = 2; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", " << n << " pieces");
      std::vector<std::unique_ptr<ome_Mesh>> pieces;
      std::vector<bme_Mesh const*> list;
      for (int k = 0; k < n; ++k) {
        pieces.push_back(piece(kind, k));
        list.push_back(pieces.back().get());
      }
      for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        utl_SetThreads(threads);
        ome_Mesh copied(1000, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
        std::vector<int> const offsets = copied.AppendMeshes(list);
        int removed = 0;
        std::vector<int> const map =
            bme_NodeMerger::RenumberingMap(bme_NodeMerger(1e-6).FindCoincident(copied.ConstGetNodeData()), removed);
        EXPECT_EQ(removed, (n - 1) * 13 * 13);
        copied.RenumberNodes(map);

        ome_Mesh mapped(1000, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
        EXPECT_EQ(mapped.AppendNodesOf(list), offsets);
        mapped.RenumberNodes(map);
        mapped.AppendElementsOf(list, offsets, &map);
        ExpectSameAppend(copied, mapped);

        ome_Mesh written(1000, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
        written.AppendNodesOf(list, map);
        written.AppendElementsOf(list, offsets, &map);
        ExpectSameAppend(copied, written);

        std::vector<int> dropped = map;
        dropped[std::size_t(offsets.back()) + 5] = -1;
        ome_Mesh refused(1000, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
        refused.AppendNodesOf(list);
        EXPECT_THROW_TEXT(refused.AppendElementsOf(list, offsets, &dropped), nex_TextException,
                          "bme_ElementData: an element refers to a removed node");
        EXPECT_EQ(refused.NumElements(), 0);

        // A mesh holding elements already keeps them as they were, its
        // classes too, when a later piece's row is refused.
        ome_Mesh held(1000, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
        held.AppendMesh(*pieces[0]);
        bme_ElementData const before(held.ConstGetElementData());
        std::vector<int> const heldOffsets = held.AppendNodesOf(list);
        std::vector<int> identity(std::size_t(held.NumNodes()));
        std::iota(identity.begin(), identity.end(), 0);
        identity[std::size_t(heldOffsets.back()) + 7] = -1;
        EXPECT_THROW_TEXT(held.AppendElementsOf(list, heldOffsets, &identity), nex_TextException,
                          "bme_ElementData: an element refers to a removed node");
        EXPECT_EQ(held.ConstGetElementData().NumClasses(), before.NumClasses());
        EXPECT_TRUE(held.ConstGetElementData() == before);
        identity[std::size_t(heldOffsets.back()) + 7] = heldOffsets.back() + 7;
        held.AppendElementsOf(list, heldOffsets, &identity);
        EXPECT_EQ(held.NumElements(), pieces[0]->NumElements() + copied.NumElements());
      }
      utl_SetThreads(0);
    }
}

// Joining nodes renumbers alike on one thread and on several.
TEST(bme_Mesh, MergedNodesRenumberAlikeOnAnyThreadCount) {
  auto run = [](int threads) {
    utl_SetThreads(threads);
    auto mesh = tst_HexBlock(60, 60, 4);
    for (int k = 1; k <= 3; ++k) mesh->AppendMesh(*tst_HexBlock(60, 60, 4, 0, 0, 4.0 * k));
    EXPECT_EQ(mesh->MergeCoincidentNodes(1e-9), 3 * 61 * 61);
    utl_SetThreads(0);
    return mesh;
  };
  auto one = run(1);
  for (int threads : {2, 8}) ExpectSameAppend(*one, *run(threads));
}

// Label lookups follow every change of the labels.
TEST(bme_NodeData, FindLabelFollowsLabelChanges) {
  bme_NodeData nd;
  for (int i = 0; i < 5; ++i) nd.Append(i, 0, 0, 10 * (i + 1));
  EXPECT_EQ(nd.FindLabel(30), 2);
  EXPECT_EQ(nd.FindLabel(31), -1);
  nd.SetLabel(2, 31);
  EXPECT_EQ(nd.FindLabel(30), -1);
  EXPECT_EQ(nd.FindLabel(31), 2);
  nd.Append(9, 0, 0, 99);
  EXPECT_EQ(nd.FindLabel(99), 5);
  nd.Renumber({4, 3, 2, 1, 0, -1});
  EXPECT_EQ(nd.FindLabel(10), 4);
  EXPECT_EQ(nd.FindLabel(99), -1);
  nd.AssignDefaultLabels();
  EXPECT_EQ(nd.FindLabel(1), 0);
  EXPECT_EQ(nd.FindLabel(10), -1);
  nd.Truncate(2);
  EXPECT_EQ(nd.FindLabel(3), -1);
  bme_NodeData copy = nd;
  copy.SetLabel(0, 7);
  EXPECT_EQ(copy.FindLabel(7), 0);
  EXPECT_EQ(nd.FindLabel(7), -1);
  EXPECT_EQ(nd.FindLabel(1), 0);
}

// Renumbering keeps, for each new node, the coordinates, label and kind of
// the first old node mapped to it, and the highest label kept, alike on one
// thread and on several (three blocks of the threaded passes):
// maps a merge makes (random forests of representatives, joins across the
// blocks), half the nodes dropped, the nodes reversed, one number first met
// after a larger one far down the list, every node dropped. A map that
// leaves a gap is refused on every count.
TEST(bme_NodeData, RenumberedKeepsTheFirstOldNodeOfEachOnAnyThreadCount) {
  int const n = 70001;
  bme_NodeData nodes;
  for (int i = 0; i < n; ++i) nodes.Append(0.5 * i, -i, i % 7, 10 * i + 3, static_cast<unsigned char>(i % 5));
  std::mt19937 random(11);
  std::vector<std::vector<int>> maps;
  for (int joins : {1, 2, 5}) {
    std::vector<int> rep(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      int const r = int(random() % std::uint32_t(i + 1));
      rep[std::size_t(i)] = r < i && int(random() % 6) < joins ? rep[std::size_t(r)] : i;
    }
    int removed = 0;
    maps.push_back(bme_NodeMerger::RenumberingMap(rep, removed));
  }
  std::size_t const size = static_cast<std::size_t>(n);
  std::vector<int> half(size, -1), reversed(size), late(size), none(size, -1);
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 0) half[std::size_t(i)] = i / 2;
    reversed[std::size_t(i)] = n - 1 - i;
    late[std::size_t(i)] = i;
  }
  std::swap(late[5], late[70000]);
  for (auto const* m : {&half, &reversed, &late, &none}) maps.push_back(*m);
  for (std::size_t k = 0; k < maps.size(); ++k) {
    SCOPED_TRACE(k);
    std::vector<int> const& map = maps[k];
    std::vector<int> first;
    for (int i = 0; i < n; ++i) {
      int const v = map[std::size_t(i)];
      if (v < 0) continue;
      if (std::size_t(v) >= first.size()) first.resize(std::size_t(v) + 1, -1);
      if (first[std::size_t(v)] < 0) first[std::size_t(v)] = i;
    }
    int high = 0;
    for (int i : first) high = std::max(high, nodes.Label(i));
    for (int threads = 1; threads <= 4; ++threads) {
      SCOPED_TRACE(threads);
      bme_NodeData const out = nodes.Renumbered(map, threads);
      ASSERT_EQ(out.NumNodes(), int(first.size()));
      int wrong = 0;
      for (std::size_t v = 0; v < first.size(); ++v) {
        int const i = first[v];
        double const* p = out.Coords(int(v));
        double const* q = nodes.Coords(i);
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2] || out.Label(int(v)) != nodes.Label(i) ||
            out.Kind(int(v)) != nodes.Kind(i))
          ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(out.MaxLabel(), high);
    }
  }
  std::vector<int> gap = late;
  gap[std::size_t(n - 1)] = n;
  for (int threads = 1; threads <= 4; ++threads)
    EXPECT_THROW_TEXT(nodes.Renumbered(gap, threads), nex_TextException, "bme_NodeData: renumbering map leaves a gap");
}

// Parameter records: none until the first is set, then kept with their
// nodes through appending, truncating, renumbering, copying and appending
// a mesh.
TEST(bme_NodeData, ParameterRecordsFollowTheirNodes) {
  bme_NodeData nd;
  for (int i = 0; i < 4; ++i) nd.Append(i, 0, 0);
  EXPECT_FALSE(nd.HasParameterRecords());
  EXPECT_EQ(nd.Parameters(2), nullptr);
  nd.SetLastParameter(2, 5.0);  // no record: nothing
  EXPECT_FALSE(nd.HasParameterRecords());
  bme_NodeData const plain = nd;

  msh_Node(nd, 1).SetData(0.25, 0.5);
  nd.SetParameters(3, 1.0, 2.0, 3.0);
  ASSERT_TRUE(nd.HasParameterRecords());
  EXPECT_FALSE(nd == plain);
  EXPECT_FALSE(nd.HasParameters(0));
  ASSERT_TRUE(msh_Node(nd, 1).Data());
  EXPECT_EQ(std::vector<double>(nd.Parameters(1), nd.Parameters(1) + 3), (std::vector<double>{0.25, 0.5, 0.0}));
  nd.SetLastParameter(1, 0.75);
  nd.SetLastParameter(0, 9.0);  // no record on node 0
  EXPECT_EQ(nd.Parameters(1)[2], 0.75);
  EXPECT_EQ(nd.Parameters(0), nullptr);
  EXPECT_THROW_TEXT(nd.SetParameters(4, 0, 0, 0), nex_TextException, "bme_NodeData: node out of range");

  int added = nd.Append(9, 0, 0);
  EXPECT_FALSE(nd.HasParameters(added));
  nd.SetParameters(added, 7.0, 8.0, 9.0);

  bme_NodeData copy = nd;
  EXPECT_TRUE(copy == nd);
  copy.SetParameters(3, 1.0, 2.0, 3.5);
  EXPECT_FALSE(copy == nd);
  EXPECT_EQ(nd.Parameters(3)[2], 3.0);

  // Node 4 moves to 0, node 1 and node 3 both to 1 (the first one's record
  // stays), node 2 goes, node 0 to 2.
  nd.Renumber({2, 1, -1, 1, 0});
  ASSERT_EQ(nd.NumNodes(), 3);
  EXPECT_EQ(nd.Parameters(0)[0], 7.0);
  EXPECT_EQ(nd.Parameters(1)[2], 0.75);
  EXPECT_FALSE(nd.HasParameters(2));
  nd.Truncate(1);
  EXPECT_EQ(nd.Parameters(0)[1], 8.0);
  EXPECT_FALSE(nd.HasParameters(nd.Append(0, 0, 0)));

  // An appended mesh brings its records along.
  auto mesh = tst_HexBlock(1, 1, 1);
  auto other = tst_HexBlock(1, 1, 1);
  other->GetNodeData().SetParameters(3, 0.5, 0.25, 1.5);
  int offset = mesh->AppendMesh(*other);
  bme_NodeData const& all = mesh->ConstGetNodeData();
  ASSERT_TRUE(all.HasParameters(offset + 3));
  EXPECT_EQ(all.Parameters(offset + 3)[2], 1.5);
  EXPECT_FALSE(all.HasParameters(3));
  EXPECT_FALSE(all.HasParameters(offset + 2));

  // Appended to node data without nodes, alone or with others at once, the
  // records come too (they were lost).
  bme_NodeData none;
  none.Append(other->ConstGetNodeData(), 0);
  ASSERT_TRUE(none.HasParameters(3));
  EXPECT_EQ(none.Parameters(3)[1], 0.25);
  EXPECT_FALSE(none.HasParameters(2));
  bme_NodeData bulk;
  bulk.AppendAll({&other->ConstGetNodeData(), &mesh->ConstGetNodeData()}, 2);
  bme_NodeData serial;
  serial.Append(other->ConstGetNodeData(), 0);
  serial.Append(mesh->ConstGetNodeData(), serial.MaxLabel());
  EXPECT_TRUE(bulk == serial);
  ASSERT_TRUE(bulk.HasParameters(3));
  EXPECT_EQ(bulk.Parameters(3)[2], 1.5);
}

// Element label lookups follow appended elements, label edits through the
// class, renumbering and default labels.
TEST(bme_ElementData, FindLabelFollowsLabelChanges) {
  auto mesh = tst_HexBlock(3, 1, 1);  // elements 0..2, labels 1..3
  bme_ElementData el = mesh->ConstGetElementData();
  EXPECT_EQ(el.FindLabel(2), 1);
  EXPECT_EQ(el.FindLabel(4), -1);
  int cls = 0, index = 0;
  el.GetClassAndElemIndex(1, cls, index);
  el.MutableClass(cls).SetLabel(index, 20);
  EXPECT_EQ(el.FindLabel(2), -1);
  EXPECT_EQ(el.FindLabel(20), 1);
  el.AppendElement(cls, el.Connectivity(0), 50);
  EXPECT_EQ(el.FindLabel(50), 3);
  el.RenumberElements({3, 2, 1, 0});
  EXPECT_EQ(el.FindLabel(1), 3);
  EXPECT_EQ(el.FindLabel(50), 0);
  el.AssignDefaultLabels();
  EXPECT_EQ(el.FindLabel(1), 0);
  EXPECT_EQ(el.FindLabel(50), -1);
}

// Dropping an element and then its unused nodes renumbers nodes and
// connectivity together; labels travel with their nodes.
TEST(bme_Mesh, RenumberingWithDroppedNodes) {
  auto mesh = tst_HexBlock(2, 1, 1);  // 12 nodes, elements 0 (x 0..1) and 1 (x 1..2)
  ASSERT_EQ(mesh->NumNodes(), 12);
  mesh->RenumberElements({-1, 0});
  ASSERT_EQ(mesh->NumElements(), 1);
  EXPECT_EQ(mesh->ConstGetElementData().Label(0), 2);
  // Nodes with i = 0 (0, 3, 6, 9) are unused now.
  std::vector<int> map(12, -1);
  int next = 0;
  for (int n = 0; n < 12; ++n)
    if (n % 3 != 0) map[std::size_t(n)] = next++;
  mesh->RenumberNodes(map);
  ASSERT_EQ(mesh->NumNodes(), 8);
  int const* row = mesh->ConstGetElementData().Connectivity(0);
  EXPECT_EQ(std::vector<int>(row, row + 8), (std::vector<int>{0, 1, 3, 2, 4, 5, 7, 6}));
  EXPECT_EQ(mesh->ConstGetNodeData().Label(0), 2);  // old node 1
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(1)[0], 2.0);
  EXPECT_EQ(mesh->GetBoundingBox().min[0], 1.0);
  // A map that drops a used node is refused and changes nothing.
  std::vector<int> bad = {0, 1, 2, 3, 4, 5, 6, -1};
  auto before = *mesh;
  EXPECT_THROW_TEXT(mesh->RenumberNodes(bad), nex_TextException, "bme_Mesh: an element refers to a removed node");
  EXPECT_TRUE(mesh->SameContent(before));
  EXPECT_THROW(mesh->RenumberElements({1}), nex_TextException);
}

// A copy shares the data until one side changes; the change never shows in
// the other copy, and the changed side's derived tables are rebuilt.
TEST(bme_Mesh, CopiesAreIndependentAndTablesFollowChanges) {
  auto mesh = tst_HexBlock(2, 2, 2);
  omi_BlkBitVect free;
  mesh->GetFreeFaces(free);
  EXPECT_EQ(free.Count(), 24u);
  bme_Mesh copy = *mesh;
  copy.GetNodeData().SetCoords(0, -5, 0, 0);
  EXPECT_EQ(mesh->ConstGetNodeData().Coords(0)[0], 0.0);
  EXPECT_EQ(copy.GetBoundingBox().min[0], -5.0);
  EXPECT_EQ(mesh->GetBoundingBox().min[0], 0.0);
  // Dropping element 0 in the copy frees the three faces it hid.
  copy.RenumberElements({-1, 0, 1, 2, 3, 4, 5, 6});
  omi_BlkBitVect copyFree;
  copy.GetFreeFaces(copyFree);
  EXPECT_EQ(copyFree.Count(), 24u);  // 21 outer faces left plus 3 uncovered
  EXPECT_EQ(mesh->NumElements(), 8);
  free.Clear();
  mesh->GetFreeFaces(free);
  EXPECT_EQ(free.Count(), 24u);
  int before = copy.ModificationCount();
  copy.InvalidateMeshData();
  EXPECT_EQ(copy.ModificationCount(), before + 1);
}

struct MergeCase {
  char const* what;
  double gap;
  double tolerance;
  int joined;
};

class bme_MergeTouching : public ::testing::TestWithParam<MergeCase> {};

// Two 2x2x2 blocks side by side (the second starting at x = 2 + gap): node
// merging joins exactly the 9 coincident nodes of the shared face when the
// gap is within the tolerance, and none otherwise.
TEST_P(bme_MergeTouching, JoinsExactlyTheCoincidentNodes) {
  MergeCase const& c = GetParam();
  auto a = tst_HexBlock(2, 2, 2);
  auto b = tst_HexBlock(2, 2, 2, 2.0 + c.gap, 0, 0);
  int offset = a->AppendMesh(*b);
  EXPECT_EQ(offset, 27);
  EXPECT_EQ(a->NumNodes(), 54);
  EXPECT_EQ(a->NumElements(), 16);
  EXPECT_EQ(a->NumElementClasses(), 1);
  EXPECT_EQ(a->ConstGetNodeData().Label(27), 28);
  EXPECT_EQ(a->ConstGetElementData().Label(8), 9);
  EXPECT_EQ(a->MergeCoincidentNodes(c.tolerance), c.joined);
  EXPECT_EQ(a->NumNodes(), 54 - c.joined);
  omi_BlkBitVect free;
  a->GetFreeFaces(free);
  EXPECT_EQ(free.Count(), c.joined == 9 ? 40u : 48u);
  if (c.joined == 9) {
    // Element 8 (the second block's first) now shares node 1 of the first
    // block's element 1 at (2, 0, 0).
    int const* row = a->ConstGetElementData().Connectivity(8);
    EXPECT_EQ(row[0], 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Gaps, bme_MergeTouching,
                         ::testing::Values(MergeCase{"touching", 0.0, 1e-6, 9}, MergeCase{"exact", 0.0, 0.0, 9},
                                           MergeCase{"withinTolerance", 0.01, 0.02, 9},
                                           MergeCase{"beyondTolerance", 0.01, 0.001, 0},
                                           MergeCase{"largeTolerance", 0.0, 0.4, 9}),
                         [](auto const& info) { return std::string(info.param.what); });

// Only candidate nodes merge; a cluster takes the first node as its
// representative and chains do not grow past the tolerance.
TEST(bme_NodeMerger, CandidatesAndRepresentatives) {
  bme_NodeData nodes;
  nodes.Append(0, 0, 0);
  nodes.Append(0.6, 0, 0);
  nodes.Append(1.2, 0, 0);
  nodes.Append(0.05, 0, 0);
  nodes.Append(0, 0, 0);
  omi_BlkBitVect candidates;
  candidates.SetBit(1);
  candidates.SetBit(2);
  candidates.SetBit(4);
  for (int threads = 1; threads <= 12; ++threads) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(bme_NodeMerger(0.7).FindCoincident(nodes, nullptr, threads), (std::vector<int>{0, 0, 2, 0, 0}));
    EXPECT_EQ(bme_NodeMerger(0.7).FindCoincident(nodes, &candidates, threads), (std::vector<int>{0, 1, 1, 3, 1}));
  }
  std::vector<int> rep = bme_NodeMerger(0.7).FindCoincident(nodes, &candidates);
  int removed = 0;
  EXPECT_EQ(bme_NodeMerger::RenumberingMap(rep, removed), (std::vector<int>{0, 1, 1, 2, 1}));
  EXPECT_EQ(removed, 2);
}

// Forests of representatives (each node's an earlier node or itself, in
// chains of every length 1..12 (1: every representative a root), one chain
// through every node) resolve to
// the roots the serial walk finds and number alike on one thread and on
// every count up to one past the threaded passes' three blocks; a map of
// unresolved representatives is the serial one too.
TEST(bme_NodeMerger, RootsAndMapsAlikeOnAnyThreadCount) {
  std::mt19937 random(7);
  // Representatives come no later than their nodes: a node's root is its
  // representative's, found before it.
  auto serialRoots = [](std::vector<int> rep) {
    for (std::size_t i = 0; i < rep.size(); ++i) rep[i] = rep[std::size_t(rep[i])];
    return rep;
  };
  std::vector<std::vector<int>> forests;
  int const n = 70001;  // three blocks of the threaded passes
  std::size_t const size = 70001;
  for (int depth = 1; depth <= 12; ++depth) {
    std::vector<int> rep(size), level(size, 0);
    for (int i = 0; i < n; ++i) {
      int const r = int(random() % std::uint32_t(i + 1));
      bool const join = random() % 3 != 0 && r < i && level[std::size_t(r)] < depth;
      rep[std::size_t(i)] = join ? r : i;
      level[std::size_t(i)] = join ? level[std::size_t(r)] + 1 : 0;
    }
    forests.push_back(rep);
  }
  std::vector<int> chain(size);
  for (int i = 0; i < n; ++i) chain[std::size_t(i)] = std::max(i - 1, 0);
  forests.push_back(chain);
  for (std::size_t f = 0; f < forests.size(); ++f) {
    SCOPED_TRACE(f);
    std::vector<int> const roots = serialRoots(forests[f]);
    int removed = 0;
    std::vector<int> const map = bme_NodeMerger::RenumberingMap(roots, removed);
    int unresolvedRemoved = 0;
    std::vector<int> const unresolved = bme_NodeMerger::RenumberingMap(forests[f], unresolvedRemoved);
    for (int threads = 1; threads <= 4; ++threads) {
      SCOPED_TRACE(threads);
      std::vector<int> rep = forests[f];
      bme_NodeMerger::ResolveRoots(rep, threads);
      EXPECT_EQ(rep, roots);
      int k = -1;
      EXPECT_EQ(bme_NodeMerger::RenumberingMap(roots, k, threads), map);
      EXPECT_EQ(k, removed);
      EXPECT_EQ(bme_NodeMerger::RenumberingMap(forests[f], k, threads), unresolved);
      EXPECT_EQ(k, unresolvedRemoved);
    }
  }
}

// Clusters of nodes, each within a tenth of the tolerance of its centre and
// several tolerances from every other, in random order, at small and at
// large coordinates and with centres on the grid's cell walls: every node
// joins the first node of its cluster, whatever cell it falls in, on any
// thread count. Clusters five tolerances apart crowd the merge's coarse
// buckets; a hundred apart, most have a bucket of their own and some lie
// across a bucket wall; spread to nearly the tolerance, many lie across the
// walls of the cells the threads share out. Tens of thousands of clusters
// a hundred apart give the threads many blocks of nodes and of bucket
// entries to sort, whose clusters are compared only where the sort keeps
// each bucket's nodes together.
struct ClusterCase {
  char const* what;
  double origin;
  double tolerance;
  bool onWalls;
  double spacing = 5;  // between centres, in tolerances
  double spread = 0.05;  // of a cluster's nodes along each axis, in tolerances
  int clusters = 3000;
};

class bme_MergeClusters : public ::testing::TestWithParam<ClusterCase> {};

TEST_P(bme_MergeClusters, EveryNodeJoinsTheFirstOfItsCluster) {
  ClusterCase const& c = GetParam();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int const clusters = c.clusters;
  std::vector<std::array<double, 3>> centres;
  for (int k = 0; k < clusters; ++k) {
    // On a lattice, so no two clusters come near.
    int x = k % 15, y = (k / 15) % 15, z = k / 225;
    double step = c.spacing * c.tolerance;
    std::array<double, 3> p{c.origin + x * step, c.origin + y * step, c.origin + z * step};
    if (!c.onWalls)
      for (double& v : p) v += 0.3 * c.tolerance * unit(random);
    centres.push_back(p);
  }
  std::vector<int> order;
  for (int k = 0; k < clusters; ++k)
    for (int m = 0; m < 1 + k % 4; ++m) order.push_back(k);
  std::shuffle(order.begin(), order.end(), random);
  bme_NodeData nodes;
  std::vector<int> expected, first(std::size_t(clusters), -1);
  for (int k : order) {
    std::array<double, 3> p = centres[std::size_t(k)];
    for (double& v : p) v += c.spread * c.tolerance * unit(random);
    int index = nodes.Append(p[0], p[1], p[2]);
    if (first[std::size_t(k)] < 0) first[std::size_t(k)] = index;
    expected.push_back(first[std::size_t(k)]);
  }
  EXPECT_EQ(bme_NodeMerger(c.tolerance).FindCoincident(nodes), expected);
  // On threads, the same.
  for (int threads = 2; threads <= 12; ++threads) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(bme_NodeMerger(c.tolerance).FindCoincident(nodes, nullptr, threads), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, bme_MergeClusters,
                         ::testing::Values(ClusterCase{"unitTolerance", 0.0, 1.0, false},
                                           ClusterCase{"fineTolerance", 0.0, 1e-6, false},
                                           ClusterCase{"farFromTheOrigin", 1e6, 1e-3, false},
                                           ClusterCase{"negativeCoordinates", -50.0, 0.01, false},
                                           ClusterCase{"centresOnALattice", 0.0, 0.125, true},
                                           ClusterCase{"apartUnitTolerance", 0.0, 1.0, false, 100},
                                           ClusterCase{"apartFineTolerance", 0.0, 1e-6, false, 100},
                                           ClusterCase{"apartFarFromTheOrigin", 1e6, 1e-3, false, 100},
                                           ClusterCase{"apartOnALattice", 0.0, 0.125, true, 64},
                                           ClusterCase{"spreadAcrossCellWalls", 0.0, 1.0, false, 5, 0.28},
                                           ClusterCase{"spreadFarFromTheOrigin", 1e6, 1e-3, false, 5, 0.28},
                                           ClusterCase{"manyBlocksApart", 0.0, 1.0, false, 100, 0.05, 70000},
                                           ClusterCase{"manyBlocksFarFromTheOrigin", 1e6, 1e-3, false, 100, 0.2,
                                                       70000}),
                         [](auto const& info) { return std::string(info.param.what); });

// Far more coincident nodes than a cell of the merge's grid is meant to
// hold, beside small clusters along x: every node joins the first of its
// cluster on any thread count (the threads give such a walk back to one).
TEST(bme_NodeMerger, CrowdedClustersJoinTheFirstOnAnyThreadCount) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  double const tol = 0.01;
  bme_NodeData nodes;
  std::vector<int> expected, first(40, -1);
  for (int i = 0; i < 4000; ++i) {
    // Cluster 0 gets every other node; the others a few each.
    int const k = i % 2 == 0 ? 0 : 1 + (i / 2) % 39;
    int const index = nodes.Append(k * 10 * tol + 0.05 * tol * unit(random), 0.05 * tol * unit(random), 0.0);
    if (first[std::size_t(k)] < 0) first[std::size_t(k)] = index;
    expected.push_back(first[std::size_t(k)]);
  }
  for (int threads = 1; threads <= 12; ++threads) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(bme_NodeMerger(tol).FindCoincident(nodes, nullptr, threads), expected);
  }
}

// Face meshes merge into one mesh, their shared boundary nodes joined and
// the discrete topology carried along.
TEST(msh_MeshMerger2D, MergesFaceMeshesAlongTheirCommonEdge) {
  std::unique_ptr<bme_NodeData> n1;
  std::unique_ptr<bme_ElementData> e1;
  bme_StructuredBlock(2, 2, 0).BuildQuad("M3D4R", n1, e1);
  msh_Mesh2D left(0, std::move(n1), std::move(e1));
  auto dvl = std::make_unique<msh_DVertexArray>();
  dvl->Append(std::make_unique<msh_DVertex>(8, nullptr));
  left.SetDvl(std::move(dvl));
  std::unique_ptr<bme_NodeData> n2;
  std::unique_ptr<bme_ElementData> e2;
  bme_StructuredBlock(2, 2, 0).Origin(2, 0, 0).BuildQuad("M3D4R", n2, e2);
  msh_Mesh2D right(0, std::move(n2), std::move(e2));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* face = dfl->Append(std::make_unique<msh_DFace>(nullptr));
  for (int e = 0; e < 4; ++e) face->Append(e);
  face->Nodes() = {0, 3, 6};
  right.SetDfl(std::move(dfl));

  msh_MeshMerger2D merger(1e-6);
  std::unique_ptr<msh_Mesh2D> merged(merger.MergeMeshes({&left, &right}));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merger.NumMergedNodes(), 3);
  EXPECT_EQ(merged->NumNodes(), 15);
  EXPECT_EQ(merged->NumElements(), 8);
  EXPECT_EQ(merged->Origin(), gme_Mesh::Native);
  EXPECT_EQ(merged->Dvl()->Get(0).NodeIndex(), 8);
  msh_DFace const& f = merged->Dfl()->Get(0);
  EXPECT_EQ(f.Elements(), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(f.Nodes(), (std::vector<int>{2, 5, 8}));  // right's x = 2 column is left's
  EXPECT_EQ(merger.MergeMeshes({}), nullptr);
  // The inputs are untouched.
  EXPECT_EQ(left.NumNodes(), 9);
  EXPECT_EQ(right.Dfl()->Get(0).Nodes(), (std::vector<int>{0, 3, 6}));
}

// Transforms move nodes; inverting connectivities reverses every element.
TEST(bme_Mesh, TransformAndInversion) {
  auto mesh = tst_HexBlock(1, 1, 1);
  double const shift[3][4] = {{0, -1, 0, 10}, {1, 0, 0, 0}, {0, 0, 1, 0}};
  mesh->ApplyTransform(shift);
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(1)[0], 10.0);
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(1)[1], 1.0);
  mesh->GetElementData().MutableClass(0).InvertElementsConnectivities();
  int const* row = mesh->ConstGetElementData().Connectivity(0);
  EXPECT_EQ(std::vector<int>(row, row + 8), (std::vector<int>{4, 5, 7, 6, 0, 1, 3, 2}));
}

namespace {
// An element data of `n` elements over two classes, the class of element
// e chosen by bit e % 3 of `pattern`; labels 10 e + 7 and a control value
// on the quadrilaterals.
struct MixedElements {
  bme_ElementData data;
  std::vector<int> type, label;
  std::vector<std::vector<int>> rows;
  MixedElements(int n, int pattern) {
    int const tri = data.AddClass(std::make_unique<bme_ElementClass>("S3R"));
    int const quad = data.AddClass(std::make_unique<bme_ElementClass>("S4"));
    bme_ElemCtrlParams params;
    params.Code6 = 3;
    params.Code6Value = 0.25;
    data.MutableClass(quad).SetElemControlParams(params);
    for (int e = 0; e < n; ++e) {
      bool const isQuad = (pattern >> (e % 3)) & 1;
      std::vector<int> r(isQuad ? 4 : 3);
      for (std::size_t k = 0; k < r.size(); ++k) r[k] = 5 * e + int(k);
      data.AppendElement(isQuad ? quad : tri, r.data(), 10 * e + 7);
      type.push_back(isQuad ? quad : tri);
      label.push_back(10 * e + 7);
      rows.push_back(r);
    }
  }
};
}  // namespace

// Dropping any subset of 2..12 elements over two interleaved classes keeps
// the others in order with their rows, labels and the classes' controls,
// each class's rows in global order; the highest label is the kept one's.
// The order-changing map (the general copy) keeps the controls too.
TEST(bme_ElementData, DroppingElementsKeepsTheRestInOrderWithTheirClasses) {
  for (int n = 2; n <= 12; ++n)
    for (int pattern : {1, 6})  // quadrilaterals every third element, or two in three
      for (int mask = 0; mask < (1 << n); ++mask) {
        MixedElements m(n, pattern);
        std::vector<int> map(std::size_t(n), -1), kept;
        for (int e = 0; e < n; ++e)
          if (!((mask >> e) & 1)) {
            map[std::size_t(e)] = int(kept.size());
            kept.push_back(e);
          }
        m.data.RenumberElements(map);
        SCOPED_TRACE(testing::Message() << "n " << n << " pattern " << pattern << " mask " << mask);
        ASSERT_EQ(m.data.NumElements(), int(kept.size()));
        int maxLabel = 0;
        std::vector<int> rowOf(2, 0);
        for (std::size_t k = 0; k < kept.size(); ++k) {
          int const old = kept[k], e = int(k);
          int cls = 0, row = 0;
          m.data.GetClassAndElemIndex(e, cls, row);
          ASSERT_EQ(cls, m.type[std::size_t(old)]);
          ASSERT_EQ(row, rowOf[std::size_t(cls)]++);
          ASSERT_EQ(m.data.GlobalIndex(cls, row), e);
          ASSERT_EQ(m.data.Label(e), m.label[std::size_t(old)]);
          std::vector<int> const& r = m.rows[std::size_t(old)];
          ASSERT_EQ(std::vector<int>(m.data.Connectivity(e), m.data.Connectivity(e) + r.size()), r);
          ASSERT_EQ(m.data.FindLabel(m.label[std::size_t(old)]), e);
          maxLabel = std::max(maxLabel, m.label[std::size_t(old)]);
        }
        ASSERT_EQ(m.data.Class(0).NumElements(), rowOf[0]);
        ASSERT_EQ(m.data.Class(1).NumElements(), rowOf[1]);
        ASSERT_EQ(m.data.MaxLabel(), maxLabel);
        ASSERT_EQ(m.data.Class(1).GetElemControlParams().Code6, 3);
        ASSERT_EQ(m.data.Class(1).GetElemControlParams().Code6Value, 0.25);
      }
  MixedElements m(6, 5);
  m.data.RenumberElements({5, 4, 3, 2, 1, 0});
  EXPECT_EQ(m.data.Label(0), 57);
  EXPECT_EQ(m.data.Class(1).GetElemControlParams().Code6, 3);
  EXPECT_EQ(m.data.Class(1).GetElemControlParams().Code6Value, 0.25);
}

// Appending a block of 2..12 elements at once gives what appending them one
// by one gives: numbers, rows, labels (0 the next free one) and the
// highest label, after elements of the class and of another.
TEST(bme_ElementData, AppendingABlockEqualsAppendingOneByOne) {
  for (int n = 2; n <= 12; ++n)
    for (int zeros = 0; zeros < 4; ++zeros) {
      MixedElements one(3, 2), block(3, 2);
      std::vector<int> rows, labels;
      for (int i = 0; i < n; ++i) {
        int const r[3] = {i, i + 1, i + 2};
        int const label = (i + zeros) % 4 == 0 ? 0 : 100 - 3 * i;
        one.data.AppendElement(0, r, label);
        rows.insert(rows.end(), r, r + 3);
        labels.push_back(label);
      }
      EXPECT_EQ(block.data.AppendElements(0, n, rows.data(), labels.data()), 3);
      EXPECT_TRUE(one.data == block.data) << "n " << n << " zeros " << zeros;
      EXPECT_EQ(one.data.MaxLabel(), block.data.MaxLabel());
      for (int e = 0; e < one.data.NumElements(); ++e) EXPECT_EQ(one.data.Label(e), block.data.Label(e));
      for (int e = 3; e < 3 + n; ++e) EXPECT_EQ(block.data.GlobalIndex(0, e - 1), e);  // two triangles before
    }
}

// Adding a class of 2..12 elements gives what adding it empty and
// appending them one by one gives: numbers, labels (0 the next above all
// so far) and whether some were labelled by default, after elements of
// two other classes.
TEST(bme_ElementData, AddingAClassEqualsAppendingItsElementsOneByOne) {
  for (int n = 2; n <= 12; ++n)
    for (int zeros = 0; zeros < 4; ++zeros) {
      MixedElements one(3, 2), added(3, 2);
      int const cls = one.data.AddClass(std::make_unique<bme_ElementClass>("S3R"));
      std::vector<int> rows;
      bool defaults = false;
      for (int i = 0; i < n; ++i) {
        int const r[3] = {i, i + 1, i + 2};
        one.data.AppendElement(cls, r, zeros == 0 || (i + zeros) % 4 ? 50 - 4 * i : 0);
        rows.insert(rows.end(), r, r + 3);
        defaults = defaults || (zeros > 0 && (i + zeros) % 4 == 0);
      }
      std::unique_ptr<bme_ElementClass> whole = bme_ElementClass::ConstructObject(n, "S3R", rows);
      for (int i = 0; i < n; ++i) whole->SetLabel(i, zeros == 0 || (i + zeros) % 4 ? 50 - 4 * i : 0);
      EXPECT_EQ(added.data.AddClass(std::move(whole)), cls);
      SCOPED_TRACE("n " + std::to_string(n) + " zeros " + std::to_string(zeros));
      EXPECT_TRUE(one.data == added.data);
      EXPECT_EQ(one.data.MaxLabel(), added.data.MaxLabel());
      EXPECT_EQ(one.data.Class(cls).HasLabels(), !defaults);
      EXPECT_EQ(added.data.Class(cls).HasLabels(), !defaults);
      for (int e = 0; e < one.data.NumElements(); ++e) {
        EXPECT_EQ(one.data.Label(e), added.data.Label(e));
        int c = 0, row = 0;
        added.data.GetClassAndElemIndex(e, c, row);
        EXPECT_EQ(added.data.GlobalIndex(c, row), e);
        EXPECT_EQ(added.data.FindLabel(added.data.Label(e)), e);
      }
    }
}

// Replacing gives what appending the runs and then dropping the marked
// elements gives, for every subset of 2..12 elements over two interleaved
// classes dropped, with runs into a held class, a class it adds and the
// held one again, labels given or the next free ones (default labels); a
// held label 0 leaves the work to that road.
TEST(bme_ElementData, ReplacingEqualsAppendingThenDropping) {
  for (int n = 2; n <= 12; ++n)
    for (int pattern : {1, 6})
      for (bool defaults : {false, true})
        for (int mask = 0; mask < (1 << n); ++mask) {
          SCOPED_TRACE(testing::Message() << "n " << n << " pattern " << pattern << " defaults " << defaults
                                          << " mask " << mask);
          MixedElements appended(n, pattern), replaced(n, pattern);
          bme_ElementData& ref = appended.data;
          int const added = ref.AddClass(std::make_unique<bme_ElementClass>("S4R"));
          std::vector<bme_ElementData::AppendRun> const runs = {{0, 3}, {added, 2}, {0, 1}};
          // Row k of run r: nodes 100 r + 10 k + j; labels 300 - k, or 0.
          auto rowOf = [](std::size_t r, std::size_t k, int j) { return int(100 * r + 10 * k) + j; };
          for (std::size_t r = 0; r < runs.size(); ++r) {
            int const width = ref.Class(runs[r].cls).NumNodesPerElement();
            std::vector<int> rows, labels;
            for (std::size_t k = 0; k < runs[r].count; ++k) {
              for (int j = 0; j < width; ++j) rows.push_back(rowOf(r, k, j));
              labels.push_back(defaults && k % 2 == 0 ? 0 : 300 - int(k));
            }
            ref.AppendElements(runs[r].cls, int(runs[r].count), rows.data(), labels.data());
          }
          // The labels appending gave go to the replacement.
          std::vector<int> given;
          for (int e = n; e < ref.NumElements(); ++e) given.push_back(ref.Label(e));
          std::vector<int> closing(std::size_t(ref.NumElements()), -1);
          std::vector<char> gone(std::size_t(n), 0);
          int next = 0;
          for (int e = 0; e < ref.NumElements(); ++e) {
            if (e < n && ((mask >> e) & 1)) gone[std::size_t(e)] = 1;
            else closing[std::size_t(e)] = next++;
          }
          ref.RenumberElements(closing);
          std::vector<std::size_t> before = {0, 3, 5};
          std::unique_ptr<bme_ElementData> out = replaced.data.Replaced(
              gone, {"S4R"}, runs,
              [&](std::size_t r, std::size_t first, std::size_t end, int* rows, int* labels) {
                int const width = r == 1 ? 4 : 3;
                for (std::size_t k = first; k < end; ++k) {
                  for (int j = 0; j < width; ++j) *rows++ = rowOf(r, k, j);
                  *labels++ = given[before[r] + k];
                }
              },
              defaults, 1);
          ASSERT_TRUE(out);
          ASSERT_NO_FATAL_FAILURE(tst_ExpectSameElementData(ref, *out));
          // The source is left as it was.
          ASSERT_EQ(replaced.data.NumElements(), n);
        }
  MixedElements zero(4, 1);
  zero.data.MutableClass(0).SetLabel(1, 0);
  auto none = [](std::size_t, std::size_t, std::size_t, int*, int*) {};
  EXPECT_FALSE(zero.data.Replaced({1, 0, 0, 0}, {}, {}, none, false, 1));
  EXPECT_THROW(zero.data.Replaced({1, 0}, {}, {}, none, false, 1), nex_TextException);
  EXPECT_THROW(zero.data.Replaced({1, 0, 0, 0}, {}, {{2, 1}}, none, false, 1), nex_TextException);
}

// Large replacements (several blocks of each table) give the same on one
// thread and on four, and what appending and dropping gives.
TEST(bme_ElementData, ReplacingIsAlikeOnAnyThreadCount) {
  constexpr int n = 300000;
  std::vector<char> gone(std::size_t(n), 0);
  for (int e = 0; e < n; ++e) gone[std::size_t(e)] = (e % 7 == 0 || (e / 1000) % 5 == 2) ? 1 : 0;
  std::size_t const count = 150000;
  auto fill = [](std::size_t, std::size_t first, std::size_t end, int* rows, int* labels) {
    for (std::size_t k = first; k < end; ++k) {
      for (int j = 0; j < 3; ++j) *rows++ = int(k) + j;
      *labels++ = int(1000000 + k);
    }
  };
  MixedElements ref(n, 6);
  std::vector<int> block(count * 3), labels(count);
  fill(0, 0, count, block.data(), labels.data());
  ref.data.AppendElements(0, int(count), block.data(), labels.data());
  std::vector<int> closing(std::size_t(ref.data.NumElements()), -1);
  int next = 0;
  for (std::size_t e = 0; e < closing.size(); ++e)
    if (e >= gone.size() || !gone[e]) closing[e] = next++;
  ref.data.RenumberElements(closing);
  MixedElements source(n, 6);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::unique_ptr<bme_ElementData> out = source.data.Replaced(gone, {}, {{0, count}}, fill, false, threads);
    ASSERT_TRUE(out);
    ASSERT_NO_FATAL_FAILURE(tst_ExpectSameElementData(ref.data, *out));
  }
}
