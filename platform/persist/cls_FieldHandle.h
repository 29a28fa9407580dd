#pragma once
// Names one stored member: its index in the class metadata and its key.
// Keys are unique within a class; a reader finds a member by its key, or by
// its index when the key is empty.
#include "cow_String.h"

class cls_FieldHandle {
public:
  cls_FieldHandle(char const* key, int index) : key_(key ? key : ""), index_(index) {}
  cls_FieldHandle(cow_String const& key, int index) : key_(key), index_(index) {}
  ~cls_FieldHandle() { key_ = cow_String(); }  // releases the key
  cow_String const& Key() const { return key_; }
  int Index() const { return index_; }

private:
  cow_String key_;
  int index_;
};

// The handle of the conversion functions of older versions: (key, index),
// index -1 when only the key matters.
class rfm_FieldHandle : public cls_FieldHandle {
public:
  rfm_FieldHandle(char const* key, int index) : cls_FieldHandle(key, index) {}
  rfm_FieldHandle(cow_String const& key, int index) : cls_FieldHandle(key, index) {}
};
