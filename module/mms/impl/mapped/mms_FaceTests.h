#pragma once
// Face tests of structured meshing: vertex angles, periodicity and seams,
// whether a face can take a mapped mesh and of which shape, corner
// detection and the four sides of a one-loop face, loop smoothness, and
// whether virtual topology stands in the way of a technique.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gml_GeometricComponent.h"
#include "mms_SideCurve.h"

class mms_MRTopRect;

// The angle of the face's material at the start vertex of the coedge, in
// radians (pi on a smooth boundary, pi/2 at the corner of a rectangle).
double mms_GetMaterialAngle(gml_CoedgeGI const* coedge);
// The same at the start of every coedge of the loop, in loop order; the
// loop's sense is found once.
std::vector<double> mms_GetLoopMaterialAngles(gml_LoopGI const* loop);
// The unit tangent of the coedge, in the coedge's direction, at its start
// or its end.
gsl_Vector mms_CoedgeTangent(gml_CoedgeGI const* coedge, bool atStart);
// Periodicity of the face's surface (the periods when asked).
void mms_FacePeriodic(gml_FaceGI const* face, bool& inU, bool& inV, double* uPeriod = nullptr,
                      double* vPeriod = nullptr);
// The surface's own parameter range (infinite for an unbounded plane).
void mms_SurfaceParamRange(gml_FaceGI const* face, gml_Range& u, gml_Range& v);
// True when another coedge of the coedge's edge lies on the same face.
bool mms_IsSeamCoedge(gml_CoedgeGI const* coedge);

bool mms_FaceCanBeMapped(gml_FaceGI const* face, bool allowPeriodic);
// Whether some structured rectangle can be built on the face: one loop
// (twoLoops false; seamed when the loop is closed by a seam) or a ring of
// two loops (twoLoops and seamed true).
bool mms_ClassifyTopRectFace(gml_FaceGI const* face, bool allowSeam, bool& seamed, bool& twoLoops);
// Corners of a one-loop face from the vertex angles: below 120 degrees a
// sharp vertex, below 150 degrees a candidate, above 216 degrees none; four
// corners in loop order, as the start coedges of the four sides. False when
// there are not four.
bool mms_FindFourCornerCoedges(gml_FaceGI const* face, std::vector<gml_CoedgeGI const*>& corners);
// The same with a region's corner angle and largest angle in degrees: a
// vertex turning by more than the corner angle is sharp, by more than half
// of it a candidate, and one turning away by more than the largest angle
// rejects the face (60 and 36 give the limits above). With `reduce` clear,
// more than four candidates reject the face instead of keeping the four
// sharpest.
bool mms_FindFourCornerCoedges(gml_FaceGI const* face, std::vector<gml_CoedgeGI const*>& corners, double cornerAngle,
                               double maxAngle, bool reduce);
// The four sides of a one-loop face cut at its corners (empty when none).
std::vector<mms_SideCurve> mms_GetFourFaceSides(gml_FaceGI const* face);
// A new valid structured rectangle region of the face (not attached), with
// its aspect ratio and opposite-side ratio, or null.
std::unique_ptr<mms_MRTopRect> mms_MakeTopRectForFace(gml_FaceGI const* face, double& aspectRatio,
                                                      double& oppositeSideRatio);
bool mms_FaceHasTwoSmoothLoops(gml_FaceGI const* face, double minAngle, double maxAngle);
bool mms_FaceLoopSmoothBetweenCorners(gml_FaceGI const* face, gml_VertexGI const* const corners[2],
                                      double maxCornerAngle, double minAngle, double maxAngle);

// Parameter grids over a structured face: 11 values in each list (the
// first, nine at tenths, the last), and whether side 0 of the region runs
// along u. Parameters compare within 1% of the surface's range in their
// direction or the given tolerance when larger.
// A four-sided region from its sides 1 and 3 (side 3 read backwards when
// `reversed`). On a cone-family surface (kind 2) the lists may be left
// unfilled when only the direction is found.
bool mms_GetQuadRegionParamGrid(gml_FaceGI const* face, mms_SideCurve const& side1, mms_SideCurve const& side3,
                                bool reversed, cow_List<double>& uList, cow_List<double>& vList, bool& alongU,
                                double tolerance);
// A seamed region from its side 0 and the seam.
bool mms_GetSeamRegionParamGrid(gml_FaceGI const* face, mms_SideCurve const& side0, mms_SideCurve const& seam,
                                cow_List<double>& uList, cow_List<double>& vList, bool& alongU, double tolerance);
// A ring from the starts of its two loops.
bool mms_GetRingRegionParamGrid(gml_FaceGI const* face, mms_SideCurve const& side0, mms_SideCurve const& side1,
                                cow_List<double>& uList, cow_List<double>& vList, bool& alongU);

// Virtual topology: a face is virtual, or has a virtual edge, when the
// model's integrator says so.
bool mms_FaceHasVirtualTopology(gml_FaceGI const* face);
bool mms_CellHasVirtualTopology(gml_CellGI const* cell);
bool mms_AcceptableQuadMAByVT(gml_FaceGI const* face);
bool mms_AcceptableMidPtByVT(gml_FaceGI const* face);
bool mms_AllTechSuppByVT(gml_GeometricComponent const* gc);

// Sweep helpers shared with the swept regions.
bool mms_FaceHasFreeSeamEdge(gml_FaceGI const* face, gml_CellGI const* cell);
gml_CellGI* mms_GetFaceCellByOriginal(gml_FaceGI const* face, gml_GeometricComponent const* originalCell);

// The map corners of a face: the corners of its map-region property as the
// user gave them (unless ignoreMapRegion), else the vertices of its one
// loop where the boundary turns by more than the corner angle (degrees),
// in loop order, the maxCorners sharpest when there are more. Empty for a
// face of several loops without the property.
std::vector<gml_VertexGI const*> mut_GetFaceMapCorners(gml_FaceGI const* face, int maxCorners, double cornerAngle,
                                                       bool ignoreMapRegion);
