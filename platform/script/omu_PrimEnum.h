#pragma once
// Enumerations exposed to scripting by their symbolic texts.
//
// omu_PrimEnum<E, N> reads its texts and values from its static member
// `table` (records {text, value} in order, ended by a null text), which the
// enumeration's owner defines once:
//   // header
//   template <> omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<rgnK_SurfaceEnm, 1>::table[];
//   // source
//   template <> omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<rgnK_SurfaceEnm, 1>::table[] = {
//       {"S1", 0}, ..., {nullptr, 0}};
// A value is written into command text unquoted, by its text.
#include <cstdio>

#include "cow_Map.h"
#include "nex_Exception.h"
#include "omu_Primitive.h"

class omu_PrimEnumBase : public omu_Primitive {
public:
  struct PrimEnumTableEl {
    char const* text;
    int value;
  };

  omu_PrimEnumBase() : omu_Primitive(EnumCode) {}
  omu_PrimEnumBase(omu_PrimEnumBase const&) = default;
  omu_PrimEnumBase& operator=(omu_PrimEnumBase const&) = default;

  // The current text; empty while no value is set.
  cow_String const& GetString() const { return text_; }
  bool HasValue() const { return !text_.IsEmpty(); }
  virtual int NumericValue() const = 0;
  // Finds the text (exactly, with case); false leaves the value unchanged.
  virtual bool SetValue(char const* text) = 0;
  virtual cow_Map<cow_String, unsigned int> PermissibleValues() const;
  virtual PrimEnumTableEl const* Table() const = 0;
  // The permissible texts in table order, joined with ", ".
  cow_String PermissibleValuesAsString() const;

  cow_String TypeString() const override { return "SymbolicConstant"; }
  cow_String AsString(int = 0) const override { return text_; }
  bool operator==(omu_Primitive const& o) const override;
  char const* DynTypeId() const override { return "omu_PrimEnumBase"; }

protected:
  // Sets text and value from the first table record that matches.
  bool SetFromTable(char const* text);
  bool SetFromTable(int value);
  int tableValue_ = 0;
  cow_String text_;
  cls_Uid uid2_;
};

// Builds the message of a failed conversion: the format with the rejected
// value or text and the permissible texts.
atr_String omu_PrimEnumMessage(char const* format, long long value, char const* text, cow_String const& permissible);
[[noreturn]] void omu_ThrowEnumValueError(atr_String const& message);

template <class E, int N = 1>
class omu_PrimEnum : public omu_PrimEnumBase {
public:
  static PrimEnumTableEl const table[];

  omu_PrimEnum() = default;
  explicit omu_PrimEnum(E value) {
    if (!SetValue(value))
      omu_ThrowEnumValueError(omu_PrimEnumMessage("omu_PrimEnum(Enum) - Enum value not allowed: %d  Permissible: %s",
                                                  static_cast<long long>(static_cast<int>(value)), "", PermissibleValuesAsString()));
  }
  explicit omu_PrimEnum(cow_String const& text) {
    if (!SetValue(text.Text()))
      omu_ThrowEnumValueError(omu_PrimEnumMessage("omu_PrimEnum(const cow_String&) - str not allowed: %s  Permissible: %s",
                                                  0, text.Text(), PermissibleValuesAsString()));
  }
  explicit omu_PrimEnum(omu_PrimEnumBase const& other) {
    if (!SetValue(other.GetString().Text()))
      omu_ThrowEnumValueError(omu_PrimEnumMessage("omu_PrimEnum(const omu_PrimEnumBase&) - str not allowed: %s", 0,
                                                  other.GetString().Text(), cow_String()));
  }
  omu_PrimEnum(omu_PrimEnum const&) = default;
  omu_PrimEnum& operator=(omu_PrimEnum const&) = default;

  // The value of a text read back from a stored model (readers of persisted
  // values use this rather than the text constructor: the failure names it).
  static omu_PrimEnum FromStoredText(cow_String const& text) {
    omu_PrimEnum value;
    if (!value.SetValue(text.Text()))
      omu_ThrowEnumValueError(omu_PrimEnumMessage("omu_PrimEnum(const cls_ReadVisitor&) - str not allowed: %s  Permissible: %s",
                                                  0, text.Text(), value.PermissibleValuesAsString()));
    return value;
  }

  E Value() const { return static_cast<E>(tableValue_); }
  bool operator==(E v) const { return HasValue() && Value() == v; }
  using omu_PrimEnumBase::operator==;

  bool SetValue(char const* text) override { return SetFromTable(text); }
  bool SetValue(E value) { return SetFromTable(static_cast<int>(value)); }
  int NumericValue() const override { return tableValue_; }
  PrimEnumTableEl const* Table() const override { return table; }
  omu_Owned Copy() const override { return std::make_unique<omu_PrimEnum>(*this); }
  char const* DynTypeId() const override { return "omu_PrimEnum"; }
};

// The scripting True and False that methods return (texts "False", "True").
template <int N>
class omu_PrimBool : public omu_PrimEnum<bool, N> {
public:
  omu_PrimBool() = default;
  explicit omu_PrimBool(bool v) : omu_PrimEnum<bool, N>(v) {}
  omu_PrimBool(omu_PrimBool const&) = default;
  omu_PrimBool& operator=(omu_PrimBool const&) = default;
  omu_Owned Copy() const override { return std::make_unique<omu_PrimBool>(*this); }
  char const* DynTypeId() const override { return "omu_PrimBool"; }
private:
  cls_Uid uid3_;
};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bool, 2>::table[];

// The symbolic booleans ON and OFF that commands write for flags (texts
// "OFF", "ON"); Boolean arguments take them as True and False.
using omu_PrimOnOff = omu_PrimEnum<bool, 3>;
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bool, 3>::table[];
