#include "edtK_NodeProjection.h"

#include <vector>

#include "bme_NodeData.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"

int edtK_ProjectNodesOntoMeshNode(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, int key, int node) {
  if (!object) return 0;
  ftr_FeatureList& list = object->GetFeatureList();
  gme_Mesh const* reference = ftr_ConstGetGmeMesh(list, key);
  if (!reference || node < 0 || node >= reference->NumNodes()) return 0;
  gdy_CompositeHit const* first = nullptr;
  for (int h = 0; h < nodes.NumCompositeHits() && !first; ++h)
    if (nodes.GetCompositeHit(h)->Kind() == gdy_NODE_HIT) first = nodes.GetCompositeHit(h);
  if (!first) return 0;
  int const edited = first->InstanceId();
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, edited);
  if (!mesh) return 0;
  // The reference's point in global coordinates, then in the nodes' frame.
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  ftr_Transform const from = rep.GetTransform(key);
  ftr_Transform const to = rep.GetTransform(edited);
  bool const offsets[3] = {false, false, false};
  double const zero[3] = {0, 0, 0};
  double const* r = reference->ConstGetNodeData().Coords(node);
  edtK_MeshEditWork::Point g{};
  for (int i = 0; i < 3; ++i)
    g[std::size_t(i)] = from[std::size_t(i * 4)] * r[0] + from[std::size_t(i * 4 + 1)] * r[1] +
                        from[std::size_t(i * 4 + 2)] * r[2] + from[std::size_t(i * 4 + 3)];
  // Absolute values through the nodes' placement give the point in their frame.
  edtK_MeshEditWork::Point const target = edtK_MeshEditWork::ComputeNodeCoordinates(zero, 3, g, offsets, &to);
  std::vector<int> moved;
  for (int h = 0; h < nodes.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *nodes.GetCompositeHit(h);
    if (hit.Kind() != gdy_NODE_HIT || hit.InstanceId() != edited) continue;
    for (int n : hit.Numbers())
      if (n >= 0 && n < mesh->NumNodes()) moved.push_back(n);
  }
  if (moved.empty()) return 0;
  std::vector<edtK_MeshEditWork::Point> targets(moved.size(), target);
  edtK_MeshEditWork work(&list);
  return work.SetNodeCoordinates(edited, moved, targets, false) ? int(moved.size()) : 0;
}
