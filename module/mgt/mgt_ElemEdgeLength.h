#pragma once
// Sizes of a part's geometry and of its mesh that other tools turn into
// defaults and warnings: the default seed size of parts, the shortest and
// longest element edges, the count, extremes and mean of edge lengths and
// face areas, and whether two sets of components touch. Element edges are
// measured between their corner nodes. Nothing is reported: what cannot be
// measured answers a neutral value (0, or the largest double where a
// minimum over nothing is asked for).
#include "cow_List.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "mgt_Utils.h"

class bme_FEMEdgeList;
class bme_Mesh;
class mgt_MeshPart;
class mgt_MeshPartArray;

// The shortest edge extent of the part clamped between a twentieth and a
// tenth of the longest, to two significant digits; 0 when none is given.
double mgt_GetDefaultPartSeedSize(mgt_MeshPart const& part);
// The mean of the parts' sizes (with `sameOrder`, 0 when they differ by
// half an order of magnitude or more); `smallest` is a thousandth of the
// smallest size (1e-6 when no part gives one).
double mgt_GetDefaultPartSeedSize(mgt_MeshPartArray const& parts, double& smallest, bool sameOrder);

// The shortest edge of the set; 0 for an empty set.
double mgt_GetShortestElemEdge(bme_Mesh const* mesh, bme_FEMEdgeList& edges);
// The shortest of all element edges; 0 and not found without elements.
double mgt_GetShortestElemEdge(bme_Mesh const* mesh, bool& found);
// The shortest edge of the mesh's boundary: every edge of shell, membrane
// and beam elements, and the edges of the free faces of solid elements.
double mgt_GetShortestBoundaryElemEdge(bme_Mesh const* mesh, bool& found);
// Over the entries with elements (their boundary with `boundary`); the
// largest double when no entry has an edge.
double mgt_GetShortestElemEdge(mgt_MeshPartArray const& parts, bool boundary);
// The shortest of the element edges between listed nodes.
double mgt_GetShortestElemEdge(bme_Mesh const* mesh, cow_List<int>& nodes);
// The longest edge of the set; 0 for an empty set.
double mgt_GetLongestElemEdge(bme_Mesh const* mesh, bme_FEMEdgeList& edges);

// Count, minimum, maximum and mean of the lengths of a part's edges (each
// once), of several parts' or of the picked edges; picking nothing leaves
// the outputs as they are.
void mgt_GetEdgesLength(mgt_MeshPart const& part, int& count, double& min, double& max, double& mean);
void mgt_GetEdgesLength(mgt_MeshPartArray const& parts, int& count, double& min, double& max, double& mean);
void mgt_GetEdgesLength(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, int& count, double& min,
                        double& max, double& mean);
// The same of face areas.
void mgt_GetFacesArea(mgt_MeshPart const& part, int& count, double& min, double& max, double& mean);
void mgt_GetFacesArea(mgt_MeshPartArray const& parts, int& count, double& min, double& max, double& mean);
void mgt_GetFacesArea(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, int& count, double& min,
                      double& max, double& mean);

// Some component of `b` touches one of `a`: the same face, a shared edge,
// or a shared vertex (of a face's loops, the start of each loop's first
// coedge). Cells add and test nothing.
bool mgt_GCsIntersect(mgt_GCArray const& a, mgt_GCArray const& b);
