// Virtual faces over a plate of n x m small square faces, every inner edge
// soft: each run gathers the soft edges in a domain, builds the virtual
// components on a copy of the model (the one virtual face and its loop) and
// facets the virtual face, as a soften feature and meshing do. Reports
// faces per second at 1,000, 4,000 and 10,000 faces (equal rates: the cost
// grows linearly) and "cold_ms", the first run at each size. The users'
// road beside it: a soften feature over the same edges created and
// regenerated on a part's feature list. The soft-entity manager classifies
// every inner edge of such a plate for ignoring and for combining, and
// every face for combining (about 1,000, 10,000 and 100,000 picks),
// reporting entities per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include "CAE_Trevlin.h"
#include "bnc_FreshPart.h"
#include "cmdC_WIP.h"
#include "gml_GeometricModel.h"
#include "vtcF_Shared.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtcK_VirtualTopoMgr.h"
#include "vtp_Builders.h"
#include "vtp_SoftTopology.h"

namespace {

// A plate of nx x ny unit squares sharing their edges.
TopoDS_Shape Grid(int nx, int ny) {
  std::vector<TopoDS_Vertex> v(std::size_t((nx + 1) * (ny + 1)));
  BRep_Builder b;
  auto at = [&](int i, int j) -> TopoDS_Vertex& { return v[std::size_t(j * (nx + 1) + i)]; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) b.MakeVertex(at(i, j), gp_Pnt(i, j, 0), 1e-7);
  std::vector<TopoDS_Edge> h(std::size_t(nx * (ny + 1))), w(std::size_t((nx + 1) * ny));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) h[std::size_t(j * nx + i)] = BRepBuilderAPI_MakeEdge(at(i, j), at(i + 1, j)).Edge();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i <= nx; ++i) w[std::size_t(j * (nx + 1) + i)] = BRepBuilderAPI_MakeEdge(at(i, j), at(i, j + 1)).Edge();
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      BRepBuilderAPI_MakeWire wire;
      wire.Add(h[std::size_t(j * nx + i)]);
      wire.Add(w[std::size_t(j * (nx + 1) + i + 1)]);
      wire.Add(TopoDS::Edge(h[std::size_t((j + 1) * nx + i)].Reversed()));
      wire.Add(TopoDS::Edge(w[std::size_t(j * (nx + 1) + i)].Reversed()));
      b.Add(shell, BRepBuilderAPI_MakeFace(gp_Pln(), wire.Wire(), true).Face());
    }
  return shell;
}

bool BuildAndFacet(gml_GeometricModel const& model, std::vector<gml_CoedgeGI const*> const& inner) {
  vtp_VirtualDomain domain(1000);
  for (gml_CoedgeGI const* c : inner) domain.AppendSoftCoedgeAndPartner(c);
  for (gml_CoedgeGI const* c : inner) domain.AppendChildSuppSoftEdge(c);
  vtp_ComponentBuilder builder;
  if (!builder.BuildVirtualComps(&domain, &model, 1)) return false;
  std::unique_ptr<gml_GeometricModel> built = builder.TakeModel();
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(built.get());
  if (!soft || soft->VirtualFaces().size() != 1) return false;
  std::vector<gsl_Point> nodes;
  std::vector<int> triangles;
  std::vector<char> inside;
  auto const* face = gml_Cast<vtp_Face>(soft->VirtualFaces().front());
  bool ok = face->Facets(nodes, triangles, inside);
  benchmark::DoNotOptimize(triangles.data());
  return ok;
}

void VirtualFaceBuild(benchmark::State& state) {
  int const nx = int(state.range(0)), ny = int(state.range(1));
  gml_GeometricModel model(Grid(nx, ny));
  model.GenerateFacets(1);
  std::vector<gml_CoedgeGI const*> inner;
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    if (model.GetEdge(i)->Coedges().size() == 2) inner.push_back(model.GetEdge(i)->Coedges().front());
  auto start = std::chrono::steady_clock::now();
  if (!BuildAndFacet(model, inner)) {
    state.SkipWithError("the virtual face was not built");
    return;
  }
  double cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state)
    if (!BuildAndFacet(model, inner)) {
      state.SkipWithError("the virtual face was not built");
      return;
    }
  state.counters["faces"] = double(model.NumberOfFaces());
  state.counters["cold_ms"] = cold;
  state.counters["faces_per_s"] =
      benchmark::Counter(double(model.NumberOfFaces()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

void SoftenFeatureRoad(benchmark::State& state) {
  Up();
  int const nx = int(state.range(0)), ny = int(state.range(1));
  auto model = std::make_shared<gml_GeometricModel>(Grid(nx, ny));
  model->GenerateFacets(1);
  bnc_FreshPart fresh("Plate", model);
  ftr_FeatureList& list = fresh.part->GetFeatureList();
  cow_List<gml_InstanceGC> inner;
  for (int i = 1; i <= model->NumberOfEdges(); ++i)
    if (model->GetEdge(i)->Coedges().size() == 2)
      inner.Append(gml_InstanceGC(ftr_OWNER_ID, model->GetEdge(i)->Coedges().front()));
  double cold = -1.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto f = std::make_unique<vtcF_SoftenGeomFtr>(&list, inner, cax_MT_Keep, cax_MT_Split, 11, 1);
    if (!list.RegenerateFeatureAndAppend(std::move(f))) {
      state.SkipWithError("the soften feature failed");
      return;
    }
    if (cold < 0.0) cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    list.Delete(list.LastActiveId());
    state.ResumeTiming();
  }
  state.counters["faces"] = double(model->NumberOfFaces());
  state.counters["cold_ms"] = cold;
  state.counters["faces_per_s"] =
      benchmark::Counter(double(model->NumberOfFaces()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Picks of every inner edge (kind 0), every face (kind 1), or every inner
// edge and every vertex (kind 2) of an n x n plate, classified as the
// procedures do: edges for ignoring and for combining, faces for
// combining, edges and vertices for ignoring with the further vertices.
void ManagerClassify(benchmark::State& state) {
  Up();
  int const n = int(state.range(0));
  bool const faces = state.range(1) == 1, vertices = state.range(1) == 2;
  auto model = std::make_shared<gml_GeometricModel>(Grid(n, n));
  bnc_FreshPart fresh("Plate", model);
  gdy_HitRecordList hits;
  if (faces) {
    for (int i = 1; i <= model->NumberOfFaces(); ++i) hits.Add(brp_CreateHitRecord(ftr_OWNER_ID, model->GetFace(i)));
  } else {
    for (int i = 1; i <= model->NumberOfEdges(); ++i)
      if (model->GetEdge(i)->Coedges().size() == 2) hits.Add(brp_CreateHitRecord(ftr_OWNER_ID, model->GetEdge(i)));
    if (vertices)
      for (int i = 1; i <= model->NumberOfVertices(); ++i)
        hits.Add(brp_CreateHitRecord(ftr_OWNER_ID, model->GetVertex(i)));
  }
  auto classify = [&] {
    vtcK_VirtualTopoMgr m(fresh.part, hits, 50);
    bool ok = false;
    if (faces) {
      ok = m.ClassifyFacesToCombine(true, false);
    } else if (vertices) {
      int count = 0;
      ok = m.ClassifyEntitiesToIgnore(true);
      benchmark::DoNotOptimize(m.GetVerticesToIgnore(count));
    } else {
      ok = m.ClassifyEntitiesToIgnore(true) && !m.ClassifyEdgesToCombine(true);
    }
    benchmark::DoNotOptimize(m.childFaceCount);
    return ok;
  };
  auto start = std::chrono::steady_clock::now();
  if (!classify()) {
    state.SkipWithError("the picks were not classified as expected");
    return;
  }
  double cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state)
    if (!classify()) {
      state.SkipWithError("the picks were not classified as expected");
      return;
    }
  state.counters["picks"] = double(hits.Length());
  state.counters["cold_ms"] = cold;
  state.counters["entities_per_s"] =
      benchmark::Counter(double(hits.Length()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(ManagerClassify)
    ->Args({23, 0})->Args({71, 0})->Args({224, 0})
    ->Args({32, 1})->Args({100, 1})->Args({316, 1})
    ->Args({18, 2})->Args({58, 2})->Args({183, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SoftenFeatureRoad)->Args({40, 25})->Args({80, 50})->Args({100, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(VirtualFaceBuild)->Args({40, 25})->Args({80, 50})->Args({100, 100})->Unit(benchmark::kMillisecond);
