#pragma once
// Codes of the class-metadata persistence: attribute types, collection types,
// the type identifiers of the stored containers, and the file error.
#include "nex_Exception.h"

// How one stored member is written (cls_ClassMetadata::AddAttribute).
enum cls_AttributeType {
  cls_AttrInt = 5,
  cls_AttrUInt = 7,
  cls_AttrDouble = 10,
  cls_AttrString = 11,
  cls_AttrBool = 13,
  cls_AttrEnum = 14,    // stored as its symbolic text
  cls_AttrObject = 15,  // an object or a container of a stored class
  cls_AttrBlob = 17
};

// What a member of attribute type 15 holds.
enum cls_CollectionType {
  cls_CollSingle = 0,
  cls_CollObjectList = 1,
  cls_CollStringObjectMap = 2,
  cls_CollIntObjectMap = 3,
  cls_CollBlob = 6,
  cls_CollDoubleList = 52,
  cls_CollIntList = 54,
  cls_CollStringList = 55,
  cls_CollUIntList = 57,
  cls_CollStringMap = 65,
  cls_CollStringUIntMap = 66
};

// Component of the persistence's own classes and their type identifiers.
constexpr int cls_Component = 35;
constexpr unsigned cls_ListTypeId = 2293761;       // every stored list
constexpr unsigned cls_StringMapTypeId = 2293762;  // the stored string maps
constexpr unsigned cls_BlobTypeId = 2293765;
// Parent type identifier of a class without a stored parent.
constexpr unsigned cls_NoParent = 1;

// A database file or record that cannot be read: truncated, corrupt, of an
// unknown format, or holding classes this library does not know.
class cls_FileException : public nex_TextException {
public:
  explicit cls_FileException(atr_String const& message) : nex_TextException(message) {}
  NEX_CONCRETE_EXCEPTION(cls_FileException)
};

// Throws the failure of reading an object again, naming the object that
// held it ("Corrupt database file: part P: ..."); an error that names
// it already passes unchanged.
[[noreturn]] void cls_RethrowWithin(cls_FileException const& e, atr_String const& owner);
