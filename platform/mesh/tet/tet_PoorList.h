#pragma once
// The tetrahedra of a fill that may measure below a bound, in ascending
// order: every one not listed measures above it by more than rounding
// (tet_ShapeRaiser::Above at the bound and a millionth). The passes that
// raise a fill's least shape (flips, splits, node moves) at or under the
// bound visit the listed ones instead of measuring the whole fill, and keep
// the list true for the next pass: the fill is measured once.
#include <array>
#include <cstddef>
#include <vector>

class tet_PoorList {
public:
  // Measures every tetrahedron of `tets` over `nodes` (x, y, z each).
  tet_PoorList(std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets, double bound);
  // Turns every tetrahedron of `tets` positively (its first two nodes
  // swapped where its signed volume is negative) and measures it, in one
  // reading of the fill.
  static tet_PoorList Oriented(std::vector<double> const& nodes, std::vector<std::array<int, 4>>& tets, double bound);

  double Bound() const { return bound_; }
  // Whether a pass at `below` may visit the listed tetrahedra alone.
  bool Covers(double below) const { return below <= bound_; }
  std::vector<int> const& Ids() const { return ids_; }

  // After a pass that dropped the tetrahedra marked in `gone` and
  // appended those from `original` on, the fill's order kept (the ones
  // left first, in their order): the listed and the appended ones left,
  // renumbered, and measured again.
  void Renumber(std::vector<char> const& gone, std::size_t original, std::vector<double> const& nodes,
                std::vector<std::array<int, 4>> const& tets);
  // Lists tetrahedra whose nodes moved, then measures the list again.
  void Add(std::vector<int> const& moved, std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets);

private:
  explicit tet_PoorList(double bound) : bound_(bound) {}
  // Sorts the list, drops repeats and those measuring above the bound.
  void Settle(std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets);
  bool Poor(std::vector<double> const& nodes, std::array<int, 4> const& t) const;

  double bound_;
  std::vector<int> ids_;
};
