#pragma once
// The exception base. Every exception is thrown through Throw(file, line),
// normally by NEX_THROW, which records where it was thrown and raises the
// most-derived type; a message exception and an out-of-memory one beside it.
#include <exception>
#include <memory>

#include "cls_Uid.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"

class nex_FieldWriter;

#define NEX_THROW(exception) (exception).Throw(__FILE__, __LINE__)

// Each concrete class declares its copy and its typed rethrow with this.
#define NEX_CONCRETE_EXCEPTION(cls)                                                              \
  [[noreturn]] void Propagate() const override { throw *this; }                                  \
  std::unique_ptr<nex_Exception> Copy() const override { return std::make_unique<cls>(*this); }  \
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
  virtual std::unique_ptr<nex_Exception> Copy() const = 0;
  virtual char const* DynTypeId() const { return "nex_Exception"; }
  // Writes the exception through a database writer: the base section holds
  // the source file and line. Classes with stored members add their section.
  virtual void DBWrite(nex_FieldWriter& w) const;
  // Stored type ids of the exception family (component 3).
  static constexpr unsigned TypeId() { return (3u << 16) + 1; }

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
