// Free triangle meshing of a 2 x 1 plate whose lower side is a line and a
// half circle, seeded at 0.02, 0.01 and 0.005: once with the two edges
// combined into one virtual coedge by a soft vertex, once without virtual
// topology. Reports elements per second of the whole meshing run; the two
// rates side by side show what the virtual coedge costs as the mesh grows.
#include <benchmark/benchmark.h>

#include <memory>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRAutoTri.h"
#include "msh_Mesh.h"
#include "tst_VirtualTopology.h"

namespace {

void BM_FreeTriVirtualSide(benchmark::State& state) {
  static double const sizes[] = {0.02, 0.01, 0.005};
  gml_GeometricModel model(tst_SplitSidePlate(true));
  if (state.range(0)) model.SetVirtualCompIntegrator(new tst_SoftPoints({gsl_Point(1, 0, 0)}, {}));
  gml_FaceGI* face = model.GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(sizes[state.range(1)]);
  mms_MRAutoTri region(face, true);
  int64_t elements = 0;
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("the face did not mesh");
      break;
    }
    elements += mesh->NumElements();
  }
  state.counters["elements"] = double(elements) / double(state.iterations());
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeTriVirtualSide)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"virtual", "size"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
