// Mesh order conversion: a hexahedral block meshed by the structured
// hexahedron region of a box cell (about 10^4, 10^5 and 10^6 bricks) and a
// tetrahedral block of a box cell (six tetrahedra a cube, as many), each
// converted to second order and back to first order per run through the
// convertor the host calls, its discrete coedges, faces and cell rebuilt.
// Reports elements converted per second; equal rates across the sizes show
// the cost grows linearly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <BRepPrimAPI_MakeBox.hxx>

#include "bme_StructuredBlock.h"
#include "cax_ElemControls.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRTopHex.h"
#include "mms_MeshOrderConvertor.h"
#include "msh_Mesh.h"

namespace {

cax_ElemCtrlParams Record(char const* name, int order) {
  cax_ElemCtrlParams r;
  r.SetElemType(name);
  r.SetGeomOrder(order);
  return r;
}

void Run(benchmark::State& state, msh_Mesh* mesh, gml_CellGI const* cell, char const* first, char const* second) {
  gml_ScopedGCBitVect set;
  set.Add(cell, 0);
  int64_t elements = 0;
  for (auto _ : state) {
    gml_SetElementTypeData(cell, 0, cax_ElemControls(Record(second, 2), Record("C3D15", 2), Record(second, 2)));
    mms_MeshOrderConvertor c(mesh, set);
    c.ConvertToSecondOrder();
    gml_SetElementTypeData(cell, 0, cax_ElemControls(Record(first, 1), Record("C3D6", 1), Record(first, 1)));
    c.ConvertToFirstOrder();
    elements += 2 * int64_t(mesh->NumElements());
    benchmark::DoNotOptimize(mesh->NumNodes());
  }
  state.SetItemsProcessed(elements);
  state.counters["elements"] = double(mesh->NumElements());
}

void BM_HexBlockToSecondOrderAndBack(benchmark::State& state) {
  int const n = int(std::lround(std::cbrt(double(state.range(0)))));
  gml_GeometricModel model(BRepPrimAPI_MakeBox(n, n, n).Shape());
  for (int i = 1; i <= model.NumberOfEdges(); ++i) dns_SetDensity(model.GetEdge(i))->SetNumElements(n);
  mms_MRTopHex hex(model.GetCell(1), false);
  if (!hex.IsValid()) {
    state.SkipWithError("no block");
    return;
  }
  std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
  if (!mesh) {
    state.SkipWithError("no mesh");
    return;
  }
  Run(state, mesh.get(), model.GetCell(1), "C3D8R", "C3D20R");
}
BENCHMARK(BM_HexBlockToSecondOrderAndBack)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TetBlockToSecondOrderAndBack(benchmark::State& state) {
  int const n = int(std::lround(std::cbrt(double(state.range(0)) / 6.0)));
  gml_GeometricModel model(BRepPrimAPI_MakeBox(n, n, n).Shape());
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(n, n, n).BuildTet("C3D4", nodes, elements);
  msh_Mesh3D mesh(1, std::move(nodes), std::move(elements));
  auto cells = std::make_unique<msh_DCellArray>();
  cells->Append(std::make_unique<msh_DCell>(model.GetCell(1)))->SetFromMesh3D(mesh);
  mesh.SetDcl(std::move(cells));
  Run(state, &mesh, model.GetCell(1), "C3D4", "C3D10");
}
BENCHMARK(BM_TetBlockToSecondOrderAndBack)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
