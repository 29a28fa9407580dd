#pragma once
// Journal text objects: a method call, an assignment to a journal variable,
// a temporary variable's name and a subscript. Their texts are built only
// from values rendered by the scripting layer (strings as quoted literals),
// from identifiers (checked) and from object paths.
#include "cow_String.h"
#include "omu_Arguments.h"

// path.method(arguments) — or method(arguments) with an empty path. The
// path is an object path or journal variable written by code; the method
// name must be an identifier.
class omu_MethodCall {
public:
  omu_MethodCall(cow_String const& path, cow_String const& method, omu_Arguments const& arguments);
  ~omu_MethodCall();
  operator cow_String() const { return text_; }
  cow_String const& Path() const { return path_; }
  cow_String const& Method() const { return method_; }
  cow_String const& ArgumentText() const { return arguments_; }
  cow_String const& Text() const { return text_; }
private:
  cow_String path_;
  cow_String method_;
  cow_String arguments_;
  cow_String text_;
};

// The name of a temporary variable of the journal (an identifier); one not
// yet bound is "None".
class omu_TempVariable {
public:
  omu_TempVariable() : name_("None") {}
  explicit omu_TempVariable(cow_String const& name);
  operator cow_String() const { return name_; }
  cow_String const& Name() const { return name_; }
private:
  cow_String name_;
};

// variable = expression. The expression is code-built text.
class omu_Assignment {
public:
  omu_Assignment(omu_TempVariable const& variable, cow_String const& expression);
  ~omu_Assignment();
  operator cow_String() const { return text_; }
private:
  cow_String variable_;
  cow_String expression_;
  cow_String text_;
};

// A subscript "[" key "]": a text key as a quoted literal, an integer key as
// a number.
class omu_IndexString {
public:
  explicit omu_IndexString(cow_String const& key);
  explicit omu_IndexString(int key);
  ~omu_IndexString();
  operator cow_String() const { return text_; }
  cow_String const& Text() const { return text_; }
private:
  cow_String text_;
};
