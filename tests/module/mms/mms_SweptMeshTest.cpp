// Swept mesh generation of the swept cell region, end to end through the
// mesh generator's steps: layers of nodes, hexahedra and wedges, and the
// discrete vertices, coedges, faces and cell that tie the mesh to the cell.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <memory>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_MRSweep2D.h"
#include "mms_Sweep2DFixtures.h"
#include "mms_SweepDriver.h"
#include "mms_SweepNeighbours.h"
#include "mms_SweptMeshChecks.h"
#include "mms_UniformSweepProbe.h"
#include "mms_ThrownText.h"

namespace {

// A region taken through the mesh generator's steps and meshed.
struct Meshed {
  // With `up` the sweep runs from the end face at the lower z; with
  // `topology` the cell's mesh controls ask for it.
  Meshed(mms_SweepSolid s, double size, int layers, bool up = false, int topology = 0) : solid(std::move(s)) {
    cax_MeshControls controls;
    controls.SetAlgorithm(2);
    controls.SetTopology(topology);
    gml_SetMeshControlData(solid.cell, controls);
    region = std::make_unique<mms_MRSweep2D>(solid.cell, false);
    if (up && region->IsValid() &&
        region->SourceFaces()->Face(0)->Centroid().Z() > region->TargetFaces()->Face(0)->Centroid().Z()) {
      region->SwapSourceAndTarget();
      region->ClearEndCurves();
      region->SetEndCurves();
    }
    mms_SweepDriverOptions options;
    options.elementSize = size;
    options.pathDensity = layers;
    steps = mms_RunSweepSteps(*region, options);
  }
  // Meshes the region; false with the thrown text in `steps` on failure.
  bool Generate() {
    if (!steps.empty()) return false;
    steps = mms_ThrownText([&] { mesh = region->GenerateMesh(); });
    if (steps == "<nothing thrown>") steps.clear();
    return steps.empty() && mesh;
  }
  std::string Check(double sizeFraction = 0.0) const {
    mms_SweptMeshExpectation expect;
    expect.sizeFraction = sizeFraction;
    return mms_CheckSweptMesh(*mesh, solid.cell, expect);
  }
  // The discrete face of the face in the mesh.
  msh_DFace const* DFace(gml_FaceGI const* face) const { return mesh->FindDFace(face); }
  // The source elements: those of the source faces' discrete faces.
  int SourceElements() const {
    int count = 0;
    for (gml_FaceGI const* f : region->SourceFaces()->Faces())
      if (msh_DFace const* d = DFace(f)) count += int(d->Elements().size());
    return count;
  }
  gsl_Point Node(int node) const {
    double const* p = mesh->ConstGetNodeData().Coords(node);
    return {p[0], p[1], p[2]};
  }

  mms_SweepSolid solid;
  std::unique_ptr<mms_MRSweep2D> region;
  std::string steps;
  std::unique_ptr<msh_Mesh> mesh;
};

// The discrete vertices and coedges of the face's boundary, as a meshed
// neighbour carries them.
void AddBoundaryTopology(msh_Mesh& mesh, gml_FaceGI const* face) {
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  bme_ElementData const& elements = mesh.ConstGetElementData();
  auto point = [&](int k) { return gsl_Point(nodes.Coords(k)[0], nodes.Coords(k)[1], nodes.Coords(k)[2]); };
  auto dvl = std::make_unique<msh_DVertexArray>();
  for (gml_VertexGI const* v : face->Vertices())
    for (int k = 0; k < nodes.NumNodes(); ++k)
      if (point(k).Distance(v->Point()) < 1e-9) dvl->Append(std::make_unique<msh_DVertex>(k, v));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  for (gml_CoedgeGI const* c : face->Coedges()) {
    std::vector<std::pair<double, int>> along;
    for (int k = 0; k < nodes.NumNodes(); ++k) {
      double t = 0.0;
      if (c->Edge()->DistanceTo(point(k)) < 1e-9) {
        c->Edge()->ClosestPoint(point(k), &t);
        along.emplace_back(c->Sense() ? t : -t, k);
      }
    }
    std::sort(along.begin(), along.end());
    msh_DCoedge* d = dcel->Append(std::make_unique<msh_DCoedge>(c));
    for (auto const& a : along) d->Nodes().push_back(a.second);
    for (std::size_t i = 0; i + 1 < d->Nodes().size(); ++i)
      for (int e = 0; e < elements.NumElements(); ++e) {
        int const* r = elements.Connectivity(e);
        int const n = elements.Topology(e).NumNodes();
        if (std::count(r, r + n, d->Nodes()[i]) && std::count(r, r + n, d->Nodes()[i + 1])) {
          d->Elements().push_back(e);
          break;
        }
      }
    d->ResetEdgeCodes(elements);
  }
  mesh.SetDvl(std::move(dvl));
  mesh.SetDcel(std::move(dcel));
}

}  // namespace

TEST(mms_SweptMesh, SolidsTakeTheLayersInTheirNodeOrder) {
  int const quad[4] = {10, 11, 12, 13};
  int hex[8];
  mms_MRSweep2D::MakeHexConnectivity(hex, quad, 200, 100, true);
  EXPECT_EQ(std::vector<int>(hex, hex + 8), (std::vector<int>{210, 211, 212, 213, 310, 311, 312, 313}));
  mms_MRSweep2D::MakeHexConnectivity(hex, quad, 200, 100, false);
  EXPECT_EQ(std::vector<int>(hex, hex + 8), (std::vector<int>{310, 311, 312, 313, 210, 211, 212, 213}));
  int const tri[3] = {4, 5, 6};
  int wedge[6];
  mms_MRSweep2D::MakeWedgeConnectivity(wedge, tri, 20, 10, true);
  EXPECT_EQ(std::vector<int>(wedge, wedge + 6), (std::vector<int>{24, 25, 26, 34, 35, 36}));
  mms_MRSweep2D::MakeWedgeConnectivity(wedge, tri, 20, 10, false);
  EXPECT_EQ(std::vector<int>(wedge, wedge + 6), (std::vector<int>{34, 35, 36, 24, 25, 26}));
}

// The element catalogue numbers the solids' edges and faces as the sweeps
// write them: the vertical edge at each source corner joins the corner to
// its image, face 1 and 2 are the two halves of the node list and the face
// over source edge k is face k + 2.
TEST(mms_SweptMesh, TheCatalogueNumbersTheSweptEdgesAndFaces) {
  struct Case {
    char const* type;
    int corners;
  };
  for (Case c : {Case{"C3D8R", 4}, Case{"C3D6", 3}}) {
    SCOPED_TRACE(c.type);
    shp_Topology const* t = shp_Topology::Find(c.type);
    ASSERT_NE(t, nullptr);
    for (int p = 0; p < c.corners; ++p) {
      int const edge = mms_MRSweep2D::VerticalEdgeNumber(c.corners, p);
      ASSERT_GE(edge, 1);
      unsigned char const* en = t->EdgeNodes(edge - 1);
      EXPECT_EQ(std::min(en[0], en[1]), p);
      EXPECT_EQ(std::max(en[0], en[1]), p + c.corners);
      // The face over source edge p (from corner p to the next) holds both
      // corners in both layers.
      int const face = p + 3;
      ASSERT_LE(face, t->NumFaces());
      std::vector<int> nodes(t->FaceNodes(face - 1), t->FaceNodes(face - 1) + t->NumFaceNodes(face - 1));
      std::sort(nodes.begin(), nodes.end());
      int const q = (p + 1) % c.corners;
      std::vector<int> want = {p, q, p + c.corners, q + c.corners};
      std::sort(want.begin(), want.end());
      EXPECT_EQ(nodes, want);
    }
    for (int half = 0; half < 2; ++half) {
      std::vector<int> nodes(t->FaceNodes(half), t->FaceNodes(half) + t->NumFaceNodes(half));
      for (int n : nodes) EXPECT_EQ(n / c.corners, half);
    }
    EXPECT_EQ(mms_MRSweep2D::VerticalEdgeNumber(c.corners, c.corners), 0);
  }
  EXPECT_EQ(mms_MRSweep2D::VerticalEdgeNumber(4, 0), 12);
  EXPECT_EQ(mms_MRSweep2D::VerticalEdgeNumber(4, 1), 9);
  EXPECT_EQ(mms_MRSweep2D::VerticalEdgeNumber(3, 0), 7);
  EXPECT_EQ(mms_MRSweep2D::VerticalEdgeNumber(5, 0), 0);
}

TEST(mms_SweptMesh, APrismMeshesByTranslationOnce) {
  cmdC_GetWIP()->ClearRecords();
  Meshed m(mms_SquarePrism(), 0.25, 4);
  ASSERT_TRUE(m.Generate()) << m.steps;
  std::vector<cow_String> const milestones = cmdC_GetWIP()->Texts(wip_Record::MILESTONE);
  EXPECT_EQ(std::count(milestones.begin(), milestones.end(), cow_String("Generating swept mesh...")), 1);
  EXPECT_EQ(m.region->Mesh(), m.mesh.get());
  EXPECT_EQ(m.mesh->TypeId(), msh_Mesh3D::ClassTypeId);
  EXPECT_EQ(m.mesh->NumElements(), 16 * 4);
  EXPECT_EQ(m.mesh->NumNodes(), 25 * 5);
  EXPECT_EQ(m.Check(), "");
  // Each path coedge names one vertical edge of its hexahedra, with a node
  // a layer and an element a layer.
  int paths = 0;
  for (int i = 0; i < m.mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& d = m.mesh->Dcel()->Get(i);
    if (!m.region->IsCoedgeInSweepPath(d.GCoedge())) continue;
    ++paths;
    ASSERT_EQ(d.Elements().size(), 4u);
    ASSERT_EQ(d.Nodes().size(), 5u);
    for (signed char code : d.EdgeCodes()) {
      EXPECT_EQ(code, d.EdgeCodes()[0]);
      EXPECT_GE(code, 9);
      EXPECT_LE(code, 12);
    }
    for (std::size_t k = 1; k < d.Elements().size(); ++k) EXPECT_EQ(std::abs(d.Elements()[k] - d.Elements()[k - 1]), 16);
  }
  EXPECT_EQ(paths, 4);
}

TEST(mms_SweptMesh, ARegionWithoutPathSeedsMakesNothing) {
  mms_SweepSolid prism = mms_SquarePrism();
  mms_UseAdvancingFront(prism.cell);
  mms_MRSweep2D region(prism.cell, false);
  ASSERT_TRUE(region.IsValid());
  cmdC_GetWIP()->ClearRecords();
  EXPECT_EQ(region.GenerateMesh(), nullptr);
  EXPECT_EQ(region.Mesh(), nullptr);
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::MILESTONE).size(), 1u);
}

TEST(mms_SweptMesh, LayersFollowThePathSeeds) {
  // One quadrilateral over three layers of a prism 6 high.
  Meshed m(mms_SquarePrism(6.0), 1.0, 3, true);
  ASSERT_TRUE(m.Generate()) << m.steps;
  ASSERT_EQ(m.mesh->NumNodes(), 16);
  ASSERT_EQ(m.mesh->NumElements(), 3);
  bme_ElementData const& elements = m.mesh->ConstGetElementData();
  ASSERT_EQ(elements.NumClasses(), 1);
  EXPECT_STREQ(elements.Class(0).GetElemType(), "C3D8R");
  int const* layer1 = elements.Connectivity(1);
  std::vector<int> nodes(layer1, layer1 + 8);
  std::sort(nodes.begin(), nodes.end());
  EXPECT_EQ(nodes, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
  std::vector<double> const& seeds = m.region->PathSeedPositions();
  ASSERT_EQ(seeds.size(), 12u);
  EXPECT_NEAR(seeds[2], 0.0, 1e-9);
  EXPECT_NEAR(seeds[11], 6.0, 1e-9);
  for (int s = 0; s < 4; ++s) {
    gsl_Point const p = m.Node(s), q = m.Node(s + 8);
    EXPECT_NEAR(q.Z() - p.Z(), 4.0, 1e-6);
    EXPECT_NEAR(q.X(), p.X(), 1e-6);
    EXPECT_NEAR(q.Y(), p.Y(), 1e-6);
  }
  EXPECT_EQ(m.Check(), "");
}

// Prisms, a tube, a cylinder swept from triangles and a cube with two
// source faces: every mesh passes the checker, with source elements times
// layers solids.
TEST(mms_SweptMesh, EveryFixtureMeshesSoundly) {
  struct Case {
    char const* name;
    mms_SweepSolid (*make)();
    double size;
    int layers;
    int topology;
    char const* type;
  };
  Case const cases[] = {
      {"square", [] { return mms_SquarePrism(); }, 0.2, 3, 0, "C3D8R"},
      {"L", mms_LPrism, 0.5, 4, 0, nullptr},
      {"hexagon", [] { return mms_NGonPrism(6); }, 0.3, 2, 0, nullptr},
      {"tube", mms_Tube, 0.4, 3, 0, nullptr},
      {"cylinder of wedges", mms_ExtrudedCylinder, 0.4, 5, 6, "C3D6"},
      {"two source faces", mms_CubeWithSplitBottom, 0.25, 3, 0, nullptr},
      {"path of three edges", mms_SplitPathPrism, 0.25, 6, 0, nullptr},
      {"target vertices inside side faces", mms_CubeWithSixVertexTop, 0.25, 4, 0, nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Meshed m(c.make(), c.size, c.layers, true, c.topology);
    ASSERT_TRUE(m.Generate()) << m.steps;
    EXPECT_EQ(m.Check(), "");
    ASSERT_GT(m.SourceElements(), 0);
    EXPECT_EQ(m.mesh->NumElements(), m.SourceElements() * c.layers);
    if (c.type) {
      bme_ElementData const& elements = m.mesh->ConstGetElementData();
      ASSERT_EQ(elements.NumClasses(), 1);
      EXPECT_STREQ(elements.Class(0).GetElemType(), c.type);
    }
    EXPECT_FALSE(m.region->WedgesInHexRegion());
  }
}

TEST(mms_SweptMesh, AMedialAxisSourceSweepsToo) {
  mms_SweepSolid prism = mms_LPrism();
  mms_MRSweep2D region(prism.cell, false);
  mms_SweepDriverOptions options;
  options.elementSize = 0.5;
  options.pathDensity = 3;
  ASSERT_EQ(mms_RunSweepSteps(region, options), "");
  ASSERT_TRUE(region.MeshSourceWithMedialAxis());
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, prism.cell), "");
  EXPECT_EQ(mesh->NumElements() % 3, 0);
}

TEST(mms_SweptMesh, MixedSourcesGiveWedgesThenHexahedra) {
  mms_SweepSolid prism = mms_SquarePrism();
  cax_MeshControls controls;
  controls.SetTopology(7);
  gml_SetMeshControlData(prism.cell, controls);
  mms_MRSweep2D region(prism.cell, false);
  region.SetIntProPathDensity(2);
  bme_ElementData source;
  source.AddClass(bme_ElementClass::ConstructObject(1, "S3", std::vector<int>{0, 1, 2}));
  source.AddClass(bme_ElementClass::ConstructObject(1, "S4R", std::vector<int>{1, 3, 4, 2}));
  std::unique_ptr<bme_ElementData> swept = region.BuildSweptElements(&source, 5);
  ASSERT_TRUE(swept);
  ASSERT_EQ(swept->NumClasses(), 2);
  EXPECT_STREQ(swept->Class(0).GetElemType(), "C3D6");
  EXPECT_STREQ(swept->Class(1).GetElemType(), "C3D8R");
  EXPECT_EQ(swept->Class(0).NumElements(), 2);
  EXPECT_EQ(swept->Class(1).NumElements(), 2);
  // Layer-major within each class.
  EXPECT_EQ(std::vector<int>(swept->Class(0).Connectivity(1), swept->Class(0).Connectivity(1) + 6),
            (std::vector<int>{5, 6, 7, 10, 11, 12}));
  EXPECT_EQ(std::vector<int>(swept->Class(1).Connectivity(0), swept->Class(1).Connectivity(0) + 8),
            (std::vector<int>{1, 3, 4, 2, 6, 8, 9, 7}));
  EXPECT_TRUE(region.WedgesInHexRegion());
  // Other shapes make nothing.
  bme_ElementData lines;
  lines.AddClass(bme_ElementClass::ConstructObject(1, "B21", std::vector<int>{0, 1}));
  EXPECT_FALSE(region.BuildSweptElements(&lines, 2));
}

TEST(mms_SweptMesh, PathChainsOfOtherCountsAreRefused) {
  Meshed m(mms_SquarePrism(), 0.25, 4, true);
  ASSERT_TRUE(m.steps.empty()) << m.steps;
  // One vertical edge carries five elements, the others four.
  gml_EdgeGI const* edge = nullptr;
  for (unsigned i = 0; i < m.region->NumPathChains() && !edge; ++i)
    if (msh_PolyCurve const* chain = m.region->PathChain(i)) edge = chain->GetCoedge(0)->Edge();
  ASSERT_NE(edge, nullptr);
  mms_SetPropagatedCount(edge, 5);
  EXPECT_EQ(mms_ThrownText([&] { m.mesh = m.region->GenerateMesh(); }),
            "mms_MRUniformSweep2D:Error: inconsistent seeds on sweep paths.");
  EXPECT_EQ(m.region->Mesh(), nullptr);
}

TEST(mms_SweptMesh, TheTargetFaceHoldsTheLastLayer) {
  Meshed m(mms_SquarePrism(), 1.0 / 9.0, 3, true);
  ASSERT_TRUE(m.Generate()) << m.steps;
  ASSERT_EQ(m.mesh->NumNodes(), 400);
  msh_DFace const* target = m.DFace(m.region->TargetFaces()->Face(0));
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(target->Elements().size(), 81u);
  ASSERT_EQ(target->Nodes().size(), 100u);
  EXPECT_EQ(target->Elements()[5], 167);
  EXPECT_EQ(target->FaceCodes()[5], m.region->ElementOrientation()[5] == 1 ? 2 : 1);
  EXPECT_EQ(target->Nodes()[7], 307);
  EXPECT_EQ(m.Check(), "");
}

TEST(mms_SweptMesh, AClosedSideFaceGetsAStripOfEveryLayer) {
  Meshed m(mms_ExtrudedCylinder(), 2.0 * M_PI / 24.0, 4, true);
  ASSERT_TRUE(m.Generate()) << m.steps;
  ASSERT_EQ(m.region->SideFaces()->NumFaces(), 1);
  msh_DFace const* side = m.DFace(m.region->SideFaces()->Face(0));
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->Nodes().size(), 24u * 5u);
  EXPECT_EQ(side->Elements().size(), 96u);
  EXPECT_EQ(m.Check(), "");
  // Built again on its own, after the association freed the strips' lists.
  std::unique_ptr<msh_Mesh2D> source = m.region->MeshSourceFaces();
  std::unique_ptr<msh_Mesh3D> swept = m.region->BuildSweptMesh(source.get());
  ASSERT_TRUE(swept);
  int const N = source->NumNodes();
  std::vector<unsigned> const offsets(static_cast<std::size_t>(N), unsigned(N));
  msh_DFaceArray again;
  m.region->BuildSideDiscreteFaces(&swept->GetNodeData(), &again, source.get(), swept.get(), nullptr, N,
                                   offsets.data());
  ASSERT_EQ(again.NumDEntities(), 1);
  EXPECT_EQ(again.Get(0).Nodes(), side->Nodes());
  EXPECT_EQ(again.Get(0).Elements(), side->Elements());
}

// Constant sweep.

TEST(mms_SweptMesh, AConstantSweepTurnsTheSectionWithThePath) {
  Meshed m(mms_QuarterTorus(), 0.15, 6);
  ASSERT_TRUE(m.Generate()) << m.steps;
  EXPECT_EQ(m.region->NodePlacement(), 0);
  int const n = m.region->PathDensity();
  ASSERT_GT(n, 1);
  int const N = m.mesh->NumNodes() / (n + 1);
  ASSERT_EQ(N * (n + 1), m.mesh->NumNodes());
  // Turning about the torus axis keeps each node's height and distance
  // from the axis; the last layer lies on the target disk.
  for (int layer = 1; layer <= n; ++layer)
    for (int j = 0; j < N; ++j) {
      gsl_Point const p = m.Node(j), q = m.Node(layer * N + j);
      ASSERT_NEAR(q.Z(), p.Z(), 1e-4) << layer << " " << j;
      ASSERT_NEAR(std::hypot(q.X(), q.Y()), std::hypot(p.X(), p.Y()), 1e-4) << layer << " " << j;
    }
  gml_FaceGI const* target = m.region->TargetFaces()->Face(0);
  for (int j = 0; j < N; ++j) EXPECT_LT(target->DistanceTo(m.Node(n * N + j)), 1e-5);
  EXPECT_EQ(m.Check(0.01), "");
  // The node at the frame's origin follows the path seeds exactly.
  std::vector<double> const& seeds = m.region->PathSeedPositions();
  gsl_Point const origin(seeds[0], seeds[1], seeds[2]);
  int at = -1;
  for (int j = 0; j < N && at < 0; ++j)
    if (m.Node(j).Distance(origin) < 1e-9) at = j;
  ASSERT_GE(at, 0);
  for (int layer = 1; layer < n; ++layer) {
    gsl_Point const seed(seeds[3 * std::size_t(layer)], seeds[3 * std::size_t(layer) + 1],
                         seeds[3 * std::size_t(layer) + 2]);
    EXPECT_LT(m.Node(layer * N + at).Distance(seed), 1e-6) << layer;
  }
}

TEST(mms_SweptMesh, ATubeFaceTakesItsFramePointsAThirdAround) {
  Meshed m(mms_ExtrudedCylinder(), 0.4, 3);
  ASSERT_TRUE(m.steps.empty()) << m.steps;
  mms_SweepFrame frame;
  ASSERT_TRUE(m.region->InitFrameOnSingleSideFace(frame));
  EXPECT_EQ(frame._firstFace, frame._secondFace);
  EXPECT_TRUE(frame._firstAlongV);
  auto angle = [](gsl_Point const& p) { return std::atan2(p.Y(), p.X()); };
  auto turn = [&](gsl_Point const& p) { return std::remainder(angle(p) - angle(frame._origin), 2.0 * M_PI); };
  // A third ahead and a third behind, round the seam.
  EXPECT_NEAR(std::fabs(turn(frame._firstPoint)), 2.0 * M_PI / 3.0, 1e-6);
  EXPECT_NEAR(std::fabs(turn(frame._secondPoint)), 2.0 * M_PI / 3.0, 1e-6);
  EXPECT_NEAR(turn(frame._firstPoint), -turn(frame._secondPoint), 1e-6);
  EXPECT_NEAR(frame._firstPoint.Z(), frame._origin.Z(), 1e-9);
  EXPECT_NEAR(frame._firstOffsetV, 0.0, 1e-12);
  EXPECT_TRUE(mms_MRSweep2D::FrameSpans(frame._origin, frame._firstPoint, frame._secondPoint));
}

TEST(mms_SweptMesh, ARejectedFrameIsRetriedOnceHalfARangeAcross) {
  // Across the outer wall of the tube from its seam the far end is the
  // seam again: that first point is rejected and taken half way round;
  // the inner wall's point then lies on the same line, and the chain fails.
  Meshed m(mms_Tube(), 0.4, 2);
  ASSERT_TRUE(m.steps.empty()) << m.steps;
  gml_FaceGI const *outer = nullptr, *inner = nullptr;
  for (gml_FaceGI const* f : m.region->SideFaces()->Faces())
    (f->DistanceTo(gsl_Point(2, 0, 0.5)) < 1e-6 ? outer : inner) = f;
  ASSERT_NE(outer, inner);
  msh_PolyCurve const* chain = nullptr;
  for (unsigned i = 0; i < m.region->NumPathChains() && !chain; ++i)
    if (m.region->PathChain(i) && m.region->PathChain(i)->GetCoedge(0)->Face() == outer) chain = m.region->PathChain(i);
  ASSERT_NE(chain, nullptr);
  mms_SweepFrame frame;
  EXPECT_FALSE(m.region->InitFrameOnFaces(frame, outer, inner, chain, true));
  gsl_Point const origin = frame._origin;
  EXPECT_NEAR(frame._firstPoint.Distance(gsl_Point(-origin.X(), -origin.Y(), origin.Z())), 0.0, 1e-6);
  EXPECT_NEAR(std::fabs(frame._firstOffsetU), M_PI, 1e-6);
  for (double c : {frame._firstPoint.X(), frame._firstPoint.Y(), frame._secondPoint.X(), frame._secondPoint.Y()})
    EXPECT_TRUE(std::isfinite(c));
}

TEST(mms_SweptMesh, APlanarSecondFaceTakesTheTranslatedPoint) {
  Meshed m(mms_SquarePrism(), 0.25, 4, true);
  ASSERT_TRUE(m.steps.empty()) << m.steps;
  gml_FaceGI const* wallX = m.solid.FaceNear(0, 0.5, 0.5);
  gml_FaceGI const* wallY = m.solid.FaceNear(0.5, 0, 0.5);
  msh_PolyCurve const* chain = nullptr;
  for (unsigned i = 0; i < m.region->NumPathChains() && !chain; ++i) {
    msh_PolyCurve const* c = m.region->PathChain(i);
    if (c && c->GetCoedge(0)->Face() == wallX && c->StartPosition().Distance(gsl_Point(0, 0, c->StartPosition().Z())) < 1e-9)
      chain = c;
  }
  ASSERT_NE(chain, nullptr);
  mms_SweepFrame frame;
  ASSERT_TRUE(m.region->InitFrameOnFaces(frame, wallX, wallY, chain, m.region->IsSourceVertex(chain->StartVertex())));
  EXPECT_LT(frame._secondPoint.Distance(gsl_Point(1, 0, frame._origin.Z())), 1e-9);
  gsl_Point const X(0, 0, 0.5);
  double u = 0.0, v = 0.0;
  wallX->ClosestPoint(X, &u, &v);
  gsl_Point const Q = wallX->PointAt(u + frame._firstOffsetU, v + frame._firstOffsetV);
  gsl_Point placed;
  m.region->PlaceOnPlanarFace(frame, X, Q, placed, 2);
  EXPECT_LT(placed.Distance(gsl_Point(1, 0, 0.5)), 1e-9);
  // Frame coordinates: the origin is (0, 0, 0) in its own frame.
  mms_MRSweep2D::SetFrameAxes(frame, frame._origin, frame._firstPoint, frame._secondPoint);
  msh_NodeData nodes;
  nodes.Append(frame._origin.X(), frame._origin.Y(), frame._origin.Z(), 0);
  nodes.Append(frame._secondPoint.X(), frame._secondPoint.Y(), frame._secondPoint.Z(), 0);
  double c1[2], c2[2], c3[2];
  m.region->ComputeLocalCoordinates(&nodes, frame, c1, c2, c3);
  EXPECT_NEAR(std::fabs(c1[0]) + std::fabs(c2[0]) + std::fabs(c3[0]), 0.0, 1e-12);
  EXPECT_NEAR(std::hypot(c1[1], c2[1], c3[1]), 1.0, 1e-12);
  EXPECT_NEAR(c3[1], 0.0, 1e-12);
}

TEST(mms_SweptMesh, ADegenerateFrameThrowsInsteadOfMakingNaN) {
  char const* const kNoFrame = "Error: cannot generate a constant sweep mesh";
  Meshed m(mms_QuarterTorus(), 0.2, 4);
  ASSERT_TRUE(m.steps.empty()) << m.steps;
  mms_SweepFrame frame;
  ASSERT_TRUE(m.region->InitSweepFrame(frame));
  // No offsets: the frame's first point is the path point itself.
  mms_SweepFrame flat = frame;
  flat._firstOffsetU = flat._firstOffsetV = 0.0;
  std::vector<double> const& seeds = m.region->PathSeedPositions();
  gsl_Point const X(seeds[3], seeds[4], seeds[5]);
  EXPECT_EQ(mms_ThrownText([&] { m.region->MoveFrameToLayer(flat, X, 1); }), kNoFrame);
  // Axes that span nothing.
  mms_SweepFrame zero;
  msh_NodeData nodes;
  nodes.Append(1, 2, 3, 0);
  double c[3];
  EXPECT_EQ(mms_ThrownText([&] { m.region->ComputeLocalCoordinates(&nodes, zero, c, c + 1, c + 2); }), kNoFrame);
  EXPECT_FALSE(mms_MRSweep2D::FrameSpans(gsl_Point(0, 0, 0), gsl_Point(0, 0, 0), gsl_Point(1, 0, 0)));
  EXPECT_FALSE(mms_MRSweep2D::FrameSpans(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0), gsl_Point(2, 0, 0)));
  EXPECT_TRUE(mms_MRSweep2D::FrameSpans(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0), gsl_Point(1, 1e-3, 0)));
  // The region's own frame moves soundly.
  mms_SweepFrame moving = frame;
  m.region->MoveFrameToLayer(moving, X, 1);
  for (gsl_Vector const* axis : {&moving._axis1, &moving._axis2, &moving._axis3})
    EXPECT_NEAR(axis->Length(), 1.0, 1e-9);
}

// Errors of the association.

TEST(mms_SweptMesh, TheAssociationNamesWhatItCannotPlace) {
  Meshed m(mms_SquarePrism(), 0.5, 2, true);
  ASSERT_TRUE(m.steps.empty()) << m.steps;
  std::unique_ptr<msh_Mesh2D> source = m.region->MeshSourceFaces();
  ASSERT_TRUE(source);
  msh_Mesh3D swept(0, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>());
  msh_DCoedge loose(nullptr);
  EXPECT_EQ(mms_ThrownText([&] { m.region->PlaceNodesOnSeeds(&swept, &loose); }),
            "mms_MRUniformSweep2D:Error: invalid discrete coedge found");
  // A coedge without seeds of its own: a fresh solid's.
  mms_SweepSolid other = mms_SquarePrism();
  msh_DCoedge unseeded(other.cell->Faces()[0]->Coedges()[0]);
  EXPECT_EQ(mms_ThrownText([&] { m.region->PlaceNodesOnSeeds(&swept, &unseeded); }),
            "mms_MRUniformSweep2D:Error: invalid discret");
  std::vector<unsigned> offsets(std::size_t(source->NumNodes()), unsigned(source->NumNodes()));
  int entry = -1;
  EXPECT_EQ(mms_ThrownText([&] {
              m.region->FindLayerNodeOfVertex(source.get(), other.VertexAt(0, 0, 0), offsets.data(),
                                              source->NumNodes(), entry);
            }),
            "mms_MRUniformSweep2D:Error: failed to set discrete coedge");
}

// Sweeping from a target whose neighbour is meshed.

TEST(mms_SweptMesh, AMeshedNeighbourBeyondTheTargetTurnsTheSweepRound) {
  mms_TwoCells cells = mms_MakeTwoCells();
  std::unique_ptr<msh_Mesh3D> beside = mms_NeighbourMesh(cells.neighbour, cells.shared, cells.neighbourEnd, mms_NE_Hex, 4);
  AddBoundaryTopology(*beside, cells.shared);
  mms_GiveNeighbourMesh(cells, beside.get());
  mms_UseAdvancingFront(cells.swept);
  mms_MRSweep2D base(cells.swept, false);
  ASSERT_TRUE(base.IsValid());
  std::unique_ptr<mms_MRSweep2D> region(base.MakeRegionFromSource(cells.sweptEnd));
  ASSERT_TRUE(region);
  mms_SweepDriverOptions options;
  options.elementSize = 0.25;
  options.pathDensity = 4;
  ASSERT_EQ(mms_RunSweepSteps(*region, options), "");
  ASSERT_TRUE(region->IsFaceSource(cells.sweptEnd));
  ASSERT_TRUE(region->IsFaceTarget(cells.shared));
  EXPECT_TRUE(region->ShouldSweepFromTarget());
  int const regions = mms_RegionsOn(cells.swept);
  std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(region->Mesh(), mesh.get());
  EXPECT_EQ(mms_RegionsOn(cells.swept), regions);
  // Swept from the shared face: its discrete face comes first, and its
  // nodes are the neighbour's.
  ASSERT_TRUE(mesh->Dfl() && mesh->Dfl()->NumDEntities() > 0);
  EXPECT_EQ(mesh->Dfl()->Get(0).GFace(), cells.shared);
  msh_DFace const* shared = mesh->FindDFace(cells.shared);
  ASSERT_NE(shared, nullptr);
  msh_DFace const* theirs = beside->FindDFace(cells.shared);
  ASSERT_NE(theirs, nullptr);
  ASSERT_EQ(shared->Nodes().size(), theirs->Nodes().size());
  for (int k : shared->Nodes()) {
    double const* p = mesh->ConstGetNodeData().Coords(k);
    double best = 1e9;
    for (int j : theirs->Nodes()) {
      double const* q = beside->ConstGetNodeData().Coords(j);
      best = std::min(best, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
    }
    EXPECT_LT(best, 1e-9);
  }
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, cells.swept), "");
  EXPECT_EQ(mesh->NumElements(), 64);
}

TEST(mms_SweptMesh, EachTargetFaceTakesTheLastLayerOverItsSourceFace) {
  // Both ends of the cube split at x = 0.5; a source mesh of one
  // quadrilateral a half, swept in two layers.
  mms_SweepSolid split = mms_CubeWithSplitEnds();
  std::vector<gml_FaceGI const*> lows, highs, walls;
  for (gml_FaceGI const* f : split.cell->Faces()) {
    double const z = f->Centroid().Z();
    (z < 0.01 ? lows : z > 0.99 ? highs : walls).push_back(f);
  }
  ASSERT_EQ(lows.size(), 2u);
  ASSERT_EQ(highs.size(), 2u);
  auto leftFirst = [](gml_FaceGI const* a, gml_FaceGI const* b) { return a->Centroid().X() < b->Centroid().X(); };
  std::sort(lows.begin(), lows.end(), leftFirst);
  // The target halves listed the other way round.
  std::sort(highs.begin(), highs.end(), [&](gml_FaceGI const* a, gml_FaceGI const* b) { return leftFirst(b, a); });
  mms_UniformSweepProbe region(split.cell);
  region.SetFaces(lows, highs, walls);
  ASSERT_TRUE(region.SetSweepPaths());
  region.BuildVertexMap();
  region.SetIntProPathDensity(2);
  auto sourceNodes = std::make_unique<msh_NodeData>();
  for (double y : {0.0, 1.0})
    for (double x : {0.0, 0.5, 1.0}) sourceNodes->Append(x, y, 0.0, 0);
  auto quads = std::make_unique<bme_ElementData>();
  quads->AddClass(bme_ElementClass::ConstructObject(2, "M3D4", std::vector<int>{0, 1, 4, 3, 1, 2, 5, 4}));
  msh_Mesh2D source(0, std::move(sourceNodes), std::move(quads));
  auto faces = std::make_unique<msh_DFaceArray>();
  for (int half = 0; half < 2; ++half) {
    msh_DFace* d = faces->Append(std::make_unique<msh_DFace>(lows[std::size_t(half)]));
    d->Append(half, 1);
    d->Nodes() = half == 0 ? std::vector<int>{0, 1, 4, 3} : std::vector<int>{1, 2, 5, 4};
  }
  source.SetDfl(std::move(faces));
  auto sweptNodes = std::make_unique<msh_NodeData>();
  for (double z : {0.0, 0.5, 1.0})
    for (double y : {0.0, 1.0})
      for (double x : {0.0, 0.5, 1.0}) sweptNodes->Append(x, y, z, 0);
  msh_Mesh3D swept(0, std::move(sweptNodes), std::make_unique<bme_ElementData>());
  std::vector<unsigned> offsets(6, 6u);
  msh_DFaceArray out;
  region.BuildTargetDiscreteFaces(&swept.GetNodeData(), nullptr, 6, offsets.data(), &out, &source, &swept);
  ASSERT_EQ(out.NumDEntities(), 2);
  for (int i = 0; i < 2; ++i) {
    msh_DFace const& d = out.Get(i);
    SCOPED_TRACE(i);
    int const half = d.GFace() == highs[1] ? 0 : 1;
    EXPECT_EQ(d.GFace(), highs[std::size_t(1 - half)]);
    EXPECT_EQ(d.Elements(), std::vector<int>{half + 2});
    EXPECT_EQ(d.FaceCodes(), std::vector<unsigned char>{1});
    EXPECT_EQ(d.Nodes(), half == 0 ? (std::vector<int>{12, 13, 16, 15}) : (std::vector<int>{13, 14, 17, 16}));
    for (int k : d.Nodes()) EXPECT_EQ(swept.ConstGetNodeData().Kind(k), 1);
  }
}
// Two path chains split at other heights than the layers: the path
// coedges snap onto their vertices and seeds, and the mesh is smoothed.
TEST(mms_SweptMesh, SplitPathsSnapOntoTheirVertices) {
  double const t = 1.0 / 3.0, u = 2.0 / 3.0;
  Meshed m(mms_SewnSweepSolid({{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                               {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                               {{0, 0, 0}, {1, 0, 0}, {1, 0, u}, {1, 0, 1}, {0, 0, 1}, {0, 0, t}},
                               {{1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 0, u}},
                               {{0, 1, 0}, {0, 0, 0}, {0, 0, t}, {0, 0, 1}, {0, 1, 1}}}),
           0.25, 5, true);
  ASSERT_TRUE(m.Generate()) << m.steps;
  EXPECT_TRUE(m.region->NeedsSmoothing());
  for (gsl_Point const& p : {gsl_Point(0, 0, t), gsl_Point(1, 0, u)}) {
    gml_VertexGI const* v = m.solid.VertexAt(p.X(), p.Y(), p.Z());
    ASSERT_NE(v, nullptr);
    msh_DVertex const* d = m.mesh->GetDiscreteVertex(v);
    ASSERT_NE(d, nullptr);
    EXPECT_LT(m.Node(d->NodeIndex()).Distance(p), 1e-6);
  }
  EXPECT_EQ(m.Check(), "");
}
