#pragma once
// Type adapters: the class metadata of a class T together with how the
// database writes, deletes and creates objects of T. cls_AbsTypeAdapter<T>
// serves abstract classes (no creation); cls_TypeAdapter<T> adds creation
// from a reader.
//
// Objects read by type identifier come back through a void pointer: the
// persistent base of a class must be its first polymorphic base (single
// inheritance of the stored chain), as it is for every stored class here.
#include "cls_ClassMetadata.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"

template <class T>
class cls_AbsTypeAdapter : public cls_ClassMetadata {
public:
  cls_AbsTypeAdapter(cow_String const& name, int version, unsigned parentTypeId)
      : cls_ClassMetadata(name, T::TypeId(), version, false, parentTypeId) {}

  void DBWrite(void const* object, cls_WriteVisitor const& w) const override {
    static_cast<T const*>(object)->DBWrite(w);
  }
  void DeleteObject(void const* object) const override {
    if (object) delete static_cast<T const*>(object);
  }

protected:
  cls_AbsTypeAdapter(cow_String const& name, int version, unsigned parentTypeId, bool creatable)
      : cls_ClassMetadata(name, T::TypeId(), version, creatable, parentTypeId) {}
};

template <class T>
class cls_TypeAdapter : public cls_AbsTypeAdapter<T> {
public:
  cls_TypeAdapter(cow_String const& name, int version, unsigned parentTypeId)
      : cls_AbsTypeAdapter<T>(name, version, parentTypeId, true) {}
  ~cls_TypeAdapter() override = default;

  void* Ctor(cls_ReadVisitor const& r) const override { return new T(r); }
};
