#include "mms_DiscreteBuilders.h"

#include <algorithm>
#include <memory>

#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "gml_GeometricComponent.h"

namespace {

// Wedge edges and faces (1-based connectivity positions).
int const wedgeEdges[9][2] = {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}};

struct WedgeFace {
  int number;
  int count;
  int nodes[4];
};
// In the order they are tested: the first fully marked set wins.
WedgeFace const wedgeFaces[] = {
    {4, 4, {2, 3, 6, 5}}, {5, 4, {1, 3, 6, 4}}, {3, 4, {1, 2, 5, 4}}, {1, 3, {1, 2, 3, 0}}, {2, 3, {4, 5, 6, 0}}};

std::vector<int> NodesOf(bme_FEMNodeList const& list) {
  std::vector<int> nodes;
  bme_FEMNodeListTrav trav(list);
  unsigned n = 0;
  for (bool more = trav.First(n); more; more = trav.Next(n)) nodes.push_back(int(n));
  return nodes;
}

// Renumbers copied element ids when the combined mesh has exactly two classes.
void RenumberForCombined(std::vector<int>& ids, msh_Mesh const* source, msh_Mesh const* combined) {
  if (!combined || combined->NumElementClasses() != 2 || ids.empty()) return;
  int const perLayer = source->NumElements();
  int const kept = source->NumElementClasses() > 0 ? source->GetElementClass(0).NumElements() : 0;
  int const base = combined->GetElementClass(0).NumElements();
  if (perLayer <= 0) return;
  mms_RenumberLayerNodes(ids.data(), int(ids.size()), base, perLayer, kept);
}

}  // namespace

void mms_RenumberLayerNodes(int* ids, int count, int base, int perLayer, int keptPerLayer) {
  if (!ids || perLayer <= 0) return;
  for (int i = 0; i < count; ++i) {
    int const d = ids[i];
    int const l = d / perLayer, r = d % perLayer;
    ids[i] = r < keptPerLayer ? l * keptPerLayer + r : base + l * (perLayer - keptPerLayer) + (r - keptPerLayer);
  }
}

void mms_CopyDiscreteVertices(msh_Mesh const* source, msh_DVertexArray* target) {
  if (!source || !source->Dvl() || !target) return;
  for (int i = 0; i < source->Dvl()->NumDEntities(); ++i)
    target->Append(std::make_unique<msh_DVertex>(source->Dvl()->Get(i)));
}

void mms_MergeMappedDiscreteVertices(msh_Mesh const* source, std::vector<int> const& nodeMap,
                                     msh_DVertexArray* target) {
  if (!source || !source->Dvl() || !target) return;
  for (int i = 0; i < source->Dvl()->NumDEntities(); ++i) {
    msh_DVertex const& v = source->Dvl()->Get(i);
    bool present = false;
    for (int j = 0; j < target->NumDEntities() && !present; ++j) present = target->Get(j).GVertex() == v.GVertex();
    if (present || v.NodeIndex() < 0 || std::size_t(v.NodeIndex()) >= nodeMap.size()) continue;
    target->Append(std::make_unique<msh_DVertex>(nodeMap[std::size_t(v.NodeIndex())], v.GVertex()));
  }
}

void mms_AppendMappedDiscreteVertices(msh_Mesh const* source, msh_Mesh const* base, std::vector<int> const& nodeMap,
                                      msh_DVertexArray* target) {
  if (!source || !source->Dvl() || !target) return;
  int const baseNodes = base ? base->NumNodes() : 0;
  for (int i = 0; i < source->Dvl()->NumDEntities(); ++i) {
    msh_DVertex const& v = source->Dvl()->Get(i);
    if (v.NodeIndex() < 0 || std::size_t(v.NodeIndex()) >= nodeMap.size()) continue;
    int const mapped = nodeMap[std::size_t(v.NodeIndex())];
    if (mapped >= baseNodes) target->Append(std::make_unique<msh_DVertex>(mapped, v.GVertex()));
  }
}

void mms_BuildDiscreteCell(gml_CellGI const* cell, msh_Mesh3D* mesh) {
  if (!mesh) return;
  auto cells = std::make_unique<msh_DCellArray>();
  msh_DCell* c = cells->Append(std::make_unique<msh_DCell>(cell));
  c->Elements().resize(std::size_t(mesh->NumElements()));
  for (int e = 0; e < mesh->NumElements(); ++e) c->Elements()[std::size_t(e)] = e;
  mesh->SetDcl(std::move(cells));
}

int mms_CollectElemFacesOnNodes(bme_Mesh const* mesh, bme_FEMNodeList const& nodes, std::vector<int>& elements,
                                std::vector<unsigned char>& faceCodes) {
  bme_FEMFaceList faces(mesh);
  faces.SetFromNodeList(nodes);
  bme_ElementData const& data = mesh->ConstGetElementData();
  bme_FEMFaceListTrav trav(faces);
  ElementFaceEdge f;
  int count = 0;
  for (bool more = trav.First(f); more; more = trav.Next(f)) {
    int const e = int(f.Element());
    shp_Topology const& t = data.Topology(e);
    int const* conn = data.Connectivity(e);
    unsigned char const* local = t.FaceNodes(int(f.Face()));
    bool all = true;
    for (int k = 0; k < t.NumFaceNodes(int(f.Face())) && all; ++k) all = nodes.HasNode(unsigned(conn[local[k]]));
    if (!all) continue;
    elements.push_back(e);
    faceCodes.push_back((unsigned char)(f.Face() + 1));
    ++count;
  }
  return count;
}

void mms_BuildDiscreteFacesFromNodeLists(gml_CellGI const* cell, msh_Mesh const* reference, bme_Mesh const* mesh,
                                         std::vector<bme_FEMNodeList const*> const& nodeSets,
                                         msh_DFaceArray* target) {
  if (!reference || !reference->Dfl() || !mesh || !target) return;
  for (int k = 0; k < reference->Dfl()->NumDEntities() && std::size_t(k) < nodeSets.size(); ++k) {
    if (!nodeSets[std::size_t(k)]) continue;
    msh_DFace const& ref = reference->Dfl()->Get(k);
    auto face = std::make_unique<msh_DFace>(ref.GFace());
    face->SetGCell(cell);
    // The node array takes its size from the node set itself, so a set
    // larger than the reference face cannot overrun it.
    face->Nodes() = NodesOf(*nodeSets[std::size_t(k)]);
    mms_CollectElemFacesOnNodes(mesh, *nodeSets[std::size_t(k)], face->Elements(), face->FaceCodes());
    target->Append(std::move(face));
  }
}

void mms_BuildDiscreteFaceOfLayer(gml_CellGI const* cell, gml_FaceGI const* gface, int count, bme_Mesh const* mesh,
                                  int layer, msh_DFaceArray* target) {
  if (!mesh || !target || count <= 0) return;
  bme_FEMNodeList nodes(mesh);
  auto face = std::make_unique<msh_DFace>(gface);
  face->SetGCell(cell);
  for (int i = 0; i < count; ++i) {
    int const n = layer * count + i;
    face->Nodes().push_back(n);
    nodes.AddNode(unsigned(n));
  }
  mms_CollectElemFacesOnNodes(mesh, nodes, face->Elements(), face->FaceCodes());
  target->Append(std::move(face));
}

void mms_CopyDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source, msh_Mesh const* combined) {
  if (!target || !source || !source->Dcel()) return;
  for (int i = 0; i < source->Dcel()->NumDEntities(); ++i) {
    auto c = std::make_unique<msh_DCoedge>(source->Dcel()->Get(i));
    RenumberForCombined(c->Elements(), source, combined);
    if (combined) c->ResetEdgeCodes(combined->ConstGetElementData());
    target->Append(std::move(c));
  }
}

void mms_CopyDiscreteFacesAsCellBoundary(gml_CellGI const* cell, msh_Mesh const* source, msh_Mesh const* combined,
                                         msh_DFaceArray* target) {
  if (!target || !source || !source->Dfl()) return;
  for (int i = 0; i < source->Dfl()->NumDEntities(); ++i) {
    auto f = std::make_unique<msh_DFace>(source->Dfl()->Get(i));
    f->SetGCell(cell);
    f->SetBoundary(true);
    f->SetPreview(false);
    f->FaceCodes().assign(f->Elements().size(), 1);
    RenumberForCombined(f->Elements(), source, combined);
    target->Append(std::move(f));
  }
}

void mms_SetWedgeFaceNumbers(msh_Mesh* mesh, msh_DFaceArray* faces) {
  if (!mesh || !faces) return;
  bme_ElementData const& data = mesh->ConstGetElementData();
  std::vector<unsigned char> marks(std::size_t(mesh->NumNodes()), 0);
  for (int i = 0; i < faces->NumDEntities(); ++i) {
    msh_DFace& face = faces->Get(i);
    std::fill(marks.begin(), marks.end(), 0);
    for (int n : face.Nodes())
      if (n >= 0 && std::size_t(n) < marks.size()) marks[std::size_t(n)] = 1;
    if (face.FaceCodes().size() < face.Elements().size()) face.FaceCodes().resize(face.Elements().size(), 0);
    for (std::size_t k = 0; k < face.Elements().size(); ++k) {
      int const e = face.Elements()[k];
      if (e < 0 || e >= data.NumElements() || data.GetClass(e)->NumNodesPerElement() != 6) continue;
      int const* conn = data.Connectivity(e);
      for (WedgeFace const& wf : wedgeFaces) {
        bool all = true;
        for (int j = 0; j < wf.count && all; ++j) all = marks[std::size_t(conn[wf.nodes[j] - 1])] != 0;
        if (all) {
          face.FaceCodes()[k] = (unsigned char)wf.number;
          break;
        }
      }
    }
  }
}

signed char mms_GetWedgeEdgeNumber(msh_Mesh const* mesh, int element, int a, int b) {
  if (!mesh || element < 0 || element >= mesh->NumElements()) return 0;
  bme_ElementData const& data = mesh->ConstGetElementData();
  if (data.GetClass(element)->NumNodesPerElement() != 6) return 1;
  int const* conn = data.Connectivity(element);
  for (int k = 0; k < 9; ++k) {
    int const p = conn[wedgeEdges[k][0] - 1], q = conn[wedgeEdges[k][1] - 1];
    if ((p == a && q == b) || (p == b && q == a)) return (signed char)(k + 1);
  }
  // Two nodes of no common edge: 0, never a valid edge number.
  return 0;
}

bool mms_FindElemEdgeOfNodes(bme_Mesh const* mesh, int a, int b, int& element, signed char& code) {
  element = 0;
  code = 0;
  if (!mesh || a < 0 || b < 0 || a >= mesh->NumNodes() || b >= mesh->NumNodes()) return false;
  bme_FEMConnect const& inverse = mesh->CreateInverseConnectivity();
  bme_ElementData const& data = mesh->ConstGetElementData();
  int const* around = inverse.ElementsOfNode(a);
  for (int k = 0; k < inverse.NumElementsOfNode(a); ++k) {
    int const e = around[k];
    shp_Topology const& t = data.Topology(e);
    int const* conn = data.Connectivity(e);
    int const n = t.NumNodes();
    if (std::find(conn, conn + n, b) == conn + n) continue;
    element = e;
    gme_BasicElementShape const shape = t.BasicShape();
    if (shape == gme_Hex || shape == gme_Wedge)
      for (int edge = 0; edge < t.NumEdges(); ++edge) {
        unsigned char const* en = t.EdgeNodes(edge);
        if (conn[en[0]] == a && conn[en[1]] == b) code = (signed char)(edge + 1);
        if (conn[en[0]] == b && conn[en[1]] == a) code = (signed char)(-(edge + 1));
        if (code) break;
      }
    return true;
  }
  return false;
}

namespace {

bool Marked(gml_CoedgeGI const* c, std::vector<bool> const& marked) {
  int const i = c->GetGCIndex();
  return i >= 0 && std::size_t(i) < marked.size() && marked[std::size_t(i)];
}

bool OnCell(gml_CoedgeGI const* c, gml_CellGI const* cell) {
  gml_FaceGI const* f = c->Face();
  return !cell || (f && (f->PtrFrontCell() == cell || f->PtrBackCell() == cell));
}

int SlotOf(gml_CoedgeGI const* c, std::vector<int> const& faceSlots) {
  gml_FaceGI const* f = c->Face();
  if (!f) return -1;
  int const i = f->GetGCIndex();
  return i >= 0 && std::size_t(i) < faceSlots.size() ? faceSlots[std::size_t(i)] : -1;
}

}  // namespace

bool mms_CoedgeOrPartnerMarked(gml_CellGI const* cell, gml_CoedgeGI const* coedge, std::vector<bool> const& marked) {
  if (!coedge) return false;
  if (Marked(coedge, marked)) return true;
  for (gml_CoedgeGI const* p = coedge->Partner(); p && p != coedge; p = p->Partner())
    if (OnCell(p, cell) && Marked(p, marked)) return true;
  return false;
}

void mms_AppendMappedDiscreteCoedges(gml_CellGI const* cell, msh_Mesh const* source, msh_Mesh const* base,
                                     bme_Mesh const* target, std::vector<int> const& nodeMap,
                                     msh_DCoedgeArray* targetArray, std::vector<int> const& faceSlots) {
  if (!source || !source->Dcel() || !target || !targetArray) return;
  std::vector<bool> marked;
  if (base && base->Dcel())
    for (int i = 0; i < base->Dcel()->NumDEntities(); ++i)
      if (gml_CoedgeGI const* c = base->Dcel()->Get(i).GCoedge()) {
        int const k = c->GetGCIndex();
        if (k < 0) continue;
        if (std::size_t(k) >= marked.size()) marked.resize(std::size_t(k) + 1, false);
        marked[std::size_t(k)] = true;
      }
  for (int i = 0; i < source->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = source->Dcel()->Get(i);
    gml_CoedgeGI const* c = dc.GCoedge();
    if (!c || mms_CoedgeOrPartnerMarked(cell, c, marked)) continue;
    gml_CoedgeGI const* on = c;
    bool reversed = false;
    if (SlotOf(c, faceSlots) == -1) {
      on = nullptr;
      for (gml_CoedgeGI const* p = c->Partner(); p && p != c; p = p->Partner())
        if (SlotOf(p, faceSlots) != -1) {
          on = p;
          break;
        }
      if (!on) continue;
      reversed = on->StartVertex() != c->StartVertex();
    }
    std::vector<int> nodes;
    nodes.reserve(dc.Nodes().size());
    bool mapped = true;
    for (int n : dc.Nodes()) {
      if (n < 0 || std::size_t(n) >= nodeMap.size()) {
        mapped = false;
        break;
      }
      nodes.push_back(nodeMap[std::size_t(n)]);
    }
    if (!mapped || nodes.empty()) continue;
    if (reversed) std::reverse(nodes.begin(), nodes.end());
    std::size_t const segments = nodes.size() - 1;
    std::vector<int> elements(segments, 0);
    std::vector<signed char> codes(segments, 0);
    for (std::size_t k = 0; k < segments; ++k)
      mms_FindElemEdgeOfNodes(target, nodes[k], nodes[k + 1], elements[k], codes[k]);
    auto out = std::make_unique<msh_DCoedge>(on);
    out->SetDataMembers(on, int(nodes.size()), int(segments), nodes.data(), elements.data(), codes.data());
    targetArray->Append(std::move(out));
  }
}
