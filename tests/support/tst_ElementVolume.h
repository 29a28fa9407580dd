#pragma once
// The signed volume of one solid element from its faces' corner fans
// (divergence theorem): positive when the faces, as the element topology
// lists them, turn outward.
#include "bme_ElementData.h"
#include "bme_Mesh.h"
#include "tst_TetVolume.h"

inline double tst_ElementVolume(bme_Mesh const& mesh, int e) {
  bme_ElementData const& el = mesh.ConstGetElementData();
  shp_Topology const& t = el.Topology(e);
  int const* c = el.Connectivity(e);
  double const origin[3] = {0.0, 0.0, 0.0};
  double v = 0.0;
  for (int f = 0; f < t.NumFaces(); ++f) {
    unsigned char const* local = t.FaceNodes(f);
    double const* a = mesh.ConstGetNodeData().Coords(c[local[0]]);
    for (int k = 1; k + 1 < t.NumFaceCorners(f); ++k)
      v += tst_TetVolume6(origin, a, mesh.ConstGetNodeData().Coords(c[local[k]]),
                          mesh.ConstGetNodeData().Coords(c[local[k + 1]]));
  }
  return v / 6.0;
}
