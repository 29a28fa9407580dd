#pragma once
// Extensions of a model: objects that a module keeps in every model under a
// name (the parts repository under bas_NewModel::partCmd()). An extension
// copies itself (models share extensions until one copy changes them),
// writes itself, and is read back by its stored class. mdl_Repository is the
// base of the extensions that are repositories.
//
// Stored classes: mdl_Repository is component 10, class 1; mdl_Extension is
// component 10, class 2. A repository's stored chain is single inheritance,
// so a stored repository is read back through an mdl_Extension pointer.
#include <memory>

#include "cls_ReadVisitor.h"
#include "cls_Uid.h"
#include "cls_WriteVisitor.h"
#include "mem_AllocationOperators.h"

class mdl_Extension : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  mdl_Extension() = default;
  mdl_Extension(mdl_Extension const&) = default;
  mdl_Extension& operator=(mdl_Extension const&) = default;
  explicit mdl_Extension(cls_ReadVisitor const& r) : uid_(r.GetUid()) {}
  virtual ~mdl_Extension() = default;

  virtual std::unique_ptr<mdl_Extension> Copy() const = 0;
  virtual void* GetValue() { return this; }
  virtual void const* ConstGetValue() const { return this; }
  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;
  // Gives the extension a new identity (after a copy that must not share it).
  virtual void NewUid() { uid_ = cls_Uid(); }
  virtual int Size() const { return 0; }

  cls_Uid const& Uid() const { return uid_; }

private:
  cls_Uid uid_;
};

class mdl_Repository : public mdl_Extension {
public:
  static unsigned TypeId();
  mdl_Repository() = default;
  mdl_Repository(mdl_Repository const&) = default;
  mdl_Repository& operator=(mdl_Repository const&) = default;
  explicit mdl_Repository(cls_ReadVisitor const& r)
      : mdl_Extension(cls_ReadVisitor(r, mdl_Extension::TypeId())), uid_(r.GetUid()) {}
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  void NewUid() override {
    mdl_Extension::NewUid();
    uid_ = cls_Uid();
  }

private:
  cls_Uid uid_;
};

// Registers the stored classes of the extensions (done by the model database).
void mdl_RegisterExtensionClasses(cls_ClassRegistrar& registrar);
// The stored attributes of a name-keyed identifier repository ("nameToID",
// "IDToObj", "lastID"), added to the class its owner has just registered.
void mdl_AddIDRepositoryAttributes(cls_ClassRegistrar& registrar);
