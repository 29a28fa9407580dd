// Midpoint subdivision, the whole meshing run of a region: a pentagon face
// (records, subdivided face, patch seeds, five structured patches, merge,
// projection, smoothing) at 10, 100 and 1,000 elements per side, and a cube
// (records, subdivided cell, block seeds, eight structured blocks, merge,
// smoothing) at 8, 32 and 128 elements per edge. Reports elements per
// second and, as "geometry_share", the time of the subdivided face or cell
// alone over that of the whole run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_SubdividedFace.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRMidPtSub3D.h"
#include "msh_Mesh.h"

namespace {

// Times, per run, the subdivision alone and then the whole meshing run;
// reports the elements made per second of the whole runs and the share
// of the subdivision.
template <class Subdivide, class Mesh>
void TimeRuns(benchmark::State& state, Subdivide subdivide, Mesh mesh) {
  double geometry = 0.0, whole = 0.0;
  int64_t elements = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(subdivide());
    auto t1 = std::chrono::steady_clock::now();
    elements += mesh();
    auto t2 = std::chrono::steady_clock::now();
    geometry += std::chrono::duration<double>(t1 - t0).count();
    whole += std::chrono::duration<double>(t2 - t1).count();
  }
  state.SetItemsProcessed(elements);
  state.counters["geometry_share"] = whole > 0.0 ? geometry / whole : 0.0;
}

void BM_MidPtPentagonFace(benchmark::State& state) {
  int const n = int(state.range(0));
  BRepBuilderAPI_MakePolygon polygon;
  for (std::array<double, 2> p : {std::array<double, 2>{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}})
    polygon.Add(gp_Pnt(p[0], p[1], 0.0));
  polygon.Close();
  gml_GeometricModel model(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face());
  gml_FaceGI const* face = model.GetFace(1);
  mms_MRMidPtSub2D region(face, true);
  if (!region.IsValid() || region.GetSides().size() != 5) {
    state.SkipWithError("the pentagon is not a valid midpoint region");
    return;
  }
  // Each side's cut halves it; each patch is a grid of n/2 x n/2.
  for (gml_CoedgeList const& side : region.GetSides()) {
    gml_CoedgeGI* c = side.GetCoedge(0);
    dns_SetRadialDensity(c, n / 2);
    dns_SetDensity(c->Edge())->SetNumElements(n);
  }
  region.GenerateMesh();
  std::vector<cax_CoedgeMpTable> const records = region.MidpointRecords();
  std::vector<gml_VertexGI const*> const corners = region.Corners();
  TimeRuns(
      state, [&] { return gml_SubdividedFace(face, records, corners).OK(); },
      [&] { return std::unique_ptr<msh_Mesh>(region.GenerateMesh())->NumElements(); });
}

BENCHMARK(BM_MidPtPentagonFace)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MidPtCube(benchmark::State& state) {
  int const n = int(state.range(0));
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  gml_CellGI const* cell = model.GetCell(1);
  for (int i = 1; i <= model.NumberOfEdges(); ++i) dns_SetDensity(model.GetEdge(i))->SetNumElements(n);
  for (int i = 1; i <= model.NumberOfFaces(); ++i) dns_SetRadialDensity(model.GetFace(i), cell, n / 2);
  mms_MRMidPtSub3D region(cell, true);
  if (!region.IsValid()) {
    state.SkipWithError("the cube is not a valid midpoint region");
    return;
  }
  region.PrepareMidpointRecords();
  std::vector<cax_CoedgeMpTable> const records = region.MidpointRecords();
  TimeRuns(
      state, [&] { return gml_SubdividedCell(cell, region.CornerVertices(), records).OK(); },
      [&] {
        std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
        region.SetMesh(nullptr);
        return mesh->NumElements();
      });
}

BENCHMARK(BM_MidPtCube)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
