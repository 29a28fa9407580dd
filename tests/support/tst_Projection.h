#pragma once
// A host's pair of projection callbacks for the attachment features, on
// OpenCASCADE: rays through the target faces with IntCurvesFace_ShapeIntersector,
// closest points with BRepExtrema_DistShapeShape, and for element faces of
// meshes a ray-triangle and closest-point search through a bounding-volume
// tree over the faces' triangles (quadrilaterals split in two).
//
// The callbacks give one record per query point, a null entry for a point
// that lands nowhere. The host keeps the records until tst_ReleaseProjections.
#include "prtF_AttachmentUtils.h"

// Registers both callbacks (replacing any registered before).
void tst_RegisterProjections();
// Empties both callback slots.
void tst_UnregisterProjections();
// Frees the records the callbacks made.
void tst_ReleaseProjections();
// How often each callback was called since the last release.
int tst_RayCalls();
int tst_ClosestCalls();
