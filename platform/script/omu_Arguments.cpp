#include "omu_Arguments.h"

#include "omu_CommandException.h"
#include "omu_InterfaceObj.h"
#include "omu_Literal.h"
#include "omu_PrimEnum.h"

omu_InterfaceObj* omu_Arguments::Get(char const* typeName, char const* keyword, omu_InterfaceObj* otherwise) {
  omu_InterfaceObj* found = nullptr;
  return Read(keyword, &found, ReadObject, typeName) ? found : otherwise;
}

void omu_Arguments::Put(std::shared_ptr<omu_Primitive> value, char const* keyword) {
  if (keyword && *keyword) omu_CheckIdentifier(keyword, "keyword");
  PutItem(cow_String(keyword), std::move(value));
}

void omu_Arguments::Put(cow_String const& value, char const* keyword) {
  Put(std::make_unique<omu_PrimString>(value), keyword);
}
void omu_Arguments::Put(char const* value, char const* keyword) {
  Put(std::make_unique<omu_PrimString>(value), keyword);
}
void omu_Arguments::Put(double value, char const* keyword) { Put(std::make_unique<omu_PrimNumber>(value), keyword); }
void omu_Arguments::Put(int value, char const* keyword) { Put(std::make_unique<omu_PrimNumber>(value), keyword); }
void omu_Arguments::Put(unsigned int value, char const* keyword) {
  Put(std::make_unique<omu_PrimNumber>(value), keyword);
}
void omu_Arguments::Put(bool value, char const* keyword) { Put(std::make_unique<omu_PrimBoolean>(value), keyword); }
void omu_Arguments::Put(cow_List<cow_String> const& values, char const* keyword) {
  auto tuple = std::make_unique<omu_PrimTuple>(values.Length());
  for (cow_String const& v : values) tuple->Put(v);
  Put(std::move(tuple), keyword);
}

cow_String omu_Arguments::AsString(int form) const {
  // Positional values first, then keywords, whatever the order of the Puts.
  cow_String text("(");
  bool first = true;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < Length(); ++i) {
      bool keyword = !KeywordAt(i).IsEmpty();
      if (keyword != (pass == 1)) continue;
      if (!first) text << ", ";
      first = false;
      if (keyword) text << KeywordAt(i) << "=";
      text << ItemAt(i)->AsString(form);
    }
  text << ")";
  return text;
}

void omu_Arguments::Bind(cow_String const& keyword, std::shared_ptr<omu_Primitive> value) {
  if (value && value->Code() == omu_Primitive::NoneCode) value.reset();
  for (auto& b : bound_)
    if (b.first == keyword) {
      b.second = std::move(value);
      return;
    }
  bound_.emplace_back(keyword, std::move(value));
}

omu_Primitive* omu_Arguments::Value(char const* keyword) const {
  for (auto const& b : bound_)
    if (b.first == keyword) return b.second.get();
  atr_String text(MethodName());
  text << "() describes no argument '" << keyword << "'";
  NEX_THROW(nex_TextException(text));
}

cow_String omu_Arguments::Text(char const* keyword) const {
  auto const* s = dynamic_cast<omu_PrimString const*>(Value(keyword));
  return s ? s->Value() : cow_String();
}

int omu_Arguments::Integer(char const* keyword, int otherwise) const {
  auto const* n = dynamic_cast<omu_PrimNumber const*>(Value(keyword));
  return n ? static_cast<int>(n->AsInteger()) : otherwise;
}

double omu_Arguments::Real(char const* keyword, double otherwise) const {
  auto const* n = dynamic_cast<omu_PrimNumber const*>(Value(keyword));
  return n ? n->AsDouble() : otherwise;
}

bool omu_Arguments::Flag(char const* keyword, bool otherwise) const {
  omu_Primitive const* v = Value(keyword);
  if (auto const* b = dynamic_cast<omu_PrimBoolean const*>(v)) return b->Value();
  if (auto const* e = dynamic_cast<omu_PrimEnum<bool, 2> const*>(v)) return e->Value();
  if (auto const* e = dynamic_cast<omu_PrimOnOff const*>(v)) return e->Value();
  return otherwise;
}

omu_PrimTuple omu_Arguments::Sequence(char const* keyword) const {
  auto const* t = dynamic_cast<omu_PrimTuple const*>(Value(keyword));
  omu_PrimTuple out = t ? *t : omu_PrimTuple();
  out.Begin();
  return out;
}

void omu_Arguments::Enum(omu_PrimEnumBase& out, char const* keyword) const {
  auto const* e = dynamic_cast<omu_PrimEnumBase const*>(Value(keyword));
  if (!e || out.SetValue(e->GetString().Text())) return;
  atr_String text(MethodName());
  text << "() argument '" << keyword << "' must be one of " << out.PermissibleValuesAsString() << ", not "
       << e->GetString();
  NEX_THROW(omu_ValueErrorException(text));
}
