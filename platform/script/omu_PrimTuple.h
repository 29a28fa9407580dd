#pragma once
// Tuples of the scripting object model, and the reading protocol that
// scripting methods use on their arguments.
//
// A tuple holds shared values (copies share the element list). Reading:
// Begin() opens; each typed Get reads the next value (an argument list also
// reads by keyword); a read that finds the value absent or of another type
// answers false and leaves an error pending, unless the reading is in its
// optional part (Optional()) and the value is absent. Alternative() after a
// failed read answers true and lets the next read stand in the same place:
// when it succeeds the pending error of the failed read is dropped. End()
// throws the pending error (TypeError with the argument's name), then
// complains about values that no read took. Nothing is thrown before End(),
// so a method reads everything first and changes nothing on a bad call.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "nex_Exception.h"
#include "omu_Primitive.h"

class omu_PrimEnumBase;
class omu_InterfaceObj;

class omu_PrimTuple : public omu_Primitive {
public:
  // One element: the keyword (empty for a positional value) and the value.
  struct Item {
    cow_String keyword;
    std::shared_ptr<omu_Primitive> value;
    bool operator==(Item const& o) const { return keyword == o.keyword && value == o.value; }
  };

  explicit omu_PrimTuple(int capacity = 0, char bracket = '(');
  omu_PrimTuple(omu_PrimTuple const& o);
  omu_PrimTuple& operator=(omu_PrimTuple const& o);
  ~omu_PrimTuple() override;

  // Building.
  // Takes the value over (null puts None): what Copy() and the scripting
  // methods answer (omu_Owned), or std::make_unique<...>(...). A raw
  // pointer is refused (it would be put as a bool).
  void Put(std::shared_ptr<omu_Primitive> value);
  void Put(omu_Primitive* raw) = delete;
  void Put(omu_Primitive const& value) { Put(value.Copy()); }
  void Put(omu_PrimTuple const& value) { Put(value.Copy()); }
  void Put(cow_String const& value);
  void Put(char const* value);
  void Put(double value);
  void Put(int value);
  void Put(unsigned int value);
  void Put(bool value);
  void Put(cow_List<cow_String> const& values);

  // Elements.
  int Length() const { return items_.Length(); }
  omu_Primitive* ItemAt(int index) const { return items_.ConstGet(index).value.get(); }
  std::shared_ptr<omu_Primitive> SharedItem(int index) const { return items_.ConstGet(index).value; }
  cow_String const& KeywordAt(int index) const { return items_.ConstGet(index).keyword; }
  char Bracket() const { return bracket_; }
  int FirstWord() const { return readPosition_; }

  // Reading.
  void Begin();
  void Optional() { optional_ = true; }
  bool Alternative();
  bool ErrorOnPrevious() const { return lastFailed_; }
  bool Error() const { return error_ != nullptr; }
  void End(char const* name = "");
  // Names the method in the messages of failed reads.
  void SetMethodName(cow_String const& name) { method_ = name; }
  cow_String const& MethodName() const { return method_; }

  bool Get(double& out) { return Read(nullptr, &out, ReadReal); }
  bool Get(int& out) { return Read(nullptr, &out, ReadInt); }
  bool Get(bool& out) { return Read(nullptr, &out, ReadBool); }
  bool Get(cow_String& out) { return Read(nullptr, &out, ReadString); }
  bool Get(omu_PrimTuple& out) { return Read(nullptr, &out, ReadTuple); }
  bool Get(omu_PrimEnumBase& out) { return Read(nullptr, &out, ReadEnum); }
  bool Get(omu_Primitive*& out) { return Read(nullptr, &out, ReadAny); }
  // An interface object of the named type (or a type derived from it); the
  // object stays owned by the tuple. Absent or unreadable: `otherwise`.
  omu_InterfaceObj* Get(char const* typeName, omu_InterfaceObj* otherwise);

  cow_String TypeString() const override { return bracket_ == '[' ? "list" : "tuple"; }
  cow_String AsString(int form = 0) const override;
  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return std::make_unique<omu_PrimTuple>(*this); }
  char const* DynTypeId() const override { return "omu_PrimTuple"; }

protected:
  // A converter stores the value into `out`, or names what it expected.
  // Status: 0 read, 1 of another type, 2 a value that is not allowed.
  using Reader = int (*)(omu_Primitive& value, void* out, void const* context, cow_String& expected);
  static int ReadReal(omu_Primitive&, void*, void const*, cow_String&);
  static int ReadInt(omu_Primitive&, void*, void const*, cow_String&);
  static int ReadBool(omu_Primitive&, void*, void const*, cow_String&);
  static int ReadString(omu_Primitive&, void*, void const*, cow_String&);
  static int ReadTuple(omu_Primitive&, void*, void const*, cow_String&);
  static int ReadEnum(omu_Primitive&, void*, void const*, cow_String&);
  static int ReadAny(omu_Primitive&, void*, void const*, cow_String&);
  static int ReadObject(omu_Primitive&, void*, void const*, cow_String&);

  bool Read(char const* keyword, void* out, Reader reader, void const* context = nullptr);
  void PutItem(cow_String const& keyword, std::shared_ptr<omu_Primitive> value);
  cow_String ArgumentName(char const* keyword) const;

  cow_List<Item> items_;

private:
  int Slot(char const* keyword) const;
  void SetError(nex_Exception const& e);

  int readPosition_ = 0;   // positional values taken so far
  int positionals_ = 0;    // positional values held
  bool ordered_ = true;    // no positional value follows a keyword value
  int optional_ = 0;
  int lastFailed_ = 0;
  int alternative_ = 0;
  int lastSetError_ = 0;   // the pending error came from the last read
  int reads_ = 0;
  cow_String method_;
  std::shared_ptr<nex_Exception> error_;
  std::vector<bool> consumed_;
  char bracket_;
  cls_Uid uid2_;
};

// A list value: a tuple written with square brackets.
class omu_PrimList : public omu_PrimTuple {
public:
  explicit omu_PrimList(int capacity = 0, char bracket = '[') : omu_PrimTuple(capacity, bracket) {}
  omu_Owned Copy() const override { return std::make_unique<omu_PrimList>(*this); }
  char const* DynTypeId() const override { return "omu_PrimList"; }
};
