#include "gdy_Scene.h"

namespace {
// The kinds each geometry editor shows.
bool EditorHandles(cow_String const& type, int kind) {
  if (type.Compare("bmg_MeshEditor") == 0)
    return kind == gdy_NODE_HIT || kind == gdy_ELEMENT_HIT || kind == gdy_ELEMFACE_HIT || kind == gdy_ELEMEDGE_HIT;
  if (type.Compare("brp_DisplayEditor") == 0)
    return kind == gdy_CELL_HIT || kind == gdy_FACE_HIT || kind == gdy_EDGE_HIT || kind == gdy_VERTEX_HIT ||
           kind == gdy_SKIN_HIT || kind == gdy_STRINGER_HIT;
  if (type.Compare("ref_RefPointEditor") == 0) return kind == gdy_REFPOINT_HIT;
  return false;
}

std::unique_ptr<gdy_Scene>& OwnedScene() {
  static std::unique_ptr<gdy_Scene> scene;
  return scene;
}
gdy_Scene*& CurrentScene() {
  static gdy_Scene* scene = nullptr;
  return scene;
}
}  // namespace

bool gdy_GeomEditor::Handles(int kind) const { return EditorHandles(type_, kind); }

void gdy_GeomEditor::Highlight(gdy_CompositeHitSet const& hits, bool on, int level) {
  gdy_CompositeHitSet mine;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (Handles(h->Kind())) mine.AddCompositeHit(h->Copy());
  }
  if (mine.NumCompositeHits() == 0) return;
  if (on) {
    gdy_CompositeHitSet bits;
    gdy_ConvertToBitVecHits(mine, bits);
    gdy_ConvertToBitVecHits(bits, highlighted_);
  } else {
    highlighted_.SubtractCompositeHitSet(mine);
  }
  history_.push_back({on, level, std::move(mine)});
}

void gdy_GeomEditor::ClearAllHighlights() {
  if (highlighted_.NumCompositeHits() == 0) return;
  history_.push_back({false, 0, highlighted_});
  highlighted_.ClearAll();
}

void gdy_TransientEditor::AddArrow(double const point[3], double const vector[3], int kind) {
  arrows_.push_back({{point[0], point[1], point[2]}, {vector[0], vector[1], vector[2]}, kind});
}

void gdy_TransientEditor::AddMarker(double const point[3], cow_String const& label) {
  markers_.push_back({{point[0], point[1], point[2]}, label});
}

void gdy_TransientEditor::ClearAll() {
  arrows_.clear();
  markers_.clear();
  colored_.ClearAll();
  color_ = 0;
}

gdy_Editor::gdy_Editor() {
  for (char const* type : {"bmg_MeshEditor", "brp_DisplayEditor", "ref_RefPointEditor"})
    editors_.emplace_back(new gdy_GeomEditor(type));
}

gdy_GeomEditor* gdy_Editor::GetGeomEditorByType(cow_String const& type) {
  for (auto& e : editors_)
    if (e->Type().Compare(type) == 0) return e.get();
  return nullptr;
}

void gdy_Editor::Highlight(gdy_CompositeHitSet const& hits, bool on, int level) {
  for (auto& e : editors_) e->Highlight(hits, on, level);
}

void gdy_Editor::ClearAllHighlights() {
  for (auto& e : editors_) e->ClearAllHighlights();
}

gdy_CompositeHitSet gdy_Editor::Highlighted() const {
  gdy_CompositeHitSet all;
  for (auto const& e : editors_) all.AddCompositeHitSet(e->Highlighted());
  return all;
}

bool sesC_DisplayOptions::operator==(sesC_DisplayOptions const& o) const {
  return mesh == o.mesh && geometry == o.geometry && renderStyle == o.renderStyle &&
         translucency == o.translucency && seeds == o.seeds && viewportName.Compare(o.viewportName) == 0 &&
         visibleInstances == o.visibleInstances && hiddenInstances == o.hiddenInstances;
}

void gdy_Scene::SetDisplayOptions(sesC_DisplayOptions const& o) {
  options_ = o;
  optionsHistory_.push_back(o);
}

gdy_Scene* gcu_GetCurrentScene(bool create) {
  if (!CurrentScene() && create) {
    OwnedScene().reset(new gdy_Scene);
    CurrentScene() = OwnedScene().get();
  }
  return CurrentScene();
}

gdy_Scene* gcu_SetCurrentScene(gdy_Scene* scene) {
  gdy_Scene* before = CurrentScene();
  CurrentScene() = scene;
  return before;
}
