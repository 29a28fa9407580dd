#pragma once
// Geometry operations on the curves of a sketch store (no solving):
// intersections, closest points, tangents, points by parameter and arc
// length, trim, extend, break, fillet, offset, copies and patterns. Curve
// parameters passed in and out are normalised to [0, 1] from start to end.
#include <gp_Trsf2d.hxx>
#include <gp_Vec2d.hxx>

#include <vector>

#include "skm_Sketch.h"

class skm_CurveOps {
public:
  // Points where two geometries meet (a construction line counts unbounded).
  static std::vector<gp_Pnt2d> Intersections(skm_Sketch const& s, skm_Geom const& a, skm_Geom const& b);
  // Closest point of a geometry to p: the point, its parameter and distance.
  static bool Closest(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& p, gp_Pnt2d& on, double& param,
                      double& distance);
  static bool TangentAt(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& p, gp_Vec2d& tangent);
  static bool PointFromParam(skm_Sketch const& s, skm_Geom const& g, double param, gp_Pnt2d& p);
  static double ParamFromPoint(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& p);
  static double Length(skm_Sketch const& s, skm_Geom const& g);
  // The point at arc length `distance` from the start (or the end).
  static bool PointAtArcLength(skm_Sketch const& s, skm_Geom const& g, double distance, bool fromStart,
                               gp_Pnt2d& p);

  // Edits. Each answers the id of the geometry it changed or made, 0 when
  // it could not (the sketch is then unchanged).
  // Removes the piece of the curve under `pick` between its neighbouring
  // intersections with the other curves (the whole curve when none).
  static unsigned Trim(skm_Sketch& s, unsigned geomId, gp_Pnt2d const& pick);
  // Moves the end of g1 nearest p1 onto g2 (the meeting point nearest p2).
  static unsigned Extend(skm_Sketch& s, unsigned g1, unsigned g2, gp_Pnt2d const& p1, gp_Pnt2d const& p2);
  // Splits g1 where it meets g2 (the meeting point nearest p1); answers the
  // new piece.
  static unsigned Break(skm_Sketch& s, unsigned g1, unsigned g2, gp_Pnt2d const& p1, gp_Pnt2d const& p2);
  // Rounds the corner of two open curves (lines, arcs, elliptical arcs,
  // splines, NURBS curves), on the arms that the near points pick, with an
  // arc of the radius tangent to both; answers the arc. Splines and NURBS
  // curves keep the piece from their kept end to the tangent point.
  static unsigned Fillet(skm_Sketch& s, unsigned g1, unsigned g2, gp_Pnt2d const& near1, gp_Pnt2d const& near2,
                         double radius, int drawType);
  static bool SetBlendRadius(skm_Sketch& s, unsigned blendId, double radius);
  // Offsets lines, arcs and circles to one side (left of their direction
  // when `left`); neighbouring offset lines meet at their corners.
  static std::vector<unsigned> Offset(skm_Sketch& s, std::vector<unsigned> const& ids, double distance, bool left,
                                      int drawType);
  // Copies geometries transformed; vertices shared among them stay shared.
  static std::vector<unsigned> CopyTransformed(skm_Sketch& s, std::vector<unsigned> const& ids, gp_Trsf2d const& t,
                                               int drawType = -1);
  static std::vector<unsigned> LinearPattern(skm_Sketch& s, std::vector<unsigned> const& ids, int n1, int n2,
                                             gp_Vec2d const& step1, gp_Vec2d const& step2);
  static std::vector<unsigned> RadialPattern(skm_Sketch& s, std::vector<unsigned> const& ids, int n,
                                             double totalAngle, gp_Pnt2d const& centre);
  // Copies every geometry of `from` into `into` (new ids); answers the new
  // geometry ids in order.
  static std::vector<unsigned> Paste(skm_Sketch& into, skm_Sketch const& from);
  // The geometries `ids` of `from` only, placed by `t`.
  static std::vector<unsigned> Paste(skm_Sketch& into, skm_Sketch const& from, std::vector<unsigned> const& ids,
                                     gp_Trsf2d const& t);
  // Two points of a line or a construction line (its point and one a unit
  // along it); false for other geometry.
  static bool StraightLine(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d& a, gp_Pnt2d& b);

  // Centre of the circle through three points; false when they are
  // (nearly) collinear or coincide.
  static bool Circumcentre(gp_Pnt2d const& a, gp_Pnt2d const& b, gp_Pnt2d const& c, gp_Pnt2d& centre);

  // The end vertices of a curve (none for closed kinds and spots).
  static bool Ends(skm_Geom const& g, unsigned& first, unsigned& last);
};
