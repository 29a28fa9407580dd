#pragma once
// Test support: runs a solid sweep region through the steps the mesh
// generator drives it through, in the generator's order: validity, the
// derived faces, auto-partition and preparation, then the edge densities
// that seed propagation would set (every path chain the path density, the
// end curves of each side face matched, other edges by element size), the
// propagated path density and the update after it. It is not a mesher:
// it only calls the region's own steps.
#include <string>
#include <vector>

#include "mms_MRBasicSweep2D.h"

struct mms_SweepDriverOptions {
  // Edges off the sweep path get about this element size.
  double elementSize = 0.25;
  // Element layers; 0 takes the region's approximate path density.
  int pathDensity = 0;
  // Faces declared derived before the region is prepared.
  std::vector<gml_FaceGI const*> derivedFaces;
};

// Sets the element count of the edge's density (made when missing) as
// seed propagation does: its propagated count, its seed parameters and
// positions.
void mms_SetPropagatedCount(gml_EdgeGI const* edge, int count);
// Counts for the chain's coedges in proportion to their lengths, at least
// one each, adding up to `total` (when total allows).
std::vector<int> mms_SplitCount(std::vector<double> const& lengths, int total);

// The name of the first step that failed ("IsValid", "AutoPartition",
// "UpdateAfterAutoPartition", "UpdateAfterIntPro"), with an exception's
// text after it; empty when every step ran.
std::string mms_RunSweepSteps(mms_MRBasicSweep2D& region, mms_SweepDriverOptions const& options = {});

// As seed propagation does for the pieces of a split source (the cut of a
// full revolution, the split at the axis): each piece edge on an edge of
// the cell takes that edge's element count, a cut edge one by the size;
// the sides of a three-sided piece get the division numbers of its
// midpoint cuts when its counts allow them.
void mms_SeedAuxPieces(mms_MRBasicSweep2D& region, double size);
