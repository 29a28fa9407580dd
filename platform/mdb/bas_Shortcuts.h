#pragma once
// Shortcuts that resolve to objects of the model database by identifier, so
// they survive renames: a model by its identifier in the models repository,
// a member of an object ("parts" of a model), and an entry of a repository
// by its identifier (a part). Each use looks the current name up from the
// identifier; when the object is gone (deleted, or replaced by another
// object of its name) every use throws omu_AccessErrorException with the
// name the shortcut was made with.
#include "bas_Mdb.h"
#include "omu_Literal.h"
#include "omu_Shortcut.h"

// The word for an object of T in access errors ("part", "model").
template <class T>
char const* bas_ObjectWord() {
  return "object";
}
template <>
char const* bas_ObjectWord<bas_NewModel>();
template <>
char const* bas_ObjectWord<ftr_PrimaryObject>();

// "The part 'P' no longer exists." thrown as the access error.
[[noreturn]] void bas_ThrowGone(char const* word, cow_String const& name);

// The work of a shortcut that resolves to an object of T.
template <class T>
class bas_ShortcutImpl : public omu_ShortcutImpl {
public:
  virtual T const& ConstGet(bas_Mdb const& mdb) const = 0;
  virtual T& Get(bas_Mdb& mdb) const = 0;
  virtual bas_Shortcut<bas_NewModel> ModelShortcut() const = 0;
  virtual bool InModel() const { return true; }
  virtual bool InZor() const { return false; }
  virtual bool InSession() const { return false; }
};

template <class T>
bas_ShortcutImpl<T> const* bas_Shortcut<T>::TypedImpl() const {
  return dynamic_cast<bas_ShortcutImpl<T> const*>(Impl());
}

template <class T>
T const& bas_Shortcut<T>::ConstGet(bas_Mdb const& mdb) const {
  bas_ShortcutImpl<T> const* impl = TypedImpl();
  if (!impl) bas_ThrowGone(bas_ObjectWord<T>(), Name());
  return impl->ConstGet(mdb);
}

template <class T>
T& bas_Shortcut<T>::Get(bas_Mdb& mdb) const {
  bas_ShortcutImpl<T> const* impl = TypedImpl();
  if (!impl) bas_ThrowGone(bas_ObjectWord<T>(), Name());
  return impl->Get(mdb);
}

template <class T>
bas_Shortcut<bas_NewModel> bas_Shortcut<T>::ModelShortcut() const {
  bas_ShortcutImpl<T> const* impl = TypedImpl();
  return impl ? impl->ModelShortcut() : bas_Shortcut<bas_NewModel>();
}

// mdb.models[name], by the model's identifier in the database it was made
// in; in another database (one opened since) it is gone.
class bas_ModelShortcutImpl : public bas_ShortcutImpl<bas_NewModel> {
public:
  bas_ModelShortcutImpl(int id, cow_String const& name, unsigned long long database);
  std::unique_ptr<omu_ShortcutImpl> Clone() const override { return std::make_unique<bas_ModelShortcutImpl>(*this); }
  KindEnm Kind() const override { return DictKind; }
  // The model's current name in the current database.
  cow_String Name() const override;
  cow_String PythonPath() const override;
  omu_Shortcut const* Parent() const override { return &parent_; }
  bas_NewModel const& ConstGet(bas_Mdb const& mdb) const override;
  bas_NewModel& Get(bas_Mdb& mdb) const override;
  bas_Shortcut<bas_NewModel> ModelShortcut() const override;
  int Id() const { return id_; }

private:
  int id_;
  cow_String name_;
  unsigned long long database_;
  omu_Shortcut parent_;
};

// The shortcut of the named model of the database (the key error when there
// is none).
bas_Shortcut<bas_NewModel> bas_MakeModelShortcut(bas_Mdb const& mdb, cow_String const& model);

// Member N of an object of P, an object of M. The module that makes such a
// shortcut defines the member's name and access (MemberName, Member,
// ConstMember) for its P, M and N.
template <class P, class M, int N>
class bas_MemberShortcut : public bas_ShortcutImpl<M> {
public:
  using KindEnm = omu_ShortcutImpl::KindEnm;
  explicit bas_MemberShortcut(bas_Shortcut<P> const& parent) : parent_(parent) {}
  std::unique_ptr<omu_ShortcutImpl> Clone() const override { return std::make_unique<bas_MemberShortcut>(*this); }
  KindEnm Kind() const override { return omu_ShortcutImpl::MemberKind; }
  cow_String Name() const override { return MemberName(); }
  cow_String PythonPath() const override {
    cow_String path = parent_.PythonPath();
    path << "." << MemberName();
    return path;
  }
  omu_Shortcut const* Parent() const override { return &parent_; }
  M const& ConstGet(bas_Mdb const& mdb) const override { return ConstMember(parent_.ConstGet(mdb)); }
  M& Get(bas_Mdb& mdb) const override { return Member(parent_.Get(mdb)); }
  bas_Shortcut<bas_NewModel> ModelShortcut() const override { return parent_.ModelShortcut(); }
  bool InModel() const override { return parent_.InModel(); }

  static cow_String MemberName();
  static M& Member(P& parent);
  static M const& ConstMember(P const& parent);

private:
  bas_Shortcut<P> parent_;
};

// The entry of repository R (mdl_IDRepository<cow_String, ...>) whose
// identifier was stored, as an object of T.
template <class R, class T>
class bas_IdDictionaryShortcut : public bas_ShortcutImpl<T> {
public:
  using KindEnm = omu_ShortcutImpl::KindEnm;
  bas_IdDictionaryShortcut(unsigned id, cow_String const& name, bas_Shortcut<R> const& repository)
      : id_(id), name_(name), repository_(repository) {}
  std::unique_ptr<omu_ShortcutImpl> Clone() const override { return std::make_unique<bas_IdDictionaryShortcut>(*this); }
  KindEnm Kind() const override { return omu_ShortcutImpl::DictKind; }
  cow_String Name() const override {
    R const& repo = ConstGetParent(bas_Basis::Current());
    if (!repo.IsMember(id_)) Gone();
    return repo.GetKey(id_);
  }
  cow_String PythonPath() const override {
    cow_String path = repository_.PythonPath();
    path << "[" << omu_PythonLiteral(Name().View()) << "]";
    return path;
  }
  omu_Shortcut const* Parent() const override { return &repository_; }
  T const& ConstGet(bas_Mdb const& mdb) const override {
    R const& repo = ConstGetParent(mdb);
    if (!repo.IsMember(id_)) Gone();
    return repo.ConstGet(id_);
  }
  T& Get(bas_Mdb& mdb) const override {
    R& repo = GetParent(mdb);
    if (!repo.IsMember(id_)) Gone();
    return repo.Get(id_);
  }
  R& GetParent(bas_Mdb& mdb) const { return repository_.Get(mdb); }
  R const& ConstGetParent(bas_Mdb const& mdb) const { return repository_.ConstGet(mdb); }
  unsigned GetID(cow_String const& name) const {
    R const& repo = ConstGetParent(bas_Basis::Current());
    if (!repo.IsMember(name)) bas_ThrowGone(bas_ObjectWord<T>(), name);
    return repo.GetID(name);
  }
  cow_String GetKey(unsigned id) const {
    R const& repo = ConstGetParent(bas_Basis::Current());
    if (!repo.IsMember(id)) bas_ThrowGone(bas_ObjectWord<T>(), cow_String());
    return repo.GetKey(id);
  }
  bas_Shortcut<bas_NewModel> ModelShortcut() const override { return repository_.ModelShortcut(); }
  bool InModel() const override { return repository_.InModel(); }
  unsigned Id() const { return id_; }
  cow_String const& StoredName() const { return name_; }

private:
  [[noreturn]] void Gone() const { bas_ThrowGone(bas_ObjectWord<T>(), name_); }

  unsigned id_;
  cow_String name_;
  bas_Shortcut<R> repository_;
};
