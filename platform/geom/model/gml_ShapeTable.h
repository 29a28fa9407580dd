#pragma once
// The shapes of one kind of a model's body, numbered 1..n, with a flat
// index from a shape to its number. Shapes are one entry when they are the
// same shape in the same place, whatever their sense (as the kernel's
// IsSame). The shapes are held (gml_HeldShape), not counted: copying the
// table or releasing it is two plain arrays and touches no shape, so a
// table may hold only shapes of the body of the model that holds it.
#include <array>
#include <cstdint>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "gml_HeldShape.h"

class gml_ShapeTable {
public:
  int Extent() const { return int(keys_.size()); }
  bool IsEmpty() const { return keys_.empty(); }
  // The shape numbered i (1..Extent), counted.
  TopoDS_Shape operator()(int i) const { return keys_[std::size_t(i - 1)].Shape(); }
  TopoDS_Shape FindKey(int i) const { return (*this)(i); }
  // The same, held: for reading its identity and sense without a count.
  gml_HeldShape const& Held(int i) const { return keys_[std::size_t(i - 1)]; }
  // The number of the shape, 0 when it is not in the table.
  int FindIndex(TopoDS_Shape const& shape) const;
  bool Contains(TopoDS_Shape const& shape) const { return FindIndex(shape) != 0; }
  // The number of the shape, added last when it is new.
  int Add(TopoDS_Shape const& shape);
  // Puts the shape in place of the one numbered i; the shape is not in the
  // table under another number.
  void Substitute(int i, TopoDS_Shape const& shape);
  // The shapes numbered a and b change numbers.
  void Swap(int a, int b);
  // The last m shapes move to follow the one numbered q, those after q
  // moving up by m (no shape is hashed again).
  void MoveLastAfter(int q, int m);
  void RemoveLast();
  // Room for n shapes.
  void ReSize(int n);
  void Clear();
  void Exchange(gml_ShapeTable& other);
  // The first `count` shapes of `from`, in their order, in place of this
  // table's.
  void AssignFirst(gml_ShapeTable const& from, int count);

private:
  static std::uint64_t Hash(TopoDS_TShape const* tshape, TopLoc_Location const& location);
  static std::uint64_t Hash(gml_HeldShape const& key) { return Hash(key.TShape(), key.Location()); }
  // The slot holding number i.
  std::size_t SlotOf(int i) const;
  // Puts number i in its slot (room assured).
  void Place(int i);
  // Empties the slot, moving later entries of its run back (linear probing
  // with no tombstones).
  void Vacate(std::size_t slot);
  void Rehash(std::size_t slots);

  std::vector<gml_HeldShape> keys_;  // by number - 1
  std::vector<int> slots_;           // numbers (0: empty), a power of two long, at most half full
};

// Tables by shape type (null for a type not wanted).
using gml_ShapeTablesByType = std::array<gml_ShapeTable*, TopAbs_SHAPE + 1>;

// Adds the shape and what lies below it to the tables of their types in one
// walk: each table receives its type's shapes in the order the kernel's
// explorer of that type meets them (a walk in depth, orientations and
// locations composed). A shape of a wanted type met again is passed over
// with all below it, which its first meeting added.
void gml_MapShapeTypes(TopoDS_Shape const& shape, gml_ShapeTablesByType const& tables);
