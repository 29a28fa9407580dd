#pragma once
// A large closed boundary cut into slabs filled at once. Where the
// boundary encloses more tetrahedra than a bound (its volume over the
// regular tetrahedron of its mean side), planes across the longest axis
// of its box cut it into slabs of about the tetrahedra asked (two at
// least, 16 at most, fewer if asked), each first placed where the slabs
// enclose equal volumes, then moved within a quarter of its slab to where
// no boundary triangle it crosses lies within a steep angle of it (45
// degrees unless asked). Each boundary triangle goes to the slab
// holding most of its corners; the sides between triangles of
// neighbouring slabs close into loops, and the region inside the loops
// (outer loops and holes) is triangled on the plane, the loops' nodes
// kept (mapped onto the plane halfway between where their two loop sides
// cross it) and the inside refined to the boundary's sizes; its sides are
// then flipped, and inner nodes moved or added beside the loops, so that
// its triangles are faces of each slab's Delaunay tetrahedralisation of its
// boundary's nodes (a triangle that is not, the slab's fill must recover,
// which costs it far more than the triangle's share). A plane is
// moved, or dropped where no place suits it, where a section triangle on
// a loop side lies within 15 degrees of the boundary triangle beside it or
// an inner node comes within a fifth of the local side of the boundary's
// own section. Each slab's closed boundary (its triangles and the
// sections on either side, turned outward) is checked, then the slabs
// fill at once, each by the fill given, and join: the boundary's nodes
// first and unmoved, then the sections' inner nodes, then each slab's new
// nodes in slab order. The mesh depends on the boundary alone, never on
// the thread count.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class tet_SlabSplit {
public:
  // A fill of one closed boundary: nodes (its own first, unmoved) and
  // tetrahedra out; false where it could not be filled.
  using Fill = std::function<bool(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                  std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log)>;

  // Raises a fill's least shape with the nodes below `fixed` held (see
  // tet_Mesher::Raise); it may append nodes.
  using Raise = std::function<void(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed)>;

  // The estimated tetrahedra above which a boundary is cut.
  static double const kBound;

  // Which boundaries are cut and into how many slabs: those estimated to
  // enclose more than `from` tetrahedra, into slabs of about `each` (two at
  // least, `most` at most, never more than 16), each plane kept off the
  // boundary triangles it crosses that lie within `steep` degrees of it.
  // With `checkInJoin` the slabs' boundaries are checked by Join beside
  // the fills (a fault fails the join) instead of here, and a faulty cut is
  // not tried again with fewer slabs. Where `across` is above 0, a cut by
  // one plane also tries planes across each other axis of the box whose
  // side is at least that share of the longest, beside the longest's at
  // each distance from the even place (a share of the side), so that a
  // plane kept off its even place on one axis can halve the volume across
  // another. Where `sectionsFrom` is below the triangle count, the
  // triangles from it on are earlier cuts' sections: a cut in two across
  // one axis alone whose first clear place is far off takes a nearer try
  // whose plane crosses steep triangles of theirs alone where the slabs'
  // boundaries then pass the check (made here, not again in Join).
  struct Sizes {
    double from;
    double each;
    int most;
    double steep = 45.0;
    bool checkInJoin = false;
    double across = 0.0;
    std::size_t sectionsFrom = std::size_t(-1);
  };

  // Cuts the closed boundary (one piece, either turn, no triangle cutting
  // another: one tet_CheckBoundary passes) where the sizes ask for a cut
  // and one can be made.
  tet_SlabSplit(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, Sizes const& sizes);
  // Cut above `bound` tetrahedra into slabs of about `bound`.
  tet_SlabSplit(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                double bound = kBound, int most = 16)
      : tet_SlabSplit(xyz, triangles, Sizes{bound, bound, most}) {}

  // The slabs made; 0 where the boundary stays whole (Why says why).
  int Slabs() const { return int(slabs_.size()); }
  std::string const& Why() const { return why_; }
  // The closed boundary of slab s: its nodes' coordinates and triangles
  // turned outward.
  std::vector<double> const& SlabNodes(int s) const { return slabs_[std::size_t(s)].xyz; }
  std::vector<std::array<int, 3>> const& SlabTriangles(int s) const { return slabs_[std::size_t(s)].tris; }
  // How many of slab s's triangles, first in its list, are the boundary's
  // own (not this cut's sections nor an earlier cut's): its sectionsFrom
  // when it is cut again.
  std::size_t SlabOwnTriangles(int s) const { return slabs_[std::size_t(s)].own; }

  // Fills the slabs at once on the library's threads and joins their
  // tetrahedra; false (nothing kept) where a slab's fill fails, comes out
  // without its boundary's nodes first, or shares a face with a
  // neighbour's other than their section's triangles, or (checked here) a
  // slab's boundary is faulty. Each fill must keep
  // its slab's boundary (every triangle a face of one tetrahedron, every
  // other face of two): the joined fill then keeps the cell's. What each
  // fill wrote goes to `log`. The fills run on up to `threads` threads
  // (the library's where 0).
  bool Join(Fill const& fill, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log,
            int threads = 0) const;

  // Raises the joined fill where the slabs meet: the tetrahedra on each
  // section's inner nodes (which each slab's own raise holds) and on their
  // other nodes in the slabs are raised as one fill with those nodes free
  // (but a slab's node that two sections' tetrahedra reach, or a
  // tetrahedron reaching two sections' such nodes) and the rest held, each
  // section's at once with the others' where no tetrahedron reaches two
  // sections (all as one otherwise). The other tetrahedra keep their order and nodes;
  // the raised ones follow them, section by section, and so do the nodes
  // a raise adds after the joined ones.
  void RaiseSections(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, Raise const& raise) const;

  // Raises a fill as `raise` would, in strips at once: where it has twice
  // kStripTets tetrahedra or more, strips across the longest side of its
  // free nodes' box (one per kStripTets, 8 at most, a tetrahedron in the
  // strip of its centre) are raised on the threads spare with the free
  // nodes on two strips' tetrahedra held; then the tetrahedra on those
  // nodes are raised with them free and the rest held (those beside one
  // border between strips at once with the others'). The other
  // tetrahedra come first, strip by strip, then those raised last; the
  // nodes the raises add follow, strip by strip and the last raise's. The
  // strips depend on the fill alone, never on the threads.
  static std::size_t const kStripTets;
  static void RaiseInStrips(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
                            Raise const& raise);

private:
  struct Slab {
    std::vector<double> xyz;
    std::vector<std::array<int, 3>> tris;
    std::vector<int> global;  // the joined node of each of its nodes
    std::size_t own = 0;
  };
  // One plane's cut: its position and the section's triangles (joined
  // node numbers, turning about the axis), with its inner nodes.
  struct Section {
    double at = 0.0;
    std::vector<std::array<int, 3>> tris;
    std::vector<double> inner;  // x, y, z per inner node
  };

  bool Cut(int slabs);
  // The slabs of the sections found (those placed), with the checks of
  // their triangles' places; false (said) where the cut is refused.
  bool MakeSlabs(std::vector<Section>& found, std::vector<char> const& placed);
  // The plane of a cut in two, its tries across each axis of axes_ in
  // turn at each distance from its even place, from try `from` on and
  // before try `to`: the try placed (`past` where its plane crosses steep
  // section triangles, which only `pastSections` across one axis allows),
  // -1 where none is; axis_ is left on the one placed (on the longest where
  // none is).
  int PlaceOne(Section& out, int from, bool pastSections, bool& past, int to = 1 << 30);
  void UseAxis(int axis);
  // The first slab whose closed boundary is faulty, said; empty where none.
  std::string Fault() const;
  // The section of the plane at `at`, inner nodes numbered from `first`;
  // false where the plane cannot cut the boundary there.
  bool SectionAt(double at, int first, Section& out) const;
  // Whether the plane at `at` crosses a flat triangle or one within the
  // steep angle of it (kSteep), only earlier sections' such (kPastSections)
  // or none (kClear).
  enum { kClear, kPastSections, kSteep };
  int Crossing(double at) const;
  // Where k - 1 planes across the axis cut the boundary's volume into equal
  // shares (the triangles they cross taken by their corners; the even
  // places along the box where the volume is not one).
  std::vector<double> EvenPlaces(int k) const;
  // Whether each two neighbouring slabs' fills share, among the faces on
  // their section's nodes, the section's triangles and no other face.
  bool SectionsShared(std::vector<std::vector<double>> const& made,
                      std::vector<std::vector<std::array<int, 4>>> const& tets, int threads) const;

  std::vector<double> xyz_;
  std::vector<std::array<int, 3>> tris_;  // turned outward
  std::vector<std::array<int, 3>> across_;  // the triangle beyond each side
  // The axis cut and its span; the axes a single plane may cut across,
  // the longest first, with the box's spans along each.
  int axis_ = 0;
  double lo_ = 0.0, hi_ = 0.0;
  std::vector<int> axes_;
  double boxLo_[3] = {0.0, 0.0, 0.0}, boxHi_[3] = {0.0, 0.0, 0.0};
  double sharpest_ = 0.0;  // the least corner sine a section triangle may have
  double steep_ = 0.0;  // the normal's share along the axis that stops a plane
  bool checkInJoin_ = false;
  bool checked_ = false;  // the slabs' boundaries checked by the cut
  std::size_t sectionsFrom_ = std::size_t(-1);
  std::vector<Section> sections_;
  std::vector<Slab> slabs_;
  std::string why_;
};
