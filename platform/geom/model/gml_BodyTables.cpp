#include "gml_BodyTables.h"

namespace {
TopAbs_ShapeEnum const kTypes[gml_BodyTables::NumSlots] = {TopAbs_SOLID, TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX};
}  // namespace

gml_BodyTables::gml_BodyTables(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return;
  gml_ShapeTablesByType byType{};
  for (int k = 0; k < NumSlots; ++k) byType[std::size_t(kTypes[k])] = &tables_[k];
  gml_MapShapeTypes(shape, byType);
}

TopAbs_ShapeEnum gml_BodyTables::TypeOf(int slot) { return kTypes[slot]; }

int gml_BodyTables::SlotOf(TopAbs_ShapeEnum type) {
  for (int k = 0; k < NumSlots; ++k)
    if (kTypes[k] == type) return k;
  return -1;
}

bool gml_BodyTables::Find(TopoDS_Shape const& entity, int& slot, int& index) const {
  if (entity.IsNull()) return false;
  slot = SlotOf(entity.ShapeType());
  if (slot < 0) return false;
  index = tables_[slot].FindIndex(entity);
  return index > 0;
}

gml_BodyTables::Values gml_BodyTables::ValuesOf(cax_Body const* body, std::string const& name) const {
  Values out;
  for (int k = 0; k < NumSlots; ++k) out[std::size_t(k)].resize(std::size_t(Extent(k)) + 1);
  if (!body) return out;
  int slot = 0, index = 0;
  for (cax_StringAttribute const& a : body->StringAttributes())
    if (a.name == name && Find(a.entity, slot, index)) out[std::size_t(slot)][std::size_t(index)] = a.value;
  return out;
}

std::array<std::vector<bool>, gml_BodyTables::NumSlots> gml_BodyTables::Carrying(cax_Body const* body,
                                                                                 std::string const& name) const {
  std::array<std::vector<bool>, NumSlots> out;
  for (int k = 0; k < NumSlots; ++k) out[std::size_t(k)].assign(std::size_t(Extent(k)) + 1, false);
  if (!body) return out;
  int slot = 0, index = 0;
  for (cax_StringAttribute const& a : body->StringAttributes())
    if (a.name == name && Find(a.entity, slot, index)) out[std::size_t(slot)][std::size_t(index)] = true;
  return out;
}

void gml_BodyTables::Clear() {
  for (gml_ShapeTable& t : tables_) t.Clear();
}
