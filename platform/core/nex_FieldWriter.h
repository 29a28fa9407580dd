#pragma once
// What an exception needs of a database writer: one section per class level,
// begun with the class's type id and uid, and its fields by key and index.
// The persistence area adapts its write visitors to it, so that the core
// classes write themselves without depending on that area.
#include <memory>

#include "cow_String.h"
#include "cls_Uid.h"

class nex_FieldWriter {
public:
  virtual ~nex_FieldWriter() = default;
  // Begins this class level's section; false when the object was written
  // already in the pass.
  virtual bool StartWrite(unsigned typeId, cls_Uid const& uid) = 0;
  // The writer of the parent class level's section of the same object.
  virtual std::unique_ptr<nex_FieldWriter> Parent(unsigned parentTypeId) = 0;
  virtual void WriteInt(char const* key, int index, int value) = 0;
  virtual void WriteBool(char const* key, int index, bool value) = 0;
  virtual void WriteString(char const* key, int index, atr_String const& value) = 0;
};
