#pragma once
// Reading objects from the database. A cls_Reader decodes and checks a whole
// file, brings older class versions up to date through their converters, and
// hands out visitors; a reading constructor T(cls_ReadVisitor const&) finds
// each member by its handle, with a default when it is absent.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "cls_FieldHandle.h"
#include "cls_Format.h"
#include "cls_Node.h"
#include "cls_Types.h"
#include "cls_Uid.h"
#include "cow_COW.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"

class cls_ReadVisitor;
class cls_ListReader;

class cls_Reader {
public:
  // Decodes `bytes` (a copy is not kept: the records are). Throws
  // cls_FileException for a file that cannot be read.
  explicit cls_Reader(std::vector<uint8_t> const& bytes, cls_ClassRegistrar* registrar = nullptr);
  static std::unique_ptr<cls_Reader> FromFile(cow_String const& path, cls_ClassRegistrar* registrar = nullptr);
  ~cls_Reader();
  cls_Reader(cls_Reader const&) = delete;
  cls_Reader& operator=(cls_Reader const&) = delete;

  cls_ReadVisitor Root() const;
  // The root object as a new T (its stored class must be typeId or derive from it).
  template <class T>
  std::unique_ptr<T> ReadRoot(unsigned typeId) const;

  cls_ClassRegistrar& Registrar() const { return *registrar_; }
  std::vector<cls_StoredClass> const& StoredClasses() const { return classes_; }

private:
  friend class cls_ReadVisitor;
  friend class cls_ListReader;
  cls_Record const* Resolve(cls_Value const& v) const;
  void CheckClasses() const;
  void CheckFields(cls_Record const& r) const;
  void CheckFields(cls_Value const& v) const;
  void Convert(cls_Record& r, int depth);
  void Convert(cls_Value& v, int depth);
  void Index(cls_Record const& r);
  void Index(cls_Value const& v);
  void* Create(cls_Record const* rec, unsigned expectedTypeId, int depth) const;
  // Create's object, owned as the T its expected type stands for.
  template <class T>
  std::unique_ptr<T> Make(cls_Record const* rec, unsigned expectedTypeId, int depth) const {
    return std::unique_ptr<T>(static_cast<T*>(Create(rec, expectedTypeId, depth)));
  }

  cls_ClassRegistrar* registrar_;
  std::vector<cls_StoredClass> classes_;
  std::unique_ptr<cls_Record> root_;
  std::map<uint64_t, cls_Record const*> byUid_;
  // Shared objects already made, by uid and expected type.
  mutable std::map<std::pair<uint64_t, unsigned>, std::shared_ptr<void>> shared_;
};

class cls_ReadVisitor {
public:
  cls_ReadVisitor(cls_ReadVisitor const&) = default;
  // The parent part of the object (its section of that type; an absent
  // section reads as all defaults).
  cls_ReadVisitor(cls_ReadVisitor const& r, unsigned parentTypeId);
  // The member object stored under h (an absent or empty one reads as all
  // defaults; IsEmpty tells).
  cls_ReadVisitor(cls_ReadVisitor const& r, cls_FieldHandle const& h);

  bool IsEmpty() const { return !rec_ || section_ < 0; }
  unsigned TypeId() const { return rec_ ? rec_->typeId : 0; }
  // The stored version of this class level (after conversion: the current one).
  int Version() const;
  // The uid stored with this class level; a new uid when there is none.
  cls_Uid GetUid() const;

  bool Has(cls_FieldHandle const& h) const { return Field(h) != nullptr; }
  int ReadInt(cls_FieldHandle const& h, int def = 0) const;
  unsigned ReadUInt(cls_FieldHandle const& h, unsigned def = 0) const;
  double ReadDouble(cls_FieldHandle const& h, double def = 0.0) const;
  bool ReadBool(cls_FieldHandle const& h, bool def = false) const;
  cow_String ReadString(cls_FieldHandle const& h, cow_String const& def = cow_String()) const;
  std::string ReadBlob(cls_FieldHandle const& h) const;
  cow_List<int> ReadIntList(cls_FieldHandle const& h) const;
  cow_List<unsigned> ReadUIntList(cls_FieldHandle const& h) const;
  cow_List<double> ReadDoubleList(cls_FieldHandle const& h) const;
  cow_List<cow_String> ReadStringList(cls_FieldHandle const& h) const;
  cow_Map<cow_String, cow_String> ReadStringMap(cls_FieldHandle const& h) const;
  // True when h holds no object (absent or written as the empty object).
  bool IsNullObject(cls_FieldHandle const& h) const;

  // A new object of the class stored under h (typeId or a class derived from
  // it), or null for an empty one.
  template <class T>
  std::unique_ptr<T> ReadObject(cls_FieldHandle const& h, unsigned typeId) const {
    cls_Record const* rec = MemberRecord(h);
    return rec ? reader_->Make<T>(rec, typeId, depth_ + 1) : nullptr;
  }
  // The shared object stored under h: every reference to one stored object
  // gives a handle on the same node; an empty object gives an empty handle.
  template <class T, class Copier = cow_Plain<T>>
  cow_COW<T, Copier> ReadShared(cls_FieldHandle const& h, unsigned typeId) const {
    cls_Record const* rec = MemberRecord(h);
    return rec ? SharedFrom<T, Copier>(rec, typeId) : cow_COW<T, Copier>();
  }

  // The items of a container record (this visitor's object).
  cls_ListReader GetListReader() const;

  cls_Reader const& Reader() const { return *reader_; }

private:
  friend class cls_Reader;
  friend class cls_ListReader;
  cls_ReadVisitor(cls_Reader const* reader, cls_Record const* rec, int section, int depth);
  cls_Field const* Field(cls_FieldHandle const& h) const;
  cls_Record const* MemberRecord(cls_FieldHandle const& h) const;
  [[noreturn]] void Mismatch(cls_FieldHandle const& h, char const* wanted) const;
  int64_t Integer(cls_FieldHandle const& h, int64_t def, int64_t lo, int64_t hi, char const* wanted) const;
  template <class T, class Copier>
  cow_COW<T, Copier> SharedFrom(cls_Record const* rec, unsigned typeId) const {
    using Held = cow_COW<T, Copier>;
    // A record without a uid is nobody's shared object: it is made anew.
    if (rec->uid == 0) return Held(reader_->Make<T>(rec, typeId, depth_ + 1));
    auto key = std::make_pair(rec->uid, typeId);
    auto it = reader_->shared_.find(key);
    if (it != reader_->shared_.end()) return *static_cast<Held*>(it->second.get());
    auto made = std::make_shared<Held>(reader_->Make<T>(rec, typeId, depth_ + 1));
    reader_->shared_[key] = made;
    return *made;
  }

  cls_Reader const* reader_;
  cls_Record const* rec_;
  int section_;
  int depth_;  // nesting below the root; bounded, so a corrupt cycle cannot recurse for ever
};

// Walks the items of a stored list or map in order.
class cls_ListReader {
public:
  int Count() const { return items_ ? int(items_->items.size()) : 0; }
  bool HasNext() const { return next_ < Count(); }
  // Moves to the next item.
  void Next();
  // The current item.
  cls_ReadVisitor Element() const;
  bool IsNull() const;
  int Int() const;
  unsigned UInt() const;
  double Double() const;
  bool Bool() const;
  cow_String String() const;
  cow_String Key() const;
  long IntKey() const;
  template <class T>
  std::unique_ptr<T> Object(unsigned typeId) const {
    cls_Record const* rec = reader_->Resolve(Item().value);
    return rec ? reader_->Make<T>(rec, typeId, depth_ + 1) : nullptr;
  }

private:
  friend class cls_ReadVisitor;
  cls_ListReader(cls_Reader const* reader, cls_Items const* items, int depth)
      : reader_(reader), items_(items), depth_(depth) {}
  cls_Item const& Item() const;
  cls_Reader const* reader_;
  cls_Items const* items_;
  int depth_;
  int next_ = 0;
  int current_ = -1;
};

// Reads raw bytes (a geometry body) from a field.
class cls_BlobReader {
public:
  cls_BlobReader(cls_ReadVisitor const& r, cls_FieldHandle const& h) : bytes_(r.ReadBlob(h)) {}
  std::string const& Bytes() const { return bytes_; }

private:
  std::string bytes_;
};

template <class T>
std::unique_ptr<T> cls_Reader::ReadRoot(unsigned typeId) const {
  return Make<T>(root_.get(), typeId, 0);
}
