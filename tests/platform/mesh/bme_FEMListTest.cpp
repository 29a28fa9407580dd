// Entity lists: packed words, membership, conversions between kinds and
// traversal, on structured blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "nex_Exception.h"
#include "tst_Mesh.h"

namespace {
std::vector<unsigned> Bits(bme_FEMList const& l) {
  std::vector<unsigned> v;
  for (omi_BlkBitVectTrav t(l.Bits()); t.More(); t.Next()) v.push_back(t.Current());
  return v;
}
std::set<int> Nodes(bme_FEMList const& l) {
  std::unique_ptr<bme_FEMNodeList> n(l.MakeNodeList());
  std::set<int> s;
  for (unsigned b : Bits(*n)) s.insert(int(b));
  return s;
}
}  // namespace

// Whole lists and faces of element lists are written a word at a time: every
// element count from 1 to 40 (words of 32 elements, of 4 elements' faces) on
// hexahedra and tetrahedra gives the bits set one by one.
TEST(bme_FEMList, WholeListsAndFacesOfElementsAcrossWordEnds) {
  for (int n = 1; n <= 40; ++n)
    for (bool tets : {false, true}) {
      std::unique_ptr<ome_Mesh> mesh = tets ? tst_TetBlock(n, 1, 1) : tst_HexBlock(n, 1, 1);
      int const elements = mesh->NumElements();
      bme_FEMElemList all(mesh.get());
      all.SetAll();
      std::vector<unsigned> every(std::size_t(elements), 0);
      for (int e = 0; e < elements; ++e) every[std::size_t(e)] = unsigned(e);
      EXPECT_EQ(Bits(all), every) << n;

      bme_FEMElemList some(mesh.get());
      for (int e = 0; e < elements; e += 1 + e % 3) some.AddElem(unsigned(e));
      bme_FEMFaceList faces(mesh.get());
      faces.SetFromElemList(some);
      bme_FEMFaceList expected(mesh.get());
      for (unsigned e : Bits(some))
        for (int f = 0; f < mesh->ConstGetElementData().Topology(int(e)).NumFaces(); ++f) expected.AddFace(e, unsigned(f));
      EXPECT_EQ(Bits(faces), Bits(expected)) << n << (tets ? " tetrahedra" : " hexahedra");
    }
}

// Face and edge bits follow element * 8 + face and element * 32 + face * 4 +
// edge, and traversers unpack them into the packed word.
TEST(bme_FEMList, PackedWordsOfFacesAndEdges) {
  auto mesh = tst_HexBlock(2, 2, 2);
  bme_FEMFaceList faces(mesh.get());
  faces.AddFace(5, 2);
  EXPECT_EQ(Bits(faces), std::vector<unsigned>{42});
  EXPECT_TRUE(faces.HasFace(5, 2));
  EXPECT_FALSE(faces.HasFace(5, 3));
  ElementFaceEdge word(0x80000000u | (3u << 29));
  bme_FEMFaceListTrav ft(faces);
  unsigned index = 99;
  bme_ElementClass const* cls = nullptr;
  ASSERT_TRUE(ft.First(word, index, cls));
  EXPECT_EQ(word.Element(), 5u);
  EXPECT_EQ(word.Face(), 2u);
  EXPECT_EQ(word.Word() & 0xe0000000u, 0x80000000u | (3u << 29));  // bits 29-31 kept
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(cls, &mesh->GetElementClass(0));
  EXPECT_FALSE(ft.Next(word));

  bme_FEMEdgeList edges(mesh.get());
  edges.AddEdge(1, 7, 3);
  EXPECT_EQ(Bits(edges), std::vector<unsigned>{63});
  EXPECT_TRUE(edges.HasEdge(1, 7, 3));
  ElementFaceEdge e(0x80000000u);
  bme_FEMEdgeListTrav et(edges);
  ASSERT_TRUE(et.First(e));
  EXPECT_EQ(e.Word(), 0x80000000u | 1u | (7u << 26) | (3u << 29));
  ElementFaceEdge cleared(0);
  ASSERT_TRUE(bme_FEMEdgeListTrav(edges).First(cleared));
  EXPECT_EQ(cleared.Word(), 1u | (7u << 26) | (3u << 29));
  EXPECT_THROW(edges.AddEdge(1, 8, 0), nex_TextException);
  EXPECT_THROW(faces.AddFace(1u << 26, 0), nex_TextException);
}

// Membership is false beyond the allocated blocks, and an empty list
// reports no entity.
TEST(bme_FEMList, MembershipAndEmptyTraversal) {
  auto mesh = tst_HexBlock(1, 1, 1);
  bme_FEMNodeList nodes(mesh.get());
  EXPECT_FALSE(nodes.HasNode(0));
  EXPECT_FALSE(nodes.HasNode(4000000000u));
  nodes.AddNode(7);
  EXPECT_TRUE(nodes.HasNode(7));
  EXPECT_FALSE(nodes.HasNode(1u << 30));
  bme_FEMElemList elems(mesh.get());
  unsigned element = 5, index = 5;
  bme_ElementClass const* cls = nullptr;
  EXPECT_FALSE(bme_FEMElemListTrav(elems).First(element, index, cls));
  EXPECT_EQ(cls, nullptr);
  ElementFaceEdge w;
  bme_FEMFaceList faces(mesh.get());
  EXPECT_FALSE(bme_FEMFaceListTrav(faces).First(w));
  bme_FEMEdgeList edges(mesh.get());
  EXPECT_FALSE(bme_FEMEdgeListTrav(edges).First(w));
  unsigned n;
  EXPECT_FALSE(bme_FEMNodeListTrav(bme_FEMNodeList(mesh.get())).First(n));
}

// On a 2x2x2 block: an element's nodes, a face's edges and nodes, the
// elements around a node and the faces on a plane of nodes.
TEST(bme_FEMList, ConversionsOnATwoByTwoByTwoBlock) {
  auto mesh = tst_HexBlock(2, 2, 2);
  bme_FEMElemList first(mesh.get());
  first.AddElem(0);
  EXPECT_EQ(Nodes(first), (std::set<int>{0, 1, 3, 4, 9, 10, 12, 13}));

  // The top face (face 1) of element 0 has the four edges of its square.
  bme_FEMFaceList top(mesh.get());
  top.AddFace(0, 1);
  std::unique_ptr<bme_FEMEdgeList> edges(top.MakeEdgeList());
  EXPECT_EQ(edges->Count(), 4u);
  std::set<std::set<int>> got;
  ElementFaceEdge e;
  bme_FEMEdgeListTrav t(*edges);
  for (bool more = t.First(e); more; more = t.Next(e)) {
    EXPECT_EQ(e.Element(), 0u);
    int nodes[3];
    int n = mesh->GetElementClass(0).Topology().EdgeConnectivity(mesh->ConstGetElementData().Connectivity(0), int(e.Face()),
                                                                int(e.Edge()), nodes);
    got.insert(std::set<int>(nodes, nodes + n));
  }
  EXPECT_EQ(got, (std::set<std::set<int>>{{9, 10}, {10, 13}, {13, 12}, {12, 9}}));
  EXPECT_EQ(Nodes(*edges), (std::set<int>{9, 10, 12, 13}));
  // Two faces of one element that share an edge list it once.
  top.AddFace(0, 2);
  edges = top.MakeEdgeList();
  EXPECT_EQ(edges->Count(), 7u);
  std::unique_ptr<bme_FEMFaceList> back(edges->MakeFaceList());
  EXPECT_TRUE(back->HasFace(0, 1));

  // Elements around the centre node, and around a corner.
  bme_FEMNodeList centre(mesh.get());
  centre.AddNode(13);
  std::unique_ptr<bme_FEMElemList> around(centre.MakeElemList());
  EXPECT_EQ(around->Count(), 8u);
  bme_FEMNodeList corner(mesh.get());
  corner.AddNode(26);
  around = corner.MakeElemList();
  EXPECT_EQ(Bits(*around), std::vector<unsigned>{7});

  // The nodes of the plane z = 0 carry exactly the four bottom faces.
  bme_FEMNodeList plane(mesh.get());
  for (int n = 0; n < 9; ++n) plane.AddNode(unsigned(n));
  std::unique_ptr<bme_FEMFaceList> bottom(plane.MakeFaceList());
  EXPECT_EQ(Bits(*bottom), (std::vector<unsigned>{0, 8, 16, 24}));
  // ... and the four bottom edges of each of the four elements (16 element
  // edges on 12 edges of the plane).
  std::unique_ptr<bme_FEMEdgeList> planeEdges(plane.MakeEdgeList());
  EXPECT_EQ(planeEdges->Count(), 16u);

  // Elements of faces and edges are their owners.
  std::unique_ptr<bme_FEMElemList> owners(bottom->MakeElemList());
  EXPECT_EQ(Bits(*owners), (std::vector<unsigned>{0, 1, 2, 3}));
  owners = planeEdges->MakeElemList();
  EXPECT_EQ(owners->Count(), 4u);
}

// The 24 free faces of a 2x2x2 block are its outer element faces; their
// nodes are the 26 nodes on the boundary.
TEST(bme_FEMList, FreeFacesOfABlock) {
  auto mesh = tst_HexBlock(2, 2, 2);
  bme_FEMFaceList free(mesh.get());
  free.SetFreeFaces();
  EXPECT_EQ(free.Count(), 24u);
  std::set<int> nodes = Nodes(free);
  EXPECT_EQ(nodes.size(), 26u);
  EXPECT_EQ(nodes.count(13), 0u);
  // Each element of the block has three free faces.
  std::vector<int> perElement(8, 0);
  for (unsigned b : Bits(free)) ++perElement[b >> 3];
  EXPECT_EQ(perElement, std::vector<int>(8, 3));
  // The bottom faces are free; the face between elements 0 and 1 is not.
  EXPECT_TRUE(free.HasFace(0, 0));
  EXPECT_FALSE(free.HasFace(0, 3));
  int otherElement = -1, otherFace = -1;
  ASSERT_TRUE(mesh->GetFaceKeys().Neighbour(0, 3, otherElement, otherFace));
  EXPECT_EQ(otherElement, 1);
  EXPECT_EQ(otherFace, 5);
  EXPECT_FALSE(mesh->GetFaceKeys().Neighbour(0, 0, otherElement, otherFace));
}

struct BlockCase {
  char const* what;
  int n;
  bool tets;
  std::size_t freeFaces;
};

class bme_FreeFaces : public ::testing::TestWithParam<BlockCase> {};

// Free faces of hexahedral and tetrahedral blocks of several sizes: six
// sides of n * n squares, one face or two triangles a square.
TEST_P(bme_FreeFaces, CountMatchesTheBlockBoundary) {
  BlockCase const& c = GetParam();
  auto mesh = c.tets ? tst_TetBlock(c.n, c.n, c.n) : tst_HexBlock(c.n, c.n, c.n);
  bme_FEMFaceList free(mesh.get());
  free.SetFreeFaces();
  EXPECT_EQ(free.Count(), c.freeFaces);
  EXPECT_EQ(std::size_t(mesh->GetFaceKeys().NumFreeFaces()), c.freeFaces);
}

INSTANTIATE_TEST_SUITE_P(Blocks, bme_FreeFaces,
                         ::testing::Values(BlockCase{"hex1", 1, false, 6}, BlockCase{"hex3", 3, false, 54},
                                           BlockCase{"hex5", 5, false, 150}, BlockCase{"tet1", 1, true, 12},
                                           BlockCase{"tet3", 3, true, 108}),
                         [](auto const& info) { return std::string(info.param.what); });

// A quadrilateral block's only face per element is the element itself; its
// free edges are the boundary of the block.
TEST(bme_FEMList, FreeEdgesOfAQuadBlock) {
  auto mesh = tst_QuadBlock(3, 2);
  bme_FEMEdgeList free(mesh.get());
  mesh->GetEdgeKeys().FreeEdges(mesh->ConstGetElementData(), free.MutableBits());
  EXPECT_EQ(free.Count(), 10u);
  EXPECT_EQ(Nodes(free).size(), 10u);
  bme_FEMEdgeList all(mesh.get());
  all.SetAll();
  EXPECT_EQ(all.Count(), 24u);
  EXPECT_EQ(mesh->GetEdgeKeys().NumKeys(), 17);
}

// Traversal by class: element numbers, class indices and the jump to the
// next class of a mesh with two classes.
TEST(bme_FEMList, ElementTraversalReportsClassAndIndex) {
  auto mesh = tst_HexBlock(2, 1, 1);
  int const tet[4] = {0, 1, 3, 6};
  bme_ElementData& el = mesh->GetElementData();
  int tets = el.AddClass(std::make_unique<bme_ElementClass>("C3D4"));
  el.AppendElement(tets, tet);
  el.AppendElement(tets, tet);
  bme_FEMElemList all(mesh.get());
  all.SetAll();
  bme_FEMElemListTrav t(all);
  unsigned element, index;
  bme_ElementClass const* cls;
  ASSERT_TRUE(t.First(element, index, cls));
  EXPECT_STREQ(cls->GetElemType(), "C3D8R");
  ASSERT_TRUE(t.NextClass(element, index, cls));
  EXPECT_EQ(element, 2u);
  EXPECT_EQ(index, 0u);
  EXPECT_STREQ(cls->GetElemType(), "C3D4");
  ASSERT_TRUE(t.Next(element, index, cls));
  EXPECT_EQ(element, 3u);
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(t.NextClass(element, index, cls));

  bme_FEMNodeList classNodes(mesh.get());
  classNodes.SetFromElemClass(tets);
  EXPECT_EQ(Bits(classNodes), (std::vector<unsigned>{0, 1, 3, 6}));
  EXPECT_THROW(classNodes.SetFromElemClass(5), nex_TextException);
}

// Every choice of kept dimensions on a block of one element of each
// dimension keeps exactly those elements; the presets name their own.
TEST(bme_FEMList, FilterByDimensionKeepsExactlyTheChosenDimensions) {
  auto mesh = tst_HexBlock(1, 1, 1);
  bme_ElementData& el = mesh->GetElementData();
  int const point[1] = {0}, line[2] = {0, 1}, quad[4] = {0, 1, 3, 2};
  el.AppendElement(el.AddClass(std::make_unique<bme_ElementClass>("MASS")), point);
  el.AppendElement(el.AddClass(std::make_unique<bme_ElementClass>("T3D2")), line);
  el.AppendElement(el.AddClass(std::make_unique<bme_ElementClass>("S4R")), quad);
  std::map<int, unsigned> elementOf;  // dimension -> element
  for (int e = 0; e < el.NumElements(); ++e) elementOf[el.Topology(e).Dimension()] = unsigned(e);
  ASSERT_EQ(elementOf.size(), 4u);
  auto kept = [&](bme_ElemDimensions keep) {
    bme_FEMElemList l(mesh.get());
    l.SetAll();
    l.FilterByDimension(keep);
    return Bits(l);
  };
  for (int mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    bool const flag[4] = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
    std::vector<unsigned> expected;
    for (int d = 0; d < 4; ++d)
      if (flag[d]) expected.push_back(elementOf[d]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept(bme_ElemDimensions{flag[0], flag[1], flag[2], flag[3]}), expected);
    bme_FEMElemList flags(mesh.get());
    flags.SetAll();
    flags.FilterByDimension(flag[0], flag[1], flag[2], flag[3]);
    EXPECT_EQ(Bits(flags), expected);
  }
  EXPECT_EQ(kept(bme_ElemDimensions::Solids()), std::vector<unsigned>{elementOf[3]});
  EXPECT_EQ(kept(bme_ElemDimensions::Shells()), std::vector<unsigned>{elementOf[2]});
  EXPECT_EQ(kept(bme_ElemDimensions::PointsAndLines()), (std::vector<unsigned>{elementOf[0], elementOf[1]}));
}

// Set operations need lists of one kind on one mesh.
TEST(bme_FEMList, SetOperationsCheckKindAndMesh) {
  auto a = tst_HexBlock(1, 1, 1);
  auto b = tst_HexBlock(1, 1, 1);
  bme_FEMNodeList n1(a.get()), n2(a.get()), other(b.get());
  n1.AddNode(1);
  n1.AddNode(2);
  n2.AddNode(2);
  n2.AddNode(3);
  bme_FEMNodeList u = n1;
  u |= n2;
  EXPECT_EQ(Bits(u), (std::vector<unsigned>{1, 2, 3}));
  bme_FEMNodeList i = n1;
  i &= n2;
  EXPECT_EQ(Bits(i), std::vector<unsigned>{2});
  u.Subtract(n2);
  EXPECT_EQ(Bits(u), std::vector<unsigned>{1});
  bme_FEMElemList e(a.get());
  EXPECT_THROW(n1 |= e, nex_TextException);
  EXPECT_THROW(n1 |= other, nex_TextException);
  std::unique_ptr<bme_FEMList> same(n1.MakeThisType());
  EXPECT_EQ(same->Kind(), bme_NodeListType);
  EXPECT_TRUE(same->IsEmpty());
  bme_FEMListSet set(a.get());
  EXPECT_EQ(set.edges.Kind(), bme_EdgeListType);
  EXPECT_EQ(set.faces.Mesh(), a.get());
}

// Unique edges: one listed edge of each mesh edge, over every block size;
// the count is the block's own line count. Non-unique faces: a listed
// inner face brings its other side.
TEST(bme_FEMList, UniqueEdgesAndBothSidesOfSharedFaces) {
  for (int nx = 1; nx <= 4; ++nx)
    for (int ny = 1; ny <= 3; ++ny) {
      auto mesh = tst_HexBlock(nx, ny, 2);
      bme_FEMFaceList all(mesh.get());
      all.SetAll();
      bme_FEMEdgeList edges(mesh.get());
      edges.SetFromFaceList(all);
      edges.SetUnique();
      int const lines = nx * (ny + 1) * 3 + (nx + 1) * ny * 3 + (nx + 1) * (ny + 1) * 2;
      EXPECT_EQ(int(edges.Count()), lines) << nx << " x " << ny;
      bme_FEMEdgeList again(edges);
      again.SetUnique();
      EXPECT_EQ(Bits(again), Bits(edges));
    }
  auto mesh = tst_HexBlock(2, 1, 1);
  bme_FEMFaceList shared(mesh.get());
  bme_FEMFaceList free(mesh.get());
  free.SetFreeFaces();
  for (unsigned f = 0; f < 6; ++f)
    if (!free.HasFace(0, f)) shared.AddFace(0, f);
  ASSERT_EQ(shared.Count(), 1u);
  std::set<int> const corners = Nodes(shared);
  shared.SetNonUnique();
  ASSERT_EQ(shared.Count(), 2u);
  std::vector<unsigned> const bits = Bits(shared);
  EXPECT_EQ(bits[1] >> 3, 1u);  // the second element's side
  bme_FEMFaceList other(mesh.get());
  other.AddFace(bits[1] >> 3, bits[1] & 7u);
  EXPECT_EQ(Nodes(other), corners);
}

TEST(bme_FEMConnect, FacesThroughAnEdgeAreEveryOtherFaceWithItsTwoCorners) {
  for (int nx = 1; nx <= 3; ++nx)
    for (int nz = 1; nz <= 2; ++nz) {
      auto mesh = tst_HexBlock(nx, 2, nz);
      bme_ElementData const& el = mesh->ConstGetElementData();
      bme_FEMConnect const& connect = mesh->GetInverseConnectivity();
      // Every face edge of the mesh by its two corners, found by a walk
      // over all elements.
      std::map<std::pair<int, int>, std::vector<uint32_t>> byCorners;
      for (int e = 0; e < el.NumElements(); ++e) {
        shp_Topology const& t = el.Topology(e);
        for (int f = 0; f < t.NumFaces(); ++f)
          for (int k = 0; k < t.NumFaceEdges(f); ++k) {
            int n[3];
            t.EdgeConnectivity(el.Connectivity(e), f, k, n);
            byCorners[{std::min(n[0], n[1]), std::max(n[0], n[1])}].push_back(
                uint32_t(e) | (uint32_t(f) << 26) | (uint32_t(k) << 29));
          }
      }
      std::vector<uint32_t> got;
      for (auto const& [corners, words] : byCorners) {
        // A line inside the block is shared by 4 elements, 2 faces each.
        EXPECT_TRUE(words.size() == 2 || words.size() == 4 || words.size() == 6 || words.size() == 8);
        for (uint32_t w : words) {
          connect.GetElemFacesViaEdge(el, w, got);
          std::vector<uint32_t> expected;
          for (uint32_t o : words)
            if ((o & 0x1fffffffu) != (w & 0x1fffffffu)) expected.push_back(o);
          EXPECT_EQ(got, expected) << nx << " x 2 x " << nz;
          // One edge per other element: its first face holding it.
          connect.GetElemEdgesViaEdge(el, w, got);
          std::vector<uint32_t> perElement;
          for (uint32_t o : words) {
            uint32_t const e = o & ((1u << 26) - 1);
            if (e == (w & ((1u << 26) - 1))) continue;
            if (perElement.empty() || (perElement.back() & ((1u << 26) - 1)) != e) perElement.push_back(o);
          }
          EXPECT_EQ(got, perElement) << nx << " x 2 x " << nz;
          EXPECT_EQ(got.size(), words.size() / 2 - 1);
        }
      }
    }
}
