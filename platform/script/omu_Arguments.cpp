#include "omu_Arguments.h"

#include "omu_InterfaceObj.h"
#include "omu_Literal.h"

omu_InterfaceObj* omu_Arguments::Get(char const* typeName, char const* keyword, omu_InterfaceObj* otherwise) {
  omu_InterfaceObj* found = nullptr;
  return Read(keyword, &found, ReadObject, typeName) ? found : otherwise;
}

void omu_Arguments::Put(std::shared_ptr<omu_Primitive> value, char const* keyword) {
  if (keyword && *keyword) omu_CheckIdentifier(keyword, "keyword");
  PutItem(cow_String(keyword), std::move(value));
}

void omu_Arguments::Put(omu_Primitive* owned, char const* keyword) {
  std::shared_ptr<omu_Primitive> value(owned);
  Put(std::move(value), keyword);
}

void omu_Arguments::Put(cow_String const& value, char const* keyword) { Put(new omu_PrimString(value), keyword); }
void omu_Arguments::Put(char const* value, char const* keyword) { Put(new omu_PrimString(value), keyword); }
void omu_Arguments::Put(double value, char const* keyword) { Put(new omu_PrimNumber(value), keyword); }
void omu_Arguments::Put(int value, char const* keyword) { Put(new omu_PrimNumber(value), keyword); }
void omu_Arguments::Put(unsigned int value, char const* keyword) { Put(new omu_PrimNumber(value), keyword); }
void omu_Arguments::Put(bool value, char const* keyword) { Put(new omu_PrimBoolean(value), keyword); }
void omu_Arguments::Put(cow_List<cow_String> const& values, char const* keyword) {
  auto* tuple = new omu_PrimTuple(values.Length());
  for (cow_String const& v : values) tuple->Put(v);
  Put(tuple, keyword);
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
