// Orphan meshes made from other meshes: the extrusion of a shell mesh into
// layers of solids, the mirror of a mesh through a plane, and the planar
// section of a hexahedral mesh, each checked against the geometry it must
// give (volumes, areas, node maps) and handed to its feature list as any
// orphan-mesh feature.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bme_StructuredBlock.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "mem_OwnedAs.h"
#include "nex_Exception.h"
#include "prtF_OrphanMesh.h"
#include "prt_MeshChecks.h"
#include "prt_TestFeatures.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

namespace {

// The caller's per-node and per-element lists of a section.
struct SectionLists {
  prtF_SectionLists nodes, elements;
};

// A shell mesh of quadrilaterals (or, split, triangles) in z = 0 facing +z,
// or -z when turned.
std::unique_ptr<ome_Mesh> Shell(int nx, int ny, bool triangles, bool turned) {
  std::unique_ptr<ome_Mesh> quads = tst_QuadBlock(nx, ny);
  if (!triangles) {
    if (turned) quads->GetElementData().MutableClass(0).InvertElementsConnectivities();
    return quads;
  }
  std::vector<int> rows;
  bme_ElementClass const& q = quads->GetElementClass(0);
  for (int i = 0; i < q.NumElements(); ++i) {
    int const* r = q.Connectivity(i);
    for (int v : {r[0], r[1], r[2], r[0], r[2], r[3]}) rows.push_back(v);
  }
  std::unique_ptr<bme_ElementClass> tri = bme_ElementClass::ConstructObject(2 * q.NumElements(), "S3R", rows);
  if (turned) tri->InvertElementsConnectivities();
  return std::make_unique<ome_Mesh>(1000, std::make_unique<bme_NodeData>(quads->ConstGetNodeData()),
                                    std::make_unique<bme_ElementData>(std::move(tri)), 3);
}

class MeshBuildTest : public tst_LibraryFixture {
protected:
  ftr_FeatureList list;
};

struct ExtrudeCase {
  char const* name;
  bool triangles, turned;
  unsigned layers;
  double thickness;
};

TEST_F(MeshBuildTest, ExtrusionJoinsEachLevelToTheNextWithSolidsOfPositiveVolume) {
  ExtrudeCase const cases[] = {
      {"quadrilaterals, one layer of 2", false, false, 1, 2.0},
      {"quadrilaterals facing down, three layers", false, true, 3, 0.5},
      {"triangles, two layers", true, false, 2, 1.0},
      {"triangles facing down, one layer", true, true, 1, 0.25},
  };
  for (ExtrudeCase const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ome_Mesh> shell = Shell(3, 2, c.triangles, c.turned);
    int const n = shell->NumNodes(), m = shell->NumElements();
    prtF_OrphanMesh f(1000, &list, *shell, c.layers, c.thickness, 4);
    ASSERT_NE(f.GetMesh(), nullptr);
    ome_Mesh const& solid = *f.GetMesh();
    EXPECT_EQ(f.GetFeatureType(), 53);
    EXPECT_EQ(f.GetMeshPartId(), 4u);
    EXPECT_EQ(solid.Dimension(), 3);
    ASSERT_EQ(solid.NumNodes(), n * int(c.layers + 1));
    ASSERT_EQ(solid.NumElementClasses(), 1);
    bme_ElementClass const& cls = solid.GetElementClass(0);
    EXPECT_STREQ(cls.GetElemType(), c.triangles ? "C3D6R" : "C3D8R");
    ASSERT_EQ(cls.NumElements(), m * int(c.layers));
    for (int k = 0; k < solid.NumNodes(); ++k) {
      double const* p = solid.ConstGetNodeData().Coords(k);
      double const* q = shell->ConstGetNodeData().Coords(k % n);
      EXPECT_EQ(p[0], q[0]);
      EXPECT_EQ(p[1], q[1]);
      EXPECT_NEAR(p[2], double(k / n) * c.thickness, 1e-6);
      EXPECT_EQ(solid.ConstGetNodeData().Label(k), k + 1);
    }
    int const corners = c.triangles ? 3 : 4;
    for (unsigned l = 0; l < c.layers; ++l)
      for (int j = 0; j < m; ++j) {
        int e = int(l) * m + j;
        int const* row = cls.Connectivity(e);
        int const* source = shell->GetElementClass(0).Connectivity(j);
        // Element l m + j joins source element j's corners at levels l and l + 1.
        int lower = int(l) * n, upper = int(l + 1) * n;
        for (int h = 0; h < corners; ++h) {
          int a = c.turned ? upper : lower, b = c.turned ? lower : upper;
          EXPECT_EQ(row[h], a + source[h]) << e;
          EXPECT_EQ(row[corners + h], b + source[h]) << e;
        }
        double area = c.triangles ? 0.5 : 1.0;
        EXPECT_NEAR(tst_SignedVolume(solid, e), area * c.thickness, 1e-6) << e;
        EXPECT_EQ(cls.Label(e), e + 1);
      }
  }
}

TEST_F(MeshBuildTest, ExtrusionRefusesWhatItCannotMakeIntoSolids) {
  std::unique_ptr<ome_Mesh> shell = tst_QuadBlock(2, 2);
  // A shell and a beam class: the beam's type is named.
  std::unique_ptr<ome_Mesh> mixed = mem_CopyOf(*shell);
  int const beam[] = {0, 1};
  auto beams = std::make_unique<bme_ElementClass>("B31");
  beams->Append(beam);
  mixed->GetElementData().AddClass(std::move(beams));
  std::unique_ptr<ome_Mesh> continuum = tst_HexBlock(1, 1, 1, 0, 0, 0, "SC8R");
  // A quadrilateral standing in the x-z plane.
  std::unique_ptr<ome_Mesh> wall = mem_CopyOf(*shell);
  for (int i = 0; i < wall->NumNodes(); ++i) {
    double const* p = wall->ConstGetNodeData().Coords(i);
    wall->GetNodeData().SetCoords(i, p[0], 0.0, p[1]);
  }
  struct Refusal {
    char const* name;
    bme_Mesh const* mesh;
    unsigned layers;
    double thickness;
    char const* text;
  };
  Refusal const cases[] = {
      {"solids", tst_HexBlock(1, 1, 1).release(), 1, 1.0,
       "Part contains elements of type: C3D8R. Cannot extrude non-shell elements."},
      {"a beam beside the shells", mixed.get(), 1, 1.0,
       "Part contains elements of type: B31. Cannot extrude non-shell elements."},
      {"continuum shells", continuum.get(), 1, 1.0,
       "Part contains shell elements of type: SC8R. Cannot extrude this shell element type."},
      {"no layers", shell.get(), 0, 1.0, "Cannot extrude the mesh in no layers: give 1 or more."},
      {"a thickness of 0", shell.get(), 2, 0.0, "Cannot extrude the mesh by a layer thickness of 0 or below."},
      {"a negative thickness", shell.get(), 2, -1.0, "Cannot extrude the mesh by a layer thickness of 0 or below."},
      {"a thickness that is no number", shell.get(), 2, std::nan(""),
       "Cannot extrude the mesh by a layer thickness of 0 or below."},
      {"a shell along z", wall.get(), 1, 1.0,
       "Part contains a shell element parallel to the Z axis. Cannot extrude it along Z."},
  };
  std::unique_ptr<bme_Mesh const> solids(cases[0].mesh);
  for (Refusal const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW_TEXT((void)prtF_OrphanMesh(1000, &list, *c.mesh, c.layers, c.thickness, 0), nex_TextException, c.text);
  }
}

TEST_F(MeshBuildTest, MirrorMakesNodesOnlyOffThePlaneAndKeepsEveryElementsOrientation) {
  struct MirrorCase {
    char const* name;
    gsl_Plane plane;
    int onPlane;  // nodes with x = 0 lie on the plane
  };
  MirrorCase const cases[] = {
      {"through a face of nodes", gsl_Plane(gsl_Point(0, 0, 0), gsl_Vector(-1, 0, 0)), 1},
      {"a hair off that face", gsl_Plane(gsl_Point(1e-9, 0, 0), gsl_Vector(1, 0, 0)), 1},
      {"oblique, through no node", gsl_Plane(gsl_Point(-1.3, 0.2, 0), gsl_Vector(1, 2, 3)), 0},
  };
  for (MirrorCase const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ome_Mesh> block = tst_HexBlock(2, 1, 1);
    int const n = block->NumNodes(), m = block->NumElements();
    std::vector<int> mirror(std::size_t(n), -7);
    prtF_OrphanMesh f(1000, &list, *block, c.plane, 9, mirror.data());
    ASSERT_NE(f.GetMesh(), nullptr);
    ome_Mesh const& both = *f.GetMesh();
    gsl_Vector u = c.plane.Direction().Normalized();
    int next = n;
    for (int i = 0; i < n; ++i) {
      double const* p = block->ConstGetNodeData().Coords(i);
      if (c.onPlane && p[0] == 0.0) {
        EXPECT_EQ(mirror[std::size_t(i)], i);
        continue;
      }
      EXPECT_EQ(mirror[std::size_t(i)], next++) << i;
      double d = (p[0] - c.plane.PointOn().x()) * u.x() + (p[1] - c.plane.PointOn().y()) * u.y() +
                 (p[2] - c.plane.PointOn().z()) * u.z();
      double const* q = both.ConstGetNodeData().Coords(mirror[std::size_t(i)]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p[k] - 2 * d * u[k], 1e-5);
    }
    EXPECT_EQ(both.NumNodes(), next);
    ASSERT_EQ(both.NumElements(), 2 * m);
    EXPECT_STREQ(both.GetElementClass(0).GetElemType(), "C3D8R");
    for (int e = 0; e < 2 * m; ++e) EXPECT_NEAR(tst_SignedVolume(both, e), 1.0, 1e-5) << e;
    // The source half stays as it was.
    for (int e = 0; e < m; ++e)
      for (int v = 0; v < 8; ++v)
        EXPECT_EQ(both.GetElementClass(0).Connectivity(e)[v], block->GetElementClass(0).Connectivity(e)[v]);
  }
}

// The polygon where the plane (point a, normal nrm) cuts the box [0, s]^3:
// its area.
double BoxSectionArea(gsl_Point const& a, gsl_Vector const& nrm, double s) {
  gsl_Vector u = nrm.Normalized();
  auto d = [&](double x, double y, double z) { return (x - a.x()) * u.x() + (y - a.y()) * u.y() + (z - a.z()) * u.z(); };
  std::vector<std::array<double, 3>> points;
  double const corner[2] = {0.0, s};
  for (int axis = 0; axis < 3; ++axis)
    for (double p : corner)
      for (double q : corner) {
        std::array<double, 3> lo{0, 0, 0}, hi{0, 0, 0};
        lo[std::size_t((axis + 1) % 3)] = hi[std::size_t((axis + 1) % 3)] = p;
        lo[std::size_t((axis + 2) % 3)] = hi[std::size_t((axis + 2) % 3)] = q;
        lo[std::size_t(axis)] = 0.0;
        hi[std::size_t(axis)] = s;
        double da = d(lo[0], lo[1], lo[2]), db = d(hi[0], hi[1], hi[2]);
        if ((da < 0) == (db < 0)) continue;
        double t = da / (da - db);
        points.push_back({lo[0] + t * (hi[0] - lo[0]), lo[1] + t * (hi[1] - lo[1]), lo[2] + t * (hi[2] - lo[2])});
      }
  std::array<double, 3> c{0, 0, 0};
  for (auto const& p : points)
    for (int k = 0; k < 3; ++k) c[std::size_t(k)] += p[std::size_t(k)] / double(points.size());
  gsl_Vector e1 = gsl_Vector(points[0][0] - c[0], points[0][1] - c[1], points[0][2] - c[2]).Normalized();
  gsl_Vector e2 = u.Cross(e1);
  auto angle = [&](std::array<double, 3> const& p) {
    gsl_Vector v(p[0] - c[0], p[1] - c[1], p[2] - c[2]);
    return std::atan2(v.Dot(e2), v.Dot(e1));
  };
  std::sort(points.begin(), points.end(), [&](auto const& p, auto const& q) { return angle(p) < angle(q); });
  double area = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto const& p = points[i];
    auto const& q = points[(i + 1) % points.size()];
    gsl_Vector vp(p[0] - c[0], p[1] - c[1], p[2] - c[2]), vq(q[0] - c[0], q[1] - c[1], q[2] - c[2]);
    area += vp.Cross(vq).Dot(u) / 2.0;
  }
  return area;
}

TEST_F(MeshBuildTest, AnObliqueSectionOfABlockCoversThePolygonOnceWithPositiveQuadrilaterals) {
  struct SectionCase {
    char const* name;
    gsl_Point a;
    gsl_Vector normal;
  };
  SectionCase const cases[] = {
      {"generic", gsl_Point(5.13, 4.71, 5.29), gsl_Vector(0.31, 0.52, 0.79)},
      {"steep", gsl_Point(3.37, 6.11, 2.03), gsl_Vector(0.97, -0.11, 0.2)},
      {"near a corner", gsl_Point(1.2, 1.1, 0.9), gsl_Vector(1, 1, 1.05)},
  };
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(10, 10, 10);
  for (SectionCase const& c : cases) {
    SCOPED_TRACE(c.name);
    SectionLists lists;
    gsl_Point b = c.a + c.normal;
    prtF_OrphanMesh f(1000, &list, *block, c.a, b, gsl_Point(0, 0, 0), 2, &lists.nodes, &lists.elements);
    ASSERT_TRUE(f.IsOk());
    ASSERT_NE(f.GetMesh(), nullptr);
    ome_Mesh const& s = *f.GetMesh();
    EXPECT_EQ(s.Dimension(), 2);
    ASSERT_EQ(s.NumElementClasses(), 1);
    EXPECT_STREQ(s.GetElementClass(0).GetElemType(), "CPS4R");
    EXPECT_EQ(int(f.SectionPointCount()), s.NumNodes());
    // The edge table: a prime of slots, 20 a cut element.
    int cut = 0;
    for (auto const& l : lists.elements) cut += l ? 1 : 0;
    EXPECT_GE(f.SectionTableSize(), 20u * unsigned(cut));
    for (unsigned d = 2; d * d <= f.SectionTableSize(); ++d) EXPECT_NE(f.SectionTableSize() % d, 0u) << d;
    // One node per point: no two nodes coincide.
    std::set<std::array<float, 2>> distinct;
    for (int i = 0; i < s.NumNodes(); ++i) {
      double const* p = s.ConstGetNodeData().Coords(i);
      EXPECT_EQ(p[2], 0.0);
      distinct.insert({float(p[0]), float(p[1])});
    }
    EXPECT_EQ(int(distinct.size()), s.NumNodes());
    double area = 0.0;
    for (int e = 0; e < s.NumElements(); ++e) {
      double a = tst_SignedArea(s, e);
      EXPECT_GT(a, 0.0) << e;
      area += a;
    }
    double want = BoxSectionArea(c.a, c.normal, 10.0);
    EXPECT_NEAR(area, want, 1e-3 * want);
    // Every element edge inside the block bounds two elements, one on its
    // surface bounds one: the quadrilaterals cover the polygon once.
    std::map<std::pair<int, int>, int> uses;
    for (int e = 0; e < s.NumElements(); ++e) {
      int const* q = s.GetElementClass(0).Connectivity(e);
      for (int k = 0; k < 4; ++k)
        if (q[k] != q[(k + 1) % 4]) ++uses[{std::min(q[k], q[(k + 1) % 4]), std::max(q[k], q[(k + 1) % 4])}];
    }
    for (auto const& u : uses) EXPECT_LE(u.second, 2);
    // Each cut element lists its quadrilaterals; together they are all.
    int listed = 0;
    for (auto const& l : lists.elements) listed += l ? l->Length() : 0;
    EXPECT_EQ(listed, s.NumElements());
  }
}

TEST_F(MeshBuildTest, APlaneThroughNodesSnapsOntoThemAndDropsCollapsedElements) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(4, 4, 4);
  bme_StructuredBlock grid(4, 4, 4);
  {
    SCOPED_TRACE("a layer of nodes");
    SectionLists lists;
    prtF_OrphanMesh f(1000, &list, *block, gsl_Point(0, 0, 2), gsl_Point(0, 0, 3), gsl_Point(1, 0, 2), 0,
                      &lists.nodes, &lists.elements);
    ASSERT_NE(f.GetMesh(), nullptr);
    EXPECT_EQ(f.GetMesh()->NumNodes(), 25);
    EXPECT_EQ(f.GetMesh()->NumElements(), 16);
    for (int j = 0; j <= 4; ++j)
      for (int i = 0; i <= 4; ++i) {
        cow_List<int> const* on = lists.nodes[std::size_t(grid.NodeNumber(i, j, 2))].get();
        cow_List<int> const* above = lists.nodes[std::size_t(grid.NodeNumber(i, j, 3))].get();
        ASSERT_NE(on, nullptr);
        ASSERT_EQ(on->Length(), 1);
        ASSERT_NE(above, nullptr);
        EXPECT_EQ(*above, *on);
        double const* p = f.GetMesh()->ConstGetNodeData().Coords((*on)[0]);
        EXPECT_NEAR(p[0], i, 1e-6);
        EXPECT_NEAR(p[1], j, 1e-6);
        EXPECT_EQ(lists.nodes[std::size_t(grid.NodeNumber(i, j, 1))], nullptr);
      }
  }
  {
    SCOPED_TRACE("a diagonal row of nodes");
    SectionLists lists;
    prtF_OrphanMesh f(1000, &list, *block, gsl_Point(0, 0, 0), gsl_Point(1, -1, 0), gsl_Point(0, 0, 1), 0,
                      &lists.nodes, &lists.elements);
    ASSERT_NE(f.GetMesh(), nullptr);
    // The diagonal cells give one quadrilateral each; their neighbours, cut
    // only at their diagonal edge, collapse and are dropped.
    EXPECT_EQ(f.GetMesh()->NumNodes(), 25);
    EXPECT_EQ(f.GetMesh()->NumElements(), 16);
    double area = 0.0;
    for (int e = 0; e < f.GetMesh()->NumElements(); ++e) area += tst_SignedArea(*f.GetMesh(), e);
    EXPECT_NEAR(area, 4 * std::sqrt(2.0) * 4, 1e-4);
    int dropped = 0;
    for (auto const& l : lists.elements)
      if (l && l->IsEmpty()) ++dropped;
    EXPECT_GT(dropped, 0);
  }
}

TEST_F(MeshBuildTest, NeighboursAgreeOnASharedFaceWithFourCutEdges) {
  // Two cubes side by side; the shared face's corners twisted up and down so
  // that they alternate about the plane z = 0.5.
  std::unique_ptr<ome_Mesh> pair = tst_HexBlock(2, 1, 1);
  bme_StructuredBlock grid(2, 1, 1);
  pair->GetNodeData().SetCoords(grid.NodeNumber(1, 1, 0), 1, 1, 0.85);
  pair->GetNodeData().SetCoords(grid.NodeNumber(1, 1, 1), 1, 1, 0.2);
  SectionLists lists;
  prtF_OrphanMesh f(1000, &list, *pair, gsl_Point(0, 0, 0.5), gsl_Point(0, 0, 1.5), gsl_Point(1, 0, 0.5), 0,
                    &lists.nodes, &lists.elements);
  ASSERT_NE(f.GetMesh(), nullptr);
  // The crossings of the shared face's edges: the points both ends list.
  std::set<int> shared;
  int const corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    cow_List<int> const* u = lists.nodes[std::size_t(grid.NodeNumber(1, corners[k][0], corners[k][1]))].get();
    cow_List<int> const* v =
        lists.nodes[std::size_t(grid.NodeNumber(1, corners[(k + 1) % 4][0], corners[(k + 1) % 4][1]))].get();
    ASSERT_TRUE(u && v);
    for (int p : *u)
      if (v->Contains(p)) shared.insert(p);
  }
  ASSERT_EQ(shared.size(), 4u);
  auto pairs = [&](int element) {
    std::set<std::pair<int, int>> out;
    for (int q : *lists.elements[std::size_t(element)]) {
      int const* r = f.GetMesh()->GetElementClass(0).Connectivity(q);
      for (int k = 0; k < 4; ++k) {
        int a = r[k], b = r[(k + 1) % 4];
        if (a != b && shared.count(a) && shared.count(b)) out.insert({std::min(a, b), std::max(a, b)});
      }
    }
    return out;
  };
  std::set<std::pair<int, int>> left = pairs(0), right = pairs(1);
  EXPECT_FALSE(left.empty());
  EXPECT_EQ(left, right);
}

TEST_F(MeshBuildTest, ASectionThatMissesEveryHexahedronHoldsNoMeshAndIsNotOk) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(3, 3, 3);
  SectionLists lists;
  auto f = std::make_unique<prtF_OrphanMesh>(1000, &list, *block, gsl_Point(0, 0, 7), gsl_Point(0, 0, 8),
                                             gsl_Point(1, 0, 7), 0, &lists.nodes, &lists.elements);
  EXPECT_FALSE(f->IsOk());
  EXPECT_EQ(f->GetMesh(), nullptr);
  for (auto const& l : lists.nodes) EXPECT_EQ(l, nullptr);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(f)));
  EXPECT_EQ(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID), nullptr);
  // Shells are not cut either.
  std::unique_ptr<ome_Mesh> shell = tst_QuadBlock(2, 2);
  SectionLists shellLists;
  prtF_OrphanMesh g(1000, &list, *shell, gsl_Point(0.5, 0, 0), gsl_Point(1.5, 0, 0), gsl_Point(0, 1, 0), 0,
                    &shellLists.nodes, &shellLists.elements);
  EXPECT_FALSE(g.IsOk());
}

// The lists are the section's whatever the caller's held before, one entry a
// source node and element; leaving either out changes neither the mesh nor
// the other list.
TEST_F(MeshBuildTest, TheSectionListsAreMadeAnewAndEitherMayBeLeftOut) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(3, 2, 2);
  gsl_Point const a(0.4, 0.3, 0.7), b(0.9, 1.1, 1.9);
  SectionLists full;
  prtF_OrphanMesh whole(1000, &list, *block, a, b, gsl_Point(), 0, &full.nodes, &full.elements);
  ASSERT_NE(whole.GetMesh(), nullptr);
  ASSERT_EQ(full.nodes.size(), std::size_t(block->NumNodes()));
  ASSERT_EQ(full.elements.size(), std::size_t(block->NumElements()));
  // Stale lists of the wrong length, some entries filled.
  SectionLists stale;
  for (int i = 0; i < 5; ++i) {
    stale.nodes.push_back(std::make_unique<cow_List<int>>(cow_List<int>{-i}));
    stale.elements.push_back(i % 2 ? nullptr : std::make_unique<cow_List<int>>(cow_List<int>{99}));
  }
  struct Given {
    char const* name;
    bool nodes, elements;
  };
  Given const cases[] = {{"both", true, true}, {"nodes only", true, false}, {"elements only", false, true},
                         {"neither", false, false}};
  auto same = [](prtF_SectionLists const& x, prtF_SectionLists const& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (bool(x[i]) != bool(y[i]) || (x[i] && *x[i] != *y[i])) return false;
    return true;
  };
  for (Given const& c : cases) {
    SCOPED_TRACE(c.name);
    SectionLists lists;
    for (auto const& l : stale.nodes) lists.nodes.push_back(std::make_unique<cow_List<int>>(*l));
    for (auto const& l : stale.elements) lists.elements.push_back(l ? std::make_unique<cow_List<int>>(*l) : nullptr);
    prtF_OrphanMesh f(1000, &list, *block, a, b, gsl_Point(), 0, c.nodes ? &lists.nodes : nullptr,
                      c.elements ? &lists.elements : nullptr);
    ASSERT_NE(f.GetMesh(), nullptr);
    EXPECT_TRUE(f.GetMesh()->SameContent(*whole.GetMesh()));
    if (c.nodes) EXPECT_TRUE(same(lists.nodes, full.nodes));
    else EXPECT_EQ(lists.nodes.size(), 5u);
    if (c.elements) EXPECT_TRUE(same(lists.elements, full.elements));
    else EXPECT_EQ(lists.elements.size(), 5u);
  }
}

TEST_F(MeshBuildTest, EachBuiltMeshRoundTripsAndIsHandedOverOnce) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(2, 2, 2);
  std::unique_ptr<ome_Mesh> shell = tst_QuadBlock(2, 2);
  std::vector<int> mirror(std::size_t(block->NumNodes()));
  SectionLists lists;
  std::vector<std::unique_ptr<prtF_OrphanMesh>> made;
  made.push_back(std::make_unique<prtF_OrphanMesh>(1000, &list, *shell, 2, 1.0, 1));
  made.push_back(std::make_unique<prtF_OrphanMesh>(
      1000, &list, *block, gsl_Plane(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1)), 2, mirror.data()));
  made.push_back(std::make_unique<prtF_OrphanMesh>(1000, &list, *block, gsl_Point(0.3, 0.4, 1.1),
                                                   gsl_Point(0.5, 0.7, 2.0), gsl_Point(), 3, &lists.nodes,
                                                   &lists.elements));
  for (std::unique_ptr<prtF_OrphanMesh>& f : made) {
    SCOPED_TRACE(f->GetMeshPartId());
    std::unique_ptr<prtF_OrphanMesh> read = tst_RoundTrip(*f);
    ASSERT_NE(read->GetMesh(), nullptr);
    EXPECT_TRUE(read->GetMesh()->SameContent(*f->GetMesh()));
    EXPECT_EQ(read->GetMesh()->Dimension(), f->GetMesh()->Dimension());
    std::unique_ptr<gme_Mesh> held(f->GetMesh()->Copy());
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(f)));
    auto* appended = static_cast<prtF_OrphanMesh*>(list.Get(list.Ids()[list.Count() - 1]));
    EXPECT_EQ(appended->GetMesh(), nullptr);
    ASSERT_NE(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID), nullptr);
    EXPECT_TRUE(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->SameContent(*held));
    EXPECT_TRUE(appended->Regenerate(list));
    EXPECT_TRUE(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->SameContent(*held));
  }
}

}  // namespace
