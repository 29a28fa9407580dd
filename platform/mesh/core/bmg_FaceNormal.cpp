#include "bmg_FaceNormal.h"

#include <cmath>

#include "bme_ElementData.h"
#include "bme_Mesh.h"
#include "bme_NodeData.h"

bool bmg_GetFaceNormal(bme_Mesh const& mesh, unsigned element, unsigned face, float (&normal)[3]) {
  if (element >= unsigned(mesh.NumElements())) return false;
  int index = 0;
  bme_ElementClass const* cls = mesh.GetClassAndIndex(int(element), index);
  if (!cls || int(face) >= cls->Topology().NumFaces()) return false;
  shp_Topology const& top = cls->Topology();
  int const* nodes = cls->Connectivity(index);
  unsigned char const* local = top.FaceNodes(int(face));
  int const corners = top.NumFaceCorners(int(face));
  if (corners < 3) return false;
  bme_NodeData const& data = mesh.ConstGetNodeData();
  double n[3] = {0, 0, 0};
  for (int i = 0; i < corners; ++i) {
    double const* a = data.Coords(nodes[local[i]]);
    double const* b = data.Coords(nodes[local[(i + 1) % corners]]);
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) normal[k] = len > 0 ? float(n[k] / len) : 0.0f;
  return true;
}
