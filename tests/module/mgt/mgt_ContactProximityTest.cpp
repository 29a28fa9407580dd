// The contact proximity evaluator's preparation: the faces and edges a
// search covers, the combined node table, the triangles of the faces, the
// bin grid and the simulated failures, on small meshes built here.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "cmdC_WIP.h"
#include "mgt_SmallMeshes.h"
#include "mgt_ContactProximityEvaluator.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "omu_CommandException.h"
#include "tst_Mesh.h"
#include "tst_ScopedEnv.h"
#include "uti_InterruptedException.h"
#include "utl_Threads.h"

namespace {

// The items the bins hold, as (triangle, mesh) pairs, each once.
std::set<std::pair<int, int>> Binned(mgt_ProximityBinSort const& bins, unsigned n) {
  std::set<std::pair<int, int>> out;
  for (unsigned f = 0; f < n * n * n; ++f)
    if (mgt_ProximityBin const* b = bins.ProximityBinAt(f))
      for (int i = 0; i < b->Count(); ++i) out.emplace(b->Item(i), b->Group(i));
  return out;
}


TEST(ContactProximityPreparation, OneMeshInItsOwnFrameUsesItsNodeDataAndPlacedMeshesACombinedTable) {
  std::unique_ptr<ome_Mesh> a = tst_HexBlock(2, 1, 1);
  std::unique_ptr<ome_Mesh> b = tst_HexBlock(1, 1, 1);
  mgt_ContactProximityEvaluator own(a.get(), 7, 0.1, false, 0.0);
  EXPECT_FALSE(own.HasCombinedNodes());
  EXPECT_EQ(own.NodeCoordinates(), &a->ConstGetNodeData());
  mgt_ContactProximityEvaluator placed(a.get(), 7, gsl_Matrix(), 0.1, false, 0.0);
  EXPECT_TRUE(placed.HasCombinedNodes());

  bme_Mesh const* meshes[] = {a.get(), b.get()};
  unsigned const ids[] = {11, 12};
  cow_List<gsl_Matrix> transforms;
  transforms.Append(gsl_Matrix());
  transforms.Append(gsl_Matrix::Translation(gsl_Vector(10, 0, 0)));
  mgt_ContactProximityEvaluator two(meshes, 2, ids, transforms, 0.1, false, 0.0);
  ASSERT_TRUE(two.HasCombinedNodes());
  bme_NodeData const& all = *two.NodeCoordinates();
  int const na = a->NumNodes(), nb = b->NumNodes();
  ASSERT_EQ(all.NumNodes(), na + nb);
  for (int i = 0; i < na; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(all.Coords(i)[c], a->ConstGetNodeData().Coords(i)[c]);
  for (int i = 0; i < nb; ++i) {
    double const* p = b->ConstGetNodeData().Coords(i);
    EXPECT_DOUBLE_EQ(all.Coords(na + i)[0], p[0] + 10);
    EXPECT_DOUBLE_EQ(all.Coords(na + i)[1], p[1]);
    EXPECT_DOUBLE_EQ(all.Coords(na + i)[2], p[2]);
  }
  EXPECT_EQ(two.MeshId(1), 12u);

  // A transform list shorter than the meshes: the list's range error.
  cow_List<gsl_Matrix> one;
  one.Append(gsl_Matrix());
  EXPECT_THROW(mgt_ContactProximityEvaluator(meshes, 2, ids, one, 0.1, false, 0.0), omu_RangeErrorException);
}

TEST(ContactProximityPreparation, ASolidsFreeFacesAreTriangulatedAndBinned) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(3, 2, 2);
  mgt_ContactProximityEvaluator e(block.get(), 1, 0.1, false, 0.0);
  Sets s(1);
  EXPECT_FALSE(e.SetEdgesAtProximity(s, true, true, false, nullptr));
  // 2 (3 x 2 + 3 x 2 + 2 x 2) free faces and the 12 x 3 + ... edges of
  // the block's skin, each once.
  EXPECT_EQ(s.Faces()[0]->Count(), 2u * (6 + 6 + 4));
  ASSERT_EQ(e.Triangles(0).size(), 2u * s.Faces()[0]->Count());
  EXPECT_EQ(e.TrianglesOfFace(0), std::vector<int>(s.Faces()[0]->Count(), 2));
  // Skin edges of a 3 x 2 x 2 grid of cells: lines of the surface grid.
  int const skinNodes = 4 * 3 * 3 - 2 * 1 * 1;  // all nodes minus the inner ones
  EXPECT_EQ(int(s.Edges()[0]->Count()), skinNodes + int(s.Faces()[0]->Count()) - 2);  // Euler: V - E + F = 2
  for (std::size_t t = 0; t < e.Triangles(0).size(); ++t) {
    EXPECT_TRUE(e.Triangles(0)[t].IsValid());
    EXPECT_EQ(e.FaceOfTriangle(0)[t], int(t / 2));
  }
  ASSERT_NE(e.Bins(), nullptr);
  EXPECT_EQ(e.BinsPerAxis(), 10u);
  EXPECT_EQ(Binned(*e.Bins(), 10).size(), e.Triangles(0).size());
}

// A sheet large enough to be triangulated on the library's threads gives
// the triangles of one thread, place for place.
TEST(ContactProximityPreparation, ALargeSheetTriangulatesAlikeOnOneThreadAndOnSeveral) {
  std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(330, 200);
  // The first quadrilateral's second corner put on its diagonal: its first
  // half is degenerate.
  sheet->GetNodeData().SetCoords(1, 0.5, 0.5, 0.0);
  auto triangulate = [&](int threads) {
    utl_SetThreads(threads);
    auto e = std::make_unique<mgt_ContactProximityEvaluator>(sheet.get(), 1, 0.1, false, 0.0);
    Sets s(1);
    e->SetEdgesAtProximity(s, true, true, true, nullptr);
    utl_SetThreads(0);
    return e;
  };
  auto const one = triangulate(1);
  auto const many = triangulate(8);
  mgt_TriangleArray const& a = one->Triangles(0);
  mgt_TriangleArray const& b = many->Triangles(0);
  ASSERT_EQ(a.size(), 2u * 330u * 200u);
  ASSERT_EQ(b.size(), a.size());
  EXPECT_EQ(one->TrianglesOfFace(0), many->TrianglesOfFace(0));
  EXPECT_EQ(one->FirstTriangleOfFace(0), many->FirstTriangleOfFace(0));
  EXPECT_EQ(one->FaceOfTriangle(0), many->FaceOfTriangle(0));
  for (std::size_t t = 0; t < a.size(); ++t) {
    ASSERT_EQ(a[t].GetElementWord(), b[t].GetElementWord());
    ASSERT_EQ(a[t].IsValid(), b[t].IsValid());
    for (int c = 0; c < 3; ++c) ASSERT_EQ(a[t].Node(c), b[t].Node(c));
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(a[t].Normal()[k], b[t].Normal()[k]);
      ASSERT_EQ(a[t].GetBoxMin()[k], b[t].GetBoxMin()[k]);
      ASSERT_EQ(a[t].GetBoxMax()[k], b[t].GetBoxMax()[k]);
    }
  }
  // The first quadrilateral was cut on its other diagonal.
  std::set<unsigned> const first{b[0].Node(0), b[0].Node(1), b[0].Node(2)};
  EXPECT_EQ(first, (std::set<unsigned>{0, 1, 331}));
  EXPECT_TRUE(b[0].IsValid() && b[1].IsValid());
}

TEST(ContactProximityPreparation, ADegenerateFirstHalfSplitsTheQuadOnTheOtherDiagonal) {
  // A, B, C on one line: (A, B, C) is degenerate.
  std::unique_ptr<ome_Mesh> m = MeshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, "S4R", {0, 1, 2, 3});
  std::unique_ptr<ome_Mesh> good = MeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "S4R", {0, 1, 2, 3});
  auto corners = [](mgt_Triangle const& t) { return std::array<unsigned, 3>{t.Node(0), t.Node(1), t.Node(2)}; };
  for (bool degenerate : {true, false}) {
    SCOPED_TRACE(degenerate);
    mgt_ContactProximityEvaluator e(degenerate ? m.get() : good.get(), 1, 0.1, false, 0.0);
    Sets s(1);
    EXPECT_FALSE(e.SetEdgesAtProximity(s, true, true, true, nullptr));
    mgt_TriangleArray const& t = e.Triangles(0);
    ASSERT_EQ(t.size(), 2u * s.Faces()[0]->Count());
    ASSERT_GE(t.size(), 2u);
    // The shell's first face: nodes in the order of its face description.
    if (degenerate) {
      std::array<unsigned, 3> first = corners(t[0]), second = corners(t[1]);
      std::set<unsigned> f(first.begin(), first.end()), g(second.begin(), second.end());
      EXPECT_EQ(f, (std::set<unsigned>{0, 1, 3}));
      EXPECT_EQ(g, (std::set<unsigned>{1, 2, 3}));
      EXPECT_TRUE(t[0].IsValid());
      EXPECT_TRUE(t[1].IsValid());
    } else {
      std::set<unsigned> f{t[0].Node(0), t[0].Node(1), t[0].Node(2)}, g{t[1].Node(0), t[1].Node(1), t[1].Node(2)};
      EXPECT_EQ(g.size(), 3u);
      EXPECT_EQ(t[1].Node(0), t[0].Node(2));  // (C, D, A) after (A, B, C)
      EXPECT_EQ(t[1].Node(2), t[0].Node(0));
    }
  }
}

TEST(ContactProximityPreparation, FacesOfOtherNodeCountsGetNoTriangleAndNoBin) {
  // Eight-node faces of a quadratic shell beside a linear one.
  std::unique_ptr<ome_Mesh> m = MeshOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}},
                                       "S8R", {0, 1, 2, 3, 4, 5, 6, 7});
  mgt_ContactProximityEvaluator e(m.get(), 1, 0.1, false, 0.0);
  Sets s(1);
  EXPECT_FALSE(e.SetEdgesAtProximity(s, true, true, true, nullptr));
  EXPECT_GT(s.Faces()[0]->Count(), 0u);
  EXPECT_TRUE(e.Triangles(0).empty());
  EXPECT_EQ(e.TrianglesOfFace(0), std::vector<int>(s.Faces()[0]->Count(), 0));
  EXPECT_EQ(e.FirstTriangleOfFace(0), std::vector<int>(s.Faces()[0]->Count(), 0));
  ASSERT_NE(e.Bins(), nullptr);
  EXPECT_TRUE(Binned(*e.Bins(), e.BinsPerAxis()).empty());
}

TEST(ContactProximityPreparation, NothingToSearchLeavesBinsAndTrianglesAlone) {
  std::unique_ptr<ome_Mesh> a = tst_HexBlock(1, 1, 1);
  std::unique_ptr<ome_Mesh> b = tst_HexBlock(1, 1, 1, 0, 0, 2);
  bme_Mesh const* meshes[] = {a.get(), b.get()};
  unsigned const ids[] = {1, 2};
  cow_List<gsl_Matrix> transforms;
  transforms.Append(gsl_Matrix());
  transforms.Append(gsl_Matrix());
  mgt_ContactProximityEvaluator e(meshes, 2, ids, transforms, 0.5, false, 0.0);
  {
    // Shells only, on solid meshes: nothing.
    Sets s(2);
    EXPECT_TRUE(e.SetEdgesAtProximity(s, false, true, false, nullptr));
    EXPECT_EQ(e.Bins(), nullptr);
    EXPECT_TRUE(e.Triangles(0).empty());
  }
  {
    // An empty restriction entry takes the second mesh out.
    bme_FEMFaceList keepA(a.get());
    keepA.SetAll();
    bme_FEMFaceList none(b.get());
    bme_FEMFaceList const* restriction[] = {&keepA, &none};
    Sets s(2);
    EXPECT_FALSE(e.SetEdgesAtProximity(s, true, false, false, restriction));
    EXPECT_EQ(s.Faces()[0]->Count(), 6u);
    EXPECT_EQ(s.Edges()[0]->Count(), 12u);
    EXPECT_TRUE(s.Faces()[1]->IsEmpty());
    EXPECT_TRUE(s.Edges()[1]->IsEmpty());
    EXPECT_EQ(e.Triangles(0).size(), 12u);
    EXPECT_TRUE(e.Triangles(1).empty());
  }
  mgt_ProximityBinSort const* bins = e.Bins();
  ASSERT_NE(bins, nullptr);
  {
    bme_FEMFaceList noneA(a.get()), noneB(b.get());
    bme_FEMFaceList const* restriction[] = {&noneA, nullptr};
    Sets s(2);
    EXPECT_TRUE(e.SetEdgesAtProximity(s, true, true, false, restriction));
    EXPECT_EQ(e.Bins(), bins);
    EXPECT_EQ(e.Triangles(0).size(), 12u);
  }
}

TEST(ContactProximityPreparation, AShellLyingOnASolidIsLeftOutUnlessKept) {
  // A hexahedron and a quadrilateral shell on its top face.
  std::vector<std::array<double, 3>> xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  auto nodes = std::make_unique<bme_NodeData>();
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, "C3D8R", {0, 1, 2, 3, 4, 5, 6,
                                                                                                   7}));
  elements->AddClass(bme_ElementClass::ConstructObject(1, "S4R", {4, 5, 6, 7}));
  ome_Mesh mesh(1000, std::move(nodes), std::move(elements), 3);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    mgt_ContactProximityEvaluator e(&mesh, 1, 0.1, false, 0.0);
    Sets s(1);
    EXPECT_FALSE(e.SetEdgesAtProximity(s, true, true, keep, nullptr));
    std::set<unsigned> elementsSearched;
    bme_FEMFaceListTrav trav(*s.Faces()[0]);
    ElementFaceEdge f;
    for (bool more = trav.First(f); more; more = trav.Next(f)) elementsSearched.insert(f.Element());
    if (keep) {
      // The hexahedron's five free faces and the shell's faces.
      EXPECT_EQ(elementsSearched, (std::set<unsigned>{0, 1}));
    } else {
      // The shell is out; the hexahedron's top face comes back as the face
      // it lies on, so all six faces are searched.
      EXPECT_EQ(elementsSearched, (std::set<unsigned>{0}));
      EXPECT_EQ(s.Faces()[0]->Count(), 6u);
    }
  }
}

TEST(ContactProximityPreparation, BinsPerAxisFollowTheFaceCount) {
  // 19 faces (a restriction of 19 free faces of a block): 10 bins, and 19
  // for one mesh against another face set.
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(4, 4, 1);
  bme_FEMFaceList free(block.get());
  free.SetFreeFaces();
  bme_FEMFaceList nineteen(block.get());
  bme_FEMFaceListTrav trav(free);
  ElementFaceEdge f;
  int taken = 0;
  for (bool more = trav.First(f); more && taken < 19; more = trav.Next(f), ++taken) nineteen.AddFace(f);
  bme_FEMFaceList const* restriction[] = {&nineteen};
  mgt_ContactProximityEvaluator e(block.get(), 1, 0.1, false, 0.0);
  Sets s(1);
  EXPECT_FALSE(e.SetEdgesAtProximity(s, true, false, false, restriction));
  EXPECT_EQ(s.Faces()[0]->Count(), 19u);
  EXPECT_EQ(e.BinsPerAxis(), 10u);

  std::unique_ptr<ome_Mesh> other = tst_HexBlock(1, 1, 1, 0, 0, 1);
  bme_FEMFaceList otherFaces(other.get());
  otherFaces.SetFreeFaces();
  mgt_ContactProximityEvaluator against(block.get(), 1, 0.1, false, 0.0);
  EXPECT_TRUE(against.SetEdgesAtProximity(otherFaces));
  EXPECT_EQ(against.BinsPerAxis(), 19u);

  // Shell sheets, a face per quadrilateral: 170 x 170 gives
  // trunc(1445^0.33) = 11; 160 x 160 gives 10.6 and 100 x 60 gives 6.6,
  // both 10.
  for (auto [nx, ny, n] : {std::array<int, 3>{170, 170, 11}, std::array<int, 3>{160, 160, 10},
                           std::array<int, 3>{100, 60, 10}}) {
    std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(nx, ny);
    mgt_ContactProximityEvaluator big(sheet.get(), 1, 0.1, false, 0.0);
    Sets t(1);
    EXPECT_FALSE(big.SetEdgesAtProximity(t, true, true, false, nullptr));
    EXPECT_EQ(t.Faces()[0]->Count(), unsigned(nx * ny));
    EXPECT_EQ(big.BinsPerAxis(), unsigned(n)) << nx << " x " << ny;
  }
}

TEST(ContactProximityPreparation, SimulatedFailuresAndInterruption) {
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(1, 1, 1);
  {
    tst_ScopedEnv env("ZENTRO_OUTOFMEMORY_TESTING", "ON");
    mgt_ContactProximityEvaluator e(block.get(), 1, 0.1, false, 0.0);
    Sets s(1);
    try {
      e.SetEdgesAtProximity(s, true, true, false, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (nex_OutOfMemoryException const& x) {
      EXPECT_EQ(x.File(), cow_String("module/mgt/impl/mgt_ContactProximityEvaluator"));
      EXPECT_GT(x.Line(), 0);
    }
    bme_FEMFaceList other(block.get());
    EXPECT_THROW(e.SetEdgesAtProximity(other), nex_OutOfMemoryException);
  }
  {
    tst_ScopedEnv env("ZENTRO_OUTOFMEMORY_TESTING", "on");
    tst_ScopedEnv bad("ZENTRO_BADALLOC_TESTING", "ON");
    mgt_ContactProximityEvaluator e(block.get(), 1, 0.1, false, 0.0);
    Sets s(1);
    EXPECT_THROW(e.SetEdgesAtProximity(s, true, true, false, nullptr), std::bad_alloc);
  }
  {
    tst_ScopedEnv env("ZENTRO_OUTOFMEMORY_TESTING", "on");
    mgt_ContactProximityEvaluator e(block.get(), 1, 0.1, false, 0.0);
    Sets s(1);
    EXPECT_FALSE(e.SetEdgesAtProximity(s, true, true, false, nullptr));
  }
  // A user interruption during the triangles of 12,000 faces.
  std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(120, 100);
  mgt_ContactProximityEvaluator e(sheet.get(), 1, 0.1, false, 0.0);
  cmdC_GetWIP()->ScheduleInterrupt(1);
  Sets s(1);
  EXPECT_THROW(e.SetEdgesAtProximity(s, true, true, false, nullptr), uti_InterruptedException);
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_TRUE(e.WasInterrupted());
}

// The preparation polls the user interruption once per run of faces in
// each of its two walks (triangles, then bins): the contact search after
// every 10,000 faces, the gap search at every 10,001st face with its
// counter restarting after the poll. Strips of 1 x m shells on both sides
// of the thresholds.
TEST(ContactProximity, PreparationPollsAtItsFaceIntervals) {
  for (int m : {9999, 10000, 10001, 10002, 20000, 20001, 20002, 20003}) {
    std::unique_ptr<ome_Mesh> strip = tst_QuadBlock(m, 1);
    for (bool gap : {false, true}) {
      mgt_ContactProximityEvaluator e(strip.get(), 1, 0.1, false, 0.0);
      e.SetGapSearchPolling(gap);
      Sets s(1);
      int const before = cmdC_GetWIP()->InterruptChecks();
      EXPECT_FALSE(e.SetEdgesAtProximity(s, true, true, false, nullptr));
      int const polls = cmdC_GetWIP()->InterruptChecks() - before;
      int const n = int(s.Faces()[0]->Count());
      int const perWalk = gap ? n / 10001 : (n - 1) / 10000;
      EXPECT_EQ(polls, 2 * perWalk) << m << " shells, " << n << " faces, gap " << gap;
    }
  }
}

// ---------------------------------------------------------------- queries

// A prepared evaluator over one mesh, with its face and edge sets.
struct Prepared {
  explicit Prepared(bme_Mesh const* mesh, double searchDistance = 0.01)
      : e(mesh, 1, searchDistance, false, 0.0), sets(1) {
    EXPECT_FALSE(e.SetEdgesAtProximity(sets, true, true, true, nullptr));
  }
  mgt_ContactProximityEvaluator e;
  Sets sets;
};

TEST(ContactProximityQueries, SegmentsCrossingTriangles) {
  // Two unit squares in z = 0 sharing the edge x = 1.
  std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(2, 1);
  Prepared p(sheet.get());
  struct Case {
    char const* name;
    gsl_Point a, b;
    bool crosses;
  };
  Case const cases[] = {
      {"through the first square", {0.5, 0.5, -1}, {0.5, 0.5, 1}, true},
      {"in the plane", {0.2, 0.5, 0}, {0.8, 0.5, 0}, false},
      {"short of the plane by 1e-6 in parameter", {0.5, 0.5, -1}, {0.5, 0.5, -1e-6}, true},
      {"short of the plane by 1e-3", {0.5, 0.5, -1}, {0.5, 0.5, -1e-3}, false},
      {"beside the sheet", {3.5, 0.5, -1}, {3.5, 0.5, 1}, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    omu_Varray<int> candidates;
    EXPECT_EQ(p.e.EdgeIntersections(c.a, c.b, candidates, 0), c.crosses);
  }
  // Crossed at the shared edge: both squares' triangles are crossed there,
  // one point is kept.
  cls_xo1DArrayList<gsl_Point> points;
  omu_Varray<int> faces;
  EXPECT_TRUE(p.e.EdgeIntersections(gsl_Point(1, 0.5, -1), gsl_Point(1, 0.5, 1), 0, points, false, &faces));
  ASSERT_EQ(points.Length(), 1);
  EXPECT_NEAR(points.Items()[0].x(), 1.0, 1e-12);
  EXPECT_NEAR(points.Items()[0].z(), 0.0, 1e-12);
  EXPECT_EQ(faces.Length(), 1);
  // Stop at first: the duplicate crossing still answers true.
  EXPECT_TRUE(p.e.EdgeIntersections(gsl_Point(1, 0.5, -1), gsl_Point(1, 0.5, 1), 0, points, true, nullptr));
  EXPECT_EQ(points.Length(), 1);
  // A miss keeps the earlier points and answers from them.
  EXPECT_TRUE(p.e.EdgeIntersections(gsl_Point(5, 5, -1), gsl_Point(5, 5, 1), 0, points, false, nullptr));
  cls_xo1DArrayList<gsl_Point> none;
  EXPECT_FALSE(p.e.EdgeIntersections(gsl_Point(5, 5, -1), gsl_Point(5, 5, 1), 0, none, false, nullptr));
}

TEST(ContactProximityQueries, TheFaceClosestToAPoint) {
  std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(4, 4);
  Prepared p(sheet.get());
  ElementFaceEdge face;
  gsl_Point closest;
  double distance = 5;
  // On the sheet: distance 0, the point itself.
  p.e.GetFaceClosestToPoint(gsl_Point(2.5, 1.5, 0), 0, face, closest, distance, 0.5);
  EXPECT_EQ(distance, 0.0);
  EXPECT_NEAR(closest.x(), 2.5, 1e-15);
  EXPECT_NEAR(closest.y(), 1.5, 1e-15);
  // Above it, found by the growing cube; the element under the point (the
  // block numbers elements row by row).
  p.e.GetFaceClosestToPoint(gsl_Point(2.5, 1.5, 7), 0, face, closest, distance, -1);
  EXPECT_NEAR(distance, 7.0, 1e-12);
  EXPECT_EQ(face.Element(), 1u * 4u + 2u);
  // A radius too small: -1, the outputs left alone.
  closest = gsl_Point(9, 9, 9);
  p.e.GetFaceClosestToPoint(gsl_Point(2.5, 1.5, 7), 0, face, closest, distance, 0.5);
  EXPECT_EQ(distance, -1.0);
  EXPECT_EQ(closest.x(), 9.0);
  // Far beside it, the nearest side point.
  p.e.GetFaceClosestToPoint(gsl_Point(10, 2, 0), 0, face, closest, distance, -1);
  EXPECT_NEAR(distance, 6.0, 1e-12);
  // A mesh ordinal beyond the meshes: the transform list's range error.
  EXPECT_THROW(p.e.GetFaceClosestToPoint(gsl_Point(0, 0, 0), 1, face, closest, distance, -1), omu_RangeErrorException);

  // Without triangles (eight-node faces) the growing cube stops: -1.
  std::unique_ptr<ome_Mesh> quadratic = MeshOf(
      {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}}, "S8R", {0, 1, 2, 3, 4, 5, 6, 7});
  Prepared q(quadratic.get());
  distance = 5;
  q.e.GetFaceClosestToPoint(gsl_Point(1, 1, 3), 0, face, closest, distance, -1);
  EXPECT_EQ(distance, -1.0);
  // Not prepared: nothing found.
  mgt_ContactProximityEvaluator bare(sheet.get(), 1, 0.1, false, 0.0);
  omu_Varray<int> candidates;
  bare.CollectTrianglesInBox(gsl_Point(-10, -10, -10), gsl_Point(10, 10, 10), 0, candidates);
  EXPECT_TRUE(candidates.IsEmpty());
  distance = 5;
  bare.GetFaceClosestToPoint(gsl_Point(1, 1, 3), 0, face, closest, distance, -1);
  EXPECT_EQ(distance, -1.0);
}

TEST(ContactProximityQueries, ABoxCollectsEachNearTriangleOnce) {
  // Every box of whole cells of a 6 x 5 sheet: the triangles of exactly the
  // cells it overlaps (closed boxes), each once, by the test's own count.
  std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(6, 5);
  Prepared p(sheet.get());
  for (int x0 = 0; x0 < 6; ++x0)
    for (int x1 = x0; x1 < 6; ++x1) {
      omu_Varray<int> candidates;
      p.e.CollectTrianglesInBox(gsl_Point(x0 + 0.25, 1.25, -1), gsl_Point(x1 + 0.75, 2.75, 1), 0, candidates);
      std::set<int> seen;
      for (int c = 0; c < candidates.Length(); ++c) EXPECT_TRUE(seen.insert(candidates[c]).second);
      std::set<unsigned> cells;
      for (int t : seen) cells.insert(p.e.Triangles(0)[std::size_t(t)].GetElement());
      EXPECT_EQ(int(cells.size()), (x1 - x0 + 1) * 2) << x0 << ".." << x1;
    }
}
}  // namespace
