#include "omu_Primitive.h"

#include <memory>

#include "omu_Literal.h"

cow_String omu_PrimNumber::AsString(int) const {
  switch (kind_) {
    case RealKind: return cow_String(real_);
    case UnsignedKind: return cow_String(static_cast<unsigned int>(int_));
    default: return cow_String(static_cast<long long>(real_));
  }
}

bool omu_PrimNumber::operator==(omu_Primitive const& o) const {
  auto const* n = dynamic_cast<omu_PrimNumber const*>(&o);
  if (!n) return false;
  if (IsInteger() && n->IsInteger()) return AsInteger() == n->AsInteger();
  return AsDouble() == n->AsDouble();
}

bool omu_PrimBoolean::operator==(omu_Primitive const& o) const {
  auto const* b = dynamic_cast<omu_PrimBoolean const*>(&o);
  return b && b->Value() == Value();
}

cow_String omu_PrimString::AsString(int form) const {
  return form == 1 ? value_ : omu_PythonLiteral(value_.View());
}

bool omu_PrimString::operator==(omu_Primitive const& o) const {
  auto const* s = dynamic_cast<omu_PrimString const*>(&o);
  return s && s->value_ == value_;
}

bool omu_PrimExpr::operator==(omu_Primitive const& o) const {
  auto const* e = dynamic_cast<omu_PrimExpr const*>(&o);
  return e && e->text_ == text_;
}

cow_String omu_PrimType::ConverTypeToString(omu_ObjectToDisplayTypeEnm const& type) {
  switch (type) {
    case omu_DISPLAY_PART: return "Part";
    case omu_DISPLAY_ASSEMBLY: return "Assembly";
    case omu_DISPLAY_SKETCH: return "Sketch";
    case omu_DISPLAY_PART_OR_ASSEMBLY: return "PartOrAssembly";
    default: return "None";
  }
}

bool omu_PrimType::operator==(omu_Primitive const& o) const {
  auto const* t = dynamic_cast<omu_PrimType const*>(&o);
  return t && t->type_ == type_;
}

cow_String omu_PrimSequence::AsString(int form) const {
  cow_String text("(");
  int n = Length();
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<omu_Primitive> item(Item(i));
    if (i) text << ", ";
    text << (item ? item->AsString(form) : cow_String("None"));
  }
  if (n == 1) text << ",";
  text << ")";
  return text;
}
