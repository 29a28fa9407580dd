// The quad-dominant free mesher on the unit square at element sizes 0.02,
// 0.01 and 0.005, beside Gmsh's recombination of its own free triangles
// (Frontal-Delaunay, Blossom recombination) on the same square at the same
// sizes, in one run. Each size is timed cold (a new model and region, one
// mesh) and steady. Counters: elements, elements per second and, measured
// here from the mesh's coordinates alone, the least and the median of the
// elements' scaled corner Jacobians (quadrilaterals: the corner's sine;
// triangles: the sine over that of 60 degrees).
#include <benchmark/benchmark.h>
#include <gmsh.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pln.hxx>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRQuadMorph.h"
#include "msh_Mesh.h"

namespace {

double const kSizes[] = {0.02, 0.01, 0.005};

// The least scaled Jacobian of a planar element's corners (z is ignored;
// the square lies in z = 0).
double ScaledJacobian(std::vector<std::array<double, 2>> const& corners) {
  std::size_t k = corners.size();
  double least = 1.0;
  for (std::size_t i = 0; i < k; ++i) {
    auto const& m = corners[i];
    auto const& n = corners[(i + 1) % k];
    auto const& p = corners[(i + k - 1) % k];
    double ux = n[0] - m[0], uy = n[1] - m[1], vx = p[0] - m[0], vy = p[1] - m[1];
    double l = std::hypot(ux, uy) * std::hypot(vx, vy);
    double s = l > 0.0 ? (ux * vy - uy * vx) / l : 0.0;
    least = std::min(least, k == 3 ? s / std::sin(M_PI / 3.0) : s);
  }
  return least;
}

void Report(benchmark::State& state, std::vector<double> jacobians, double elements) {
  std::sort(jacobians.begin(), jacobians.end());
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements * double(state.iterations()), benchmark::Counter::kIsRate);
  if (jacobians.empty()) return;
  state.counters["jac_min"] = jacobians.front();
  state.counters["jac_median"] = jacobians[jacobians.size() / 2];
}

std::vector<double> Jacobians(msh_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<double> out;
  std::vector<std::array<double, 2>> corners;
  for (int c = 0; c < ed.NumClasses(); ++c) {
    auto const& cls = ed.Class(c);
    for (int e = 0; e < cls.NumElements(); ++e) {
      corners.clear();
      int const* row = cls.Connectivity(e);
      for (int i = 0; i < cls.NumNodesPerElement(); ++i) {
        double const* x = nd.Coords(row[i]);
        corners.push_back({x[0], x[1]});
      }
      out.push_back(ScaledJacobian(corners));
    }
  }
  return out;
}

// Ours: arguments size index, cold (1: a new model and region, one mesh).
void BM_QuadMorphSquare(benchmark::State& state) {
  std::vector<double> jacobians;
  double elements = 0.0;
  std::unique_ptr<gml_GeometricModel> model;
  std::unique_ptr<mms_MRQuadMorph> region;
  for (auto _ : state) {
    if (!region || state.range(1)) {
      model = std::make_unique<gml_GeometricModel>(
          TopoDS_Shape(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face()));
      gml_FaceGI* face = model->GetFace(1);
      for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(kSizes[state.range(0)]);
      region = std::make_unique<mms_MRQuadMorph>(face, true);
    }
    std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
    if (!mesh) {
      state.SkipWithError("the face did not mesh");
      return;
    }
    state.PauseTiming();
    elements = double(mesh->NumElements());
    jacobians = Jacobians(*mesh);
    state.ResumeTiming();
  }
  Report(state, jacobians, elements);
}

// Gmsh on the same square: free triangles recombined (mesh size from the
// points), generate(2).
void BM_GmshRecombineSquare(benchmark::State& state) {
  double const h = kSizes[state.range(0)];
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  std::vector<double> jacobians;
  double elements = 0.0;
  for (auto _ : state) {
    gmsh::clear();
    gmsh::model::add("square");
    int const p1 = gmsh::model::occ::addPoint(0, 0, 0, h), p2 = gmsh::model::occ::addPoint(1, 0, 0, h);
    int const p3 = gmsh::model::occ::addPoint(1, 1, 0, h), p4 = gmsh::model::occ::addPoint(0, 1, 0, h);
    std::vector<int> const lines{gmsh::model::occ::addLine(p1, p2), gmsh::model::occ::addLine(p2, p3),
                                 gmsh::model::occ::addLine(p3, p4), gmsh::model::occ::addLine(p4, p1)};
    int const surface = gmsh::model::occ::addPlaneSurface({gmsh::model::occ::addCurveLoop(lines)});
    gmsh::model::occ::synchronize();
    gmsh::model::mesh::setRecombine(2, surface);
    gmsh::model::mesh::generate(2);
    state.PauseTiming();
    std::vector<std::size_t> tags;
    std::vector<double> coords, params;
    gmsh::model::mesh::getNodes(tags, coords, params);
    std::vector<std::size_t> where(tags.empty() ? 0 : *std::max_element(tags.begin(), tags.end()) + 1);
    for (std::size_t i = 0; i < tags.size(); ++i) where[tags[i]] = i;
    std::vector<int> types;
    std::vector<std::vector<std::size_t>> elems, nodes;
    gmsh::model::mesh::getElements(types, elems, nodes, 2);
    jacobians.clear();
    std::vector<std::array<double, 2>> corners;
    for (std::size_t t = 0; t < types.size(); ++t) {
      std::size_t k = types[t] == 3 ? 4 : 3;
      for (std::size_t e = 0; e < elems[t].size(); ++e) {
        corners.clear();
        for (std::size_t i = 0; i < k; ++i) {
          std::size_t at = where[nodes[t][e * k + i]];
          corners.push_back({coords[3 * at], coords[3 * at + 1]});
        }
        jacobians.push_back(ScaledJacobian(corners));
      }
    }
    elements = double(jacobians.size());
    state.ResumeTiming();
  }
  gmsh::finalize();
  Report(state, jacobians, elements);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"size", "cold"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_QuadMorphSquare)->Args({0, 1})->Args({1, 1})->Args({2, 1})->Iterations(1)->Apply(Sizes);
BENCHMARK(BM_GmshRecombineSquare)->Args({0, 1})->Args({1, 1})->Args({2, 1})->Iterations(1)->Apply(Sizes);
BENCHMARK(BM_QuadMorphSquare)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Apply(Sizes);
BENCHMARK(BM_GmshRecombineSquare)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Apply(Sizes);
