// Quadrilaterals only on a rod's outline, 70 long between the centres of
// its rounded ends of radius 9, drilled at both centres by holes of radius
// 4 and 5, at element sizes 70/100, 70/175, 70/250 and 70/400 (even counts
// on every edge), fine sizes where the triangles the pairing leaves over
// are joined far apart. Each run meshes a new model's
// face (the whole region's GenerateMesh). Counters: elements, elements
// per second and the shortest quadrilateral side over the size, measured
// here from the mesh's coordinates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Circ.hxx>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRQuadMorph.h"
#include "msh_Mesh.h"

namespace {

int const kPer[] = {100, 175, 250, 400};

TopoDS_Face RodOutline() {
  auto line = [](gp_Pnt a, gp_Pnt b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); };
  auto arc = [](gp_Pnt a, gp_Pnt m, gp_Pnt b) {
    return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge();
  };
  BRepBuilderAPI_MakeWire outline;
  outline.Add(line(gp_Pnt(0, -9, 0), gp_Pnt(70, -9, 0)));
  outline.Add(arc(gp_Pnt(70, -9, 0), gp_Pnt(79, 0, 0), gp_Pnt(70, 9, 0)));
  outline.Add(line(gp_Pnt(70, 9, 0), gp_Pnt(0, 9, 0)));
  outline.Add(arc(gp_Pnt(0, 9, 0), gp_Pnt(-9, 0, 0), gp_Pnt(0, -9, 0)));
  BRepBuilderAPI_MakeFace rod(outline.Wire(), true);
  for (auto [x, r] : {std::pair<double, double>{0.0, 4.0}, {70.0, 5.0}}) {
    gp_Circ const hole(gp_Ax2(gp_Pnt(x, 0, 0), gp_Dir(0, 0, -1)), r);
    rod.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole).Edge()).Wire());
  }
  return rod.Face();
}

double ShortestSide(msh_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double shortest = 1e300;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* q = ed.Connectivity(e);
    for (int k = 0; k < 4; ++k) {
      double const* m = nd.Coords(q[k]);
      double const* n = nd.Coords(q[(k + 1) % 4]);
      shortest = std::min(shortest, std::hypot(n[0] - m[0], n[1] - m[1]));
    }
  }
  return shortest;
}

// Argument: the size index.
void BM_QuadOnlyRod(benchmark::State& state) {
  double const size = 70.0 / kPer[state.range(0)];
  TopoDS_Face const face = RodOutline();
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
    shortest = ShortestSide(*mesh) / size;
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["shortest/h"] = shortest;
}

}  // namespace

BENCHMARK(BM_QuadOnlyRod)->ArgName("size")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
