#include "edtK_HighlightOptions.h"

#include <memory>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"

namespace {
gme_Mesh const* InstanceMesh(int instanceId) {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  return object ? ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), instanceId) : nullptr;
}

// Flags of the entities of one kind in the instance's hits.
std::vector<char> Marked(gdy_CompositeHitSet const& hits, int kind, int instanceId, int count) {
  std::vector<char> marks(std::size_t(count), 0);
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (h->Kind() != kind || h->InstanceId() != instanceId) continue;
    for (int n : h->Numbers())
      if (n >= 0 && n < count) marks[std::size_t(n)] = 1;
  }
  return marks;
}

void HighlightMarked(gdy_GeomEditor* editor, gdy_CompositeHitCTX ctx, int kind, std::vector<char> const& marks,
                     bool on, int level) {
  ctx.kind = kind;
  ctx.representation = gdy_BIT_VECTOR;
  auto hit = std::make_unique<gdy_BitVecCompHit>(ctx);
  for (std::size_t n = 0; n < marks.size(); ++n)
    if (marks[n]) hit->AddHit(int(n));
  gdy_CompositeHitSet set;
  set.AddCompositeHit(std::move(hit));
  editor->HighlightSecondaryHits(set, on, level);
}
}  // namespace

std::vector<char> edtK_NodesInUse(gme_Mesh const& mesh, std::vector<char> const& exceptElements,
                                  bool skipReinforcements) {
  std::vector<char> used(std::size_t(mesh.NumNodes()), 0);
  bme_ElementData const& data = mesh.ConstGetElementData();
  gme_ReinforcementData const* reinforcements = skipReinforcements ? mesh.GetReinforcements() : nullptr;
  for (int e = 0; e < mesh.NumElements(); ++e) {
    if (std::size_t(e) < exceptElements.size() && exceptElements[std::size_t(e)]) continue;
    if (reinforcements && reinforcements->IsReinforcementElement(e)) continue;
    int const* conn = data.Connectivity(e);
    int const n = data.GetClass(e)->NumNodesPerElement();
    for (int k = 0; k < n; ++k)
      if (conn[k] >= 0 && conn[k] < mesh.NumNodes()) used[std::size_t(conn[k])] = 1;
  }
  return used;
}

edtK_NodeDeletion edtK_DeletionOfNodes(gme_Mesh const& mesh, std::vector<char> const& picked) {
  edtK_NodeDeletion out;
  out.attached.assign(std::size_t(mesh.NumElements()), 0);
  // 1 used by attached elements only, 2 used by a staying element.
  std::vector<char>& use = out.orphaned;
  use.assign(std::size_t(mesh.NumNodes()), 0);
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int e = 0; e < mesh.NumElements(); ++e) {
    int const* conn = data.Connectivity(e);
    int const n = data.GetClass(e)->NumNodesPerElement();
    bool hit = false;
    for (int k = 0; k < n; ++k)
      hit |= conn[k] >= 0 && std::size_t(conn[k]) < picked.size() && picked[std::size_t(conn[k])];
    out.attached[std::size_t(e)] = hit;
    char const mark = hit ? 1 : 2;
    for (int k = 0; k < n; ++k)
      if (conn[k] >= 0 && conn[k] < mesh.NumNodes() && use[std::size_t(conn[k])] < mark) use[std::size_t(conn[k])] = mark;
  }
  for (std::size_t n = 0; n < use.size(); ++n) use[n] = use[n] == 1 && !(n < picked.size() && picked[n]);
  return out;
}

bool edtK_HighLightElementOptions::HighlightHook(gdy_CompositeHitSet const& hits, bool on, int level) {
  if (hits.NumCompositeHits() == 0 || level == 6) return true;
  gdy_CompositeHit const* first = hits.GetCompositeHit(0);
  gme_Mesh const* mesh = InstanceMesh(first->InstanceId());
  if (!mesh || !editor_) return false;
  std::vector<char> const picked = Marked(hits, gdy_NODE_HIT, first->InstanceId(), mesh->NumNodes());
  edtK_NodeDeletion const deletion = edtK_DeletionOfNodes(*mesh, picked);
  HighlightMarked(editor_, first->Context(), gdy_ELEMENT_HIT, deletion.attached, on, level);
  HighlightMarked(editor_, first->Context(), gdy_NODE_HIT, deletion.orphaned, on, 2);
  return true;
}

bool edtK_DeleteElementOpts::HighlightHook(gdy_CompositeHitSet const& hits, bool on, int level) {
  if (hits.NumCompositeHits() == 0 || level == 6) return true;
  gdy_CompositeHit const* first = hits.GetCompositeHit(0);
  gme_Mesh const* mesh = InstanceMesh(first->InstanceId());
  if (!mesh || !editor_) return false;
  std::vector<char> const picked = Marked(hits, gdy_ELEMENT_HIT, first->InstanceId(), mesh->NumElements());
  std::vector<char> const used = edtK_NodesInUse(*mesh, std::vector<char>(), true);
  std::vector<char> const still = edtK_NodesInUse(*mesh, picked, true);
  std::vector<char> lost(used.size(), 0);
  for (std::size_t n = 0; n < used.size(); ++n) lost[n] = used[n] && !still[n];
  HighlightMarked(editor_, first->Context(), gdy_NODE_HIT, lost, on, level);
  return true;
}
