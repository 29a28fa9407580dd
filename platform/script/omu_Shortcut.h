#pragma once
// Shortcuts: path-like references to scripting objects that are resolved at
// the time of use, so they survive changes of the model. A shortcut holds a
// shared, immutable implementation: a term ("mdb"), a dictionary entry of a
// parent ("mdb.models['Model-1']") or a member of a parent
// ("mdb.models['Model-1'].parts"). Keys are always written as quoted
// literals, so a user's name never changes the meaning of a path.
#include <cstdint>
#include <memory>

#include "cow_COW.h"
#include "cow_String.h"

class omu_Shortcut;

class omu_ShortcutBase {
public:
  omu_ShortcutBase() = default;
  omu_ShortcutBase(omu_ShortcutBase const&) = default;
  virtual ~omu_ShortcutBase() = default;
  // Assignment between bases changes nothing.
  omu_ShortcutBase& operator=(omu_ShortcutBase const&) { return *this; }

  virtual bool HasValue() const = 0;
  virtual cow_String Name() const = 0;
  virtual cow_String Path() const = 0;
  virtual cow_String PythonPath() const = 0;
};

// The work of a shortcut. Kinds: term, dictionary entry, member.
class omu_ShortcutImpl {
public:
  enum KindEnm { TermKind, DictKind, MemberKind };
  virtual ~omu_ShortcutImpl() = default;
  virtual std::unique_ptr<omu_ShortcutImpl> Clone() const = 0;
  virtual KindEnm Kind() const = 0;
  virtual cow_String Name() const = 0;
  virtual cow_String PythonPath() const = 0;
  // The parent of an entry or member (null for a term).
  virtual omu_Shortcut const* Parent() const { return nullptr; }
};

class omu_Shortcut : public omu_ShortcutBase {
public:
  omu_Shortcut() : impl_() {}
  // Holds its own copy of the implementation.
  explicit omu_Shortcut(omu_ShortcutImpl const& impl) : impl_(impl.Clone()) {}
  omu_Shortcut(omu_Shortcut const& o) : omu_ShortcutBase(o), impl_(o.impl_), word_(o.word_) {}
  omu_Shortcut& operator=(omu_Shortcut const& o) {
    impl_ = o.impl_;  // the counted handle raises the source's count first
    word_ = o.word_;
    return *this;
  }
  ~omu_Shortcut() override = default;

  bool HasValue() const override { return impl_.ConstGet() != nullptr; }
  cow_String Name() const override { return HasValue() ? impl_.ConstGet()->Name() : cow_String(); }
  cow_String Path() const override { return PythonPath(); }
  cow_String PythonPath() const override { return HasValue() ? impl_.ConstGet()->PythonPath() : cow_String(); }
  virtual bool InModel() const { return PythonPath().StartsWith("mdb.models["); }
  virtual bool InZor() const { return false; }
  virtual bool InSession() const { return PythonPath().StartsWith("session"); }

  omu_ShortcutImpl const* Impl() const { return impl_.ConstGet(); }
  bool SharesWith(omu_Shortcut const& o) const { return impl_.SharesWith(o.impl_); }
  int32_t ShareCount() const { return impl_.ShareCount(); }
  bool operator==(omu_Shortcut const& o) const { return SharesWith(o) || PythonPath() == o.PythonPath(); }
  bool operator!=(omu_Shortcut const& o) const { return !(*this == o); }

private:
  cow_COW<omu_ShortcutImpl> impl_;
  int32_t word_ = 0;
};

class bas_Mdb;
class bas_NewModel;
template <class T>
class bas_ShortcutImpl;

// A shortcut to an object of type T of the model database (a part or the
// assembly for ftr_PrimaryObject, a model for bas_NewModel). Shortcuts made
// by the model database (bas_Shortcuts.h) resolve the object themselves, by
// identifier; the accessors are defined there.
template <class T>
class bas_Shortcut : public omu_Shortcut {
public:
  bas_Shortcut() = default;
  explicit bas_Shortcut(omu_Shortcut const& s) : omu_Shortcut(s) {}
  bas_Shortcut(bas_Shortcut const&) = default;
  bas_Shortcut& operator=(bas_Shortcut const&) = default;
  bool InModel() const override { return omu_Shortcut::InModel(); }
  // The implementation when it resolves objects of T, else null.
  bas_ShortcutImpl<T> const* TypedImpl() const;
  // The object in the database; the access error when it is gone.
  T const& ConstGet(bas_Mdb const& mdb) const;
  T& Get(bas_Mdb& mdb) const;
  // The shortcut of the object's model (empty when unknown).
  bas_Shortcut<bas_NewModel> ModelShortcut() const;
};

// A term: an expression that stands alone ("mdb", "session", a constructor
// call written by code).
class omu_SimpleTermShortcutImpl : public omu_ShortcutImpl {
public:
  omu_SimpleTermShortcutImpl(cow_String const& text, cow_String const& second = cow_String(), bool f1 = false,
                             bool f2 = false, bool f3 = false)
      : text_(text), second_(second), flags_((f1 ? 1 : 0) | (f2 ? 2 : 0) | (f3 ? 4 : 0)) {}
  std::unique_ptr<omu_ShortcutImpl> Clone() const override {
    return std::make_unique<omu_SimpleTermShortcutImpl>(*this);
  }
  KindEnm Kind() const override { return TermKind; }
  cow_String Name() const override { return text_; }
  cow_String PythonPath() const override { return text_; }
private:
  cow_String text_;
  cow_String second_;
  int flags_;
};

// An entry of a repository: parent + "[" + key literal + "]". An integer key
// is written as a number.
class omu_SimpleDictShortcutImpl : public omu_ShortcutImpl {
public:
  omu_SimpleDictShortcutImpl(omu_Shortcut const& parent, cow_String const& key, cow_String third = cow_String())
      : parent_(parent), key_(key), third_(third) {}
  omu_SimpleDictShortcutImpl(omu_Shortcut const& parent, int key)
      : parent_(parent), key_(cow_String(key)), intKey_(true) {}
  std::unique_ptr<omu_ShortcutImpl> Clone() const override {
    return std::make_unique<omu_SimpleDictShortcutImpl>(*this);
  }
  KindEnm Kind() const override { return DictKind; }
  cow_String Name() const override { return key_; }
  cow_String PythonPath() const override;
  omu_Shortcut const* Parent() const override { return &parent_; }
  cow_String const& Key() const { return key_; }
  bool IntegerKey() const { return intKey_; }
private:
  omu_Shortcut parent_;
  cow_String key_;
  cow_String third_;
  bool intKey_ = false;
};

// A member of a parent: parent + "." + member (an identifier; value error
// otherwise).
class omu_SimpleMemShortcutImpl : public omu_ShortcutImpl {
public:
  omu_SimpleMemShortcutImpl(omu_Shortcut const& parent, cow_String const& member);
  std::unique_ptr<omu_ShortcutImpl> Clone() const override {
    return std::make_unique<omu_SimpleMemShortcutImpl>(*this);
  }
  KindEnm Kind() const override { return MemberKind; }
  cow_String Name() const override { return member_; }
  cow_String PythonPath() const override;
  omu_Shortcut const* Parent() const override { return &parent_; }
private:
  omu_Shortcut parent_;
  cow_String member_;
};
