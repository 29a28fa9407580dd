// Volume fractions of solid meshes inside material surfaces: boxes whose
// answers are worked by hand, a ray through a shared triangle edge, the
// corner estimate, the level depth, and a real part against its volume
// from the kernel's mass properties.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "bme_StructuredBlock.h"
#include "cax_Body.h"
#include "cmdC_WIP.h"
#include "mgt_BruteDistance.h"
#include "mgt_SmallMeshes.h"
#include "mgt_VolumeFractionEvaluator.h"
#include "ome_Mesh.h"
#include "tst_ElementVolume.h"
#include "tst_Support.h"
#include "uti_InterruptedException.h"

namespace {
using Xyz = std::vector<std::array<double, 3>>;

// A closed box as one hexahedron: its free faces are the material surface.
std::unique_ptr<ome_Mesh> Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return MeshOf({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1},
                 {x0, y1, z1}},
                "C3D8", {0, 1, 2, 3, 4, 5, 6, 7});
}

// n x n x n cells over [lo, hi]^3 as hexahedra, or as six tetrahedra a cell.
std::unique_ptr<ome_Mesh> Grid(int n, std::array<double, 3> lo, std::array<double, 3> hi, bool tets = false) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock block(n, n, n);
  block.Origin(lo[0], lo[1], lo[2]).Spacing((hi[0] - lo[0]) / n, (hi[1] - lo[1]) / n, (hi[2] - lo[2]) / n);
  if (tets)
    block.BuildTet("C3D4", nodes, elements);
  else
    block.BuildHex("C3D8", nodes, elements);
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}


double Total(bme_Mesh const& mesh, omi_IntTable<double> const& f) {
  double sum = 0.0;
  for (int e = 0; e < mesh.NumElements(); ++e) sum += f.Get(e) * std::fabs(tst_ElementVolume(mesh, e));
  return sum;
}

gsl_Matrix const kIdentity;
}  // namespace

TEST(VolumeFraction, WhollyInsideOrOutsideNeedsNoSplitting) {
  struct Row {
    char const* name;
    std::unique_ptr<ome_Mesh> material;
    double expected;
  };
  Row rows[] = {{"inside", Box(-1, -1, -1, 2, 2, 2), 1.0}, {"outside", Box(5, 5, 5, 6, 6, 6), 0.0},
                {"around the far side", Box(-3, -3, -3, 0.1, 4, 4), 0.0}};
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto mesh = Grid(3, {0.2, 0.2, 0.2}, {0.8, 0.8, 0.8});
    mgt_VolumeFractionEvaluator v;
    omi_IntTable<double> f;
    ASSERT_TRUE(v.ComputeVolumeFraction(mesh.get(), r.material.get(), kIdentity, kIdentity, mgt_AccuracyHigh, f));
    ASSERT_EQ(f.Count(), 27);
    for (int e = 0; e < 27; ++e) EXPECT_EQ(f.Get(e), r.expected) << e;
    EXPECT_TRUE(v.CutElements().empty());
    EXPECT_EQ(v.SplitMeshesBuilt(), 0);
    // One region, one ray.
    EXPECT_EQ(v.RayCasts(), 1);
  }
}

TEST(VolumeFraction, PlacedByTheirTransforms) {
  // The same material box, the first mesh moved by 10 along x and the
  // material with it: still wholly inside.
  auto mesh = Grid(2, {0.2, 0.2, 0.2}, {0.8, 0.8, 0.8});
  auto material = Box(-1, -1, -1, 2, 2, 2);
  gsl_Matrix const shift = gsl_Matrix::Translation(gsl_Vector(10, 0, 0));
  mgt_VolumeFractionEvaluator v;
  omi_IntTable<double> f;
  v.ComputeVolumeFraction(mesh.get(), material.get(), shift, shift, mgt_AccuracyLow, f);
  for (int e = 0; e < 8; ++e) EXPECT_EQ(f.Get(e), 1.0);
  // Only the material moved: wholly outside.
  v.ComputeVolumeFraction(mesh.get(), material.get(), kIdentity, shift, mgt_AccuracyLow, f);
  for (int e = 0; e < 8; ++e) EXPECT_EQ(f.Get(e), 0.0);
}

TEST(VolumeFraction, CornerEstimate) {
  struct Row {
    std::vector<int> states;
    double expected;
  } const rows[] = {{{0, 0, -1, -1}, 1.0},   {{0, 0, 1, -1}, 0.625},          {{-1, -1, -1, -1}, 0.5},
                    {{1, 1, -1, -1}, 0.0},   {{0, 1, 1, 1}, 0.25},            {{0, 0, 0, 0, 1, 1, -1, -1}, 0.625},
                    {{0, 0, 0, 0, 0, 0}, 1.0}, {{1, -1, -1, -1, -1, -1}, 0.0}, {{}, 0.0}};
  for (auto const& r : rows)
    EXPECT_DOUBLE_EQ(mgt_VolumeFractionEvaluator::ElementFractionFromCorners(r.states.data(), int(r.states.size())),
                     r.expected);
}

TEST(VolumeFraction, ARayThroughASharedTriangleEdgeCountsOnce) {
  // Material cube [-1, 1]^3: its bottom face splits along the diagonal
  // x = y. With the first mesh inside, the reference points are the
  // corners of the cube of half-width |[-1, 1]^3| = sqrt 12 about 0; the
  // first (-s, -s, -s) is taken (six candidate triangles). The element's
  // first node lies on the line from it through (0.2, 0.2, -1), a point of
  // the diagonal: both bottom triangles are crossed there, once.
  double const s = std::sqrt(12.0);
  double const q[3] = {0.2, 0.2, -1.0};
  double p[3];
  for (int k = 0; k < 3; ++k) p[k] = -s + 1.2 * (q[k] + s);
  double const h = 0.02;
  auto mesh = MeshOf({{p[0], p[1], p[2]}, {p[0] + h, p[1], p[2]}, {p[0] + h, p[1] + h, p[2]}, {p[0], p[1] + h, p[2]},
                      {p[0], p[1], p[2] + h}, {p[0] + h, p[1], p[2] + h}, {p[0] + h, p[1] + h, p[2] + h},
                      {p[0], p[1] + h, p[2] + h}},
                     "C3D8", {0, 1, 2, 3, 4, 5, 6, 7});
  auto material = Box(-1, -1, -1, 1, 1, 1);
  mgt_VolumeFractionEvaluator v;
  omi_IntTable<double> f;
  v.ComputeVolumeFraction(mesh.get(), material.get(), kIdentity, kIdentity, mgt_AccuracyLow, f);
  EXPECT_EQ(v.RayCasts(), 1);
  EXPECT_EQ(f.Get(0), 1.0);
}

TEST(VolumeFraction, ACutElementWhosePiecesAreDecidedStopsAfterOneLevel) {
  // The material's face x = 1 + 7e-6 is within the crossing tolerance
  // (1e-5 of the parameter) of the unit element's edges, not of the
  // half-length edges of its pieces: cut, then decided at level 1.
  auto mesh = Grid(1, {0, 0, 0}, {1, 1, 1});
  auto material = Box(1 + 7e-6, -1, -1, 2, 2, 2);
  for (mgt_AccuracyType a : {mgt_AccuracyLow, mgt_AccuracyMedium, mgt_AccuracyHigh}) {
    mgt_VolumeFractionEvaluator v;
    omi_IntTable<double> f;
    v.ComputeVolumeFraction(mesh.get(), material.get(), kIdentity, kIdentity, a, f);
    EXPECT_EQ(v.CutElements(), std::vector<int>{0});
    EXPECT_EQ(v.SplitMeshesBuilt(), 1);
    EXPECT_EQ(f.Get(0), 0.0);
  }
  // A plane through the middle keeps splitting to the last level: one
  // split mesh a level.
  auto half = Box(-1, -1, -1, 0.3, 2, 2);
  for (auto const& [a, levels] : std::vector<std::pair<mgt_AccuracyType, int>>{
           {mgt_AccuracyLow, 2}, {mgt_AccuracyMedium, 3}, {mgt_AccuracyHigh, 4}}) {
    mgt_VolumeFractionEvaluator v;
    omi_IntTable<double> f;
    v.ComputeVolumeFraction(mesh.get(), half.get(), kIdentity, kIdentity, a, f);
    EXPECT_EQ(v.SplitMeshesBuilt(), levels);
    // Only the element's own corners carry their states into the pieces,
    // so the corner estimate of the last level's cut slab may count it
    // whole or not at all: within one last-level slab.
    EXPECT_NEAR(f.Get(0), 0.3, 1.0 / (1 << levels));
  }
}

TEST(VolumeFraction, PlaneThroughTheElementsOfAUnitCube) {
  // 20^3 hexahedra; material x < 0.53 cuts the column 0.50..0.55 at 60 %.
  auto mesh = Grid(20, {0, 0, 0}, {1, 1, 1});
  auto material = Box(-1, -1, -1, 0.53, 2, 2);
  cmdC_GetWIP()->ClearRecords();
  mgt_VolumeFractionEvaluator v;
  omi_IntTable<double> f;
  ASSERT_TRUE(v.ComputeVolumeFraction(mesh.get(), material.get(), kIdentity, kIdentity, mgt_AccuracyHigh, f));
  EXPECT_NEAR(Total(*mesh, f), 0.53, 0.0053);
  // Only the column is cut (and the elements sharing its crossed edges:
  // the edges along x from 0.5 to 0.55 belong to that column alone).
  EXPECT_EQ(v.CutElements().size(), 400u);
  for (int e = 0; e < mesh->NumElements(); ++e) {
    int const i = e % 20;
    if (i < 10) EXPECT_EQ(f.Get(e), 1.0) << e;
    if (i > 10) EXPECT_EQ(f.Get(e), 0.0) << e;
    if (i == 10) EXPECT_NEAR(f.Get(e), 0.6, 0.04) << e;
  }
  std::vector<cow_String> const texts = cmdC_GetWIP()->Texts(wip_Record::MILESTONE);
  auto first = [&](char const* t) {
    for (std::size_t k = 0; k < texts.size(); ++k)
      if (texts[k].Std().rfind(t, 0) == 0) return int(k);
    return -1;
  };
  int const detecting = first("Detecting inside and outside elements...");
  int const computing = first("Computing volume fraction...");
  ASSERT_GE(detecting, 0);
  EXPECT_GT(computing, detecting);

  // Tetrahedra: the same plane through a 12 x 12 x 12 grid of six a cell.
  auto tets = Grid(12, {0, 0, 0}, {1, 1, 1}, true);
  v.ComputeVolumeFraction(tets.get(), material.get(), kIdentity, kIdentity, mgt_AccuracyHigh, f);
  EXPECT_NEAR(Total(*tets, f), 0.53, 0.0053);
  // Coarser accuracy, coarser answer, still within a few per cent.
  v.ComputeVolumeFraction(mesh.get(), material.get(), kIdentity, kIdentity, mgt_AccuracyLow, f);
  EXPECT_NEAR(Total(*mesh, f), 0.53, 0.02);
}

TEST(VolumeFraction, InterruptionKeepsTheFractionsStoredSoFar) {
  auto mesh = Grid(20, {0, 0, 0}, {1, 1, 1});
  auto material = Box(-1, -1, -1, 0.53, 2, 2);
  mgt_VolumeFractionEvaluator v;
  omi_IntTable<double> f;
  cmdC_GetWIP()->ScheduleInterrupt(1);
  EXPECT_THROW(v.ComputeVolumeFraction(mesh.get(), material.get(), kIdentity, kIdentity, mgt_AccuracyLow, f),
               uti_InterruptedException);
  cmdC_GetWIP()->ClearInterrupt();
  // The uncut elements were classified before the cut pass began.
  EXPECT_EQ(f.Count(), 8000);
  EXPECT_EQ(f.Get(0), 1.0);
  EXPECT_EQ(f.Get(19), 0.0);
}

class VolumeFractionRealParts : public ::testing::TestWithParam<char const*> {};

TEST_P(VolumeFractionRealParts, TotalMatchesTheSolidsVolume) {
  TST_REAL_PART_OR_SKIP(path, GetParam());
  TopoDS_Shape const shape = cax_ReadBodyFile(path);
  ASSERT_FALSE(shape.IsNull());
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  double const volume = std::fabs(props.Mass());
  std::unique_ptr<ome_Mesh> probe = Triangulated(shape, 1e9, gsl_Vector(0, 0, 0));
  gsl_BBox const extent = NodeExtent(*probe);
  double const size = extent.Size();
  std::unique_ptr<ome_Mesh> skin = Triangulated(shape, size / 400.0, gsl_Vector(0, 0, 0));
  skin->MergeCoincidentNodes(1e-9 * size);
  // A grid of hexahedra over the part's box, a little larger.
  gsl_Point const lo = extent.Low(), hi = extent.High();
  double const m = 0.01 * size;
  auto grid = Grid(16, {lo.x() - m, lo.y() - m, lo.z() - m}, {hi.x() + m, hi.y() + m, hi.z() + m});
  mgt_VolumeFractionEvaluator v;
  omi_IntTable<double> f;
  v.ComputeVolumeFraction(grid.get(), skin.get(), kIdentity, kIdentity, mgt_AccuracyMedium, f);
  EXPECT_FALSE(v.CutElements().empty());
  for (int e = 0; e < grid->NumElements(); ++e) {
    EXPECT_GE(f.Get(e), 0.0);
    EXPECT_LE(f.Get(e), 1.0);
  }
  EXPECT_NEAR(Total(*grid, f), volume, 0.03 * volume);
}

INSTANTIATE_TEST_SUITE_P(Parts, VolumeFractionRealParts, ::testing::Values("screw.step", "linkrods.step", "mal_tige.brep"));
