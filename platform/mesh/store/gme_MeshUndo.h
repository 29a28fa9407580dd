#pragma once
// Undo of mesh edits.
//
// gme_MeshUndoObject is the base of every undo record. gme_MeshReplaceUndo,
// the record of an edit committed through mes_SetMesh, keeps the mesh the
// edit replaced; undoing swaps it back into the store, and keeps the mesh it
// took out, so that the same swap redoes the edit.
// gme_MeshUndoWrapper holds at most one record while an edit runs; a record
// still in it when the wrapper goes (the edit failed or never committed) is
// deleted, so a failed edit leaves nothing in the history.
// gme_MeshUndoStack (a singleton) is the history: records of every store,
// undone and redone per store, and records of edits on the meshes of a
// feature list (mes_SetMesh with a wrapper), undone and redone per list
// within a scope of mesh keys; one cache size, counted in elements, for all.
#include <cstdint>
#include <memory>
#include <vector>

#include "cow_List.h"
#include "cow_String.h"
#include "gme_Mesh.h"
#include "omi_Singleton.h"

class ftr_FeatureList;
class mes_MeshStore;
struct msh_StoredTies;

class gme_MeshUndoObject : public mem_AllocationOperators {
public:
  gme_MeshUndoObject() = default;
  // A record of the edit named by the label on the mesh of a key.
  gme_MeshUndoObject(atr_String const& label, int key) : label_(label), key_(key) {}
  gme_MeshUndoObject(gme_MeshUndoObject const&) = delete;
  gme_MeshUndoObject& operator=(gme_MeshUndoObject const&) = delete;
  virtual ~gme_MeshUndoObject();
  // Undoes (and, called again, redoes) the edit on the store.
  virtual void Undo(mes_MeshStore& /*store*/) {}
  // Undoes (and, called again, redoes) the edit on the meshes of the list;
  // false when it cannot. Every record ends its own by this one, which
  // turns the done state over: false without a list or when inactive.
  virtual bool Undo(ftr_FeatureList* list);
  // Size in elements, for the cache.
  virtual std::size_t Size() const = 0;
  // Called before (true) and after (false) Undo on a store.
  virtual void PrePost(bool /*before*/) {}
  // Given the mesh the edit left (null when it left none) when the record
  // goes into the history of a feature list.
  virtual void PrePost(gme_Mesh const* /*result*/) {}
  // Receives the mesh that mes_SetMesh replaced for a key (null when the
  // key had none).
  virtual void MeshReplaced(int key, std::unique_ptr<gme_Mesh> previous);

  // A record whose cache reservation was refused does nothing.
  bool IsActive() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  // Set once the edit was undone, clear while it is in effect.
  bool IsUndone() const { return undone_; }
  // The edit's label and the key of the mesh (-1 when not given).
  atr_String const& Label() const { return label_; }
  int MeshKey() const { return key_; }

protected:
  void SetMeshKey(int key) { key_ = key; }

private:
  bool active_ = true;
  bool undone_ = false;
  atr_String label_;
  int key_ = -1;
};

class gme_MeshReplaceUndo : public gme_MeshUndoObject {
public:
  gme_MeshReplaceUndo();
  ~gme_MeshReplaceUndo() override;
  void Undo(mes_MeshStore& store) override;
  bool Undo(ftr_FeatureList* list) override;
  std::size_t Size() const override;
  void MeshReplaced(int key, std::unique_ptr<gme_Mesh> previous) override;
  int Key() const { return MeshKey(); }

private:
  std::unique_ptr<gme_Mesh> held_;
  // The persistent ids of a held generated mesh's components, taken while
  // its geometry lived: undone, the mesh goes onto the geometry the list
  // shows then (a replay since the edit made it anew).
  std::unique_ptr<msh_StoredTies> heldTies_;
};

class gme_MeshUndoWrapper {
public:
  gme_MeshUndoWrapper() = default;
  gme_MeshUndoWrapper(gme_MeshUndoWrapper const&) = delete;
  gme_MeshUndoWrapper& operator=(gme_MeshUndoWrapper const&) = delete;
  ~gme_MeshUndoWrapper() = default;

  // Takes the record (replacing and deleting one held before) and answers
  // it, still held here.
  template <class Record>
  Record* Set(std::unique_ptr<Record> record) {
    Record* held = record.get();
    record_ = std::move(record);
    return held;
  }
  bool HoldsRecord() const { return record_ != nullptr; }
  gme_MeshUndoObject* Record() const { return record_.get(); }
  std::unique_ptr<gme_MeshUndoObject> Take() { return std::move(record_); }

private:
  std::unique_ptr<gme_MeshUndoObject> record_;
};

class gme_MeshUndoStack {
public:
  // Room for a record of `size` elements: false (and nothing changes) when
  // the cache is off or the record could never fit; otherwise the oldest
  // records go until it fits.
  bool Reserve(std::size_t size);
  // Takes a committed record of a store; an inactive record, or any record
  // while the stack is suspended or the cache is off, is deleted. Clears the
  // store's redo records.
  void Push(std::unique_ptr<gme_MeshUndoObject> record, mes_MeshStore const& store);

  bool HasUndo(mes_MeshStore const& store) const;
  bool HasRedo(mes_MeshStore const& store) const;
  // Undo or redo the newest record of the store; false when there is none.
  bool Undo(mes_MeshStore& store);
  bool Redo(mes_MeshStore& store);
  // Drops every record of a store (when the store goes).
  void Forget(mes_MeshStore const& store);

  // Takes the record of a committed edit on the meshes of a list, after
  // giving it the mesh the edit left under its key; clears the redo records
  // of that key. While suspended or with the cache off the record is
  // deleted. A record whose reservation was refused stays as a step that
  // cannot be undone.
  void Push(std::unique_ptr<gme_MeshUndoObject> record, ftr_FeatureList const& list, gme_Mesh const* result);
  // Whether the list has a step to undo (redo) on one of the mesh keys of
  // the scope, and the newest one's label.
  bool HasUndo(ftr_FeatureList const& list, cow_List<int> const& scope, atr_String* label = nullptr) const;
  bool HasRedo(ftr_FeatureList const& list, cow_List<int> const& scope, atr_String* label = nullptr) const;
  // Undoes (redoes) the newest step of the scope on the list; false when
  // there is none or it fails (a failed step stays where it is).
  bool Undo(ftr_FeatureList& list, cow_List<int> const& scope);
  bool Redo(ftr_FeatureList& list, cow_List<int> const& scope);

  void EnableCache(bool on);
  bool CacheEnabled() const { return enabled_; }
  void SetMaxCacheSize(std::size_t elements);
  std::size_t MaxCacheSize() const { return max_; }
  std::size_t CachedSize() const { return cached_; }
  int NumUndo() const { return int(undo_.size()); }
  int NumRedo() const { return int(redo_.size()); }
  void Reset();

  bool IsSuspended() const { return suspended_; }
  void SetSuspended(bool on) { suspended_ = on; }

private:
  struct Entry {
    std::unique_ptr<gme_MeshUndoObject> record;
    uint64_t store;
    std::size_t size;
  };
  void Trim(std::size_t room);
  static int Newest(std::vector<Entry> const& v, uint64_t store);
  static int Newest(std::vector<Entry> const& v, ftr_FeatureList const& list, cow_List<int> const& scope);
  bool Step(std::vector<Entry>& from, std::vector<Entry>& to, ftr_FeatureList& list, cow_List<int> const& scope);
  std::vector<Entry> undo_;
  std::vector<Entry> redo_;
  std::size_t cached_ = 0;
  std::size_t max_ = std::size_t(1) << 26;
  bool enabled_ = true;
  bool suspended_ = false;
};

using gme_MeshUndoHistory = omi_Singleton<gme_MeshUndoStack>;
