// Revolved face meshing: a quarter cylinder face and a full cylinder face
// (strip family) and a quarter torus face (closed family) meshed from their
// seeds at about 10^4, 10^5 and 10^6 elements (n x n, n = 100, 316, 1000),
// each run classifying a new region and generating its mesh, as the mesh
// generator does. Reports elements per second; equal rates across the
// sizes show the cost grows linearly.
//
// For the quarter cylinder, Gmsh 4.8 meshes the same face with the same
// counts next to it: the generating segment revolved through 90 degrees by
// gmsh::model::occ::revolve with numElements and recombine, then
// gmsh::model::mesh::generate(2).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gmsh.h>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRRevolve1D.h"
#include "msh_Mesh.h"

namespace {
double const kPi = 3.14159265358979323846;

gml_FaceGI* FaceOfKind(gml_GeometricModel& model, int kind) {
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->SurfaceKind() == kind) return model.GetFace(f);
  return nullptr;
}

// n elements round the revolution and n along the source.
void Seed(gml_FaceGI* face, int n) {
  mms_MRRevolve1D r(face, true, false);
  if (!r.IsValid()) return;
  for (unsigned i = 0; i < r.NumInterSides(); ++i)
    for (int k = 0; k < r.InterSides()[i]->NumCoedges(); ++k)
      dns_SetDensity(r.InterSides()[i]->GetCoedge(k)->Edge())->SetNumElements(n);
  for (msh_PolyCurve const* side : {r.SourceSide(), r.TargetSide()})
    for (int k = 0; side && k < side->NumCoedges(); ++k)
      dns_SetDensity(side->GetCoedge(k)->Edge())->SetNumElements(n);
}

void Run(benchmark::State& state, TopoDS_Shape const& shape, int kind) {
  int const n = int(state.range(0));
  gml_GeometricModel model(shape);
  gml_FaceGI* face = FaceOfKind(model, kind);
  Seed(face, n);
  int64_t elements = 0;
  for (auto _ : state) {
    mms_MRRevolve1D region(face, true, false);
    if (!region.IsValid()) {
      state.SkipWithError("the face is not a revolved face");
      return;
    }
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    elements += mesh->NumElements();
    benchmark::DoNotOptimize(mesh.get());
  }
  state.SetItemsProcessed(elements);
}

void BM_RevolveQuarterCylinder(benchmark::State& state) {
  Run(state, BRepPrimAPI_MakeCylinder(1.0, 2.0, kPi / 2).Shape(), gml_CylinderSurface);
}
void BM_RevolveFullCylinder(benchmark::State& state) {
  Run(state, BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(), gml_CylinderSurface);
}
void BM_RevolveQuarterTorus(benchmark::State& state) {
  Run(state, BRepPrimAPI_MakeTorus(2.0, 0.5, kPi / 2).Shape(), gml_TorusSurface);
}

// The same quarter cylinder by Gmsh: the segment from (1, 0, 0) to
// (1, 0, 2) in n elements, revolved about z through 90 degrees in n layers.
void BM_GmshRevolveQuarterCylinder(benchmark::State& state) {
  int const n = int(state.range(0));
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  int64_t elements = 0;
  for (auto _ : state) {
    gmsh::clear();
    gmsh::model::add("quarter");
    int a = gmsh::model::occ::addPoint(1, 0, 0);
    int b = gmsh::model::occ::addPoint(1, 0, 2);
    int line = gmsh::model::occ::addLine(a, b);
    gmsh::model::occ::synchronize();
    gmsh::model::mesh::setTransfiniteCurve(line, n + 1);
    gmsh::vectorpair out;
    gmsh::model::occ::revolve({{1, line}}, 0, 0, 0, 0, 0, 1, kPi / 2, out, {n}, {}, true);
    gmsh::model::occ::synchronize();
    gmsh::model::mesh::setTransfiniteCurve(line, n + 1);
    gmsh::model::mesh::generate(2);
    std::vector<int> types;
    std::vector<std::vector<std::size_t>> tags, nodes;
    gmsh::model::mesh::getElements(types, tags, nodes, 2);
    for (auto const& t : tags) elements += int64_t(t.size());
  }
  gmsh::finalize();
  state.SetItemsProcessed(elements);
}
}  // namespace

BENCHMARK(BM_RevolveQuarterCylinder)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmshRevolveQuarterCylinder)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevolveFullCylinder)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevolveQuarterTorus)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
