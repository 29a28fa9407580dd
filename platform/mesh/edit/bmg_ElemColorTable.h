#pragma once
// bmg_ElemColorTable: how a mesh display colours elements by their stack
// orientation. Each element has a stacking role taken from its node order:
// a stacked solid (hexahedron or wedge) has its top on face 1 and its bottom
// on face 0; a stacked quadrilateral has its top on edge 2 (corners 2-3) and
// its bottom on edge 0 (corners 0-1). Tops are drawn brown, bottoms purple,
// everything else in the mesh's own colour.
#include <cstdint>
#include <vector>

#include "g3d_Values.h"

class bmg_ElemColorTable {
public:
  enum Role : uint8_t { NOT_STACKED = 0, SOLID = 1, QUAD = 2 };
  enum Part : uint8_t { OTHER = 0, TOP = 1, BOTTOM = 2 };
  static g3d_Color const Brown;
  static g3d_Color const Purple;

  explicit bmg_ElemColorTable(int numElements) : roles_(std::size_t(numElements), NOT_STACKED) {}
  int NumElements() const { return int(roles_.size()); }
  Role RoleOf(int element) const { return Role(roles_[std::size_t(element)]); }
  void SetRoles(int first, int count, Role role);
  // Which part of the stack face `face` (an edge for a quadrilateral) of
  // the element is.
  Part PartOf(int element, int face) const;
  // Brown for a top, purple for a bottom, `other` for the rest.
  g3d_Color FaceColor(int element, int face, g3d_Color const& other) const;
  int NumStacked() const;

private:
  std::vector<uint8_t> roles_;
};
