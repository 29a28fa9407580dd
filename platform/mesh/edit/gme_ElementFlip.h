#pragma once
// The orientation of elements that carry one: the normal of shell and
// membrane elements (and of the line elements of axisymmetric shells), the
// tangent of beams and trusses. Flipping reverses an element's
// connectivity; with a reference element the reference's orientation
// spreads over the selected elements it reaches through shared edges (or,
// for line elements, shared nodes). Conflicting edges are element edges
// that two neighbouring elements run along in the same direction, so that
// their normals disagree.
#include <utility>
#include <vector>

#include "bme_FEMList.h"
#include "bme_Mesh.h"

enum gme_FlipType { gme_FLIP_NORMALS = 1, gme_FLIP_TANGENTS = 2 };

// What a flip did: the selected elements flipped (with a reference: the
// selected elements reached and oriented like it), and whether elements
// fell short because the spread could not reach them.
struct gme_FlipOutcome {
  int flipped = 0;
  bool unreached = false;
};

// Whether the element carries the orientation: normals on two-dimensional
// elements (in an axisymmetric model on line elements too), tangents on
// line elements outside axisymmetric models. False for an index out of
// range.
bool gme_ElementFlippable(bme_Mesh const& mesh, int element, bool axisymmetric, gme_FlipType type);
bool gme_AllElementsFlippable(bme_Mesh const& mesh, std::vector<int> const& elements, bool axisymmetric,
                              gme_FlipType type);
bool gme_AnyElementFlippable(bme_Mesh const& mesh, bool axisymmetric, gme_FlipType type);
bool gme_IsElement2D(bme_Mesh const& mesh, int element);
bool gme_AllElements2D(bme_Mesh const& mesh, std::vector<int> const& elements);
// A two-dimensional element whose normal (its first three corners) points
// along +Z.
bool gme_Element2DNormalZAxis(bme_Mesh const& mesh, int element);
bool gme_Has2DElementsNormalZAxis(bme_Mesh const& mesh, std::vector<int> const& elements);

// Flips each flippable element of the list once.
gme_FlipOutcome gme_FlipElements(bme_Mesh& mesh, std::vector<int> const& elements, bool axisymmetric,
                                 gme_FlipType type);
// Orients the listed elements like the reference (which stays as it is),
// walking from it over the listed flippable elements that share an edge
// (line elements: a node) with one already oriented.
gme_FlipOutcome gme_FlipElements(bme_Mesh& mesh, std::vector<int> const& elements, int reference,
                                 bool axisymmetric, gme_FlipType type);

// The element edges (their two corner nodes, lower first, in increasing
// order) shared by two two-dimensional elements that run along them in the
// same direction. One pass with a counting sort by lower node.
std::vector<std::pair<int, int>> gme_GetEdgesWhereNormalsFlip(bme_Mesh const& mesh);
// The same edges as element edges (element, face 0, corner edge) of their
// first element, added to `edges`; answers how many.
int gme_GetEdgesWhereNormalsFlip(bme_Mesh const& mesh, bme_FEMEdgeList& edges);
