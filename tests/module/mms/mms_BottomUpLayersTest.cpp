// The layered bottom-up builders and the bottom-up cell region: the
// interpolation onto a target face (with the collapsed solids of source
// nodes already on it), the extrusion by a vector or two points, the
// revolution with its axis checks and its wedges along the axis, the
// region's builder calls, forwarded run and queries, and the manager's
// entry points; on kernel-made boxes whose bottom the part mesh holds as
// k x k quadrilaterals tied to the face, its edges and corners.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <cmath>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "mms_BUExtrude2D.h"
#include "mms_BUInterpolate2D.h"
#include "mms_BURevolve2D.h"
#include "mms_BottomUpSweepFixtures.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MeshabilityMgr.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"
#include "uti_InterruptedException.h"

namespace {

using MeshedBottomBox = mms_MeshedBottomBox;

// The steps of a meshing run that reach the builder, seeds aside.
std::unique_ptr<msh_Mesh> RunSteps(mms_BUSweep2D& b) {
  b.AutoPartition();
  b.UpdateAfterAutoPartition();
  b.UpdateAfterIntPro();
  return std::unique_ptr<msh_Mesh>(b.GenerateMesh());
}

std::unique_ptr<msh_Mesh> RunSteps(mms_MRBottomUp3D& r) {
  r.AutoPartition();
  r.UpdateAfterAutoPartition();
  r.UpdateAfterIntPro();
  return std::unique_ptr<msh_Mesh>(r.GenerateMesh());
}

// Every solid's corner Jacobians positive (the kernel's quality check).
bool AllSolidsSound(msh_Mesh const& mesh) {
  return gme_FirstCollapsedElement(mesh.ConstGetNodeData(), mesh.ConstGetElementData()) < 0;
}

// The first n new nodes map to the part nodes at their places, all others
// to none; each part node once.
void ExpectSourceMapped(msh_Mesh const& mesh, int const* map, msh_Mesh const& part, int n) {
  ASSERT_NE(map, nullptr);
  std::set<int> used;
  for (int i = 0; i < mesh.NumNodes(); ++i) {
    if (i >= n) {
      EXPECT_EQ(map[i], -1) << i;
      continue;
    }
    ASSERT_GE(map[i], 0) << i;
    EXPECT_TRUE(used.insert(map[i]).second);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(mesh.ConstGetNodeData().Coords(i)[c], part.ConstGetNodeData().Coords(map[i])[c]);
  }
}

class BottomUpLayers : public ::testing::Test {
protected:
  void SetUp() override { cmdC_GetWIP()->ClearRecords(); }
  void TearDown() override {
    cmdC_GetWIP()->ClearInterrupt();
    cmdC_GetWIP()->ClearRecords();
  }
  static std::string FirstMilestone() {
    std::vector<cow_String> m = cmdC_GetWIP()->Texts(wip_Record::MILESTONE);
    return m.empty() ? std::string() : m.front().Std();
  }
};

}  // namespace

// Four units below the top, in 1, 2 and 4 layers: layer k at 4 k / m, the
// last exactly on the face.
TEST_F(BottomUpLayers, InterpolationStepsOntoTheTarget) {
  for (unsigned layers : {1u, 2u, 4u}) {
    SCOPED_TRACE(layers);
    MeshedBottomBox box(2, 4.0);
    mms_BUInterpolate2D b(&box.object, box.cell, box.Elements(), box.top, layers);
    ASSERT_TRUE(b.IsValid());
    std::unique_ptr<msh_Mesh> mesh = RunSteps(b);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(b.Outcome().IsSuccess());
    EXPECT_EQ(FirstMilestone(), "Generating swept mesh...");
    int const n = box.NumSourceNodes();
    ASSERT_EQ(mesh->NumNodes(), n * int(layers + 1));
    EXPECT_EQ(mesh->NumElements(), 4 * int(layers));
    for (unsigned k = 0; k <= layers; ++k)
      for (int i = 0; i < n; ++i) {
        double const* p = mesh->ConstGetNodeData().Coords(int(k) * n + i);
        double const* s = mesh->ConstGetNodeData().Coords(i);
        EXPECT_NEAR(p[0], s[0], 1e-12);
        EXPECT_NEAR(p[1], s[1], 1e-12);
        if (k == layers)
          EXPECT_EQ(p[2], 4.0);
        else
          EXPECT_NEAR(p[2], 4.0 * k / layers, 1e-6);
      }
    EXPECT_TRUE(AllSolidsSound(*mesh));
    // The source's discrete entities and the cell; source nodes map to
    // their part nodes.
    EXPECT_NE(mesh->FindDFace(box.bottom), nullptr);
    EXPECT_NE(mesh->FindDCell(box.cell), nullptr);
    ASSERT_NE(mesh->Dvl(), nullptr);
    EXPECT_EQ(mesh->Dvl()->NumDEntities(), 4);
    ExpectSourceMapped(*mesh, b.GetMappingNewNodesToPartNodes(), *box.mesh, n);
  }
}

// A source node on the target face stays there in every layer: the solids
// there collapse, and the run must say it failed rather than hand them on.
TEST_F(BottomUpLayers, InterpolationOntoAFaceThroughSourceNodesFails) {
  MeshedBottomBox box(2, 1.0);
  mms_BUInterpolate2D b(&box.object, box.cell, box.Elements(), box.left, 3);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(RunSteps(b), nullptr);
  EXPECT_FALSE(b.Outcome().IsSuccess());
  // The same through the region: its outcome is the builder's.
  mms_MRBottomUp3D region(box.cell, false);
  ASSERT_TRUE(region.BuildInterpolate(&box.object, box.Elements(), box.left, 3));
  EXPECT_EQ(RunSteps(region), nullptr);
  EXPECT_FALSE(region.Outcome().IsSuccess());
  EXPECT_EQ(region.Mesh(), nullptr);
}

TEST_F(BottomUpLayers, InterpolationInputs) {
  MeshedBottomBox box(2, 1.0);
  mms_BUInterpolate2D none(&box.object, box.cell, box.Elements(), nullptr, 3);
  EXPECT_FALSE(none.IsValid());
  mms_BUInterpolate2D zero(&box.object, box.cell, box.Elements(), box.top, 0);
  EXPECT_TRUE(zero.IsValid());
  EXPECT_EQ(RunSteps(zero), nullptr);
  EXPECT_TRUE(zero.Outcome().IsSuccess());
}

// By the points (0,0,0) and (0,0,10) and by the vector (0,0,10), 5 layers:
// one mesh.
TEST_F(BottomUpLayers, ExtrusionByPointsIsExtrusionByTheirVector) {
  MeshedBottomBox box(3, 10.0);
  mms_MRBottomUp3D byPoints(box.cell, false), byVector(box.cell, false);
  ASSERT_TRUE(byPoints.BuildExtrude(&box.object, box.Elements(), gsl_Point(0, 0, 0), gsl_Point(0, 0, 10), 5));
  ASSERT_TRUE(byVector.BuildExtrude(&box.object, box.Elements(), gsl_Vector(0, 0, 10), 5));
  std::unique_ptr<msh_Mesh> a = RunSteps(byPoints);
  EXPECT_EQ(FirstMilestone(), "Generating extruded mesh...");
  std::unique_ptr<msh_Mesh> b = RunSteps(byVector);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(byPoints.Mesh(), a.get());
  ASSERT_EQ(a->NumNodes(), 16 * 6);
  ASSERT_EQ(a->NumElements(), 9 * 5);
  ASSERT_EQ(b->NumNodes(), a->NumNodes());
  ASSERT_EQ(b->NumElements(), a->NumElements());
  for (int i = 0; i < a->NumNodes(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(a->ConstGetNodeData().Coords(i)[c], b->ConstGetNodeData().Coords(i)[c]);
  for (int e = 0; e < a->NumElements(); ++e)
    for (int c = 0; c < 8; ++c) EXPECT_EQ(a->ConstGetElementData().Connectivity(e)[c], b->ConstGetElementData().Connectivity(e)[c]);
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(a->ConstGetNodeData().Coords(5 * 16 + i)[2], 10.0);
  EXPECT_TRUE(AllSolidsSound(*a));
  EXPECT_TRUE(byPoints.Outcome().IsSuccess());
  // The picked quadrilaterals go after the merge; the map names their nodes.
  cow_List<int> ids;
  byPoints.GetBndr2DElem(ids);
  EXPECT_EQ(ids.Length(), 9);
  ASSERT_NE(byPoints.GetMappingNewNodesToPartNodes(), nullptr);
  ExpectSourceMapped(*a, byPoints.GetMappingNewNodesToPartNodes(), *box.mesh, 16);
}

TEST_F(BottomUpLayers, ExtrusionThatMakesNoSolids) {
  MeshedBottomBox box(2, 1.0);
  struct Row {
    char const* what;
    gsl_Vector vector;
    int layers;
    bool success;
  } const rows[] = {
      {"zero layers", {0, 0, 1}, 0, true},
      {"negative layers", {0, 0, 1}, -3, true},
      {"zero vector", {0, 0, 0}, 2, true},
      {"in the source's plane", {1, 1, 0}, 2, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    mms_BUExtrude2D b(&box.object, box.cell, box.Elements(), r.vector, r.layers);
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(RunSteps(b), nullptr);
    EXPECT_EQ(b.Outcome().IsSuccess(), r.success);
  }
}

// A wedge cell meshes none of its unmeshed source faces: no source mesh,
// and the extrusion and the revolution say the run failed.
TEST_F(BottomUpLayers, SourceMeshThatCannotBeMadeClearsSuccess) {
  MeshedBottomBox box(2, 1.0);
  gml_SetMeshControlData(box.cell, cax_MeshControls(6, 3, 0, 0, 0.0));
  mms_BUExtrude2D extrude(&box.object, box.cell, box.Face(box.top), gsl_Vector(0, 0, -1), 2);
  ASSERT_TRUE(extrude.IsValid());
  EXPECT_EQ(RunSteps(extrude), nullptr);
  EXPECT_FALSE(extrude.Outcome().IsSuccess());
  mms_BURevolve2D revolve(&box.object, box.cell, box.Face(box.top), gsl_Vector(0, 1, 0), gsl_Point(0, 0, 1), 30.0, 2);
  ASSERT_TRUE(revolve.IsValid());
  EXPECT_EQ(RunSteps(revolve), nullptr);
  EXPECT_FALSE(revolve.Outcome().IsSuccess());
}

// The construction's checks against the axis, on the box's picked bottom
// elements (a planar source) unless the row says otherwise.
TEST_F(BottomUpLayers, RevolutionAxisChecks) {
  MeshedBottomBox box(2, 1.0);
  auto withWall = [&] {
    // The bottom's elements and a face of the cube's wall (not planar
    // together).
    auto hits = box.Elements();
    hits->AddCompositeHit(
        std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, box.left->GetGCIndex()));
    return hits;
  };
  struct Row {
    char const* what;
    std::unique_ptr<gdy_CompositeHitSet> picks;
    gsl_Point a, b;
    int failure;
  };
  std::vector<Row> rows;
  rows.push_back({"zero axis", box.Elements(), {1, 1, 1}, {1, 1, 1}, mms_BUSweep2D::ZeroAxis});
  rows.push_back({"in the plane through the middle", box.Elements(), {0.5, -1, 0}, {0.5, 2, 0}, mms_BUSweep2D::AxisCrossesSource});
  rows.push_back({"piercing the source", box.Elements(), {0.3, 0.3, -1}, {0.3, 0.3, 1}, mms_BUSweep2D::AxisCrossesSource});
  rows.push_back({"piercing a non-planar source", withWall(), {0.3, 0.3, -1}, {0.3, 0.3, 1}, 0});
  rows.push_back({"along an edge", box.Elements(), {0, 0, 0}, {0, 1, 0}, 0});
  rows.push_back({"off the source", box.Elements(), {0, 0, -1}, {0, 1, -1}, 0});
  rows.push_back({"piercing at a corner", box.Elements(), {0, 0, 0}, {0, 0, 1}, mms_BUSweep2D::AxisCrossesSource});
  rows.push_back({"elements touching at a corner", box.Elements(), {0, 0, 0}, {1, -1, 0}, mms_BUSweep2D::SourceTouchesAxis});
  // The top is not meshed: its geometry is judged.
  rows.push_back({"a face touching at a corner", box.Face(box.top), {0, 0, 1}, {1, -1, 1}, mms_BUSweep2D::SourceTouchesAxis});
  rows.push_back({"a face along its edge", box.Face(box.top), {0, 0, 1}, {0, 1, 1}, 0});
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    mms_MRBottomUp3D region(box.cell, false);
    bool valid = region.BuildRevolve(&box.object, std::move(r.picks), r.a, r.b, 90.0, 3);
    EXPECT_EQ(valid, r.failure == 0);
    EXPECT_EQ(region.IsValid(), valid);
    ASSERT_NE(region.Builder(), nullptr);
    EXPECT_EQ(region.Builder()->GetFailure(), r.failure);
    EXPECT_EQ(region.Builder()->NumLayers(), r.failure == 0 ? 3u : 0u);
  }
}

// The bottom about its edge x = 0 (a quarter turn, up into z > 0): the
// column of nodes on the axis stays; wedges along it carry the wedge edge
// and face numbers in the discrete topology.
TEST_F(BottomUpLayers, RevolutionAboutAnEdgeOfTheSource) {
  int const k = 3, layers = 4;
  MeshedBottomBox box(k, 1.0);
  mms_MRBottomUp3D region(box.cell, false);
  ASSERT_TRUE(region.BuildRevolve(&box.object, box.Elements(), gsl_Point(0, 1, 0), gsl_Point(0, 0, 0), 90.0, layers));
  std::unique_ptr<msh_Mesh> mesh = RunSteps(region);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(FirstMilestone(), "Generating revolved mesh...");
  EXPECT_TRUE(region.Outcome().IsSuccess());
  auto const& kernel = static_cast<mms_BURevolve2D const*>(region.Builder())->Kernel();
  ASSERT_TRUE(kernel.IsDegenerate());
  int const n = box.NumSourceNodes(), axisNodes = k + 1;
  // The axis nodes once, every other node once a layer.
  EXPECT_EQ(mesh->NumNodes(), n + layers * (n - axisNodes));
  bme_ElementData const& ed = mesh->ConstGetElementData();
  ASSERT_EQ(ed.NumClasses(), 2);
  EXPECT_STREQ(ed.Class(0).Topology().Name(), "C3D8R");
  EXPECT_STREQ(ed.Class(1).Topology().Name(), "C3D6");
  EXPECT_EQ(ed.Class(0).NumElements(), k * (k - 1) * layers);
  EXPECT_EQ(ed.Class(1).NumElements(), k * layers);
  EXPECT_TRUE(AllSolidsSound(*mesh));
  // The last layer stands in the plane x = 0, up in z.
  for (int i = 0; i < mesh->NumNodes(); ++i) {
    double const* p = mesh->ConstGetNodeData().Coords(i);
    EXPECT_GE(p[2], -1e-12);
    
  }
  // The coedge on the axis: every element a wedge whose edge 7 (1-4) lies
  // on it; the source face: face 3 of its wedges, 1 of its hexahedra.
  int const wedgeFirst = ed.Class(0).NumElements();
  bool sawAxis = false;
  ASSERT_NE(mesh->Dcel(), nullptr);
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& c = mesh->Dcel()->Get(i);
    bool const onAxis = c.GCoedge()->StartVertex()->Point().X() == 0 && c.GCoedge()->EndVertex()->Point().X() == 0;
    ASSERT_EQ(c.EdgeCodes().size(), c.Elements().size());
    for (std::size_t e = 0; e < c.Elements().size(); ++e) {
      if (onAxis) {
        EXPECT_GE(c.Elements()[e], wedgeFirst);
        EXPECT_EQ(c.EdgeCodes()[e], 7);
      } else {
        EXPECT_NE(c.EdgeCodes()[e], 0);
      }
      // Each element of a coedge holds the coedge's segment.
      std::set<int> nodes(ed.Connectivity(c.Elements()[e]), ed.Connectivity(c.Elements()[e]) + ed.GetClass(c.Elements()[e])->NumNodesPerElement());
      EXPECT_TRUE(nodes.count(c.Nodes()[e]) && nodes.count(c.Nodes()[e + 1])) << i << " " << e;
    }
    sawAxis = sawAxis || onAxis;
  }
  EXPECT_TRUE(sawAxis);
  msh_DFace const* face = mesh->FindDFace(box.bottom);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->Elements().size(), std::size_t(k * k));
  int wedges = 0;
  for (std::size_t e = 0; e < face->Elements().size(); ++e) {
    int const el = face->Elements()[e];
    bool const wedge = el >= wedgeFirst;
    wedges += wedge ? 1 : 0;
    EXPECT_EQ(face->FaceCodes()[e], wedge ? 3 : 1);
    // The element's face lies on the source nodes (layer 0).
    int const* c = ed.Connectivity(el);
    std::vector<int> faceNodes = wedge ? std::vector<int>{c[0], c[1], c[4], c[3]} : std::vector<int>{c[0], c[1], c[2], c[3]};
    for (int v : faceNodes) EXPECT_LT(v, n);
  }
  EXPECT_EQ(wedges, k);
  // The map to part nodes covers the source nodes, and is reindexed after
  // the part loses its first node.
  int const* map = region.GetMappingNewNodesToPartNodes();
  ASSERT_NE(map, nullptr);
  ExpectSourceMapped(*mesh, map, *box.mesh, n);
  std::vector<int> const before(map, map + mesh->NumNodes());
  std::unique_ptr<bool[]> kept(new bool[std::size_t(n)]);
  std::vector<unsigned> renumbered;
  for (int i = 0; i < n; ++i) {
    kept[std::size_t(i)] = i != 0;
    renumbered.push_back(unsigned(std::max(i - 1, 0)));
  }
  region.ResetMappingNewNodesToPartNodes(unsigned(mesh->NumNodes()), kept.get(), renumbered.data());
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(region.GetMappingNewNodesToPartNodes()[i], before[std::size_t(i)] == 0 ? -1 : before[std::size_t(i)] - 1);
}

// A full turn of a source off the axis closes on itself: no node twice.
TEST_F(BottomUpLayers, FullRevolutionClosesOnItself) {
  MeshedBottomBox box(2, 1.0);
  mms_BURevolve2D b(&box.object, box.cell, box.Elements(), gsl_Vector(0, 1, 0), gsl_Point(-1, 0, 0), 360.0, 8);
  ASSERT_TRUE(b.IsValid());
  std::unique_ptr<msh_Mesh> mesh = RunSteps(b);
  ASSERT_NE(mesh, nullptr);
  int const n = box.NumSourceNodes();
  EXPECT_EQ(mesh->NumNodes(), 8 * n);
  EXPECT_EQ(mesh->NumElements(), 4 * 8);
  EXPECT_TRUE(AllSolidsSound(*mesh));
  std::map<std::array<long, 3>, int> seen;
  for (int i = 0; i < mesh->NumNodes(); ++i) {
    double const* p = mesh->ConstGetNodeData().Coords(i);
    std::array<long, 3> key = {std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)};
    EXPECT_TRUE(seen.emplace(key, i).second) << i << " coincides with " << seen[key];
  }
}

TEST_F(BottomUpLayers, RevolutionOfZeroLayersIsValidButMakesNothing) {
  MeshedBottomBox box(2, 1.0);
  mms_BURevolve2D b(&box.object, box.cell, box.Elements(), gsl_Vector(0, 1, 0), gsl_Point(0, 0, 0), 90.0, 0);
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(RunSteps(b), nullptr);
  EXPECT_TRUE(b.Outcome().IsSuccess());
}

TEST_F(BottomUpLayers, RegionWithoutBuilder) {
  MeshedBottomBox box(2, 1.0);
  mms_MRBottomUp3D region(box.cell, true);
  EXPECT_EQ(mms_MRBottomUp3D::TypeId(), (804u << 16) | 20u);
  EXPECT_EQ(region.DynTypeId(), mms_MRBottomUp3D::TypeId());
  EXPECT_EQ(region.RegionType(), mms_MRT_BottomUp);
  EXPECT_FALSE(region.IsValid());
  int count = 7;
  EXPECT_TRUE(region.GetVirtualPaths(count).empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(region.GetNumLayers(), 0);
  EXPECT_FALSE(region.NeedsAutoPartition());
  EXPECT_EQ(region.GetMappingNewNodesToPartNodes(), nullptr);
  EXPECT_TRUE(region.GetGCsForIntPro().empty());
  EXPECT_EQ(region.UnMeshedSourceFaces(), nullptr);
  EXPECT_EQ(region.GetMeshedBndrFaces(), nullptr);
  cow_List<int> ids;
  region.GetBndr2DElem(ids);
  EXPECT_EQ(ids.Length(), 0);
  EXPECT_EQ(region.GenerateMesh(), nullptr);
  // AutoPartition resets the outcome even without a builder.
  region.Outcome().SetFailure(mms_RegionMeshOutcome::TechniqueFailed);
  region.AutoPartition();
  EXPECT_TRUE(region.Outcome().IsSuccess());
  EXPECT_FALSE(region.Outcome().Get(mms_RegionMeshOutcome::TechniqueFailed));
  // Copies: onto a face nothing, onto a cell an attached region without
  // builder.
  region.CopyToComponent(box.bottom);
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(box.bottom); r; r = mms_GetNextMeshRegion(r))
    EXPECT_NE(r->DynTypeId(), mms_MRBottomUp3D::TypeId());
  MeshedBottomBox other(2, 1.0);
  region.CopyToComponent(other.cell);
  auto* copy = static_cast<mms_MRBottomUp3D*>(mms_GetMeshRegionByType(other.cell, mms_MRT_BottomUp));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsAttached());
  EXPECT_EQ(copy->Builder(), nullptr);
  EXPECT_FALSE(copy->IsValid());
}

// A second builder call replaces the first and leaves the region, its
// activity and its place; an invalid builder makes the region invalid.
TEST_F(BottomUpLayers, ManagerEntryPointsReuseTheRegion) {
  MeshedBottomBox box(2, 1.0);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfCell(box.cell, false, false);
  mms_MeshRegion* before = mms_GetMeshRegion(box.cell);
  ASSERT_TRUE(manager.BuildBUExtrudeRegion(&box.object, box.cell, box.Elements(), gsl_Vector(0, 0, 1), 2));
  auto* region = static_cast<mms_MRBottomUp3D*>(mms_GetMeshRegionByType(box.cell, mms_MRT_BottomUp));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(mms_GetMeshRegion(box.cell), region);
  if (before) {
    EXPECT_FALSE(before->IsActive());
  }
  EXPECT_NE(dynamic_cast<mms_BUExtrude2D*>(region->Builder()), nullptr);
  region->SetActive(false);
  EXPECT_FALSE(manager.BuildBURevolveRegion(&box.object, box.cell, box.Elements(), gsl_Point(0, 0, 0), gsl_Point(0, 0, 0), 90.0, 2));
  EXPECT_EQ(mms_GetMeshRegionByType(box.cell, mms_MRT_BottomUp), region);
  EXPECT_FALSE(region->IsActive());
  EXPECT_FALSE(region->IsValid());
  EXPECT_EQ(region->Builder()->GetFailure(), int(mms_BUSweep2D::ZeroAxis));
  region->SetActive(true);
  EXPECT_TRUE(manager.BuildBUInterpolateRegion(&box.object, box.cell, box.Elements(), box.top, 3));
  EXPECT_NE(dynamic_cast<mms_BUInterpolate2D*>(region->Builder()), nullptr);
  EXPECT_TRUE(region->IsActive());
  EXPECT_FALSE(manager.BuildBUInterpolateRegion(&box.object, box.cell, box.Elements(), nullptr, 3));
  EXPECT_TRUE(manager.BuildBUExtrudeRegion(&box.object, box.cell, box.Elements(), gsl_Point(0, 0, 0), gsl_Point(0, 0, 1), 1));
  std::unique_ptr<msh_Mesh> mesh = RunSteps(*region);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->NumElements(), 4);
  // A side pick that is no side: the general sweep's builder is invalid.
  EXPECT_FALSE(manager.BuildBUSweepRegion(&box.object, box.cell, box.Elements(), std::make_unique<gdy_CompositeHitSet>(), nullptr));
  EXPECT_EQ(mms_GetMeshRegionByType(box.cell, mms_MRT_BottomUp), region);
  EXPECT_FALSE(region->IsValid());
}

// The builders' interruption passes through the region.
TEST_F(BottomUpLayers, InterruptionPassesThroughTheRegion) {
  MeshedBottomBox box(2, 1.0);
  mms_MRBottomUp3D region(box.cell, false);
  ASSERT_TRUE(region.BuildExtrude(&box.object, box.Elements(), gsl_Vector(0, 0, 1), 2));
  region.AutoPartition();
  cmdC_GetWIP()->RequestInterrupt();
  EXPECT_THROW(std::unique_ptr<msh_Mesh>(region.GenerateMesh()), uti_InterruptedException);
}

// The general sweep through the region: its layer path, the faces it
// seeds and its mesh reach the mesh generator's side of the region.
TEST_F(BottomUpLayers, GeneralSweepThroughTheRegion) {
  int const k = 2, layers = 3;
  mms_PickedBentDuct duct(k, layers);
  mms_MRBottomUp3D region(duct.cell, false);
  ASSERT_TRUE(region.BuildSweep(&duct.object, duct.SourceElements(), duct.SideFaces(), duct.target));
  int count = -1;
  std::vector<gml_CoedgeList> paths = region.GetVirtualPaths(count);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_GT(paths.front().Length(), 0);
  EXPECT_EQ(region.GetGCsForIntPro().size(), 4u);
  EXPECT_EQ(region.GetNumLayers(), 0);  // no side elements picked
  EXPECT_EQ(region.UnMeshedSourceFaces(), nullptr);
  std::unique_ptr<msh_Mesh> mesh = RunSteps(region);
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(region.Outcome().IsSuccess());
  EXPECT_EQ(mesh->NumElements(), k * k * layers);
  EXPECT_EQ(FirstMilestone(), "Generating swept mesh...");
  ExpectSourceMapped(*mesh, region.GetMappingNewNodesToPartNodes(), *duct.mesh, (k + 1) * (k + 1));
  cow_List<int> ids;
  region.GetBndr2DElem(ids);
  EXPECT_EQ(ids.Length(), k * k);
}

// An unmeshed face revolved about its own edge: the builder meshes the
// face (its controls' quadrilaterals, three seeds an edge) and the wedges
// along the axis come from that mesh's discrete topology.
TEST_F(BottomUpLayers, RevolutionOfAnUnmeshedFaceAboutItsEdge) {
  MeshedBottomBox box(2, 1.0);
  for (int i = 1; i <= box.model->NumberOfEdges(); ++i) {
    auto d = std::make_unique<dns_EdgeDensity>(box.model->GetEdge(i));
    d->SetNumUserElems(3);
    dns_ApplyToEdge(std::move(d));
  }
  mms_MRBottomUp3D region(box.cell, false);
  ASSERT_TRUE(region.BuildRevolve(&box.object, box.Face(box.top), gsl_Point(0, 0, 1), gsl_Point(0, 1, 1), 60.0, 2));
  ASSERT_NE(region.UnMeshedSourceFaces(), nullptr);
  EXPECT_EQ(region.GetGCsForIntPro().size(), 1u);
  std::unique_ptr<msh_Mesh> mesh = RunSteps(region);
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(region.Outcome().IsSuccess());
  EXPECT_TRUE(AllSolidsSound(*mesh));
  bme_ElementData const& ed = mesh->ConstGetElementData();
  ASSERT_EQ(ed.NumClasses(), 2);
  EXPECT_EQ(ed.Class(0).NumElements(), 6 * 2);
  EXPECT_EQ(ed.Class(1).NumElements(), 3 * 2);
  msh_DFace const* face = mesh->FindDFace(box.top);
  ASSERT_NE(face, nullptr);
  int wedges = 0;
  for (std::size_t e = 0; e < face->Elements().size(); ++e) {
    bool const wedge = face->Elements()[e] >= ed.Class(0).NumElements();
    wedges += wedge ? 1 : 0;
    EXPECT_EQ(face->FaceCodes()[e], wedge ? 3 : 1);
  }
  EXPECT_EQ(wedges, 3);
  // No part mesh node under the face: every new node is new.
  for (int i = 0; i < mesh->NumNodes(); ++i) EXPECT_EQ(region.GetMappingNewNodesToPartNodes()[i], -1);
}
