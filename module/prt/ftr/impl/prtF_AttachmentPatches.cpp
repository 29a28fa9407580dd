// The patches of the attachment lines: the line ends gathered by the
// connected source or target faces (or element faces) they lie on.
#include <deque>
#include <set>
#include <unordered_map>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gme_Mesh.h"
#include "gml_FaceQueries.h"
#include "prtF_AttachmentLines.h"

class prtF_AttachmentLines::PatchBuilder {
public:
  PatchBuilder(prtF_AttachmentLines& feature, ftr_FeatureList& list) : f_(feature), list_(list) {}

  void Place(bool source, gml_InstanceGC const& face, omu_Varray<int> const& elementFace,
             std::shared_ptr<brp_HitRecord> const& hit) {
    bool onFace = face.Owner() != 0 && face.GC();
    if (!onFace && elementFace.Length() < 4) return;
    PatchKey key = onFace ? PatchKey(0, face.Owner(), uint32_t(face.GC()->GetGCIndex()))
                          : PatchKey(1, elementFace[1], uint32_t(elementFace[2]));
    if (!met_.insert(key).second) {
      if (prtF_AttachmentPatchRec* p = Holder(key))
        if (hit) p->vertexHits.push_back(hit);
      return;
    }
    prtF_AttachmentPatchRec* patch = Holder(key);
    bool made = !patch;
    if (made) patch = Make(source, key, face, elementFace);
    if (hit) patch->vertexHits.push_back(hit);
    if (onFace) GrowFaces(*patch, static_cast<gml_FaceGI const*>(face.GC()));
    else if (made) GrowElementFaces(*patch, unsigned(std::get<2>(key)));
  }

private:
  prtF_AttachmentPatchRec* Holder(PatchKey const& key) const {
    auto it = f_.holders_.find(key);
    return it == f_.holders_.end() ? nullptr : it->second;
  }

  // Marks the face or element face as the patch's; the first patch made
  // that holds it stays its holder.
  void Hold(prtF_AttachmentPatchRec& patch, PatchKey const& key) {
    auto it = f_.holders_.find(key);
    if (it == f_.holders_.end()) f_.holders_.emplace(key, &patch);
    else if (f_.patchOrder_[&patch] < f_.patchOrder_[it->second]) it->second = &patch;
  }

  void JoinFace(prtF_AttachmentPatchRec& patch, gml_InstanceGC const& face) {
    uint32_t index = uint32_t(face.GC()->GetGCIndex());
    patch.faceSet.SetBit(index);
    patch.faces.Append(face);
    Hold(patch, PatchKey(0, patch.id, index));
  }

  void JoinElementFace(prtF_AttachmentPatchRec& patch, int const* quadruple) {
    patch.elementFaceSet.SetBit(uint32_t(quadruple[2]));
    for (int k = 0; k < 4; ++k) patch.elementFaces.Add(quadruple[k]);
    Hold(patch, PatchKey(1, patch.id, uint32_t(quadruple[2])));
  }

  prtF_AttachmentPatchRec* Make(bool source, PatchKey const& key, gml_InstanceGC const& face,
                                omu_Varray<int> const& elementFace) {
    auto patch = std::make_shared<prtF_AttachmentPatchRec>();
    patch->source = source;
    patch->id = std::get<1>(key);
    long order = long(f_.patchOrder_.size());
    f_.patchOrder_[patch.get()] = order;
    if (std::get<0>(key) == 0) {
      KeepModel(*patch, face.Owner());
      JoinFace(*patch, face);
    } else {
      int quadruple[4] = {elementFace[0], elementFace[1], elementFace[2], elementFace[3]};
      JoinElementFace(*patch, quadruple);
    }
    prtF_AttachmentPatchRec* raw = patch.get();
    f_.patches_.emplace(raw->id, std::move(patch));
    return raw;
  }

  void KeepModel(prtF_AttachmentPatchRec& patch, int instance) {
    std::shared_ptr<gml_GeometricModel const> m;
    if (auto const* data = list_.ConstEvaluatedRep().Get<ftr_GeomModelData>(instance, "brp_EvaluatedGeom"))
      m = data->ModelHandle();
    if (m && (patch.models.empty() || patch.models.back() != m)) patch.models.push_back(m);
  }

  // Breadth first over the faces around, as far as the side's faces of the
  // instance reach.
  void GrowFaces(prtF_AttachmentPatchRec& patch, gml_FaceGI const* from) {
    Side const& side = patch.source ? f_.src_ : f_.tgt_;
    auto map = side.faceMap.find(patch.id);
    if (map == side.faceMap.end() || !from->Model()) return;
    gml_GeometricModel const* model = from->Model();
    bool kept = false;
    std::deque<gml_FaceGI const*> queue{from};
    while (!queue.empty()) {
      gml_FaceGI const* face = queue.front();
      queue.pop_front();
      omi_BlkBitVect around;
      gml_GetConnectedFaces(face, around, true);
      for (omi_BlkBitVectTrav t(around); t.More(); t.Next()) {
        uint32_t index = t.Current();
        if (patch.faceSet.Test(index) || !map->second.Test(index)) continue;
        gml_FaceGI* next = model->GetFace(int(index));
        if (!next) continue;
        if (!kept) KeepModel(patch, patch.id);
        kept = true;
        JoinFace(patch, gml_InstanceGC(patch.id, next));
        queue.push_back(next);
      }
    }
  }

  // Node to the side's element faces of the mesh that use it, made once.
  std::unordered_map<int, std::vector<uint32_t>> const& Adjacency(bool source, int meshId, bme_Mesh const& mesh) {
    auto& cache = source ? srcAdjacency_ : tgtAdjacency_;
    auto it = cache.find(meshId);
    if (it != cache.end()) return it->second;
    std::unordered_map<int, std::vector<uint32_t>>& adjacency = cache[meshId];
    Side const& side = source ? f_.src_ : f_.tgt_;
    auto map = side.elementFaceMap.find(meshId);
    if (map == side.elementFaceMap.end()) return adjacency;
    std::vector<int> nodes;
    for (omi_BlkBitVectTrav t(map->second); t.More(); t.Next())
      if (prtF_ElementFaceNodes(mesh, t.Current(), nodes))
        for (int n : nodes) adjacency[n].push_back(t.Current());
    return adjacency;
  }

  // Breadth first over the side's element faces that share a node.
  void GrowElementFaces(prtF_AttachmentPatchRec& patch, unsigned from) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list_, patch.id);
    if (!mesh) return;
    auto const& adjacency = Adjacency(patch.source, patch.id, *mesh);
    std::vector<int> nodes;
    std::deque<unsigned> queue{from};
    while (!queue.empty()) {
      unsigned face = queue.front();
      queue.pop_front();
      // An element without its class ends the growth.
      if (!prtF_ElementFaceNodes(*mesh, face, nodes)) return;
      for (int n : nodes) {
        auto around = adjacency.find(n);
        if (around == adjacency.end()) continue;
        for (uint32_t next : around->second) {
          if (next == face || patch.elementFaceSet.Test(next)) continue;
          int quadruple[4] = {prtF_ElementFaceKind, patch.id, int(next), prtF_ElementFaceCode(*mesh, next)};
          JoinElementFace(patch, quadruple);
          queue.push_back(next);
        }
      }
    }
  }

  prtF_AttachmentLines& f_;
  ftr_FeatureList& list_;
  std::set<PatchKey> met_;
  std::unordered_map<int, std::unordered_map<int, std::vector<uint32_t>>> srcAdjacency_, tgtAdjacency_;
};

void prtF_AttachmentLines::BuildPatches(ftr_FeatureList& list) {
  PatchBuilder builder(*this, list);
  for (auto const& line : lines_) {
    builder.Place(true, line->startFace, line->startElementFace, line->startVertex);
    builder.Place(false, line->endFace, line->endElementFace, line->endVertex);
  }
}
