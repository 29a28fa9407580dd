#pragma once
// A model of the database: its name, its parts (primary objects of kind 129
// or 131, by name and id) and its root assembly (kind 128).
#include "cls_TypeAdapter.h"
#include "ftr_PrimaryObject.h"
#include "mdl_IDRepository.h"

class bas_NewModel : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  explicit bas_NewModel(cow_String const& name);
  bas_NewModel(bas_NewModel const&) = default;
  explicit bas_NewModel(cls_ReadVisitor const& r);
  virtual ~bas_NewModel() = default;
  virtual bas_NewModel* Copy() const { return new bas_NewModel(*this); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  cow_String const& GetName() const { return name_; }
  void SetName(cow_String const& name) { name_ = name; }

  // Adds a part (taking it); its name must be free. Returns its id.
  int AddPart(ftr_PrimaryObject* part);
  ftr_PrimaryObject const* ConstGetPart(cow_String const& name) const { return parts_.ConstGet(name); }
  ftr_PrimaryObject* GetPart(cow_String const& name) { return parts_.Get(name); }
  mdl_IDRepository<ftr_PrimaryObject> const& Parts() const { return parts_; }
  mdl_IDRepository<ftr_PrimaryObject>& Parts() { return parts_; }

  ftr_PrimaryObject const& ConstGetRootAssembly() const { return *rootAssembly_.ConstGet(); }
  ftr_PrimaryObject& GetRootAssembly() { return *rootAssembly_.Get(); }
  bool SharesRootAssemblyWith(bas_NewModel const& o) const { return rootAssembly_.SharesWith(o.rootAssembly_); }

private:
  cow_String name_;
  mdl_IDRepository<ftr_PrimaryObject> parts_;
  mdl_Shared<ftr_PrimaryObject> rootAssembly_;
  cls_Uid uid_;
};
