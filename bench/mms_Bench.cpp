// Structured meshing of a square face: the mapped grid of a plane square
// (the four-sided mesher, association with the face's edges, the test that
// no element folds) and the four-sided mesher alone, at 10 x 10, 100 x 100
// and 1000 x 1000 elements. Reports elements per second; the rates side by
// side show that the cost grows linearly with the count. A further size n
// (n x n elements) runs when given in the environment as
// TREVLIN_MAPPED_SIZE=n.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MappableRg2D.h"
#include "msh_Mesh.h"

namespace {

void BM_MappedSquareFace(benchmark::State& state) {
  int n = int(state.range(0));
  TopoDS_Shape square = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face();
  gml_GeometricModel model(square);
  gml_FaceGI* face = model.GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(n);
  mms_MRTopRect region(face, true, true, true, 60, 36, false, false, true, false, false, false);
  if (!region.IsValid()) {
    state.SkipWithError("the square is not a valid rectangle region");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    benchmark::DoNotOptimize(mesh->NumElements());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}

mms_MesherEdge Row(double ax, double ay, double bx, double by, int n, mms_MesherVertexPtr a, mms_MesherVertexPtr b) {
  std::vector<double> xyz, params;
  for (int i = 0; i <= n; ++i) {
    double t = double(i) / n;
    xyz.insert(xyz.end(), {ax + t * (bx - ax), ay + t * (by - ay), 0.0});
    params.push_back(t);
  }
  return mms_MesherEdge(xyz, params, a, b);
}

void BM_MappedGrid(benchmark::State& state) {
  int n = int(state.range(0));
  auto v = [](double x, double y) { return std::make_shared<mms_MesherVertex>(x, y, 0.0); };
  auto v0 = v(0, 0), v1 = v(1, 0), v2 = v(1, 1), v3 = v(0, 1);
  mms_MappableRg2D region(Row(0, 0, 1, 0, n, v0, v1), Row(1, 0, 1, 1, n, v1, v2), Row(0, 1, 1, 1, n, v3, v2),
                          Row(0, 0, 0, 1, n, v0, v3));
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh2D> mesh(region.GenerateMesh());
    benchmark::DoNotOptimize(mesh->NumElements());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
  if (char const* extra = std::getenv("TREVLIN_MAPPED_SIZE")) {
    long n = std::strtol(extra, nullptr, 10);
    if (n >= 1 && n <= 20000) b->Arg(n);
  }
}
BENCHMARK(BM_MappedSquareFace)->Apply(Sizes);
BENCHMARK(BM_MappedGrid)->Apply(Sizes);

}  // namespace

// Free triangle meshing of a unit square and of a quarter cylinder (radius
// 1, height 1) seeded at 0.02, 0.01 and 0.005: the faceting query alone,
// faceting with facet repair, and seed matching, each reported as facets
// per second (facet/s: facets made by the query; repair/s: facets after
// faceting and repair, over both; match/s: elements after seed matching,
// over that phase), and the whole meshing run of the region in elements
// per second. The rates side by side show how each phase scales.
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <chrono>
#include <string>

#include "gml_FaceFacets.h"
#include "mms_MRAutoTri.h"
#include "mms_MRQuadMorph.h"
#include "bme_ElementData.h"
#include "cax_MeshControls.h"
#include "pnt_DebugPrint.h"
#include "typ_DebugFlags.h"

class mms_MRAutoTriTester {
public:
  explicit mms_MRAutoTriTester(mms_MRAutoTri& r) : r_(r) {}
  void Facet() {
    bool fan;
    int apex;
    r_.FacetFace(1, fan, apex);
  }
  void Match() { r_.MatchSeeds(false); }
  int NumElems() const { return r_.refiner_->NumElems(); }
  void Release() { r_.ReleaseWorkData(); }

private:
  mms_MRAutoTri& r_;
};

namespace {

TopoDS_Shape FreeMeshFace(int kind) {
  if (kind == 0) return BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face();
  return BRepPrimAPI_MakeCylinder(1.0, 1.0, M_PI / 2).Shape();
}

gml_FaceGI* FreeMeshTarget(gml_GeometricModel const& model, int kind) {
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->SurfaceKind() == (kind == 0 ? gml_PlaneSurface : gml_CylinderSurface))
      return model.GetFace(f);
  return nullptr;
}

double SizeOf(int64_t index) { return index == 0 ? 0.02 : index == 1 ? 0.01 : 0.005; }

// The benchmark's face (kind and seed size from its arguments), seeded.
struct FreeMeshCase {
  gml_GeometricModel model;
  gml_FaceGI* face;
  explicit FreeMeshCase(benchmark::State const& state)
      : model(FreeMeshFace(int(state.range(0)))), face(FreeMeshTarget(model, int(state.range(0)))) {
    for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(SizeOf(state.range(1)));
  }
};

void BM_FreeTriPhases(benchmark::State& state) {
  FreeMeshCase c(state);
  gml_FaceGI* face = c.face;
  double size = SizeOf(state.range(1));
  mms_MRAutoTri region(face, true);
  mms_MRAutoTriTester t(region);
  using clock = std::chrono::steady_clock;
  double query = 0, repair = 0, match = 0, made = 0, facets = 0, matched = 0;
  for (auto _ : state) {
    auto a = clock::now();
    gml_FaceFacets f;
    gml_FacetFace(face, 1, 1.5 * size, f);
    made += double(f.triangles.size());
    auto b = clock::now();
    t.Facet();
    auto c = clock::now();
    int n = t.NumElems();
    t.Match();
    auto d = clock::now();
    query += std::chrono::duration<double>(b - a).count();
    repair += std::chrono::duration<double>(c - b).count();
    match += std::chrono::duration<double>(d - c).count();
    facets += n;
    matched += t.NumElems();
    t.Release();
  }
  state.counters["facets"] = facets / double(state.iterations());
  state.counters["elements"] = matched / double(state.iterations());
  state.counters["facet/s"] = made / std::max(query, 1e-12);
  state.counters["repair/s"] = facets / std::max(repair, 1e-12);
  state.counters["match/s"] = matched / std::max(match, 1e-12);
}

// Meshes the region's face once per iteration; the elements made in all.
int64_t RunFreeTri(benchmark::State& state, mms_MRAutoTri& region) {
  int64_t elements = 0;
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("the face did not mesh");
      break;
    }
    elements += mesh->NumElements();
  }
  return elements;
}

void BM_FreeTriRun(benchmark::State& state) {
  FreeMeshCase c(state);
  mms_MRAutoTri region(c.face, true);
  state.SetItemsProcessed(RunFreeTri(state, region));
}

// A whole meshing run refined to the seeded size: elements per second of
// the run and the attempts it used (faceting messages at debug level 1).
void BM_FreeTriMesh(benchmark::State& state) {
  static double const sizes[] = {0.02, 0.005, 0.002};
  gml_GeometricModel model(FreeMeshFace(int(state.range(0))));
  gml_FaceGI* face = FreeMeshTarget(model, int(state.range(0)));
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(sizes[state.range(1)]);
  mms_MRAutoTri region(face, true);
  int64_t elements = 0;
  int attempts = 0;
  typ_DebugFlags::SetDebugFlags(824, 1);
  for (auto _ : state) {
    pnt_DebugCapture capture;
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("the face did not mesh");
      break;
    }
    elements += mesh->NumElements();
    std::string const& text = capture.Text();
    for (std::size_t at = text.find("Initial facet size"); at != std::string::npos;
         at = text.find("Initial facet size", at + 1))
      ++attempts;
  }
  typ_DebugFlags::SetDebugFlags(824, 0);
  state.counters["elements"] = double(elements) / double(state.iterations());
  state.counters["attempts"] = double(attempts) / double(state.iterations());
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeTriMesh)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"cylinder", "size"})
    ->Unit(benchmark::kMillisecond);

// The square meshed by quad morph, quadrilateral-dominant (all 0) or
// quadrilaterals only (all 1, the face's mesh topology 4): elements per
// second of the run.
void BM_QuadMorphMesh(benchmark::State& state) {
  static double const sizes[] = {0.02, 0.01, 0.005};
  gml_GeometricModel model(FreeMeshFace(0));
  gml_FaceGI* face = FreeMeshTarget(model, 0);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(sizes[state.range(1)]);
  if (state.range(0)) {
    cax_MeshControls c = gml_GetMeshControlData(face);
    c.SetTopology(4);
    gml_SetMeshControlData(face, c);
  }
  mms_MRQuadMorph region(face, true);
  int64_t elements = 0, quads = 0;
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("the face did not mesh");
      break;
    }
    elements += mesh->NumElements();
    bme_ElementData const& ed = mesh->ConstGetElementData();
    for (int c = 0; c < ed.NumClasses(); ++c)
      if (ed.Class(c).NumNodesPerElement() == 4) quads += ed.Class(c).NumElements();
  }
  state.counters["elements"] = double(elements) / double(state.iterations());
  state.counters["quads"] = double(quads) / double(state.iterations());
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuadMorphMesh)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"all", "size"})
    ->Unit(benchmark::kMillisecond);

void FreeTriSizes(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int size : {0, 1, 2}) b->Args({kind, size});
  b->ArgNames({"cylinder", "size"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FreeTriPhases)->Apply(FreeTriSizes);
BENCHMARK(BM_FreeTriRun)->Apply(FreeTriSizes);

// The structured hexahedron region of a unit cube at n x n x n bricks:
// the whole GenerateMesh (face meshes, nodes and bricks, topology records),
// and apart the node and brick build and the topology records from face
// meshes built once. Reports bricks per second at 25^3, 50^3 and 100^3.
struct HexCube {
  explicit HexCube(int n) : model(BRepPrimAPI_MakeBox(1, 1, 1).Shape()) {
    for (int i = 1; i <= model.NumberOfEdges(); ++i) dns_SetDensity(model.GetEdge(i))->SetNumElements(n);
    hex = std::make_unique<mms_MRTopHex>(model.GetCell(1), false);
  }
  // Meshes once (seeds distributed, regions aligned), then keeps the six
  // face meshes.
  void BuildFaces() {
    hex->GenerateMesh();
    faces = hex->BuildFaceMeshes();
    for (std::size_t k = 0; k < 6; ++k) raw[k] = faces[k].get();
  }
  gml_GeometricModel model;
  std::unique_ptr<mms_MRTopHex> hex;
  std::array<std::unique_ptr<msh_SideMeshUniform>, 6> faces;
  msh_SideMeshUniform* raw[6] = {};
};

void BM_TopHexGenerateMesh(benchmark::State& state) {
  int n = int(state.range(0));
  HexCube cube(n);
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(cube.hex->GenerateMesh());
    benchmark::DoNotOptimize(mesh->NumElements());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

void BM_TopHexNodesAndBricks(benchmark::State& state) {
  int n = int(state.range(0));
  HexCube cube(n);
  cube.BuildFaces();
  for (auto _ : state) {
    std::unique_ptr<msh_NodeData> nodes;
    std::unique_ptr<bme_ElementData> elements;
    cube.hex->BuildNodesAndElements(cube.raw, nodes, elements);
    benchmark::DoNotOptimize(elements->NumElements());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

void BM_TopHexTopologyRecords(benchmark::State& state) {
  int n = int(state.range(0));
  HexCube cube(n);
  cube.BuildFaces();
  std::unique_ptr<msh_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  cube.hex->BuildNodesAndElements(cube.raw, nodes, elements);
  msh_Mesh3D mesh(0, std::move(nodes), std::move(elements));
  for (auto _ : state) {
    cube.hex->BuildTopologyRecords(mesh, cube.raw);
    benchmark::DoNotOptimize(mesh.Dcel()->NumDEntities());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

void HexSizes(benchmark::internal::Benchmark* b) { b->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond); }
BENCHMARK(BM_TopHexGenerateMesh)->Apply(HexSizes);
BENCHMARK(BM_TopHexNodesAndBricks)->Apply(HexSizes);
BENCHMARK(BM_TopHexTopologyRecords)->Apply(HexSizes);

}  // namespace

// Free triangle meshing of a 2 x 1 plate whose lower side is a line and a
// half circle, seeded at 0.02, 0.01 and 0.005: once with the two edges
// combined into one virtual coedge by a soft vertex, once without virtual
// topology. Reports elements per second of the whole meshing run; the two
// rates side by side show what the virtual coedge costs as the mesh grows.
#include "tst_VirtualTopology.h"

namespace {

void BM_FreeTriVirtualSide(benchmark::State& state) {
  static double const sizes[] = {0.02, 0.01, 0.005};
  gml_GeometricModel model(tst_SplitSidePlate(true));
  if (state.range(0)) model.SetVirtualCompIntegrator(tst_SoftAt({gsl_Point(1, 0, 0)}, {}));
  gml_FaceGI* face = model.GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(sizes[state.range(1)]);
  mms_MRAutoTri region(face, true);
  int64_t elements = RunFreeTri(state, region);
  state.counters["elements"] = double(elements) / double(state.iterations());
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeTriVirtualSide)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"virtual", "size"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
