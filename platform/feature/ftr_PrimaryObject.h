#pragma once
// A primary object: the owner of a feature list — a part (kind 129), an
// orphan-mesh part (131) or the root assembly (128). Parts and the root
// assembly of the model database are primary objects.
#include <memory>

#include "cls_TypeAdapter.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObjFragment.h"
#include "ftr_ReinfManager.h"

class ftr_PrimaryObject : public ftr_PrimaryObjectKind, public mem_AllocationOperators {
public:
  static unsigned TypeId();
  ftr_PrimaryObject(cow_String const& name, int kind, ftr_Theory const& theory = ftr_Theory());
  ftr_PrimaryObject(ftr_PrimaryObject const&) = default;
  ftr_PrimaryObject& operator=(ftr_PrimaryObject const&) = default;
  explicit ftr_PrimaryObject(cls_ReadVisitor const& r);
  ~ftr_PrimaryObject() override = default;
  virtual std::unique_ptr<ftr_PrimaryObject> Copy() const { return std::make_unique<ftr_PrimaryObject>(*this); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;
  virtual unsigned DynTypeId() const { return TypeId(); }

  int PrimaryObjectKind() const override { return kind_; }
  void SetPrimaryObjectKind(int kind) { kind_ = kind; }
  cow_String const& GetName() const { return name_; }
  void SetName(cow_String const& name) { name_ = name; }
  ftr_FeatureList const& ConstGetFeatureList() const { return list_; }
  ftr_FeatureList& GetFeatureList() { return list_; }
  cls_Uid const& Uid() const { return uid_; }
  // Whether the object models in `space` (ftr_Theory::Space): a part by
  // its own theory, the assembly by the theory of any of its instances.
  bool ContainsSpace(int space) const;
  // The object's reinforcement manager, for changes and for queries (null:
  // the object keeps no reinforcements of its own).
  virtual ftr_ReinfManager* GetReinfManager() { return nullptr; }
  // The root assembly answers queries through the manager installed for it
  // (the one that also answers for its instances' skins and stringers).
  virtual ftr_ReinfManager const* ConstGetReinfManager() const;
  static void SetRootAssemblyReinfManager(ftr_ReinfManager const* manager);

private:
  cow_String name_;
  int kind_;
  ftr_FeatureList list_;
  cls_Uid uid_;
};
