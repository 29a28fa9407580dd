// Swept mesh generation of the swept cell region, by translation:
// - a unit box whose square source is mapped N x N, swept in L layers, at
//   about 10^4 (20 x 20 x 25), 10^5 (100 x 100 x 10) and 10^6 (100 x 100 x
//   100) hexahedra;
// - a cylinder of radius 1 and height 1 with a triangle source (wedges) at
//   about the same counts;
// - prisms over regular 10-, 100- and 1,000-gons with a coarse source
//   (one element a side face), where the association walks many side faces.
// Each times GenerateMesh, and apart the layer build (BuildSweptMesh) and
// the association (AssociateMeshWithCell), in elements per second. Gmsh
// extrudes the same meshed square or disk with numElements = {L} and
// recombine beside them (gmsh::model::occ::extrude, then
// gmsh::model::mesh::generate(3)).
#include <benchmark/benchmark.h>
#include <gmsh.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Circ.hxx>

#include "bnc_Gmsh.h"
#include "bnc_SweepSteps.h"
#include "cax_MeshControls.h"
#include "gml_GeometricModel.h"
#include "mms_MRSweep2D.h"

namespace {

// A profile in z = 0 extruded to z = 1, meshed with the advancing-front
// source (a four-sided face is mapped) or, with `triangles`, a source of
// triangles and wedges.
struct Solid {
  Solid(TopoDS_Face const& profile, bool triangles) {
    BRepPrimAPI_MakePrism prism(profile, gp_Vec(0, 0, 1), true);
    model = std::make_unique<gml_GeometricModel>(prism.Shape());
    model->RecordSweepGenerators(prism, profile);
    cell = model->GetCell(1);
    cax_MeshControls controls;
    controls.SetAlgorithm(2);
    if (triangles) controls.SetTopology(6);
    gml_SetMeshControlData(cell, controls);
  }
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* cell = nullptr;
};

TopoDS_Face Polygon(int sides, double turn) {
  BRepBuilderAPI_MakePolygon polygon;
  for (int k = 0; k < sides; ++k) {
    double const a = turn + 2.0 * M_PI * k / sides;
    polygon.Add(gp_Pnt(std::cos(a), std::sin(a), 0.0));
  }
  polygon.Close();
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
}

TopoDS_Face Square() {
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true);
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
}

TopoDS_Face Disk() {
  gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire(), true).Face();
}

// The element size of a disk source of about `triangles` triangles.
double DiskSize(int triangles) { return std::sqrt(M_PI / (0.433 * triangles)); }

// The region after the mesh generator's steps.
std::unique_ptr<mms_MRSweep2D> Prepared(Solid const& solid, double size, int layers, benchmark::State& state) {
  auto region = std::make_unique<mms_MRSweep2D>(solid.cell, false);
  if (!bnc_RunSweepSteps(state, *region, size, layers)) return nullptr;
  return region;
}

enum Part { kWhole = 0, kLayers = 1, kAssociation = 2 };

// The three timings of one solid; the elements made go in the counters.
void Run(benchmark::State& state, Solid const& solid, double size, int layers) {
  std::unique_ptr<mms_MRSweep2D> region = Prepared(solid, size, layers, state);
  if (!region) return;
  Part const part = Part(state.range(2));
  double elements = 0.0;
  if (part == kWhole) {
    for (auto _ : state) {
      std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
      if (!mesh) {
        state.SkipWithError("no mesh");
        return;
      }
      elements = mesh->NumElements();
    }
  } else {
    std::unique_ptr<msh_Mesh2D> source = region->MeshSourceFaces();
    std::unique_ptr<msh_Mesh3D> swept = region->BuildSweptMesh(source.get());
    if (!swept) {
      state.SkipWithError("no mesh");
      return;
    }
    elements = swept->NumElements();
    for (auto _ : state) {
      if (part == kLayers) {
        std::unique_ptr<msh_Mesh3D> layered = region->BuildSweptMesh(source.get());
        benchmark::DoNotOptimize(layered.get());
      } else {
        region->AssociateMeshWithCell(swept.get(), source.get());
        benchmark::DoNotOptimize(swept->Dfl());
      }
    }
  }
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: N (source divisions), L (layers), part.
void BM_Box(benchmark::State& state) {
  Solid const box(Square(), false);
  Run(state, box, 1.0 / double(state.range(0)), int(state.range(1)));
}

// Arguments: source triangles, L, part.
void BM_Cylinder(benchmark::State& state) {
  Solid const cylinder(Disk(), true);
  Run(state, cylinder, DiskSize(int(state.range(0))), int(state.range(1)));
}

// Arguments: sides, L, part. One element a side face across.
void BM_Polygon(benchmark::State& state) {
  int const sides = int(state.range(0));
  Solid const prism(Polygon(sides, 0.0), false);
  Run(state, prism, 2.0 * std::sin(M_PI / sides), int(state.range(1)));
}

void Sizes(benchmark::internal::Benchmark* b, std::vector<std::pair<int, int>> const& sizes) {
  for (int part : {kWhole, kLayers, kAssociation})
    for (auto const& s : sizes) b->Args({s.first, s.second, part});
  b->ArgNames({"n", "layers", "part"})->Unit(benchmark::kMillisecond);
}

// Gmsh on the same geometry: the square mapped N x N and recombined, or the
// disk of about the same triangles, extruded in L layers.
void Gmsh(benchmark::State& state, bool disk) {
  int const n = int(state.range(0)), layers = int(state.range(1));
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  double elements = 0.0;
  for (auto _ : state) {
    gmsh::clear();
    gmsh::model::add("swept");
    int surface = 0;
    if (disk) {
      surface = gmsh::model::occ::addDisk(0, 0, 0, 1, 1);
      gmsh::model::occ::synchronize();
      gmsh::option::setNumber("Mesh.MeshSizeMin", DiskSize(n));
      gmsh::option::setNumber("Mesh.MeshSizeMax", DiskSize(n));
    } else {
      surface = gmsh::model::occ::addRectangle(0, 0, 0, 1, 1);
      gmsh::model::occ::synchronize();
      gmsh::vectorpair curves;
      gmsh::model::getBoundary({{2, surface}}, curves, false, false, false);
      for (auto const& c : curves) gmsh::model::mesh::setTransfiniteCurve(std::abs(c.second), n + 1);
      gmsh::model::mesh::setTransfiniteSurface(surface);
      gmsh::model::mesh::setRecombine(2, surface);
    }
    gmsh::vectorpair out;
    gmsh::model::occ::extrude({{2, surface}}, 0, 0, 1, out, {layers}, {}, true);
    gmsh::model::occ::synchronize();
    gmsh::model::mesh::generate(3);
    elements = double(bnc_GmshSolidElements());
  }
  gmsh::finalize();
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GmshBox(benchmark::State& state) { Gmsh(state, false); }
void BM_GmshCylinder(benchmark::State& state) { Gmsh(state, true); }

}  // namespace

BENCHMARK(BM_Box)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, {{20, 25}, {100, 10}, {100, 100}}); });
BENCHMARK(BM_Cylinder)->Apply([](benchmark::internal::Benchmark* b) {
  Sizes(b, {{400, 25}, {10000, 10}, {10000, 100}});
});
BENCHMARK(BM_Polygon)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, {{10, 4}, {100, 4}, {1000, 4}}); });
BENCHMARK(BM_GmshBox)->Args({20, 25})->Args({100, 10})->Args({100, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmshCylinder)->Args({400, 25})->Args({10000, 10})->Args({10000, 100})->Unit(benchmark::kMillisecond);
