#pragma once
// Measures of single components for queries: the length, area or volume of
// an edge, face or cell with its centroid at a relative accuracy, the
// curvature of an edge's curve, and closest approaches between edges and
// points. Placed components are taken through their transforms, so answers
// are in the frame the transforms lead to.
#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"

// Length of an edge (coedge), area of a face, volume of a cell (negative
// when the cell's faces point inwards), and its centroid, integrated to the
// relative accuracy. False for other kinds (measure and centroid zero).
bool gml_MassProperties(gml_GeometricComponent const& gc, double relativeAccuracy, double& measure,
                        gsl_Point& centroid);

// The curvature of the edge's curve at parameter t; 0 on a straight or
// degenerate edge and where the curve has no defined curvature.
double gml_CurvatureAt(gml_EdgeGI const& edge, double t);
// The ratio of an ellipse's minor to its major radius (1 for a circle); 0
// for any other curve.
double gml_EllipseRatio(gml_EdgeGI const& edge);

// A closest-approach segment, from the first entity to the second.
struct gml_Approach {
  gsl_Point from;
  gsl_Point to;
};
// Between two edges, each placed by its transform. False when the kernel
// finds no answer (segment at the origin).
bool gml_ClosestApproach(gml_EdgeGI const& a, gsl_Matrix const& placeA, gml_EdgeGI const& b,
                         gsl_Matrix const& placeB, gml_Approach& out);
// From an edge placed by its transform to a point.
bool gml_ClosestApproach(gml_EdgeGI const& a, gsl_Matrix const& placeA, gsl_Point const& point, gml_Approach& out);
