// Quadrilaterals only on the tests' rod outline (70 long between the
// centres of its rounded ends of radius 9, drilled at both centres by
// holes of radius 4 and 5) at element sizes 70/100, 70/175, 70/250 and
// 70/400 (even counts on every edge), fine sizes where the triangles the
// pairing leaves over are joined far apart. Each run meshes a new model's
// face (the whole region's GenerateMesh). Counters: elements, elements
// per second and the shortest quadrilateral side over the size, measured
// here from the mesh's coordinates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <TopoDS_Face.hxx>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRQuadMorph.h"
#include "mms_RodOutline.h"
#include "msh_Mesh.h"

namespace {

int const kPer[] = {100, 175, 250, 400};

// Argument: the size index.
void BM_QuadOnlyRod(benchmark::State& state) {
  double const size = 70.0 / kPer[state.range(0)];
  TopoDS_Face const face = mms_RodOutline();
  double elements = 0.0, shortest = 0.0;
  for (auto _ : state) {
    gml_GeometricModel model(face);
    gml_FaceGI* f = model.GetFace(1);
    for (gml_EdgeGI* e : f->Edges())
      if (!e->IsDegenerate())
        dns_SetDensity(e)->SetNumElements(2 * std::max(1, int(std::lround(e->Length() / (2 * size)))));
    cax_MeshControls controls = gml_GetMeshControlData(f);
    controls.SetTopology(4);
    gml_SetMeshControlData(f, controls);
    mms_MRQuadMorph region(f, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("the face did not mesh");
      return;
    }
    state.PauseTiming();
    elements = double(mesh->NumElements());
    shortest = mms_ShortestQuadSide(*mesh) / size;
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["shortest/h"] = shortest;
}

}  // namespace

BENCHMARK(BM_QuadOnlyRod)->ArgName("size")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
