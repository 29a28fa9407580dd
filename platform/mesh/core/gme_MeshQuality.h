#pragma once
// Element quality measures and analysis checks of a mesh (the measuring
// side of gme_Mesh::GetQuality, GetQualityMetrics, GetSolverQualityChecks).
//
// Every measure uses the corner nodes of an element only (mid-side nodes
// are ignored); lengths are in model units, angles in degrees.
//
//   Face corner angle: for each face of the element (the element itself for
//     a quad or tri), the angle at each corner between the edges to its two
//     neighbouring corners, acos(a.b / (|a| |b|)). Minimum angle (1) and
//     maximum angle (2) are taken over all faces and corners.
//   Distortion (0), the normalized corner Jacobian: at each corner of a
//     solid, the triple product of the three edges leaving it (in the
//     element's right-handed order) divided by the product of their
//     lengths; of a quad or tri, the sine of the corner angle signed by the
//     element normal (Newell's normal of the corners). The minimum over the
//     corners, scaled so that the ideal element gives 1: cube, square and
//     right prism on an equilateral triangle 1 directly, regular tet times
//     sqrt(2), equilateral tri and wedge corners times 2 / sqrt(3). A value
//     at or below 0 marks an inverted or collapsed element. Lines and points
//     give 1.
//   Aspect ratio (3): tri sqrt(3) L^2 / (4 A) (longest edge L against the
//     shortest altitude, area A); tet sqrt(2/3) L / h, h = 3 V / (largest
//     face area); every other shape the longest over the shortest edge (a
//     line: over its segments between consecutive nodes). 1 for the ideal
//     element; a zero denominator gives 1e30.
//   Shape factor (4), tris and tets only (0 for other shapes): tri
//     4 sqrt(3) A / sum(l^2); tet 12 (3 |V|)^(2/3) / sum(l^2), negative for
//     an inverted tet. 1 for the equilateral element, 0 for a flat one.
//   Shortest edge (6) and longest edge (7): the element's edges between
//     corner nodes (a line: its end nodes; 0 for a point).
//
// Analysis checks (gme_SolverQualityType, per element):
//   point elements are not supported (no check applies to them);
//   error (3): a line of zero length; a face or solid element whose
//     distortion is at or below 1e-6 (inverted, or of zero area or volume);
//   warning (2): a face or solid element whose distortion is below 0.2;
//     with the first flag also an aspect ratio above 10; with the second a
//     minimum face angle below 10 or a maximum above 160 degrees;
//   pass (1) otherwise.
// The angles and the distortion of hexahedra, wedges and tetrahedra are
// worked four corners at a time where the processor has AVX2, two at a
// time otherwise (or when the environment sets "TREVLIN_MESH_QUALITY_SSE2"
// to 1); both give the formulas above bit for bit.
// The quality criteria are numbered as gme_MQMType; 5 (the analysis checks),
// 8 and 9 (stable time and frequency, computed from sections and materials
// elsewhere) and 10 (nothing) are not measured here and read 0.
#include "shp_Topology.h"

enum gme_MQMType {
  gme_MQM_Distortion = 0,
  gme_MQM_MinAngle = 1,
  gme_MQM_MaxAngle = 2,
  gme_MQM_AspectRatio = 3,
  gme_MQM_ShapeFactor = 4,
  gme_MQM_SolverChecks = 5,
  gme_MQM_ShortestEdge = 6,
  gme_MQM_LongestEdge = 7,
  gme_MQM_TimeIncrement = 8,
  gme_MQM_MaxFrequency = 9,
  gme_MQM_None = 10
};

enum gme_SolverQualityType { gme_SQ_None = 0, gme_SQ_Pass = 1, gme_SQ_Warning = 2, gme_SQ_Error = 3 };

// Thresholds of the analysis checks.
constexpr double gme_CHECK_ERROR_DISTORTION = 1e-6;
constexpr double gme_CHECK_WARNING_DISTORTION = 0.2;
constexpr double gme_CHECK_WARNING_ASPECT = 10.0;
constexpr double gme_CHECK_WARNING_MIN_ANGLE = 10.0;
constexpr double gme_CHECK_WARNING_MAX_ANGLE = 160.0;

// One criterion of one element given its nodes' coordinates (xyz[i] the
// element's i-th node).
double gme_ElementQuality(shp_Topology const& type, double const* const* xyz, gme_MQMType criterion);
// The six metrics of one element: minimum angle, maximum angle, aspect
// ratio, shape factor, shortest edge, longest edge.
void gme_ElementQualityMetrics(shp_Topology const& type, double const* const* xyz, double metrics[6]);
// The analysis check of one element; gme_SQ_None for a point.
gme_SolverQualityType gme_ElementSolverCheck(shp_Topology const& type, double const* const* xyz, bool aspectCheck,
                                             bool angleCheck);
