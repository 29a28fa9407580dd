#pragma once
// Class metadata of the persistent classes: each class's name, type
// identifier, version (800 unless it changed), stored parent and fields in
// order, and the registrars that hold them for the process.
#include <map>
#include <memory>
#include <vector>

#include "cls_FieldHandle.h"
#include "cls_Types.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"

class cls_WriteVisitor;
class cls_ReadVisitor;

// One stored member as the metadata describes it.
struct cls_AttributeMD {
  int index;
  cow_String key;
  int type;         // cls_AttributeType
  unsigned typeArg; // 1 for plain values, else the stored class's type id
  int collection;   // cls_CollectionType
  bool required;    // a stored object of the class without it is corrupt
};

// The metadata of one class. The type adapters derive from it and add how
// objects of the class are written, deleted and created.
class cls_ClassMetadata : public mem_AllocationOperators {
public:
  static constexpr int DefaultVersion = 800;

  cls_ClassMetadata(cow_String const& name, unsigned typeId, int version, bool creatable, unsigned parentTypeId);
  virtual ~cls_ClassMetadata() = default;

  virtual void DBWrite(void const* object, cls_WriteVisitor const& w) const;
  virtual void DeleteObject(void const* object) const;
  // Deletes the object of a counted holder whose count fell to zero.
  virtual void DeleteCow(void const* object) const { DeleteObject(object); }
  // A new object read from r; the metadata of an abstract class throws.
  virtual void* Ctor(cls_ReadVisitor const& r) const;

  void AddAttribute(cls_FieldHandle const& h, int type, unsigned typeArg, int collection, bool required = false);

  cow_String const& Name() const { return name_; }
  unsigned TypeId() const { return typeId_; }
  int Version() const { return version_; }
  unsigned ParentTypeId() const { return parentTypeId_; }
  bool IsCreatable() const { return creatable_; }
  std::vector<cls_AttributeMD> const& Attributes() const { return attributes_; }
  cls_AttributeMD const* FindAttribute(char const* key) const;

private:
  cow_String name_;
  unsigned typeId_;
  int version_;
  bool creatable_;
  unsigned parentTypeId_;
  std::vector<cls_AttributeMD> attributes_;
};

// The registry of class metadata: current versions by type identifier, and
// the layouts of older versions that their readers describe.
class cls_ClassRegistrar {
public:
  cls_ClassRegistrar();
  ~cls_ClassRegistrar();
  cls_ClassRegistrar(cls_ClassRegistrar const&) = delete;
  cls_ClassRegistrar& operator=(cls_ClassRegistrar const&) = delete;

  // The process-wide registrar (that of the metadata registrar singleton).
  static cls_ClassRegistrar& Global();

  // Takes the metadata over. Registering a type id again with the same class
  // name replaces the earlier metadata; another name claiming it throws.
  cls_ClassMetadata& AddClassMD(std::unique_ptr<cls_ClassMetadata> md);
  // Adds a field to the class registered last. A stored object of a class
  // that registers fields holds only those, and each required one.
  void AddAttribute(cls_FieldHandle const& h, int type, unsigned typeArg, int collection, bool required = false);
  // Describes an older version of a class (no creation function).
  cls_ClassMetadata& CreateClassMD(cow_String const& name, unsigned typeId, int version, bool creatable,
                                   unsigned parentTypeId);

  cls_ClassMetadata const* Find(unsigned typeId) const;
  cls_ClassMetadata const* FindByName(char const* name) const;
  cls_ClassMetadata const* FindOld(unsigned typeId, int version) const;
  // True when typeId is baseTypeId or descends from it through stored parents.
  bool IsA(unsigned typeId, unsigned baseTypeId) const;
  int Count() const { return int(classes_.size()); }
  // Type identifiers in order of first registration.
  std::vector<unsigned> const& Order() const { return order_; }

private:
  std::map<unsigned, std::unique_ptr<cls_ClassMetadata>> classes_;
  std::map<std::pair<unsigned, int>, std::unique_ptr<cls_ClassMetadata>> old_;
  std::vector<unsigned> order_;
  cls_ClassMetadata* last_ = nullptr;
};

// The callbacks of the modules hand their classes to the registrar through
// this singleton (omi_Singleton<cls_MetadataRegistrar>).
class cls_MetadataRegistrar {
public:
  using Callback = void (*)(cls_ClassRegistrar&);
  void initClassMetadata(Callback callback, int kind);
  cls_ClassRegistrar& Registrar() { return registrar_; }

private:
  cls_ClassRegistrar registrar_;
};
