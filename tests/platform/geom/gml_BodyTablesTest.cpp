// A body's tables by kind against the kernel's indexed maps of each kind:
// the same shapes under the same numbers for bodies whose entities are
// shared (a plate with holes) and for rows of copies of one body in other
// places (the same shapes elsewhere: other entries), and the body's text
// attributes read by kind and number.
#include <gtest/gtest.h>

#include <string>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include "cax_Body.h"
#include "gml_BodyTables.h"

namespace {
// A 4 x 4 x 1 plate with two round holes.
TopoDS_Shape HoledPlate() {
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape();
  for (double x : {1.0, 3.0})
    plate = BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 2, -1), gp_Dir(0, 0, 1)), 0.5, 3).Shape())
                .Shape();
  return plate;
}

// n copies of the shape, each moved by 5 along x from the last.
TopoDS_Shape Row(TopoDS_Shape const& shape, int n) {
  BRep_Builder builder;
  TopoDS_Compound row;
  builder.MakeCompound(row);
  for (int i = 0; i < n; ++i) {
    gp_Trsf move;
    move.SetTranslation(gp_Vec(5.0 * i, 0, 0));
    builder.Add(row, i == 0 ? shape : shape.Moved(TopLoc_Location(move)));
  }
  return row;
}

// Every way the tables differ from the kernel's maps, one line each.
std::string TablesDifferences(TopoDS_Shape const& shape) {
  gml_BodyTables const tables(shape);
  std::string out;
  for (int k = 0; k < gml_BodyTables::NumSlots; ++k) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, gml_BodyTables::TypeOf(k), map);
    if (tables.Extent(k) != map.Extent()) {
      out += "slot " + std::to_string(k) + ": " + std::to_string(tables.Extent(k)) + " shapes, not " +
             std::to_string(map.Extent()) + "\n";
      continue;
    }
    for (int i = 1; i <= map.Extent(); ++i) {
      int slot = -1, index = 0;
      if (!tables.Shapes(k)(i).IsEqual(map(i))) out += "slot " + std::to_string(k) + " shape " + std::to_string(i) + "\n";
      if (!tables.Find(map(i).Reversed(), slot, index) || slot != k || index != i)
        out += "slot " + std::to_string(k) + " finds " + std::to_string(i) + " as " + std::to_string(slot) + " " +
               std::to_string(index) + "\n";
    }
  }
  return out;
}
}  // namespace

TEST(BodyTables, NumberEachKindAsTheKernelsMapsDo) {
  TopoDS_Shape const plate = HoledPlate();
  EXPECT_EQ(TablesDifferences(plate), "");
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    TopoDS_Shape const row = Row(plate, n);
    EXPECT_EQ(TablesDifferences(row), "");
    EXPECT_EQ(gml_BodyTables(row).Extent(0), n);
  }
  gml_BodyTables const none{TopoDS_Shape()};
  for (int k = 0; k < gml_BodyTables::NumSlots; ++k) EXPECT_EQ(none.Extent(k), 0);
}

// Values by kind and number: the last of several, none for entities that
// carry none, other names and shapes of other bodies passed over.
TEST(BodyTables, ReadTheBodysAttributesByKindAndNumber) {
  TopoDS_Shape const row = Row(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), 2);
  cax_Body body(row);
  gml_BodyTables const tables(row);
  body.AppendStringAttribute(tables.Shapes(1)(2), "ID", "f2");
  body.AppendStringAttribute(tables.Shapes(1)(8), "ID", "f8");  // the second box's second face
  body.AppendStringAttribute(tables.Shapes(1)(8), "ID", "f8 again");
  body.AppendStringAttribute(tables.Shapes(2)(24), "ID", "e24");
  body.AppendStringAttribute(tables.Shapes(3)(1), "OTHER", "v1");
  body.AppendStringAttribute(tables.Shapes(0)(1), "ID", "c1");
  body.AppendStringAttribute(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "ID", "elsewhere");
  gml_BodyTables::Values const values = tables.ValuesOf(&body, "ID");
  auto const carrying = tables.Carrying(&body, "ID");
  for (int k = 0; k < gml_BodyTables::NumSlots; ++k) {
    ASSERT_EQ(values[std::size_t(k)].size(), std::size_t(tables.Extent(k) + 1));
    ASSERT_EQ(carrying[std::size_t(k)].size(), std::size_t(tables.Extent(k) + 1));
    for (int i = 0; i <= tables.Extent(k); ++i) {
      std::string const want = k == 0 && i == 1 ? "c1"
                               : k == 1 && i == 2 ? "f2"
                               : k == 1 && i == 8 ? "f8 again"
                               : k == 2 && i == 24 ? "e24"
                                                   : "";
      EXPECT_EQ(values[std::size_t(k)][std::size_t(i)], want) << k << " " << i;
      EXPECT_EQ(carrying[std::size_t(k)][std::size_t(i)], !want.empty()) << k << " " << i;
    }
  }
  gml_BodyTables::Values const fromNone = tables.ValuesOf(nullptr, "ID");
  EXPECT_EQ(fromNone[1].size(), std::size_t(13));
}
