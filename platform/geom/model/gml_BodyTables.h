#pragma once
// gml_BodyTables: a body's solids, faces, edges and vertices, each kind
// numbered 1..n as the kernel's explorer of that kind meets them (as
// TopExp::MapShapes numbers them), made in one walk; and the body's text
// attributes read once by kind and number. The tables hold the shapes
// without counting them: they serve while the body keeps its shape.
#include <array>
#include <string>
#include <vector>

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

#include "cax_Body.h"
#include "gml_ShapeTable.h"

class gml_BodyTables {
public:
  // Kind slots: 0 solids, 1 faces, 2 edges, 3 vertices.
  static int const NumSlots = 4;
  using Values = std::array<std::vector<std::string>, NumSlots>;

  gml_BodyTables() = default;
  explicit gml_BodyTables(TopoDS_Shape const& shape);
  gml_BodyTables(gml_BodyTables const&) = delete;
  gml_BodyTables& operator=(gml_BodyTables const&) = delete;

  static TopAbs_ShapeEnum TypeOf(int slot);
  // The slot of a shape type, -1 for a type not kept.
  static int SlotOf(TopAbs_ShapeEnum type);

  gml_ShapeTable const& Shapes(int slot) const { return tables_[std::size_t(slot)]; }
  int Extent(int slot) const { return tables_[std::size_t(slot)].Extent(); }
  // The slot and number of an entity; false when the body has no such one.
  bool Find(TopoDS_Shape const& entity, int& slot, int& index) const;

  // The value of the body's attribute `name` on each entity, by slot and
  // number (each vector Extent + 1 long; empty where an entity has none,
  // the last value where it has several).
  Values ValuesOf(cax_Body const* body, std::string const& name) const;
  // Whether each entity carries the attribute `name`, by slot and number.
  std::array<std::vector<bool>, NumSlots> Carrying(cax_Body const* body, std::string const& name) const;

  void Clear();

private:
  gml_ShapeTable tables_[NumSlots];
};
