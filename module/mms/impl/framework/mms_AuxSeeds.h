#pragma once
// Seeds of the split faces of the auxiliary model: taken from the edges of
// the face they were split from, completed on the cuts, and carried back to
// the face's edges once seed propagation has fixed them.
#include <vector>

class gml_EdgeGI;
class gml_FaceGI;

// Deletes the densities of the faces' edges.
void mms_ClearSplitSeeds(gml_FaceGI const* const* faces, int count);
// The edges of the faces that lie on an edge of the original model with a
// density share that edge's element count in proportion to their lengths,
// so that their counts add up to it (at least one element each).
void mms_DeriveDensityFromOriginal(gml_FaceGI const* const* faces, int count);
// Gives every edge of the faces still without a density a count of about
// the mean element size of the seeded edges (the part's seed size when
// none is seeded); with `opposite`, a cut of a four-cornered face takes the count of
// its opposite side when that side is one seeded edge. False when no edge
// of the faces had a density to start from.
bool mms_PropagateSplitSeeds(gml_FaceGI const* const* faces, int count, bool opposite);
// Deletes the densities the mesher made (not the user) on the face's edges.
void mms_ClearSystemSeeds(gml_FaceGI const* face);
// Sets on every original edge of the faces' edges the propagated seeds of
// its pieces, at their positions (shared end seeds once); an edge without a
// density gets one, made by the mesher.
void mms_MoveEdgeSeedsToOriginalEdges(gml_FaceGI const* const* faces, int count);
