#include "omu_CommandException.h"
#include "omu_PrimEnum.h"

#include <cstring>
#include <string>

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bool, 2>::table[] = {{"False", 0}, {"True", 1}, {nullptr, 0}};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bool, 3>::table[] = {{"OFF", 0}, {"ON", 1}, {nullptr, 0}};

cow_Map<cow_String, unsigned int> omu_PrimEnumBase::PermissibleValues() const {
  cow_Map<cow_String, unsigned int> values;
  for (PrimEnumTableEl const* r = Table(); r && r->text; ++r) values.Set(cow_String(r->text), static_cast<unsigned int>(r->value));
  return values;
}

cow_String omu_PrimEnumBase::PermissibleValuesAsString() const {
  cow_String text;
  for (PrimEnumTableEl const* r = Table(); r && r->text; ++r) {
    if (!text.IsEmpty()) text << ", ";
    text << r->text;
  }
  return text;
}

bool omu_PrimEnumBase::operator==(omu_Primitive const& o) const {
  auto const* e = dynamic_cast<omu_PrimEnumBase const*>(&o);
  return e && e->Table() == Table() && e->text_ == text_;
}

bool omu_PrimEnumBase::SetFromTable(char const* text) {
  if (!text) return false;
  for (PrimEnumTableEl const* r = Table(); r && r->text; ++r)
    if (std::strcmp(r->text, text) == 0) {
      tableValue_ = r->value;
      text_ = r->text;
      return true;
    }
  return false;
}

bool omu_PrimEnumBase::SetFromTable(int value) {
  for (PrimEnumTableEl const* r = Table(); r && r->text; ++r)
    if (r->value == value) {
      tableValue_ = r->value;
      text_ = r->text;
      return true;
    }
  return false;
}

atr_String omu_PrimEnumMessage(char const* format, long long value, char const* text, cow_String const& permissible) {
  // Placeholders in order: %d the value or %s the text, then %s the list.
  std::string out;
  bool firstString = true;
  for (char const* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      out += std::to_string(value);
      ++p;
    } else if (p[0] == '%' && p[1] == 's') {
      bool listNext = !firstString || std::strstr(format, "%d") != nullptr;
      out += listNext ? permissible.Std() : std::string(text ? text : "");
      firstString = false;
      ++p;
    } else {
      out += *p;
    }
  }
  return atr_String(std::string_view(out));
}

void omu_ThrowEnumValueError(atr_String const& message) { NEX_THROW(omu_ValueErrorException(message)); }
