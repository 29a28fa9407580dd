#pragma once
// Profiles of a sketch store: the chains of curves joined end to end,
// closed loops and open chains, their open and branching vertices, curves
// that cross, and the planar faces and wires built from them (in the sketch
// plane z = 0). Work is near-linear in the number of curves.
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

#include "skm_Sketch.h"

struct skm_ProfileSet {
  std::vector<std::vector<unsigned>> loops;   // closed chains, geometry ids in walking order
  std::vector<std::vector<unsigned>> chains;  // open chains, from one open end to the other
  std::vector<unsigned> openVertices;         // vertices ending one curve only
  std::vector<unsigned> branchVertices;       // vertices joining three curves or more
};

class skm_Profile {
public:
  // Whether a geometry takes part in profiles (regular, reference and
  // regular-copy curves; not construction, centre lines or spots).
  static bool Takes(skm_Geom const& g);
  // The profiles of the sketch, or of the listed geometries only.
  static skm_ProfileSet Find(skm_Sketch const& s, std::vector<unsigned> const* only = nullptr);
  // Pairs of taking curves that cross or overlap (meeting elsewhere than at
  // a shared vertex); stops after `limit` pairs.
  static std::vector<std::pair<unsigned, unsigned>> Crossings(skm_Sketch const& s, std::vector<unsigned> const& ids,
                                                              std::size_t limit = 16);
  // Planar faces of the loops: outer loops with the loops nested in them as
  // holes. Null when the sketch has no loop.
  static TopoDS_Shape Faces(skm_Sketch const& s, skm_ProfileSet const& set);
  // The wire of one chain or loop.
  static TopoDS_Wire Wire(skm_Sketch const& s, std::vector<unsigned> const& chain);
  // Signed area of a loop (positive counterclockwise), from sample points.
  static double SignedArea(skm_Sketch const& s, std::vector<unsigned> const& loop);
  // Sample points along a chain in walking order.
  static std::vector<gp_Pnt2d> Polyline(skm_Sketch const& s, std::vector<unsigned> const& chain, int perCurve = 8);
};
