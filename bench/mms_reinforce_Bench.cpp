// Reinforcements and adaptation of finished meshes: the skin of a face of
// 10^4, 10^5 and 10^6 element faces rebuilt after the face was picked again
// (the old skin removed with ids made dense, the new one built, first or
// second order), a mesh of
// 10^4 to 10^6 bricks carried over to its box grown along x, and a plate of
// 10^4 to 10^6 quadrilaterals carried over after one corner moved, each
// smoothed on the new geometry. Reports element faces (elements) per
// second; equal rates across the sizes show the cost grows linearly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include "cax_ElemControls.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "mms_DiscreteFromPicks.h"
#include "mms_MRTopRect.h"
#include "mms_MeshAdapter.h"
#include "mms_ReinforcedPart.h"
#include "mms_TiedHexBlock.h"

namespace {
// The skin of the bottom face of a slab of n x n bricks, rebuilt from the
// picks of all its element faces; of the given order.
void RebuildFaceSkin(benchmark::State& state, int order) {
  int const n = int(std::lround(std::sqrt(double(state.range(0)))));
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1.0, 1.0, 0.1).Shape());
  std::unique_ptr<msh_Mesh3D> mesh = mms_TiedHexBlock(model, n, n, 1, 1.0, 1.0, 0.1);
  gml_FaceGI* bottom = nullptr;
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (std::fabs(model.GetFace(f)->Centroid().z()) < 1e-9) bottom = model.GetFace(f);
  gml_SetMeshControlData(model.GetCell(1), cax_MeshControls(7, 6, 1, 1, 0));
  if (order == 2) {
    cax_ElemCtrlParams quad, tri, tet;
    quad.SetElemType("SFM3D8");
    tri.SetElemType("SFM3D6");
    for (cax_ElemCtrlParams* r : {&quad, &tri, &tet}) r->SetGeomOrder(2);
    gml_SetElementTypeData(bottom, 11, cax_ElemControls(quad, tri, tet));
  }
  mms_ReinforcedPart part(11);
  part.provider.components = {bottom};
  // All element faces, and all but the last: picked in turn, the face
  // changes every time and its skin is rebuilt.
  msh_DFace const* host = mesh->FindDFace(bottom, model.GetCell(1));
  omi_BlkBitVect all, allButOne;
  for (std::size_t i = 0; i < host->Elements().size(); ++i) {
    uint32_t const code = uint32_t(host->Elements()[i] * 8 + host->FaceCodes()[i] - 1);
    all.SetBit(code);
    if (i + 1 < host->Elements().size()) allButOne.SetBit(code);
  }
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, 0, 1000);
  gdy_CompositeHitSet hits[2];
  hits[0].AddBitVecHit(ctx, allButOne);
  hits[1].AddBitVecHit(ctx, all);
  mms_RebuildReinforcements(&part, 0, mesh.get(), {bottom});
  int const before = mesh->ModificationCount();
  int turn = 0;
  for (auto _ : state) {
    mms_BuildDiscreteFace(&part, 0, bottom, mesh.get(), hits[turn]);
    turn = 1 - turn;
    benchmark::DoNotOptimize(mesh->NumElements());
  }
  if (mesh->ModificationCount() - before < int(state.iterations())) state.SkipWithError("the skin was not rebuilt");
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n) * n);
}

void BM_RebuildFaceSkin(benchmark::State& state) { RebuildFaceSkin(state, 1); }
BENCHMARK(BM_RebuildFaceSkin)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same skin asked for second order: built, then given mid nodes.
void BM_RebuildSecondOrderFaceSkin(benchmark::State& state) { RebuildFaceSkin(state, 2); }
BENCHMARK(BM_RebuildSecondOrderFaceSkin)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AdaptMeshToGrownBox(benchmark::State& state) {
  int const n = int(std::lround(std::cbrt(double(state.range(0)))));
  auto before = std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  std::unique_ptr<msh_Mesh3D> mesh = mms_TiedHexBlock(*before, n, n, n, 1.0, 1.0, 1.0);
  ftr_FeatureList features;
  brp_SetGM(features.EvaluatedRep(), 1000,
            std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.01, 1.0, 1.0).Shape()));
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> adapted = mms_MeshAdapter().AdaptMesh(mesh.get(), &features, 1000);
    benchmark::DoNotOptimize(adapted.get());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * mesh->NumElements());
}
BENCHMARK(BM_AdaptMeshToGrownBox)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

std::shared_ptr<gml_GeometricModel> Square(double x, double y) {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(x, y, 0), gp_Pnt(0, 1, 0), true);
  return std::make_shared<gml_GeometricModel>(BRepBuilderAPI_MakeFace(p.Wire(), true).Face());
}

void BM_AdaptPlateAfterOneVertexMoved(benchmark::State& state) {
  int const n = int(std::lround(std::sqrt(double(state.range(0)))));
  std::shared_ptr<gml_GeometricModel> before = Square(1.0, 1.0);
  for (gml_EdgeGI* e : before->GetFace(1)->Edges()) dns_SetDensity(e)->SetNumElements(n);
  mms_MRTopRect region(before->GetFace(1), true, true, true, 60, 36, false, false, true, true, false, false);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  if (!mesh) {
    state.SkipWithError("no plate mesh");
    return;
  }
  ftr_FeatureList features;
  brp_SetGM(features.EvaluatedRep(), 1000, Square(1.2, 1.1));
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> adapted = mms_MeshAdapter().AdaptMesh(mesh.get(), &features, 1000);
    benchmark::DoNotOptimize(adapted.get());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * mesh->NumElements());
}
BENCHMARK(BM_AdaptPlateAfterOneVertexMoved)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
