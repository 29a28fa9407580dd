#include "gme_NodesRepresent.h"

#include <cstdint>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_Mesh.h"
#include "shp_Topology.h"

namespace {

enum class Kind { Elements, Faces, Edges };

// The local node lists of the element's entities of the kind.
template <class Visit>
void ForEachEntity(shp_Topology const& t, int nodesPerElement, Kind kind, Visit&& visit) {
  static unsigned char const all[27] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                        14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
  switch (kind) {
    case Kind::Elements: visit(0, all, nodesPerElement < 27 ? nodesPerElement : 27); return;
    case Kind::Faces:
      for (int f = 0; f < t.NumFaces(); ++f) visit(f, t.FaceNodes(f), t.NumFaceNodes(f));
      return;
    case Kind::Edges:
      for (int g = 0; g < t.NumEdges(); ++g) visit(g, t.EdgeNodes(g), t.NumEdgeNodes());
      return;
  }
}

// Whether the entities of the kind with every node listed cover the
// listed nodes; their highest element dimension goes to `dimension`.
bool Covers(bme_Mesh const& mesh, bme_FEMNodeList const& nodes, Kind kind, int& dimension) {
  dimension = 0;
  if (nodes.IsEmpty()) return false;
  bme_ElementData const& data = mesh.ConstGetElementData();
  bme_FEMConnect const& connect = mesh.CreateInverseConnectivity();
  int const numNodes = mesh.NumNodes();
  omi_BlkBitVect covered, seen;
  bool inRange = true;
  omi_BlkBitVect const& bits = nodes.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    if (b >= numNodes) {
      inRange = false;
      break;
    }
    int const* around = connect.ElementsOfNode(int(b));
    for (int k = 0; k < connect.NumElementsOfNode(int(b)); ++k) {
      int const e = around[k];
      if (seen.Test(uint32_t(e))) continue;
      seen.SetBit(uint32_t(e));
      shp_Topology const& t = data.Topology(e);
      int const* row = data.Connectivity(e);
      int const count = data.GetClass(e)->NumNodesPerElement();
      ForEachEntity(t, count, kind, [&](int, unsigned char const* local, int n) {
        for (int i = 0; i < n; ++i)
          if (!nodes.HasNode(unsigned(row[local[i]]))) return;
        if (n == 0) return;
        for (int i = 0; i < n; ++i) covered.SetBit(uint32_t(row[local[i]]));
        if (t.Dimension() > dimension) dimension = t.Dimension();
      });
    }
  }
  if (!inRange || dimension == 0) return false;
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1))
    if (!covered.Test(uint32_t(b))) return false;
  return true;
}

}  // namespace

std::unique_ptr<bme_FEMElemList> gme_NodesRepresentElements(bme_Mesh const& mesh, bme_FEMNodeList const& nodes,
                                                             int& dimension) {
  if (!Covers(mesh, nodes, Kind::Elements, dimension)) return nullptr;
  // The elements at the nodes, less those with a node not listed.
  bme_FEMElemList touching(&mesh);
  touching.SetFromNodeList(nodes);
  auto out = std::make_unique<bme_FEMElemList>(&mesh);
  bme_ElementData const& data = mesh.ConstGetElementData();
  omi_BlkBitVect const& bits = touching.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    int const* row = data.Connectivity(int(b));
    int const count = data.GetClass(int(b))->NumNodesPerElement();
    bool all = true;
    for (int i = 0; i < count && all; ++i) all = nodes.HasNode(unsigned(row[i]));
    if (all) out->AddElem(unsigned(b));
  }
  return out;
}

std::unique_ptr<bme_FEMFaceList> gme_NodesRepresentElemFaces(bme_Mesh const& mesh, bme_FEMNodeList const& nodes,
                                                              int& dimension) {
  if (!Covers(mesh, nodes, Kind::Faces, dimension)) return nullptr;
  auto out = std::make_unique<bme_FEMFaceList>(&mesh);
  out->SetFromNodeList(nodes);
  return out;
}

std::unique_ptr<bme_FEMEdgeList> gme_NodesRepresentElemEdges(bme_Mesh const& mesh, bme_FEMNodeList const& nodes,
                                                              int& dimension) {
  if (!Covers(mesh, nodes, Kind::Edges, dimension)) return nullptr;
  auto out = std::make_unique<bme_FEMEdgeList>(&mesh);
  out->SetFromNodeList(nodes);
  return out;
}
