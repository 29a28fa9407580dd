#pragma once
// Queries that read the technique of an entity's regions: whether and how
// the user's sweep path steers it, whether it could sweep another way, and
// whether a coedge bounds freely meshed elements.
#include "cax_MeshControls.h"
#include "gml_GeometricComponent.h"

// Whether the user's sweep-path property can steer the entity's mesh: false
// without the property; a cell unless its revolve region touches the axis
// along that path (hex-dominated topology excepted); a face with an active
// region that is not a revolve with a single path side (quad-dominated
// topology excepted).
bool mms_IsSweepPathPropApplicable(gml_GeometricComponent const* entity, cax_MeshTopology topology);
// The path coedge a swept region of the entity uses; false (coedge null)
// when there is none. A face whose active region is neither swept nor
// revolved tries one of each (deleted again).
bool mms_GetSweepPath(gml_GeometricComponent const* entity, gml_CoedgeGI const*& coedge, bool& sameDirection,
                      cax_MeshTopology topology);
// Whether the entity could also be meshed with another sweep direction: a
// cell with a structured hexahedron region (active or not), a sweepable
// cell that also revolves, whose sweeps do not share end faces or whose
// side faces could be sources; a face a trial face sweep accepts. The
// entity's regions are left as they were.
bool mms_MultiWaySweepRgn(gml_GeometricComponent const* entity, bool allowDegenerate);
// Whether the coedge bounds freely meshed elements: on a shell face, free
// triangles or quad morph without the mapped alternative; otherwise a free
// tetrahedral cell beside the face (front first) that does not map it.
bool mms_CoedgeBoundFreeTriTetAF(gml_CoedgeGI const* coedge);
