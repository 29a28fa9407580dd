// The bottom-up general sweep: the side set-up (side picks, rectangle-face
// grid, layer paths, the side mesh and its regular grid), the layer count,
// the choice between the two node placements and the swept mesh with its
// discrete entities and map to part nodes; on a bent duct whose source is
// a picked face mesh and whose sides are picked faces, and on a cube whose
// bottom and walls are picked elements.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bme_FEMList.h"
#include "cmdC_WIP.h"
#include "gme_GenSweepMesh.h"
#include "gme_MeshHits.h"
#include "gme_RegularGrid2D.h"
#include "mms_BUGenSweep2D.h"
#include "mms_BottomUpSweepFixtures.h"
#include "mms_GenSweepFixtures.h"
#include "mms_SweepFixtures.h"
#include "mms_MRTopRect.h"
#include "msh_MeshBuilder.h"
#include "shp_Topology.h"
#include "tst_Geometry.h"
#include "tst_TetVolume.h"
#include "uti_InterruptedException.h"

namespace {

// The smallest corner volume over the hexahedra of the mesh.
double SmallestCornerVolume(msh_Mesh const& mesh) {
  static int const corners[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7},
                                    {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double least = 1e300;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    if (ed.Topology(e).NumCorners() != 8) continue;
    for (auto const& k : corners) {
      int i = int(&k - corners);
      double const* p = nd.Coords(c[i]);
      least = std::min(least, tst_TetVolume6(p, nd.Coords(c[k[0]]), nd.Coords(c[k[1]]), nd.Coords(c[k[2]])));
    }
  }
  return least;
}

class BottomUpSweep : public ::testing::Test {
protected:
  void TearDown() override {
    cmdC_GetWIP()->ClearInterrupt();
    cmdC_GetWIP()->ClearRecords();
  }
};

// The steps the mesh generator takes before the mesh, seed propagation
// aside.
void PrepareRun(mms_BUGenSweep2D& b) {
  b.AutoPartition();
  b.UpdateAfterAutoPartition();
  b.UpdateAfterIntPro();
}

std::unique_ptr<msh_Mesh> RunBuilder(mms_BUGenSweep2D& b) {
  PrepareRun(b);
  return std::unique_ptr<msh_Mesh>(b.GenerateMesh());
}

// A valid builder whose run fails with the failure, success cleared and
// no mesh.
void ExpectRunFails(mms_BUGenSweep2D& b, int failure) {
  ASSERT_TRUE(b.IsValid()) << b.GetFailure();
  std::unique_ptr<msh_Mesh> mesh = RunBuilder(b);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_FALSE(b.Outcome().IsSuccess());
  EXPECT_EQ(b.GetFailure(), failure);
}

}  // namespace

TEST(BottomUpSweepChoice, SecondSweepTakenWithFiveTimesFewerFailures) {
  struct Row {
    int first, second;
    bool take;
  } const rows[] = {{10, 2, false}, {10, 1, true}, {10, 0, true}, {0, 0, true}, {1, 1, false}, {11, 2, true}, {3, 4, false}};
  for (Row const& r : rows) EXPECT_EQ(mms_BUGenSweep2D::TakeSecondSweep(r.first, r.second), r.take) << r.first << " " << r.second;
}

// The duct swept from its picked face mesh along its picked side faces onto
// its far end.
TEST_F(BottomUpSweep, BentDuctFromAPickedFaceMesh) {
  for (int k : {2, 3}) {
    SCOPED_TRACE(k);
    int const layers = 5;
    mms_PickedBentDuct duct(k, layers);
    mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.SideFaces(), duct.target);
    ASSERT_TRUE(b.IsValid()) << b.GetFailure();
    EXPECT_EQ(b.SideFaces().size(), 4u);
    ASSERT_NE(b.UnmeshedSideFaces(), nullptr);
    EXPECT_EQ(b.UnmeshedSideFaces()->Length(), 4);
    EXPECT_FALSE(b.SideMeshFound());
    // One shell round the duct: one layer path along the turn.
    ASSERT_EQ(b.NumLayerPaths(), 1);
    int count = -1;
    EXPECT_EQ(b.GetVirtualPaths(count).size(), 1u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(b.GetGCsForIntPro().size(), 4u);
    cmdC_GetWIP()->ClearRecords();
    std::unique_ptr<msh_Mesh> mesh = RunBuilder(b);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(b.Outcome().IsSuccess());
    EXPECT_EQ(b.NumLayers(), unsigned(layers));
    EXPECT_EQ(mesh->NumElements(), k * k * layers);
    EXPECT_EQ(mesh->NumNodes(), (k + 1) * (k + 1) * (layers + 1));
    EXPECT_GT(SmallestCornerVolume(*mesh), 0.0);
    // The last layer lies on the target face.
    int const n = (k + 1) * (k + 1);
    for (int i = 0; i < n; ++i) {
      double const* p = mesh->ConstGetNodeData().Coords(layers * n + i);
      EXPECT_NEAR(duct.target->DistanceTo(gsl_Point(p[0], p[1], p[2])), 0.0, 1e-6);
    }
    // The source nodes map to their part nodes, every other node to none.
    ASSERT_EQ(b.NumMappedNewNodes(), mesh->NumNodes());
    for (int i = 0; i < mesh->NumNodes(); ++i) {
      int p = b.GetMappingNewNodesToPartNodes()[i];
      if (i >= n) {
        EXPECT_EQ(p, -1);
        continue;
      }
      ASSERT_GE(p, 0);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mesh->ConstGetNodeData().Coords(i)[c], duct.mesh->ConstGetNodeData().Coords(p)[c], 1e-12);
    }
    // Discrete topology: the duct's eight corners, its twelve edges (one
    // coedge each at least), the source, sides and target, and the cell.
    ASSERT_NE(mesh->Dvl(), nullptr);
    EXPECT_EQ(mesh->Dvl()->NumDEntities(), 8);
    ASSERT_NE(mesh->Dfl(), nullptr);
    EXPECT_NE(mesh->FindDFace(duct.source), nullptr);
    EXPECT_NE(mesh->FindDFace(duct.target), nullptr);
    for (gml_FaceGI const* f : duct.sides) EXPECT_NE(mesh->FindDFace(f), nullptr);
    EXPECT_NE(mesh->FindDCell(duct.cell), nullptr);
    ASSERT_NE(mesh->Dcel(), nullptr);
    EXPECT_GE(mesh->Dcel()->NumDEntities(), 12);
    std::vector<cow_String> milestones = cmdC_GetWIP()->Texts(wip_Record::MILESTONE);
    ASSERT_FALSE(milestones.empty());
    EXPECT_EQ(milestones.front().Std(), "Generating swept mesh...");
    cow_List<int> ids;
    b.GetBndr2DElem(ids);
    EXPECT_EQ(ids.Length(), k * k);
  }
}

TEST_F(BottomUpSweep, TargetMeshedAsPreviewGetsNoLastLayerFace) {
  mms_PickedBentDuct duct(2, 3);
  auto* preview = duct.mesh->Dfl()->Append(std::make_unique<msh_DFace>(duct.target));
  preview->SetPreview(true);
  mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.SideFaces(), duct.target);
  ASSERT_TRUE(b.IsValid());
  std::unique_ptr<msh_Mesh> mesh = RunBuilder(b);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->FindDFace(duct.target), nullptr);
}

// A side picked as elements only: no grid, no paths, the layers from the
// regular grid of the side mesh.
TEST_F(BottomUpSweep, SidePickedAsElements) {
  for (int layers : {1, 2, 4}) {
    SCOPED_TRACE(layers);
    mms_ElementDuct duct(2, layers);
    mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.WallElements(), nullptr);
    ASSERT_TRUE(b.IsValid()) << b.GetFailure();
    EXPECT_TRUE(b.SideFaces().empty());
    EXPECT_EQ(b.NumLayerPaths(), 0);
    EXPECT_TRUE(b.SideMeshFound());
    EXPECT_TRUE(b.LayersKnown());
    EXPECT_EQ(b.NumLayers(), unsigned(layers));
    EXPECT_EQ(b.GetNumLayers(), layers);
    std::unique_ptr<msh_Mesh> mesh = RunBuilder(b);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->NumElements(), 4 * layers);
    EXPECT_GT(SmallestCornerVolume(*mesh), 0.0);
    // Every node on the walls is a part node.
    int mapped = 0;
    for (int i = 0; i < b.NumMappedNewNodes(); ++i) mapped += b.GetMappingNewNodesToPartNodes()[i] >= 0;
    EXPECT_EQ(mapped, 9 + 8 * layers);
    cow_List<int> ids;
    b.GetBndr2DElem(ids);
    EXPECT_EQ(ids.Length(), 4 + 8 * layers);
  }
}

// Side elements beyond the rows: the grid does not cover the side mesh.
TEST_F(BottomUpSweep, SideMeshNotCoveredByTheGridFails) {
  mms_ElementDuct duct(3, 3, 1);
  mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.WallElements(), nullptr);
  ASSERT_TRUE(b.IsValid()) << b.GetFailure();
  std::unique_ptr<msh_Mesh> mesh = RunBuilder(b);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_FALSE(b.Outcome().IsSuccess());
}

TEST_F(BottomUpSweep, InvalidSides) {
  mms_PickedBentDuct duct(2, 3);
  {
    auto side = std::make_unique<gdy_CompositeHitSet>();
    side->AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_EDGE_HIT, 116, 1000, 1));
    mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), std::move(side), nullptr);
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.GetFailure(), int(mms_BUSweep2D::InvalidSide));
  }
  {
    // The far end as the side: none of its coedges starts on the source.
    auto side = std::make_unique<gdy_CompositeHitSet>();
    side->AddCompositeHit(
        std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, duct.target->GetGCIndex()));
    mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), std::move(side), nullptr);
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.GetFailure(), int(mms_BUSweep2D::NoLayerPath));
    // The failed builder leaves the face as it found it.
    EXPECT_EQ(mms_GetMeshRegionByType(duct.target, mms_MRT_TopRect), nullptr);
    EXPECT_EQ(mms_GetFirstMeshRegion(duct.target), nullptr);
    EXPECT_EQ(duct.mesh->NumNodes(), 9);
  }
  {
    // An invalid source: nothing of the side is looked at.
    auto source = std::make_unique<gdy_CompositeHitSet>();
    source->AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_CELL_HIT, 116, 1000, 1));
    mms_BUGenSweep2D b(&duct.object, duct.cell, std::move(source), duct.SideFaces(), nullptr);
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.GetFailure(), int(mms_BUSweep2D::InvalidSourceSide));
    EXPECT_TRUE(b.SideFaces().empty());
  }
}

TEST_F(BottomUpSweep, InterruptionWhileMeshingTheSides) {
  mms_PickedBentDuct duct(2, 3);
  mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.SideFaces(), duct.target);
  ASSERT_TRUE(b.IsValid());
  PrepareRun(b);
  cmdC_GetWIP()->ScheduleInterrupt(1);
  EXPECT_THROW(std::unique_ptr<msh_Mesh>(b.GenerateMesh()), uti_InterruptedException);
}

// The duct's outer wall is three times longer than high: its seeds are
// smoothed in passes polled once a face (checks 1 to 4), then each face
// is polled before it is meshed (the fifth check on). Every poll ends the
// run with the interruption, and the part mesh stays as it was.
TEST_F(BottomUpSweep, InterruptionWhileSmoothingOrMeshingTheSides) {
  for (int check = 1; check <= 8; ++check) {
    SCOPED_TRACE(check);
    mms_PickedBentDuct duct(2, 3);
    mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.SideFaces(), duct.target);
    ASSERT_TRUE(b.IsValid());
    PrepareRun(b);
    cmdC_GetWIP()->ScheduleInterrupt(check);
    EXPECT_THROW(std::unique_ptr<msh_Mesh>(b.GenerateMesh()), uti_InterruptedException);
    cmdC_GetWIP()->ClearInterrupt();
    EXPECT_EQ(duct.mesh->NumNodes(), 9);
    EXPECT_EQ(duct.mesh->NumElements(), 4);
  }
}

// The weighted-distance layers of the kernel over the cube's walls: the
// wall nodes take their rows' places and the inner nodes rise with them,
// from the source and from a target layer alike.
TEST(BottomUpSweepKernel, WeightedDistanceLayersFollowTheWalls) {
  int const k = 3, layers = 4;
  mms_ElementDuct duct(k, layers);
  msh_Mesh const* part = duct.mesh.get();
  auto meshOf = [&](gdy_CompositeHitSet const& hits, std::vector<int>& partToNew) {
    bme_FEMElemList elements(part);
    cow_List<int> ids;
    gme_GetElementIdsFromHits(hits, ids);
    for (int i = 0; i < ids.Length(); ++i) elements.AddElem(unsigned(ids[i]));
    bme_FEMFaceList faces(part);
    return std::unique_ptr<msh_Mesh2D>(
        msh_MeshBuilder::BuildMesh2DFirstOrder(part, duct.cell, elements, faces, partToNew));
  };
  std::vector<int> sourceOf, sideOf;
  std::unique_ptr<msh_Mesh2D> source = meshOf(*duct.SourceElements(), sourceOf);
  std::unique_ptr<msh_Mesh2D> side = meshOf(*duct.WallElements(), sideOf);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(side, nullptr);
  std::vector<int> corr(std::size_t(side->NumNodes()), -1);
  std::vector<char> start(std::size_t(side->NumNodes()), 0);
  for (std::size_t p = 0; p < sideOf.size(); ++p)
    if (sideOf[p] >= 0 && sourceOf[p] >= 0) {
      corr[std::size_t(sideOf[p])] = sourceOf[p];
      start[std::size_t(sideOf[p])] = 1;
    }
  bme_FEMEdgeList edges(side.get());
  bme_ElementData const& ed = side->ConstGetElementData();
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    for (int j = 0; j < 4; ++j)
      if (start[std::size_t(c[j])] && start[std::size_t(c[(j + 1) % 4])]) {
        int face = 0, edge = 0;
        ASSERT_TRUE(gme_FindElemEdgeFromEndNodes(*side, e, c[j], c[(j + 1) % 4], face, edge));
        edges.AddEdge(unsigned(e), unsigned(face), unsigned(edge));
      }
  }
  gme_RegularGrid2D grid;
  ASSERT_TRUE(grid.SetFromStartElemEdges(*side, edges));
  ASSERT_EQ(grid.NumLayers(), layers);
  gme_GenSweepMesh kernel(source.get(), side.get(), &corr, &grid.Rows(), grid.NumRows(), nullptr, false, true);
  ASSERT_TRUE(kernel.IsUsable());
  int const n = source->NumNodes();
  msh_NodeData up;
  ASSERT_TRUE(kernel.GenerateNodesWeightedDist(up));
  ASSERT_EQ(up.NumNodes(), n * (layers + 1));
  msh_NodeData top;
  for (int s = 0; s < n; ++s) {
    double const* p = source->ConstGetNodeData().Coords(s);
    top.Append(p[0], p[1], 1.0, 0);
  }
  msh_NodeData down;
  ASSERT_TRUE(kernel.GenerateNodesFromTargetWeightedDist(top, down));
  for (msh_NodeData const* nodes : {&up, &down})
    for (int l = 0; l <= layers; ++l)
      for (int s = 0; s < n; ++s) {
        double const* p = nodes->Coords(l * n + s);
        double const* q = source->ConstGetNodeData().Coords(s);
        EXPECT_NEAR(p[0], q[0], 1e-12);
        EXPECT_NEAR(p[1], q[1], 1e-12);
        EXPECT_NEAR(p[2], double(l) / layers, 1e-12);
      }
  // A target layer too short for the source.
  msh_NodeData few;
  few.Append(0, 0, 1, 0);
  EXPECT_FALSE(kernel.GenerateNodesFromTargetWeightedDist(few, down));
}

// The source's own elements picked as the side: no strip leaves the
// source, so the side mesh is no regular grid from it.
TEST_F(BottomUpSweep, SourcePickedAsItsOwnSide) {
  mms_ElementDuct duct(2, 2);
  mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.SourceElements(), nullptr);
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.GetFailure(), int(mms_BUSweep2D::SideNotRegularGrid));
}

// The part mesh lost the discrete coedge of one source edge: the side
// face meshed along that edge finds no source nodes to start from.
TEST_F(BottomUpSweep, SourceEdgeWithoutDiscreteCoedgeHasNoCorrespondence) {
  mms_PickedBentDuct duct(2, 3);
  msh_DCoedgeArray const* all = duct.mesh->Dcel();
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->NumDEntities(), 4);
  auto kept = std::make_unique<msh_DCoedgeArray>();
  for (int i = 1; i < all->NumDEntities(); ++i) {
    msh_DCoedge* c = kept->Append(std::make_unique<msh_DCoedge>(all->Get(i).GCoedge()));
    c->Nodes() = all->Get(i).Nodes();
  }
  duct.mesh->SetDcel(std::move(kept));
  mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.SideFaces(), duct.target);
  ExpectRunFails(b, mms_BUSweep2D::NoNodeCorrespondence);
  EXPECT_EQ(duct.mesh->NumNodes(), 9);
}

// A source picked as its face, which no part element covers, beside a
// side picked as elements: no source node to start the side's rows from.
TEST_F(BottomUpSweep, SideElementsWithoutSourcePartNodes) {
  mms_ElementDuct duct(2, 2);
  auto source = std::make_unique<gdy_CompositeHitSet>();
  gml_FaceGI const* bottom = mms_bottom_up_fixtures::FaceNear(*duct.model, 0.5, 0.5, 0.0);
  source->AddCompositeHit(
      std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, bottom->GetGCIndex()));
  mms_BUGenSweep2D b(&duct.object, duct.cell, std::move(source), duct.WallElements(), nullptr);
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.GetFailure(), int(mms_BUSweep2D::NoSourcePartNode));
  EXPECT_EQ(duct.mesh->NumElements(), 4 + 16);
}

namespace {

// The ring frustum of arcs on a part whose mesh holds its cone face as
// 8 x 3 quadrilaterals (a discrete face of the cell) and the bottom
// circle as discrete coedges; `seedsPerArc` seeds on every arc.
struct RingPart : mms_MeshedPart {
  gml_FaceGI const* cone = nullptr;
  gml_FaceGI const* bottom = nullptr;

  explicit RingPart(int seedsPerArc) {
    mms_SweepSolid s = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
    model = std::shared_ptr<gml_GeometricModel>(std::move(s.model));
    brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
    cell = model->GetCell(1);
    for (gml_FaceGI* f : cell->Faces()) {
      if (f->Loops().size() == 2) cone = f;
      if (f->IsPlanar() && f->Centroid().Z() < 0.5) bottom = f;
    }
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      auto d = std::make_unique<dns_EdgeDensity>(model->GetEdge(i));
      d->SetNumUserElems(seedsPerArc);
      dns_ApplyToEdge(std::move(d));
    }
    auto nodes = std::make_unique<msh_NodeData>();
    for (int l = 0; l <= 3; ++l)
      for (int a = 0; a < 8; ++a) {
        double r = 1.0 - 0.4 * l / 3.0, t = a * M_PI / 4;
        nodes->Append(r * std::cos(t), r * std::sin(t), l / 3.0, 0);
      }
    std::vector<int> rows;
    for (int l = 0; l < 3; ++l)
      for (int a = 0; a < 8; ++a)
        for (int n : {l * 8 + a, l * 8 + (a + 1) % 8, (l + 1) * 8 + (a + 1) % 8, (l + 1) * 8 + a}) rows.push_back(n);
    auto elements = std::make_unique<bme_ElementData>();
    elements->AddClass(bme_ElementClass::ConstructObject(24, "S4R", rows));
    mesh = std::make_shared<msh_Mesh>(0, std::move(nodes), std::move(elements), nullptr, 3);
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(cone));
    for (int e = 0; e < 24; ++e) d->Append(e, 1);
    for (int n = 0; n < 32; ++n) d->Nodes().push_back(n);
    d->SetGCell(cell);
    mesh->SetDfl(std::move(dfl));
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    for (gml_CoedgeGI const* c : bottom->Coedges()) {
      msh_DCoedge* dc = dcel->Append(std::make_unique<msh_DCoedge>(c));
      gsl_Point p = c->StartVertex()->Point();
      int a0 = int(std::lround(std::atan2(p.Y(), p.X()) / (M_PI / 4) + 8)) % 8;
      for (int k = 0; k <= 2; ++k) dc->Nodes().push_back((a0 + 8 + (c->Sense() ? k : -k)) % 8);
    }
    mesh->SetDcel(std::move(dcel));
    mes_SetMesh(object.GetFeatureList(), 1000, mesh);
  }
  std::unique_ptr<gdy_CompositeHitSet> Bottom() const {
    auto hits = std::make_unique<gdy_CompositeHitSet>();
    hits->AddCompositeHit(
        std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, bottom->GetGCIndex()));
    return hits;
  }
  // The cone face and its elements.
  std::unique_ptr<gdy_CompositeHitSet> Cone() const {
    auto hits = std::make_unique<gdy_CompositeHitSet>();
    hits->AddCompositeHit(
        std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, cone->GetGCIndex()));
    omi_BlkBitVect bits;
    for (int e = 0; e < 24; ++e) bits.SetBit(uint32_t(e));
    hits->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
    return hits;
  }
};

}  // namespace

// The tube of radii 1 and 2 on a part whose mesh holds its bottom annulus
// as two quadrilaterals, each circle as one closed discrete coedge of two
// segments; its seams get `layers` seeds.
struct TubePart : mms_MeshedPart {
  gml_FaceGI const* bottom = nullptr;
  gml_FaceGI const* top = nullptr;
  std::vector<gml_FaceGI const*> walls;

  explicit TubePart(int layers) {
    mms_SweepSolid s = mms_Tube();
    model = std::shared_ptr<gml_GeometricModel>(std::move(s.model));
    brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
    cell = model->GetCell(1);
    for (gml_FaceGI* f : cell->Faces()) {
      if (!f->IsPlanar())
        walls.push_back(f);
      else
        (f->Centroid().Z() < 0.5 ? bottom : top) = f;
    }
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model->GetEdge(i);
      auto d = std::make_unique<dns_EdgeDensity>(e);
      d->SetNumUserElems(e->CurveKind() == gml_LineCurve ? layers : 2);
      dns_ApplyToEdge(std::move(d));
    }
    auto nodes = std::make_unique<msh_NodeData>();
    for (double r : {1.0, 2.0})
      for (double x : {r, -r}) nodes->Append(x, 0, 0, 0);  // inner 0, 1; outer 2, 3
    auto elements = std::make_unique<bme_ElementData>();
    elements->AddClass(bme_ElementClass::ConstructObject(2, "S4R", std::vector<int>{0, 2, 3, 1, 1, 3, 2, 0}));
    mesh = std::make_shared<msh_Mesh>(0, std::move(nodes), std::move(elements), nullptr, 3);
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(bottom));
    d->Append(0, 1);
    d->Append(1, 1);
    for (int n = 0; n < 4; ++n) d->Nodes().push_back(n);
    d->SetGCell(cell);
    auto dvl = std::make_unique<msh_DVertexArray>();
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    for (gml_CoedgeGI const* c : bottom->Coedges()) {
      gsl_Point p = c->StartVertex()->Point();
      int const start = p.X() > 1.5 ? 2 : p.X() > 0 ? 0 : p.X() < -1.5 ? 3 : 1;
      int const other = start ^ 1;
      dvl->Append(std::make_unique<msh_DVertex>(start, c->StartVertex()));
      msh_DCoedge* dc = dcel->Append(std::make_unique<msh_DCoedge>(c));
      dc->Nodes() = {start, other, start};
    }
    mesh->SetDfl(std::move(dfl));
    mesh->SetDvl(std::move(dvl));
    mesh->SetDcel(std::move(dcel));
    mes_SetMesh(object.GetFeatureList(), 1000, mesh);
  }
  std::unique_ptr<gdy_CompositeHitSet> Faces(std::vector<gml_FaceGI const*> const& faces) const {
    auto hits = std::make_unique<gdy_CompositeHitSet>();
    for (gml_FaceGI const* f : faces)
      hits->AddCompositeHit(
          std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, f->GetGCIndex()));
    return hits;
  }
};

// A meshed ring side face tells the layers by its element faces over the
// seeds round it; it must agree with the side mesh's grid.
TEST_F(BottomUpSweep, MeshedRingSideFaceAndTheLayers) {
  struct Row {
    int seedsPerArc;
    bool valid;
  } const rows[] = {{2, true}, {1, false}, {3, false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.seedsPerArc);
    RingPart part(r.seedsPerArc);
    ASSERT_NE(part.cone, nullptr);
    ASSERT_NE(part.bottom, nullptr);
    mms_BUGenSweep2D b(&part.object, part.cell, part.Bottom(), part.Cone(), nullptr);
    EXPECT_EQ(b.IsValid(), r.valid) << b.GetFailure();
    if (r.valid) {
      EXPECT_EQ(b.NumLayers(), 3u);
      EXPECT_TRUE(b.LayersKnown());
      EXPECT_EQ(b.NumLayerPaths(), 0);
      ASSERT_NE(b.MeshedSideFaces(), nullptr);
      EXPECT_EQ(b.GetMeshedBndrFaces()->Length(), 1);
    } else {
      EXPECT_EQ(b.GetFailure(), int(mms_BUSweep2D::InvalidGrid));
    }
  }
}

// A seamed wall whose circles carry two segments each runs twice between
// the same two nodes: the wall cannot be meshed, and the run fails with
// the part mesh as it was.
TEST_F(BottomUpSweep, SideFaceThatCannotBeMeshedFailsTheRun) {
  TubePart part(2);
  ASSERT_EQ(part.walls.size(), 2u);
  ASSERT_NE(part.bottom, nullptr);
  ASSERT_NE(part.top, nullptr);
  mms_BUGenSweep2D b(&part.object, part.cell, part.Faces({part.bottom}), part.Faces(part.walls), part.top);
  ExpectRunFails(b, mms_BUSweep2D::SideFaceMeshFailed);
  EXPECT_EQ(part.mesh->NumNodes(), 4);
  EXPECT_EQ(part.mesh->NumElements(), 2);
}
