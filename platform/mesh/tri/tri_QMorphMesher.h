#pragma once
// Quadrilaterals from a free triangulation: neighbouring triangles are
// merged pairwise into convex quadrilaterals (a maximum matching of the
// triangles' neighbour graph: forced pairs first, then the best shaped,
// then augmenting paths for the triangles left). Where only
// quadrilaterals are asked for, a free inner node next to a triangle left
// over may move so that a folded pair opens, and the triangles still left
// are joined pairwise through the quadrilaterals between them (one is
// passed along that strip to the other, the strip's quadrilaterals cut
// again). The inner nodes are then smoothed over the
// quadrilaterals. Boundary and fixed nodes stay; a side of the boundary or
// a segment never disappears inside a quadrilateral.
//
// A quadrilateral keeps the two triangle slots it is made of. Compact
// element numbers give the triangles first (0 to T - 1), then the
// quadrilaterals, both slots of one quadrilateral sharing its number.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "tri_MeshRefiner.h"

class tri_QMorphMesher : public tri_MeshRefiner {
public:
  // Inner triangles are refined up to 1.7 sizes: pairs of them then merge
  // into quadrilaterals of about the size.
  tri_QMorphMesher() {
    SetInnerSplitRatio(1.7);
    SetBoundarySplitRatio(1.5);
  }

  // Merges the triangles; with allQuadrilaterals every triangle must end in
  // a quadrilateral (which needs an even number of boundary nodes on every
  // loop), else false (the working mesh is then of no further use).
  bool QMorph(bool allQuadrilaterals);

  int NumQuads() const { return quads_; }
  int NumTris() const { return NumElems() - 2 * quads_; }
  // Triangles still without a partner when an all-quadrilateral morph
  // gave up.
  int NumFronts() const { return fronts_; }
  // The partner slot of a merged triangle, -1 for a triangle.
  int Partner(int e) const { return e >= 0 && std::size_t(e) < partner_.size() ? partner_[std::size_t(e)] : -1; }

  btr_Vec const& NodeCoord(int n) const { return Coord(n); }
  // The element at slot e, counter-clockwise: 3 nodes for a triangle, 4
  // for a quadrilateral; returns the count.
  int ElemConnect(int e, int nodes[4]) const;
  // Compact numbers as described above; returns the count of elements.
  int ElemNumbers(std::vector<int>& numbers) const;

private:
  // The quadrilateral of e merged with its neighbour across `side`, and
  // its shape (0 not convex, 1 a square's angles); a shape at or below the
  // morph's least comes as it is, the boundary's corners unread.
  double MergeQuality(int e, int side) const;
  // Whether node `at` is a vertex or an edge's node whose corner between
  // its sides to p and q is over about 160 degrees (an arc's node too: a
  // quadrilateral taking both its chords keeps that corner).
  bool FlatCorner(int at, int p, int q) const;
  // Whether the merge across `side` leaves a corner over about 160
  // degrees at a vertex or edge node between two sides that no element
  // crosses (at any of the quadrilateral's four corners).
  bool LeavesFlatCorner(int e, int side) const;
  // Whether the side between nodes a and b is one that no element crosses
  // (the boundary or a segment).
  bool ClosedSide(int a, int b) const;
  // Moves a free inner node of the pair across the side (part of the way
  // toward the corner that makes it a parallelogram) so that the pair can
  // merge, no element round the node turns over and `keeps` (node) holds:
  // of the nodes and places that do, the one keeping the node's shortest
  // side longest. The node moved or -1 (nothing moved).
  int MoveToMerge(int e, int side, std::function<bool(int)> const& keeps);

  // The shape of the quadrilateral or triangle at slot e (0 folded, 1 a
  // square's or an equilateral's angles).
  double CellQuality(int e) const;
  // The shape of the cell with these nodes (3 or 4, counter-clockwise).
  double ShapeOf(int const* nodes, int count) const;
  // A cell by its lower slot: a triangle's own, a quadrilateral's lower.
  int CellOf(int e) const;
  // The cell's nodes at slot e, counter-clockwise (3 or 4).
  std::vector<int> PolygonOf(int e) const;
  // Joins a triangle left over to another one: the triangle is passed
  // through the quadrilaterals between them (each one crossed and the
  // triangle cut again into a quadrilateral and the triangle beyond)
  // until it meets the other triangle, or a quadrilateral beside it that
  // the two triangles turn into two quadrilaterals (or three about a new
  // node); no other node is made and the sizes stay. Where no passage
  // keeps every quadrilateral convex, the strip of quadrilaterals to the
  // nearest triangle is split across its middle instead. False when
  // neither could be done.
  bool JoinLeftover(int start);
  // The passage above: the shortest whose quadrilaterals are all of a
  // good shape, else the one whose worst quadrilateral is best, within a
  // search crossing no more quadrilaterals than the face holds elements
  // (nor fewer than a bound: the other triangle may lie far off); when
  // floored, among quadrilaterals with fair sides alone (corners alone
  // pass a thin strip). Untouched when none keeps them all convex, Moved
  // when the mesh refused a step after the first (the triangle stays
  // where it got to).
  enum class Passage { Joined, Untouched, Moved };
  // Whether no side of quadrilateral q is under kPassageSide sizes.
  bool FairSides(std::array<int, 4> const& q) const;
  Passage PassFrom(int start, bool floored);
  // Where no passage starts from a triangle on the boundary whose free
  // apex stands close to its boundary side: the apex is moved inward, a
  // quarter of the way at a time toward where the triangle would be
  // equilateral, to the first place where every element round it stays
  // valid (its quadrilaterals convex) and a passage starts; else it stays.
  Passage PassLifted(int start, bool floored);
  // Where still none starts: a triangle on the boundary whose free apex
  // the triangle and up to four quadrilaterals surround loses that apex,
  // the polygon left cut into a triangle of three of its nodes in a row
  // and the best convex quadrilaterals of the rest (one, a hexagon's
  // split, or the best split of a larger polygon),
  // and the new triangle is passed on; where it cannot be, the cells are
  // put back. Other triangles left over round the apex are taken in too:
  // an even count of triangles in all leaves quadrilaterals alone (every
  // triangle joined), an odd count one triangle passed on. `start`
  // follows the triangle's slot.
  Passage PassDropped(int& start, bool floored);
  // Where still none starts from a triangle on the boundary: the triangle,
  // a quadrilateral beside it and one beside that make a heptagon, cut
  // into a triangle with no side on the boundary and two convex
  // quadrilaterals (or three about a new node, the triangle's apex), the
  // free nodes of a poor one moved as OpenAt does, and the new triangle
  // is passed on; where it cannot be, nodes and cells are put back. On a
  // row of boundary nodes whose corners are all near flat, passing
  // through one quadrilateral only slides the triangle along the row: a
  // flat node keeps its one inner side. `start` follows the triangle's
  // slot.
  Passage PassCrossed(int& start, bool floored);
  // The strip split across its middle (a new inner node on each side it
  // crosses); each end triangle with the quadrilateral beside it becomes
  // quadrilaterals of the hexagon they make with that node, or, where
  // those would fold, a ring about a smaller one (four nodes inside the
  // triangle). False (nothing changed) when an element would turn over.
  bool SplitStrip(std::vector<int> const& path);
  // The cells at the slots replaced by the triangles, each pair of them
  // from `paired` on a quadrilateral; the new slots, or none (nothing
  // changed, the partners kept).
  std::vector<int> ReplaceCells(std::vector<int> const& old, std::vector<std::array<int, 3>> const& triangles,
                                std::size_t paired);
  // The two triangles of quadrilateral q (counter-clockwise) across its
  // shorter diagonal that keeps both turning right.
  void SplitQuad(std::array<int, 4> const& q, std::vector<std::array<int, 3>>& out) const;
  // The shape of quadrilateral q (counter-clockwise) where it is convex
  // and above the morph's least, its two triangles appended to `out`; 0
  // (nothing appended) otherwise.
  double ConvexShape(std::array<int, 4> const& q, std::vector<std::array<int, 3>>& out) const;
  // The best split of the hexagon (counter-clockwise) into convex
  // quadrilaterals, two across a diagonal or three about a new node in its
  // middle, whose triangles' shared sides FreshSides allows: its worst
  // shape (0: none), the quadrilaterals, and the node made (-1: none).
  double SplitHexagon(std::vector<int> const& six, std::function<bool(int)> const& inside,
                      std::vector<std::array<int, 4>>& quads, int& middle);
  // The best split of the polygon (counter-clockwise, an even count of
  // nodes) into convex quadrilaterals, across its diagonals or about a new
  // node in its middle (with aboutMiddle), whose sides FreshSides allows:
  // its worst shape (0: none), the quadrilaterals, and the node made (-1:
  // none).
  double SplitPolygon(std::vector<int> const& ring, std::function<bool(int)> const& inside,
                      std::vector<std::array<int, 4>>& quads, int& middle, bool aboutMiddle = true);
  // Whether every side that two of the triangles share is new to the mesh
  // or lies among the elements `inside` answers true for (no side made
  // twice between two nodes).
  bool FreshSides(std::vector<std::array<int, 3>> const& triangles, std::function<bool(int)> const& inside) const;
  // Moves each free inner node toward the middle of its neighbours along
  // element sides, on the surface, where no element round it turns over
  // and the worst shape round it gets no worse; a few sweeps. Returns the
  // number of moves.
  int SmoothQuadrilaterals();
  // Moves free node n of a folded or poor quadrilateral (its neighbours
  // there before and after, the corner opposite) to the place, among a
  // few toward its ring's middle and toward the parallelogram's corner,
  // with the best worst shape round it (with keepSides, among those
  // leaving no side at the node shorter than its shortest now); false
  // when none is better.
  bool OpenAt(int n, int before, int after, int opposite, bool keepSides = false);
  // Where OpenAt finds no better place: free node n and a free node m
  // beside it move together, by the same step toward n's places of OpenAt,
  // to the best worst shape round both, no side at either shorter than the
  // shortest there now unless it stays over 0.4 sizes and no more corners
  // over about 160 degrees; false when none is better.
  bool OpenPairAt(int n, int before, int after, int opposite);
  // Free node n nearer a neighbour than 0.4 sizes moves straight away
  // from it, to the place with the longest shortest side at n where every
  // shape round n stays above 0.5 or gets no worse; false when it stays.
  bool LengthenAt(int n);
  // Quadrilateral e (its lower slot) cut again with its neighbours where
  // the worst of the cells replaced gets better by kRecutGain: with the
  // quadrilateral across an inner side, as the hexagon they make (two
  // across a diagonal, or, where one of them is very poor, three about a
  // new node), or a free node of it dropped and the ring of the
  // quadrilaterals round that node cut into one fewer across its
  // diagonals, which goes first; false when nothing changed.
  bool RecutWithNeighbour(int e);
  // The ring of the cells (one slot each) round node apex: their sides
  // away from it, counter-clockwise; empty unless it closes with `size`
  // nodes.
  std::vector<int> RingRound(int apex, std::vector<int> const& cells, int size) const;
  // The shortest side ending at node n or m of the cells.
  double ShortestSideAt(std::vector<int> const& cells, int n, int m) const;
  // The worst shape of the cells, -10 where a triangle of them turns over.
  double WorstShapeOf(std::vector<int> const& cells) const;

  std::vector<int> partner_;
  // The sum of three of the normal every node shares, where they share one
  // (set by QMorph): the corners of MergeQuality and ShapeOf take it for
  // their own sums.
  std::optional<btr_Vec> sharedSum_;
  int quads_ = 0;
  int fronts_ = 0;
  // The least shape of a merge in the current morph.
  double threshold_ = 0.0;
  // Slots marked with the stamp by a passage's search (kept between
  // searches: one allocation).
  std::vector<int> marks_;
  int stamp_ = 0;
};
