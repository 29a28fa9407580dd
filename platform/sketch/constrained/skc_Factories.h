#pragma once
// The creation roads of the constrained sketch. A factory is made for one
// sketch; each creation answers the new entity's id, or -1 when nothing was
// made (the sketch is then unchanged).
#include <vector>

#include "skc_Sketch.h"

// Geometry. Search-vertex type 2 joins new curves to existing vertices at
// their ends; other types always make new vertices.
class skc_GeomFactory {
public:
  skc_GeomFactory(skc_Sketch* sketch, int searchVertexType = 2) : sketch_(sketch), share_(searchVertexType == 2) {}

  int CreateLine(gsl_Point const& a, gsl_Point const& b, int drawType = 0, bool = false);
  int CreateCircle(gsl_Point const& centre, gsl_Point const& onCircle, int drawType = 0, bool = false);
  int CreateEllipse(gsl_Point const& centre, gsl_Point const& axis1, gsl_Point const& axis2, int drawType = 0,
                    bool = false);
  int CreateArcThreePoints(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c, int drawType = 0, bool = false);
  int CreateArcCSE(gsl_Point const& start, gsl_Point const& end, gsl_Point const& centre, bool counterClockwise,
                   int drawType = 0, bool = false);
  int CreateArcSE(gsl_Point const& start, gsl_Point const& end, gsl_Vector const& tangent, int drawType = 0,
                  bool = false);
  // An elliptical arc about the centre from start to end: the major axis
  // (its length the major radius) and the ratio of the minor radius to it.
  int CreateEllipticalArc(gsl_Point const& centre, gsl_Point const& start, gsl_Point const& end,
                          gsl_Vector const& majorAxis, double ratio, bool counterClockwise, int drawType = 0,
                          bool = false);
  // Four lines, joined at the corners; `angle` in degrees.
  bool CreateRectangle(gsl_Point const& a, gsl_Point const& b, double angle = 0.0);
  // A spline through the points, each a vertex of the sketch.
  int CreateSpline(gsl_Point const* points, int count, int drawType = 0, bool = false);
  // A NURBS curve with the points as poles (uniform, clamped, cubic at most).
  int CreateNurb(gsl_Point const* points, int count, int drawType = 0, bool = false);
  // A NURBS curve of its own degree, poles, weights and knots (as an edge
  // projected into the sketch gives them), from the first pole to the last.
  int CreateNurbs(int degree, std::vector<gsl_Point> const& poles, std::vector<double> const& weights,
                  std::vector<double> const& knots, std::vector<int> const& multiplicities, int drawType = 0);
  int CreateConstructionLine(gsl_Point const& a, gsl_Point const& b);
  int CreateConstructionCircle(gsl_Point const& centre, gsl_Point const& onCircle);
  // A spot: answers the new vertex's id.
  int CreateSpot(gsl_Point const& p, int drawType = 2);
  // A fillet arc of two open curves (lines, arcs, elliptical arcs, splines,
  // NURBS curves); `message` tells why when nothing was made.
  int CreateFillet(int g1, int g2, gsl_Point const& near1, gsl_Point const& near2, double radius,
                   atr_String& message);
  bool CreateOffset(omi_BlkBitVect const& geoms, double distance, bool left, bool filletCorners, int drawType);
  cow_List<int> const& LastOffsetIds() const { return lastOffset_; }

private:
  int Made(unsigned id) { return id ? int(id) : -1; }
  skc_Sketch* sketch_;
  bool share_;
  cow_List<int> lastOffset_;
};

// Dimensions, constraints and parameters. Entities must belong to the
// factory's sketch; a constraint that repeats an existing one is refused, so
// is one the solver cannot take (wrong kinds of entity), and nothing of it
// is left behind. Constraint types: 0 coincident, 1 concentric, 2 tangent,
// 3 parallel, 4 perpendicular, 5 fixed, 6 equal length, 7 horizontal, 8
// vertical (a line with X_AXIS / Y_AXIS, a line, or two vertices), 9 normal,
// 10 symmetry, 11 equal distance, 12 equal radius.
class skc_DimFactory {
public:
  explicit skc_DimFactory(skc_Sketch* sketch) : sketch_(sketch) {}

  int CreateHorizontalDimension(skc_Vertex const* v1, skc_Vertex const* v2, gsl_Point const& text, bool reference);
  int CreateVerticalDimension(skc_Vertex const* v1, skc_Vertex const* v2, gsl_Point const& text, bool reference);
  int CreateObliqueDimension(skc_Vertex const* v1, skc_Vertex const* v2, gsl_Point const& text, bool reference);
  // Radial kind 0 radius, 1 diameter (circles and arcs), 2 major and 3
  // minor radius (ellipses).
  int CreateRadialDimension(skc_Geom const* g, gsl_Point const& text, int radialKind, bool reference);
  int CreateAngularDimension(skc_Geom const* g1, skc_Geom const* g2, gsl_Point const& text, bool reference);
  int CreateDistanceDimension(skc_Entity const* e1, skc_Entity const* e2, gsl_Point const& text, bool reference);
  int CreateConstraint(skc_Entity const* e, int type, bool flag);
  int CreateConstraint(skc_Entity const* e1, skc_Entity const* e2, int type, bool flag, double = -1.0, double = -1.0,
                       bool = false);
  int CreateConstraint(skc_Entity const* e1, skc_Entity const* e2, skc_Entity const* e3, int type, bool flag);
  int CreateEqualLengthConstraint(skc_Vertex const* a1, skc_Vertex const* a2, skc_Vertex const* b1,
                                  skc_Vertex const* b2, bool flag);
  // A parameter after `previous` (first when empty), driving the dimension
  // at `path` (a dimension id as text, or empty). Null with `message` set
  // when the name is taken or the expression is bad.
  skc_Parameter* AddParameter(cow_String const& name, cow_String const& previous, cow_String const& path,
                              cow_String const& expression, atr_String& message);

private:
  bool Mine(skc_Entity const* e) const { return e && e->Owner() == sketch_; }
  int Dim(skm_DimKind kind, std::vector<unsigned> refs, gsl_Point const& text, bool reference);
  int Constraint(int type, std::vector<unsigned> refs, bool flag);
  skc_Sketch* sketch_;
};
