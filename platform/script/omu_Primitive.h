#pragma once
// Values of the scripting object model. Every argument and result of a
// scripting method is an omu_Primitive; results are handed over owned
// (omu_Owned) and deleted through the virtual destructor.
//
// Text forms: AsString(0) is the value as it stands in command text (a
// string as a quoted Python literal, a number in Python's spelling, an
// object as its command path); AsString(1) gives a string's raw text.
// TypeString names the value's Python type, as error messages show it.
#include <cstdint>
#include <memory>

#include "cls_Uid.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"

class omu_Primitive;
// A value handed over: what scripting methods, getters and copies answer
// (null: None) and what the interpreter takes.
using omu_Owned = std::unique_ptr<omu_Primitive>;

class omu_Primitive : public mem_AllocationOperators {
public:
  // One-letter type codes.
  enum : char {
    TypeCode = 't', RealCode = 'f', IntCode = 'i', BooleanCode = 'b', NoneCode = 'n',
    StringCode = 's', ExprCode = 'x', TupleCode = 'T', SequenceCode = 'q', EnumCode = 'e',
    ObjectCode = 'o'
  };

  explicit omu_Primitive(char code) : code_(code) {}
  omu_Primitive(omu_Primitive const& o) = default;
  omu_Primitive& operator=(omu_Primitive const& o) = default;
  virtual ~omu_Primitive() = default;

  virtual cow_String TypeString() const = 0;
  virtual cow_String AsString(int form = 0) const = 0;
  virtual cow_String AsRepr() const { return AsString(0); }
  virtual bool operator==(omu_Primitive const& o) const = 0;
  virtual omu_Owned Copy() const = 0;
  virtual char const* DynTypeId() const { return "omu_Primitive"; }

  bool operator!=(omu_Primitive const& o) const { return !(*this == o); }
  char Code() const { return static_cast<char>(code_); }
  cls_Uid const& Uid() const { return uid_; }

protected:
  int32_t code_;
  cls_Uid uid_;
};

// A number. Kind 2 (made from int or bool) keeps the value as a real, kind 4
// (made from double) is a real, kind 5 (made from unsigned int) keeps the
// integer unconverted.
class omu_PrimNumber : public omu_Primitive {
public:
  enum KindEnm { IntKind = 2, RealKind = 4, UnsignedKind = 5 };
  explicit omu_PrimNumber(double v) : omu_Primitive(RealCode), real_(v), int_(0), kind_(RealKind) {}
  explicit omu_PrimNumber(unsigned int v)
      : omu_Primitive(IntCode), real_(0.0), int_(static_cast<int32_t>(v)), kind_(UnsignedKind) {}
  explicit omu_PrimNumber(int v) : omu_Primitive(IntCode), real_(double(v)), int_(0), kind_(IntKind) {}
  explicit omu_PrimNumber(bool v) : omu_Primitive(IntCode), real_(v ? 1.0 : 0.0), int_(0), kind_(IntKind) {}

  int Kind() const { return kind_; }
  double RealValue() const { return real_; }
  int32_t IntValue() const { return int_; }
  bool IsInteger() const { return Code() == IntCode; }
  // The value whatever the kind.
  double AsDouble() const { return kind_ == UnsignedKind ? double(static_cast<uint32_t>(int_)) : real_; }
  long long AsInteger() const {
    return kind_ == UnsignedKind ? static_cast<long long>(static_cast<uint32_t>(int_)) : static_cast<long long>(real_);
  }

  cow_String TypeString() const override { return IsInteger() ? "int" : "float"; }
  cow_String AsString(int form = 0) const override;
  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return std::make_unique<omu_PrimNumber>(*this); }
  char const* DynTypeId() const override { return "omu_PrimNumber"; }

private:
  double real_;
  int32_t int_;
  int32_t kind_;
  cls_Uid uid2_;
};

// True or False.
class omu_PrimBoolean : public omu_Primitive {
public:
  explicit omu_PrimBoolean(bool v) : omu_Primitive(BooleanCode), flag_(v) {}
  bool Value() const { return flag_ != 0; }
  cow_String TypeString() const override { return "bool"; }
  cow_String AsString(int = 0) const override { return flag_ ? "True" : "False"; }
  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return std::make_unique<omu_PrimBoolean>(*this); }
  char const* DynTypeId() const override { return "omu_PrimBoolean"; }
private:
  int32_t flag_;
  cls_Uid uid2_;
};

// None.
class omu_PrimNone : public omu_Primitive {
public:
  omu_PrimNone() : omu_Primitive(NoneCode) {}
  cow_String TypeString() const override { return "NoneType"; }
  cow_String AsString(int = 0) const override { return "None"; }
  bool operator==(omu_Primitive const& o) const override { return o.Code() == NoneCode; }
  omu_Owned Copy() const override { return std::make_unique<omu_PrimNone>(*this); }
  char const* DynTypeId() const override { return "omu_PrimNone"; }
private:
  int32_t flag_ = 0;
  cls_Uid uid2_;
};

// A text. In command text it is always a quoted, escaped literal.
class omu_PrimString : public omu_Primitive {
public:
  explicit omu_PrimString(cow_String const& v) : omu_Primitive(StringCode), value_(v) {}
  explicit omu_PrimString(char const* v) : omu_Primitive(StringCode), value_(v) {}
  cow_String const& Value() const { return value_; }
  cow_String TypeString() const override { return "str"; }
  // Form 0: the Python literal; form 1: the raw text.
  cow_String AsString(int form = 0) const override;
  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return std::make_unique<omu_PrimString>(*this); }
  char const* DynTypeId() const override { return "omu_PrimString"; }
private:
  cow_String value_;
  cls_Uid uid2_;
};

// An expression written into command text verbatim (a journal variable, a
// sequence expression). Only code builds these, never from user text.
class omu_PrimExpr : public omu_Primitive {
public:
  explicit omu_PrimExpr(cow_String const& text) : omu_Primitive(ExprCode), text_(text) {}
  cow_String const& Text() const { return text_; }
  cow_String TypeString() const override { return "expression"; }
  cow_String AsString(int = 0) const override { return text_; }
  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return std::make_unique<omu_PrimExpr>(*this); }
  char const* DynTypeId() const override { return "omu_PrimExpr"; }
private:
  cow_String text_;
  cls_Uid uid2_;
};

// Kinds of object a procedure asks the viewport to display.
enum omu_ObjectToDisplayTypeEnm {
  omu_DISPLAY_NONE = 0,
  omu_DISPLAY_PART = 1,
  omu_DISPLAY_ASSEMBLY = 2,
  omu_DISPLAY_SKETCH = 3,
  omu_DISPLAY_PART_OR_ASSEMBLY = 4
};

// A value naming an object-to-display type (procedure prerequisites).
class omu_PrimType : public omu_Primitive {
public:
  explicit omu_PrimType(omu_ObjectToDisplayTypeEnm type)
      : omu_Primitive(TypeCode), type_(type), name_(ConverTypeToString(type)) {}
  static cow_String ConverTypeToString(omu_ObjectToDisplayTypeEnm const& type);
  omu_ObjectToDisplayTypeEnm Type() const { return type_; }
  cow_String const& Name() const { return name_; }
  cow_String TypeString() const override { return "type"; }
  cow_String AsString(int = 0) const override { return name_; }
  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return std::make_unique<omu_PrimType>(*this); }
  char const* DynTypeId() const override { return "omu_PrimType"; }
private:
  omu_ObjectToDisplayTypeEnm type_;
  cow_String name_;
  cls_Uid uid2_;
};

// Base of sequence values (ordered, indexable). Length and Item are the
// derived class's; Item returns a new value.
class omu_PrimSequence : public omu_Primitive {
public:
  omu_PrimSequence() : omu_Primitive(SequenceCode) {}
  virtual int Length() const = 0;
  virtual omu_Owned Item(int index) const = 0;
  cow_String TypeString() const override { return "sequence"; }
  cow_String AsString(int form = 0) const override;
  bool operator==(omu_Primitive const& o) const override { return this == &o; }
  char const* DynTypeId() const override { return "omu_PrimSequence"; }
private:
  cls_Uid uid2_;
};
