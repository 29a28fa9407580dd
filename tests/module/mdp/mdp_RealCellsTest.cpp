// Seed propagation on real cells: a box swept from its source to its
// target by the swept cell region, and a row of three boxes of structured
// hexahedra, propagated through the pipeline over the part's topology, the
// counts written back onto the edges and the blocks meshed with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mms_CellRegionView.h"
#include "mms_FaceTests.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRSweep2D.h"
#include "mms_MRTopRect.h"
#include "mms_MRTopHex.h"
#include "msh_Mesh.h"
#include "msh_MeshMerger3D.h"
#include "tst_EndCurvePairs.h"

namespace {

// The box 0..n x 0..1 x 0..1 split at x = 1 .. n - 1 into n cells.
TopoDS_Shape BoxRow(int n) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(double(n), 1.0, 1.0).Shape());
  for (int k = 1; k < n; ++k)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(k, 0, 0), gp_Dir(1, 0, 0)), -5, 5, -5, 5).Shape());
  if (n == 1) return args.First();
  BRepAlgoAPI_Splitter s;
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  return s.Shape();
}

// 0, 1, 2 for an edge along x, y, z.
int Direction(gml_EdgeGI const* e) {
  gsl_Vector d = e->EndVertex()->Point() - e->StartVertex()->Point();
  double x = std::fabs(d.x()), y = std::fabs(d.y()), z = std::fabs(d.z());
  return x >= y && x >= z ? 0 : y >= z ? 1 : 2;
}

// The cells of the part through the pipeline.
struct mdpRun {
  explicit mdpRun(gml_GeometricModel const& model) : topology(model) {
    ip.SetModel(&topology);
    ip.Propagate(topology.AllCells(), {}, {}, false);
  }
  mdp_GeomModel topology;
  mdp_IntPro ip{false};
};

TEST(mdpRealCells, SweptBoxReconcilesSourceAndTarget) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  gml_CellGI const* cell = model.GetCell(1);
  cax_MeshControls controls;
  controls.SetAlgorithm(2);  // the source by the advancing front
  gml_SetMeshControlData(cell, controls);
  auto* region = att_MakeOnChain<mms_MRSweep2D>(cell, true);  // the cell's chain owns it
  ASSERT_TRUE(region->IsValid());
  mms_CellRegionView view(region);
  ASSERT_TRUE(view.IsSweep());
  ASSERT_FALSE(view.MeshSourceWithMedialAxis());
  ASSERT_TRUE(view.HasSweepPath());
  std::vector<mms_CoedgeChain> ends = view.EndCurves();
  std::vector<mms_CoedgeChain> paths = view.PathChains();
  ASSERT_EQ(ends.size(), 8u);
  ASSERT_EQ(paths.size(), 8u);
  // Source edges 3, target edges 6: every pair must end equal.
  for (std::size_t p = 0; p < ends.size(); p += 2) {
    ASSERT_EQ(ends[p].size(), 1u);
    ASSERT_EQ(ends[p + 1].size(), 1u);
    dns_SetDensity(ends[p].front()->Edge())->SetNumElements(3);
    dns_SetDensity(ends[p + 1].front()->Edge())->SetNumElements(6);
  }
  dns_SetDensity(paths.front().front()->Edge())->SetNumElements(5);

  // Structured rectangles on the faces.
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    double aspect = 0, ratio = 0;
    mms_MRTopRect* r = mms_AttachToOwner(mms_MakeTopRectForFace(model.GetFace(f), aspect, ratio));
    ASSERT_NE(r, nullptr);
    r->SetActive(true);
  }
  mdp_GeomModel topology(model);
  mdp_CellRegion const* adapted = topology.Cell(cell)->Region();
  ASSERT_NE(adapted, nullptr);
  EXPECT_EQ(adapted->Kind(), mdp_CRK_Sweep2D);
  EXPECT_EQ(adapted->SourceFaces().size(), 1u);
  EXPECT_EQ(adapted->TargetFaces().size(), 1u);
  EXPECT_EQ(adapted->SideFaces().size(), 4u);
  EXPECT_EQ(adapted->NumSides(), 4);
  tst_ExpectEndCurvePairsReconciled(topology, ends, paths, 3, 6);
}

TEST(mdpRealCells, SweptBoxPathChainsGiveOneLayerRecordEach) {
  // The four path chains of one coedge each give their coedge's density
  // to the one type-1 record of the end faces' layer densities.
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1.0, 1.0, 2.0).Shape());
  gml_CellGI const* cell = model.GetCell(1);
  cax_MeshControls controls;
  controls.SetAlgorithm(2);
  gml_SetMeshControlData(cell, controls);
  auto* region = att_MakeOnChain<mms_MRSweep2D>(cell, true);  // the cell's chain owns it
  ASSERT_TRUE(region->IsValid());
  mdp_GeomModel topology(model);
  mdp_Cell const* c = topology.Cell(cell);
  mdp_IntPro ip(false);
  ip.SetModel(&topology);
  ip.CollectComponents({c}, {});
  ip.AddSweptCell(c);
  ip.CreateArrays(40);
  ip.EnsureCellRadialDensities({c});
  ip.AddSweepSingleSideConstraints(c);
  ASSERT_EQ(ip.Type1s().Count(), 1);
  mdp_RadialDensity const* source = c->Region()->SourceFaces().front()->RadialDensity(c);
  mdp_RadialDensity const* target = c->Region()->TargetFaces().front()->RadialDensity(c);
  ASSERT_TRUE(source && target);
  std::vector<mdp_EdgeDensity const*> chains;
  for (mdp_CoedgeList const& chain : c->Region()->SweptChains()) {
    ASSERT_EQ(chain.size(), 1u);
    chains.push_back(chain.front()->Density());
  }
  mdp_Type1Cons const* r = ip.Type1s().Get(0);
  ASSERT_EQ(r->EdgeCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NE(std::find(chains.begin(), chains.end(), r->GetEdge(i)), chains.end());
  EXPECT_TRUE((r->Radial1() == source && r->Radial2() == target) || (r->Radial1() == target && r->Radial2() == source));
}

TEST(mdpRealCells, MidpointCubeSidesTakeTwoElementsAtLeast) {
  // A cube cut by midpoint subdivision, every edge seeded 1: each face side
  // of the cell needs two elements, and the cell's faces give their sides.
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  auto* mid = att_MakeOnChain<mms_MRMidPtSub3D>(model.GetCell(1), false);  // the cell's chain owns it
  ASSERT_TRUE(mid->IsValid());
  for (int e = 1; e <= model.NumberOfEdges(); ++e) dns_SetDensity(model.GetEdge(e))->SetNumElements(1);
  mdp_GeomModel topology(model);
  mdp_Cell const* cell = topology.Cell(model.GetCell(1));
  ASSERT_EQ(cell->Region()->Kind(), mdp_CRK_MidPtSub3D);
  for (mdp_Face const* f : cell->Faces()) EXPECT_EQ(cell->Region()->RegionSides(f).size(), 4u) << f->GCIndex();
  mdp_IntPro ip(false);
  ip.SetModel(&topology);
  ip.Propagate(topology.AllCells(), {}, {}, false);
  ASSERT_TRUE(ip.IsSolved());
  ASSERT_FALSE(ip.HasFailed());
  for (int e = 1; e <= model.NumberOfEdges(); ++e) EXPECT_GE(dns_GetDensity(model.GetEdge(e))->IntproNumElem(), 2) << e;
  // The division numbers went to the part's radial densities, and the
  // region meshes by them.
  for (gml_FaceGI const* f : model.GetCell(1)->Faces()) EXPECT_NE(dns_GetRadialDensity(f, model.GetCell(1)), nullptr);
  std::unique_ptr<msh_Mesh> mesh(mid->GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->NumElements(), 0);
}

TEST(mdpRealCells, RowOfHexahedraMeshesConforming) {
  gml_GeometricModel model(BoxRow(3));
  ASSERT_EQ(model.NumberOfCells(), 3);
  std::vector<mms_MRTopHex*> hexes;
  for (int i = 1; i <= 3; ++i) {
    hexes.push_back(att_MakeOnChain<mms_MRTopHex>(model.GetCell(i), false));  // the cell's chain owns it
    ASSERT_TRUE(hexes.back()->IsValid());
  }
  // The y edges of the end at x = 0 carry 5, those at x = 3 carry 7.
  for (int e = 1; e <= model.NumberOfEdges(); ++e) {
    gml_EdgeGI* edge = model.GetEdge(e);
    if (Direction(edge) != 1) continue;
    double x = edge->StartVertex()->Point().x();
    if (std::fabs(x) < 1e-9) dns_SetDensity(edge)->SetNumElements(5);
    if (std::fabs(x - 3) < 1e-9) dns_SetDensity(edge)->SetNumElements(7);
  }
  mdpRun run(model);
  mdp_IntPro& ip = run.ip;
  ASSERT_TRUE(ip.IsSolved());
  ASSERT_FALSE(ip.HasFailed());
  // Opposite edges agree: all y edges, all z edges, and the x edges of
  // each cell.
  int along[3] = {-1, -1, -1};
  for (int e = 1; e <= model.NumberOfEdges(); ++e) {
    gml_EdgeGI* edge = model.GetEdge(e);
    int d = Direction(edge);
    dns_EdgeDensity const* density = dns_GetDensity(edge);
    ASSERT_NE(density, nullptr) << "edge " << e;
    int n = density->IntproNumElem();
    if (d == 0) {
      EXPECT_GE(n, 1);
      continue;
    }
    if (along[d] < 0) along[d] = n;
    EXPECT_EQ(n, along[d]) << "edge " << e;
  }
  // Between the two ends' counts: the cells' radial divisions are not held
  // below them.
  EXPECT_GE(along[1], 5);
  EXPECT_LE(along[1], 7);
  std::vector<std::unique_ptr<msh_Mesh>> meshes;
  std::vector<msh_Mesh const*> list;
  int nx = 0;
  for (mms_MRTopHex* hex : hexes) {
    int x = -1;
    for (gml_FaceGI const* f : hex->Cell()->Faces())
      for (gml_LoopGI const* loop : f->Loops())
        for (gml_CoedgeGI const* c : loop->Coedges()) {
          if (Direction(c->Edge()) != 0) continue;
          if (x < 0) x = tst_PropagatedCount(c);
          EXPECT_EQ(tst_PropagatedCount(c), x);
        }
    nx += x;
    meshes.emplace_back(hex->GenerateMesh());
    ASSERT_TRUE(meshes.back());
    EXPECT_EQ(meshes.back()->NumNodes(), (x + 1) * (along[1] + 1) * (along[2] + 1));
    list.push_back(meshes.back().get());
  }
  std::unique_ptr<msh_Mesh3D> merged(msh_MeshMerger3D(1e-6).MergeMeshes(list));
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->NumNodes(), (nx + 1) * (along[1] + 1) * (along[2] + 1));
}

TEST(mdpRealCells, HexahedraBesideTetrahedraShareAMappedFace) {
  // Cell 1 of the two-cell block by structured hexahedra, cell 2 by free
  // tetrahedra that may map their faces.
  gml_GeometricModel model(BoxRow(2));
  ASSERT_EQ(model.NumberOfCells(), 2);
  auto* hex = att_MakeOnChain<mms_MRTopHex>(model.GetCell(1), false);  // the cell's chain owns it
  ASSERT_TRUE(hex->IsValid());
  cax_MeshControls controls;
  controls.SetAllowStructAlg(1);
  gml_SetMeshControlData(model.GetCell(2), controls);
  // Every edge seeded 2; the y edges at x = 0 ask 3 and the z edges at
  // x = 2 ask 5.
  for (int e = 1; e <= model.NumberOfEdges(); ++e) {
    gml_EdgeGI* edge = model.GetEdge(e);
    double x = edge->StartVertex()->Point().x();
    int d = Direction(edge);
    dns_SetDensity(edge)->SetNumElements(d == 1 && std::fabs(x) < 1e-9 ? 3 : d == 2 && std::fabs(x - 2) < 1e-9 ? 5 : 2);
  }
  auto* tet = att_MakeOnChain<mms_MRAutoTet>(model.GetCell(2));
  gml_FaceGI const* shared = nullptr;
  for (gml_FaceGI const* f : model.GetCell(1)->Faces())
    if (f->PtrFrontCell() && f->PtrBackCell()) shared = f;
  ASSERT_NE(shared, nullptr);
  ASSERT_TRUE(tet->AllowMap(shared));
  mdpRun run(model);
  mdp_GeomModel const& topology = run.topology;
  mdp_IntPro& ip = run.ip;
  ASSERT_TRUE(ip.IsSolved());
  ASSERT_FALSE(ip.HasFailed());
  // The tetrahedral cell handed its mapped faces in; the shared face's
  // opposite edges agree, as the hexahedra need and the mapped face takes.
  mdp_FaceList const& faces = ip.Faces();
  EXPECT_NE(std::find(faces.begin(), faces.end(), topology.Face(shared)), faces.end());
  int along[3] = {-1, -1, -1};
  for (gml_LoopGI const* loop : shared->Loops())
    for (gml_CoedgeGI const* c : loop->Coedges()) {
      int d = Direction(c->Edge());
      if (along[d] < 0) along[d] = tst_PropagatedCount(c);
      EXPECT_EQ(tst_PropagatedCount(c), along[d]);
    }
  // The tetrahedral side's triangle region meshes the face by its mapped
  // pattern with those counts.
  mms_MRAutoTri* tri = nullptr;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(shared); r; r = mms_GetNextMeshRegion(r))
    if (r->DynTypeId() == mms_MRAutoTri::TypeId()) tri = static_cast<mms_MRAutoTri*>(r);
  ASSERT_NE(tri, nullptr);
  ASSERT_NE(tri->MappedPattern(), nullptr);
  std::unique_ptr<msh_Mesh> faceMesh(tri->MappedPattern()->GenerateMesh());
  ASSERT_TRUE(faceMesh);
  EXPECT_EQ(faceMesh->NumNodes(), (along[1] + 1) * (along[2] + 1));
  std::unique_ptr<msh_Mesh> mesh(hex->GenerateMesh());
  ASSERT_TRUE(mesh);
  int nx = 0;
  for (gml_FaceGI const* f : model.GetCell(1)->Faces())
    for (gml_LoopGI const* loop : f->Loops())
      for (gml_CoedgeGI const* c : loop->Coedges())
        if (Direction(c->Edge()) == 0) nx = tst_PropagatedCount(c);
  EXPECT_EQ(mesh->NumNodes(), (nx + 1) * (along[1] + 1) * (along[2] + 1));
}

}  // namespace
