// The contact proximity evaluator's edge search (contact pairs, offsets,
// facing and overclosure), its separation distance and its overlap test,
// on small meshes built here and on triangulated real parts, the distances
// checked against a brute-force search written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "bme_StructuredBlock.h"
#include "cax_Body.h"
#include "mgt_BruteDistance.h"
#include "mgt_SmallMeshes.h"
#include "mgt_ContactProximityEvaluator.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"
#include "tst_ScopedEnv.h"
#include "tst_Support.h"

namespace {

using P3 = std::array<double, 3>;

// One hexahedron filling the box.
std::unique_ptr<ome_Mesh> Box(double x0, double x1, double y0, double y1, double z0, double z1) {
  return MeshOf({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1},
                 {x0, y1, z1}},
                "C3D8R", {0, 1, 2, 3, 4, 5, 6, 7});
}

// A block of nx x ny x nz cells of size h from the origin.
std::unique_ptr<ome_Mesh> Block(int nx, int ny, int nz, double h, double x0, double y0, double z0) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(nx, ny, nz).Origin(x0, y0, z0).Spacing(h, h, h).BuildHex("C3D8R", nodes, elements);
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

// One quadrilateral shell in the plane z.
std::unique_ptr<ome_Mesh> Sheet(double x0, double x1, double y0, double y1, double z) {
  return MeshOf({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, "S4R", {0, 1, 2, 3});
}

// Two meshes in one frame, identifiers 10 and 20.
struct Pair {
  std::unique_ptr<ome_Mesh> a, b;
  cow_List<gsl_Matrix> transforms;
  std::unique_ptr<mgt_ContactProximityEvaluator> e;
  Pair(std::unique_ptr<ome_Mesh> first, std::unique_ptr<ome_Mesh> second, double distance, bool normals = false,
       double angle = 0.0)
      : a(std::move(first)), b(std::move(second)) {
    bme_Mesh const* meshes[] = {a.get(), b.get()};
    unsigned const ids[] = {10, 20};
    transforms.Append(gsl_Matrix());
    transforms.Append(gsl_Matrix());
    e = std::make_unique<mgt_ContactProximityEvaluator>(meshes, 2, ids, transforms, distance, normals, angle);
  }
  // Prepares and collects the pairs of both ordered mesh pairs.
  void Collect(mgt_ContactProximityEvaluator::OffsetTable const* t1 = nullptr,
               mgt_ContactProximityEvaluator::OffsetTable const* t2 = nullptr, double o1 = 0.0, double o2 = 0.0) {
    Sets s(2);
    ASSERT_FALSE(e->SetEdgesAtProximity(s, true, true, true, nullptr));
    e->IdentifyEdgesAtProximity(s.Edges(), s.Faces(), false, nullptr, 0, 1, nullptr, nullptr, t1, t2, o1, o2);
  }
  std::vector<mgt_ProximityPair> All() const {
    std::vector<mgt_ProximityPair> out = e->PairRecords(0);
    out.insert(out.end(), e->PairRecords(1).begin(), e->PairRecords(1).end());
    return out;
  }
};

// The mean x of the face's corners.
double FaceCentreX(bme_Mesh const& mesh, ElementFaceEdge f) {
  bme_ElementData const& el = mesh.ConstGetElementData();
  shp_Topology const& t = el.Topology(int(f.Element()));
  int const* c = el.Connectivity(int(f.Element()));
  double x = 0;
  int const n = t.NumFaceCorners(int(f.Face()));
  for (int i = 0; i < n; ++i) x += mesh.ConstGetNodeData().Coords(c[t.FaceNodes(int(f.Face()))[i]])[0];
  return x / n;
}

bool Near(double a, double b, double tol = 1e-9) { return std::fabs(a - b) <= tol; }

// ---------------------------------------------------------------- contact pairs

TEST(ContactPairs, SelfContactNeverHitsTheOwnElementAndMeasuresASharedNodesEdgeByItsOtherNode) {
  // Quadrilateral A in z = 0; triangle B shares A's corner (0, 0, 0) and
  // reaches below A to (0.5, 0.5, -0.3); its far corner lies well away.
  std::unique_ptr<ome_Mesh> m =
      MeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, -0.3}, {-3, 0.5, -3}}, "S4R", {0, 1, 2, 3});
  // A single element in self contact: every edge lies on the triangle's
  // own element.
  {
    mgt_ContactProximityEvaluator e(m.get(), 1, 10.0, false, 0.0);
    e.SetSelfContact(true);
    Sets s(1);
    ASSERT_FALSE(e.SetEdgesAtProximity(s, true, true, true, nullptr));
    e.IdentifyEdgesAtProximity(s.Edges(), s.Faces(), false, nullptr, -1, -1, nullptr, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(e.PairRecords(0).empty());
  }
  // The triangle added to the same mesh.
  std::vector<P3> xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, -0.3}, {-3, 0.5, -3}};
  auto nodes = std::make_unique<bme_NodeData>();
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, "S4R", {0, 1, 2, 3}));
  elements->AddClass(bme_ElementClass::ConstructObject(1, "S3R", {0, 4, 5}));
  ome_Mesh both(1000, std::move(nodes), std::move(elements), 3);
  mgt_ContactProximityEvaluator e(&both, 1, 0.5, false, 0.0);
  e.SetSelfContact(true);
  Sets s(1);
  ASSERT_FALSE(e.SetEdgesAtProximity(s, true, true, true, nullptr));
  e.IdentifyEdgesAtProximity(s.Edges(), s.Faces(), false, nullptr, -1, -1, nullptr, nullptr, nullptr, nullptr, 0, 0);
  // B's edge from the shared corner is measured by its other node's
  // signed distance to A's plane: -0.3 (A's normal is +z); the segment
  // itself touches A at the shared corner.
  bool signedHit = false;
  for (mgt_ProximityPair const& p : e.PairRecords(0)) {
    EXPECT_NE(p.edgeSideFace.Element(), p.faceSideFace.Element());
    if (p.edgeSideFace.Element() == 1 && p.faceSideFace.Element() == 0) signedHit = signedHit || Near(p.distance, -0.3);
  }
  EXPECT_TRUE(signedHit);
}

TEST(ContactPairs, OverclosureTableOfShellsAndBlocks) {
  struct Case {
    char const* what;
    std::unique_ptr<ome_Mesh> (*b)();
    bool anyRecord;
    bool overclosed;  // of every record
  };
  Case const cases[] = {
      {"a sheet through the other's inside",
       [] {
         return MeshOf({{0.5, 0.2, -0.5}, {0.5, 0.8, -0.5}, {0.5, 0.8, 0.5}, {0.5, 0.2, 0.5}}, "S4R", {0, 1, 2, 3});
       },
       true, true},
      {"a triangle touching with a corner",
       [] { return MeshOf({{0.3, 0.45, 0}, {0.3, 0.7, 1}, {0.3, 0.2, 1}}, "S3R", {0, 1, 2}); }, true, false},
      {"coplanar, a corner inside",
       [] { return MeshOf({{0.6, 0.7, 0}, {1.5, 0.6, 0}, {1.6, 1.5, 0}}, "CPS3", {0, 1, 2}); }, true, true},
      {"coplanar, crossing a corner, no node inside",
       [] { return MeshOf({{0.8, 1.1, 0}, {1.1, 0.8, 0}, {1.5, 0.2, 0}}, "CPS3", {0, 1, 2}); }, true, false},
      {"out of reach", [] { return Sheet(0, 1, 0, 1, 0.2); }, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    bool const plane = std::string(c.what).rfind("coplanar", 0) == 0;
    Pair p(plane ? MeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "CPS4", {0, 1, 2, 3}) : Sheet(0, 1, 0, 1, 0),
           c.b(), 0.1);
    p.Collect();
    std::vector<mgt_ProximityPair> all = p.All();
    EXPECT_EQ(!all.empty(), c.anyRecord);
    for (mgt_ProximityPair const& r : all) {
      EXPECT_EQ(r.overclosed, c.overclosed);
      if (c.anyRecord) EXPECT_TRUE(Near(r.distance, 0.0) || !c.overclosed);
    }
  }
}

TEST(ContactPairs, FacingAndTheForcedOverclosure) {
  // B's long edges pierce A's face x = 1 off its diagonals; the faces that
  // hold them are square to that face, so they do not face it.
  auto make = [](bool normals) {
    return std::make_unique<Pair>(Box(0, 1, 0, 1, 0, 1), Box(0.5, 1.5, 0.2, 0.7, 0.35, 0.6), 0.1, normals, 10.0);
  };
  {
    auto p = make(false);
    p->Collect();
    ASSERT_FALSE(p->e->PairRecords(1).empty());
    for (mgt_ProximityPair const& r : p->e->PairRecords(1)) EXPECT_TRUE(r.overclosed && r.distance == 0.0);
  }
  {
    auto p = make(true);
    p->Collect();
    EXPECT_TRUE(p->All().empty());
  }
  {
    tst_ScopedEnv forced("ZNT_CONTACT_OVERCLOSED", "");
    auto p = make(true);
    p->Collect();
    ASSERT_FALSE(p->e->PairRecords(1).empty());
    for (mgt_ProximityPair const& r : p->e->PairRecords(1)) {
      EXPECT_TRUE(r.overclosed);
      EXPECT_FALSE(r.edgeSideReversed || r.faceSideReversed);
    }
  }
  // Facing blocks 0.05 apart with normals checked: only the two faces
  // that face each other pair up, each pair once.
  Pair facing(Box(0, 1, 0, 1, 0, 1), Box(1.05, 2.05, 0, 1, 0, 1), 0.1, true, 10.0);
  facing.Collect();
  std::vector<mgt_ProximityPair> all = facing.All();
  ASSERT_FALSE(all.empty());
  std::set<std::pair<unsigned, unsigned>> seen;
  for (mgt_ProximityPair const& r : all) {
    EXPECT_TRUE(Near(r.distance, 0.05));
    EXPECT_FALSE(r.overclosed);
    EXPECT_TRUE(seen.emplace(r.edgeSideFace.Word() & 0x1fffffffu, r.faceSideFace.Word() & 0x1fffffffu).second);
  }
  // The pair is recorded in both orientations: found from A's edges, it
  // is not looked at again from B's. Face 3 of the hexahedron is x = x1,
  // face 5 x = x0.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(facing.e->PairRecords(0).size(), 1u);
  EXPECT_EQ(all[0].edgeSideFace.Face(), 3u);
  EXPECT_EQ(all[0].faceSideFace.Face(), 5u);
  EXPECT_EQ(all[0].faceSideMeshId, 20u);
}

TEST(ContactPairs, ShellOffsetsTable) {
  // Sheets 0.5 apart, B inside A's outline; both offsets on both sides,
  // pushed along normals turned to face each other.
  struct Case {
    double offset;
    bool record;
    double distance;
    bool overclosed;
    bool fromA;  // found from A's rim (else from B's edges, straight above A)
  };
  Case const cases[] = {{0.4, true, 0.0, true, true}, {0.2, true, 0.1, false, false}, {0.1, false, 0.0, false, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.offset);
    double two[2] = {c.offset, c.offset};
    mgt_ContactProximityEvaluator::OffsetTable table;
    table.Set(0, two);
    Pair p(Sheet(0, 1, 0, 1, 0), Sheet(0.1, 0.9, 0.1, 0.9, 0.5), 0.1, true, 10.0);
    // The scalar offsets widen the candidate boxes to the tables' reach.
    p.Collect(&table, &table, c.offset, c.offset);
    std::vector<mgt_ProximityPair> const all = p.All();
    ASSERT_EQ(all.size(), c.record ? 1u : 0u);
    if (!c.record) continue;
    mgt_ProximityPair const& r = all[0];
    EXPECT_EQ(p.e->PairRecords(0).size(), c.fromA ? 1u : 0u);
    EXPECT_NEAR(r.distance, c.distance, 1e-9);
    EXPECT_EQ(r.overclosed, c.overclosed);
    // B's normal (+z, as A's) is the one turned towards the other sheet.
    EXPECT_EQ(r.edgeSideReversed, !c.fromA);
    EXPECT_EQ(r.faceSideReversed, c.fromA);
  }
}

TEST(ContactPairs, BlocksJustInsideTheSearchDistanceWithShortEdgesAreFound) {
  // Cells of 0.1, gap 0.45 = 0.9 x the search distance: every edge is
  // shorter than its first node's distance to the other block's faces.
  std::unique_ptr<ome_Mesh> a = Block(5, 4, 4, 0.1, 0, 0, 0);
  std::unique_ptr<ome_Mesh> b = Block(5, 4, 4, 0.1, 0.95, 0, 0);
  bme_Mesh const& am = *a;
  Pair p(std::move(a), std::move(b), 0.5);
  p.Collect();
  ASSERT_FALSE(p.e->PairRecords(0).empty());
  // Every face of A on x = 0.5 pairs with B (found from A's edges, so not
  // again from B's); every distance lies between the gap and the search
  // distance.
  std::set<unsigned> facing;
  for (mgt_ProximityPair const& r : p.All()) {
    EXPECT_GE(r.distance, 0.45 - 1e-9);
    EXPECT_LE(r.distance, 0.5 + 1e-9);
  }
  for (mgt_ProximityPair const& r : p.e->PairRecords(0))
    if (FaceCentreX(am, r.edgeSideFace) > 0.5 - 1e-9) facing.insert(r.edgeSideFace.Element());
  EXPECT_EQ(facing.size(), 16u);
}

TEST(ContactPairs, DiagonalBlocksWhoseNodesLieFartherFromEveryPlaneThanTheEdgesAreLongAreFound) {
  // Cells of 0.1; B's corner block lies 0.12 beyond A's in x, y and z, so
  // every node of one lies at least 0.12 from every face plane of the
  // other, more than an edge is long; the corners are 0.12 sqrt(3) apart,
  // 0.9 x the search distance.
  double const gap = 0.12 * std::sqrt(3.0);
  Pair p(Block(3, 3, 3, 0.1, 0, 0, 0), Block(3, 3, 3, 0.1, 0.42, 0.42, 0.42), gap / 0.9);
  p.Collect();
  std::vector<mgt_ProximityPair> const all = p.All();
  ASSERT_FALSE(all.empty());
  double nearest = 1e300;
  for (mgt_ProximityPair const& r : all) {
    nearest = std::min(nearest, r.distance);
    EXPECT_LE(r.distance, gap / 0.9 + 1e-9);
  }
  EXPECT_NEAR(nearest, gap, 1e-12);
}

// ---------------------------------------------------------------- separation and overlap

struct Separation {
  double distance = -2.0;
  gsl_Point onEdge, onFace;
  unsigned edgeId = 0, faceId = 0;
  double searchAfter = 0.0;
};

Separation Separate(bme_Mesh const* a, bme_Mesh const* b, double search,
                    mgt_ContactProximityEvaluator::OffsetTable const* t1 = nullptr,
                    mgt_ContactProximityEvaluator::OffsetTable const* t2 = nullptr, bool skins = true) {
  bme_Mesh const* meshes[] = {a, b};
  unsigned const ids[] = {10, 20};
  cow_List<gsl_Matrix> transforms;
  transforms.Append(gsl_Matrix());
  transforms.Append(gsl_Matrix());
  mgt_ContactProximityEvaluator e(meshes, ids, transforms);
  // The skin: shell faces and the free faces of solids.
  auto skin = [&](bme_Mesh const* m) {
    bme_FEMFaceList f(m);
    if (!skins) return f;
    bme_FEMElemList solids(m), shells(m);
    solids.SetAll();
    solids.FilterByDimension(bme_ElemDimensions::Solids());
    shells.SetAll();
    shells.FilterByDimension(bme_ElemDimensions::Shells());
    bme_FEMFaceList free(m);
    free.SetFromElemList(solids);
    free.SetFree();
    f.SetFromElemList(shells);
    f |= free;
    return f;
  };
  bme_FEMFaceList fa = skin(a), fb = skin(b);
  bme_FEMFaceList none_a(a), none_b(b);
  Separation s;
  EXPECT_TRUE(e.VerifySeperationDistance(fa, fb, s.distance, 0, 1, none_a, none_b, t1, t2, 0.0, 0.0, search));
  e.GetPointsOfClosestApproach(s.onEdge, s.onFace, s.edgeId, s.faceId);
  s.searchAfter = e.SearchDistance();
  return s;
}

TEST(ContactSeparation, CrossingTouchingFarAndTheRefinement) {
  // Crossing: B's long edges pierce A's face x = 1.
  {
    auto a = Box(0, 1, 0, 1, 0, 1), b = Box(0.5, 1.5, 0.2, 0.7, 0.35, 0.6);
    Separation s = Separate(a.get(), b.get(), 0.2);
    EXPECT_EQ(s.distance, -1.0);
    EXPECT_NEAR(s.onEdge.x(), 1.0, 1e-9);
    EXPECT_LT(s.onEdge.Distance(s.onFace), 1e-12);
  }
  // Touching along a face.
  {
    auto a = Box(0, 1, 0, 1, 0, 1), b = Box(1, 2, 0, 1, 0, 1);
    EXPECT_EQ(Separate(a.get(), b.get(), 0.2).distance, 0.0);
  }
  // Farther than the search distance: the no-pair value; the ordinals are
  // the designated meshes.
  {
    auto a = Box(0, 1, 0, 1, 0, 1), b = Box(1.5, 2, 0, 1, 0, 1);
    Separation s = Separate(a.get(), b.get(), 0.2);
    EXPECT_EQ(s.distance, 1000000.0);
    EXPECT_EQ(s.edgeId, 10u);
    EXPECT_EQ(s.faceId, 20u);
  }
  // Empty sets: the no-pair value is written.
  {
    auto a = Box(0, 1, 0, 1, 0, 1), b = Box(1.5, 2, 0, 1, 0, 1);
    EXPECT_EQ(Separate(a.get(), b.get(), 0.2, nullptr, nullptr, false).distance, 1000000.0);
  }
  // Refinement: a first result of 0.8 x the search distance keeps it, 0.5 x
  // halves it once.
  struct Case {
    double gap, search, after;
  };
  for (Case c : {Case{0.08, 0.1, 0.1}, Case{0.05, 0.1, 0.05}}) {
    auto a = Box(0, 1, 0, 1, 0, 1), b = Box(1 + c.gap, 2, 0, 1, 0, 1);
    Separation s = Separate(a.get(), b.get(), c.search);
    EXPECT_NEAR(s.distance, c.gap, 1e-12);
    EXPECT_NEAR(s.searchAfter, c.after, 1e-12);
    EXPECT_NEAR(s.onEdge.Distance(s.onFace), c.gap, 1e-12);
  }
}

TEST(ContactSeparation, ASearchDistanceOfZeroIsSampledFromAllNodesOfThreeNodeSets) {
  // Two facing triangles, g apart: three nodes a set, so every node pair
  // is measured (no draws) and the sampled distance is 1.1 g, at least
  // 0.01; the separation g then refines it only when below 0.75 of it.
  struct Case {
    double gap, searchAfter;
  };
  for (Case c : {Case{1.0, 1.1}, Case{0.2, 0.22}, Case{0.005, 0.005}}) {
    SCOPED_TRACE(c.gap);
    auto a = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "S3R", {0, 1, 2});
    auto b = MeshOf({{0, 0, c.gap}, {1, 0, c.gap}, {0, 1, c.gap}}, "S3R", {0, 1, 2});
    for (int run = 0; run < 3; ++run) {
      Separation s = Separate(a.get(), b.get(), 0.0);
      EXPECT_NEAR(s.distance, c.gap, 1e-12);
      EXPECT_NEAR(s.searchAfter, c.searchAfter, 1e-12);
    }
  }
}

TEST(ContactSeparation, ShellOffsetsThatCrossGiveMinusOne) {
  auto a = Sheet(0, 1, 0, 1, 0), b = Sheet(0.1, 0.9, 0.1, 0.9, 0.5);
  EXPECT_NEAR(Separate(a.get(), b.get(), 0.6).distance, 0.5, 1e-12);
  // Offsets of 0.4 along the normals (+z for both): A's surface moves up
  // to 0.4, B's to 0.9; taken from B's side against A, pushing B's edge
  // by 0.4 along its own normal and A's face by 0.4 along A's normal
  // crosses when B's normal is taken reversed.
  double two[2] = {0.4, 0.4};
  mgt_ContactProximityEvaluator::OffsetTable table;
  table.Set(0, two);
  bme_Mesh const* meshes[] = {a.get(), b.get()};
  unsigned const ids[] = {10, 20};
  cow_List<gsl_Matrix> transforms;
  transforms.Append(gsl_Matrix());
  transforms.Append(gsl_Matrix());
  mgt_ContactProximityEvaluator e(meshes, ids, transforms);
  bme_FEMFaceList fa(a.get()), fb(b.get()), ra(a.get()), rb(b.get());
  fa.AddFace(0, 0);
  fb.AddFace(0, 0);
  rb.AddFace(0, 0);  // B's normal taken reversed: -z, towards A
  double d = 0.0;
  ASSERT_TRUE(e.VerifySeperationDistance(fa, fb, d, 0, 1, ra, rb, &table, &table, 0.4, 0.4, 0.2));
  EXPECT_EQ(d, -1.0);
}

TEST(ContactOverlap, FacingSheetsOverlapSideBySideSheetsDoNot) {
  struct Case {
    char const* what;
    double x0, z;
    bool overlap;
  };
  Case const cases[] = {{"one above the other", 0.2, 1.0, true}, {"side by side", 1.5, 0.0, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = Sheet(0, 1, 0, 1, 0), b = Sheet(c.x0, c.x0 + 1, 0, 1, c.z);
    bme_Mesh const* meshes[] = {a.get(), b.get()};
    unsigned const ids[] = {10, 20};
    cow_List<gsl_Matrix> transforms;
    transforms.Append(gsl_Matrix());
    transforms.Append(gsl_Matrix());
    mgt_ContactProximityEvaluator e(meshes, 2, ids, transforms, 0.1, false, 0.0);
    Sets s(2);
    ASSERT_FALSE(e.SetEdgesAtProximity(s, true, true, true, nullptr));
    bme_FEMFaceList ra(a.get()), rb(b.get());
    EXPECT_EQ(e.IsOverlapping(*s.Faces()[0], *s.Faces()[1], 0, 1, ra, rb), c.overlap);
    EXPECT_FALSE(e.WasInterrupted());
  }
}

// ---------------------------------------------------------------- real parts

class ContactRealParts : public ::testing::TestWithParam<std::tuple<char const*, double>> {};

TEST_P(ContactRealParts, SeparationOfAPartAndItsShiftedCopyIsTheBruteForceDistance) {
  auto const [name, fraction] = GetParam();
  TopoDS_Shape shape;
  if (std::string(name) == "torus") {
    shape = BRepPrimAPI_MakeTorus(10.0, 3.0).Shape();
  } else if (std::string(name) == "cylinder") {
    shape = BRepPrimAPI_MakeCylinder(4.0, 9.0).Shape();
  } else {
    TST_REAL_PART_OR_SKIP(path, name);
    shape = cax_ReadBodyFile(path);
  }
  ASSERT_FALSE(shape.IsNull());
  std::unique_ptr<ome_Mesh> probe = Triangulated(shape, 1e9, gsl_Vector(0, 0, 0));
  gsl_BBox extent = NodeExtent(*probe);
  double const size = extent.Size();
  double const deflection = size / 60.0;
  // The copy moves beyond the box along x, then a little back down and
  // sideways, so the nearest points come from curved faces.
  double const width = extent.High().x() - extent.Low().x();
  gsl_Vector const shift(width + fraction * size, 0.13 * size, 0.07 * size);
  std::unique_ptr<ome_Mesh> a = Triangulated(shape, deflection, gsl_Vector(0, 0, 0));
  std::unique_ptr<ome_Mesh> b = Triangulated(shape, deflection, shift);
  ASSERT_GT(a->NumElements(), 50);
  double const expected = BruteSeparation(*a, *b);
  ASSERT_GT(expected, 0.0);
  // Searched from twice the answer: refined down to it.
  Separation s = Separate(a.get(), b.get(), 2.0 * expected);
  EXPECT_NEAR(s.distance, expected, 1e-9 * size) << a->NumElements() << " triangles";
  EXPECT_NEAR(s.onEdge.Distance(s.onFace), expected, 1e-9 * size);
  // Out of reach.
  EXPECT_EQ(Separate(a.get(), b.get(), 0.5 * expected).distance, 1000000.0);
}

INSTANTIATE_TEST_SUITE_P(Parts, ContactRealParts,
                         ::testing::Combine(::testing::Values("screw.step", "linkrods.step", "mal_tige.brep", "torus",
                                                              "cylinder"),
                                            ::testing::Values(0.02, 0.1)));

}  // namespace

