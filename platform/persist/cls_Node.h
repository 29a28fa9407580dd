#pragma once
// The in-memory form of a database file, between the visitors and the bytes.
// A record is one stored object: its type identifier, uid and one section per
// class level (most derived first), each with its stored version and its
// fields by index and key. Containers hold items, optionally keyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct cls_Record;
struct cls_Items;

// One stored value.
struct cls_Value {
  enum Kind : uint8_t {
    None = 0,
    Int = 1,      // signed integer (i)
    UInt = 2,     // unsigned integer (i)
    Double = 3,   // d
    String = 4,   // s
    Bool = 5,     // i (0 or 1)
    Null = 7,     // an empty object of typeId
    Record = 8,   // an object written here (rec)
    Ref = 9,      // an object written elsewhere in the file (typeId, uid)
    List = 10,    // items
    StrKeyed = 11,
    IntKeyed = 12,
    Blob = 13     // s holds the bytes
  };
  Kind kind = None;
  int64_t i = 0;
  double d = 0.0;
  std::string s;
  uint32_t typeId = 0;
  uint64_t uid = 0;
  std::unique_ptr<cls_Record> rec;
  std::unique_ptr<cls_Items> items;
};

// An item of a container; the key is used by the keyed kinds.
struct cls_Item {
  std::string strKey;
  int64_t intKey = 0;
  cls_Value value;
};

struct cls_Items {
  std::vector<cls_Item> items;
};

struct cls_Field {
  int32_t index = 0;
  std::string key;
  cls_Value value;
};

struct cls_Section {
  uint32_t typeId = 0;
  int32_t version = 0;
  uint64_t uid = 0;
  std::vector<cls_Field> fields;

  // The field of this key (or of this index when the key is empty), or null.
  cls_Field const* Find(std::string const& key, int index) const {
    for (cls_Field const& f : fields)
      if (key.empty() ? f.index == index : f.key == key) return &f;
    return nullptr;
  }
  cls_Field* Find(std::string const& key, int index) {
    return const_cast<cls_Field*>(static_cast<cls_Section const*>(this)->Find(key, index));
  }
};

struct cls_Record {
  uint32_t typeId = 0;
  uint64_t uid = 0;
  std::vector<cls_Section> sections;
};
