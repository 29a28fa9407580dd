#pragma once
// Repositories: scripting objects that map keys (names or integers) to
// objects, seen from Python as mappings (keys(), values(), items(), [],
// len, in, iteration over the keys).
//
// omu_DictIntObjBase is the key-type-free face the Python bridge uses; it
// describes the mapping methods of every repository (keys(), values(),
// items(), get(key, default=None, /) and the unlisted has_key(key, /)), so
// the one reader checks their calls as it checks every other method's.
// omu_DictIntObjABC<K> is what a repository implements: Keys, HasKey and
// Subscript (a new object, null when absent), optionally DeleteKey.
#include "cow_List.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_InterfaceObj.h"
#include "omu_Literal.h"
#include "omu_PrimTuple.h"

class omu_DictIntObjBase : public omu_InterfaceObj {
public:
  omu_DictIntObjBase();
  omu_DictIntObjBase(omu_DictIntObjBase const&) = default;

  virtual cow_List<std::shared_ptr<omu_Primitive>> KeyValues() const = 0;
  virtual int Count() const = 0;
  virtual bool HasKeyValue(omu_Primitive const& key) const = 0;
  // The object under the key; the key error (text: the key) when absent.
  virtual omu_Owned SubscriptValue(omu_Primitive const& key) = 0;
  virtual void DeleteKeyValue(omu_Primitive const& key) = 0;
  // The values, and the (key, value) pairs, in the repository's own order
  // (new lists); null when that is the order of the keys.
  virtual std::unique_ptr<omu_PrimTuple> ValueList() const { return nullptr; }
  virtual std::unique_ptr<omu_PrimTuple> ItemList() const { return nullptr; }

  omu_Owned CmdKeys(omu_Arguments& args);
  omu_Owned CmdValues(omu_Arguments& args);
  omu_Owned CmdItems(omu_Arguments& args);
  omu_Owned CmdGet(omu_Arguments& args);
  omu_Owned CmdHasKey(omu_Arguments& args);

private:
  static methodTable const methods[];
  static methodTable const deprecatedMethods[];
};

template <class K>
class omu_DictIntObjABC;

namespace omu_DictKeys {
// Key conversions of the two key types.
inline std::shared_ptr<omu_Primitive> ToValue(cow_String const& k) { return std::make_shared<omu_PrimString>(k); }
inline std::shared_ptr<omu_Primitive> ToValue(int k) { return std::make_shared<omu_PrimNumber>(k); }
inline bool FromValue(omu_Primitive const& v, cow_String& k) {
  auto const* s = dynamic_cast<omu_PrimString const*>(&v);
  if (s) k = s->Value();
  return s != nullptr;
}
inline bool FromValue(omu_Primitive const& v, int& k) {
  auto const* n = dynamic_cast<omu_PrimNumber const*>(&v);
  if (!n || !n->IsInteger()) return false;
  k = static_cast<int>(n->AsInteger());
  return true;
}
inline atr_String KeyText(cow_String const& k) { return atr_String(k); }
inline atr_String KeyText(int k) { return atr_String(k); }
}  // namespace omu_DictKeys

template <class K>
class omu_DictIntObjABC : public omu_DictIntObjBase {
public:
  virtual cow_List<K> Keys() const = 0;
  virtual bool HasKey(K const& key) const = 0;
  virtual omu_Owned Subscript(K const& key) = 0;
  virtual void DeleteKey(K const&) {
    atr_String text("'");
    text << TypeString() << "' object does not support item deletion";
    NEX_THROW(omu_TypeErrorException(text));
  }

  cow_List<std::shared_ptr<omu_Primitive>> KeyValues() const override {
    cow_List<std::shared_ptr<omu_Primitive>> out;
    for (K const& k : Keys()) out.Append(omu_DictKeys::ToValue(k));
    return out;
  }
  int Count() const override { return Keys().Length(); }
  bool HasKeyValue(omu_Primitive const& key) const override {
    K k{};
    return omu_DictKeys::FromValue(key, k) && HasKey(k);
  }
  omu_Owned SubscriptValue(omu_Primitive const& key) override {
    K k{};
    if (!omu_DictKeys::FromValue(key, k)) ThrowKeyError(key.AsString(1));
    omu_Owned found = HasKey(k) ? Subscript(k) : nullptr;
    if (!found) ThrowKeyError(MissingKeyText(k));
    return found;
  }
  void DeleteKeyValue(omu_Primitive const& key) override {
    K k{};
    if (!omu_DictKeys::FromValue(key, k) || !HasKey(k)) ThrowKeyError(key.AsString(1));
    DeleteKey(k);
  }

protected:
  // The text of the key error for a key that is not there (the key itself
  // unless the repository has a text of its own).
  virtual atr_String MissingKeyText(K const& key) const { return omu_DictKeys::KeyText(key); }
  [[noreturn]] static void ThrowKeyError(atr_String const& text) { NEX_THROW(omu_KeyErrorException(text)); }
};
