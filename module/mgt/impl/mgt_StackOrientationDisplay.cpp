#include "mgt_StackOrientationDisplay.h"

#include <algorithm>

#include "bme_FEMList.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"

namespace {
gdy_Editor* CurrentEditor() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  return scene ? scene->GetGdyEditor() : nullptr;
}
gdy_GeomEditor* MeshEditor() {
  gdy_Editor* editor = CurrentEditor();
  return editor ? editor->GetGeomEditorByType("bmg_MeshEditor") : nullptr;
}
}  // namespace

mgt_StackOrientationDisplay::~mgt_StackOrientationDisplay() { Restore(); }

void mgt_StackOrientationDisplay::Show(ftr_FeatureList const& list, std::vector<int> const& ids,
                                       std::vector<bme_Mesh const*> const& meshes, double arrowSize, bool withArrows) {
  Restore();
  list_ = &list;
  ids_ = ids;
  meshes_ = meshes;
  size_ = arrowSize;
  kept_.clear();
  kept_.resize(ids_.size());
  if (gdy_GeomEditor* editor = MeshEditor()) {
    editor->SetShowMeshStackOrientation(false);
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (i < meshes_.size() && meshes_[i])
        kept_[i] = editor->GetPDO(ids_[i])->SwapElemColorTable(gme_CompColorCodedElementOrientations(*meshes_[i]));
    editor->SetShowMeshStackOrientation(true);
    shown_ = true;
  }
  ArrowsAndFlips(withArrows);
}

void mgt_StackOrientationDisplay::Update(ftr_FeatureList const& list, std::vector<bme_Mesh const*> const& meshes,
                                         bool withArrows) {
  if (!shown_) return;
  list_ = &list;
  meshes_ = meshes;
  gdy_GeomEditor* editor = MeshEditor();
  if (editor) editor->ClearAllHighlights();
  if (gdy_Editor* e = CurrentEditor()) e->GetTransientEditor()->ClearArrows();
  if (editor)
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (i < meshes_.size() && meshes_[i])
        editor->GetPDO(ids_[i])->SetElemColorTable(gme_CompColorCodedElementOrientations(*meshes_[i]));
  ArrowsAndFlips(withArrows);
}

void mgt_StackOrientationDisplay::ArrowsAndFlips(bool withArrows) {
  std::vector<ftr_Transform> transforms;
  for (int id : ids_) transforms.push_back(list_->ConstEvaluatedRep().GetTransform(id));
  arrows_ = bmg_GetInPlaneQuadNormals(meshes_, transforms, ids_, size_);
  gdy_Editor* editor = CurrentEditor();
  if (gdy_DisplayGroup const* group = editor ? editor->ConstGetDisplayGroup() : nullptr)
    arrows_.erase(std::remove_if(arrows_.begin(), arrows_.end(),
                                 [&](bmg_StackArrow const& a) {
                                   omi_BlkBitVect const* shown = group->Elements(a.instance);
                                   return shown && !shown->Test(unsigned(a.element));
                                 }),
                  arrows_.end());
  if (withArrows) ShowArrows(true);
  flips_ = false;
  gdy_CompositeHitSet hits;
  for (std::size_t i = 0; i < ids_.size() && i < meshes_.size(); ++i) {
    if (!meshes_[i]) continue;
    bme_FEMFaceList faces(meshes_[i]);
    bme_FEMEdgeList edges(meshes_[i]);
    gme_OrientationFlips const found = gme_GetTopFacesAndEdgesWhereOrientationFlips(*meshes_[i], faces, edges);
    if (found.faces == 0 && found.edges == 0) continue;
    flips_ = true;
    // The edges of the flip faces with the flip edges.
    bme_FEMEdgeList faceEdges(meshes_[i]);
    faceEdges.SetFromFaceList(faces);
    omi_BlkBitVect bits = edges.Bits();
    bits |= faceEdges.Bits();
    hits.AddCompositeHit(std::make_unique<gdy_BitVecCompHit>(
        gdy_CompositeHitCTX(gdy_BIT_VECTOR, 1002, gdy_ELEMEDGE_HIT, gdy_NO_SIDE, ids_[i]), bits));
  }
  if (gdy_GeomEditor* mesh = MeshEditor())
    if (hits.NumCompositeHits() > 0) mesh->Highlight(hits, true);
}

void mgt_StackOrientationDisplay::ShowArrows(bool on) {
  gdy_Editor* editor = CurrentEditor();
  if (!editor) return;
  gdy_TransientEditor* transient = editor->GetTransientEditor();
  transient->ClearArrows();
  if (on)
    for (bmg_StackArrow const& a : arrows_) transient->AddArrow(a.point, a.vector);
}

void mgt_StackOrientationDisplay::Restore() {
  if (!shown_) return;
  shown_ = false;
  if (gdy_GeomEditor* editor = MeshEditor()) {
    editor->SetShowMeshStackOrientation(false);
    for (std::size_t i = 0; i < ids_.size(); ++i) editor->GetPDO(ids_[i])->SetElemColorTable(std::move(kept_[i]));
    editor->ClearAllHighlights();
  }
  if (gdy_Editor* e = CurrentEditor()) e->GetTransientEditor()->ClearArrows();
  kept_.clear();
}
