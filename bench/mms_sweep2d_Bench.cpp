// The swept cell region on prisms over regular polygons of 10, 100 and
// 1,000 sides: validation and the mesh generator's preparation steps up to
// the update after seed propagation, then the side strips and the swept
// discrete vertices over a translated mesh of about 100,000 elements (a
// fan of one triangle a side, as many layers as make up the count).
// Reports side faces per second of each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>

#include "bnc_SweepSteps.h"
#include "cax_MeshControls.h"
#include "gml_GeometricModel.h"
#include "mms_MRSweep2D.h"

namespace {

constexpr int kElements = 100000;

// The regular polygon of circumradius 1 extruded to z = 1, with the
// generator types of its faces, meshed with the advancing-front source.
struct Prism {
  explicit Prism(int sides) {
    BRepBuilderAPI_MakePolygon polygon;
    for (int k = 0; k < sides; ++k) {
      double a = 2.0 * M_PI * k / sides;
      polygon.Add(gp_Pnt(std::cos(a), std::sin(a), 0.0));
    }
    polygon.Close();
    TopoDS_Face profile = BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
    BRepPrimAPI_MakePrism prism(profile, gp_Vec(0, 0, 1), true);
    model = std::make_unique<gml_GeometricModel>(prism.Shape());
    model->RecordSweepGenerators(prism, profile);
    cell = model->GetCell(1);
    cax_MeshControls controls;
    controls.SetAlgorithm(2);
    gml_SetMeshControlData(cell, controls);
  }
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* cell = nullptr;
};

void BM_ValidateAndPrepare(benchmark::State& state) {
  int const sides = int(state.range(0));
  Prism prism(sides);
  for (auto _ : state) {
    mms_MRSweep2D region(prism.cell, false);
    if (!bnc_RunSweepSteps(state, region, 10.0, 4)) return;
    benchmark::DoNotOptimize(region.PathSeedPositions().data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * sides);
}

// The source fan over the region's source face: the polygon's vertices
// and its centre, one triangle a side, one discrete coedge a side and one
// discrete vertex a corner.
std::unique_ptr<msh_Mesh2D> Fan(mms_MRSweep2D const& region) {
  gml_FaceGI const* face = region.SourceFaces()->Face(0);
  auto const& loop = face->Loops()[0]->Coedges();
  int const n = int(loop.size());
  auto nodes = std::make_unique<msh_NodeData>();
  for (gml_CoedgeGI const* c : loop) {
    gsl_Point p = c->StartVertex()->Point();
    nodes->Append(p.X(), p.Y(), p.Z(), 0);
  }
  gsl_Point centre = face->Centroid();
  nodes->Append(centre.X(), centre.Y(), centre.Z(), 0);
  std::vector<int> rows;
  rows.reserve(std::size_t(n) * 3);
  for (int i = 0; i < n; ++i) rows.insert(rows.end(), {i, (i + 1) % n, n});
  auto elements = std::make_unique<bme_ElementData>();
  elements->AddClass(bme_ElementClass::ConstructObject(n, "M3D3", std::move(rows)));
  auto mesh = std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  auto dvl = std::make_unique<msh_DVertexArray>();
  for (int i = 0; i < n; ++i) {
    gml_CoedgeGI const* c = loop[std::size_t(i)];
    int const ends[2] = {i, (i + 1) % n}, element = i;
    signed char const code = 1;
    dcel->Append(std::make_unique<msh_DCoedge>(c))->SetDataMembers(c, 2, 1, ends, &element, &code);
    dvl->Append(std::make_unique<msh_DVertex>(i, c->StartVertex()));
  }
  mesh->SetDcel(std::move(dcel));
  mesh->SetDvl(std::move(dvl));
  return mesh;
}

void BM_StripsAndSweptVertices(benchmark::State& state) {
  int const sides = int(state.range(0));
  int const layers = std::max(1, kElements / sides);
  Prism prism(sides);
  mms_MRSweep2D region(prism.cell, false);
  if (!bnc_RunSweepSteps(state, region, 10.0, layers)) return;
  std::unique_ptr<msh_Mesh2D> source = Fan(region);
  int const N = source->NumNodes();
  std::vector<double> const& seeds = region.PathSeedPositions();
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(N * (layers + 1));
  for (int layer = 0; layer <= layers; ++layer)
    for (int i = 0; i < N; ++i) {
      double const* p = source->ConstGetNodeData().Coords(i);
      nodes->Append(p[0] + seeds[3 * std::size_t(layer)] - seeds[0], p[1] + seeds[3 * std::size_t(layer) + 1] - seeds[1],
                    p[2] + seeds[3 * std::size_t(layer) + 2] - seeds[2], 0);
    }
  msh_Mesh3D swept(1, std::move(nodes), std::make_unique<bme_ElementData>());
  std::vector<unsigned> offsets(static_cast<std::size_t>(N), static_cast<unsigned>(N));
  for (auto _ : state) {
    region.BuildSideFaceStrips(source.get(), &swept, N, offsets.data(), nullptr);
    std::unique_ptr<msh_DVertexArray> vertices =
        region.BuildSweptDiscreteVertices(&swept, source.get(), N, offsets.data(), nullptr);
    benchmark::DoNotOptimize(vertices.get());
  }
  state.counters["elements"] = double(source->NumElements()) * layers;
  state.SetItemsProcessed(int64_t(state.iterations()) * sides);
}

}  // namespace

BENCHMARK(BM_ValidateAndPrepare)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripsAndSweptVertices)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
