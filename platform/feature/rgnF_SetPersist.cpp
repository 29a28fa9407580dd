// The stored form of the set and surface features, and their registration
// when the modelling-kernel library starts.
//
// rgnF_Set part: flag word, type code, internal mark, success flag.
// rgnF_GeomSet part: the instance ids in order, the number of entries of
// each, the entries as five integers each (kind, index, side code, kept
// mark, number of side names), every side name in entry order, reference
// points as (feature id, instance id) pairs, and the three marks.
// rgnF_MeshSet part: the records as four integers each.
#include <cstdint>
#include <set>

#include "cls_OwnerName.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "rgnF_Set.h"

namespace {
cls_FieldHandle const hFlags("_flags", 0), hTypeCode("_typeCode", 1), hInternal("_internal", 2), hOk("_ok", 3);
cls_FieldHandle const hInstances("_instances", 0), hEntryCounts("_entryCounts", 1), hEntries("_entries", 2),
    hSideNames("_sideNames", 3), hRefPoints("_refPoints", 4), hReinforcement("_reinforcement", 5),
    hWires("_wires", 6), hWiresOrLines("_wiresOrLines", 7);
cls_FieldHandle const hRecords("_records", 0);

constexpr int kEntryInts = 5;
constexpr int kRecordInts = 4;
constexpr int kRefPointInts = 2;

[[noreturn]] void CorruptFile(atr_String const& what) {
  atr_String m("Corrupt database file: ");
  m << what;
  NEX_THROW(cls_FileException(m));
}

[[noreturn]] void Corrupt(cow_String const& name, atr_String const& what) {
  atr_String m("set ");
  m << name << " " << what;
  CorruptFile(m);
}

atr_String Count(int64_t n) { return atr_String(cow_String(long(n))); }

// "set S" of a stored set, for the messages of a damaged one.
atr_String StoredSetName(cls_ReadVisitor const& r) {
  return cls_OwnerName(r, ftr_Feature::TypeId(), cls_FieldHandle("_name", 1), "set", "a set");
}
}  // namespace

// ---------------------------------------------------------------- rgnF_Set

rgnF_Set::rgnF_Set(cls_ReadVisitor const& r)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())), flags_(0), internal_(0) {
  if (r.IsEmpty() || !r.Has(hFlags)) Corrupt(GetName(), atr_String("has no stored set part"));
  flags_ = r.ReadInt(hFlags);
  typeCode_ = r.ReadInt(hTypeCode);
  int internal = r.ReadInt(hInternal);
  if (internal < 0 || internal > 255) {
    atr_String m("has internal mark ");
    m << Count(internal) << ", outside 0 to 255";
    Corrupt(GetName(), m);
  }
  internal_ = static_cast<unsigned char>(internal);
  ok_ = r.ReadBool(hOk);
}

void rgnF_Set::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), Uid())) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteInt(hFlags, flags_);
  w.WriteInt(hTypeCode, typeCode_);
  w.WriteInt(hInternal, internal_);
  w.WriteBool(hOk, ok_);
}

// ---------------------------------------------------------------- rgnF_GeomSet

rgnF_GeomSet::rgnF_GeomSet(cls_ReadVisitor const& r) try : rgnF_Set(cls_ReadVisitor(r, rgnF_Set::TypeId())) {
  cow_String const& name = GetName();
  cow_List<int> instances = r.ReadIntList(hInstances);
  cow_List<int> counts = r.ReadIntList(hEntryCounts);
  cow_List<int> entries = r.ReadIntList(hEntries);
  cow_List<cow_String> sideNames = r.ReadStringList(hSideNames);
  cow_List<int> refPoints = r.ReadIntList(hRefPoints);

  if (counts.Length() != instances.Length()) {
    atr_String m("stores ");
    m << Count(instances.Length()) << " instances but " << Count(counts.Length()) << " entry counts";
    Corrupt(name, m);
  }
  int64_t entryTotal = 0;
  std::set<int> seen;
  for (int i = 0; i < instances.Length(); ++i) {
    if (!seen.insert(instances[i]).second) {
      atr_String m("stores instance ");
      m << Count(instances[i]) << " twice";
      Corrupt(name, m);
    }
    if (counts[i] < 0) {
      atr_String m("stores a negative entry count for instance ");
      m << Count(instances[i]);
      Corrupt(name, m);
    }
    entryTotal += counts[i];
  }
  if (entryTotal * kEntryInts != entries.Length()) {
    atr_String m("stores ");
    m << Count(entries.Length()) << " entry integers where its counts need " << Count(entryTotal * kEntryInts);
    Corrupt(name, m);
  }
  int64_t nameTotal = 0;
  for (int e = 0; e < entries.Length(); e += kEntryInts) {
    int n = entries[e + 4];
    if (n < 0) Corrupt(name, atr_String("stores a negative number of side names"));
    nameTotal += n;
  }
  if (nameTotal != sideNames.Length()) {
    atr_String m("stores ");
    m << Count(sideNames.Length()) << " side names where its entries need " << Count(nameTotal);
    Corrupt(name, m);
  }
  if (refPoints.Length() % kRefPointInts != 0) {
    atr_String m("stores ");
    m << Count(refPoints.Length()) << " reference-point integers, not whole (feature, instance) pairs";
    Corrupt(name, m);
  }

  int e = 0, s = 0;
  for (int i = 0; i < instances.Length(); ++i) {
    cow_List<rgnF_GeomEntry> list(counts[i]);
    for (int k = 0; k < counts[i]; ++k, e += kEntryInts) {
      rgnF_GeomEntry entry;
      entry.kind = entries[e];
      entry.index = entries[e + 1];
      // Kinds run from 1 (cell) to 7 (shell); entity numbers from 1.
      if (entry.kind < 1 || entry.kind > 7) {
        atr_String m("stores an entity of unknown kind ");
        m << Count(entry.kind);
        Corrupt(name, m);
      }
      if (entry.index < 1) {
        atr_String m("stores entity number ");
        m << Count(entry.index) << ", below 1";
        Corrupt(name, m);
      }
      entry.sideCode = entries[e + 2];
      entry.keptMark = entries[e + 3];
      for (int n = 0; n < entries[e + 4]; ++n) entry.sideNames.Append(sideNames[s++]);
      list.Append(entry);
    }
    instances_.Append(instances[i]);
    entities_.Set(instances[i], list);
  }
  for (int i = 0; i < refPoints.Length(); i += kRefPointInts)
    refPoints_.Append(rgnF_RefPointDescriptor{refPoints[i], refPoints[i + 1]});
  reinforcement_ = r.ReadBool(hReinforcement);
  wires_ = r.ReadBool(hWires);
  wiresOrLines_ = r.ReadBool(hWiresOrLines);
} catch (cls_FileException const& e) {
  cls_RethrowWithin(e, StoredSetName(r));
}

void rgnF_GeomSet::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), Uid())) return;
  rgnF_Set::DBWrite(cls_WriteVisitor(w, rgnF_Set::TypeId()));
  cow_List<int> counts, entries, refPoints;
  cow_List<cow_String> sideNames;
  for (int instance : instances_) {
    cow_List<rgnF_GeomEntry> const* list = entities_.Find(instance);
    counts.Append(list ? list->Length() : 0);
    if (!list) continue;
    for (rgnF_GeomEntry const& entry : *list) {
      entries << entry.kind << entry.index << entry.sideCode << entry.keptMark << entry.sideNames.Length();
      sideNames.Append(entry.sideNames);
    }
  }
  for (rgnF_RefPointDescriptor const& rp : refPoints_) refPoints << rp.featureId << rp.instanceId;
  w.WriteIntList(hInstances, instances_);
  w.WriteIntList(hEntryCounts, counts);
  w.WriteIntList(hEntries, entries);
  w.WriteStringList(hSideNames, sideNames);
  w.WriteIntList(hRefPoints, refPoints);
  w.WriteBool(hReinforcement, reinforcement_);
  w.WriteBool(hWires, wires_);
  w.WriteBool(hWiresOrLines, wiresOrLines_);
}

// ---------------------------------------------------------------- rgnF_MeshSet

rgnF_MeshSet::rgnF_MeshSet(cls_ReadVisitor const& r) try : rgnF_Set(cls_ReadVisitor(r, rgnF_Set::TypeId())) {
  cow_List<int> ints = r.ReadIntList(hRecords);
  if (ints.Length() % kRecordInts != 0) {
    atr_String m("stores ");
    m << Count(ints.Length()) << " record integers, not whole records of four";
    Corrupt(GetName(), m);
  }
  records_.Initialize(ints.Length() / kRecordInts);
  for (int i = 0; i < ints.Length(); i += kRecordInts) {
    // Classes run from 1000 (node) to 1003 (element); entity codes from 0.
    if (ints[i] < 1000 || ints[i] > 1003) {
      atr_String m("stores a mesh entity of unknown class ");
      m << Count(ints[i]);
      Corrupt(GetName(), m);
    }
    if (ints[i + 2] < 0) {
      atr_String m("stores mesh entity number ");
      m << Count(ints[i + 2]) << ", below 0";
      Corrupt(GetName(), m);
    }
    records_.Append(rgnF_MeshRecord{ints[i], ints[i + 1], ints[i + 2], ints[i + 3]});
  }
} catch (cls_FileException const& e) {
  cls_RethrowWithin(e, StoredSetName(r));
}

void rgnF_MeshSet::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), Uid())) return;
  rgnF_Set::DBWrite(cls_WriteVisitor(w, rgnF_Set::TypeId()));
  cow_List<int> ints(records_.Length() * kRecordInts);
  for (rgnF_MeshRecord const& rec : records_) ints << rec.entityClass << rec.instanceId << rec.code << rec.sideType;
  w.WriteIntList(hRecords, ints);
}

// ---------------------------------------------------------------- the check after an open

namespace {
// The saved pairs of one kind of set against the counts of now.
void CheckAsSaved(ftr_FeatureList& list, bool mesh, cow_String const& owner, cow_String const& whose) {
  cow_List<int> saved;
  if (!list.TakeSavedSetEntities(mesh, saved)) return;
  cow_List<int> now = rgnF_NamedSetEntities(list, mesh);
  char const* entities = mesh ? " mesh entities" : " entities";
  if (saved.Length() != now.Length()) {
    atr_String m(owner);
    m << " records the" << entities << " of " << Count(saved.Length() / 2) << " sets and surfaces, but holds "
      << Count(now.Length() / 2);
    CorruptFile(m);
  }
  for (int i = 0; i + 1 < now.Length(); i += 2) {
    if (saved[i] != now[i]) {
      atr_String m(owner);
      m << " records the" << entities << " of set " << Count(saved[i]) << ", which it does not hold";
      CorruptFile(m);
    }
    // Nothing to compare where the geometry or the mesh is missing.
    if (saved[i + 1] < 0 || now[i + 1] < 0 || saved[i + 1] == now[i + 1]) continue;
    auto const* set = dynamic_cast<rgnF_Set const*>(list.ConstGet(now[i]));
    atr_String m(set->IsSurfaceRegion() ? "surface " : "set ");
    m << set->GetName() << " of " << owner << " names " << Count(now[i + 1]) << " of " << whose << entities
      << ", where it named " << Count(saved[i + 1]) << " when saved";
    CorruptFile(m);
  }
}
}  // namespace

void rgnF_CheckSetsAsSaved(ftr_FeatureList& list, cow_String const& owner, cow_String const& whose) {
  CheckAsSaved(list, false, owner, whose);
  CheckAsSaved(list, true, owner, whose);
}

// ---------------------------------------------------------------- registration

void rgnF_RegisterPropertyClass(cls_ClassRegistrar& reg);

void rgnF_RegisterSetClasses(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<rgnF_Set>>("rgnF_Set", 800, ftr_Feature::TypeId()));
  reg.AddAttribute(hFlags, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hTypeCode, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hInternal, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<rgnF_GeomSet>>("rgnF_GeomSet", 800, rgnF_Set::TypeId()));
  reg.AddAttribute(hInstances, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hEntryCounts, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hEntries, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hSideNames, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(hRefPoints, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hReinforcement, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hWires, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hWiresOrLines, cls_AttrBool, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<rgnF_MeshSet>>("rgnF_MeshSet", 800, rgnF_Set::TypeId()));
  reg.AddAttribute(hRecords, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  rgnF_RegisterPropertyClass(reg);
}

namespace {
void RegisterSetClasses() {
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&rgnF_RegisterSetClasses, 3);
}

// Registered with the modelling-kernel library before any start-up runs.
struct SetHooks {
  SetHooks() { plt_RegisterLibraryHooks("Viewer_ModKer", &RegisterSetClasses, nullptr); }
} const setHooks;
}  // namespace
