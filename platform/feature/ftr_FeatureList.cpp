#include "ftr_FeatureList.h"

#include "ftr_StoredMesh.h"

#include <algorithm>

#include "cls_WriteVisitor.h"
#include "dep_Graph.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "omu_CommandException.h"
#include "rgnF_Set.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hOrder("_order", 0), hFeatures("_features", 1), hLockIds("_lockIds", 2),
    hLockBits("_lockBits", 3), hTheories("_theories", 4), hOwnSpace("_space", 5), hOwnType("_type", 6),
    hNextId("_nextId", 7), hStamps("_timeStamps", 8), hReinforcements("_reinforcements", 9),
    hReinforcementNames("_reinforcementNames", 10), hValidityCheck("_validityCheck", 11),
    hSetEntities("_setEntities", 12), hMeshSetEntities("_meshSetEntities", 13), hOwnerMesh("_ownerMesh", 14),
    hOwnerNativeMesh("_ownerNativeMesh", 15);
cls_FieldHandle const* const ownerMeshFields[2] = {&hOwnerMesh, &hOwnerNativeMesh};

ftr_StoredMeshIO& StoredMeshIO(ftr_StoredMeshKind kind) {
  static ftr_StoredMeshIO io[2];
  return io[kind == ftr_STORED_NATIVE_MESH ? 1 : 0];
}
}  // namespace

namespace {
void (*&OwnerMeshFollow())(ftr_FeatureList&) {
  static void (*follow)(ftr_FeatureList&) = nullptr;
  return follow;
}
void (*&ReinforcementFollow())(ftr_FeatureList&) {
  static void (*follow)(ftr_FeatureList&) = nullptr;
  return follow;
}
}  // namespace

void ftr_FeatureList::SetOwnerMeshFollow(void (*follow)(ftr_FeatureList& list)) { OwnerMeshFollow() = follow; }
void ftr_FeatureList::SetReinforcementFollow(void (*follow)(ftr_FeatureList& list)) { ReinforcementFollow() = follow; }

void ftr_SetStoredMeshIO(ftr_StoredMeshIO const& io, ftr_StoredMeshKind kind) { StoredMeshIO(kind) = io; }
ftr_StoredMeshIO const& ftr_GetStoredMeshIO(ftr_StoredMeshKind kind) { return StoredMeshIO(kind); }

void ftr_FeatureList::RegisterClass(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ftr_FeatureList>>("ftr_FeatureList", 800, cls_NoParent));
  reg.AddAttribute(hOrder, cls_AttrObject, cls_ListTypeId, cls_CollIntList, true);
  reg.AddAttribute(hFeatures, cls_AttrObject, cls_ListTypeId, cls_CollObjectList, true);
  reg.AddAttribute(hLockIds, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hLockBits, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(hTheories, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hOwnSpace, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hOwnType, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hNextId, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hStamps, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hReinforcements, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hReinforcementNames, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(hValidityCheck, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSetEntities, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hMeshSetEntities, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  for (int k = 0; k < 2; ++k)
    if (unsigned type = StoredMeshIO(ftr_StoredMeshKind(k)).typeId)
      reg.AddAttribute(*ownerMeshFields[k], cls_AttrObject, type, cls_CollSingle);
}

// What a failed append puts back.
struct ftr_FeatureList::Snapshot {
  ftr_EvaluatedRep rep;
  double stamps[ftr_TS_COUNT];
  cow_Btree<int, double> instanceStamps;
  cow_Btree<int, unsigned> locks;
  cow_Btree<int, ftr_Theory> theories;
  int nextId;
  cow_Btree<int, cow_List<gdy_Reinforcement>> reinforcements;
  std::map<int, int> spaceCounts;
  // The features as they were: a feature that changes others while it
  // regenerates (a constraint joining its collector) leaves nothing behind
  // when it cannot be appended.
  cow_Btree<int, ftr_FeatureSlot> features;
};

void ftr_BBox::Add(double const l[3], double const h[3]) {
  for (int k = 0; k < 3; ++k) {
    lo[k] = empty ? l[k] : std::min(lo[k], l[k]);
    hi[k] = empty ? h[k] : std::max(hi[k], h[k]);
  }
  empty = false;
}

unsigned ftr_FeatureList::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, 3)); }

ftr_FeatureList::ftr_FeatureList(ftr_Theory const& ownTheory) : ownTheory_(ownTheory) {}

unsigned long long ftr_FeatureList::NewMeshOwner() {
  static unsigned long long last = 0;
  return ++last;
}

ftr_FeatureList::ftr_FeatureList(ftr_FeatureList const& o)
    : mem_AllocationOperators(o),
      order_(o.order_),
      sequence_(o.sequence_),
      lastSequence_(o.lastSequence_),
      ids_(o.ids_),
      idsStale_(o.idsStale_),
      features_(o.features_),
      attachments_(o.attachments_),
      names_(o.names_),
      indexedParents_(o.indexedParents_),
      dependants_(o.dependants_),
      takenForChange_(o.takenForChange_),
      locks_(o.locks_),
      theories_(o.theories_),
      spaceCounts_(o.spaceCounts_),
      ownTheory_(o.ownTheory_),
      rep_(o.rep_),
      instanceStamps_(o.instanceStamps_),
      nextId_(o.nextId_),
      reinforcements_(o.reinforcements_),
      nameNumbers_(o.nameNumbers_),
      reinforcementStamp_(o.reinforcementStamp_),
      validityCheck_(o.validityCheck_),
      restoringState_(o.restoringState_),
      meshOwner_(o.meshOwner_),
      featureOptions_(o.featureOptions_),
      savedSetEntities_(o.savedSetEntities_),
      cachedId_(o.cachedId_),
      cachedRep_(o.cachedRep_),
      uid_(o.uid_),
      replayMemo_(o.replayMemo_),
      changedSinceReplay_(o.changedSinceReplay_) {
  for (int k = 0; k < ftr_TS_COUNT; ++k) stamps_[k] = o.stamps_[k];
}

ftr_FeatureList& ftr_FeatureList::operator=(ftr_FeatureList const& o) {
  if (this != &o) {
    order_ = o.order_;
    sequence_ = o.sequence_;
    lastSequence_ = o.lastSequence_;
    ids_ = o.ids_;
    idsStale_ = o.idsStale_;
    features_ = o.features_;
    attachments_ = o.attachments_;
    names_ = o.names_;
    indexedParents_ = o.indexedParents_;
    dependants_ = o.dependants_;
    takenForChange_ = o.takenForChange_;
    locks_ = o.locks_;
    theories_ = o.theories_;
    spaceCounts_ = o.spaceCounts_;
    ownTheory_ = o.ownTheory_;
    rep_ = o.rep_;
    for (int k = 0; k < ftr_TS_COUNT; ++k) stamps_[k] = o.stamps_[k];
    instanceStamps_ = o.instanceStamps_;
    nextId_ = o.nextId_;
    reinforcements_ = o.reinforcements_;
    nameNumbers_ = o.nameNumbers_;
    reinforcementStamp_ = o.reinforcementStamp_;
    validityCheck_ = o.validityCheck_;
    restoringState_ = o.restoringState_;
    meshOwner_ = o.meshOwner_;
    featureOptions_ = o.featureOptions_;
    savedSetEntities_ = o.savedSetEntities_;
    cachedId_ = o.cachedId_;
    cachedRep_ = o.cachedRep_;
    uid_ = o.uid_;
    replayMemo_ = o.replayMemo_;
    changedSinceReplay_ = o.changedSinceReplay_;
  }
  return *this;
}

int ftr_FeatureList::GetFeatureOption(char const* name) const {
  auto it = featureOptions_.find(name ? name : "");
  return it == featureOptions_.end() ? 0 : it->second;
}

void ftr_FeatureList::SetFeatureOption(char const* name, int value) {
  if (name) featureOptions_[name] = value;
}

ftr_FeatureList::ftr_FeatureList(cls_ReadVisitor const& r) : uid_(r.GetUid()) {
  ownTheory_.space = r.ReadInt(hOwnSpace, ftr_Theory::THREE_D);
  ownTheory_.type = r.ReadInt(hOwnType, ftr_Theory::DEFORMABLE);
  nextId_ = std::max(1, r.ReadInt(hNextId, 1));
  cls_ListReader lr = cls_ReadVisitor(r, hFeatures).GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    std::unique_ptr<ftr_Feature> f(lr.Object<ftr_Feature>(ftr_Feature::TypeId()));
    // Every stored feature is written whole: an empty entry is a lost one.
    if (!f) NEX_THROW(cls_FileException(atr_String("Corrupt database file: a feature list holds an empty feature")));
    int id = f->GetId();
    if (id <= 0 || features_.Contains(id) || NameInUse(f->GetName(), f->NameScope())) {
      atr_String m("Corrupt database file: a feature list holds feature id ");
      m << atr_String(id) << " or name " << f->GetName() << " twice or out of range";
      NEX_THROW(cls_FileException(m));
    }
    Adopt(f.get());
    IndexName(*f);
    nextId_ = std::max(nextId_, id == ftr_OWNER_ID - 1 ? id + 2 : id + 1);
    features_.Get(id).Reset(std::move(f));
    NoteAttachment(id);
    IndexParents(id);
  }
  // The order names each stored feature once; anything else is corrupt.
  for (int id : r.ReadIntList(hOrder)) {
    if (!features_.Contains(id) || sequence_.Contains(id))
      NEX_THROW(cls_FileException(atr_String("Corrupt database file: a feature list's order does not match its features")));
    AppendToOrder(id);
  }
  if (order_.Count() != features_.Count())
    NEX_THROW(cls_FileException(atr_String("Corrupt database file: a feature list's order does not match its features")));
  cow_List<int> lockIds = r.ReadIntList(hLockIds);
  cow_List<unsigned> lockBits = r.ReadUIntList(hLockBits);
  // Use only the pairs both lists hold.
  for (int i = 0; i < std::min(lockIds.Length(), lockBits.Length()); ++i) locks_.Set(lockIds[i], lockBits[i]);
  cow_List<int> theories = r.ReadIntList(hTheories);
  for (int i = 0; i + 2 < theories.Length(); i += 3) {
    ftr_Theory t;
    t.space = theories[i + 1];
    t.type = theories[i + 2];
    theories_.Set(theories[i], t);
  }
  CountSpaces();
  cow_List<double> stamps = r.ReadDoubleList(hStamps);
  for (int k = 0; k < ftr_TS_COUNT && k < stamps.Length(); ++k) {
    ftr_ReserveTimeStamp(stamps[k]);
    stamps_[k] = stamps[k];
  }
  // Reinforcement entries: (instance, set id, skin) triples and their names.
  cow_List<int> entries = r.ReadIntList(hReinforcements);
  cow_List<cow_String> names = r.ReadStringList(hReinforcementNames);
  for (int i = 0; i + 2 < entries.Length() && i / 3 < names.Length(); i += 3)
    reinforcements_.Get(entries[i]).Append(gdy_Reinforcement{entries[i + 1], names[i / 3], entries[i + 2] != 0});
  validityCheck_ = r.ReadBool(hValidityCheck, false);
  // Files of before hold no owner's mesh; a mesh is written only when there
  // is one, so an empty one stored is a lost mesh.
  for (int k = 0; k < 2; ++k) {
    ftr_StoredMeshIO const& io = StoredMeshIO(ftr_StoredMeshKind(k));
    cls_FieldHandle const& h = *ownerMeshFields[k];
    if (!io.read || !r.Has(h)) continue;
    std::shared_ptr<ftr_MeshData const> mesh = r.IsNullObject(h) ? nullptr : io.read(r, h, ftr_OWNER_ID);
    if (!mesh) NEX_THROW(cls_FileException(atr_String("Corrupt database file: a feature list holds an empty mesh")));
    rep_.Set(ftr_OWNER_ID, mesh);
    break;
  }
  cls_FieldHandle const* counts[2] = {&hSetEntities, &hMeshSetEntities};
  for (int k = 0; k < 2; ++k) {
    savedSetEntities_[k].saved = r.Has(*counts[k]);
    if (savedSetEntities_[k].saved) savedSetEntities_[k].pairs = r.ReadIntList(*counts[k]);
  }
}

ftr_FeatureList::~ftr_FeatureList() = default;

void ftr_FeatureList::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteIntList(hOrder, Ids());
  {
    cls_WriteVisitor list(w, hFeatures);
    if (list.StartWrite(cls_ListTypeId, cls_Uid())) {
      list.CheckCollectionType(cls_CollObjectList);
      cls_ListWriter lw = list.GetListWriter();
      for (int id : Ids()) {
        ftr_Feature const& f = *ConstGet(id);
        // A feature whose class cannot be created from the database would
        // give a file that does not open again: refuse to save it.
        cls_ClassMetadata const* md = w.Writer().Registrar().Find(f.DynTypeId());
        if (!md || !md->IsCreatable()) {
          atr_String m("The feature ");
          m << f.GetName() << " cannot be saved: its class is not stored in the database";
          NEX_THROW(nex_TextException(m));
        }
        cls_WriteRequestListObj request(lw);
        f.DBWrite(cls_WriteVisitor(request));
      }
    }
  }
  cow_List<int> lockIds;
  cow_List<unsigned> lockBits;
  for (auto const& l : locks_) {
    lockIds.Append(l.first);
    lockBits.Append(l.second);
  }
  w.WriteIntList(hLockIds, lockIds);
  w.WriteUIntList(hLockBits, lockBits);
  cow_List<int> theories;
  for (auto const& t : theories_) theories << t.first << t.second.space << t.second.type;
  w.WriteIntList(hTheories, theories);
  w.WriteInt(hOwnSpace, ownTheory_.space);
  w.WriteInt(hOwnType, ownTheory_.type);
  w.WriteInt(hNextId, nextId_);
  cow_List<double> stamps;
  for (double s : stamps_) stamps.Append(s);
  w.WriteDoubleList(hStamps, stamps);
  cow_List<int> entries;
  cow_List<cow_String> names;
  for (auto const& e : reinforcements_)
    for (gdy_Reinforcement const& g : e.second) {
      entries << e.first << g.setId << (g.skin ? 1 : 0);
      names.Append(g.name);
    }
  if (!entries.IsEmpty()) {
    w.WriteIntList(hReinforcements, entries);
    w.WriteStringList(hReinforcementNames, names);
  }
  if (validityCheck_) w.WriteBool(hValidityCheck, true);
  cow_List<int> named = rgnF_NamedSetEntities(*this, false);
  if (!named.IsEmpty()) w.WriteIntList(hSetEntities, named);
  cow_List<int> namedInMesh = rgnF_NamedSetEntities(*this, true);
  if (!namedInMesh.IsEmpty()) w.WriteIntList(hMeshSetEntities, namedInMesh);
  if (ftr_MeshData const* own = ConstGetMesh(ftr_OWNER_ID))
    for (int k = 0; k < 2; ++k) {
      ftr_StoredMeshIO const& io = StoredMeshIO(ftr_StoredMeshKind(k));
      if (io.stores && io.write && io.stores(*own)) {
        io.write(*own, cls_WriteVisitor(w, *ownerMeshFields[k]));
        break;
      }
    }
}

bool ftr_FeatureList::TakeSavedSetEntities(bool mesh, cow_List<int>& pairs) {
  SavedSetEntities& saved = savedSetEntities_[mesh ? 1 : 0];
  if (!saved.saved) return false;
  pairs = saved.pairs;
  saved = SavedSetEntities();
  return true;
}

cow_List<gdy_Reinforcement> const* ftr_FeatureList::GetReinforcements(int instance) const {
  return reinforcements_.Find(instance);
}

void ftr_FeatureList::SetReinforcements(int instance, cow_List<gdy_Reinforcement> const& entries) {
  if (entries.IsEmpty()) reinforcements_.Remove(instance);
  else reinforcements_.Set(instance, entries);
}

void ftr_FeatureList::UpdateReinforcementTimeStamp() { reinforcementStamp_ = ftr_NextTimeStamp(); }

void ftr_FeatureList::Backup() { backup_.reset(new ftr_FeatureList(*this)); }

bool ftr_FeatureList::Restore() {
  if (!backup_) return false;
  std::unique_ptr<ftr_FeatureList> saved(std::move(backup_));
  *this = *saved;
  return true;
}

ftr_FeatureList::Snapshot ftr_FeatureList::Save() const {
  Snapshot s{rep_, {}, instanceStamps_, locks_, theories_, nextId_, reinforcements_, spaceCounts_, features_};
  for (int k = 0; k < ftr_TS_COUNT; ++k) s.stamps[k] = stamps_[k];
  return s;
}

void ftr_FeatureList::Restore(Snapshot& s) {
  rep_ = s.rep;
  for (int k = 0; k < ftr_TS_COUNT; ++k) stamps_[k] = s.stamps[k];
  instanceStamps_ = s.instanceStamps;
  locks_ = s.locks;
  theories_ = s.theories;
  spaceCounts_ = s.spaceCounts;
  nextId_ = s.nextId;
  features_ = s.features;
  reinforcements_ = s.reinforcements;
}

cow_List<int> const& ftr_FeatureList::Ids() const {
  if (idsStale_) {
    ids_ = cow_List<int>(order_.Count());
    for (auto const& e : order_) ids_.Append(e.second);
    idsStale_ = false;
  }
  return ids_;
}

void ftr_FeatureList::AppendToOrder(int id) {
  long long sequence = ++lastSequence_;
  order_.Set(sequence, id);
  sequence_.Set(id, sequence);
  // Rebuilt when next asked for: a copy of the list (each command's working
  // copy) does not copy the order to append to it.
  idsStale_ = true;
}

void ftr_FeatureList::RemoveFromOrder(int id) {
  long long const* sequence = sequence_.Find(id);
  if (!sequence) return;
  order_.Remove(*sequence);
  sequence_.Remove(id);
  idsStale_ = true;
}

int ftr_FeatureList::AllocateId() {
  int id = nextId_++;
  if (id == ftr_OWNER_ID) id = nextId_++;  // the owner's own id is never a feature's
  return id;
}

bool ftr_FeatureList::RunFeature(ftr_Feature& f) {
  if (!f.StripAttachments()) return false;
  bool ok = f.Regenerate(*this);
  if (!f.RestoreAttachments()) ok = false;
  return ok;
}

bool ftr_FeatureList::RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature> f) {
  if (!f) return false;
  IndexTakenForChange();
  Snapshot saved = Save();
  if (f->GetId() <= 0 || features_.Contains(f->GetId())) f->SetId(AllocateId());
  if (f->GetName().IsEmpty() || NameInUse(f->GetName(), f->NameScope()))
    f->SetName(CreateFeatureName(*f, f->GetDescription().IsEmpty() ? cow_String("Feature") : f->GetDescription(),
                                 cow_String()));
  Adopt(f.get());
  f->SetMode(ftr_CREATE_MODE);
  f->SetFailed(false);
  bool ok;
  try {
    ok = RunFeature(*f);
  } catch (...) {
    Restore(saved);
    throw;
  }
  if (!ok) {
    Restore(saved);
    return false;
  }
  // The owner's mesh lies on the geometry `saved` still holds.
  if (OwnerMeshFollow() && ConstGetMesh(ftr_OWNER_ID) &&
      brp_ConstGetGM(rep_, ftr_OWNER_ID) != brp_ConstGetGM(saved.rep, ftr_OWNER_ID))
    OwnerMeshFollow()(*this);
  f->SetMode(ftr_REPLAY_MODE);
  f->SetOutOfDate(false);
  f->UpdateTimeStamps();
  int id = f->GetId();
  IndexName(*f);
  // The new feature ran on the results of the last replay and the appends
  // since (nothing else changed them): a replay may take them again.
  ReplayMemo const* memo = replayMemo_.get();
  // The first feature of a list starts the record.
  bool start = !memo && order_.IsEmpty() && saved.rep.Count() == 0;
  bool extend = memo && changedSinceReplay_.IsEmpty() && !memo->results.empty() &&
                memo->results.back().first == memo->steps.size() && saved.rep.SameAs(memo->results.back().second) &&
                SameReplaySettings(memo->settings);
  if (extend) {
    // The order changes only at its end (appends) and by deletes, which
    // leave it shorter than the record until a replay records it again.
    cow_List<int> const& before = Ids();
    extend = memo->steps.size() == std::size_t(before.Length()) &&
             (before.IsEmpty() || memo->steps.back().id == before[before.Length() - 1]);
  }
  AppendToOrder(id);
  features_.Get(id).Reset(std::move(f));
  NoteAttachment(id);
  IndexParents(id);
  if (start) {
    auto next = std::make_shared<ReplayMemo>();
    next->settings = CurrentReplaySettings();
    next->steps.push_back(ReplayStep{id, false, true, StoredDigest(*ConstGet(id))});
    KeepResults(*next, rep_);
    replayMemo_ = std::move(next);
  } else if (extend) {
    // Copies of the list share the record: it is changed in place only when
    // this list alone holds it.
    std::shared_ptr<ReplayMemo> next = replayMemo_.use_count() == 1
                                           ? std::const_pointer_cast<ReplayMemo>(replayMemo_)
                                           : std::make_shared<ReplayMemo>(*memo);
    next->steps.push_back(ReplayStep{id, false, true, StoredDigest(*ConstGet(id))});
    KeepResults(*next, rep_);
    replayMemo_ = std::move(next);
  } else {
    replayMemo_.reset();
  }
  return true;
}

ftr_FeatureList::ReplaySettings ftr_FeatureList::CurrentReplaySettings() const {
  return ReplaySettings{featureOptions_, ownTheory_, theories_, validityCheck_};
}

bool ftr_FeatureList::SameReplaySettings(ReplaySettings const& s) const {
  return s.options == featureOptions_ && s.theory == ownTheory_ && s.theories.SharesWith(theories_) &&
         s.validityCheck == validityCheck_;
}

std::size_t ftr_FeatureList::StoredDigest(ftr_Feature const& f) {
  if (!f.RegeneratesFromResultsAlone()) return 0;
  try {
    cls_Writer writer;
    f.DBWrite(writer.Root());
    std::size_t digest = writer.ContentDigest();
    return digest == 0 ? 1 : digest;
  } catch (...) {
    return 0;
  }
}

std::size_t ftr_FeatureList::ReusablePrefix(cow_List<int> const& ids) const {
  ReplayMemo const* memo = replayMemo_.get();
  if (!memo || !SameReplaySettings(memo->settings)) return 0;
  std::size_t n = std::min(memo->steps.size(), std::size_t(ids.Length()));
  std::size_t i = 0;
  for (; i < n; ++i) {
    ReplayStep const& step = memo->steps[i];
    int id = ids[int(i)];
    ftr_Feature const* f = ConstGet(id);
    if (!f || step.id != id || changedSinceReplay_.Contains(id) || f->IsSuppressed() != step.suppressed) break;
    if (f->IsSuppressed()) continue;
    // A failure runs again, so that its messages are given again; so does
    // a feature marked out of date.
    if (!step.ok || f->IsOutOfDate()) break;
    // Its stored form tells a change made through a pointer kept from
    // before; a feature that does not declare its results its own has none.
    if (step.stored == 0 || StoredDigest(*f) != step.stored) break;
  }
  return i;
}

void ftr_FeatureList::KeepResults(ReplayMemo& memo, ftr_EvaluatedRep const& rep) {
  std::size_t n = memo.steps.size();
  auto& results = memo.results;
  results.erase(std::remove_if(results.begin(), results.end(),
                               [n](std::pair<std::size_t, ftr_EvaluatedRep> const& r) {
                                 std::size_t p = r.first;
                                 return p >= n || (p > 0 && n - p >= 2 * (p & (~p + 1)));
                               }),
                results.end());
  results.emplace_back(n, rep);
}

bool ftr_FeatureList::Regenerate() {
  rep_.Clear();
  cachedId_ = 0;
  cachedRep_.Clear();
  std::set<int> failed;
  bool allOk = true;
  cow_List<int> const ids = Ids();
  // The leading features that did not change since the last replay start
  // from the latest results kept within them.
  std::size_t reusable = ReusablePrefix(ids);
  auto memo = std::make_shared<ReplayMemo>();
  memo->settings = CurrentReplaySettings();
  if (reusable > 0) {
    ReplayMemo const& last = *replayMemo_;
    std::size_t start = 0;
    for (auto const& r : last.results)
      if (r.first <= reusable) {
        start = r.first;
        memo->results.push_back(r);
      }
    memo->steps.assign(last.steps.begin(), last.steps.begin() + std::ptrdiff_t(start));
    if (!memo->results.empty()) rep_ = memo->results.back().second;
    for (ReplayStep const& step : memo->steps) {
      if (step.suppressed) continue;
      if (step.ok) {
        cachedId_ = step.id;
        cachedRep_ = rep_;
      } else {
        failed.insert(step.id);
        allOk = false;
      }
    }
  }
  // Features a regeneration takes for change (one feature changing
  // another) run again next time.
  changedSinceReplay_.Clear();
  std::size_t first = memo->steps.size();
  for (std::size_t at = first; at < std::size_t(ids.Length()); ++at) {
    int id = ids[int(at)];
    // Taken as Get does, without marking it changed for the next replay.
    ftr_Feature& f = *features_.Get(id).Get();
    Adopt(&f);
    if (!takenForChange_.Contains(id)) takenForChange_.Set(id, 0);
    f.SetMode(ftr_REPLAY_MODE);
    if (f.IsSuppressed()) {
      memo->steps.push_back(ReplayStep{id, true, true, StoredDigest(f)});
      KeepResults(*memo, rep_);
      continue;
    }
    bool parentsOk = true;
    for (int p : f.GetParentIDs()) {
      ftr_Feature const* parent = ConstGet(p);
      if (!parent || parent->IsSuppressed() || failed.count(p)) parentsOk = false;
    }
    bool ok = false;
    if (parentsOk) {
      // A feature that fails leaves no part of its change behind.
      ftr_EvaluatedRep before = rep_;
      try {
        ok = RunFeature(f);
      } catch (nex_Exception const& e) {
        f.SetRegenerationMessage(cow_String(e.AsString()));
        ok = false;
      }
      if (!ok) rep_ = before;
    }
    f.SetFailed(!ok);
    if (ok) {
      f.SetOutOfDate(false);
      f.UpdateTimeStamps();
      ftr_CacheController::UpdateAfterFeatureRegeneration(*this, id);
    } else {
      failed.insert(id);
      allOk = false;
    }
    memo->steps.push_back(ReplayStep{id, false, ok, StoredDigest(f)});
    KeepResults(*memo, rep_);
  }
  replayMemo_ = std::move(memo);
  cow_List<gdy_Reinforcement> const* entries = GetReinforcements(ftr_OWNER_ID);
  if (ReinforcementFollow() && entries && !entries->IsEmpty()) ReinforcementFollow()(*this);
  return allOk;
}

bool ftr_FeatureList::Delete(int id) { return Delete(id, true); }

bool ftr_FeatureList::Delete(int id, bool replay) {
  ftr_Feature* f = Get(id);
  if (!f) return false;
  // A feature that changes no geometry and that no other feature depends on
  // leaves every other result as it is: removing it needs no replay.
  IndexTakenForChange();
  replay = replay && (f->WillRegenerateChangeGeometry() || dependants_.ConstGet(id, 0) > 0);
  UnindexParents(id);
  f->PreDelete();
  UnindexName(f->GetName(), id);
  RemoveFromOrder(id);
  locks_.Remove(id);
  rep_.RemoveAll(id);
  // A stored state does not outlive a change of the features.
  cachedId_ = 0;
  cachedRep_.Clear();
  features_.Remove(id);
  if (replay) Regenerate();
  return true;
}

dep_Graph ftr_FeatureList::BuildGraph() const {
  dep_Graph g;
  for (int id : Ids()) ConstGet(id)->AddToGraph(g);
  return g;
}

bool ftr_FeatureList::Suppress(int id) { return Suppress(id, true); }

bool ftr_FeatureList::Suppress(int id, bool replay) {
  if (!Contains(id)) return false;
  for (int d : BuildGraph().GetEditedNodes({id}))
    if (ftr_Feature* f = Get(d)) f->Suppress();
  if (replay) Regenerate();
  return true;
}

bool ftr_FeatureList::Resume(int id) {
  ftr_Feature* f = Get(id);
  if (!f) return false;
  f->Resume();
  Regenerate();
  return true;
}

void ftr_FeatureList::Rename(int id, cow_String const& name) {
  IndexTakenForChange();
  ftr_Feature* f = Get(id);
  if (!f) NEX_THROW(omu_KeyErrorException(atr_String(cow_String(id))));
  if (NameInUse(name, f->NameScope(), id)) {
    atr_String m("The name '");
    m << name << "' is already used by another feature";
    NEX_THROW(omu_ValueErrorException(m));
  }
  cow_String old = f->GetName();
  f->SetName(name);  // may refuse the name by throwing; the index is unchanged then
  UnindexName(old, id);
  IndexName(*f);
}

cow_String ftr_FeatureList::CreateFeatureName(ftr_Feature const& feature, cow_String const& stem,
                                              cow_String const& suffix) const {
  std::string const base = (stem + suffix).Std();
  int const scope = feature.NameScope();
  std::map<int, int> const* known = nameNumbers_.Find(base);
  int n = 1;
  if (known) {
    auto it = known->find(scope);
    if (it != known->end()) n = it->second;
  }
  for (;; ++n) {
    cow_String name = stem + suffix;
    name << "-" << n;
    if (!NameInUse(name, scope)) break;
  }
  // Every number below n is taken now; the name made is taken once the
  // feature is appended, and the search starts at it next time.
  std::map<int, int> numbers = known ? *known : std::map<int, int>();
  numbers[scope] = n;
  nameNumbers_.Set(base, numbers);
  cow_String made = stem + suffix;
  made << "-" << n;
  return made;
}

void ftr_FeatureList::ReleaseNameNumber(cow_String const& name) {
  std::string const& text = name.Std();
  std::size_t dash = text.rfind('-');
  if (dash == std::string::npos || dash + 1 >= text.size() || text.size() - dash > 10) return;
  int n = 0;
  for (std::size_t i = dash + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return;
    n = n * 10 + (text[i] - '0');
  }
  std::map<int, int> const* known = nameNumbers_.Find(text.substr(0, dash));
  if (!known) return;
  bool lower = false;
  for (auto const& k : *known) lower = lower || k.second > n;
  if (!lower) return;
  std::map<int, int> numbers = *known;
  for (auto& k : numbers) k.second = std::min(k.second, std::max(n, 1));
  nameNumbers_.Set(text.substr(0, dash), numbers);
}

bool ftr_FeatureList::NameInUse(cow_String const& name, int scope, int except) const {
  std::vector<int> const* holders = names_.Find(name.Std());
  if (!holders) return false;
  for (int id : *holders) {
    if (id == except) continue;
    ftr_Feature const* f = ConstGet(id);
    int held = f ? f->NameScope() : ftr_NAMES_FEATURE;
    if (held == scope || held == ftr_NAMES_FEATURE || scope == ftr_NAMES_FEATURE) return true;
  }
  return false;
}

void ftr_FeatureList::IndexName(ftr_Feature const& f) {
  std::vector<int> ids = names_.ConstGet(f.GetName().Std(), std::vector<int>());
  if (std::find(ids.begin(), ids.end(), f.GetId()) != ids.end()) return;
  ids.push_back(f.GetId());
  names_.Set(f.GetName().Std(), ids);
}

void ftr_FeatureList::UnindexName(cow_String const& name, int id) {
  std::vector<int> const* held = names_.Find(name.Std());
  if (!held) return;
  ReleaseNameNumber(name);
  std::vector<int> ids = *held;
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  if (ids.empty())
    names_.Remove(name.Std());
  else
    names_.Set(name.Std(), ids);
}

ftr_Feature const* ftr_FeatureList::ConstGet(int id) const {
  ftr_FeatureSlot const* slot = features_.Find(id);
  if (!slot) return nullptr;
  // Shared features answer for the list they are reached through.
  Adopt(slot->Get());
  return slot->Get();
}

ftr_Feature* ftr_FeatureList::Get(int id) {
  if (!features_.Contains(id)) return nullptr;
  ftr_Feature* f = features_.Get(id).Get();  // a private copy when shared
  Adopt(f);
  // Its parents may change now: indexed again before the next read.
  if (!takenForChange_.Contains(id)) takenForChange_.Set(id, 0);
  // And what it makes: the next replay runs it again.
  if (!changedSinceReplay_.Contains(id)) changedSinceReplay_.Set(id, 0);
  return f;
}

void ftr_FeatureList::UnindexParents(int id) {
  cow_List<int> const* old = indexedParents_.Find(id);
  if (!old) return;
  for (int p : *old) {
    int& n = dependants_.Get(p);
    if (--n <= 0) dependants_.Remove(p);
  }
  indexedParents_.Remove(id);
}

void ftr_FeatureList::IndexParents(int id) {
  UnindexParents(id);
  ftr_Feature const* f = ConstGet(id);
  if (!f) return;
  cow_List<int> parents;
  for (int p : f->GetParentIDs())
    if (p != id && !parents.Contains(p)) parents.Append(p);
  if (parents.IsEmpty()) return;
  for (int p : parents) ++dependants_.Get(p);
  indexedParents_.Set(id, parents);
}

void ftr_FeatureList::IndexTakenForChange() {
  if (takenForChange_.IsEmpty()) return;
  std::vector<int> taken;
  taken.reserve(std::size_t(takenForChange_.Count()));
  for (auto const& e : takenForChange_) taken.push_back(e.first);
  takenForChange_.Clear();
  for (int t : taken) {
    // Most keep their parents: compare before touching the trees.
    ftr_Feature const* f = ConstGet(t);
    cow_List<int> const* old = indexedParents_.Find(t);
    if (f && old && *old == f->GetParentIDs()) continue;
    if (f && !old && f->GetParentIDs().IsEmpty()) continue;
    IndexParents(t);
  }
}

ftr_Feature const* ftr_FeatureList::ConstGet(cow_String const& name) const { return ConstGet(GetId(name)); }

int ftr_FeatureList::GetId(cow_String const& name) const {
  std::vector<int> const* holders = names_.Find(name.Std());
  if (!holders) return 0;
  int best = 0, bestScope = 0;
  for (int id : *holders) {
    ftr_Feature const* f = ConstGet(id);
    int scope = f ? f->NameScope() : ftr_NAMES_FEATURE;
    if (!best || scope < bestScope) {
      best = id;
      bestScope = scope;
    }
  }
  return best;
}

int ftr_FeatureList::GetId(cow_String const& name, int scope) const {
  std::vector<int> const* holders = names_.Find(name.Std());
  if (!holders) return 0;
  for (int id : *holders) {
    ftr_Feature const* f = ConstGet(id);
    if (f && f->NameScope() == scope) return id;
  }
  return 0;
}

int ftr_FeatureList::LastActiveId() const {
  cow_List<int> const& ids = Ids();
  for (int i = ids.Length() - 1; i >= 0; --i)
    if (ConstGet(ids[i])->IsActive()) return ids[i];
  return 0;
}

void ftr_FeatureList::Lock(int id, int kind) {
  if (kind >= 0 && kind < 32) locks_.Set(id, locks_.ConstGet(id, 0u) | 1u << kind);
}
void ftr_FeatureList::Unlock(int id, int kind) {
  unsigned const* bits = locks_.Find(id);
  if (!bits || kind < 0 || kind >= 32 || !(*bits >> kind & 1u)) return;
  unsigned left = *bits & ~(1u << kind);
  if (left) locks_.Set(id, left);
  else locks_.Remove(id);
}
bool ftr_FeatureList::IsLocked(int id, int kind) const {
  unsigned const* bits = locks_.Find(id);
  return bits && kind >= 0 && kind < 32 && (*bits >> kind & 1u);
}

ftr_Theory ftr_FeatureList::GetTheory(int id) const { return theories_.ConstGet(id, ownTheory_); }

void ftr_FeatureList::SetTheory(int id, ftr_Theory const& theory) {
  if (id == ftr_OWNER_ID) {
    ownTheory_ = theory;
    return;
  }
  if (ftr_Theory const* old = theories_.Find(id)) {
    if (*old == theory) return;
    --spaceCounts_[old->space];
  }
  theories_.Set(id, theory);
  ++spaceCounts_[theory.space];
}

int ftr_FeatureList::CountSpace(int space) const {
  auto it = spaceCounts_.find(space);
  return it == spaceCounts_.end() ? 0 : it->second;
}

void ftr_FeatureList::CountSpaces() {
  spaceCounts_.clear();
  for (auto const& t : theories_) ++spaceCounts_[t.second.space];
}

bool ftr_FeatureList::GetGeomBBox(ftr_BBox& box) const {
  box = ftr_BBox();
  double lo[3], hi[3];
  for (ftr_DataHandle const& d : rep_.All())
    if (d->BBox(lo, hi)) box.Add(lo, hi);
  return !box.empty;
}

void ftr_FeatureList::SetMesh(int id, std::shared_ptr<ftr_MeshData const> mesh) {
  rep_.Remove(id, "ftr_MeshData");
  if (mesh) rep_.Set(id, std::move(mesh));
}

ftr_MeshData const* ftr_FeatureList::ConstGetMesh(int id) const {
  return dynamic_cast<ftr_MeshData const*>(rep_.GetGeom(id, "ftr_MeshData"));
}

bool ftr_FeatureList::DeleteMesh(int id) { return rep_.Remove(id, "ftr_MeshData"); }

double ftr_FeatureList::GetTimeStamp(int kind) const {
  return kind >= 0 && kind < ftr_TS_COUNT ? stamps_[kind] : 0.0;
}

void ftr_FeatureList::SetTimeStamp(int kind, double stamp) {
  if (kind >= 0 && kind < ftr_TS_COUNT) stamps_[kind] = stamp;
}

double ftr_FeatureList::GetInstanceTimeStamp(int instance) const {
  return instanceStamps_.ConstGet(instance, 0.0);
}

void ftr_FeatureList::UpdateInstanceTimeStamp(int instance) { instanceStamps_.Set(instance, ftr_NextTimeStamp()); }

void ftr_FeatureList::NoteAttachment(int id) {
  ftr_FeatureSlot const* slot = features_.Find(id);
  if (slot && slot->Get() && slot->Get()->IsAttachment()) attachments_.Set(id, 0);
}

bool ftr_FeatureList::HasAttachments() const {
  // The noted ids may include features since removed or restored away.
  for (auto const& a : attachments_) {
    ftr_FeatureSlot const* slot = features_.Find(a.first);
    if (slot && slot->Get() && slot->Get()->IsAttachment() && slot->Get()->IsActive()) return true;
  }
  return false;
}

bool ftr_HasAttachments(ftr_FeatureList const& list) { return list.HasAttachments(); }
