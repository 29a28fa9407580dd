#include "skc_DebugDump.h"

#include <cstdio>

#include "skc_Sketch.h"
#include "skm_SolverLink.h"

namespace {
char const* EntityName(skc_SolverEntityType t) {
  switch (t) {
    case skc_SolverEntityType::POINT: return "POINT";
    case skc_SolverEntityType::LINE: return "LINE";
    case skc_SolverEntityType::CONSTRUCTION_LINE: return "CONSTRUCTION_LINE";
    case skc_SolverEntityType::CIRCLE: return "CIRCLE";
    case skc_SolverEntityType::ARC: return "ARC";
    case skc_SolverEntityType::ELLIPSE: return "ELLIPSE";
    case skc_SolverEntityType::SPLINE: return "SPLINE";
  }
  return "ENTITY";
}

char const* DimensionName(skc_SolverDimensionType t) {
  switch (t) {
    case skc_SolverDimensionType::HORIZONTAL: return "HORIZONTAL";
    case skc_SolverDimensionType::VERTICAL: return "VERTICAL";
    case skc_SolverDimensionType::OBLIQUE: return "OBLIQUE";
    case skc_SolverDimensionType::RADIUS: return "RADIUS";
    case skc_SolverDimensionType::MAJOR_RADIUS: return "MAJOR_RADIUS";
    case skc_SolverDimensionType::MINOR_RADIUS: return "MINOR_RADIUS";
    case skc_SolverDimensionType::ANGLE: return "ANGLE";
    case skc_SolverDimensionType::DISTANCE: return "DISTANCE";
  }
  return "DIMENSION";
}

void AppendNumber(std::string& out, double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  out += text;
}

void AppendList(std::string& out, char const* label, std::vector<int> const& handles) {
  out += " ";
  out += label;
  out += "=(";
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(handles[i]);
  }
  out += ")";
}
}  // namespace

std::string DCM_debug_xmit(skc_Sketch const& sketch) {
  skm_SolverLink& link = sketch.SolverLink();
  link.Sync(sketch);
  skc_SolverModel const& model = link.System().Model();
  std::string out = "Constraint system of sketch " + std::to_string(sketch.GetID()) + "\n";
  int entities = 0, constraints = 0, dimensions = 0;
  for (std::size_t i = 0; i < model.items.size(); ++i) {
    skc_SolverItem const& item = model.items[i];
    if (!item.alive) continue;
    out += std::to_string(i + 1) + " ";
    switch (item.category) {
      case skc_SolverItemCategory::ENTITY:
        ++entities;
        out += "entity ";
        out += EntityName(item.entity);
        break;
      case skc_SolverItemCategory::CONSTRAINT:
        ++constraints;
        out += "constraint " + std::to_string(int(item.constraint));
        break;
      case skc_SolverItemCategory::DIMENSION:
        ++dimensions;
        out += "dimension ";
        out += DimensionName(item.dimension);
        out += " value=";
        AppendNumber(out, item.value);
        if (item.reference) out += " reference";
        if (!item.parameter.empty()) out += " parameter=" + item.parameter;
        break;
    }
    AppendList(out, "refs", item.refs);
    AppendList(out, "values", item.own);
    out += " status=" + std::to_string(item.status) + "\n";
  }
  out += "parameters";
  for (std::size_t i = 0; i < model.values.size(); ++i) {
    out += i ? ", " : " ";
    AppendNumber(out, model.values[i]);
  }
  out += "\n" + std::to_string(entities) + " entities, " + std::to_string(constraints) + " constraints, " +
         std::to_string(dimensions) + " dimensions, " + std::to_string(model.values.size()) + " parameters\n";
  return out;
}
