#pragma once
// The stable-time library: the stable time increment of an explicit
// dynamic analysis, element by element.
//
// For each element: dt = Le / c, times the control value when it is above
// 0 (an increment scale of the element controls; 0 leaves dt as it is).
//
// Wave speed c (material code 100, isotropic: props = E, nu; density rho of
// the element):
//   continuum solids and planar or axisymmetric continuum elements, the
//     dilatational speed sqrt(E (1 - nu) / (rho (1 + nu) (1 - 2 nu)));
//   shells and membranes (continuum shells included),
//     sqrt(E / (rho (1 - nu^2)));
//   beams and trusses, sqrt(E / rho).
// Material code 250 (acoustic medium: props = K, drag) on acoustic types
// ("AC..."): c = sqrt(K / rho).
//
// Characteristic length Le (corner nodes; halved for second-order types):
//   hex and wedge: volume / largest face area (a face's area: half the
//     cross product of its diagonals, or of a triangle's two edges);
//   tet: 3 volume / largest face area, the shortest altitude;
//   quad: area / longest edge; tri: 2 area / longest edge;
//   line: the distance between its end nodes.
// Volumes are signed by the element's node order, the areas of planar
// elements by the z axis; shells and lines have no sign.
//
// Error codes per element (0 a valid result):
//   100 section: a shell or membrane of thickness <= 0, a beam or truss
//       without cross-section area (section value 0 and thickness <= 0);
//   200 material: a code other than 100 and 250 (250 on a non-acoustic
//       type), E, K or rho <= 0, nu outside (-1, 0.5);
//   300 element type: an unknown type, points, pyramids, rigid, heat
//       transfer, cohesive, gasket and infinite acoustic types;
//   400 a volume or area <= 0.
// Arguments: the type name, k nodes per element, n elements, coordinates
// (x, y, z per local node), connectivity (k local nodes per element),
// material code and properties, one density and one thickness per
// element, the control value, the section values (area, two beam values),
// the cohesive values (thickness, out-of-plane value; not used for the
// types treated here), and one result and one error code per element out.
// Returns the number of elements with an error code (0: every result can
// be taken).
int sti_StableTime(char const* type, int k, int n, float const* xyz, int const* connectivity, int materialCode,
                   float const* properties, float const* densities, float const* thicknesses, float control,
                   float* sectionValues, float const* cohesiveValues, float* results, int* errors);
