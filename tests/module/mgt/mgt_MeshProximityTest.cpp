// The mesh gaps-and-intersections evaluator and its cache, on small meshes
// whose answers are worked out by hand from node coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "cmdC_WIP.h"
#include "cax_Body.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "mes_EvaluatedMesh.h"
#include "mgt_BruteDistance.h"
#include "mgt_MeshProximityEvaluator.h"
#include "mgt_SmallMeshes.h"
#include "mgt_Triangle.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "omi_Singleton.h"
#include "tst_ScopedEnv.h"
#include "tst_Support.h"
#include "uti_InterruptedException.h"

namespace {
using Xyz = std::vector<std::array<double, 3>>;
using Pair = std::pair<int, int>;

// A mesh of several element classes: (type, rows) each.
std::shared_ptr<gme_Mesh const> Mixed(Xyz const& xyz, std::vector<std::pair<char const*, std::vector<int>>> classes) {
  auto nodes = std::make_unique<bme_NodeData>();
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
  std::unique_ptr<bme_ElementData> elements;
  for (auto& c : classes) {
    int const count = int(c.second.size()) / bme_ElementClass(c.first).NumNodesPerElement();
    std::unique_ptr<bme_ElementClass> cls = bme_ElementClass::ConstructObject(count, c.first, std::move(c.second));
    if (!elements)
      elements = std::make_unique<bme_ElementData>(std::move(cls));
    else
      elements->AddClass(std::move(cls));
  }
  return std::make_shared<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

// The corners of a box as C3D8 node rows appended to the lists.
void Box(Xyz& xyz, std::vector<int>& rows, double x0, double y0, double z0, double x1, double y1, double z1) {
  int const b = int(xyz.size());
  for (double z : {z0, z1}) {
    xyz.push_back({x0, y0, z});
    xyz.push_back({x1, y0, z});
    xyz.push_back({x1, y1, z});
    xyz.push_back({x0, y1, z});
  }
  for (int i = 0; i < 8; ++i) rows.push_back(b + i);
}

// The node pairs (smaller first) of the edges of the set, and their elements.
std::set<Pair> NodePairs(bme_FEMEdgeList const& edges, std::set<int>* elements = nullptr) {
  bme_ElementData const& el = edges.Mesh()->ConstGetElementData();
  std::set<Pair> out;
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge e;
  for (bool more = trav.First(e); more; more = trav.Next(e)) {
    int ends[3];
    el.Topology(int(e.Element())).EdgeConnectivity(el.Connectivity(int(e.Element())), int(e.Face()), int(e.Edge()),
                                                   ends);
    out.insert({std::min(ends[0], ends[1]), std::max(ends[0], ends[1])});
    if (elements) elements->insert(int(e.Element()));
  }
  return out;
}

// Every node pair of a box's twelve edges (first node b).
std::set<Pair> BoxEdges(int b) {
  std::set<Pair> out;
  for (int i = 0; i < 4; ++i) {
    out.insert({b + i, b + (i + 1) % 4});
    out.insert({b + 4 + i, b + 4 + (i + 1) % 4});
    out.insert({b + i, b + 4 + i});
  }
  for (auto& p : std::set<Pair>(out)) {
    out.erase(p);
    out.insert({std::min(p.first, p.second), std::max(p.first, p.second)});
  }
  return out;
}
}  // namespace

TEST(MeshProximity, BeamsOnlyIsNothingToSearch) {
  std::shared_ptr<gme_Mesh const> m = MeshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "B31", {0, 1, 1, 2});
  mgt_MeshProximityEvaluator e(m, 1000, 0.1);
  EXPECT_TRUE(e.SetEdgesAtProximity());
  EXPECT_TRUE(e.GetEdgesAtProximity(0)->IsEmpty());
  EXPECT_FALSE(e.IsInterrupted());
  EXPECT_TRUE(e.IsNonNativeMesh(0));
}

// Two unit blocks in one mesh facing across x = 1 .. 1 + gap. Found: every
// edge that comes within the tolerance of the other block's facing face,
// that is every edge with an end on the facing planes (by coordinates).
TEST(MeshProximity, FacingBlocksGapAgainstTolerance) {
  double const tol = 0.1;
  for (double factor : {0.5, 2.0}) {
    SCOPED_TRACE(factor);
    double const gap = factor * tol;
    Xyz xyz;
    std::vector<int> rows;
    Box(xyz, rows, 0, 0, 0, 1, 1, 1);
    Box(xyz, rows, 1 + gap, 0, 0, 2 + gap, 1, 1);
    std::shared_ptr<gme_Mesh const> m = Mixed(xyz, {{"C3D8", rows}});
    mgt_MeshProximityEvaluator e(m, 1000, tol);
    bool const found = e.SetEdgesAtProximity();
    std::set<Pair> expected;
    if (factor < 1.0) {
      for (Pair p : BoxEdges(0)) {
        if (xyz[std::size_t(p.first)][0] == 1.0 || xyz[std::size_t(p.second)][0] == 1.0) expected.insert(p);
      }
      for (Pair p : BoxEdges(8)) {
        if (xyz[std::size_t(p.first)][0] == 1 + gap || xyz[std::size_t(p.second)][0] == 1 + gap) expected.insert(p);
      }
    }
    EXPECT_EQ(found, factor < 1.0);
    EXPECT_EQ(NodePairs(*e.GetEdgesAtProximity(0)), expected);
    EXPECT_TRUE(e.IntersectingEdges(0).IsEmpty());
    gdy_CompositeHitSet hits;
    e.GetProblemElementHits(&hits);
    if (factor < 1.0) {
      ASSERT_EQ(e.GetProblemElements().size(), 1u);
      EXPECT_EQ(e.GetProblemElements()[0]->Count(), 2u);
      ASSERT_EQ(hits.NumCompositeHits(), 1);
      gdy_CompositeHit const& hit = *hits.GetCompositeHit(0);
      EXPECT_EQ(hit.Numbers(), (std::vector<int>{0, 1}));
      EXPECT_EQ(hit.HitRecType(), 1002);
      EXPECT_EQ(hit.Kind(), 3);
      EXPECT_EQ(hit.InstanceId(), 1000);
    } else {
      EXPECT_EQ(hits.NumCompositeHits(), 0);
    }
  }
}

// A shell strip through the face x = 1 of a unit block, its long edges
// running from x = 0.5 to x = 1.5 at z = 0.2 and z = 0.8: those two edges
// intersect; nothing comes within the tolerance.
TEST(MeshProximity, ShellThroughASolidFaceIntersects) {
  Xyz xyz;
  std::vector<int> rows;
  Box(xyz, rows, 0, 0, 0, 1, 1, 1);
  xyz.push_back({0.5, 0.5, 0.2});
  xyz.push_back({1.5, 0.5, 0.2});
  xyz.push_back({1.5, 0.5, 0.8});
  xyz.push_back({0.5, 0.5, 0.8});
  std::shared_ptr<gme_Mesh const> m = Mixed(xyz, {{"C3D8", rows}, {"S4R", {8, 9, 10, 11}}});
  mgt_MeshProximityEvaluator e(m, 1000, 0.1);
  EXPECT_TRUE(e.SetEdgesAtProximity());
  EXPECT_EQ(NodePairs(e.IntersectingEdges(0)), (std::set<Pair>{{8, 9}, {10, 11}}));
  EXPECT_TRUE(e.EdgesAtProximity(0).IsEmpty());
  EXPECT_EQ(NodePairs(*e.GetEdgesAtProximity(0)), (std::set<Pair>{{8, 9}, {10, 11}}));
}

// Two elements on the same nodes: every edge of one of them, none of the
// other. For solids (whose faces are then not free) a far shell gives the
// search something to search.
TEST(MeshProximity, DuplicateElementsReportOneOfThem) {
  {
    std::shared_ptr<gme_Mesh const> m =
        MeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "S4R", {0, 1, 2, 3, 0, 1, 2, 3});
    mgt_MeshProximityEvaluator e(m, 1000, 0.01);
    EXPECT_TRUE(e.SetEdgesAtProximity());
    std::set<int> elements;
    EXPECT_EQ(NodePairs(e.EdgesAtProximity(0), &elements), (std::set<Pair>{{0, 1}, {1, 2}, {2, 3}, {0, 3}}));
    EXPECT_EQ(elements.size(), 1u);
  }
  {
    Xyz xyz;
    std::vector<int> rows;
    Box(xyz, rows, 0, 0, 0, 1, 1, 1);
    for (int i = 0; i < 8; ++i) rows.push_back(i);
    xyz.push_back({10, 10, 10});
    xyz.push_back({11, 10, 10});
    xyz.push_back({11, 11, 10});
    xyz.push_back({10, 11, 10});
    std::shared_ptr<gme_Mesh const> m = Mixed(xyz, {{"C3D8", rows}, {"S4R", {8, 9, 10, 11}}});
    mgt_MeshProximityEvaluator e(m, 1000, 0.01);
    EXPECT_TRUE(e.SetEdgesAtProximity());
    std::set<int> elements;
    EXPECT_EQ(NodePairs(e.EdgesAtProximity(0), &elements), BoxEdges(0));
    EXPECT_EQ(elements.size(), 1u);
    EXPECT_TRUE(*elements.begin() == 0 || *elements.begin() == 1);
  }
}

// A linear and a quadratic shell sharing the side x = 1 (corners 1 and 2,
// the quadratic one's midside node 9 on it): both elements' edges on that
// side, nothing else.
TEST(MeshProximity, LinearBesideQuadraticReportsTheSharedSide) {
  Xyz xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {1.5, 0, 0}, {2, 0.5, 0}, {1.5, 1, 0},
             {1, 0.5, 0}};
  std::shared_ptr<gme_Mesh const> m = Mixed(xyz, {{"S4R", {0, 1, 2, 3}}, {"S8R", {1, 4, 5, 2, 6, 7, 8, 9}}});
  mgt_MeshProximityEvaluator e(m, 1000, 0.01);
  EXPECT_TRUE(e.SetEdgesAtProximity());
  std::set<int> elements;
  EXPECT_EQ(NodePairs(e.EdgesAtProximity(0), &elements), (std::set<Pair>{{1, 2}}));
  EXPECT_EQ(elements, (std::set<int>{0, 1}));
}

// Neighbours sharing a face, an edge or only a node report nothing.
TEST(MeshProximity, TouchingNeighboursReportNothing) {
  struct Case {
    char const* name;
    double dx, dy, dz;
  } const cases[] = {{"face", 1, 0, 0}, {"edge", 1, 1, 0}, {"node", 1, 1, 1}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Xyz xyz;
    std::vector<int> rows;
    Box(xyz, rows, 0, 0, 0, 1, 1, 1);
    Box(xyz, rows, c.dx, c.dy, c.dz, c.dx + 1, c.dy + 1, c.dz + 1);
    // Shared corners become one node.
    std::vector<int> map(xyz.size());
    Xyz unique;
    for (std::size_t i = 0; i < xyz.size(); ++i) {
      std::size_t j = 0;
      while (j < unique.size() && unique[j] != xyz[i]) ++j;
      if (j == unique.size()) unique.push_back(xyz[i]);
      map[i] = int(j);
    }
    for (int& r : rows) r = map[std::size_t(r)];
    std::shared_ptr<gme_Mesh const> m = Mixed(unique, {{"C3D8", rows}});
    mgt_MeshProximityEvaluator e(m, 1000, 0.1);
    EXPECT_FALSE(e.SetEdgesAtProximity());
    EXPECT_TRUE(e.GetEdgesAtProximity(0)->IsEmpty());
  }
}

// Three placed meshes, only the second with faces to search: its triangle
// corners are numbered after the first mesh's nodes, at its placed points.
TEST(MeshProximity, PlacedInstancesNumberCornersInTheCombinedStore) {
  std::shared_ptr<gme_Mesh const> beams = MeshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "B31", {0, 1, 1, 2});
  Xyz xyz;
  std::vector<int> rows;
  Box(xyz, rows, 0, 0, 0, 1, 1, 1);
  std::shared_ptr<gme_Mesh const> block = Mixed(xyz, {{"C3D8", rows}});
  std::shared_ptr<gme_Mesh const> more = MeshOf({{5, 0, 0}, {6, 0, 0}}, "B31", {0, 1});
  cow_List<gsl_Matrix> matrices;
  matrices.Append(gsl_Matrix());
  matrices.Append(gsl_Matrix::Translation(gsl_Vector(3, 0, 0)));
  matrices.Append(gsl_Matrix());
  unsigned const ids[] = {1, 2, 3};
  mgt_MeshProximityEvaluator e({beams, block, more}, ids, matrices, 0.01);
  EXPECT_FALSE(e.SetEdgesAtProximity());
  ASSERT_NE(e.Triangles(1), nullptr);
  mgt_TriangleArray const& t = *e.Triangles(1);
  ASSERT_EQ(t.size(), 12u);
  EXPECT_TRUE(e.Triangles(0)->empty());
  bme_NodeData const& store = *e.TriangleNodes();
  EXPECT_EQ(store.NumNodes(), 3 + 8 + 2);
  for (mgt_Triangle const& tri : t) {
    for (int c = 0; c < 3; ++c) {
      int const n = int(tri.Node(c));
      ASSERT_GE(n, 3);
      ASSERT_LT(n, 11);
      EXPECT_DOUBLE_EQ(store.Coords(n)[0], xyz[std::size_t(n - 3)][0] + 3.0);
      EXPECT_DOUBLE_EQ(store.Coords(n)[1], xyz[std::size_t(n - 3)][1]);
    }
  }
  EXPECT_EQ(e.GetMeshIdentifier(1), 2u);
}

TEST(MeshProximity, SimulatedMemoryFailure) {
  std::shared_ptr<gme_Mesh const> m = MeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "S4R", {0, 1, 2, 3});
  mgt_MeshProximityEvaluator e(m, 1000, 0.1);
  {
    tst_ScopedEnv env("ZENTRO_OUTOFMEMORY_TESTING", "ON");
    EXPECT_THROW(e.SetEdgesAtProximity(), nex_OutOfMemoryException);
  }
  {
    tst_ScopedEnv env("ZENTRO_OUTOFMEMORY_TESTING", "on");
    EXPECT_FALSE(e.SetEdgesAtProximity());
  }
}

// Two 4 x 4 shell sheets 0.05 apart in one mesh: every edge is found. An
// interruption at the eleventh edge sets the flag, throws, and keeps the
// edges found so far.
TEST(MeshProximity, InterruptionKeepsWhatWasFound) {
  Xyz xyz;
  std::vector<int> rows;
  for (double z : {0.0, 0.05}) {
    int const b = int(xyz.size());
    for (int j = 0; j <= 4; ++j)
      for (int i = 0; i <= 4; ++i) xyz.push_back({double(i), double(j), z});
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        rows.insert(rows.end(), {b + j * 5 + i, b + j * 5 + i + 1, b + (j + 1) * 5 + i + 1, b + (j + 1) * 5 + i});
  }
  std::shared_ptr<gme_Mesh const> m = Mixed(xyz, {{"S4R", rows}});
  mgt_MeshProximityEvaluator whole(m, 1000, 0.1);
  EXPECT_TRUE(whole.SetEdgesAtProximity());
  std::set<Pair> const all = NodePairs(whole.EdgesAtProximity(0));
  EXPECT_EQ(all.size(), 2u * 40u);

  mgt_MeshProximityEvaluator e(m, 1000, 0.1);
  // Check 1 opens the search, then one check per edge.
  cmdC_GetWIP()->ScheduleInterrupt(2 + 10);
  EXPECT_THROW(e.SetEdgesAtProximity(), uti_InterruptedException);
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_TRUE(e.IsInterrupted());
  std::set<Pair> const part = NodePairs(e.EdgesAtProximity(0));
  EXPECT_FALSE(part.empty());
  EXPECT_LE(part.size(), 10u);
  EXPECT_TRUE(std::includes(all.begin(), all.end(), part.begin(), part.end()));
}

// The cache keeps the evaluator's meshes alive: once the model lets a mesh
// go (or the mesh changes), the search does nothing and reads give nothing.
TEST(MeshProximity, CachedEvaluatorOfAReleasedMeshIsStale) {
  Xyz xyz;
  std::vector<int> rows;
  Box(xyz, rows, 0, 0, 0, 1, 1, 1);
  Box(xyz, rows, 1.05, 0, 0, 2.05, 1, 1);
  std::shared_ptr<gme_Mesh const> model = Mixed(xyz, {{"C3D8", rows}});
  mgt_MeshProximityCache& cache = *omi_Singleton<mgt_MeshProximityCache>::Instance();
  cache.SetEvaluator(std::make_unique<mgt_MeshProximityEvaluator>(model, 1000, 0.1));
  EXPECT_FALSE(cache.GetEvaluator()->IsStale());
  model.reset();
  mgt_MeshProximityEvaluator& e = *cache.GetEvaluator();
  EXPECT_TRUE(e.IsStale());
  EXPECT_FALSE(e.SetEdgesAtProximity());
  EXPECT_TRUE(e.GetEdgesAtProximity(0)->IsEmpty());
  EXPECT_TRUE(e.GetProblemElements()[0]->IsEmpty());
  EXPECT_EQ(e.GetMeshes()[0]->NumElements(), 2);

  // Changed in place since it was made.
  auto edited = std::const_pointer_cast<gme_Mesh>(Mixed(xyz, {{"C3D8", rows}}));
  cache.SetEvaluator(std::make_unique<mgt_MeshProximityEvaluator>(edited, 1000, 0.1));
  edited->InvalidateMeshData();
  EXPECT_TRUE(cache.GetEvaluator()->IsStale());
  EXPECT_FALSE(cache.GetEvaluator()->SetEdgesAtProximity());
  cache.ClearEvaluator();
  EXPECT_EQ(cache.GetEvaluator(), nullptr);
  omi_Singleton<mgt_MeshProximityCache>::Finalize();
}

// A real part's skin (joined at the face seams) and a copy placed by a
// translation beyond it along x. Far apart, each mesh reports what it
// reports alone; at half the tolerance the extra edges all lie within the
// tolerance of the other skin (brute force) and the edge nearest to it is
// among them.
class MeshProximityRealParts : public ::testing::TestWithParam<char const*> {};

TEST_P(MeshProximityRealParts, PlacedCopyAgainstBruteForceDistances) {
  TST_REAL_PART_OR_SKIP(path, GetParam());
  TopoDS_Shape const shape = cax_ReadBodyFile(path);
  ASSERT_FALSE(shape.IsNull());
  std::unique_ptr<ome_Mesh> probe = Triangulated(shape, 1e9, gsl_Vector(0, 0, 0));
  gsl_BBox extent = NodeExtent(*probe);
  double const size = extent.Size();
  std::unique_ptr<ome_Mesh> skin = Triangulated(shape, size / 60.0, gsl_Vector(0, 0, 0));
  skin->MergeCoincidentNodes(1e-9 * size);
  // The placed copy's offset comes from the skin's own nodes.
  extent = NodeExtent(*skin);
  std::shared_ptr<gme_Mesh const> mesh(std::move(skin));
  ASSERT_GT(mesh->NumElements(), 50);
  double const tol = size / 200.0;
  double const width = extent.High().x() - extent.Low().x();

  mgt_MeshProximityEvaluator alone(mesh, 1000, tol);
  alone.SetEdgesAtProximity();
  std::set<Pair> const own = NodePairs(*alone.GetEdgesAtProximity(0));

  bme_NodeData const& nd = mesh->ConstGetNodeData();
  auto at = [&](int n, double dx) { return V3{nd.Coords(n)[0] + dx, nd.Coords(n)[1], nd.Coords(n)[2]}; };
  std::vector<std::array<V3, 3>> const skinTriangles = SkinTriangles(*mesh);
  // Triangles whose boxes lie no nearer than the best so far are passed
  // over: the least distance stays exact.
  std::vector<Box3> const skinBoxes = TriangleBoxes(skinTriangles);
  auto distanceToCopy = [&](Pair p, double shift) {
    double best = 1e300;
    // The segment's box moved back by the shift, against the unmoved boxes.
    Box3 const segment = BoxOf(std::array<V3, 2>{at(p.first, -shift), at(p.second, -shift)});
    for (std::size_t i = 0; i < skinTriangles.size(); ++i) {
      if (BoxGap(segment, skinBoxes[i]) >= best) continue;
      auto const& t = skinTriangles[i];
      V3 const placed[3] = {{t[0][0] + shift, t[0][1], t[0][2]}, {t[1][0] + shift, t[1][1], t[1][2]},
                            {t[2][0] + shift, t[2][1], t[2][2]}};
      best = std::min(best, SegmentTriangle(at(p.first, 0), at(p.second, 0), placed));
    }
    return best;
  };
  std::vector<Box3> elementBoxes;
  for (int el = 0; el < mesh->NumElements(); ++el) {
    int const* c = mesh->ConstGetElementData().Connectivity(el);
    elementBoxes.push_back(BoxOf(std::array<V3, 3>{at(c[0], 0), at(c[1], 0), at(c[2], 0)}));
  }

  for (double factor : {2.0, 0.5}) {
    SCOPED_TRACE(factor);
    double const shift = width + factor * tol;
    cow_List<gsl_Matrix> matrices;
    matrices.Append(gsl_Matrix());
    matrices.Append(gsl_Matrix::Translation(gsl_Vector(shift, 0, 0)));
    unsigned const ids[] = {1, 2};
    mgt_MeshProximityEvaluator e({mesh, mesh}, ids, matrices, tol);
    bool const found = e.SetEdgesAtProximity();
    std::set<Pair> const first = NodePairs(*e.GetEdgesAtProximity(0));
    if (factor > 1.0) {
      EXPECT_EQ(first, own);
      EXPECT_EQ(NodePairs(*e.GetEdgesAtProximity(1)), own);
      EXPECT_EQ(found, !own.empty());
      continue;
    }
    EXPECT_TRUE(found);
    // The skin's edge nearest to the copy, among those reaching its side.
    Pair nearest{-1, -1};
    double best = 1e300;
    for (int el = 0; el < mesh->NumElements(); ++el) {
      int const* c = mesh->ConstGetElementData().Connectivity(el);
      for (int k = 0; k < 3; ++k) {
        Pair const p{std::min(c[k], c[(k + 1) % 3]), std::max(c[k], c[(k + 1) % 3])};
        if (std::max(at(p.first, 0)[0], at(p.second, 0)[0]) < extent.High().x() - 2 * tol) continue;
        double const d = distanceToCopy(p, shift);
        if (d < best) {
          best = d;
          nearest = p;
        }
      }
    }
    // Every edge found beyond those found alone lies within the tolerance
    // of the copy, or of a face of its own skin that does not touch it (the
    // edge search's order decides among the edges near their own skin).
    auto distanceToOwn = [&](Pair p) {
      double d = 1e300;
      Box3 const segment = BoxOf(std::array<V3, 2>{at(p.first, 0), at(p.second, 0)});
      for (int el = 0; el < mesh->NumElements(); ++el) {
        int const* c = mesh->ConstGetElementData().Connectivity(el);
        if (std::count(c, c + 3, p.first) || std::count(c, c + 3, p.second)) continue;
        if (BoxGap(segment, elementBoxes[std::size_t(el)]) >= d) continue;
        V3 const t[3] = {at(c[0], 0), at(c[1], 0), at(c[2], 0)};
        d = std::min(d, SegmentTriangle(at(p.first, 0), at(p.second, 0), t));
      }
      return d;
    };
    int nearCopy = 0;
    for (Pair p : first) {
      if (own.count(p)) continue;
      bool const copy = distanceToCopy(p, shift) < tol * (1 + 1e-9);
      nearCopy += copy;
      if (!copy) EXPECT_LT(distanceToOwn(p), tol * (1 + 1e-9)) << p.first << "-" << p.second;
    }
    if (best < tol) {
      EXPECT_GT(nearCopy, 0);
      EXPECT_TRUE(first.count(nearest)) << best;
    } else {
      EXPECT_EQ(nearCopy, 0) << best;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, MeshProximityRealParts,
                         ::testing::Values("screw.step", "linkrods.step", "mal_tige.brep"));

// The model replaced the mesh while a copy of its feature list (an undo
// state) still shares the old one: only the mesh's holder can tell.
TEST(MeshProximity, EvaluatorOfAMeshTheModelReplacedIsStaleThoughACopyKeepsIt) {
  Xyz xyz;
  std::vector<int> rows;
  Box(xyz, rows, 0, 0, 0, 1, 1, 1);
  Box(xyz, rows, 1.05, 0, 0, 2.05, 1, 1);
  ftr_FeatureList list;
  std::shared_ptr<gme_Mesh const> model = Mixed(xyz, {{"C3D8", rows}});
  mes_SetMesh(list, 1000, model);
  auto holder = [&list]() { return ftr_ConstGetGmeMesh(list, 1000); };
  mgt_MeshProximityEvaluator e(model, 1000, 0.1);
  e.SetMeshHolder(0, holder);
  model.reset();
  EXPECT_FALSE(e.IsStale());
  ftr_FeatureList const undoState(list);
  mes_SetMesh(list, 1000, Mixed(xyz, {{"C3D8", rows}}));
  // Without the holder the copy's share keeps the evaluator live.
  mgt_MeshProximityEvaluator unheld(e.GetMeshes()[0], 1000, 0.1);
  EXPECT_FALSE(unheld.IsStale());
  EXPECT_TRUE(e.IsStale());
  EXPECT_FALSE(e.SetEdgesAtProximity());
  EXPECT_TRUE(e.GetEdgesAtProximity(0)->IsEmpty());
  // Held again by the model (the undo brought it back): live.
  list = undoState;
  EXPECT_FALSE(e.IsStale());
  EXPECT_TRUE(e.SetEdgesAtProximity());
  EXPECT_FALSE(e.GetEdgesAtProximity(0)->IsEmpty());
  // Deleted from the model: stale.
  mes_SetMesh(list, 1000, nullptr);
  EXPECT_TRUE(e.IsStale());
}

// The pair search's crossing-only road, between two placed meshes and
// within one mesh.
TEST(MeshProximity, CrossingsOnlySearch) {
  Xyz xyz;
  std::vector<int> rows;
  Box(xyz, rows, 0, 0, 0, 1, 1, 1);
  std::shared_ptr<gme_Mesh const> block = Mixed(xyz, {{"C3D8", rows}});
  std::shared_ptr<gme_Mesh const> strip =
      MeshOf({{0.5, 0.5, 0.2}, {1.5, 0.5, 0.2}, {1.5, 0.5, 0.8}, {0.5, 0.5, 0.8}}, "S4R", {0, 1, 2, 3});
  cow_List<gsl_Matrix> matrices;
  matrices.Append(gsl_Matrix());
  matrices.Append(gsl_Matrix());
  unsigned const ids[] = {1, 2};
  mgt_MeshProximityEvaluator e({strip, block}, ids, matrices, 0.1);
  e.SetEdgesAtProximity();
  ASSERT_TRUE(e.EdgesAtProximity(0).IsEmpty());
  bme_FEMElemList shell(strip.get());
  shell.SetAll();
  bme_FEMEdgeList edges(strip.get());
  edges.SetFromElemList(shell);
  bme_FEMElemList solid(block.get());
  solid.SetAll();
  bme_FEMFaceList faces(block.get());
  faces.SetFromElemList(solid);
  e.SearchPair(edges, faces, 0, 1);
  EXPECT_EQ(NodePairs(e.EdgesAtProximity(0)), (std::set<Pair>{{0, 1}, {2, 3}}));
  EXPECT_EQ(NodePairs(edges), (std::set<Pair>{{1, 2}, {0, 3}}));

  // One mesh: own elements' triangles do not count for their edges.
  xyz.push_back({0.5, 0.5, 0.2});
  xyz.push_back({1.5, 0.5, 0.2});
  xyz.push_back({1.5, 0.5, 0.8});
  xyz.push_back({0.5, 0.5, 0.8});
  std::shared_ptr<gme_Mesh const> m = Mixed(xyz, {{"C3D8", rows}, {"S4R", {8, 9, 10, 11}}});
  mgt_MeshProximityEvaluator one(m, 1000, 0.1);
  one.SetEdgesAtProximity();
  bme_FEMElemList all(m.get());
  all.SetAll();
  bme_FEMEdgeList every(m.get());
  every.SetFromElemList(all);
  bme_FEMFaceList allFaces(m.get());
  allFaces.SetFromElemList(all);
  one.SearchEdgesCrossingFaces(every, allFaces, 0, 0);
  EXPECT_EQ(NodePairs(one.EdgesAtProximity(0)), (std::set<Pair>{{8, 9}, {10, 11}}));
}

// Node, distance and crossing tests against whole faces: a unit quad in
// z = 0 (its second triangle (C, D, A) covers x < y) and a quad whose
// corners lie on one line (no valid triangle).
TEST(MeshProximity, FaceTests) {
  std::shared_ptr<gme_Mesh const> m = MeshOf(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}}, "S4R",
      {0, 1, 2, 3, 4, 5, 6, 7});
  double const tol = 0.1;
  mgt_MeshProximityEvaluator e(m, 1000, tol);
  e.SetEdgesAtProximity();
  struct Row {
    gsl_Point p;
    bool within, inside;
  } const rows[] = {{gsl_Point(0.75, 0.25, 0.05), true, true},  {gsl_Point(0.25, 0.75, 0.05), true, true},
                    {gsl_Point(0.25, 0.75, -0.05), true, true}, {gsl_Point(2, 2, 0.05), true, false},
                    {gsl_Point(0.5, 0.5, 0.5), false, false}};
  for (Row const& r : rows) {
    double d = 0.0;
    bool within = false, inside = false;
    ASSERT_TRUE(e.TestNodeAgainstFace(r.p, 0, 0, d, within, inside));
    EXPECT_EQ(within, r.within) << r.p.x() << " " << r.p.y() << " " << r.p.z();
    EXPECT_EQ(inside, r.inside) << r.p.x() << " " << r.p.y() << " " << r.p.z();
    EXPECT_NEAR(std::fabs(d), std::fabs(r.p.z()), 1e-12);
    EXPECT_NEAR(std::fabs(e.GetFaceSignedDistance(r.p, 0, 0)), std::fabs(r.p.z()), 1e-12);
  }
  EXPECT_EQ(e.GetFaceSignedDistance(gsl_Point(0.2, 0.2, 0.3), 0, 0),
            -e.GetFaceSignedDistance(gsl_Point(0.2, 0.2, -0.3), 0, 0));
  EXPECT_TRUE(e.IsFaceCrossedBySegment(gsl_Point(0.25, 0.75, -1), gsl_Point(0.25, 0.75, 1), 0, 0));
  EXPECT_TRUE(e.IsFaceCrossedBySegment(gsl_Point(0.75, 0.25, 1), gsl_Point(0.75, 0.25, -1), 0, 0));
  EXPECT_FALSE(e.IsFaceCrossedBySegment(gsl_Point(2, 2, -1), gsl_Point(2, 2, 1), 0, 0));
  EXPECT_FALSE(e.IsFaceCrossedBySegment(gsl_Point(0.5, 0.5, 0.1), gsl_Point(0.5, 0.5, 1), 0, 0));
  // The flat quad.
  double d = 7.0;
  bool within = true, inside = true;
  EXPECT_FALSE(e.TestNodeAgainstFace(gsl_Point(6, 0, 0), 0, 1, d, within, inside));
  EXPECT_FALSE(within);
  EXPECT_EQ(e.GetFaceSignedDistance(gsl_Point(6, 0, 0), 0, 1), 10 * tol);
  EXPECT_FALSE(e.IsFaceCrossedBySegment(gsl_Point(6, 0, -1), gsl_Point(6, 0, 1), 0, 1));
}
