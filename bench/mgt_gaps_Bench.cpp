// The mesh gaps-and-intersections search and volume fractions.
//
// Gaps: one orphan mesh of two hexahedral blocks of unit cells 0.5 apart
// (tolerance 1; C3D8R and C3D8, two element types), of about 10^5, 3 x 10^5 and 10^6 elements, and the same
// elements as three placed instances of one block. Reported in elements
// per second: the search faces, the triangulation and the binning (single
// sweeps of the preparation the search runs), the incompatible-edge and
// duplicate-element checks, and the whole search.
//
// Volume fractions: hexahedral grids of about 10^4, 3 x 10^4 and 10^5
// elements over the box of a closed sphere surface of triangles: elements
// and cut elements per second.
//
// One cold run (first in the process, one iteration) beside the steady
// state of each. Gmsh has no counterpart of these searches.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "bme_StructuredBlock.h"
#include "bnc_ContactPreparation.h"
#include "mgt_ContactProximityEvaluator.h"
#include "mgt_MeshProximityEvaluator.h"
#include "mgt_VolumeFractionEvaluator.h"
#include "ome_Mesh.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

using Preparation = bnc_ContactPreparation;

// A block of n x n x m unit cells at height z0.
void Block(int n, int m, double z0, char const* type, std::unique_ptr<bme_NodeData>& nodes,
           std::unique_ptr<bme_ElementData>& data) {
  bme_StructuredBlock(n, n, m).Origin(0, 0, z0).BuildHex(type, nodes, data);
}

// About `elements` hexahedra as `parts` blocks: one orphan mesh of two
// blocks 0.5 apart (parts 1), or one block placed `parts` times.
struct Scene {
  std::vector<std::shared_ptr<gme_Mesh const>> meshes;
  cow_List<gsl_Matrix> matrices;
  std::vector<unsigned> ids;
  int elements = 0;
  // Warm: the meshes' face and edge keys and inverse connectivity (kept
  // by a mesh once built) are built beforehand, so the rows time the
  // steady state; the cold row builds them in its one run.
  Scene(int total, int parts, bool warm = true) {
    int const blocks = parts == 1 ? 2 : parts;
    int const n = int(std::cbrt(double(total) / blocks * 4.0));
    int const m = std::max(1, total / blocks / (n * n));
    std::unique_ptr<bme_NodeData> nodes;
    std::unique_ptr<bme_ElementData> data;
    Block(n, m, 0.0, "C3D8R", nodes, data);
    if (parts == 1) {
      std::unique_ptr<bme_NodeData> nodes2;
      std::unique_ptr<bme_ElementData> data2;
      // Another element type, so the incompatible-edge check runs.
      Block(n, m, m + 0.5, "C3D8", nodes2, data2);
      int const offset = nodes->NumNodes();
      nodes->Append(*nodes2, 0);
      data->Append(*data2, offset, 0);
      meshes.push_back(std::make_shared<ome_Mesh>(1000, std::move(nodes), std::move(data), 3));
      matrices.Append(gsl_Matrix());
      ids.push_back(1000);
    } else {
      std::shared_ptr<gme_Mesh const> one = std::make_shared<ome_Mesh>(1000, std::move(nodes), std::move(data), 3);
      for (int k = 0; k < parts; ++k) {
        meshes.push_back(one);
        matrices.Append(gsl_Matrix::Translation(gsl_Vector(0, 0, k * (m + 0.5))));
        ids.push_back(unsigned(k + 1));
      }
    }
    for (auto const& mesh : meshes) {
      elements += mesh->NumElements();
      if (!warm) continue;
      mesh->GetFaceKeys();
      mesh->GetEdgeKeys();
      mesh->GetInverseConnectivity();
    }
  }
  std::unique_ptr<mgt_MeshProximityEvaluator> Make() const {
    if (meshes.size() == 1) return std::make_unique<mgt_MeshProximityEvaluator>(meshes[0], 1000, 1.0);
    return std::make_unique<mgt_MeshProximityEvaluator>(meshes, ids.data(), matrices, 1.0);
  }
};

// Search faces, triangulation and binning, each timed alone.
void BM_GapPreparation(benchmark::State& state) {
  Scene const scene(int(state.range(0)), int(state.range(1)));
  std::vector<bme_Mesh const*> raw;
  for (auto const& m : scene.meshes) raw.push_back(m.get());
  double faces = 0, triangulate = 0, bin = 0;
  for (auto _ : state) {
    cow_List<gsl_Matrix> matrices = scene.matrices;
    Preparation p(raw.data(), unsigned(raw.size()), scene.ids.data(), matrices, 1.0, false, 0.0);
    mgt_ContactProximityEvaluator::WorkingSets sets(unsigned(raw.size()));
    auto t0 = std::chrono::steady_clock::now();
    p.BuildSearchFaces(sets, true, true, true, nullptr);
    double const t1 = Seconds(t0);
    p.SizeBinsForMeshes(sets.Faces(), false);
    t0 = std::chrono::steady_clock::now();
    p.BuildFaceTriangles(sets.Faces());
    double const t2 = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    p.BinFaceTriangles(sets.Faces());
    double const t3 = Seconds(t0);
    faces += t1;
    triangulate += t2;
    bin += t3;
    state.SetIterationTime(t1 + t2 + t3);
  }
  double const el = double(scene.elements) * double(state.iterations());
  state.counters["elements"] = scene.elements;
  state.counters["search_faces_el/s"] = el / faces;
  state.counters["triangulate_el/s"] = el / triangulate;
  state.counters["bin_el/s"] = el / bin;
  state.SetLabel(scene.meshes.size() == 1 ? "one mesh, two blocks" : "three instances");
}

// The incompatible-edge and duplicate-element checks on the search edges.
void BM_GapChecks(benchmark::State& state) {
  Scene const scene(int(state.range(0)), 1);
  bme_Mesh const& mesh = *scene.meshes[0];
  auto e = scene.Make();
  double incompatible = 0, duplicate = 0;
  for (auto _ : state) {
    bme_FEMElemList solid(&mesh);
    solid.SetAll();
    bme_FEMFaceList faces(&mesh);
    faces.SetFromElemList(solid);
    faces.SetFree();
    bme_FEMEdgeList candidates(&mesh), out(&mesh);
    candidates.SetFromFaceList(faces);
    candidates.SetUnique();
    auto t0 = std::chrono::steady_clock::now();
    e->FindIncompatibleEdges(mesh, out, candidates);
    double const t1 = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    e->FindDuplicateElements(mesh, out);
    double const t2 = Seconds(t0);
    incompatible += t1;
    duplicate += t2;
    state.SetIterationTime(t1 + t2);
  }
  double const el = double(scene.elements) * double(state.iterations());
  state.counters["elements"] = scene.elements;
  state.counters["incompatible_el/s"] = el / incompatible;
  state.counters["duplicate_el/s"] = el / duplicate;
}

// The whole search of a fresh evaluator.
void BM_GapSearch(benchmark::State& state) {
  Scene const scene(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
  std::size_t found = 0;
  for (auto _ : state) {
    auto e = scene.Make();
    e->SetEdgesAtProximity();
    found = 0;
    for (unsigned k = 0; k < e->GetMeshCount(); ++k) found += e->EdgesAtProximity(k).Count();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(scene.elements));
  state.counters["elements"] = scene.elements;
  state.counters["edges_found"] = double(found);
  state.SetLabel(scene.meshes.size() == 1 ? "one mesh, two blocks" : "three instances");
}

// A sphere of radius 1 about the origin: an icosahedron split `levels`
// times, its points pushed onto the sphere, as S3R triangles.
std::unique_ptr<ome_Mesh> Sphere(int levels) {
  double const t = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<std::array<double, 3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                          {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (int l = 0; l < levels; ++l) {
    std::map<std::pair<int, int>, int> middle;
    auto mid = [&](int a, int b) {
      auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = middle.find(key);
      if (it != middle.end()) return it->second;
      p.push_back({(p[a][0] + p[b][0]) / 2, (p[a][1] + p[b][1]) / 2, (p[a][2] + p[b][2]) / 2});
      return middle[key] = int(p.size()) - 1;
    };
    std::vector<std::array<int, 3>> g;
    for (auto const& x : f) {
      int const a = mid(x[0], x[1]), b = mid(x[1], x[2]), c = mid(x[2], x[0]);
      g.insert(g.end(), {{x[0], a, c}, {x[1], b, a}, {x[2], c, b}, {a, b, c}});
    }
    f = g;
  }
  auto nodes = std::make_unique<bme_NodeData>();
  for (auto const& q : p) {
    double const r = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    nodes->Append(q[0] / r, q[1] / r, q[2] / r);
  }
  std::vector<int> rows;
  for (auto const& x : f) rows.insert(rows.end(), x.begin(), x.end());
  int const count = int(f.size());
  return std::make_unique<ome_Mesh>(1000, std::move(nodes),
                                    std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, "S3R",
                                                                                                       std::move(rows))),
                                    3);
}

void BM_VolumeFraction(benchmark::State& state) {
  int const n = int(std::cbrt(double(state.range(0))));
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> data;
  double const h = 2.4 / n;
  bme_StructuredBlock(n, n, n).Origin(-1.2, -1.2, -1.2).Spacing(h, h, h).BuildHex("C3D8R", nodes, data);
  ome_Mesh const grid(1000, std::move(nodes), std::move(data), 3);
  std::unique_ptr<ome_Mesh> const sphere = Sphere(5);
  gsl_Matrix const identity;
  std::size_t cut = 0;
  double total = 0, rays = 0, splits = 0;
  for (auto _ : state) {
    mgt_VolumeFractionEvaluator v;
    omi_IntTable<double> f;
    v.ComputeVolumeFraction(&grid, sphere.get(), identity, identity, mgt_AccuracyMedium, f);
    cut = v.CutElements().size();
    rays = v.RayCasts();
    splits = v.SplitMeshesBuilt();
    total = 0;
    for (int e = 0; e < grid.NumElements(); ++e) total += f.Get(e) * h * h * h;
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.NumElements()));
  state.counters["elements"] = grid.NumElements();
  state.counters["cut"] = double(cut);
  state.counters["cut/s"] = benchmark::Counter(double(cut) * double(state.iterations()), benchmark::Counter::kIsRate);
  // The polyhedron's volume is a little below 4/3 pi.
  state.counters["volume"] = total;
  state.counters["sphere_triangles"] = sphere->NumElements();
  state.counters["ray_casts"] = rays;
  state.counters["split_meshes"] = splits;
}

void GapSizes(benchmark::internal::Benchmark* b) {
  for (int parts : {1, 3})
    for (int n : {100000, 300000, 1000000}) b->Args({n, parts, 1});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_GapSearch)->Name("BM_GapSearchCold")->Args({100000, 1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolumeFraction)->Name("BM_VolumeFractionCold")->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GapPreparation)->Apply(GapSizes)->UseManualTime();
BENCHMARK(BM_GapChecks)->Arg(100000)->Arg(300000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GapSearch)->Apply(GapSizes);
BENCHMARK(BM_VolumeFraction)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
