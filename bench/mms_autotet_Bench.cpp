// The free tetrahedral region on a unit cube cell, the road a meshing run
// takes (region, boundary build from the faces' free triangle regions,
// mesher, C3D4 mesh with its discrete topology), with each mesher at
// element sizes down to 0.02: tetrahedra per second and the seconds of
// the boundary build, the mesher beneath and our conversion apart, with
// the peak memory. The conversion alone (the discrete topology moved onto
// the tetrahedra) runs on slabs with 10^3 to 10^6 boundary triangles.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bme_ElementData.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRAutoTet.h"
#include "msh_Mesh.h"

namespace {

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void SeedCell(gml_CellGI const* cell, double size) {
  for (gml_FaceGI* f : cell->Faces())
    for (gml_EdgeGI* e : f->Edges()) dns_SetDensity(e)->SetElementSize(size);
}

void BM_AutoTetCube(benchmark::State& state) {
  bool const second = state.range(0) != 0;
  double const size = 1.0 / double(state.range(1));
  int64_t tets = 0;
  double boundary = 0.0, mesher = 0.0, conversion = 0.0, triangles = 0.0;
  for (auto _ : state) {
    gml_GeometricModel model(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
    gml_CellGI* cell = model.GetCell(1);
    SeedCell(cell, size);
    mms_MRAutoTet region(cell);
    region.SetUseSecondMesher(second);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("the cube did not mesh");
      break;
    }
    tets += mesh->NumElements();
    boundary += region.LastRunTimes().boundary;
    mesher += region.LastRunTimes().mesher;
    conversion += region.LastRunTimes().conversion;
    for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i) triangles += double(mesh->Dfl()->Get(i).Elements().size());
  }
  double const runs = double(state.iterations());
  state.counters["boundary_tris"] = triangles / runs;
  state.counters["tets"] = double(tets) / runs;
  state.counters["tets/s"] = benchmark::Counter(double(tets), benchmark::Counter::kIsRate);
  state.counters["boundary_s"] = boundary / runs;
  state.counters["mesher_s"] = mesher / runs;
  state.counters["conversion_s"] = conversion / runs;
  state.counters["peak_MB"] = PeakMegabytes();
}
// Element sizes 0.1, 0.05, 0.033 and 0.02.
BENCHMARK(BM_AutoTetCube)
    ->ArgsProduct({{0, 1}, {10, 20, 30, 50}})
    ->ArgNames({"netgen", "per_unit"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A slab of n x n x 1 cubes of six tetrahedra each, its boundary triangles
// as a mesh with one discrete face, and the map from each triangle to its
// tetrahedron face.
struct Slab {
  std::unique_ptr<msh_Mesh2D> boundary;
  std::unique_ptr<msh_Mesh3D> tets;
  std::vector<int> tetOf;
  std::vector<signed char> faceOf;
};

Slab MakeSlab(int n) {
  auto id = [n](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i; };
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(2 * (n + 1) * (n + 1));
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) nodes->Append(i, j, k, 0);
  std::vector<int> rows;
  rows.reserve(std::size_t(n) * std::size_t(n) * 24);
  // The six tetrahedra of a cube around its diagonal 0-6.
  int const kuhn[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      int const c[8] = {id(i, j, 0),     id(i + 1, j, 0),     id(i + 1, j + 1, 0), id(i, j + 1, 0),
                        id(i, j, 1),     id(i + 1, j, 1),     id(i + 1, j + 1, 1), id(i, j + 1, 1)};
      for (auto const& t : kuhn) {
        int q[4] = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
        double const *a = nodes->Coords(q[0]), *b = nodes->Coords(q[1]), *p = nodes->Coords(q[2]),
                     *d = nodes->Coords(q[3]);
        double u[3], v[3], w[3];
        for (int x = 0; x < 3; ++x) {
          u[x] = b[x] - a[x];
          v[x] = p[x] - a[x];
          w[x] = d[x] - a[x];
        }
        double vol = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                     u[2] * (v[0] * w[1] - v[1] * w[0]);
        if (vol < 0) std::swap(q[0], q[1]);
        rows.insert(rows.end(), q, q + 4);
      }
    }
  int const count = int(rows.size() / 4);
  Slab s;
  s.tets = std::make_unique<msh_Mesh3D>(
      0, std::move(nodes), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, "C3D4", rows)));
  // Hull faces: those met once.
  int const faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  std::map<std::array<int, 3>, std::pair<int, int>> seen;
  std::map<std::array<int, 3>, int> times;
  for (int e = 0; e < count; ++e)
    for (int f = 0; f < 4; ++f) {
      std::array<int, 3> key = {rows[std::size_t(e) * 4 + std::size_t(faces[f][0])],
                                rows[std::size_t(e) * 4 + std::size_t(faces[f][1])],
                                rows[std::size_t(e) * 4 + std::size_t(faces[f][2])]};
      std::sort(key.begin(), key.end());
      if (++times[key] == 1) seen[key] = {e, f + 1};
    }
  std::vector<int> tri;
  for (auto const& [key, n1] : times) {
    if (n1 != 1) continue;
    tri.insert(tri.end(), key.begin(), key.end());
    s.tetOf.push_back(seen[key].first);
    s.faceOf.push_back(static_cast<signed char>(seen[key].second));
  }
  auto bnodes = std::make_unique<msh_NodeData>(*static_cast<msh_NodeData const*>(&s.tets->ConstGetNodeData()));
  int const k = int(tri.size() / 3);
  s.boundary = std::make_unique<msh_Mesh2D>(
      0, std::move(bnodes), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(k, "M3D3",
                                                                                                std::move(tri))));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(nullptr));
  for (int e = 0; e < k; ++e) d->Append(e, 0);
  s.boundary->SetDfl(std::move(dfl));
  return s;
}

void BM_AutoTetConversion(benchmark::State& state) {
  Slab s = MakeSlab(int(state.range(0)));
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  mms_MRAutoTet region(model.GetCell(1));
  for (auto _ : state) {
    region.BuildDiscreteTopology(s.boundary.get(), s.tetOf.data(), s.faceOf.data(), s.tets.get());
    benchmark::DoNotOptimize(s.tets->Dcl());
  }
  state.counters["boundary_tris"] = double(s.boundary->NumElements());
  state.counters["tets"] = double(s.tets->NumElements());
  state.SetItemsProcessed(state.iterations() * int64_t(s.boundary->NumElements()));
  state.counters["peak_MB"] = PeakMegabytes();
}
// 4 n^2 + 8 n boundary triangles: about 10^3, 10^4, 10^5 and 10^6.
BENCHMARK(BM_AutoTetConversion)->Arg(15)->Arg(49)->Arg(157)->Arg(499)->Unit(benchmark::kMillisecond);

}  // namespace
