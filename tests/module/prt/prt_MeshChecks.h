#pragma once
// Measures of mesh elements for the orphan-mesh tests: the signed volume of
// a solid element and the signed area of a quadrilateral in z = 0.
#include "bme_Mesh.h"

// The divergence theorem over the element's faces, each face a fan of
// triangles about its centroid (the catalogue's faces turn their
// right-hand normals inwards in an element of positive orientation).
inline double tst_SignedVolume(bme_Mesh const& mesh, int element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  shp_Topology const& t = data.Topology(element);
  int const* nodes = data.Connectivity(element);
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double volume = 0.0;
  for (int f = 0; f < t.NumFaces(); ++f) {
    int n = t.NumFaceCorners(f);
    unsigned char const* local = t.FaceNodes(f);
    double c[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k)
      for (int d = 0; d < 3; ++d) c[d] += nd.Coords(nodes[local[k]])[d] / n;
    for (int k = 0; k < n; ++k) {
      double const* a = nd.Coords(nodes[local[k]]);
      double const* b = nd.Coords(nodes[local[(k + 1) % n]]);
      volume += (c[0] * (a[1] * b[2] - a[2] * b[1]) - c[1] * (a[0] * b[2] - a[2] * b[0]) +
                 c[2] * (a[0] * b[1] - a[1] * b[0])) / 6.0;
    }
  }
  return -volume;
}

// The shoelace area of the element's four corners in the x-y plane.
inline double tst_SignedArea(bme_Mesh const& mesh, int element) {
  int const* q = mesh.ConstGetElementData().Connectivity(element);
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double area = 0.0;
  for (int k = 0; k < 4; ++k) {
    double const* a = nd.Coords(q[k]);
    double const* b = nd.Coords(q[(k + 1) % 4]);
    area += (a[0] * b[1] - a[1] * b[0]) / 2.0;
  }
  return area;
}
