#pragma once
// The regular grid of a swept side mesh: the side's nodes arranged in rows
// that run across the side's quadrilaterals, one row for each node of the
// start edges (the element edges along the source). A row starts at its
// source node and steps, quadrilateral by quadrilateral, over the edge that
// leaves it across the strip, until the strip ends on the far side.
//
// Layer convention (one for every user of the grid): every row holds the
// same number of nodes, layers + 1, node k of a row lying in layer k; the
// number of rows is the number of side nodes in one layer, and rows times
// (layers + 1) is the count of the nodes the grid reaches.
//
// As a crack-tip grid (gme_RegularGrid) it holds rings of element faces
// about a line tip, by the base's ring rule.
#include <vector>

#include "cow_List.h"
#include "gme_RegularGrid.h"

class bme_Mesh;
class bme_FEMEdgeList;

class gme_RegularGrid2D : public gme_RegularGrid {
public:
  gme_RegularGrid2D() = default;

  // Rings of the element faces about the nodes of the tip edges (the
  // grid's mesh, given by SetMesh).
  bool SetFromElemFaces(bme_FEMFaceList const& faces, bme_FEMEdgeList const& tipEdges);

  // Rows from the start edges (bits element * 32 + face * 4 + edge of the
  // mesh's element edges). False, with no rows, when the edges are not on
  // quadrilaterals, when a walk meets a node twice or steps where another
  // row stepped otherwise, or when the rows differ in length.
  bool SetFromStartElemEdges(bme_Mesh const& mesh, bme_FEMEdgeList const& startEdges);
  // The same from packed start-edge codes.
  bool SetFromStartElemEdges(bme_Mesh const& mesh, std::vector<unsigned> const& codes);

  int NumRows() const { return int(rows_.size()); }
  cow_List<unsigned> const& Row(int i) const { return rows_[std::size_t(i)]; }
  std::vector<cow_List<unsigned>> const& Rows() const { return rows_; }
  // Element layers between the first and the last node of a row (0 without
  // rows).
  int NumLayers() const { return rows_.empty() ? 0 : int(rows_.front().Length()) - 1; }
  void Clear() { rows_.clear(); }

private:
  std::vector<cow_List<unsigned>> rows_;
};

// The element edge of `element` whose end corners are nodes a and b (either
// order): its canonical face and edge within the face. False when the
// element has no such edge.
bool gme_FindElemEdgeFromEndNodes(bme_Mesh const& mesh, int element, int a, int b, int& face, int& edge);
