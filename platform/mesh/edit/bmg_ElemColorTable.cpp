#include "bmg_ElemColorTable.h"

#include <algorithm>

g3d_Color const bmg_ElemColorTable::Brown{0.96f, 0.64f, 0.38f, 1.0f};
g3d_Color const bmg_ElemColorTable::Purple{0.625f, 0.125f, 0.9375f, 1.0f};

void bmg_ElemColorTable::SetRoles(int first, int count, Role role) {
  std::fill(roles_.begin() + first, roles_.begin() + first + count, uint8_t(role));
}

bmg_ElemColorTable::Part bmg_ElemColorTable::PartOf(int element, int face) const {
  switch (RoleOf(element)) {
    case SOLID: return face == 1 ? TOP : face == 0 ? BOTTOM : OTHER;
    case QUAD: return face == 2 ? TOP : face == 0 ? BOTTOM : OTHER;
    default: return OTHER;
  }
}

g3d_Color bmg_ElemColorTable::FaceColor(int element, int face, g3d_Color const& other) const {
  Part const p = PartOf(element, face);
  return p == TOP ? Brown : p == BOTTOM ? Purple : other;
}

int bmg_ElemColorTable::NumStacked() const {
  return int(roles_.size() - std::size_t(std::count(roles_.begin(), roles_.end(), uint8_t(NOT_STACKED))));
}
