#pragma once
// The exception family. Every exception is thrown through Throw(file, line),
// normally by NEX_THROW, which records where it was thrown and raises the
// most-derived type. Command exceptions name the Python exception kind the
// scripting layer raises for them.
#include <exception>

#include "cls_Uid.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"

#define NEX_THROW(exception) (exception).Throw(__FILE__, __LINE__)

// Each concrete class declares its copy and its typed rethrow with this.
#define NEX_CONCRETE_EXCEPTION(cls)                                         \
  [[noreturn]] void Propagate() const override { throw *this; }             \
  nex_Exception* Copy() const override { return new cls(*this); }           \
  char const* DynTypeId() const override { return #cls; }

class nex_Exception : public std::exception, public mem_AllocationOperators {
public:
  nex_Exception() = default;
  nex_Exception(nex_Exception const&) = default;
  ~nex_Exception() override = default;

  // Records the source position and raises the exception as its own type.
  [[noreturn]] void Throw(char const* file, int line) {
    file_ = file;
    line_ = line;
    Propagate();
    __builtin_unreachable();
  }

  virtual atr_String DeveloperReport() const;
  virtual atr_String UserReport() const { return AsString(); }
  virtual atr_String AsString() const = 0;
  [[noreturn]] virtual void Propagate() const = 0;
  virtual nex_Exception* Copy() const = 0;
  virtual char const* DynTypeId() const { return "nex_Exception"; }

  char const* what() const noexcept override;
  cow_String File() const { return cow_String(file_); }
  int Line() const { return line_; }

private:
  char const* file_ = "";
  int line_ = 0;
  cls_Uid uid_;
  mutable cow_String what_;
};

// An exception that carries a message. A Python kind may be named; without
// one it reaches Python as the library's own error type.
class nex_TextException : public nex_Exception {
public:
  explicit nex_TextException(atr_String const& message, char const* pythonType = "")
      : message_(message), pythonType_(pythonType) {}
  atr_String AsString() const override { return message_; }
  atr_String const& Message() const { return message_; }
  char const* PythonType() const { return pythonType_; }
  NEX_CONCRETE_EXCEPTION(nex_TextException)
private:
  atr_String message_;
  char const* pythonType_;
  cls_Uid uid2_;
};

class nex_CommandException : public nex_Exception {
public:
  virtual atr_String JournalMessage() const { return AsString(); }
  // "ValueError", "KeyError", "TypeError", "AttributeError", "IndexError",
  // "RangeError" (a ValueError subclass), ...
  virtual char const* PythonType() const = 0;
};

class omu_ValueErrorException : public nex_CommandException {
public:
  explicit omu_ValueErrorException(atr_String const& message) : message_(message) {}
  atr_String AsString() const override { return message_; }
  char const* PythonType() const override { return "ValueError"; }
  NEX_CONCRETE_EXCEPTION(omu_ValueErrorException)
private:
  atr_String message_;
};

class omu_TypeErrorException : public nex_CommandException {
public:
  explicit omu_TypeErrorException(atr_String const& message) : message_(message) {}
  atr_String AsString() const override { return message_; }
  char const* PythonType() const override { return "TypeError"; }
  NEX_CONCRETE_EXCEPTION(omu_TypeErrorException)
private:
  atr_String message_;
};

class omu_KeyErrorException : public nex_CommandException {
public:
  explicit omu_KeyErrorException(atr_String const& message) : message_(message) {}
  atr_String AsString() const override { return message_; }
  char const* PythonType() const override { return "KeyError"; }
  NEX_CONCRETE_EXCEPTION(omu_KeyErrorException)
private:
  atr_String message_;
};

class omu_IndexErrorException : public nex_CommandException {
public:
  explicit omu_IndexErrorException(atr_String const& message) : message_(message) {}
  atr_String AsString() const override { return message_; }
  char const* PythonType() const override { return "IndexError"; }
  NEX_CONCRETE_EXCEPTION(omu_IndexErrorException)
private:
  atr_String message_;
};

// The code is 2 at every throw of this library; the text is the message.
class omu_AttributeErrorException : public nex_CommandException {
public:
  omu_AttributeErrorException(int code, cow_String const& name) : code_(code), name_(name) {}
  atr_String AsString() const override { return atr_String(name_); }
  char const* PythonType() const override { return "AttributeError"; }
  int Code() const { return code_; }
  NEX_CONCRETE_EXCEPTION(omu_AttributeErrorException)
private:
  int code_;
  cow_String name_;
  cls_Uid uid2_;
};

// An object reached through a shortcut is gone: deleted, or replaced by
// another object of its name. It carries the name the shortcut was made with.
class omu_AccessErrorException : public nex_CommandException {
public:
  omu_AccessErrorException(cow_String const& name, atr_String const& message) : name_(name), message_(message) {}
  atr_String AsString() const override { return message_; }
  char const* PythonType() const override { return "AccessError"; }
  cow_String const& Name() const { return name_; }
  NEX_CONCRETE_EXCEPTION(omu_AccessErrorException)
private:
  cow_String name_;
  atr_String message_;
};

// A value outside its bounds; the bounds are kept as text. A bound whose flag
// is 0 does not apply.
class omu_RangeErrorException : public nex_CommandException {
public:
  omu_RangeErrorException(cow_String const& name, double lower, int lowerFlag, double upper, int upperFlag)
      : name_(name), lower_(cow_String(lower)), lowerFlag_(lowerFlag), upper_(cow_String(upper)), upperFlag_(upperFlag) {}
  atr_String AsString() const override;
  char const* PythonType() const override { return "RangeError"; }
  cow_String const& Name() const { return name_; }
  cow_String const& Lower() const { return lower_; }
  cow_String const& Upper() const { return upper_; }
  int LowerFlag() const { return lowerFlag_; }
  int UpperFlag() const { return upperFlag_; }
  NEX_CONCRETE_EXCEPTION(omu_RangeErrorException)
private:
  cow_String name_;
  int code_ = 2;
  cow_String lower_;
  int lowerFlag_;
  cow_String upper_;
  int upperFlag_;
  cls_Uid uid2_;
};

// Memory ran out. Kind 0 is a failed allocation.
class nex_OutOfMemoryException : public nex_Exception {
public:
  explicit nex_OutOfMemoryException(int kind = 0) : kind_(kind) {}
  atr_String AsString() const override { return atr_String("Out of memory"); }
  int Kind() const { return kind_; }
  NEX_CONCRETE_EXCEPTION(nex_OutOfMemoryException)
private:
  int kind_;
};

// The user interrupted a long operation. Every throw here passes code 2.
class uti_InterruptedException : public nex_Exception {
public:
  explicit uti_InterruptedException(int const& code) : code_(code) {}
  atr_String AsString() const override { return atr_String("Operation interrupted by the user"); }
  int Code() const { return code_; }
  NEX_CONCRETE_EXCEPTION(uti_InterruptedException)
private:
  int code_;
  cls_Uid uid2_;
};

// A meshing algorithm met a situation it cannot handle. The flag is always
// false here.
class mut_MesException : public nex_Exception {
public:
  mut_MesException(atr_String const& message, bool flag) : message_(message), flag_(flag) {}
  atr_String AsString() const override { return message_; }
  bool Flag() const { return flag_; }
  NEX_CONCRETE_EXCEPTION(mut_MesException)
private:
  atr_String message_;
  bool flag_;
  cls_Uid uid2_;
};
