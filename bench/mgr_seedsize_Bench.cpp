// Seed sizes of swept and revolved hexahedral meshes: whole runs through
// the public GenerateMesh of a 4 x 4 x 1 plate drilled with a hole of
// radius 1 (at the part seed sizes diagonal / 10, / 20, / 30, / 45 and
// / 60), of an L prism and of a ring (the square [1, 2] x [0, 1] of the
// xz plane turned three quarters about z), at diagonal / 10, / 30 and
// / 60, with the default controls, and of a
// chamfered shaft cut in quarters through its axis (each quarter turned
// about its edge on the axis, hex-dominated sweep controls) at / 5, / 20
// and / 60, and of a torus of radii 2 and 0.5 (default controls) at / 10,
// / 30 and / 60, and at / 10, / 30 and / 60 (default controls) of a T and a
// U prism drilled by three holes, a tube, a bored flange cut where its
// hub meets its disc and a block tapered from 2 x 2 to 1 x 1 (a loft,
// hexahedral sweep controls); Gmsh extrudes (revolves) the same profile at
// the same element size (recombined, layers of the same size) beside
// them, and meshes the tapered block as one transfinite volume.
//
// Reported: elements per processor second of the whole run (elements/s),
// one cold run (a single iteration, first of its shape) beside the
// steady state (the mean over the iterations), and the element edges of
// the profile's plane (for the ring, the shaft and the torus: the
// half-planes through the axis; the flange's rings are swept along z)
// over the seed size: median (edge/h) and the 5 % and
// 95 % quantiles (p5, p95); from the shaft on also the mesh's volume over
// the solid's (volume). Gmsh leaves the shaft's and the flange's profiles
// and the torus's disc in triangles (its turned mesh is of prisms), so its
// rows there have no in-plane figures. Beside them, the edge counts of a
// strip drilled by a row of holes near its long edge, against the holes.
#include <benchmark/benchmark.h>

#include <gmsh.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <GProp_GProps.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "CAE_Trevlin.h"
#include "bnc_FreshPart.h"
#include "bnc_Gmsh.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mgr_MeshGenerator.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_MeshSizeChecks.h"
#include "msh_Mesh.h"
#include "tst_Mesh.h"

namespace {

enum Profile { kHoledPlate = 0, kL = 1, kRing = 2, kShaft = 3, kTorus = 4, kHoledT = 5, kHoledU = 6, kTube = 7, kFlange = 8,
               kTapered = 9 };

// The drilled prisms' outlines in the xy plane, 1 high, and their holes
// (x, y, radius).
struct DrilledOutline {
  std::vector<std::pair<double, double>> xy;
  std::vector<std::array<double, 3>> holes;
};
DrilledOutline const kHoledTOutline = {{{0, 2}, {1.5, 2}, {1.5, 0}, {2.5, 0}, {2.5, 2}, {4, 2}, {4, 3}, {0, 3}},
                                       {{0.75, 2.5, 0.25}, {3.25, 2.5, 0.25}, {2, 1, 0.3}}};
DrilledOutline const kHoledUOutline = {{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
                                       {{1.5, 0.5, 0.25}, {0.5, 2.2, 0.2}, {2.5, 2.2, 0.2}}};
// The flange's profile in the xz plane: a disc of radius 3, 0.5 thick, a
// hub of radius 1.2 and 2 high, bored with radius 0.6.
std::vector<std::pair<double, double>> const kFlangeProfile = {{0.6, 0}, {3, 0}, {3, 0.5}, {1.2, 0.5}, {1.2, 2}, {0.6, 2}};
// Tube radii and length.
constexpr double kTubeInner = 1.0, kTubeOuter = 1.5, kTubeLength = 3.0;

// The shaft's profile in the xz plane: radius 1 stepped down to 0.6,
// chamfered at both ends and at the step, a side on the z axis.
std::vector<std::pair<double, double>> const kShaftProfile = {{0, 0},   {0.8, 0},   {1, 0.2},   {1, 2}, {0.8, 2},
                                                              {0.6, 2.2}, {0.6, 3.8}, {0.4, 4}, {0, 4}};

// Hex-dominated and hexahedral sweep controls.
constexpr int kHexDominated = 8, kHex = 7, kSweep = 3;

// The ring's turn.
constexpr double kRingTurn = 1.5 * M_PI;

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// The shape split by the plane through the point square to the direction.
TopoDS_Shape SplitBy(TopoDS_Shape const& shape, gp_Pnt const& origin, gp_Dir const& normal) {
  TopTools_ListOfShape args, tools;
  args.Append(shape);
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(origin, normal), -10, 10, -10, 10).Shape());
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

TopoDS_Shape Drilled(DrilledOutline const& outline) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& [x, y] : outline.xy) polygon.Add(gp_Pnt(x, y, 0));
  polygon.Close();
  TopoDS_Shape prism = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, 1)).Shape();
  for (auto const& h : outline.holes)
    prism = BRepAlgoAPI_Cut(prism, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(h[0], h[1], -1), gp_Dir(0, 0, 1)), h[2], 3).Shape())
                .Shape();
  return prism;
}

// The closed xz profile turned a whole turn about z.
TopoDS_Shape TurnedWhole(std::vector<std::pair<double, double>> const& xz) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& [x, z] : xz) polygon.Add(gp_Pnt(x, 0, z));
  polygon.Close();
  return BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)),
                               2 * M_PI)
      .Shape();
}

TopoDS_Shape Shape(int profile) {
  if (profile == kTorus) return BRepPrimAPI_MakeTorus(2.0, 0.5).Shape();
  if (profile == kHoledT) return Drilled(kHoledTOutline);
  if (profile == kHoledU) return Drilled(kHoledUOutline);
  if (profile == kTube)
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(kTubeOuter, kTubeLength).Shape(),
                           BRepPrimAPI_MakeCylinder(kTubeInner, kTubeLength).Shape())
        .Shape();
  if (profile == kFlange) return SplitBy(TurnedWhole(kFlangeProfile), gp_Pnt(0, 0, 0.5), gp_Dir(0, 0, 1));
  if (profile == kTapered) {
    auto square = [](double h, double z) {
      return BRepBuilderAPI_MakePolygon(gp_Pnt(-h, -h, z), gp_Pnt(h, -h, z), gp_Pnt(h, h, z), gp_Pnt(-h, h, z), true).Wire();
    };
    BRepOffsetAPI_ThruSections loft(true, true);
    loft.AddWire(square(1.0, 0.0));
    loft.AddWire(square(0.5, 1.5));
    loft.Build();
    return loft.Shape();
  }
  if (profile == kShaft) {
    TopoDS_Shape const turned = TurnedWhole(kShaftProfile);
    TopTools_ListOfShape args, tools;
    args.Append(turned);
    for (gp_Dir const& n : {gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)})
      tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), n), -10, 10, -10, 10).Shape());
    BRepAlgoAPI_Splitter split;
    split.SetArguments(args);
    split.SetTools(tools);
    split.Build();
    return split.Shape();
  }
  if (profile == kHoledPlate)
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape(),
                           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp_Dir(0, 0, 1)), 1.0, 3.0).Shape())
        .Shape();
  if (profile == kRing) {
    BRepBuilderAPI_MakePolygon square(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 0, 1), gp_Pnt(1, 0, 1), true);
    return BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(square.Wire()).Face(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)),
                                 kRingTurn)
        .Shape();
  }
  BRepBuilderAPI_MakePolygon p;
  for (auto xy : {std::pair{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}) p.Add(gp_Pnt(xy.first, xy.second, 0));
  p.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire()).Face(), gp_Vec(0, 0, 1.5)).Shape();
}

// The lengths of the element edges that lie in a plane z = constant (for
// the ring: in a half-plane through the z axis), over h.
std::vector<double> InPlane(bme_Mesh const& mesh, double h, bool turned) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<double> out;
  static int const ring[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.Topology(e).NumCorners() != 8) continue;
    int const* q = ed.Connectivity(e);
    for (auto const& r : ring) {
      double const* a = nd.Coords(q[r[0]]);
      double const* b = nd.Coords(q[r[1]]);
      if (turned) {
        if (std::fabs(a[0] * b[1] - a[1] * b[0]) > 1e-6 * h || a[0] * b[0] + a[1] * b[1] < 0) continue;
        out.push_back(std::hypot(std::hypot(a[0], a[1]) - std::hypot(b[0], b[1]), a[2] - b[2]) / h);
        continue;
      }
      if (std::fabs(a[2] - b[2]) > 1e-6 * h) continue;
      out.push_back(std::hypot(a[0] - b[0], a[1] - b[1]) / h);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Report(benchmark::State& state, std::vector<double> const& r, double elements) {
  auto at = [&](double f) { return r.empty() ? 0.0 : r[std::size_t(f * double(r.size() - 1))]; };
  state.counters["edge/h"] = at(0.5);
  state.counters["p5"] = at(0.05);
  state.counters["p95"] = at(0.95);
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SweptRun(benchmark::State& state) {
  Up();
  int const profile = int(state.range(0));
  TopoDS_Shape const shape = Shape(profile);
  double const h = mgr_Diagonal(shape) / double(state.range(1));
  std::vector<double> ratios;
  double elements = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<bnc_FreshPart>("Part", std::make_shared<gml_GeometricModel>(shape));
    gml_GeometricModel const* model = fresh->model;
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    if (profile == kShaft || profile == kTapered) {
      mgr_MGController::ComponentList changed;
      for (int i = 1; i <= model->NumberOfCells(); ++i) {
        gml_SetMeshControlData(model->GetCell(i),
                               cax_MeshControls(profile == kShaft ? kHexDominated : kHex, kSweep, 0, 0, 0.0));
        changed.push_back(model->GetCell(i));
      }
      mgr_MGController::CellList cellsChanged;
      controller.UpdateUserGraph(changed, cellsChanged);
    }
    if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
    dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), h);
    state.ResumeTiming();
    std::unique_ptr<msh_Mesh> mesh(mgr_MeshGenerator(fresh->handle).GenerateMesh(mgr_GenerateOptions::UserGraph()));
    state.PauseTiming();
    if (!mesh) {
      state.SkipWithError("no mesh");
      break;
    }
    elements = double(mesh->NumElements());
    ratios = InPlane(*mesh, h, profile == kRing || profile == kShaft || profile == kTorus);
    if (profile >= kShaft) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(shape, props);
      state.counters["volume"] = tst_SolidVolume(*mesh) / props.Mass();
    }
    mesh.reset();
    fresh.reset();
    state.ResumeTiming();
  }
  Report(state, ratios, elements);
}

// The lengths of the edges of the quadrangles of Gmsh's mesh of the plane
// surface, over h, sorted.
std::vector<double> GmshFaceEdges(int surface, double h) {
  std::vector<std::size_t> tags;
  std::vector<double> coords, params;
  gmsh::model::mesh::getNodes(tags, coords, params, -1, -1, true, false);
  std::size_t top = 0;
  for (std::size_t t : tags) top = std::max(top, t);
  std::vector<double> xyz(3 * (top + 1));
  for (std::size_t i = 0; i < tags.size(); ++i)
    for (int k = 0; k < 3; ++k) xyz[3 * tags[i] + std::size_t(k)] = coords[3 * i + std::size_t(k)];
  std::vector<std::size_t> ignored, quads;
  gmsh::model::mesh::getElementsByType(3, ignored, quads, surface);
  std::vector<double> out;
  for (std::size_t q = 0; q + 3 < quads.size(); q += 4)
    for (int k = 0; k < 4; ++k) {
      double const* a = &xyz[3 * quads[q + std::size_t(k)]];
      double const* b = &xyz[3 * quads[q + std::size_t((k + 1) % 4)]];
      out.push_back(std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                              (a[2] - b[2]) * (a[2] - b[2])) /
                    h);
    }
  std::sort(out.begin(), out.end());
  return out;
}

// The volume of Gmsh's solid elements, by Gauss points of their Jacobians.
double GmshSolidVolume() {
  std::vector<int> types;
  std::vector<std::vector<std::size_t>> tags, nodes;
  gmsh::model::mesh::getElements(types, tags, nodes, 3);
  double total = 0.0;
  for (int type : types) {
    std::vector<double> local, weights, jacobians, determinants, coord;
    gmsh::model::mesh::getIntegrationPoints(type, "Gauss2", local, weights);
    gmsh::model::mesh::getJacobians(type, local, jacobians, determinants, coord);
    for (std::size_t i = 0; i < determinants.size(); ++i) total += weights[i % weights.size()] * determinants[i];
  }
  return total;
}

// Gmsh's extrusion of the profile: the face meshed at size h and recombined,
// extruded in layers of about h, recombined; the ring's square revolved in
// layers of about h on its outer circle.
void BM_GmshExtrusion(benchmark::State& state) {
  int const profile = int(state.range(0));
  TopoDS_Shape const shape = Shape(profile);
  double const h = mgr_Diagonal(shape) / double(state.range(1));
  double const height = profile == kTube ? kTubeLength : profile == kHoledPlate || profile == kHoledT || profile == kHoledU ? 1.0 : 1.5;
  double solid = 0.0;
  {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    solid = props.Mass();
  }
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  double elements = 0.0;
  std::vector<double> ratios;
  for (auto _ : state) {
    gmsh::clear();
    gmsh::model::add("extruded");
    int surface = 0;
    if (profile == kTapered) {
      // One transfinite volume: the horizontal edges take the bottom's
      // count (as the sweep copies it up), the slanted ones their own.
      std::vector<int> loops;
      for (auto const& [half, z] : {std::pair{1.0, 0.0}, {0.5, 1.5}}) {
        std::vector<int> points, lines;
        for (auto const& [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
          points.push_back(gmsh::model::occ::addPoint(x * half, y * half, z));
        for (std::size_t i = 0; i < points.size(); ++i)
          lines.push_back(gmsh::model::occ::addLine(points[i], points[(i + 1) % points.size()]));
        loops.push_back(gmsh::model::occ::addCurveLoop(lines));
      }
      gmsh::vectorpair loft;
      gmsh::model::occ::addThruSections(loops, loft, -1, true, true);
      gmsh::model::occ::synchronize();
      int const across = std::max(1, int(std::lround(2.0 / h)));
      int const up = std::max(1, int(std::lround(std::sqrt(0.5 + 1.5 * 1.5) / h)));
      gmsh::vectorpair curves;
      gmsh::model::getEntities(curves, 1);
      for (auto const& [dim, tag] : curves) {
        double x0, y0, z0, x1, y1, z1;
        gmsh::model::getBoundingBox(dim, tag, x0, y0, z0, x1, y1, z1);
        gmsh::model::mesh::setTransfiniteCurve(tag, (std::fabs(z1 - z0) < 1e-9 ? across : up) + 1);
      }
      gmsh::vectorpair faces;
      gmsh::model::getEntities(faces, 2);
      for (auto const& [dim, tag] : faces) {
        gmsh::model::mesh::setTransfiniteSurface(tag);
        gmsh::model::mesh::setRecombine(dim, tag);
      }
      for (auto const& [dim, tag] : loft)
        if (dim == 3) gmsh::model::mesh::setTransfiniteVolume(tag);
      gmsh::option::setNumber("Mesh.MeshSizeMin", h);
      gmsh::option::setNumber("Mesh.MeshSizeMax", h);
      gmsh::model::mesh::generate(3);
      state.PauseTiming();
      elements = double(bnc_GmshSolidElements());
      ratios = GmshFaceEdges(faces.front().second, h);
      state.counters["volume"] = GmshSolidVolume() / solid;
      state.ResumeTiming();
      continue;
    }
    if (profile == kShaft || profile == kFlange) {
      auto const& xz = profile == kShaft ? kShaftProfile : kFlangeProfile;
      std::vector<int> points, lines;
      for (auto const& [x, z] : xz) points.push_back(gmsh::model::occ::addPoint(x, 0, z));
      for (std::size_t i = 0; i < points.size(); ++i)
        lines.push_back(gmsh::model::occ::addLine(points[i], points[(i + 1) % points.size()]));
      surface = gmsh::model::occ::addPlaneSurface({gmsh::model::occ::addCurveLoop(lines)});
    } else if (profile == kHoledT || profile == kHoledU) {
      DrilledOutline const& outline = profile == kHoledT ? kHoledTOutline : kHoledUOutline;
      std::vector<int> points, lines;
      for (auto const& [x, y] : outline.xy) points.push_back(gmsh::model::occ::addPoint(x, y, 0));
      for (std::size_t i = 0; i < points.size(); ++i)
        lines.push_back(gmsh::model::occ::addLine(points[i], points[(i + 1) % points.size()]));
      int const plate = gmsh::model::occ::addPlaneSurface({gmsh::model::occ::addCurveLoop(lines)});
      gmsh::vectorpair holes, out;
      for (auto const& c : outline.holes) holes.push_back({2, gmsh::model::occ::addDisk(c[0], c[1], 0, c[2], c[2])});
      std::vector<gmsh::vectorpair> map;
      gmsh::model::occ::cut({{2, plate}}, holes, out, map);
      surface = out.front().second;
    } else if (profile == kTube) {
      int const outer = gmsh::model::occ::addDisk(0, 0, 0, kTubeOuter, kTubeOuter);
      int const inner = gmsh::model::occ::addDisk(0, 0, 0, kTubeInner, kTubeInner);
      gmsh::vectorpair out;
      std::vector<gmsh::vectorpair> map;
      gmsh::model::occ::cut({{2, outer}}, {{2, inner}}, out, map);
      surface = out.front().second;
    } else if (profile == kRing) {
      std::vector<int> points, lines;
      for (auto xz : {std::pair{1, 0}, {2, 0}, {2, 1}, {1, 1}})
        points.push_back(gmsh::model::occ::addPoint(xz.first, 0, xz.second));
      for (std::size_t i = 0; i < points.size(); ++i)
        lines.push_back(gmsh::model::occ::addLine(points[i], points[(i + 1) % points.size()]));
      surface = gmsh::model::occ::addPlaneSurface({gmsh::model::occ::addCurveLoop(lines)});
    } else if (profile == kTorus) {
      // The section disc, in the xz plane about (2, 0, 0).
      surface = gmsh::model::occ::addDisk(2, 0, 0, 0.5, 0.5);
      gmsh::model::occ::rotate({{2, surface}}, 2, 0, 0, 1, 0, 0, M_PI / 2);
    } else if (profile == kHoledPlate) {
      int const plate = gmsh::model::occ::addRectangle(0, 0, 0, 4, 4);
      int const hole = gmsh::model::occ::addDisk(2, 2, 0, 1, 1);
      gmsh::vectorpair out;
      std::vector<gmsh::vectorpair> map;
      gmsh::model::occ::cut({{2, plate}}, {{2, hole}}, out, map);
      surface = out.front().second;
    } else {
      std::vector<int> points, lines;
      for (auto xy : {std::pair{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}})
        points.push_back(gmsh::model::occ::addPoint(xy.first, xy.second, 0));
      for (std::size_t i = 0; i < points.size(); ++i)
        lines.push_back(gmsh::model::occ::addLine(points[i], points[(i + 1) % points.size()]));
      surface = gmsh::model::occ::addPlaneSurface({gmsh::model::occ::addCurveLoop(lines)});
    }
    gmsh::model::occ::synchronize();
    gmsh::option::setNumber("Mesh.MeshSizeMin", h);
    gmsh::option::setNumber("Mesh.MeshSizeMax", h);
    gmsh::model::mesh::setRecombine(2, surface);
    gmsh::vectorpair out;
    if (profile == kShaft || profile == kTorus || profile == kFlange) {
      // Four quarter turns, each in layers of about h on the outer arc.
      double const outer = profile == kShaft ? 1.0 : profile == kFlange ? 3.0 : 2.5;
      gmsh::vectorpair from = {{2, surface}};
      for (int q = 0; q < 4; ++q) {
        gmsh::model::occ::revolve(from, 0, 0, 0, 0, 0, 1, M_PI / 2, out,
                                  {std::max(1, int(std::lround(outer * M_PI / 2 / h)))}, {}, true);
        from = {out.front()};
      }
    } else if (profile == kRing)
      gmsh::model::occ::revolve({{2, surface}}, 0, 0, 0, 0, 0, 1, kRingTurn, out,
                                {std::max(1, int(std::lround(2.0 * kRingTurn / h)))}, {}, true);
    else
      gmsh::model::occ::extrude({{2, surface}}, 0, 0, height, out, {std::max(1, int(std::lround(height / h)))}, {},
                                true);
    gmsh::model::occ::synchronize();
    gmsh::model::mesh::generate(3);
    state.PauseTiming();
    elements = double(bnc_GmshSolidElements());
    // In-plane element edges of the first face's quadrangles.
    ratios = GmshFaceEdges(surface, h);
    if (profile >= kShaft) state.counters["volume"] = GmshSolidVolume() / solid;
    state.ResumeTiming();
  }
  gmsh::finalize();
  Report(state, ratios, elements);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int divisor : {10, 20, 30, 45, 60}) b->Args({kHoledPlate, divisor});
  for (int divisor : {10, 30, 60}) b->Args({kL, divisor});
  b->ArgNames({"profile", "divisor"})->Unit(benchmark::kMillisecond);
}

void ShaftSizes(benchmark::internal::Benchmark* b) {
  for (int divisor : {5, 20, 60}) b->Args({kShaft, divisor});
  b->ArgNames({"profile", "divisor"})->Unit(benchmark::kMillisecond);
}

void TorusSizes(benchmark::internal::Benchmark* b) {
  for (int divisor : {10, 30, 60}) b->Args({kTorus, divisor});
  b->ArgNames({"profile", "divisor"})->Unit(benchmark::kMillisecond);
}

// The corpus parts swept under the default controls (the tapered block
// under hexahedral sweep controls).
void CorpusSizes(benchmark::internal::Benchmark* b) {
  for (int profile : {kHoledT, kHoledU, kTube, kFlange, kTapered})
    for (int divisor : {10, 30, 60}) b->Args({profile, divisor});
  b->ArgNames({"profile", "divisor"})->Unit(benchmark::kMillisecond);
}

void RingSizes(benchmark::internal::Benchmark* b) {
  for (int divisor : {10, 30, 60}) b->Args({kRing, divisor});
  b->ArgNames({"profile", "divisor"})->Unit(benchmark::kMillisecond);
}

// The edge counts of a strip k long, 2 wide and 0.5 thick drilled by k
// holes of radius 0.25 in a row 0.15 from its long edge (every straight
// edge of the outline looks at each hole of its face once), at size 1:
// processor time of the propagation against the holes, cold and steady.
void BM_HolesBesideAnEdge(benchmark::State& state) {
  int const k = int(state.range(0));
  TopTools_ListOfShape strip, holes;
  strip.Append(BRepPrimAPI_MakeBox(double(k), 2.0, 0.5).Shape());
  for (int i = 0; i < k; ++i)
    holes.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(i + 0.3, 0.4, -1), gp_Dir(0, 0, 1)), 0.25, 3).Shape());
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(strip);
  cut.SetTools(holes);
  cut.Build();
  if (!cut.IsDone()) {
    state.SkipWithError("no strip");
    return;
  }
  TopoDS_Shape const shape = cut.Shape();
  int elements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gml_GeometricModel model(shape);
    dns_SetPartSeeds(&model, 1.0);
    dns_ElementDensity::Components cells;
    for (int i = 1; i <= model.NumberOfCells(); ++i) cells.push_back(model.GetCell(i));
    state.ResumeTiming();
    dns_ElementDensity().Propagate(cells);
    state.PauseTiming();
    elements = 0;
    for (int i = 1; i <= model.NumberOfEdges(); ++i)
      if (dns_EdgeDensity const* d = dns_GetDensity(model.GetEdge(i))) elements += d->NumElem();
    state.ResumeTiming();
  }
  state.counters["edge elements"] = elements;
  state.SetItemsProcessed(state.iterations() * k);
}

}  // namespace

BENCHMARK(BM_HolesBesideAnEdge)
    ->Name("BM_HolesBesideAnEdgeCold")
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HolesBesideAnEdge)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptRun)->Name("BM_SweptRunCold")->Args({kHoledPlate, 30})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptRun)->Apply(Sizes);
BENCHMARK(BM_GmshExtrusion)->Apply(Sizes);
BENCHMARK(BM_SweptRun)->Name("BM_RevolvedRunCold")->Args({kRing, 30})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptRun)->Name("BM_RevolvedRun")->Apply(RingSizes);
BENCHMARK(BM_GmshExtrusion)->Name("BM_GmshRevolution")->Apply(RingSizes);
BENCHMARK(BM_SweptRun)->Name("BM_RevolvedShaftRunCold")->Args({kShaft, 20})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptRun)->Name("BM_RevolvedShaftRun")->Apply(ShaftSizes);
BENCHMARK(BM_GmshExtrusion)->Name("BM_GmshShaftRevolution")->Apply(ShaftSizes);
BENCHMARK(BM_SweptRun)->Name("BM_RevolvedTorusRunCold")->Args({kTorus, 30})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptRun)->Name("BM_RevolvedTorusRun")->Apply(TorusSizes);
BENCHMARK(BM_GmshExtrusion)->Name("BM_GmshTorusRevolution")->Apply(TorusSizes);
BENCHMARK(BM_SweptRun)->Name("BM_CorpusRunCold")->Args({kHoledU, 30})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptRun)->Name("BM_TaperedRunCold")->Args({kTapered, 30})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptRun)->Name("BM_CorpusRun")->Apply(CorpusSizes);
BENCHMARK(BM_GmshExtrusion)->Name("BM_GmshCorpus")->Apply(CorpusSizes);
