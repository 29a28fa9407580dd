#include "gme_MeshUndo.h"

#include <algorithm>

#include "ftr_FeatureList.h"
#include "mes_EvaluatedMesh.h"
#include "mes_MeshStore.h"
#include "msh_MeshPersist.h"

gme_MeshUndoObject::~gme_MeshUndoObject() = default;

bool gme_MeshUndoObject::Undo(ftr_FeatureList* list) {
  if (!list || !active_) return false;
  undone_ = !undone_;
  return true;
}

void gme_MeshUndoObject::MeshReplaced(int, std::unique_ptr<gme_Mesh>) {}

gme_MeshReplaceUndo::gme_MeshReplaceUndo() = default;
gme_MeshReplaceUndo::~gme_MeshReplaceUndo() = default;

namespace {
// The ties of a generated mesh (null for other meshes).
std::unique_ptr<msh_StoredTies> TiesOf(gme_Mesh const* mesh) {
  auto const* native = dynamic_cast<msh_Mesh const*>(mesh);
  return native ? std::make_unique<msh_StoredTies>(msh_TiesOf(*native)) : nullptr;
}
}  // namespace

void gme_MeshReplaceUndo::MeshReplaced(int key, std::unique_ptr<gme_Mesh> previous) {
  SetMeshKey(key);
  // The edit works on the mesh it replaces: its geometry lives now.
  heldTies_ = TiesOf(previous.get());
  held_ = std::move(previous);
}

void gme_MeshReplaceUndo::Undo(mes_MeshStore& store) {
  if (MeshKey() < 0 || !IsActive()) return;
  held_ = store.Replace(MeshKey(), std::move(held_));
}

bool gme_MeshReplaceUndo::Undo(ftr_FeatureList* list) {
  if (!list || MeshKey() < 0 || !IsActive()) return false;
  gml_GeometricModel const* model = brp_ConstGetGM(list->ConstEvaluatedRep(), MeshKey());
  std::shared_ptr<gme_Mesh const> back;
  if (heldTies_ && model) {
    // Onto the geometry shown now; a step whose components it lacks fails.
    std::unique_ptr<msh_Mesh> tied = msh_TieMesh(static_cast<msh_Mesh const&>(*held_), *heldTies_, *model);
    if (!tied) return false;
    back.reset(tied.release());
  } else {
    back.reset(held_.release());
  }
  gme_Mesh const* current = ftr_ConstGetGmeMesh(*list, MeshKey());
  std::unique_ptr<gme_Mesh> replaced(current ? current->Copy() : nullptr);
  // A mesh on components the list no longer shows is put back as it is.
  auto const* native = dynamic_cast<msh_Mesh const*>(current);
  heldTies_ = native && model && msh_IsOnModel(*native, *model) ? TiesOf(current) : nullptr;
  mes_SetMesh(*list, MeshKey(), std::move(back));
  held_ = std::move(replaced);
  return gme_MeshUndoObject::Undo(list);
}

std::size_t gme_MeshReplaceUndo::Size() const {
  return std::max<std::size_t>(1, held_ ? std::size_t(held_->NumElements()) : 0);
}

int gme_MeshUndoStack::Newest(std::vector<Entry> const& v, uint64_t store) {
  for (int i = int(v.size()) - 1; i >= 0; --i)
    if (v[std::size_t(i)].store == store) return i;
  return -1;
}

void gme_MeshUndoStack::Trim(std::size_t room) {
  while (cached_ + room > max_ && (!undo_.empty() || !redo_.empty())) {
    std::vector<Entry>& from = undo_.empty() ? redo_ : undo_;
    cached_ -= from.front().size;
    from.erase(from.begin());
  }
}

bool gme_MeshUndoStack::Reserve(std::size_t size) {
  if (!enabled_ || size > max_) return false;
  Trim(size);
  return true;
}

void gme_MeshUndoStack::Push(std::unique_ptr<gme_MeshUndoObject> record, mes_MeshStore const& store) {
  if (!record || !record->IsActive() || suspended_ || !enabled_) return;
  for (std::size_t i = redo_.size(); i-- > 0;)
    if (redo_[i].store == store.Serial()) {
      cached_ -= redo_[i].size;
      redo_.erase(redo_.begin() + long(i));
    }
  std::size_t size = record->Size();
  if (size > max_) return;
  Trim(size);
  undo_.push_back(Entry{std::move(record), store.Serial(), size});
  cached_ += size;
}

namespace {
// List owners apart from store serials in one history.
uint64_t OwnerOf(ftr_FeatureList const& list) { return uint64_t(list.MeshOwner()) | (uint64_t(1) << 63); }
}  // namespace

int gme_MeshUndoStack::Newest(std::vector<Entry> const& v, ftr_FeatureList const& list, cow_List<int> const& scope) {
  uint64_t owner = OwnerOf(list);
  for (int i = int(v.size()) - 1; i >= 0; --i)
    if (v[std::size_t(i)].store == owner && scope.Contains(v[std::size_t(i)].record->MeshKey())) return i;
  return -1;
}

void gme_MeshUndoStack::Push(std::unique_ptr<gme_MeshUndoObject> record, ftr_FeatureList const& list,
                             gme_Mesh const* result) {
  if (!record || suspended_ || !enabled_) return;
  uint64_t owner = OwnerOf(list);
  for (std::size_t i = redo_.size(); i-- > 0;)
    if (redo_[i].store == owner && redo_[i].record->MeshKey() == record->MeshKey()) {
      cached_ -= redo_[i].size;
      redo_.erase(redo_.begin() + long(i));
    }
  record->PrePost(result);
  std::size_t size = record->IsActive() ? record->Size() : 0;
  if (size > max_) return;
  Trim(size);
  undo_.push_back(Entry{std::move(record), owner, size});
  cached_ += size;
}

bool gme_MeshUndoStack::HasUndo(ftr_FeatureList const& list, cow_List<int> const& scope, atr_String* label) const {
  int i = Newest(undo_, list, scope);
  if (i >= 0 && label) *label = undo_[std::size_t(i)].record->Label();
  return i >= 0;
}

bool gme_MeshUndoStack::HasRedo(ftr_FeatureList const& list, cow_List<int> const& scope, atr_String* label) const {
  int i = Newest(redo_, list, scope);
  if (i >= 0 && label) *label = redo_[std::size_t(i)].record->Label();
  return i >= 0;
}

bool gme_MeshUndoStack::Step(std::vector<Entry>& from, std::vector<Entry>& to, ftr_FeatureList& list,
                             cow_List<int> const& scope) {
  int i = Newest(from, list, scope);
  if (i < 0) return false;
  Entry& e = from[std::size_t(i)];
  if (!e.record->Undo(&list)) return false;
  Entry moved = std::move(e);
  from.erase(from.begin() + i);
  cached_ -= moved.size;
  moved.size = moved.record->Size();
  cached_ += moved.size;
  to.push_back(std::move(moved));
  return true;
}

bool gme_MeshUndoStack::Undo(ftr_FeatureList& list, cow_List<int> const& scope) { return Step(undo_, redo_, list, scope); }
bool gme_MeshUndoStack::Redo(ftr_FeatureList& list, cow_List<int> const& scope) { return Step(redo_, undo_, list, scope); }

bool gme_MeshUndoStack::HasUndo(mes_MeshStore const& store) const { return Newest(undo_, store.Serial()) >= 0; }
bool gme_MeshUndoStack::HasRedo(mes_MeshStore const& store) const { return Newest(redo_, store.Serial()) >= 0; }

namespace {
template <class Entry>
void Swap(std::vector<Entry>& from, std::vector<Entry>& to, int i, mes_MeshStore& store, std::size_t& cached) {
  Entry e = std::move(from[std::size_t(i)]);
  from.erase(from.begin() + i);
  e.record->PrePost(true);
  e.record->Undo(store);
  e.record->PrePost(false);
  cached -= e.size;
  e.size = e.record->Size();
  cached += e.size;
  to.push_back(std::move(e));
}
}  // namespace

bool gme_MeshUndoStack::Undo(mes_MeshStore& store) {
  int i = Newest(undo_, store.Serial());
  if (i < 0) return false;
  Swap(undo_, redo_, i, store, cached_);
  return true;
}

bool gme_MeshUndoStack::Redo(mes_MeshStore& store) {
  int i = Newest(redo_, store.Serial());
  if (i < 0) return false;
  Swap(redo_, undo_, i, store, cached_);
  return true;
}

void gme_MeshUndoStack::Forget(mes_MeshStore const& store) {
  for (std::vector<Entry>* v : {&undo_, &redo_})
    for (std::size_t i = v->size(); i-- > 0;)
      if ((*v)[i].store == store.Serial()) {
        cached_ -= (*v)[i].size;
        v->erase(v->begin() + long(i));
      }
}

void gme_MeshUndoStack::EnableCache(bool on) {
  enabled_ = on;
  if (!on) Reset();
}

void gme_MeshUndoStack::SetMaxCacheSize(std::size_t elements) {
  max_ = elements;
  Trim(0);
}

void gme_MeshUndoStack::Reset() {
  undo_.clear();
  redo_.clear();
  cached_ = 0;
}
