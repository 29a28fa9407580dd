#include "cax_PersAttrib.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <array>
#include <atomic>
#include <string>

#include "gml_BoolOp.h"

namespace {
struct State {
  int context = 1;
  int feature = 0;
  int counts[4] = {1, 1, 1, 1};
};
State& TheState() {
  static State s;
  return s;
}
std::atomic<int> interrupted{0};
}  // namespace

int cax_PersAttrib_GetCurrentContext() { return TheState().context; }
void cax_PersAttrib_SetContext(int context) { TheState().context = context; }

void cax_ModOp_Set(int featureId) { TheState().feature = featureId; }
int cax_ModOp_Get() { return TheState().feature; }
void cax_ModOp_SetGlobalCounts(int const counts[4]) {
  for (int i = 0; i < 4; ++i) TheState().counts[i] = counts[i];
}
void cax_ModOp_GetGlobalCounts(int counts[4]) {
  for (int i = 0; i < 4; ++i) counts[i] = TheState().counts[i];
}

void cax_Modeling_AddPersIds(cax_BODY body, int, int) {
  if (!body || body->IsNull()) return;
  cax_Modeling_AddPersIds(body, gml_BodyTables(body->Shape()));
}

void cax_Modeling_AddPersIds(cax_BODY body, gml_BodyTables const& tables) {
  if (!body || body->IsNull()) return;
  std::array<std::vector<bool>, gml_BodyTables::NumSlots> const given = tables.Carrying(body, gml_PERS_ID);
  // Counter order: face, coedge (edges), vertex, cell.
  int const slots[4] = {1, 2, 3, 0};
  for (int k = 0; k < 4; ++k) {
    int const slot = slots[k];
    gml_ShapeTable const& all = tables.Shapes(slot);
    for (int i = 1; i <= all.Extent(); ++i)
      if (!given[std::size_t(slot)][std::size_t(i)])
        body->AppendStringAttribute(all(i), gml_PERS_ID, std::to_string(++TheState().counts[k]));
  }
}

bool cax_Interrupted() { return interrupted.load() != 0; }
void cax_SetInterrupted(int on) { interrupted.store(on); }

int cax_Body_GetNumberOfVertices(cax_BODY body) {
  if (!body || body->IsNull()) return 0;
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(body->Shape(), TopAbs_VERTEX, vertices);
  return vertices.Extent();
}

bool cax_Entity_GetArea(cax_BODY body, double& area, double accuracy) {
  if (!body || body->IsNull()) return false;
  return cax_RunGuarded([&] {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(body->Shape(), props, accuracy);
    area = props.Mass();
    return true;
  });
}
