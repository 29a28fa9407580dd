#pragma once
// The argument list of a scripting method: positional values followed by
// keyword values. Reading by keyword also takes the matching positional
// value, as a Python call binds it; the reading protocol is omu_PrimTuple's.
// Built with Put in the order of the call; AsString(0) is the text of the
// call's parentheses, "(a, b, keyword=c)".
//
// Once the reader (omu_ArgumentReader) has checked a call against the
// method's description, the method takes its values by keyword, whether
// they were given by position or by keyword:
//   cow_String name = args.Text("name");
//   bool internal = args.Flag("internal");
//   auto* region = args.Object<rgnK_RegionIntObj>("region");
// A value left out, or given as None, reads as absent (null, empty text,
// the fallback); the kinds were checked, so no read fails.
#include <utility>
#include <vector>

#include "omu_PrimTuple.h"

class omu_Arguments : public omu_PrimTuple {
public:
  explicit omu_Arguments(int capacity = 0) : omu_PrimTuple(capacity, '(') {}

  using omu_PrimTuple::Get;
  using omu_PrimTuple::Put;

  bool Get(double& out, char const* keyword) { return Read(keyword, &out, ReadReal); }
  bool Get(int& out, char const* keyword) { return Read(keyword, &out, ReadInt); }
  bool Get(bool& out, char const* keyword) { return Read(keyword, &out, ReadBool); }
  bool Get(cow_String& out, char const* keyword) { return Read(keyword, &out, ReadString); }
  bool Get(omu_PrimTuple& out, char const* keyword) { return Read(keyword, &out, ReadTuple); }
  bool Get(omu_PrimEnumBase& out, char const* keyword) { return Read(keyword, &out, ReadEnum); }
  bool Get(omu_Primitive*& out, char const* keyword) { return Read(keyword, &out, ReadAny); }
  omu_InterfaceObj* Get(char const* typeName, char const* keyword, omu_InterfaceObj* otherwise);

  // Keyword values; the keyword must be an identifier (value error).
  // Takes the value over, as the tuple does (a raw pointer is refused).
  void Put(std::shared_ptr<omu_Primitive> value, char const* keyword);
  void Put(omu_Primitive* raw, char const* keyword) = delete;
  void Put(omu_Primitive const& value, char const* keyword) { Put(value.Copy(), keyword); }
  void Put(omu_PrimTuple const& value, char const* keyword) { Put(value.Copy(), keyword); }
  void Put(cow_String const& value, char const* keyword);
  void Put(char const* value, char const* keyword);
  void Put(double value, char const* keyword);
  void Put(int value, char const* keyword);
  void Put(unsigned int value, char const* keyword);
  void Put(bool value, char const* keyword);
  void Put(cow_List<cow_String> const& values, char const* keyword);

  // The checked values; the reader binds every described keyword (null:
  // absent). Reading a keyword the description does not name is a fault.
  void Bind(cow_String const& keyword, std::shared_ptr<omu_Primitive> value);
  omu_Primitive* Value(char const* keyword) const;
  bool Has(char const* keyword) const { return Value(keyword) != nullptr; }
  cow_String Text(char const* keyword) const;
  int Integer(char const* keyword, int otherwise = 0) const;
  double Real(char const* keyword, double otherwise = 0.0) const;
  bool Flag(char const* keyword, bool otherwise = false) const;
  // A tuple or list value (an empty tuple when absent).
  omu_PrimTuple Sequence(char const* keyword) const;
  // An enumeration value into `out` (left as it is when absent); a value of
  // another enumeration is the argument's value error.
  void Enum(omu_PrimEnumBase& out, char const* keyword) const;
  template <class T>
  T* Object(char const* keyword) const {
    return dynamic_cast<T*>(Value(keyword));
  }

  cow_String TypeString() const override { return "arguments"; }
  cow_String AsString(int form = 0) const override;
  omu_Owned Copy() const override { return std::make_unique<omu_Arguments>(*this); }
  char const* DynTypeId() const override { return "omu_Arguments"; }

private:
  std::vector<std::pair<cow_String, std::shared_ptr<omu_Primitive>>> bound_;
};
