// A model's table of shapes against the kernel's indexed map of shapes,
// which keeps the same numbers under the same changes: every number, every
// look-up (of shapes in the table, in another place, in another sense, and
// of shapes never added) and the count after each step, moves of the last
// shapes to follow an earlier one included. A copy or a release of the
// table leaves the shapes' reference counts as they were.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include "gml_ShapeTable.h"

namespace {
// The faces, edges and vertices of a box and a cylinder, and of the box in
// a second place (the same shapes elsewhere: other entries): 6 + 12 + 8
// twice, 3 + 3 + 2.
std::vector<TopoDS_Shape> ShapeTablePool() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
  gp_Trsf move;
  move.SetTranslation(gp_Vec(5.0, 0.0, 0.0));
  TopoDS_Shape moved = box.Moved(TopLoc_Location(move));
  TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
  std::vector<TopoDS_Shape> pool;
  for (TopoDS_Shape const& body : {box, moved, cylinder})
    for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
      TopTools_IndexedMapOfShape m;
      TopExp::MapShapes(body, type, m);
      for (int i = 1; i <= m.Extent(); ++i) pool.push_back(m(i));
    }
  return pool;
}

// Every way the table differs from the map, one line each.
std::string ShapeTableDifferences(gml_ShapeTable const& table, TopTools_IndexedMapOfShape const& map,
                                  std::vector<TopoDS_Shape> const& pool) {
  if (table.Extent() != map.Extent())
    return std::to_string(table.Extent()) + " shapes, not " + std::to_string(map.Extent()) + "\n";
  std::string out;
  for (int i = 1; i <= map.Extent(); ++i) {
    if (!table(i).IsEqual(map(i))) out += "shape " + std::to_string(i) + "\n";
    if (!table.Held(i).IsEqual(map(i))) out += "held shape " + std::to_string(i) + "\n";
  }
  for (std::size_t p = 0; p < pool.size(); ++p)
    for (TopAbs_Orientation o : {TopAbs_FORWARD, TopAbs_REVERSED}) {
      TopoDS_Shape const s = pool[p].Oriented(o);
      if (table.FindIndex(s) != map.FindIndex(s))
        out += "pool " + std::to_string(p) + ": " + std::to_string(table.FindIndex(s)) + ", not " +
               std::to_string(map.FindIndex(s)) + "\n";
      if (table.Contains(s) != map.Contains(s)) out += "contains pool " + std::to_string(p) + "\n";
    }
  return out;
}

TEST(ShapeTable, KeepsTheKernelMapsNumbersThroughEveryChange) {
  std::vector<TopoDS_Shape> const pool = ShapeTablePool();
  ASSERT_EQ(pool.size(), std::size_t(2 * (6 + 12 + 8) + 3 + 3 + 2));
  // Several seeds: short runs over a small table and long ones that grow
  // it past several sizes, with removals that empty it now and then.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    gml_ShapeTable table;
    TopTools_IndexedMapOfShape map;
    int const steps = seed <= 6 ? 60 : 1500;
    for (int step = 0; step < steps; ++step) {
      TopoDS_Shape const& s = pool[random() % pool.size()];
      TopoDS_Shape const shape = random() % 2 ? s : s.Reversed();
      unsigned const what = random() % 10;
      std::string did;
      if (what < 5 || map.IsEmpty()) {
        EXPECT_EQ(table.Add(shape), map.Add(shape));
        did = "add";
      } else if (what < 7) {
        int a = 1 + int(random() % unsigned(map.Extent())), b = 1 + int(random() % unsigned(map.Extent()));
        table.Swap(a, b);
        map.Swap(a, b);
        did = "swap " + std::to_string(a) + " " + std::to_string(b);
      } else if (what < 9) {
        int i = 1 + int(random() % unsigned(map.Extent()));
        // In place of shape i: a new shape, or shape i itself in the other sense.
        TopoDS_Shape by = map.Contains(shape) ? map(i).Reversed() : shape;
        table.Substitute(i, by);
        map.Substitute(i, by);
        did = "substitute " + std::to_string(i);
      } else {
        table.RemoveLast();
        map.RemoveLast();
        did = "remove last";
      }
      if (random() % 6 == 0 && !map.IsEmpty()) {
        // The last m shapes after shape q, the map's by three reversals.
        int const n = map.Extent(), m = 1 + int(random() % unsigned(n)), q = int(random() % unsigned(n + 1));
        table.MoveLastAfter(q, m);
        if (q < n - m) {
          auto reverse = [&map](int a, int b) {
            while (a < b) map.Swap(a++, b--);
          };
          reverse(q + 1, n - m);
          reverse(n - m + 1, n);
          reverse(q + 1, n);
        }
        did += ", move last " + std::to_string(m) + " after " + std::to_string(q);
      }
      std::string const d = ShapeTableDifferences(table, map, pool);
      ASSERT_EQ(d, "") << "seed " << seed << ", step " << step << " (" << did << ")";
    }
  }
}

TEST(ShapeTable, CopiesAndFirstShapesOfEveryCount) {
  std::vector<TopoDS_Shape> const pool = ShapeTablePool();
  for (int n = 0; n <= 40; ++n) {
    gml_ShapeTable table;
    table.ReSize(n / 2);
    for (int i = 0; i < n; ++i) table.Add(pool[std::size_t(i)]);
    for (int count = 0; count <= n + 1; ++count) {
      gml_ShapeTable first;
      first.Add(pool.back());  // replaced whole
      first.AssignFirst(table, count);
      TopTools_IndexedMapOfShape want;
      for (int i = 0; i < std::min(count, n); ++i) want.Add(pool[std::size_t(i)]);
      ASSERT_EQ(ShapeTableDifferences(first, want, pool), "") << n << " shapes, first " << count;
      // Taken further on its own: the table it came from stays as it was.
      first.Add(pool[std::size_t(n)]);
      want.Add(pool[std::size_t(n)]);
      ASSERT_EQ(ShapeTableDifferences(first, want, pool), "") << n << " shapes, first " << count << ", one more";
    }
    TopTools_IndexedMapOfShape all;
    for (int i = 0; i < n; ++i) all.Add(pool[std::size_t(i)]);
    ASSERT_EQ(ShapeTableDifferences(table, all, pool), "") << n << " shapes";
    gml_ShapeTable copy = table, other;
    other.Exchange(copy);
    EXPECT_TRUE(copy.IsEmpty());
    ASSERT_EQ(ShapeTableDifferences(other, all, pool), "") << n << " shapes exchanged";
    other.Clear();
    EXPECT_EQ(other.Extent(), 0);
    EXPECT_EQ(other.FindIndex(pool[0]), 0);
  }
}

TEST(ShapeTable, CopiesAndReleasesTouchNoReferenceCount) {
  std::vector<TopoDS_Shape> const pool = ShapeTablePool();
  gml_ShapeTable table;
  for (TopoDS_Shape const& s : pool) table.Add(s);
  std::vector<int> before;
  for (TopoDS_Shape const& s : pool) before.push_back(s.TShape()->GetRefCount());
  {
    gml_ShapeTable copy = table;
    gml_ShapeTable first;
    first.AssignFirst(table, table.Extent() / 2);
    EXPECT_EQ(copy.Extent(), int(pool.size()));
    for (std::size_t p = 0; p < pool.size(); ++p)
      EXPECT_EQ(pool[p].TShape()->GetRefCount(), before[p]) << "copied, pool " << p;
  }
  for (std::size_t p = 0; p < pool.size(); ++p)
    EXPECT_EQ(pool[p].TShape()->GetRefCount(), before[p]) << "released, pool " << p;
  // A shape read from the table is counted while it is held.
  {
    TopoDS_Shape read = table(1);
    EXPECT_EQ(pool[0].TShape()->GetRefCount(), before[0] + 1);
  }
  EXPECT_EQ(pool[0].TShape()->GetRefCount(), before[0]);
}
}  // namespace
