// Mesh generation of the general sweep on solids made by the kernel: whole
// runs through the region's GenerateMesh, and its steps one by one where a
// fault has to be staged (an invalid side rectangle, side coedges of
// another node count, bad solids and their retry, the source's element
// types, a side mesh its rectangle rejects).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Edge.hxx>
#include <ShapeFix_Solid.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gme_GenSweepMesh.h"
#include "gme_RegularGrid2D.h"
#include "mms_GenSweepFixtures.h"
#include "mms_GeneralSweepSupport.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "mms_RegionProbe.h"
#include "mms_Sweep2DFixtures.h"
#include "mms_SweptMeshChecks.h"
#include "mms_SweepDriver.h"
#include "uti_InterruptedException.h"

namespace {

struct Case {
  char const* name;
  std::function<mms_SweepSolid()> make;
  int layers;
  bool medialAxis = false;
};

// A source and side mesh of a prepared region, its node map, grid and
// kernel, made by the region's own steps.
struct Staged {
  std::unique_ptr<msh_Mesh2D> source, side;
  std::unique_ptr<std::vector<int>> map;
  gme_RegularGrid2D grid;
  std::unique_ptr<gme_GenSweepMesh> kernel;
  bool Make(mms_MRGenSweep2D& region) {
    source = region.MeshSourceFaces();
    if (!source) return false;
    if (region.MeshSourceWithMedialAxis()) source->DeriveIntProSeedsFromMesh();
    side = region.MeshSideFaces();
    if (!side) return false;
    map = region.MapSourceToSideNodes(source.get(), side.get());
    if (!map || !region.SetGridStartEdges(side.get(), grid)) return false;
    kernel = std::make_unique<gme_GenSweepMesh>(source.get(), side.get(), map.get(), &grid.Rows(), grid.NumRows(),
                                                nullptr, false, false);
    return kernel->IsUsable();
  }
  // The side nodes the map pairs, each checked to lie on its source node.
  int MappedByPlace() const {
    int mapped = 0;
    for (std::size_t j = 0; j < map->size(); ++j) {
      int k = (*map)[j];
      if (k < 0) continue;
      ++mapped;
      double const* a = side->ConstGetNodeData().Coords(int(j));
      double const* b = source->ConstGetNodeData().Coords(k);
      EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 0.0, 1e-6) << j;
    }
    return mapped;
  }
};

// A general sweep whose source mesh comes folded: one inner node pulled
// across the boundary.
class FoldedSourceSweep : public mms_MRGenSweep2D {
public:
  using mms_MRGenSweep2D::mms_MRGenSweep2D;
  std::unique_ptr<msh_Mesh2D> MeshSourceFaces() override {
    std::unique_ptr<msh_Mesh2D> mesh = mms_MRGenSweep2D::MeshSourceFaces();
    if (!mesh) return mesh;
    bme_NodeData& nodes = mesh->GetNodeData();
    for (int i = 0; i < nodes.NumNodes(); ++i)
      if (nodes.Kind(i) <= 1) {
        double const* c = nodes.Coords(i);
        nodes.SetCoords(i, c[0] + 3.0, c[1] + 3.0, c[2]);
        break;
      }
    return mesh;
  }
};

// The prism of height h over the regular hexagon of circumradius 1 whose
// first top edge, from (1, 0, h) to (1/2, sqrt 3 / 2, h), bends inwards:
// a quadratic Bezier curve whose middle pole lies `dent` in from the
// edge's middle. The wall below it is the ruled patch between its bottom
// edge and that curve, a Bezier surface (kind 6) or, with `spline`, the
// same patch as a B-spline (kind 7); the other walls are planar.
mms_SweepSolid DentedHexagonalPrism(double dent, double h, bool spline) {
  std::vector<gp_Pnt> bottom, upper;
  for (int k = 0; k < 6; ++k) {
    double const a = M_PI * k / 3.0;
    bottom.emplace_back(std::cos(a), std::sin(a), 0.0);
    upper.emplace_back(std::cos(a), std::sin(a), h);
  }
  double const inward = std::cos(M_PI / 6.0) - dent;  // the middle pole's distance from the axis
  gp_Pnt const pole(inward * std::cos(M_PI / 6.0), inward * std::sin(M_PI / 6.0), h);
  TColgp_Array1OfPnt curvePoles(1, 3);
  curvePoles(1) = upper[0];
  curvePoles(2) = pole;
  curvePoles(3) = upper[1];
  TopoDS_Edge const bent = BRepBuilderAPI_MakeEdge(Handle(Geom_BezierCurve)(new Geom_BezierCurve(curvePoles))).Edge();
  auto polygon = [](std::vector<gp_Pnt> const& pts) {
    BRepBuilderAPI_MakePolygon p;
    for (gp_Pnt const& q : pts) p.Add(q);
    p.Close();
    return BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
  };
  BRepBuilderAPI_MakeWire topWire;
  topWire.Add(bent);
  for (int k = 1; k < 6; ++k) topWire.Add(BRepBuilderAPI_MakeEdge(upper[k], upper[(k + 1) % 6]).Edge());
  BRepBuilderAPI_Sewing sewing(1e-6);
  sewing.Add(polygon(bottom));
  sewing.Add(BRepBuilderAPI_MakeFace(topWire.Wire(), true).Face());
  for (int k = 1; k < 6; ++k) sewing.Add(polygon({bottom[k], bottom[(k + 1) % 6], upper[(k + 1) % 6], upper[k]}));
  TColgp_Array2OfPnt poles(1, 3, 1, 2);
  poles(1, 1) = bottom[0];
  poles(2, 1) = gp_Pnt((bottom[0].XYZ() + bottom[1].XYZ()) / 2.0);
  poles(3, 1) = bottom[1];
  poles(1, 2) = upper[0];
  poles(2, 2) = pole;
  poles(3, 2) = upper[1];
  Handle(Geom_BezierSurface) patch = new Geom_BezierSurface(poles);
  if (spline)
    sewing.Add(BRepBuilderAPI_MakeFace(GeomConvert::SurfaceToBSplineSurface(patch), 1e-7).Face());
  else
    sewing.Add(BRepBuilderAPI_MakeFace(patch, 1e-7).Face());
  sewing.Perform();
  TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
  ShapeFix_Solid fix(BRepBuilderAPI_MakeSolid(TopoDS::Shell(shells.Current())).Solid());
  fix.Perform();
  mms_SweepSolid solid;
  solid.model = std::make_unique<gml_GeometricModel>(fix.Solid());
  solid.cell = solid.model->GetCell(1);
  return solid;
}

}  // namespace

TEST(mms_GeneralSweepMesh, MeshesEverySweepableSolid) {
  Case const cases[] = {
      {"box", [] { return mms_SquarePrism(); }, 4},
      {"box, medial-axis source", [] { return mms_SquarePrism(); }, 4, true},
      {"tapered block", [] { return mms_TaperedBlock(); }, 5},
      {"bent duct", [] { return mms_BentDuct(); }, 0},
      {"holed box", [] { return mms_HoledBox(); }, 3},
      {"two-face source", [] { return mms_TwoFaceSourceBlock(30.0); }, 6},
      {"cylinder (one seamed side face)", [] { return mms_ExtrudedCylinder(); }, 4},
      {"ring frustum (one ring side face)", [] { return mms_RingFrustumOfArcs(1.0, 0.6, 1.0); }, 4},
      {"quarter torus", [] { return mms_QuarterTorus(); }, 6},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    mms_MRGenSweep2D region(solid.cell, false);
    ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, c.layers, c.medialAxis), "");
    region.Outcome().SetFailure(mms_RegionMeshOutcome::MergeFailed);
    mms_GeneralSweepResult result = mms_MeshByGeneralSweep(region);
    EXPECT_EQ(result.milestones, 2);
    if (!result.mesh) {
      ADD_FAILURE() << "no mesh";
      continue;
    }
    EXPECT_EQ(region.Mesh(), result.mesh.get());
    // The outcome was reset.
    EXPECT_FALSE(region.Outcome().Get(mms_RegionMeshOutcome::MergeFailed));
    EXPECT_TRUE(region.Outcome().IsSuccess());
    EXPECT_FALSE(region.WedgesInHexRegion());
    EXPECT_EQ(mms_CheckGeneralSweepMesh(*result.mesh, region), "");
    mms_SweptMeshExpectation expect;
    expect.layers = region.PathDensity();
    expect.sourceElements = result.mesh->NumElements() / expect.layers;
    EXPECT_EQ(mms_CheckSweptMesh(*result.mesh, solid.cell, expect), "");
    for (int k = 0; k < result.mesh->NumElementClasses(); ++k) {
      std::string type = result.mesh->GetElementClass(k).GetElemType();
      EXPECT_TRUE(type == "C3D8R" || type == "C3D6") << type;
    }
  }
}

// The medial-axis source gives its edges the seeds of the source mesh.
TEST(mms_GeneralSweepMesh, SourceMeshSeedsItsEdges) {
  mms_SweepSolid solid = mms_TaperedBlock();
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 3, true), "");
  ASSERT_TRUE(region.MeshSourceWithMedialAxis());
  std::unique_ptr<msh_Mesh2D> source = region.MeshSourceFaces();
  ASSERT_TRUE(source && source->Dcel());
  for (gml_EdgeGI* e : region.SourceFaces()->Face(0)->Edges()) mms_SetPropagatedCount(e, 2);
  source->DeriveIntProSeedsFromMesh();
  for (int i = 0; i < source->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = source->Dcel()->Get(i);
    dns_EdgeDensity const* d = dns_GetDensity(dc.GCoedge());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->IntproNumElem() + 1, int(dc.Nodes().size()));
  }
}

TEST(mms_GeneralSweepMesh, InvalidSideRectangleClearsSuccess) {
  mms_SweepSolid solid = mms_TaperedBlock();
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region), "");
  mms_MRTopRectProbe::SetValid(*region.SideRegion(2), false);
  mms_GeneralSweepResult result = mms_MeshByGeneralSweep(region);
  EXPECT_EQ(result.mesh, nullptr);
  EXPECT_EQ(region.Mesh(), nullptr);
  EXPECT_FALSE(region.Outcome().IsSuccess());
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::SideFaceFailed));
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::VirtualTopologyFailure));
}

// A valid side rectangle that makes no mesh fails the sweep: the ring's
// target loop carries one element more than its source loop, so no mapped
// mesh joins them. Nothing is blamed on virtual topology.
TEST(mms_GeneralSweepMesh, ValidSideRectangleWithoutMeshFailsTheSweep) {
  mms_SweepSolid solid = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 4), "");
  mms_MRTopRect* ring = region.SideRegion(0);
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(ring->Kind(), mms_TRK_TwoLoopRing);
  gml_EdgeGI* arc = region.TargetFaces()->Face(0)->Edges().front();
  mms_SetPropagatedCount(arc, dns_GetDensity(arc)->IntproNumElem() + 1);
  mms_GeneralSweepResult result = mms_MeshByGeneralSweep(region);
  EXPECT_EQ(result.mesh, nullptr);
  EXPECT_EQ(region.Mesh(), nullptr);
  EXPECT_TRUE(ring->IsValid());
  EXPECT_FALSE(region.Outcome().IsSuccess());
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::SideFaceFailed));
  EXPECT_FALSE(region.Outcome().Get(mms_RegionMeshOutcome::VirtualTopologyFailure));
}

TEST(mms_GeneralSweepMesh, SideCoedgesOfAnotherNodeCountGiveNoMap) {
  mms_SweepSolid solid = mms_SquarePrism();
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region), "");
  Staged s;
  ASSERT_TRUE(s.Make(region));
  // Every side node on the source maps to a source node at its place.
  EXPECT_GT(s.MappedByPlace(), 0);
  msh_DCoedgeArray* coedges = s.side->Dcel();
  ASSERT_TRUE(coedges);
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    msh_DCoedge& dc = coedges->Get(i);
    if (region.IsFaceSource(dc.GCoedge()->Face())) continue;
    bool onSource = false;
    for (gml_FaceGI* f : dc.GCoedge()->Edge()->Faces()) onSource = onSource || region.IsFaceSource(f);
    if (!onSource) continue;
    dc.Nodes().pop_back();
    break;
  }
  EXPECT_EQ(region.MapSourceToSideNodes(s.source.get(), s.side.get()), nullptr);
}

// A closed source coedge and its partner on the side face run opposite
// ways from the same vertex: their nodes still pair by place.
TEST(mms_GeneralSweepMesh, ClosedCoedgesPairByPlace) {
  mms_SweepSolid solid = mms_HoledBox();
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 3), "");
  Staged s;
  ASSERT_TRUE(s.Make(region));
  EXPECT_GT(s.MappedByPlace(), 8);
}

TEST(mms_GeneralSweepMesh, RowFlagsOnlyForUniformGridsBesideRings) {
  // Uniform grids alone (the torus face), rings alone, neither.
  for (auto make : {std::function<mms_SweepSolid()>([] { return mms_QuarterTorus(); }),
                    std::function<mms_SweepSolid()>([] { return mms_SquarePrism(); }),
                    std::function<mms_SweepSolid()>([] { return mms_RingFrustumOfArcs(1.0, 0.6, 1.0); })}) {
    mms_SweepSolid solid = make();
    mms_MRGenSweep2D region(solid.cell, false);
    ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 3), "");
    Staged s;
    ASSERT_TRUE(s.Make(region));
    EXPECT_EQ(region.MakeRowFlags(s.side.get(), s.grid.Rows(), s.grid.NumRows()), nullptr);
    gml_GCBitVect faces, coedges;
    region.MarkRingFacesAndEdges(faces, coedges);
    // Every side face without a uniform grid is marked.
    int rects = 0;
    for (unsigned i = 0; i < region.NumSideRegions(); ++i)
      rects += region.SideRegion(i) && !region.SideRegion(i)->HasUniformFaceGrid() ? 1 : 0;
    EXPECT_EQ(faces.Count(), rects);
  }
}

TEST(mms_GeneralSweepMesh, SourceElementTypes) {
  auto nodes = std::make_unique<msh_NodeData>();
  double const xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}};
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2], (unsigned char)0);
  auto elements = std::make_unique<bme_ElementData>();
  elements->AddClass(bme_ElementClass::ConstructObject(1, "S4R", std::vector<int>{0, 1, 2, 3}));
  elements->AddClass(bme_ElementClass::ConstructObject(1, "S3", std::vector<int>{1, 4, 2}));
  msh_Mesh2D mesh(0, std::move(nodes), std::move(elements));
  mms_SweepSolid solid = mms_SquarePrism();
  mms_MRGenSweep2D region(solid.cell, false);
  EXPECT_TRUE(region.SetSourceElementTypes(&mesh));
  EXPECT_STREQ(mesh.GetElementClass(0).GetElemType(), "M3D4R");
  EXPECT_STREQ(mesh.GetElementClass(1).GetElemType(), "M3D3");
  // A collapsed triangle makes the source unacceptable.
  mesh.GetNodeData().SetCoords(4, 1, 0.5, 0);
  EXPECT_FALSE(region.SetSourceElementTypes(&mesh));
}

// Bad solids are retried without smoothing; solids that stay bad set flag
// 12 and keep the smoothed coordinates.
TEST(mms_GeneralSweepMesh, RetryWithoutSmoothing) {
  mms_SweepSolid solid = mms_TaperedBlock();
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 4), "");
  Staged s;
  ASSERT_TRUE(s.Make(region));
  std::unique_ptr<msh_Mesh3D> mesh = region.BuildSweptMesh(s.source.get(), *s.kernel);
  ASSERT_TRUE(mesh);
  // A node pulled through its neighbours is put back by the retry.
  bme_NodeData& nodes = mesh->GetNodeData();
  int const n = s.source->NumNodes();
  int inner = -1;
  for (int i = 0; i < n && inner < 0; ++i)
    if (!s.kernel->IsRowNode(i)) inner = n + i;
  ASSERT_GE(inner, 0);
  double const* c = nodes.Coords(inner);
  double const was[3] = {c[0], c[1], c[2]};
  nodes.SetCoords(inner, was[0], was[1], was[2] + 10.0);
  region.Outcome().Reset();
  region.RetryWithoutSmoothing(mesh.get(), s.source.get(), *s.kernel);
  EXPECT_FALSE(region.Outcome().Get(mms_RegionMeshOutcome::QualityRepairFailed));
  EXPECT_NEAR(nodes.Coords(inner)[2], was[2], 0.05);
  // Solids turned inside out stay bad: flag 12, coordinates as they were.
  bme_ElementClass& cls = mesh->GetElementData().MutableClass(0);
  cls.InvertElementsConnectivities();
  std::vector<double> before(nodes.CoordArray(), nodes.CoordArray() + 3 * nodes.NumNodes());
  region.RetryWithoutSmoothing(mesh.get(), s.source.get(), *s.kernel);
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::QualityRepairFailed));
  std::vector<double> after(mesh->ConstGetNodeData().CoordArray(),
                            mesh->ConstGetNodeData().CoordArray() + 3 * nodes.NumNodes());
  EXPECT_EQ(before, after);
}

TEST(mms_GeneralSweepMesh, InterruptionWhileSideFacesAreMeshed) {
  mms_SweepSolid solid = mms_SquarePrism();
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region), "");
  cmdC_WIP* wip = cmdC_GetWIP();
  wip->ScheduleInterrupt(2);
  try {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ADD_FAILURE() << "no interruption";
  } catch (uti_InterruptedException const& e) {
    EXPECT_EQ(e.Code(), 2);
  }
  wip->ClearInterrupt();
  EXPECT_EQ(region.Mesh(), nullptr);
}

// A source that fails the acceptability test sets flag 9; its bad solids
// are then left as they are (no retry, no flag 12).
TEST(mms_GeneralSweepMesh, UnacceptableSourceIsNotRetried) {
  mms_SweepSolid solid = mms_SquarePrism();
  FoldedSourceSweep region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 3), "");
  mms_GeneralSweepResult result = mms_MeshByGeneralSweep(region);
  ASSERT_NE(result.mesh, nullptr);
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::SweptMeshUnacceptable));
  EXPECT_FALSE(region.Outcome().Get(mms_RegionMeshOutcome::QualityRepairFailed));
  std::vector<int> errors, warnings;
  bool unsupported = false;
  result.mesh->GetSolverQualityChecks(errors, warnings, unsupported, false, false);
  EXPECT_FALSE(errors.empty());
}

// A general sweep of a cell asked for `topology` whose source faces are
// meshed as the cell's default controls have them: quadrilaterals and
// triangles.
class MixedSourceSweep : public mms_MRGenSweep2D {
public:
  MixedSourceSweep(gml_CellGI const* cell, int topology)
      : mms_MRGenSweep2D(cell, false), topology_(topology), free_(gml_GetMeshControlData(cell).Topology()) {}
  std::unique_ptr<msh_Mesh2D> MeshSourceFaces() override {
    Ask(free_);
    std::unique_ptr<msh_Mesh2D> mesh = mms_MRGenSweep2D::MeshSourceFaces();
    Ask(topology_);
    return mesh;
  }
  void Ask(int topology) {
    cax_MeshControls c = gml_GetMeshControlData(Component());
    cax_MeshControls asked(topology, c.Technique(), c.Transition(), c.AllowStructAlg(), 0.0);
    asked.SetAlgorithm(c.Algorithm());
    gml_SetMeshControlData(Component(), asked);
  }

private:
  int topology_;
  // The topology the cell had (the source faces are meshed with it).
  int free_;
};

// Quadrilaterals and triangles in the source of a cell asked for
// hexahedra give wedges among the hexahedra, and the region says so.
TEST(mms_GeneralSweepMesh, WedgesInHexRegion) {
  for (int topology : {7, 8}) {
    SCOPED_TRACE(topology);
    mms_SweepSolid solid = mms_HoledBox();
    MixedSourceSweep region(solid.cell, topology);
    ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 3), "");
    region.Ask(topology);
    mms_GeneralSweepResult result = mms_MeshByGeneralSweep(region);
    ASSERT_NE(result.mesh, nullptr);
    ASSERT_EQ(result.mesh->NumElementClasses(), 2);
    EXPECT_EQ(region.WedgesInHexRegion(), topology == 7);
    EXPECT_EQ(mms_CheckGeneralSweepMesh(*result.mesh, region), "");
    EXPECT_EQ(mms_CheckSweptMesh(*result.mesh, solid.cell), "");
  }
}

// The ring face's nodes and its loop on the target put on their geometry
// when the discrete topology is built with the ring marked.
TEST(mms_GeneralSweepMesh, RingNodesProjected) {
  mms_SweepSolid solid = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 4), "");
  Staged s;
  ASSERT_TRUE(s.Make(region));
  std::unique_ptr<msh_Mesh3D> mesh = region.BuildSweptMesh(s.source.get(), *s.kernel);
  ASSERT_TRUE(mesh);
  gml_GCBitVect faces, coedges;
  region.MarkRingFacesAndEdges(faces, coedges);
  gml_FaceGI const* ring = region.SideFaces()->Face(0);
  ASSERT_TRUE(faces.Test(ring));
  EXPECT_GT(coedges.Count(), 0);
  // Pull the ring's inner nodes off the cone: the projection puts them back.
  bme_NodeData& nodes = mesh->GetNodeData();
  int const n = s.source->NumNodes();
  for (int i = n; i < region.PathDensity() * n; ++i)
    if (s.kernel->IsRowNode(i % n)) {
      double const* c = nodes.Coords(i);
      nodes.SetCoords(i, c[0] * 1.05, c[1] * 1.05, c[2]);
    }
  region.BuildDiscreteTopology(mesh.get(), s.source.get(), s.side.get(), s.kernel->NodeIdMap(), faces, coedges);
  msh_DFace const* df = mesh->FindDFace(ring);
  ASSERT_NE(df, nullptr);
  int onFace = 0;
  for (int node : df->Nodes()) {
    if (mesh->ConstGetNodeData().Kind(node) != 1) continue;
    ++onFace;
    double const* c = mesh->ConstGetNodeData().Coords(node);
    EXPECT_LT(ring->DistanceTo(gsl_Point(c[0], c[1], c[2])), 1e-5) << node;
  }
  EXPECT_GT(onFace, 0);
  EXPECT_EQ(mms_CheckGeneralSweepMesh(*mesh, region), "");
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, solid.cell), "");
}

// A side mesh that fails its rectangle's quality test is kept and flagged
// by the kind of its surface. The walls' end edges are seeded with a jump
// of eight in spacing halfway along, so that neighbouring elements jump
// as much in area: a curved wall fails on it, a planar one is never
// tested, and the bent wall with even seeds passes.
TEST(mms_GeneralSweepMesh, RejectedSideMeshSetsTheFlagOfItsSurfaceKind) {
  struct Case {
    char const* name;
    bool spline;
    int jumpedWall;  // 0 the bent wall, 1 a planar one, -1 none
    int surface;     // of the jumped wall
    bool rejected, rejectedKind6;
  } const cases[] = {{"Bezier wall", false, 0, 6, false, true},
                     {"B-spline wall", true, 0, 7, true, false},
                     {"planar wall", false, 1, 1, false, false},
                     {"even seeds", true, -1, 0, false, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = DentedHexagonalPrism(0.5, 1.0, c.spline);
    mms_MRGenSweep2D region(solid.cell, false);
    ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 4), "");
    if (c.jumpedWall >= 0) {
      double const a = M_PI / 6.0 + c.jumpedWall * M_PI / 3.0;
      gml_FaceGI* wall = solid.FaceNear(0.8 * std::cos(a), 0.8 * std::sin(a), 0.5);
      ASSERT_NE(wall, nullptr);
      ASSERT_EQ(wall->SurfaceKind(), c.surface);
      int jumped = 0;
      for (gml_EdgeGI* e : wall->Edges()) {
        if (std::fabs(e->StartVertex()->Point().Z() - e->EndVertex()->Point().Z()) > 1e-9) continue;
        dns_EdgeDensity* d = dns_SetDensity(e);
        int const n = d->IntproNumElem();
        ASSERT_GE(n, 2);
        auto spacing = [n](int i) { return i < n / 2 ? 1.0 : 8.0; };
        double total = 0.0;
        for (int i = 0; i < n; ++i) total += spacing(i);
        std::vector<double> fractions{0.0};
        for (int i = 0; i < n; ++i) fractions.push_back(fractions.back() + spacing(i) / total);
        fractions.back() = 1.0;
        d->SetIntproSeedFractions(fractions);
        ++jumped;
      }
      ASSERT_EQ(jumped, 2) << "the wall's bottom and top edges";
    }
    mms_GeneralSweepResult result = mms_MeshByGeneralSweep(region);
    ASSERT_NE(result.mesh, nullptr);
    EXPECT_EQ(region.Outcome().Get(mms_RegionMeshOutcome::SideFaceRejected), c.rejected);
    EXPECT_EQ(region.Outcome().Get(mms_RegionMeshOutcome::SideFaceRejectedKind6), c.rejectedKind6);
    EXPECT_FALSE(region.Outcome().Get(mms_RegionMeshOutcome::SideFaceFailed));
    EXPECT_EQ(mms_CheckGeneralSweepMesh(*result.mesh, region), "");
  }
}
