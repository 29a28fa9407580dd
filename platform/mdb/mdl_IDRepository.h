#pragma once
// A repository of model objects by name, each with a number that stays with
// it across renames. Objects are held in shared handles that copy on write
// (through the object's virtual Copy), so copying a repository is cheap and a
// change made through one copy never shows in another.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "cow_List.h"
#include "cow_String.h"
#include "nex_Exception.h"

// A shared handle that gives its holder an own copy before a change.
template <class T>
class mdl_Shared {
public:
  mdl_Shared() = default;
  explicit mdl_Shared(T* object) : p_(object) {}
  T const* ConstGet() const { return p_.get(); }
  T* Get() {
    if (p_ && p_.use_count() > 1) p_.reset(static_cast<T*>(p_->Copy()));
    return p_.get();
  }
  bool IsNull() const { return !p_; }
  bool SharesWith(mdl_Shared const& o) const { return p_ == o.p_; }

private:
  std::shared_ptr<T> p_;
};

template <class T>
class mdl_IDRepository {
public:
  struct Entry {
    int id;
    mdl_Shared<T> object;
  };

  // Takes the object; a name in use throws the key error. Returns the id.
  int Insert(cow_String const& name, T* object, int id = 0) {
    std::unique_ptr<T> owned(object);
    if (Has(name)) NEX_THROW(omu_KeyErrorException(atr_String(name)));
    if (id <= 0) id = ++lastId_;
    if (id > lastId_) lastId_ = id;
    entries_[name.Std()] = Entry{id, mdl_Shared<T>(owned.release())};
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
  mdl_Shared<T> const* Handle(cow_String const& name) const {
    auto it = entries_.find(name.Std());
    return it == entries_.end() ? nullptr : &it->second.object;
  }
  int GetId(cow_String const& name) const {
    auto it = entries_.find(name.Std());
    return it == entries_.end() ? 0 : it->second.id;
  }
  // The name of the entry of that id, or empty.
  cow_String NameOfId(int id) const {
    for (auto const& e : entries_)
      if (e.second.id == id) return cow_String(e.first);
    return cow_String();
  }
  bool Remove(cow_String const& name) {
    if (!entries_.erase(name.Std())) return false;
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
    order_.Set(order_.Find(from), to);
  }
  // Names in order of insertion.
  cow_List<cow_String> const& Keys() const { return order_; }
  int Count() const { return order_.Length(); }
  int LastId() const { return lastId_; }
  void SetLastId(int id) { lastId_ = std::max(lastId_, id); }

private:
  std::map<std::string, Entry> entries_;
  cow_List<cow_String> order_;
  int lastId_ = 0;
};
