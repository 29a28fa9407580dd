#pragma once
// The ordered features of a part or of the root assembly, with their
// evaluated results. Features are regenerated in list order; a new feature
// is regenerated in create mode and appended only when that succeeds, and a
// failure leaves the list exactly as it was. The list also keeps a name
// index, locks per id by kind, the theory (modelling space and type) per id,
// time stamps per kind and per instance, and a mesh per id.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cls_TypeAdapter.h"
#include "cow_Btree.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_Feature.h"
#include "ftr_OwnerId.h"
#include "gdy_Reinforcement.h"

// Modelling space and type of a part (or 128, 128 for the assembly).
struct ftr_Theory {
  enum Space { THREE_D = 2000, TWO_D_PLANAR = 2001, AXISYMMETRIC = 2002, ASSEMBLY = 128 };
  enum Type { DEFORMABLE = 4001, DISCRETE_RIGID = 4002, ANALYTIC_RIGID = 4003, EULERIAN = 4004 };
  int space = THREE_D;
  int type = DEFORMABLE;
  bool twistDof = false;
  bool operator==(ftr_Theory const& o) const { return space == o.space && type == o.type && twistDof == o.twistDof; }
};

// An axis-aligned box (empty until a point is added).
struct ftr_BBox {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool empty = true;
  void Add(double const l[3], double const h[3]);
};

// One feature of a list, owned. Copies of a list share it until one of
// them takes it for change; copying the slot copies the feature.
class ftr_FeatureSlot {
public:
  ftr_FeatureSlot() = default;
  ftr_FeatureSlot(ftr_FeatureSlot const& o) : feature_(o.feature_ ? o.feature_->Copy() : nullptr) {}
  ftr_FeatureSlot& operator=(ftr_FeatureSlot const& o) {
    if (this != &o) feature_ = o.feature_ ? o.feature_->Copy() : nullptr;
    return *this;
  }
  ftr_Feature* Get() const { return feature_.get(); }
  void Reset(std::unique_ptr<ftr_Feature> feature) { feature_ = std::move(feature); }

private:
  std::unique_ptr<ftr_Feature> feature_;
};

class ftr_FeatureList : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  // Registers the class and its stored fields.
  static void RegisterClass(cls_ClassRegistrar& reg);
  explicit ftr_FeatureList(ftr_Theory const& ownTheory = ftr_Theory());
  // A copy shares the features (a feature is copied when one of the lists
  // takes it for change) and the evaluated results, so copying a list and
  // changing one feature costs what the change touches. A feature points at
  // the list it was last reached through.
  ftr_FeatureList(ftr_FeatureList const& o);
  ftr_FeatureList& operator=(ftr_FeatureList const& o);
  explicit ftr_FeatureList(cls_ReadVisitor const& r);
  virtual ~ftr_FeatureList();
  void DBWrite(cls_WriteVisitor const& w) const;

  // Regenerates the feature in create mode and appends it when that
  // succeeds (true); otherwise deletes it and leaves the list, its evaluated
  // results and stamps as they were (false). An exception from the
  // regeneration restores the list the same way and is passed on.
  bool RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature> feature);
  // Replays every feature in order from empty results (suppressed ones are
  // skipped; a feature whose parent is missing, suppressed or failed fails
  // without running). True when every active feature regenerated.
  bool Regenerate();
  // Deletes the feature (and replays). False when there is none.
  bool Delete(int id);
  // The same, replaying only with `replay` (the caller regenerates the
  // owner itself otherwise).
  bool Delete(int id, bool replay);
  // Suppresses the feature and every feature that depends on it, or resumes
  // the feature; both replay.
  bool Suppress(int id);
  bool Resume(int id);
  // Suppresses the feature and its dependants, replaying only with `replay`.
  bool Suppress(int id, bool replay);
  // Renames a feature; a name in use by another feature of its name space
  // throws.
  void Rename(int id, cow_String const& name);
  // stem + suffix + "-" + the smallest number that gives a name unused in
  // the feature's name space.
  cow_String CreateFeatureName(ftr_Feature const& feature, cow_String const& stem, cow_String const& suffix) const;
  // True when a feature other than `except` holds the name in a way that
  // keeps a feature of name space `scope` from taking it: a set and a
  // surface may share a name, no other two features may.
  bool NameInUse(cow_String const& name, int scope, int except = 0) const;

  int Count() const { return order_.Count(); }
  // The ids in list order (a list rebuilt after a change, then kept).
  cow_List<int> const& Ids() const;
  // Visits the ids in list order until the visitor answers false; false
  // when it did. Costs what it visits, also right after a change.
  template <class Visitor>
  bool VisitIds(Visitor&& visit) const {
    if (!idsStale_) {
      for (int id : ids_)
        if (!visit(id)) return false;
      return true;
    }
    for (auto const& e : order_)
      if (!visit(e.second)) return false;
    return true;
  }
  ftr_Feature const* ConstGet(int id) const;
  ftr_Feature* Get(int id);
  // The feature of the name: a plain feature first, then a set, then a
  // surface.
  ftr_Feature const* ConstGet(cow_String const& name) const;
  int GetId(cow_String const& name) const;
  // The feature of the name in one name space (0 when there is none).
  int GetId(cow_String const& name, int scope) const;
  bool Contains(int id) const { return features_.Contains(id); }
  int Position(int id) const { return sequence_.Contains(id) ? Ids().Find(id) : -1; }
  // The last active feature's id (0 when there is none).
  int LastActiveId() const;
  dep_Graph BuildGraph() const;

  // Locks per id by kind (a kind is a bit number 0..31).
  void Lock(int id, int kind);
  void Unlock(int id, int kind);
  bool IsLocked(int id, int kind) const;

  ftr_Theory GetTheory(int id = ftr_OWNER_ID) const;
  void SetTheory(int id, ftr_Theory const& theory);
  // How many ids other than the owner's were given a theory of that
  // modelling space (ids of deleted features may still count): 0 tells at
  // once that no feature models in it.
  int CountSpace(int space) const;

  ftr_EvaluatedRep const& ConstEvaluatedRep() const { return rep_; }
  ftr_EvaluatedRep& EvaluatedRep() { return rep_; }
  // The box around every evaluated datum that has one (false when none has).
  bool GetGeomBBox(ftr_BBox& box) const;

  // Runs after an append rebuilt the owner's geometry while the owner holds
  // a mesh, with the geometry the mesh lay on still held: the mesh area
  // ties that mesh to the new geometry or removes it (installed once).
  static void SetOwnerMeshFollow(void (*follow)(ftr_FeatureList& list));
  // Runs after each replay of a list that keeps reinforcement entries of
  // its owner: the part area builds their elements again on the mesh the
  // replay gave back (installed once).
  static void SetReinforcementFollow(void (*follow)(ftr_FeatureList& list));

  void SetMesh(int id, std::shared_ptr<ftr_MeshData const> mesh);
  ftr_MeshData const* ConstGetMesh(int id) const;
  bool MeshExists(int id) const { return ConstGetMesh(id) != nullptr; }
  bool DeleteMesh(int id);

  double GetTimeStamp(int kind) const;
  void SetTimeStamp(int kind, double stamp);
  double GetInstanceTimeStamp(int instance) const;
  void UpdateInstanceTimeStamp(int instance);

  bool HasAttachments() const;
  int NextId() const { return nextId_; }

  // The reinforcement entries kept for an instance id (the owner's own
  // under 1000), in the order they were added; null when there are none.
  cow_List<gdy_Reinforcement> const* GetReinforcements(int instance) const;
  // Replaces the entries of an instance id (an empty list removes them).
  void SetReinforcements(int instance, cow_List<gdy_Reinforcement> const& entries);
  // Raised whenever the reinforcement entries or what they build change.
  void UpdateReinforcementTimeStamp();
  double GetReinforcementTimeStamp() const { return reinforcementStamp_; }

  // Once raised (by unlocking a part), every regeneration of the owner
  // checks the validity of the model it built.
  bool ValidityCheck() const { return validityCheck_; }
  void SetValidityCheck(bool on) { validityCheck_ = on; }
  // Raised while the list rebuilds the results of a file just read: the
  // meshes its mesh sets name are those they named when saved, so the
  // upkeep of the sets after a mesh change leaves them as they are.
  bool RestoringState() const { return restoringState_; }
  void SetRestoringState(bool on) { restoringState_ = on; }
  // Identifies the list's meshes in the mesh undo history: a new list and
  // each one read get their own, copies keep it (a command's working copy
  // is the same list as the one it replaces).
  unsigned long long MeshOwner() const { return meshOwner_; }
  // A user's copy (of a model and its parts) becomes a list of its own: the
  // steps of the list it was copied from are no longer its steps.
  void TakeNewMeshOwner() { meshOwner_ = NewMeshOwner(); }
  // Feature options: named switches the features read while they
  // regenerate ("checkSelfIntersection", ...); 0 when not set.
  int GetFeatureOption(char const* name) const;
  void SetFeatureOption(char const* name, int value);

  // The (set id, entities named) pairs of the geometric sets (with `mesh`:
  // the mesh sets) as the list read them from a file (rgnF_NamedSetEntities
  // when it was saved), given once; false when there are none to give.
  bool TakeSavedSetEntities(bool mesh, cow_List<int>& pairs);

  // Keeps a copy of the features, their results, stamps and locks; Restore
  // puts it back (false when there is none). A later Backup replaces it.
  void Backup();
  bool Restore();
  bool HasBackup() const { return backup_ != nullptr; }

private:
  friend class ftr_CacheController;
  struct Snapshot;
  Snapshot Save() const;
  void Restore(Snapshot& s);
  int AllocateId();
  void Adopt(ftr_Feature* f) const { f->SetFeatureList(const_cast<ftr_FeatureList*>(this)); }
  bool RunFeature(ftr_Feature& f);
  void AppendToOrder(int id);
  void RemoveFromOrder(int id);

  // The order as persistent trees (sequence number to id, id to sequence
  // number), so appending to or removing from a copied list costs O(log n).
  cow_Btree<long long, int> order_;
  cow_Btree<int, long long> sequence_;
  long long lastSequence_ = 0;
  mutable cow_List<int> ids_;
  mutable bool idsStale_ = false;
  cow_Btree<int, ftr_FeatureSlot> features_;
  // Ids of the attachment features put in the list, kept while they may
  // be there: whether the list has an active attachment reads those alone.
  void NoteAttachment(int id);
  cow_Btree<int, int> attachments_;
  void IndexName(ftr_Feature const& f);
  void UnindexName(cow_String const& name, int id);
  // Holders of each name, at most one per name space.
  cow_Btree<std::string, std::vector<int>> names_;
  // Which features name a feature as their parent, so that a delete finds
  // its dependants without a scan: the parents each feature was indexed
  // with, and the number of features that name each parent. A feature's
  // parents change only while it is taken for change (Get); such features
  // are noted and indexed again at the list's next append, rename or delete.
  void IndexParents(int id);
  void UnindexParents(int id);
  void IndexTakenForChange();
  cow_Btree<int, cow_List<int>> indexedParents_;
  cow_Btree<int, int> dependants_;
  cow_Btree<int, int> takenForChange_;
  // Per-id bookkeeping in persistent trees too: copying a list (the working
  // copy of every command) costs nothing whatever its size.
  cow_Btree<int, unsigned> locks_;
  cow_Btree<int, ftr_Theory> theories_;
  void CountSpaces();
  std::map<int, int> spaceCounts_;
  ftr_Theory ownTheory_;
  ftr_EvaluatedRep rep_;
  double stamps_[ftr_TS_COUNT] = {0, 0, 0, 0, 0, 0};
  cow_Btree<int, double> instanceStamps_;
  int nextId_ = 1;
  cow_Btree<int, cow_List<gdy_Reinforcement>> reinforcements_;
  // Per name stem and name space, a number below which every generated name
  // is taken: CreateFeatureName starts there. Releasing a name "stem-N"
  // lowers the stem's numbers to N.
  void ReleaseNameNumber(cow_String const& name);
  mutable cow_Btree<std::string, std::map<int, int>> nameNumbers_;
  double reinforcementStamp_ = 0;
  bool validityCheck_ = false;
  bool restoringState_ = false;
  static unsigned long long NewMeshOwner();
  unsigned long long meshOwner_ = NewMeshOwner();
  std::map<std::string, int> featureOptions_;
  struct SavedSetEntities {
    cow_List<int> pairs;
    bool saved = false;
  };
  // Geometric sets, then mesh sets.
  std::array<SavedSetEntities, 2> savedSetEntities_;
  std::unique_ptr<ftr_FeatureList> backup_;
  // The results as the cache controller last stored them, after feature
  // cachedId_ regenerated (0: none stored).
  int cachedId_ = 0;
  ftr_EvaluatedRep cachedRep_;
  cls_Uid uid_;

  // What the last replay (and the appends since) ran, so that the next one
  // takes the results of the leading features that did not change again
  // instead of rebuilding them (unchanged: neither taken for change nor
  // different in their stored form): the features in order, and the results
  // after a few of them (after p features for each p with n - p below
  // twice the largest power of two dividing p, n the features run: about
  // 2 log2 n results, those nearest the end densest; an append keeps every
  // one a later count needs).
  struct ReplayStep {
    int id;
    bool suppressed;
    bool ok;
    std::size_t stored;  // digest of the feature's stored form after it ran (0: none)
  };
  // A digest of the feature's stored form (never 0; 0 when it cannot be
  // written).
  static std::size_t StoredDigest(ftr_Feature const& f);
  struct ReplaySettings {
    std::map<std::string, int> options;
    ftr_Theory theory;
    cow_Btree<int, ftr_Theory> theories;
    bool validityCheck = false;
  };
  struct ReplayMemo {
    std::vector<ReplayStep> steps;
    std::vector<std::pair<std::size_t, ftr_EvaluatedRep>> results;  // by count of features run
    ReplaySettings settings;
  };
  ReplaySettings CurrentReplaySettings() const;
  bool SameReplaySettings(ReplaySettings const& s) const;
  // How many leading features of `ids` may take their last results.
  std::size_t ReusablePrefix(cow_List<int> const& ids) const;
  static void KeepResults(ReplayMemo& memo, ftr_EvaluatedRep const& rep);
  std::shared_ptr<ReplayMemo const> replayMemo_;
  // Features taken for change (Get) since the last replay recorded them.
  cow_Btree<int, int> changedSinceReplay_;
};

// Raises the list's restoring state for as long as it lives.
class ftr_RestoringStateScope {
public:
  explicit ftr_RestoringStateScope(ftr_FeatureList& list) : list_(list), previous_(list.RestoringState()) {
    list.SetRestoringState(true);
  }
  ~ftr_RestoringStateScope() { list_.SetRestoringState(previous_); }
  ftr_RestoringStateScope(ftr_RestoringStateScope const&) = delete;
  ftr_RestoringStateScope& operator=(ftr_RestoringStateScope const&) = delete;

private:
  ftr_FeatureList& list_;
  bool previous_;
};

// True when the list holds an active attachment feature.
bool ftr_HasAttachments(ftr_FeatureList const& list);

// Brings a list's results up to date; this one simply replays everything.
// Features that regenerate others themselves (a collector its constraints)
// let it take note after each one, as the list's replay does: it stores the
// results as they stand then (a copy of the persistent results costs
// nothing).
class ftr_CacheController {
public:
  bool Update(ftr_FeatureList& list) { return list.Regenerate(); }
  static void UpdateAfterFeatureRegeneration(ftr_FeatureList& list, int id) {
    list.cachedId_ = id;
    list.cachedRep_ = list.rep_;
  }
  // The feature after which the results were last stored (0: none), and
  // those results.
  static int LastStoredId(ftr_FeatureList const& list) { return list.cachedId_; }
  static ftr_EvaluatedRep const& LastStoredState(ftr_FeatureList const& list) { return list.cachedRep_; }
  // The feature options of the list, by name.
  static int ConstGetFeatureOptions(ftr_FeatureList const& list, char const* name) {
    return list.GetFeatureOption(name);
  }
};

// The features of class T in a list (filtered by dynamic type).
template <class T>
class ftr_Accessor {
public:
  static cow_List<int> GetIds(ftr_FeatureList const& list, bool activeOnly) {
    cow_List<int> ids;
    for (int id : list.Ids())
      if (Match(list.ConstGet(id), activeOnly)) ids.Append(id);
    return ids;
  }
  static cow_List<int> GetActiveIds(ftr_FeatureList const& list) { return GetIds(list, true); }
  static int GetNumber(ftr_FeatureList const& list, bool activeOnly) { return GetIds(list, activeOnly).Length(); }
  static int GetNumberActive(ftr_FeatureList const& list) { return GetNumber(list, true); }
  static T const* ConstGet(ftr_FeatureList const& list, cow_String const& name, bool activeOnly) {
    return ConstGet(list, list.GetId(name), activeOnly);
  }
  static T const* ConstGetActive(ftr_FeatureList const& list, cow_String const& name) {
    return ConstGet(list, name, true);
  }
  static T const* ConstGet(ftr_FeatureList const& list, int id, bool activeOnly) {
    ftr_Feature const* f = list.ConstGet(id);
    return Match(f, activeOnly) ? dynamic_cast<T const*>(f) : nullptr;
  }
  static T const* ConstGetActive(ftr_FeatureList const& list, int id) { return ConstGet(list, id, true); }
  static cow_List<cow_String> GetNames(ftr_FeatureList const& list, bool activeOnly) {
    cow_List<cow_String> names;
    for (int id : GetIds(list, activeOnly)) names.Append(list.ConstGet(id)->GetName());
    return names;
  }
  static cow_List<cow_String> GetActiveNames(ftr_FeatureList const& list) { return GetNames(list, true); }
  static cow_String GetName(ftr_FeatureList const& list, int id) {
    T const* f = ConstGet(list, id, false);
    return f ? f->GetName() : cow_String();
  }
  static int GetId(ftr_FeatureList const& list, cow_String const& name) {
    return ConstGet(list, name, false) ? list.GetId(name) : 0;
  }

private:
  static bool Match(ftr_Feature const* f, bool activeOnly) {
    return f && dynamic_cast<T const*>(f) && (!activeOnly || f->IsActive());
  }
};
