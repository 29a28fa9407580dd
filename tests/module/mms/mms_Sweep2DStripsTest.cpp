// Side strips and swept discrete vertices of the swept cell region over a
// translated mesh built here: the source faces meshed by the region after
// the mesh generator's steps, every layer the source nodes moved by the
// path seeds (per-layer count a = N, every offset N, nothing shared).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dns_Density.h"
#include "mms_MRSweep2D.h"
#include "mms_Sweep2DFixtures.h"
#include "mms_SweepDriver.h"
#include "mms_ThrownText.h"

namespace {

char const* const kCoedgeError = "mms_MRUniformSweep2D:Error: failed to set discrete coedge";
char const* const kVertexError = "mms_MRUniformSweep2D:Error: failed to set discrete vertices";

// A region taken through the steps, its source mesh and the translated
// swept mesh.
struct Swept {
  // The advancing-front source; with `up` the sweep runs from the bottom
  // whatever end the set-up chose.
  Swept(mms_SweepSolid s, double size, int layers, bool up = false) : solid(std::move(s)) {
    mms_UseAdvancingFront(solid.cell);
    region = std::make_unique<mms_MRSweep2D>(solid.cell, false);
    if (up && region->IsValid() && region->SourceFaces()->Face(0)->Centroid().Z() > 0.5) {
      region->SwapSourceAndTarget();
      region->ClearEndCurves();
      region->SetEndCurves();
    }
    mms_SweepDriverOptions options;
    options.elementSize = size;
    options.pathDensity = layers;
    steps = mms_RunSweepSteps(*region, options);
    if (!steps.empty()) return;
    source = region->MeshSourceFaces();
    if (!source) return;
    Translate();
  }

  // Layer L is the source moved by path seed L minus path seed 0.
  void Translate() {
    N = source->NumNodes();
    E = source->NumElements();
    n = region->PathDensity();
    std::vector<double> const& seeds = region->PathSeedPositions();
    auto nodes = std::make_unique<msh_NodeData>();
    nodes->Reserve(N * (n + 1));
    bme_NodeData const& s = source->ConstGetNodeData();
    for (int layer = 0; layer <= n; ++layer) {
      double const d[3] = {seeds[3 * std::size_t(layer)] - seeds[0], seeds[3 * std::size_t(layer) + 1] - seeds[1],
                           seeds[3 * std::size_t(layer) + 2] - seeds[2]};
      for (int i = 0; i < N; ++i) {
        double const* p = s.Coords(i);
        nodes->Append(p[0] + d[0], p[1] + d[1], p[2] + d[2], 0);
      }
    }
    swept = std::make_unique<msh_Mesh3D>(1, std::move(nodes), std::make_unique<bme_ElementData>());
    offsets.assign(std::size_t(N), unsigned(N));
  }

  bool Ready() const { return steps.empty() && source && swept; }
  void BuildStrips() { region->BuildSideFaceStrips(source.get(), swept.get(), N, offsets.data(), nullptr); }
  std::unique_ptr<msh_DVertexArray> BuildVertices() {
    return region->BuildSweptDiscreteVertices(swept.get(), source.get(), N, offsets.data(), nullptr);
  }
  gsl_Point SweptNode(int node) const {
    double const* p = swept->ConstGetNodeData().Coords(node);
    return {p[0], p[1], p[2]};
  }
  gsl_Point SourceNode(int node) const {
    double const* p = source->ConstGetNodeData().Coords(node);
    return {p[0], p[1], p[2]};
  }
  // The strip of the side face nearest the point.
  mms_SideFaceStrip const* StripOf(gml_FaceGI const* face) const {
    for (mms_SideFaceStrip const& s : region->SideStrips())
      if (region->SideFaces()->Face(s._sideIndex) == face) return &s;
    return nullptr;
  }

  mms_SweepSolid solid;
  std::unique_ptr<mms_MRSweep2D> region;
  std::string steps;
  std::unique_ptr<msh_Mesh2D> source;
  std::unique_ptr<msh_Mesh3D> swept;
  std::vector<unsigned> offsets;
  int N = 0, E = 0, n = 0;
};

}  // namespace

TEST(mms_MRSweep2DStrips, LayerNumberingOfATranslationSweep) {
  std::vector<unsigned> offsets(100, 100u);
  EXPECT_EQ(mms_MRSweep2D::LayerNodeImage(7, 3, 100, offsets.data(), nullptr), 307);
  EXPECT_EQ(mms_MRSweep2D::LayerElementImage(10, 4, 81), 334);
  std::vector<char> shared(100, 0);
  shared[7] = 1;
  EXPECT_EQ(mms_MRSweep2D::LayerNodeImage(7, 3, 100, offsets.data(), shared.data()), 7);
  EXPECT_EQ(mms_MRSweep2D::LayerNodeImage(8, 1, 100, offsets.data(), shared.data()), 108);

  // The square prism with nine elements an edge: 100 source nodes, 81
  // elements, five layers.
  Swept s(mms_SquarePrism(), 1.0 / 9.0, 5);
  ASSERT_TRUE(s.Ready()) << s.steps;
  ASSERT_EQ(s.N, 100);
  ASSERT_EQ(s.E, 81);
  ASSERT_EQ(s.n, 5);
  s.BuildStrips();
  ASSERT_EQ(s.region->SideStrips().size(), 4u);
  for (mms_SideFaceStrip const& strip : s.region->SideStrips()) {
    SCOPED_TRACE(strip._sideIndex);
    ASSERT_EQ(strip._numElements, 9);
    ASSERT_EQ(strip._numNodes, 10);
    ASSERT_EQ(strip._targetNodes.size(), 10u);
    // Target node i lies over source node m - i, five layers on, on the
    // target; the elements are those of the last layer, their top edges.
    for (int i = 0; i <= 9; ++i) {
      int const src = strip._sourceNodes[std::size_t(9 - i)];
      EXPECT_EQ(strip._targetNodes[std::size_t(i)], src + 500);
      gsl_Point const p = s.SourceNode(src), q = s.SweptNode(strip._targetNodes[std::size_t(i)]);
      EXPECT_NEAR(std::fabs(q.Z() - p.Z()), 1.0, 1e-6);
      EXPECT_LT(s.region->TargetFaces()->Face(0)->DistanceTo(q), 1e-6);
    }
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(strip._targetElements[std::size_t(i)], strip._sourceElements[std::size_t(8 - i)] + 4 * 81);
      EXPECT_EQ(strip._targetEdgeNumbers[std::size_t(i)], strip._sourceEdgeNumbers[std::size_t(8 - i)] + 4);
      EXPECT_GE(strip._sourceEdgeNumbers[std::size_t(i)], 1);
      EXPECT_LE(strip._sourceEdgeNumbers[std::size_t(i)], 4);
    }
    // The source nodes run along the source curve, in chain order.
    EXPECT_LT(s.SourceNode(strip._sourceNodes.front()).Distance(strip._sourceCurve.StartPosition()), 1e-6);
    EXPECT_LT(s.SourceNode(strip._sourceNodes.back()).Distance(strip._sourceCurve.EndPosition()), 1e-6);
  }
}

TEST(mms_MRSweep2DStrips, ALoopStartingInsideItsSourceChainYieldsTheWholeChain) {
  mms_SweepSolid prism = mms_MidStartPrism();
  mms_MRSweep2D region(prism.cell, false);
  ASSERT_TRUE(region.IsValid());
  if (region.SourceFaces()->Face(0)->Centroid().Z() > 0.5) {
    region.SwapSourceAndTarget();
    region.ClearEndCurves();
    region.SetEndCurves();
  }
  gml_FaceGI const* wall = prism.FaceNear(0.5, 0, 0.5);
  // The wall's loop starts on the bottom's second half.
  std::vector<gml_CoedgeGI*> const& loop = wall->Loops()[0]->Coedges();
  ASSERT_EQ(loop.size(), 6u);
  ASSERT_LT(loop.front()->StartVertex()->Point().Distance(gsl_Point(0.5, 0, 0)), 1e-9);
  ASSERT_TRUE(region.SourceFaces()->IsBoundaryEdge(loop.back()));
  mms_SideFaceStrip strip;
  region.SetOneLoopStripCurves(wall, strip);
  ASSERT_EQ(strip._sourceCurve.NumCoedges(), 2);
  EXPECT_EQ(strip._sourceCurve.GetCoedge(0), loop.back());
  EXPECT_EQ(strip._sourceCurve.GetCoedge(1), loop.front());
  EXPECT_LT(strip._sourceCurve.StartPosition().Distance(gsl_Point(0, 0, 0)), 1e-9);
  EXPECT_LT(strip._sourceCurve.EndPosition().Distance(gsl_Point(1, 0, 0)), 1e-9);
  // The target chain: the top's two halves, in loop order.
  ASSERT_EQ(strip._targetCurve.NumCoedges(), 2);
  EXPECT_LT(strip._targetCurve.StartPosition().Distance(gsl_Point(1, 0, 1)), 1e-9);
  EXPECT_LT(strip._targetCurve.EndPosition().Distance(gsl_Point(0, 0, 1)), 1e-9);
  // A wall whose loop starts off the source gives the same chains.
  gml_FaceGI const* back = prism.FaceNear(0.5, 0.5, 0.5);
  mms_SideFaceStrip other;
  region.SetOneLoopStripCurves(back, other);
  EXPECT_EQ(other._sourceCurve.NumCoedges(), 1);
  EXPECT_EQ(other._targetCurve.NumCoedges(), 1);
  EXPECT_TRUE(region.SourceFaces()->IsBoundaryEdge(other._sourceCurve.GetCoedge(0)));
  EXPECT_TRUE(region.TargetFaces()->IsBoundaryEdge(other._targetCurve.GetCoedge(0)));
}

TEST(mms_MRSweep2DStrips, AFaceAllOnTheSourceHasNoStrip) {
  mms_SweepSolid prism = mms_SquarePrism();
  mms_MRSweep2D region(prism.cell, false);
  ASSERT_TRUE(region.IsValid());
  mms_SideFaceStrip strip;
  EXPECT_EQ(mms_ThrownText([&] { region.SetOneLoopStripCurves(region.SourceFaces()->Face(0), strip); }),
            kCoedgeError);
  // A source curve without its discrete coedge in the source mesh.
  Swept s(mms_SquarePrism(), 0.25, 2);
  ASSERT_TRUE(s.Ready()) << s.steps;
  s.source->SetDcel(std::make_unique<msh_DCoedgeArray>());
  EXPECT_EQ(mms_ThrownText([&] { s.BuildStrips(); }), kCoedgeError);
}

TEST(mms_MRSweep2DStrips, ClosedSideFacesGiveClosedStrips) {
  // The seamed cylinder: its one loop runs source circle, seam, target
  // circle, seam.
  Swept cylinder(mms_ExtrudedCylinder(), 0.3, 3);
  ASSERT_TRUE(cylinder.Ready()) << cylinder.steps;
  cylinder.BuildStrips();
  ASSERT_EQ(cylinder.region->SideStrips().size(), 1u);
  mms_SideFaceStrip const& round = cylinder.region->SideStrips()[0];
  ASSERT_EQ(round._sourceCurve.NumCoedges(), 1);
  ASSERT_GT(round._numElements, 4);
  EXPECT_EQ(round._sourceNodes.front(), round._sourceNodes.back());
  EXPECT_EQ(round._targetNodes.front(), round._targetNodes.back());
  for (int node : round._targetNodes)
    EXPECT_LT(cylinder.region->TargetFaces()->Face(0)->DistanceTo(cylinder.SweptNode(node)), 1e-6);

  // Ring faces, the top circle starting a quarter turn on: the target strip
  // starts at the node nearest the top circle's vertex.
  for (double turn : {0.0, M_PI / 2, 2.0})
  {
    SCOPED_TRACE(turn);
    Swept ring(mms_RingFrustum(1.0, 1.0, 1.0, turn), 0.3, 2);
    ASSERT_TRUE(ring.Ready()) << ring.steps;
    ring.BuildStrips();
    mms_SideFaceStrip const& strip = ring.region->SideStrips()[0];
    ASSERT_EQ(ring.region->SideFaces()->Face(0)->Loops().size(), 2u);
    ASSERT_EQ(strip._sourceCurve.NumCoedges(), 1);
    ASSERT_EQ(strip._targetCurve.NumCoedges(), 1);
    EXPECT_TRUE(ring.region->SourceFaces()->IsBoundaryEdge(strip._sourceCurve.GetCoedge(0)));
    EXPECT_TRUE(ring.region->TargetFaces()->IsBoundaryEdge(strip._targetCurve.GetCoedge(0)));
    int const m = strip._numElements;
    ASSERT_EQ(strip._targetNodes.size(), std::size_t(m) + 1);
    EXPECT_EQ(strip._targetNodes.front(), strip._targetNodes.back());
    gsl_Point const v = strip._targetCurve.StartVertex()->Point();
    double const first = ring.SweptNode(strip._targetNodes[0]).Distance(v);
    for (int node : strip._targetNodes) EXPECT_LE(first, ring.SweptNode(node).Distance(v) + 1e-9);
    // Every node and element of the ring once.
    std::vector<int> nodes(strip._targetNodes.begin(), strip._targetNodes.end() - 1);
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(std::unique(nodes.begin(), nodes.end()), nodes.end());
    EXPECT_EQ(strip._targetElements.size(), std::size_t(m));
  }
}

TEST(mms_MRSweep2DStrips, ATargetVertexInsideASideFaceTakesTheNodeAtItsCount) {
  // The top's edges y = 0 and y = 1 are split at x = 0.5; the bottom, five
  // elements an edge, is the source. The target halves get the counts of
  // each case: the node at the first half's count moves onto the vertex.
  struct Case {
    char const* name;
    int first, second;
    double move;
    bool far, smoothing;
  } const cases[] = {
      {"two of five", 2, 3, 0.1, false, false},
      {"three of five", 3, 2, 0.1, false, false},
      {"one of five", 1, 4, 0.3, true, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Swept s(mms_CubeWithSixVertexTop(), 0.2, 2, true);
    ASSERT_TRUE(s.Ready()) << s.steps;
    ASSERT_NEAR(s.region->SourceFaces()->Face(0)->Centroid().Z(), 0.0, 1e-9);
    gml_VertexGI const* middle = s.solid.VertexAt(0.5, 0, 1);
    int entry = -1;
    for (std::size_t i = 0; i < s.region->VertexMap().size(); ++i)
      if (s.region->VertexMap()[i]._target == middle) entry = int(i);
    ASSERT_GE(entry, 0);
    ASSERT_EQ(s.region->VertexMap()[std::size_t(entry)]._source, nullptr);
    s.BuildStrips();
    mms_SideFaceStrip const* strip = s.StripOf(s.solid.FaceNear(0.5, 0, 0.5));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->_numElements, 5);
    ASSERT_EQ(strip->_targetCurve.NumCoedges(), 2);
    // The halves get the case's counts in the target curve's order.
    dns_GetDensity(strip->_targetCurve.GetCoedge(0))->SetIntproNumElem(c.first);
    dns_GetDensity(strip->_targetCurve.GetCoedge(1))->SetIntproNumElem(c.second);
    int const node = strip->_targetNodes[std::size_t(c.first)];
    gsl_Point const before = s.SweptNode(node);
    std::unique_ptr<msh_DVertex> placed =
        s.region->PlaceNodeOnSideVertex(s.source.get(), s.swept.get(), entry, s.N, s.offsets.data());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->NodeIndex(), node);
    EXPECT_EQ(placed->GVertex(), middle);
    EXPECT_EQ(s.region->VertexMap()[std::size_t(entry)]._node, node);
    EXPECT_LT(s.SweptNode(node).Distance(middle->Point()), 1e-6);
    EXPECT_NEAR(before.Distance(middle->Point()), c.move, 1e-6);
    EXPECT_EQ(s.region->VertexMap()[std::size_t(entry)]._movedFar, c.far);
    EXPECT_EQ(s.region->NeedsSmoothing(), c.smoothing);
  }
}

TEST(mms_MRSweep2DStrips, SweptVerticesOfAPathChainOfThreeEdges) {
  // The path edge at (0, 0) runs as three edges of 2, 3 and 1 elements.
  Swept s(mms_SplitPathPrism(), 0.25, 6, true);
  ASSERT_TRUE(s.Ready()) << s.steps;
  ASSERT_EQ(s.n, 6);
  s.BuildStrips();
  std::unique_ptr<msh_DVertexArray> vertices = s.BuildVertices();
  ASSERT_NE(vertices, nullptr);
  gml_VertexGI const* bottom = s.solid.VertexAt(0, 0, 0);
  msh_DVertex const* base = s.source->GetDiscreteVertex(bottom);
  ASSERT_NE(base, nullptr);
  int const node = base->NodeIndex();
  struct Expect {
    double z;
    int layer;
  } const expected[] = {{1.0 / 3.0, 2}, {5.0 / 6.0, 5}, {1.0, 6}};
  for (Expect const& e : expected) {
    SCOPED_TRACE(e.z);
    gml_VertexGI const* v = s.solid.VertexAt(0, 0, e.z);
    ASSERT_NE(v, nullptr);
    msh_DVertex const* d = vertices->Find(v);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->NodeIndex(), node + e.layer * s.N);
  }
  // Every source discrete vertex is copied, every target vertex has one.
  for (int i = 0; i < s.source->Dvl()->NumDEntities(); ++i) {
    msh_DVertex const& d = s.source->Dvl()->Get(i);
    ASSERT_NE(vertices->Find(d.GVertex()), nullptr);
    EXPECT_EQ(vertices->Find(d.GVertex())->NodeIndex(), d.NodeIndex());
  }
  for (mms_SweepVertexPair const& pair : s.region->VertexMap()) {
    ASSERT_NE(vertices->Find(pair._target), nullptr);
    if (pair._source) {
      int const under = s.source->GetDiscreteVertex(pair._source)->NodeIndex();
      EXPECT_EQ(vertices->Find(pair._target)->NodeIndex(), under + s.n * s.N);
    }
  }
  EXPECT_EQ(vertices->NumDEntities(), s.source->Dvl()->NumDEntities() + int(s.region->VertexMap().size()) + 2);
}

TEST(mms_MRSweep2DStrips, SweptVerticesNeedTheSourceVertices) {
  Swept s(mms_SplitPathPrism(), 0.25, 6, true);
  ASSERT_TRUE(s.Ready()) << s.steps;
  s.BuildStrips();
  ASSERT_NE(s.BuildVertices(), nullptr);
  // Without the source's discrete vertices the target vertices over them
  // have no node.
  s.source->SetDvl(std::make_unique<msh_DVertexArray>());
  EXPECT_EQ(mms_ThrownText([&] { s.BuildVertices(); }), kVertexError);
}

TEST(mms_MRSweep2DStrips, TwoMidEdgeTargetVerticesOnOneNodeAreRefused) {
  // The top's edges y = 0 and y = 1 are split at x = 0.5: two target
  // vertices without a source vertex beneath, each on its own side face.
  Swept s(mms_CubeWithSixVertexTop(), 0.2, 2, true);
  ASSERT_TRUE(s.Ready()) << s.steps;
  s.BuildStrips();
  gml_FaceGI const* const walls[] = {s.solid.FaceNear(0.5, 0, 0.5), s.solid.FaceNear(0.5, 1, 0.5)};
  int sourceNode[2] = {-1, -1};
  for (int w = 0; w < 2; ++w) {
    mms_SideFaceStrip const* strip = s.StripOf(walls[w]);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->_numElements, 5);
    ASSERT_EQ(strip->_targetCurve.NumCoedges(), 2);
    dns_GetDensity(strip->_targetCurve.GetCoedge(0))->SetIntproNumElem(2);
    dns_GetDensity(strip->_targetCurve.GetCoedge(1))->SetIntproNumElem(3);
    // Target node 2 lies over source node m - 2.
    sourceNode[w] = strip->_sourceNodes[std::size_t(5 - 2)];
  }
  int sourceless = 0;
  for (mms_SweepVertexPair const& pair : s.region->VertexMap()) sourceless += pair._source ? 0 : 1;
  ASSERT_EQ(sourceless, 2);

  // Numbered consistently, each takes a node of its own.
  {
    std::unique_ptr<msh_DVertexArray> vertices = s.BuildVertices();
    ASSERT_NE(vertices, nullptr);
    msh_DVertex const* a = vertices->Find(s.solid.VertexAt(0.5, 0, 1));
    msh_DVertex const* b = vertices->Find(s.solid.VertexAt(0.5, 1, 1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->NodeIndex(), b->NodeIndex());
  }

  // Offsets that send both source nodes to one swept node give both
  // vertices that node: refused.
  s.offsets[std::size_t(sourceNode[1])] = unsigned(sourceNode[0] + s.N - sourceNode[1]);
  s.BuildStrips();
  EXPECT_EQ(s.StripOf(walls[0])->_targetNodes[2], s.StripOf(walls[1])->_targetNodes[2]);
  EXPECT_EQ(mms_ThrownText([&] { s.BuildVertices(); }), kVertexError);
}
