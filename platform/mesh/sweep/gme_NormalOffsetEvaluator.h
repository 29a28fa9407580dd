#pragma once
// Offset normals of the nodes of picked element faces, as offset meshes
// take them (gme_SweepMeshOffset): a picked face by its side's corners and
// unit normal, and at each corner node the unit average of the normals of
// the picked faces around it.
//
// GetNodeOffsetNormal gives four components (nx, ny, nz, w): that unit
// normal and w = 1 / min over the node's picked faces of (n . n_f), the
// factor by which an offset along n must be stretched so that it keeps its
// distance from every face's plane. w is 1 on a flat surface, 1.41 at a
// right-angled edge, and grows without bound as the faces at the node
// fold back onto each other (1e30 when a face turns away from n or the
// normals cancel). Offset meshes stretch by at most 4, so w above 4 marks
// a node where an offset cannot keep its thickness.
#include <vector>

#include "bme_FEMList.h"

class gme_Mesh;

// A picked face: its side's corners (a solid's face facing away from its
// element; a surface element's face 0 its first side, face 1 the other)
// and unit normal (zero for a degenerate face).
struct gme_OffsetFace {
  int corners[4] = {0, 0, 0, 0};
  int count = 0;
  double normal[3] = {0, 0, 0};
};
// The corner count (3 or 4); 0 for a face of another shape, -1 when the
// element has no such face.
int gme_TakeOffsetFace(gme_Mesh const& mesh, unsigned element, unsigned face, gme_OffsetFace& out);

class gme_NormalOffsetEvaluator {
public:
  // `faces` is read by InitializeOffsetNormals; `unitOnly` leaves w at 1.
  gme_NormalOffsetEvaluator(bme_FEMFaceList const& faces, bool unitOnly);
  // One pass over the faces; faces of other shapes are passed over.
  void InitializeOffsetNormals();
  // The same from faces already taken (gme_TakeOffsetFace) of a mesh of
  // `numNodes` nodes; the face list is not read.
  void InitializeOffsetNormals(std::vector<gme_OffsetFace> const& faces, int numNodes);
  // False for a node of no picked face.
  bool GetNodeOffsetNormal(int node, double (&normal)[4]) const;

private:
  bme_FEMFaceList const& faces_;
  bool unitOnly_;
  std::vector<int> slot_;  // node -> index into normals_, -1 none
  std::vector<double> normals_;  // four per node
};
