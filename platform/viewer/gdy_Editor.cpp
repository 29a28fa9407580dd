#include "gdy_Editor.h"
#include "gru_Arrow.h"

#include <algorithm>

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
}  // namespace

int gdy_DisplayObject::Flags(int face) const {
  auto it = std::lower_bound(flags_.begin(), flags_.end(), std::make_pair(face, 0));
  return it != flags_.end() && it->first == face ? it->second : 0;
}

void gdy_DisplayObject::Mark(int face, int flag, bool on) {
  auto it = std::lower_bound(flags_.begin(), flags_.end(), std::make_pair(face, 0));
  if (it == flags_.end() || it->first != face) {
    if (!on) return;
    it = flags_.insert(it, {face, 0});
  }
  it->second = on ? (it->second | flag) : (it->second & ~flag);
  // A face that is no longer sided keeps no other mark.
  if (!(it->second & SIDED)) flags_.erase(it);
}

void gdy_DisplayObject::SetSidedFace(int face, bool on) { Mark(face, SIDED, on); }
void gdy_DisplayObject::FlipSidedFace(int face, bool on) {
  if (IsSided(face)) Mark(face, FLIPPED, on);
}
void gdy_DisplayObject::SetDoubleSidedFace(int face, bool on) {
  if (IsSided(face)) Mark(face, DOUBLE, on);
}

std::vector<int> gdy_DisplayObject::SidedFaces() const {
  std::vector<int> out;
  for (auto const& f : flags_) out.push_back(f.first);
  return out;
}

bool gdy_GeomEditor::Handles(int kind) const { return EditorHandles(type_, kind); }

gdy_DisplayObject* gdy_GeomEditor::GetPDO(int instanceId) {
  for (auto& o : objects_)
    if (o.first == instanceId) return o.second.get();
  objects_.emplace_back(instanceId, std::unique_ptr<gdy_DisplayObject>(new gdy_DisplayObject));
  return objects_.back().second.get();
}

gdy_DisplayObject const* gdy_GeomEditor::FindPDO(int instanceId) const {
  for (auto const& o : objects_)
    if (o.first == instanceId) return o.second.get();
  return nullptr;
}

bool gdy_GeomEditor::HasSidedFaceData() const {
  for (auto const& o : objects_)
    if (o.second->HasSidedFaceData()) return true;
  return false;
}

void gdy_GeomEditor::ClearSidedFaceData() {
  for (auto& o : objects_) o.second->ClearSidedFaceData();
}

g3d_Color gdy_PresetColor(int index) {
  switch (index) {
    case 1: return g3d_Color(1.f, 0.f, 0.f, 1.f);
    case 2: return g3d_Color(0.f, 1.f, 0.f, 1.f);
    case 3: return g3d_Color(0.f, 0.f, 1.f, 1.f);
    case 4: return g3d_Color(0.f, 1.f, 1.f, 1.f);
    case 5: return g3d_Color(1.f, 1.f, 0.f, 1.f);
    case 6: return g3d_Color(1.f, 0.f, 1.f, 1.f);
    default: return g3d_Color(1.f, 1.f, 1.f, 1.f);
  }
}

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
  history_.push_back({on, level, mine});
  if (options_) options_->HighlightHook(mine, on, level);
}

void gdy_GeomEditor::HighlightSecondaryHits(gdy_CompositeHitSet const& hits, bool on, int) {
  if (on) {
    gdy_CompositeHitSet bits;
    gdy_ConvertToBitVecHits(hits, bits);
    gdy_ConvertToBitVecHits(bits, secondary_);
  } else {
    secondary_.SubtractCompositeHitSet(hits);
  }
}

void gdy_GeomEditor::HighlightList(int type, int instanceId, omu_Varray<int> const& list, bool on, int level) {
  int const kind = type == 1001 ? gdy_NODE_HIT : type == 1003 ? gdy_ELEMENT_HIT : gdy_NONE_HIT;
  if (kind == gdy_NONE_HIT || list.IsEmpty()) return;
  // Mesh entities: hit records of type 1002.
  auto hit =
      std::make_unique<gdy_BitVecCompHit>(gdy_CompositeHitCTX(gdy_BIT_VECTOR, 1002, kind, gdy_NO_SIDE, instanceId));
  for (int i = 0; i < list.Length(); ++i) hit->AddHit(list[i]);
  gdy_CompositeHitSet hits;
  hits.AddCompositeHit(std::move(hit));
  Highlight(hits, on, level);
}

void gdy_GeomEditor::ClearAllHighlights() {
  secondary_.ClearAll();
  if (highlighted_.NumCompositeHits() == 0) return;
  history_.push_back({false, 0, highlighted_});
  highlighted_.ClearAll();
}

void gdy_TransientEditor::AddArrow(double const point[3], double const vector[3], int kind) {
  Arrow a;
  for (int k = 0; k < 3; ++k) {
    a.point[k] = point[k];
    a.vector[k] = vector[k];
  }
  a.kind = kind;
  a.color = draft_.color;
  arrows_.push_back(a);
}

void gdy_TransientEditor::AddArrow(gru_Arrow const& arrow, g3d_Color const& color, int preset) {
  Arrow a;
  for (int k = 0; k < 3; ++k) {
    a.point[k] = arrow.Point()[k];
    a.vector[k] = arrow.Vector()[k];
  }
  a.kind = 0;
  a.color = color;
  a.headRadius = arrow.HeadRadiusPercent();
  a.stemLength = arrow.StemLengthPercent();
  a.preset = preset;
  arrows_.push_back(a);
}

void gdy_TransientEditor::AddMarker(double const point[3], cow_String const& label) {
  markers_.push_back({{point[0], point[1], point[2]}, label});
}

void gdy_TransientEditor::ClearSymbols() {
  arrows_.clear();
  markers_.clear();
  ClearPoints();
  ClearLines();
}

void gdy_TransientEditor::ClearAll() {
  ClearSymbols();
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

gdy_GeomEditor* gdy_Editor::AddGeomEditor(std::unique_ptr<gdy_GeomEditor> editor) {
  if (!editor) return nullptr;
  editors_.push_back(std::move(editor));
  return editors_.back().get();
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
