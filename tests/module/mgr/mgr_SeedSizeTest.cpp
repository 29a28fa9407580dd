// Seed sizes held by hexahedral meshes of swept parts made with
// OpenCASCADE (prisms of L, T and U profiles, a plate with a hole, a thin
// one, a disc, a cylinder, a ring, a full and a quarter torus) at seed
// sizes from the
// box diagonal / 5 to / 60:
// whole runs with the part's global seed and the default controls, the
// meshes measured by the checks of mgr_MeshSizeChecks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <memory>
#include <ostream>
#include <string>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>

#include "dns_Density.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MeshSizeChecks.h"
#include "mgr_PartRunFixture.h"
#include "tst_Mesh.h"

namespace {

TopoDS_Shape Prism(std::vector<std::pair<double, double>> const& xy, double height) {
  BRepBuilderAPI_MakePolygon p;
  for (auto const& [x, y] : xy) p.Add(gp_Pnt(x, y, 0));
  p.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire()).Face(), gp_Vec(0, 0, height)).Shape();
}

TopoDS_Shape Pin(double x, double y, double r) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -1), gp_Dir(0, 0, 1)), r, 10.0).Shape();
}

TopoDS_Shape PlateWithHole() { return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape(), Pin(2, 2, 1)).Shape(); }
// Thin: 6 x 3 x 0.4, a hole of radius 0.6 at its middle.
TopoDS_Shape ThinHoledPlate() {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(6.0, 3.0, 0.4).Shape(), Pin(3, 1.5, 0.6)).Shape();
}
TopoDS_Shape LPrism() { return Prism({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 1.5); }
TopoDS_Shape TPrism() { return Prism({{0, 2}, {1.5, 2}, {1.5, 0}, {2.5, 0}, {2.5, 2}, {4, 2}, {4, 3}, {0, 3}}, 1.0); }
TopoDS_Shape UPrism() { return Prism({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 1.0); }
TopoDS_Shape Disc() { return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5).Shape(); }
TopoDS_Shape Cylinder() { return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0, 2.0).Shape(); }
TopoDS_Shape Ring() {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 1.0).Shape(),
                         Pin(0, 0, 1.0))
      .Shape();
}

TopoDS_Shape Torus() { return BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5).Shape(); }
TopoDS_Shape QuarterTorus() {
  return BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5, M_PI / 2).Shape();
}

struct Part {
  char const* name;
  TopoDS_Shape (*shape)();
  bool faces;        // the face medians are checked too
  int coarsest;      // the largest seed size checked is the diagonal over it
  // Above 0: the radius of a circular section turned about the axis. Its
  // circles take a floor of their own in place of the seed size's count
  // (no element edge shorter than a fifth of the size), so that from a
  // thirtieth of the diagonal on the mesh holds the solid's volume within
  // 1 %, and within 1.5 % at a twentieth.
  double section = 0.0;
  // How far a face's median element edge may lie from the seed size.
  double faceTolerance = 0.15;
  // The smallest seed size checked is the diagonal over it.
  int finest = 60;
};

struct Case {
  Part part;
  int divisor;  // the seed size is the box diagonal over it
};
void PrintTo(Case const& c, std::ostream* os) { *os << c.part.name << "/" << c.divisor; }

class SeedSize : public mgr_PartRunFixture, public ::testing::WithParamInterface<Case> {};

// Default controls and the part's global seed: hexahedra only; along every
// edge the element edges have the size the edge's count gives (the count
// the seed size rounds to), over the faces of the prisms the median
// element edge is the seed size, and from a twentieth of the diagonal on
// the mesh holds the solid's volume within 1 %.
TEST_P(SeedSize, ElementsFollowTheSeed) {
  TopoDS_Shape const shape = GetParam().part.shape();
  double const h = mgr_Diagonal(shape) / GetParam().divisor;
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), h);
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mut_GetMeshOutcome()->Failures().empty());
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), mesh->NumElements());
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  mgr_MeshSizes sizes = mgr_MeasureSizes(*mesh, shape, 1e-5 * mgr_Diagonal(shape));
  if (!GetParam().part.faces) sizes.faces.clear();
  // The section circles: their own floor, none finer than a fifth of the
  // size nor coarser than the size's count.
  double const r = GetParam().part.section;
  int sections = 0;
  for (std::size_t i = 0; r > 0.0 && i < sizes.edges.size();) {
    if (std::fabs(sizes.edgeLengths[i] - 2 * M_PI * r) > 1e-6 * mgr_Diagonal(shape)) {
      ++i;
      continue;
    }
    ++sections;
    mgr_SizeSpread const& e = sizes.edges[i];
    EXPECT_GE(e.least, 0.2 * h * 0.999) << "section circle " << i << ": " << e.count << " elements";
    EXPECT_LE(e.median, 1.5 * h) << "section circle " << i << ": " << e.count << " elements";
    sizes.edges.erase(sizes.edges.begin() + std::ptrdiff_t(i));
    sizes.edgeLengths.erase(sizes.edgeLengths.begin() + std::ptrdiff_t(i));
  }
  if (r > 0.0) EXPECT_GT(sections, 0);
  mgr_SizeLimits limits;
  limits.faceTolerance = GetParam().part.faceTolerance;
  EXPECT_EQ(mgr_SizeFaults(sizes, h, limits), "") << "seed " << h << ", " << mesh->NumElements() << " elements";
  if (GetParam().divisor >= 20) {
    double const tolerance = r > 0.0 && GetParam().divisor < 30 ? 0.015 : 0.01;
    EXPECT_NEAR(sizes.volume / mgr_ShapeVolume(shape), 1.0, tolerance);
  }
}

Part const kParts[] = {{"L", LPrism, true, 5},          {"T", TPrism, true, 5},       {"U", UPrism, true, 5},
                       // The holed source is cut into a square ring round
                       // the hole and a frame of corner pieces and strips
                       // (source medians 0.87 to 0.94 h). Coarser, the
                       // hole's eleven elements take no ring (0.79 h), and
                       // at a twentieth the side faces' 3.48 h of height
                       // round to three layers (1.16 h).
                       {"PlateWithHole", PlateWithHole, true, 30},
                       {"PlateWithHoleCoarse", PlateWithHole, true, 10, 0.0, 0.25, 20},
                       {"ThinHoledPlate", ThinHoledPlate, false, 10},
                       {"Disc", Disc, false, 5},
                       {"Cylinder", Cylinder, false, 5}, {"Ring", Ring, false, 10},
                       {"Torus", Torus, false, 20, 0.5}, {"QuarterTorus", QuarterTorus, false, 10, 0.5}};

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (Part const& p : kParts)
    for (int d : {5, 10, 20, 30, 45, 60})
      if (d >= p.coarsest && d <= p.finest) out.push_back({p, d});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Corpus, SeedSize, ::testing::ValuesIn(Cases()), [](auto const& info) {
  return std::string(info.param.part.name) + "_" + std::to_string(info.param.divisor);
});

// The edges of the top face carry the counts of the bottom edges below
// them: the sweep copies its source's mesh to its target, so the seed
// solution gives both the same counts. A box drilled off its centre, at
// global seed sizes from 0.10 to 0.50, by the sweep technique.
class SweptEnds : public mgr_PartRunFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SweptEnds, TargetCountsFollowTheSource) {
  TopoDS_Shape const shape = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape(), Pin(1.3, 2.6, 0.7)).Shape();
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  SetCellControls(7, 3);
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), GetParam() / 100.0);
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  mgr_MeshSizes const sizes = mgr_MeasureSizes(*mesh, shape, 1e-5);
  // Each edge's midpoint, to pair the bottom edges with the top ones.
  std::vector<gp_Pnt> mids;
  std::vector<TopoDS_Edge> seen;
  for (TopExp_Explorer x(shape, TopAbs_EDGE); x.More(); x.Next()) {
    TopoDS_Edge const e = TopoDS::Edge(x.Current());
    if (BRep_Tool::Degenerated(e) ||
        std::any_of(seen.begin(), seen.end(), [&](TopoDS_Edge const& o) { return o.IsSame(e); }))
      continue;
    seen.push_back(e);
    BRepAdaptor_Curve curve(e);
    mids.push_back(curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2));
  }
  ASSERT_EQ(mids.size(), sizes.edges.size());
  int pairs = 0;
  for (std::size_t i = 0; i < mids.size(); ++i) {
    if (std::fabs(mids[i].Z()) > 1e-6) continue;
    for (std::size_t j = 0; j < mids.size(); ++j)
      if (std::fabs(mids[j].Z() - 1.0) < 1e-6 && std::hypot(mids[j].X() - mids[i].X(), mids[j].Y() - mids[i].Y()) < 1e-6) {
        ++pairs;
        EXPECT_EQ(sizes.edges[i].count, sizes.edges[j].count) << "bottom edge " << i << ", top edge " << j;
      }
  }
  EXPECT_EQ(pairs, 5);
}

// Cut by its medial axis, the drilled box's source is a square ring of
// pieces round the hole and strips out to its sides. The hole comes near
// its square, so at some sizes (0.14, 0.26, 0.42) the ring's rows ran
// thin there, corners near flat: least corner Jacobians of 0.04 to 0.07. Such a source is meshed whole as well and
// that mesh kept where its worst corner is better: at every size the
// least corner Jacobian stays over 0.45.
TEST_P(SweptEnds, SourceCornersStayOpen) {
  TopoDS_Shape const shape = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape(), Pin(1.3, 2.6, 0.7)).Shape();
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  SetCellControls(7, 3);
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), GetParam() / 100.0);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(mgr_MeshGenerator(handle).GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), mesh->NumElements());
  EXPECT_GT(tst_LeastCornerJacobian(*mesh), 0.45);
}

INSTANTIATE_TEST_SUITE_P(OffCentre, SweptEnds, ::testing::Values(10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50),
                         [](auto const& info) { return "Size0_" + std::to_string(info.param); });

}  // namespace
