#include "gme_ElementEdges.h"

#include <algorithm>
#include <iterator>

#include "bme_FEMConnect.h"
#include "gme_MeshQuality.h"

bool gme_ClassIsSecondOrder(bme_ElementClass const& cls) { return cls.Order() == 2; }

bool gme_GetMidNodeOnEdge(bme_ElementClass const& cls, int index, int face, int edge, int& mid) {
  shp_Topology const& t = cls.Topology();
  if (index < 0 || index >= cls.NumElements() || face < 0 || face >= t.NumFaces() || edge < 0 ||
      edge >= t.NumFaceEdges(face))
    return false;
  int nodes[3];
  if (t.EdgeConnectivity(cls.Connectivity(index), face, edge, nodes) < 3) return false;
  mid = nodes[2];
  return true;
}

bool gme_GetNodesOnElemFace(shp_Topology const& shape, int const* connectivity, int face, std::vector<int>& list) {
  if (face < 0 || face >= shape.NumFaces()) return false;
  unsigned char const* local = shape.FaceNodes(face);
  list.clear();
  for (int k = 0; k < shape.NumFaceNodes(face); ++k) list.push_back(connectivity[local[k]]);
  return true;
}

bool msh_GetElemEdgeNodes(bme_Mesh const& mesh, int element, int edge, int& a, int& b, int& mid, bool& noMid) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (element < 0 || element >= data.NumElements()) return false;
  shp_Topology const& t = data.Topology(element);
  if (edge < 0 || edge >= t.NumEdges()) return false;
  int const* c = data.Connectivity(element);
  unsigned char const* local = t.EdgeNodes(edge);
  a = c[local[0]];
  b = c[local[1]];
  noMid = t.NumEdgeNodes() < 3;
  mid = noMid ? -1 : c[local[2]];
  return true;
}

bool gme_GetElemEdgeEndNodes(bme_Mesh const& mesh, ElementFaceEdge edge, int& first, int& last) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const element = int(edge.Element());
  if (element >= data.NumElements()) return false;
  shp_Topology const& t = data.Topology(element);
  int const face = int(edge.Face()), side = int(edge.Edge());
  if (face >= t.NumFaces() || side >= t.NumFaceEdges(face)) return false;
  int nodes[3];
  int const count = t.EdgeConnectivity(data.Connectivity(element), face, side, nodes);
  if (count < 2) return false;
  // Face edges list their two corners first, the mid node after them.
  first = nodes[0];
  last = nodes[1];
  return true;
}

void gme_GetElemIdsFromNodes(bme_Mesh const& mesh, int node1, int node2, std::vector<int>& out) {
  out.clear();
  if (node1 < 0 || node2 < 0 || node1 >= mesh.NumNodes() || node2 >= mesh.NumNodes()) return;
  bme_FEMConnect const& connect = mesh.GetInverseConnectivity();
  int const* a = connect.ElementsOfNode(node1);
  int const* b = connect.ElementsOfNode(node2);
  std::set_intersection(a, a + connect.NumElementsOfNode(node1), b, b + connect.NumElementsOfNode(node2),
                        std::back_inserter(out));
}

bool gme_ElementIsInverted(bme_Mesh const& mesh, int element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (element < 0 || element >= data.NumElements()) return false;
  return gme_ElementIsInverted(data.Topology(element), mesh.ConstGetNodeData(), data.Connectivity(element));
}

bool gme_ElementIsInverted(shp_Topology const& t, bme_NodeData const& nodes, int const* c) {
  int const dim = t.Dimension();
  if (t.NumNodes() < 3 && t.NumEdgeNodes() < 3) return false;
  if (dim >= 2) {
    double const* xyz[27];
    for (int k = 0; k < t.NumNodes() && k < 27; ++k) xyz[k] = nodes.Coords(c[k]);
    if (gme_ElementQuality(t, xyz, gme_MQM_Distortion) <= 0.0) return true;
  }
  if (!t.IsSecondOrder()) return false;
  for (int e = 0; e < t.NumEdges(); ++e) {
    unsigned char const* local = t.EdgeNodes(e);
    double const* p = nodes.Coords(c[local[0]]);
    double const* q = nodes.Coords(c[local[1]]);
    double const* m = nodes.Coords(c[local[2]]);
    double chord[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    double const len2 = chord[0] * chord[0] + chord[1] * chord[1] + chord[2] * chord[2];
    if (len2 <= 0.0) return true;
    double const s = ((m[0] - p[0]) * chord[0] + (m[1] - p[1]) * chord[1] + (m[2] - p[2]) * chord[2]) / len2;
    if (s <= 0.25 || s >= 0.75) return true;
  }
  return false;
}
