#pragma once
// A repository of model objects by name, each with a number that stays with
// it across renames. Objects are held in shared handles that copy on write
// (through the object's virtual Copy), so copying a repository is cheap and a
// change made through one copy never shows in another.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "cow_Btree.h"
#include "cow_List.h"
#include "cow_String.h"
#include "mem_OwnedAs.h"
#include "omu_ZentroName.h"
#include "mdl_Extension.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_History.h"

// A shared handle that gives its holder an own copy before a change.
template <class T>
class mdl_Shared {
public:
  mdl_Shared() = default;
  explicit mdl_Shared(std::unique_ptr<T> object) : p_(std::move(object)) {}
  T const* ConstGet() const { return p_.get(); }
  T* Get() {
    if (p_ && p_.use_count() > 1) p_ = mem_CopyOf(*p_);
    return p_.get();
  }
  bool IsNull() const { return !p_; }
  bool SharesWith(mdl_Shared const& o) const { return p_ == o.p_; }

private:
  std::shared_ptr<T> p_;
};

// mdl_IDRepository<T> (the model database's own store of shared objects) and
// mdl_IDRepository<cow_String, T> (a module's repository of objects by value,
// below) are the two forms of one template.
template <class A, class B = void>
class mdl_IDRepository;

template <class T>
class mdl_IDRepository<T, void> {
public:
  struct Entry {
    int id;
    mdl_Shared<T> object;
  };

  // Takes the object; a name in use throws the key error. Returns the id.
  int Insert(cow_String const& name, std::unique_ptr<T> owned, int id = 0) {
    if (Has(name)) NEX_THROW(omu_KeyErrorException(atr_String(name)));
    if (id <= 0) id = ++lastId_;
    if (id > lastId_) lastId_ = id;
    if (idNames_.count(id)) NEX_THROW(omu_KeyErrorException(atr_String(cow_String(id))));
    entries_[name.Std()] = Entry{id, mdl_Shared<T>(std::move(owned))};
    idNames_[id] = name.Std();
    order_.Append(name);
    return id;
  }
  bool Has(cow_String const& name) const { return entries_.count(name.Std()) > 0; }
  T const* ConstGet(cow_String const& name) const {
    auto it = entries_.find(name.Std());
    return it == entries_.end() ? nullptr : it->second.object.ConstGet();
  }
  // The object for change (copied first when shared), or null.
  T* Get(cow_String const& name) {
    auto it = entries_.find(name.Std());
    return it == entries_.end() ? nullptr : it->second.object.Get();
  }
  // (Handle) in parentheses: the geometry kernel defines a macro Handle(T).
  mdl_Shared<T> const* (Handle)(cow_String const& name) const {
    auto it = entries_.find(name.Std());
    return it == entries_.end() ? nullptr : &it->second.object;
  }
  int GetId(cow_String const& name) const {
    auto it = entries_.find(name.Std());
    return it == entries_.end() ? 0 : it->second.id;
  }
  // The name of the entry of that id, or empty.
  cow_String NameOfId(int id) const {
    auto it = idNames_.find(id);
    return it == idNames_.end() ? cow_String() : cow_String(it->second);
  }
  bool HasId(int id) const { return idNames_.count(id) > 0; }
  bool Remove(cow_String const& name) {
    auto it = entries_.find(name.Std());
    if (it == entries_.end()) return false;
    idNames_.erase(it->second.id);
    entries_.erase(it);
    order_.RemoveValue(name);
    return true;
  }
  // Renames an entry; it keeps its id and place. The new name must be free.
  void Rename(cow_String const& from, cow_String const& to) {
    auto it = entries_.find(from.Std());
    if (it == entries_.end()) NEX_THROW(omu_KeyErrorException(atr_String(from)));
    if (from == to) return;
    if (Has(to)) NEX_THROW(omu_KeyErrorException(atr_String(to)));
    Entry e = it->second;
    entries_.erase(it);
    entries_[to.Std()] = e;
    idNames_[e.id] = to.Std();
    order_.Set(order_.Find(from), to);
  }
  // Names in order of insertion.
  cow_List<cow_String> const& Keys() const { return order_; }
  int Count() const { return order_.Length(); }
  int LastId() const { return lastId_; }
  void SetLastId(int id) { lastId_ = std::max(lastId_, id); }

private:
  std::map<std::string, Entry> entries_;
  std::map<int, std::string> idNames_;
  cow_List<cow_String> order_;
  int lastId_ = 0;
};

// A repository of objects of T held by value under an identifier that is
// never reused, with an index from name to identifier, sorted key and
// identifier lists for scripting, and change records for every insertion,
// removal, renaming and access for change. Models keep such repositories as
// extensions (the parts repository, mdl_IDRepository<cow_String, ptoK_Part>).
//
// T is copyable, default-constructible (the default object stands for an
// absent identifier) and persistent (DBWrite, T(cls_ReadVisitor const&)). The
// module that owns T defines TypeId() of its repository and registers the
// class metadata ("nameToID", "IDToObj", "lastID").
//
// Lookups by name and by identifier, in both directions, are logarithmic:
// beside the name index the repository keeps the name of each identifier.
// The indexes and the objects are persistent trees: a copy of the
// repository shares everything, and an insertion, removal, renaming or
// access for change copies only the paths it touches (and the one object
// taken for change), so each costs O(log n) whatever the repository holds.
template <class T>
class mdl_IDRepository<cow_String, T> : public mdl_Repository {
public:
  static unsigned TypeId();

  mdl_IDRepository() = default;
  mdl_IDRepository(mdl_IDRepository const&) = default;
  mdl_IDRepository& operator=(mdl_IDRepository const&) = default;
  explicit mdl_IDRepository(cls_ReadVisitor const& r);
  ~mdl_IDRepository() override = default;

  std::unique_ptr<mdl_Extension> Copy() const override { return std::make_unique<mdl_IDRepository>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  void NewUid() override {
    mdl_Repository::NewUid();
    uid_ = cls_Uid();
  }
  int Size() const override { return names_.Count(); }

  // Stores a copy of the object under a new identifier and maps the name to
  // it. A name already present is first unmapped and its object removed
  // (with a removal record); the new object is stored before anything is
  // removed, so a failure leaves the repository as it was.
  bool Insert(cow_String const& name, T const& object) {
    MarkStale();
    unsigned id = lastId_ + 1;
    if (objects_.Contains(id)) return false;
    objects_.Set(id, object);
    lastId_ = id;
    if (unsigned const* old = names_.Find(name)) {
      unsigned oldId = *old;
      objects_.Remove(oldId);
      idNames_.Remove(oldId);
      names_.Remove(name);
      Record2("Remove", name);
    }
    names_.Set(name, id);
    idNames_.Set(id, name);
    RecordInsert(name);
    return true;
  }

  // Records a removal (also of an absent name); true when the name was there.
  bool Remove(cow_String const& name) {
    MarkStale();
    Record2("Remove", name);
    unsigned const* id = names_.Find(name);
    if (!id) return false;
    unsigned removed = *id;
    objects_.Remove(removed);
    idNames_.Remove(removed);
    names_.Remove(name);
    return true;
  }

  // The object keeps its identifier under the new name; an object already
  // under the new name is removed first. Renaming a name to itself changes
  // nothing.
  bool Rename(cow_String const& from, cow_String const& to) {
    MarkStale();
    unsigned const* found = names_.Find(from);
    if (!found) return false;
    if (from == to) return true;
    unsigned id = *found;
    if (names_.Contains(to)) Remove(to);
    names_.Set(to, id);
    names_.Remove(from);
    idNames_.Set(id, to);
    omu_PrimTuple change(5, '(');
    change.Put("Rename");
    change.Put(from);
    change.Put(to);
    change.Put(-99);
    omu_ChangeHistory::Instance().addChange(change);
    return true;
  }

  // The stored object for change ("Modify" record); key error when absent.
  T& Get(cow_String const& name) {
    unsigned const* id = names_.Find(name);
    if (!id) NEX_THROW(omu_KeyErrorException(atr_String(name)));
    Record2("Modify", name);
    return objects_.Get(*id);
  }
  T& Get(unsigned id) { return objects_.Contains(id) ? objects_.Get(id) : MutableDefault(); }
  T const& ConstGet(cow_String const& name) const {
    unsigned const* id = names_.Find(name);
    if (!id) NEX_THROW(omu_KeyErrorException(atr_String(name)));
    return ConstGet(*id);
  }
  T const& ConstGet(unsigned id) const {
    T const* object = objects_.Find(id);
    return object ? *object : DefaultObject();
  }

  bool IsMember(cow_String const& name) const { return names_.Contains(name); }
  bool IsMember(unsigned id) const { return objects_.Contains(id); }
  // The identifier of the name; 0 (no identifier) when absent.
  unsigned GetID(cow_String const& name) const { return names_.ConstGet(name, 0u); }
  // The name of the identifier; the key list's range error when absent.
  cow_String const& GetKey(unsigned id) const {
    cow_String const* name = idNames_.Find(id);
    if (!name) cow_RaiseOutOfRange(-1, names_.Count());
    return *name;
  }
  // The names, sorted.
  cow_List<cow_String> const& Keys() const {
    if (keysStale_) {
      keys_ = cow_List<cow_String>(names_.Count());
      for (auto const& e : names_) keys_.Append(e.first);
      keys_.Sort();
      keysStale_ = false;
    }
    return keys_;
  }
  // The identifiers in the order of the names.
  cow_List<unsigned> const& IDs() const {
    if (idsStale_) {
      ids_ = cow_List<unsigned>(names_.Count());
      for (auto const& e : names_) ids_.Append(e.second);
      idsStale_ = false;
    }
    return ids_;
  }
  unsigned LastID() const { return lastId_; }
  cls_Uid const& Uid() const { return uid_; }

  // The object every absent identifier yields.
  static T const& DefaultObject() { return MutableDefault(); }

private:
  // Made once and kept to the end of the process (never destroyed among
  // the static objects, after the libraries beneath T are gone).
  static T& MutableDefault() {
    static T* object = new T();
    return *object;
  }
  void MarkStale() { keysStale_ = idsStale_ = true; }
  static void Record2(char const* what, cow_String const& name) {
    omu_PrimTuple change(2, '(');
    change.Put(what);
    change.Put(name);
    omu_ChangeHistory::Instance().addChange(change);
  }
  static void RecordInsert(cow_String const& name) {
    omu_PrimTuple change(4, '(');
    change.Put("Insert");
    change.Put(name);
    change.Put(-99);
    omu_ChangeHistory::Instance().addChange(change);
  }
  [[noreturn]] static void Corrupt(char const* what) {
    atr_String m("Corrupt database file: a repository ");
    m << what;
    NEX_THROW(cls_FileException(m));
  }
  static cls_FieldHandle NameToID() { return cls_FieldHandle("nameToID", 0); }
  static cls_FieldHandle IDToObj() { return cls_FieldHandle("IDToObj", 1); }
  static cls_FieldHandle LastIDField() { return cls_FieldHandle("lastID", 2); }

  cow_Btree<cow_String, unsigned> names_;
  cls_Uid namesUid_;
  cow_Btree<unsigned, T> objects_;
  cls_Uid objectsUid_;
  cow_Btree<unsigned, cow_String> idNames_;
  unsigned lastId_ = 0;
  cls_Uid uid_;
  mutable cow_List<cow_String> keys_;
  mutable cow_List<unsigned> ids_;
  mutable bool keysStale_ = true;
  mutable bool idsStale_ = true;
};

template <class T>
mdl_IDRepository<cow_String, T>::mdl_IDRepository(cls_ReadVisitor const& r)
    : mdl_Repository(cls_ReadVisitor(r, mdl_Repository::TypeId())) {
  cls_ReadVisitor names(r, NameToID());
  namesUid_ = names.GetUid();
  cls_ListReader nl = names.GetListReader();
  while (nl.HasNext()) {
    nl.Next();
    cow_String name = nl.Key();
    // Names from a file keep the rules of names given by a script.
    if (!omu_ZentroName::IsValid(name)) Corrupt("holds an invalid name");
    if (names_.Contains(name)) Corrupt("holds a name twice");
    names_.Set(name, nl.UInt());
  }
  cls_ReadVisitor objects(r, IDToObj());
  objectsUid_ = objects.GetUid();
  cls_ListReader ol = objects.GetListReader();
  unsigned largest = 0;
  while (ol.HasNext()) {
    ol.Next();
    long key = ol.IntKey();
    if (key <= 0 || key > long(0xFFFFFFFFu)) Corrupt("holds an object under a bad identifier");
    T object(ol.Element());
    unsigned id = unsigned(key);
    if (!objects_.Contains(id)) objects_.Set(id, object);
    if (id > largest) largest = id;
  }
  for (auto const& e : names_) {
    if (!objects_.Contains(e.second)) Corrupt("maps a name to an object it does not hold");
    if (idNames_.Contains(e.second)) Corrupt("maps two names to one object");
    idNames_.Set(e.second, e.first);
  }
  if (idNames_.Count() != objects_.Count()) Corrupt("holds an object without a name");
  // New identifiers must never collide with stored ones, whatever the stored
  // last identifier says (or when it is missing).
  lastId_ = r.ReadUInt(LastIDField(), 0);
  if (lastId_ < largest) lastId_ = largest;
  uid_ = r.GetUid();
}

template <class T>
void mdl_IDRepository<cow_String, T>::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  mdl_Repository::DBWrite(cls_WriteVisitor(w, mdl_Repository::TypeId()));
  cls_WriteVisitor names(w, NameToID());
  if (names.StartWrite(cls_StringMapTypeId, namesUid_)) {
    names.CheckCollectionType(cls_CollStringUIntMap);
    cls_ListWriter lw = names.GetListWriter();
    for (auto const& e : names_) lw.WriteKeyedUInt(e.first, e.second);
  }
  cls_WriteVisitor objects(w, IDToObj());
  if (objects.StartWrite(cls_StringMapTypeId, objectsUid_)) {
    objects.CheckCollectionType(cls_CollIntObjectMap);
    cls_ListWriter lw = objects.GetListWriter();
    for (auto const& e : objects_) {
      cls_WriteRequestListObj request(lw, long(e.first));
      e.second.DBWrite(cls_WriteVisitor(request));
    }
  }
  w.WriteUInt(LastIDField(), lastId_);
}
