#include "mms_DiscreteFromPicks.h"

#include <unordered_set>

#include "bme_FEMList.h"
#include "gme_ElementRemoval.h"
#include "gme_MeshHits.h"
#include "gml_ScopedGCBitVect.h"
#include "mms_ElemTypeAttribs.h"
#include "mms_MeshOrderConvertor.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_ReinforcementBuilder.h"
#include "mms_Utils.h"
#include "msh_DiscreteEntityBuilder.h"

namespace {
// The element edges of the element-edge hits ((element * 8 + face) * 4 + edge).
void ElemEdgesFromHits(gdy_CompositeHitSet const& hits, bme_FEMEdgeList& edges) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (!hit || hit->Kind() != gdy_ELEMEDGE_HIT) continue;
    for (int n : hit->Numbers())
      if (n >= 0) edges.AddEdge(unsigned(n) / 32u, (unsigned(n) / 4u) % 8u, unsigned(n) % 4u);
  }
}

bool CountsForFace(msh_Mesh const* mesh, gml_CellGI const* cell) {
  return cell && mesh->IsMeshed(cell, false) && mms_GetMeshTechnique(cell) == 6;
}

// Edges count by their edge: a coedge stands for its edge.
gml_EdgeGI const* EdgeOf(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Edge();
  return gml_Cast<gml_EdgeGI>(gc);
}
}  // namespace

void mms_BuildDiscreteVertex(gml_VertexGI const* vertex, msh_Mesh* mesh, unsigned node) {
  msh_EditDiscreteEntity(vertex, mesh, node);
}

void mms_BuildDiscreteCoedge(ftr_PrimaryObject const* part, int identifier, gml_CoedgeGI const* coedge, msh_Mesh* mesh,
                             gdy_CompositeHitSet const& picks) {
  if (!mesh || !coedge) return;
  bme_FEMEdgeList edges(mesh);
  ElemEdgesFromHits(picks, edges);
  std::vector<gml_GeometricComponent const*> changed;
  msh_DiscreteEntityBuilder(mesh).BuildDiscreteCoedge(coedge, edges, changed, true);
  if (!changed.empty()) mms_RebuildReinforcements(part, identifier, mesh, changed);
}

void mms_BuildDiscreteFace(ftr_PrimaryObject const* part, int identifier, gml_FaceGI const* face, msh_Mesh* mesh,
                           gdy_CompositeHitSet const& picks) {
  if (!mesh || !face) return;
  bme_FEMFaceList faces(mesh);
  gme_GetElemFacesFromHits(picks, faces);
  gml_CellGI const* front = face->PtrFrontCell();
  gml_CellGI const* back = face->PtrBackCell();
  bool const useFront = CountsForFace(mesh, front), useBack = CountsForFace(mesh, back);
  gml_CellGI const* cell = nullptr;
  if (useFront && useBack) cell = front->GetGCIndex() <= back->GetGCIndex() ? front : back;
  else if (useFront) cell = front;
  else if (useBack) cell = back;
  std::vector<gml_GeometricComponent const*> changed;
  msh_DiscreteEntityBuilder(mesh).BuildDiscreteFace(face, cell, faces, changed, true);
  // A changed edge brings its partner coedges along.
  std::size_t const count = changed.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto const* coedge = gml_Cast<gml_CoedgeGI>(changed[i]);
    for (gml_CoedgeGI const* p = coedge ? coedge->Partner() : nullptr; p && p != coedge; p = p->Partner())
      changed.push_back(p);
  }
  mms_RebuildReinforcements(part, identifier, mesh, changed);
}

void mms_RebuildReinforcements(ftr_PrimaryObject const* part, int identifier, msh_Mesh* mesh,
                               std::vector<gml_GeometricComponent const*> const& changed) {
  if (!mesh) return;
  gml_ScopedGCBitVect reinforced;
  mms_GetReinforcementGCs(part, unsigned(identifier), reinforced);
  if (reinforced.IsEmpty()) return;

  // Faces and edges (by index) that carry a reinforcement record.
  std::unordered_set<int> faceSet, edgeSet;
  gme_ReinforcementData const* data = mesh->GetReinforcements();
  for (int i = 0; data && i < data->NumReinforcementRecords(); ++i) {
    auto const* r = dynamic_cast<msh_Reinforcement const*>(&data->GetReinforcement(i));
    if (!r) continue;
    if (auto const* f = gml_Cast<gml_FaceGI>(r->Component())) faceSet.insert(f->GetGCIndex());
    else if (gml_EdgeGI const* e = EdgeOf(r->Component())) edgeSet.insert(e->GetGCIndex());
  }
  // A component counts as changed when it or (for an edge) one of its
  // coedges is in the list.
  std::unordered_set<gml_GeometricComponent const*> changedSet;
  for (gml_GeometricComponent const* gc : changed) {
    changedSet.insert(gc);
    if (gml_EdgeGI const* e = EdgeOf(gc)) changedSet.insert(e);
  }

  std::vector<std::pair<gml_GeometricComponent const*, unsigned>> rebuild;
  omi_BlkBitVect oldElements;
  bool anyOld = false;
  gml_ScopedGCBitVectTrav trav(reinforced);
  gml_GeometricComponent const* gc = nullptr;
  unsigned scope = 0;
  for (bool more = trav.First(gc, scope); more; more = trav.Next(gc, scope)) {
    if (!changedSet.count(gc)) continue;
    bool existed = false;
    gml_FaceGI const* face = gml_Cast<gml_FaceGI>(gc);
    gml_EdgeGI const* edge = face ? nullptr : EdgeOf(gc);
    if (face) existed = faceSet.erase(face->GetGCIndex()) > 0;
    else if (edge) existed = edgeSet.erase(edge->GetGCIndex()) > 0;
    else continue;
    rebuild.emplace_back(gc, scope);
    if (!existed) continue;
    for (int i = 0; data && i < data->NumReinforcementRecords(); ++i) {
      auto const* r = dynamic_cast<msh_Reinforcement const*>(&data->GetReinforcement(i));
      if (!r) continue;
      bool const on = face ? r->Component() == face : EdgeOf(r->Component()) == edge;
      if (!on) continue;
      for (int e : r->Elements()) oldElements.SetBit(uint32_t(e));
      anyOld = anyOld || r->NumElements() > 0;
    }
  }

  // New elements first, then the old ones go.
  gml_ScopedGCBitVect built;
  {
    mms_ReinforcementBuilder builder(mesh);
    for (auto const& p : rebuild)
      if (builder.BuildReinforcements(p.first, p.second, true)) built.Add(p.first, p.second);
  }
  if (anyOld) mms_DeleteElementsAndFreeNodes(mesh, oldElements);
  if (built.IsEmpty()) return;
  mesh->InvalidateMeshData();

  gml_ScopedGCBitVect secondOrder, firstOrderGasket, secondOrderGasket;
  mms_TestSkinOrderMisMatch(built, secondOrder, firstOrderGasket, secondOrderGasket);
  if (!secondOrder.IsEmpty()) mms_MeshOrderConvertor(mesh, secondOrder).ConvertRnfToSecondOrder();
  if (!firstOrderGasket.IsEmpty()) mms_MeshOrderConvertor(mesh, firstOrderGasket).ConvertRegularToGasket(false);
  if (!secondOrderGasket.IsEmpty()) mms_MeshOrderConvertor(mesh, secondOrderGasket).ConvertRegularToGasket(true);

  std::vector<gml_GeometricComponent const*> typed;
  std::unordered_set<gml_GeometricComponent const*> seen;
  gml_ScopedGCBitVectTrav all(built);
  for (bool more = all.First(gc, scope); more; more = all.Next(gc, scope))
    if (seen.insert(gc).second) typed.push_back(gc);
  for (gml_GeometricComponent const* component : typed) mms_SetElemTypeFromAttribs(mesh, component);
}

void mms_NumberKeptIds(omi_BlkBitVect const& set, int count, std::vector<int>& map) {
  if (map.size() < std::size_t(count > 0 ? count : 0)) map.resize(std::size_t(count), -1);
  int next = 0;
  for (int id = 0; id < count; ++id)
    if (!set.Test(uint32_t(id))) map[std::size_t(id)] = next++;
}

void mms_DeleteElementsAndFreeNodes(msh_Mesh* mesh, omi_BlkBitVect const& elements) {
  if (!mesh) return;
  omi_BlkBitVect nodes;
  gme_GetNodesFromElemUnshared(*mesh, elements, nodes);
  std::vector<int> nodeMap(std::size_t(mesh->NumNodes()), -1);
  std::vector<int> elementMap(std::size_t(mesh->NumElements()), -1);
  mms_NumberKeptIds(elements, mesh->NumElements(), elementMap);
  mms_NumberKeptIds(nodes, mesh->NumNodes(), nodeMap);
  mesh->RemoveAndRewireIds(nodeMap, elementMap);
  mesh->ClearQualityEvaluator();
  // One change of the mesh, counted by the caller.
  bme_ElementData& data = mesh->GetElementDataUncounted();
  data.RemoveElements(elements);
  mesh->GetNodeData().Renumber(nodeMap);
  data.UpdateConnectivity(nodeMap);
}
