#pragma once
// Command exceptions: errors of a scripting call, each naming the Python
// exception kind the scripting layer raises for it.
#include "cow_String.h"
#include "nex_Exception.h"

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
