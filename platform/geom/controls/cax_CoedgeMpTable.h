#pragma once
// A midpoint record: where a side (or an edge chain of a cell) is cut for
// midpoint subdivision, written by the mesh regions from the seeds and read
// by the geometry side by its fields.
class gml_CoedgeGI;

struct cax_CoedgeMpTable {
  // The coedge that holds the midpoint.
  gml_CoedgeGI const* coedge = nullptr;
  // Curve parameter of the midpoint on that coedge (one of its seeds).
  double parameter = 0.0;
  // Position of the midpoint along the side as a fraction of its elements.
  double fraction = 0.0;
  // Elements along the cut from the midpoint: for a face, the coedge's own
  // radial division number; for a cell, the division number of the face
  // across the edge.
  double crossDivNo = 0.0;
  // For a cell, the division number of the coedge's own face; 0 for a face.
  double ownDivNo = 0.0;
};
