#pragma once
// The model database: its models by name and id. bas_Basis keeps the current
// database; commands change a working copy (Fetch) and make it current
// (Replace), so a change abandoned by an exception leaves the current
// database exactly as it was. Copies are cheap: models, parts and the root
// assembly are shared until one copy changes them.
#include <functional>
#include <memory>

#include "bas_NewModel.h"
#include "cls_TypeAdapter.h"
#include "mdl_IDRepository.h"

class bas_Mdb : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  // A database with the one model "Model-1".
  bas_Mdb();
  bas_Mdb(bas_Mdb const&) = default;
  bas_Mdb& operator=(bas_Mdb const&) = default;
  explicit bas_Mdb(cls_ReadVisitor const& r);
  virtual ~bas_Mdb() = default;
  virtual std::unique_ptr<bas_Mdb> Copy() const { return std::make_unique<bas_Mdb>(*this); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  // A new empty model; the name must be free.
  bas_NewModel& AddModel(cow_String const& name);
  bas_NewModel const* ConstGetModel(cow_String const& name) const { return models_.ConstGet(name); }
  bas_NewModel* GetModel(cow_String const& name) { return models_.Get(name); }
  mdl_IDRepository<bas_NewModel> const& Models() const { return models_; }
  mdl_IDRepository<bas_NewModel>& Models() { return models_; }

  // Writes the whole database to a file, and reads one back.
  void Save(cow_String const& path) const;
  static bas_Mdb Open(cow_String const& path);
  std::vector<uint8_t> ToBytes() const;
  static bas_Mdb FromBytes(std::vector<uint8_t> const& bytes);

  // The database's identity in this session: a new database and each one
  // read get their own, copies (working copies) keep it, so that a handle
  // of one database never reaches an object of another with the same
  // identifier.
  unsigned long long SessionIdentity() const { return session_; }

private:
  static unsigned long long NewSessionIdentity() {
    static unsigned long long last = 0;
    return ++last;
  }
  mdl_IDRepository<bas_NewModel> models_;
  cls_Uid uid_;
  unsigned long long session_ = NewSessionIdentity();
};

// Holder of the current database.
class bas_Basis {
public:
  static bas_Basis& Instance();
  // A working copy of the current database.
  static bas_Mdb Fetch() { return Instance().current_; }
  // Makes a working copy current.
  static void Replace(bas_Mdb const& mdb) {
    Instance().current_ = mdb;
    ++Instance().changes_;
  }
  static bas_Mdb const& Current() { return Instance().current_; }
  // Back to a new database ("Model-1").
  static void Reset() {
    Instance().current_ = bas_Mdb();
    ++Instance().changes_;
  }
  // Counts the changes of the current database (each replacement, reset
  // or hand-out for change): an answer computed from the current database
  // holds while the count is the same.
  static unsigned long long Changes() { return Instance().changes_; }
  // The database a running command works on: the working copy that a
  // bas_WorkingScope names, else the current one.
  static bas_Mdb const& Working() { return Instance().working_ ? *Instance().working_ : Instance().current_; }
  // The same for change: the command's own working copy, else the current
  // database itself.
  static bas_Mdb& Changing() {
    if (Instance().working_) return const_cast<bas_Mdb&>(*Instance().working_);
    ++Instance().changes_;
    return Instance().current_;
  }

  // An edit that keeps what it did when it then fails (a partial result
  // with its undo record) marks the running command's working copy, which
  // the command then makes current before the failure goes on.
  static void KeepWorkingCopyOnError() { Instance().keepOnError_ = true; }

private:
  friend class bas_WorkingScope;
  bas_Mdb current_;
  unsigned long long changes_ = 0;
  bas_Mdb const* working_ = nullptr;
  bool keepOnError_ = false;
};

// Names the working copy of a command for as long as it lives (scopes nest).
class bas_WorkingScope {
public:
  explicit bas_WorkingScope(bas_Mdb const& mdb)
      : previous_(bas_Basis::Instance().working_), previousKeep_(bas_Basis::Instance().keepOnError_) {
    bas_Basis::Instance().working_ = &mdb;
    bas_Basis::Instance().keepOnError_ = false;
  }
  ~bas_WorkingScope() {
    bas_Basis::Instance().working_ = previous_;
    bas_Basis::Instance().keepOnError_ = previousKeep_;
  }
  // Whether the command's edit asked to keep its working copy on error.
  bool KeepsOnError() const { return bas_Basis::Instance().keepOnError_; }
  bas_WorkingScope(bas_WorkingScope const&) = delete;
  bas_WorkingScope& operator=(bas_WorkingScope const&) = delete;

private:
  bas_Mdb const* previous_;
  bool previousKeep_;
};

// The part of that name in the model of that name of the current database,
// looked up anew at each call (null when there is none), and the model's
// root assembly likewise: what a viewport showing them follows, since a
// command replaces the objects it changes (gdy_Scene::SetPrimaryObjectSource).
std::function<ftr_PrimaryObject*()> bas_CurrentPartSource(cow_String const& model, cow_String const& part);
std::function<ftr_PrimaryObject*()> bas_CurrentAssemblySource(cow_String const& model);

// What the session shows: the model and the object of the current viewport.
class sesK_SessionState {
public:
  static sesK_SessionState& Instance();
  cow_String const& CurrentModelName() const { return model_; }
  cow_String const& CurrentObjectName() const { return object_; }
  void SetCurrent(cow_String const& model, cow_String const& object) {
    model_ = model;
    object_ = object;
  }
  // The scripting type name of the current object ("Sketch" for a sketch).
  cow_String const& CurrentObjectType() const { return objectType_; }
  void SetCurrentObjectType(cow_String const& type) { objectType_ = type; }
  // The object the session works on (a scene hands its own back); not owned.
  ftr_PrimaryObject const* PrimaryObject() const { return primary_; }
  void SetPrimaryObject(ftr_PrimaryObject const* p) { primary_ = p; }

private:
  ftr_PrimaryObject const* primary_ = nullptr;
  cow_String model_ = "Model-1";
  cow_String object_;
  cow_String objectType_;
};
