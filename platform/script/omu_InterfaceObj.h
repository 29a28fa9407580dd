#pragma once
// Base of the scripting interface objects. A type describes itself once per
// class level with DescribeType(type name, method table, member table,
// deprecated method table, deprecated member table); the tables are static
// arrays of records, each ended by an all-zero record, and are the one
// description of what a script can call on the object:
//
//   omu_ArgDesc const setArgs[] = {
//       {"name", omu_ARG_STRING, true, nullptr, "the name of the set", nullptr},
//       {"internal", omu_ARG_BOOL, false, "False", "an internal set", nullptr},
//       {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
//   omu_InterfaceObj::methodTable const rgnK_Foo::methods[] = {
//       {"Set", OMU_METHOD(rgnK_Foo, Set), 0, setArgs, "A set of the picks."}, {nullptr, nullptr}};
//   omu_InterfaceObj::memberTable const rgnK_Foo::members[] = {
//       {"name", OMU_GETTER(rgnK_Foo, GetName), nullptr}, {nullptr, nullptr, nullptr}};
//   rgnK_Foo::rgnK_Foo() { DescribeType("Foo", methods, members, nullptr, nullptr); }
//   omu_Owned rgnK_Foo::Set(omu_Arguments& args) {
//     cow_String name = args.Text("name");    // checked by the reader
//     bool internal = args.Flag("internal");
//     ...
//
// A method takes the argument list and returns a new value (null: None); a
// getter returns a new value; a setter takes the value. Lookup runs from the
// most derived level to the base; deprecated entries are callable but not
// listed, and names beginning with an underscore are callable but hidden.
#include <functional>
#include <vector>

#include "cow_List.h"
#include "omu_Primitive.h"
#include "omu_Shortcut.h"

class omu_Arguments;

// The kinds of value a method's argument takes.
enum omu_ArgKindEnm {
  omu_ARG_STRING,
  omu_ARG_INT,
  omu_ARG_FLOAT,     // any number
  omu_ARG_BOOL,
  omu_ARG_SEQUENCE,  // a tuple or list, or a sequence object (typeName: the
                     // object types taken, separated by '|'; empty: any)
  omu_ARG_TUPLE,     // a tuple or list only
  omu_ARG_ENUM,      // a symbolic constant (typeName: its kind, for messages)
  omu_ARG_OBJECT,    // an interface object of a type of typeName ('|' between;
                     // "tuple" among them takes tuples and lists too)
  omu_ARG_ANY
};

// How an argument is passed: by position or keyword, by position only, by
// keyword only, or as the rest of the positional values (a tuple).
enum omu_ArgPassingEnm { omu_BY_POSITION_OR_KEYWORD, omu_BY_POSITION, omu_BY_KEYWORD, omu_REST_OF_POSITIONS };

// One argument of a method, in the order of its positions: its keyword,
// kind, whether it is required (optional ones show their default), and a
// one-line description; kindText names the kind in errors where the kind's
// own name says too little ("a sequence of geometry or a tuple of them").
// A method's list ends with an all-zero record.
struct omu_ArgDesc {
  char const* keyword;
  omu_ArgKindEnm kind;
  bool required;
  char const* defaultText;
  char const* description;
  char const* typeName;
  char const* kindText = nullptr;
  omu_ArgPassingEnm passing = omu_BY_POSITION_OR_KEYWORD;
};

class omu_ItemMembers;

class omu_InterfaceObj : public omu_Primitive {
public:
  using Method = omu_Owned (omu_InterfaceObj::*)(omu_Arguments&);
  using Getter = omu_Owned (omu_InterfaceObj::*)();
  using Setter = void (omu_InterfaceObj::*)(omu_Primitive const&);
  // A method; the one reader (omu_ArgumentReader) checks every call against
  // `arguments` before the method runs, and the description documents it.
  // Every method has its arguments described (omu_NoArguments for none).
  struct methodTable {
    char const* name;
    Method method;
    int flags = 0;
    omu_ArgDesc const* arguments = nullptr;
    char const* description = nullptr;
  };
  struct memberTable {
    char const* name;
    Getter get;
    Setter set;
    int flags = 0;
  };

  omu_InterfaceObj() : omu_Primitive(ObjectCode) {}
  omu_InterfaceObj(omu_InterfaceObj const&) = default;
  ~omu_InterfaceObj() override = default;

  void DescribeType(char const* typeName, methodTable const* methods, memberTable const* members,
                    methodTable const* deprecatedMethods = nullptr, memberTable const* deprecatedMembers = nullptr);
  // True when the object was described under this type name at any level
  // (or under one of several names separated by '|').
  bool IsA(char const* typeName) const;
  // Every method table described so far, with the type it was described for.
  struct DescribedTable {
    cow_String typeName;
    methodTable const* methods;
  };
  static std::vector<DescribedTable> const& DescribedTables();

  virtual bool IsMethod(cow_String const& name) const;
  // The table entry of a method (null: no such method).
  virtual methodTable const* MethodEntry(cow_String const& name) const { return FindMethod(name); }
  // The documentation of a method ("Name(signature)", "--", text), or
  // empty when there is no such method.
  cow_String MethodDocumentation(cow_String const& name) const;
  virtual bool ShouldJournal(cow_String const&) const { return true; }
  // Dispatches through the method tables; `found` tells whether the name
  // is a method here (nothing is thrown for an unknown name).
  virtual omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found);
  virtual bool IsMember(cow_String const& name) const;
  virtual omu_Owned GetMember(cow_String const& name, bool& found);
  virtual void SetMember(cow_String const& name, omu_Primitive const& value, bool& found);
  virtual void DeleteMember(cow_String const& name);
  virtual cow_List<cow_String> MemberList() const;
  virtual cow_List<cow_String> MemberListForQry() const { return MemberList(); }
  virtual cow_List<cow_String> MemberExcludeListForQry() const { return cow_List<cow_String>(); }
  virtual cow_List<cow_String> MethodList() const;
  virtual cow_String FullRepr() const;
  virtual cow_String JournalVariable() const { return BaseShortcut().PythonPath(); }
  virtual omu_Shortcut const& BaseShortcut() const { return shortcut_; }
  // The paths a command touches (the given path by default).
  virtual cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const;
  virtual bool IsStale() const { return stale_ != 0; }
  virtual void SetStale(bool stale) { stale_ = stale ? 1 : 0; }
  virtual int Compare(omu_InterfaceObj const& o) const;
  // Sequence protocol of sequence objects: a length of -1 is no sequence.
  virtual int SequenceLength() const { return -1; }
  virtual omu_Owned SequenceItem(int index);
  // Members of the items read without their objects (this object's own),
  // or null when every member needs the item's object.
  virtual omu_ItemMembers const* ItemMembers() const { return nullptr; }
  // The items at start, start + step, ... before stop (positions already
  // bounded by the length, as Python's slice gives them); a new object.
  virtual omu_Owned SequenceSlice(int start, int stop, int step);
  // `this + other` (sequences join); the default refuses with a type error.
  virtual omu_Owned AddOperation(omu_Primitive const& other);

  // CallMethod, GetMember and SetMember that throw the attribute error
  // "'<type>' object has no attribute '<name>'" for an unknown name.
  omu_Owned Call(cow_String const& name, omu_Arguments& args);
  // Work run after each method call made through Call that returned (the
  // outermost one when calls nest), such as bringing the assembly's
  // instances in step with the parts the call changed. One observer; none
  // by default.
  static void SetAfterCallObserver(std::function<void()> observer);
  omu_Owned Get(cow_String const& name);
  void Set(cow_String const& name, omu_Primitive const& value);
  [[noreturn]] void ThrowNoAttribute(cow_String const& name) const;

  void SetShortcut(omu_Shortcut const& shortcut) { shortcut_ = shortcut; }

  cow_String TypeString() const override;
  // The command path (an object stands in command text by its path).
  cow_String AsString(int form = 0) const override;
  cow_String AsRepr() const override { return FullRepr(); }
  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return nullptr; }
  char const* DynTypeId() const override { return "omu_InterfaceObj"; }

private:
  struct TypeLevel {
    cow_String name;
    methodTable const* methods;
    memberTable const* members;
    methodTable const* deprecatedMethods;
    memberTable const* deprecatedMembers;
  };
  methodTable const* FindMethod(cow_String const& name) const;
  memberTable const* FindMember(cow_String const& name) const;

  std::vector<TypeLevel> levels_;
  omu_Shortcut shortcut_;
  int stale_ = 0;
};

#define OMU_METHOD(cls, fn) static_cast<omu_InterfaceObj::Method>(&cls::fn)
#define OMU_GETTER(cls, fn) static_cast<omu_InterfaceObj::Getter>(&cls::fn)
#define OMU_SETTER(cls, fn) static_cast<omu_InterfaceObj::Setter>(&cls::fn)
