#pragma once
// Writing objects to the database. A cls_Writer is one write pass; its
// visitors place each object as a record with one section per class level
// and its fields by handle. StartWrite answers 0 for an object already
// written in the pass (a later reference to it is stored instead).
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cls_FieldHandle.h"
#include "cls_Node.h"
#include "cls_Types.h"
#include "cls_Uid.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"

struct cls_StoredClass;

class cls_ClassRegistrar;
class cls_WriteVisitor;
class cls_WriteRequestListObj;

// One write pass: gathers the records, then gives the file's bytes.
class cls_Writer {
public:
  explicit cls_Writer(cls_ClassRegistrar* registrar = nullptr);
  ~cls_Writer();
  cls_Writer(cls_Writer const&) = delete;
  cls_Writer& operator=(cls_Writer const&) = delete;

  // The visitor of the root object (exactly one per pass).
  cls_WriteVisitor Root();
  std::vector<uint8_t> Bytes() const;
  // A digest of what was written, the identities of the records written
  // left out (the containers a writer makes on the fly draw fresh ones):
  // two passes over objects in the same state give the same digest.
  std::size_t ContentDigest() const;
  // Streams the file through a temporary beside the target, renamed over
  // it once complete and synced; a target that is not a regular file is
  // refused, temporaries of killed saves of that target removed.
  void WriteFile(cow_String const& path) const;
  // Called in WriteFile once the temporary is complete, before its rename
  // (tests stop a save there); none by default.
  static void SetBeforeRenameHook(std::function<void()> hook);
  cls_ClassRegistrar& Registrar() const { return *registrar_; }
  // Number of records written so far.
  std::size_t RecordCount() const { return written_.size(); }

private:
  friend class cls_WriteVisitor;
  // The classes of the records written, for the file's class table.
  std::vector<cls_StoredClass> StoredClasses() const;
  cls_ClassRegistrar* registrar_;
  std::unique_ptr<cls_Record> root_;
  std::set<uint64_t> written_;
};

// Writes the items of a container record (lists and maps).
class cls_ListWriter {
public:
  void WriteInt(int v) { Add().value = Scalar(cls_Value::Int, v); }
  void WriteUInt(unsigned v) { Add().value = Scalar(cls_Value::UInt, v); }
  void WriteBool(bool v) { Add().value = Scalar(cls_Value::Bool, v ? 1 : 0); }
  void WriteDouble(double v);
  void WriteString(cow_String const& v);
  void WriteNull(unsigned typeId);
  // Keyed items of the maps.
  void WriteKeyedString(cow_String const& key, cow_String const& v);
  void WriteKeyedUInt(cow_String const& key, unsigned v);
  int Count() const { return int(items_->items.size()); }
  // The stored form deletes nothing; kept for the writers' usual close.
  bool DeleteWhenDone() const { return false; }

private:
  friend class cls_WriteVisitor;
  friend class cls_WriteRequestListObj;
  cls_ListWriter(cls_Writer* writer, cls_Items* items, cls_Value::Kind kind)
      : writer_(writer), items_(items), kind_(kind) {}
  cls_Item& Add();
  cls_Item& AddKeyed(cow_String const& key);
  static cls_Value Scalar(cls_Value::Kind k, int64_t v) {
    cls_Value x;
    x.kind = k;
    x.i = v;
    return x;
  }
  cls_Writer* writer_;
  cls_Items* items_;
  cls_Value::Kind kind_;
};

// One object item of a list or map; a visitor made from it writes the item.
class cls_WriteRequestListObj {
public:
  explicit cls_WriteRequestListObj(cls_ListWriter& list);
  cls_WriteRequestListObj(cls_ListWriter& list, cow_String const& key);
  cls_WriteRequestListObj(cls_ListWriter& list, long key);

private:
  friend class cls_WriteVisitor;
  cls_Writer* writer_;
  cls_Items* items_;
  std::size_t slot_;
};

class cls_WriteVisitor {
public:
  // The parent part of the object being written by `w`.
  cls_WriteVisitor(cls_WriteVisitor const& w, unsigned parentTypeId);
  // A member object of the object being written by `w`, stored under h. The
  // count is the shared holder's reference count (0 for a member by value).
  cls_WriteVisitor(cls_WriteVisitor const& w, cls_FieldHandle const& h, int count = 0);
  explicit cls_WriteVisitor(cls_WriteRequestListObj const& request);

  // Begins the record (or the parent section) of an object; 0 when this
  // object was already written in the pass.
  int StartWrite(unsigned typeId, cls_Uid const& uid) const;

  void WriteInt(cls_FieldHandle const& h, int v) const;
  void WriteUInt(cls_FieldHandle const& h, unsigned v) const;
  void WriteDouble(cls_FieldHandle const& h, double v) const;
  void WriteString(cls_FieldHandle const& h, cow_String const& v) const;
  void WriteBool(cls_FieldHandle const& h, bool v) const;
  // An absent object of the given class (an empty shared handle, a null pointer).
  void WriteNullObject(cls_FieldHandle const& h, unsigned typeId = cls_NoParent) const;
  void WriteBlob(cls_FieldHandle const& h, std::string const& bytes) const;
  void AppendBlob(cls_FieldHandle const& h, void const* data, std::size_t n) const;
  // Containers of values, each as its own stored list record.
  void WriteIntList(cls_FieldHandle const& h, cow_List<int> const& v) const;
  void WriteUIntList(cls_FieldHandle const& h, cow_List<unsigned> const& v) const;
  void WriteDoubleList(cls_FieldHandle const& h, cow_List<double> const& v) const;
  void WriteStringList(cls_FieldHandle const& h, cow_List<cow_String> const& v) const;
  void WriteStringMap(cls_FieldHandle const& h, cow_Map<cow_String, cow_String> const& v) const;

  // The kind of container the record begun last holds (a cls_CollectionType).
  void CheckCollectionType(int collection) const;
  // The items of the container record begun last.
  cls_ListWriter GetListWriter() const;

  cls_Writer& Writer() const { return *writer_; }

private:
  enum Target { RootTarget, ParentTarget, MemberTarget, ItemTarget };
  explicit cls_WriteVisitor(cls_Writer* writer) : writer_(writer), target_(RootTarget) {}
  friend class cls_Writer;
  cls_Section& Current() const;
  cls_Field& AddField(cls_FieldHandle const& h) const;

  cls_Writer* writer_;
  Target target_;
  // Where the object goes.
  cls_Record* ownerRecord_ = nullptr;
  std::size_t ownerSection_ = 0;
  std::string key_;
  int index_ = 0;
  cls_Items* items_ = nullptr;
  std::size_t slot_ = 0;
  // The section being written, once started.
  mutable cls_Record* record_ = nullptr;
  mutable std::size_t section_ = 0;
  mutable cls_Value::Kind containerKind_ = cls_Value::List;
};

// Writes raw bytes (a geometry body) under a field.
class cls_BlobWriter {
public:
  cls_BlobWriter(cls_WriteVisitor const& w, cls_FieldHandle const& h, cls_Uid const& owner);
  void Write(void const* data, std::size_t n) const { w_.AppendBlob(h_, data, n); }

private:
  cls_WriteVisitor const& w_;
  cls_FieldHandle h_;
};
