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
#include "mms_SweptMeshChecks.h"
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
    steps = mms_ThrownText([&] { mesh.reset(region->GenerateMesh()); });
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
  EXPECT_EQ(mms_ThrownText([&] { m.mesh.reset(m.region->GenerateMesh()); }),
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
}
