#pragma once
// Searches of a part's geometry for what makes meshing hard: short edges,
// small and sliver faces, faces with sharp corners, redundant, isolated and
// scratch entities, sharp corners and blends of small radius or large turn.
// Each search runs on one mesh-part handle (every entity of its model), on
// an array of handles, or on listed instance components (the edges and
// vertices of each, or the listed faces themselves). Hits are appended to
// the result list, never cleared; an edge is reported once, as the coedge
// through which it was first reached. Nothing here changes the geometry or
// throws of its own.
#include "cow_List.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_InstanceGC.h"

class gml_CoedgeGI;
class gml_FaceGI;
class gml_GeometricComponent;
class gml_VertexGI;
class mgt_MeshPart;
class mgt_MeshPartArray;

using mgt_GCList = cow_List<gml_InstanceGC>;

// Edges shorter than the threshold.
void mgt_GetShortEdges(mgt_MeshPart const& part, double threshold, mgt_GCList& out);
void mgt_GetShortEdges(mgt_MeshPartArray const& parts, double threshold, mgt_GCList& out);
void mgt_GetShortEdges(mgt_GCList const& gcs, double threshold, mgt_GCList& out);
// Faces bounded by an edge shorter than the threshold, each once.
void mgt_GetFacesWithShortEdge(mgt_MeshPart const& part, double threshold, mgt_GCList& out);
void mgt_GetFacesWithShortEdge(mgt_MeshPartArray const& parts, double threshold, mgt_GCList& out);
void mgt_GetFacesWithShortEdge(mgt_GCList const& gcs, double threshold, mgt_GCList& out);
// Faces whose area is not greater than the threshold less the length
// resolution.
void mgt_GetSmallFaces(mgt_MeshPart const& part, double threshold, mgt_GCList& out);
void mgt_GetSmallFaces(mgt_MeshPartArray const& parts, double threshold, mgt_GCList& out);
void mgt_GetSmallFaces(mgt_GCList const& gcs, double threshold, mgt_GCList& out);
// Faces whose aspect ratio exceeds the threshold.
void mgt_GetSliverFaces(mgt_MeshPart const& part, double threshold, mgt_GCList& out);
void mgt_GetSliverFaces(mgt_MeshPartArray const& parts, double threshold, mgt_GCList& out);
void mgt_GetSliverFaces(mgt_GCList const& gcs, double threshold, mgt_GCList& out);
// Faces with a corner sharper than the angle (degrees), or sharper than it
// from outside.
void mgt_GetFacesWithSmallAngles(mgt_MeshPart const& part, double degrees, mgt_GCList& out);
void mgt_GetFacesWithSmallAngles(mgt_MeshPartArray const& parts, double degrees, mgt_GCList& out);
void mgt_GetFacesWithSmallAngles(mgt_GCList const& gcs, double degrees, mgt_GCList& out);
// Vertices between two edges of one curve.
void mgt_GetRedundantVertices(mgt_MeshPart const& part, mgt_GCList& out);
void mgt_GetRedundantVertices(mgt_MeshPartArray const& parts, mgt_GCList& out);
void mgt_GetRedundantVertices(mgt_GCList const& gcs, mgt_GCList& out);
// Vertices on no edge.
void mgt_GetIsolatedVertices(mgt_MeshPart const& part, mgt_GCList& out);
void mgt_GetIsolatedVertices(mgt_MeshPartArray const& parts, mgt_GCList& out);
void mgt_GetIsolatedVertices(mgt_GCList const& gcs, mgt_GCList& out);
// Edges between two faces of one surface.
void mgt_GetRedundantEdges(mgt_MeshPart const& part, mgt_GCList& out);
void mgt_GetRedundantEdges(mgt_MeshPartArray const& parts, mgt_GCList& out);
void mgt_GetRedundantEdges(mgt_GCList const& gcs, mgt_GCList& out);
// Edges that run into a face and back.
void mgt_GetScratchEdges(mgt_MeshPart const& part, mgt_GCList& out);
void mgt_GetScratchEdges(mgt_MeshPartArray const& parts, mgt_GCList& out);
void mgt_GetScratchEdges(mgt_GCList const& gcs, mgt_GCList& out);
// Redundant or isolated vertices, then redundant edges (an edge between
// two faces of one surface, or inside one face).
void mgt_GetRedundantEntities(mgt_MeshPart const& part, mgt_GCList& out);
void mgt_GetRedundantEntities(mgt_MeshPartArray const& parts, mgt_GCList& out);
void mgt_GetRedundantEntities(mgt_GCList const& gcs, mgt_GCList& out);
// Vertices, then edges, where the geometry turns by more than the angle
// (degrees) from running straight or smoothly on.
void mgt_GetSmallCornerEntities(mgt_MeshPart const& part, double degrees, mgt_GCList& out);
void mgt_GetSmallCornerEntities(mgt_MeshPartArray const& parts, double degrees, mgt_GCList& out);
void mgt_GetSmallCornerEntities(mgt_GCList const& gcs, double degrees, mgt_GCList& out);
// Blend faces of radius below the threshold less the length resolution.
void mgt_GetSmallRadiusBlends(mgt_MeshPart const& part, double threshold, mgt_GCList& out);
void mgt_GetSmallRadiusBlends(mgt_MeshPartArray const& parts, double threshold, mgt_GCList& out);
void mgt_GetSmallRadiusBlends(mgt_GCList const& gcs, double threshold, mgt_GCList& out);
// Blend faces turning through more than the angle (degrees) plus the
// angular resolution.
void mgt_GetLargeSubtendAngBlends(mgt_MeshPart const& part, double degrees, mgt_GCList& out);
void mgt_GetLargeSubtendAngBlends(mgt_MeshPartArray const& parts, double degrees, mgt_GCList& out);
void mgt_GetLargeSubtendAngBlends(mgt_GCList const& gcs, double degrees, mgt_GCList& out);

// Measures of the first picked face; false when no face is picked or the
// measure cannot be taken.
bool mgt_GetFaceAspectRatio(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, double& ratio);
// The first picked face is a virtual face combined from others.
bool mgt_CombinedVTFace(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits);
bool mgt_GetBlendRadius(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, double& radius);
// Radians.
bool mgt_GetBlendSubtendAngle(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, double& angle);

// The tests of the searches, on one component.
bool mgt_FaceHasSmallAngle(gml_FaceGI const* face, double degrees);
bool mgt_IsRedundantVertex(gml_VertexGI const* vertex);
bool mgt_IsIsolatedVertex(gml_VertexGI const* vertex);
bool mgt_IsRedundantEdge(gml_CoedgeGI const* coedge);
bool mgt_IsRedundantEntityEdge(gml_CoedgeGI const* coedge);
// The radius of a blend face; a virtual face's is the mean of its members'
// when they agree within 16 per cent of the sum of the largest and the
// smallest.
bool mgt_GetBlendFaceRadius(gml_FaceGI const* face, double& radius);
// Radians; a virtual face must be a consistent blend.
bool mgt_GetBlendFaceSubtendAngle(gml_FaceGI const* face, double& angle);
