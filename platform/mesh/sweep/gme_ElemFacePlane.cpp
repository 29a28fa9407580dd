#include "gme_ElemFacePlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bme_Mesh.h"

double gme_PolygonPlane(double const* const* corners, int m, double normal[3], double centroid[3]) {
  double n[3] = {0, 0, 0};
  for (int d = 0; d < 3; ++d) centroid[d] = 0.0;
  for (int k = 0; k < m; ++k) {
    double const* p = corners[k];
    double const* q = corners[(k + 1) % m];
    n[0] += (p[1] - q[1]) * (p[2] + q[2]);
    n[1] += (p[2] - q[2]) * (p[0] + q[0]);
    n[2] += (p[0] - q[0]) * (p[1] + q[1]);
    for (int d = 0; d < 3; ++d) centroid[d] += p[d] / m;
  }
  double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int d = 0; d < 3; ++d) normal[d] = len > 0.0 ? n[d] / len : 0.0;
  return len;
}

int gme_ElementFaceCorners(bme_Mesh const& mesh, unsigned element, unsigned face, double const* corners[4]) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  if (int(element) >= ed.NumElements()) return 0;
  shp_Topology const& t = ed.Topology(int(element));
  if (int(face) >= t.NumFaces()) return 0;
  int const m = std::min(t.NumFaceCorners(int(face)), 4);
  unsigned char const* local = t.FaceNodes(int(face));
  int const* conn = ed.Connectivity(int(element));
  for (int k = 0; k < m; ++k) corners[k] = mesh.ConstGetNodeData().Coords(conn[local[k]]);
  return m;
}

bool gme_AreElementFacesCoPlanar(bme_FEMFaceList const& faces, gsl_Point& point, gsl_Vector& normal) {
  bme_Mesh const* mesh = faces.Mesh();
  if (!mesh) return false;
  bool havePlane = false;
  double o[3] = {0, 0, 0}, nrm[3] = {0, 0, 0};
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  std::vector<double> corners;  // every corner, three values each
  bme_FEMFaceListTrav trav(faces);
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f)) {
    double const* c[4];
    int const m = gme_ElementFaceCorners(*mesh, f.Element(), f.Face(), c);
    for (int k = 0; k < m; ++k)
      for (int d = 0; d < 3; ++d) {
        corners.push_back(c[k][d]);
        low[d] = std::min(low[d], c[k][d]);
        high[d] = std::max(high[d], c[k][d]);
      }
    if (havePlane || m < 3) continue;
    double n[3], g[3];
    if (!(gme_PolygonPlane(c, m, n, g) > 0.0)) continue;
    for (int d = 0; d < 3; ++d) {
      nrm[d] = n[d];
      o[d] = g[d];
    }
    havePlane = true;
  }
  if (!havePlane) return false;
  double diag = 0.0;
  for (int d = 0; d < 3; ++d) diag += (high[d] - low[d]) * (high[d] - low[d]);
  double const tolerance = std::max(1e-6 * std::sqrt(diag), 1e-9);
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    double const dist =
        (corners[i] - o[0]) * nrm[0] + (corners[i + 1] - o[1]) * nrm[1] + (corners[i + 2] - o[2]) * nrm[2];
    if (std::abs(dist) > tolerance) return false;
  }
  point = gsl_Point(o[0], o[1], o[2]);
  normal = gsl_Vector(nrm[0], nrm[1], nrm[2]);
  return true;
}
