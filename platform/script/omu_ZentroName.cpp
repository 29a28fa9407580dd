#include "omu_ZentroName.h"

#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_Literal.h"

bool omu_ZentroName::IsValid(cow_String const& name, omu_ZentroNameEnum kind) {
  std::string_view n = name.View();
  // A sketch name may be empty here: the sketch's own procedures ask for one.
  if (kind == omu_SKETCH_NAME && n.empty()) return true;
  // The length counts characters: UTF-8 continuation bytes are not counted.
  std::size_t characters = 0;
  for (char c : n) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (n.empty() || characters > 38) return false;
  if (n.front() >= '0' && n.front() <= '9') return false;
  if (n.front() == ' ' || n.back() == ' ' || n.front() == '_' || n.back() == '_') return false;
  for (char c : n) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '.' || c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

omu_ZentroName::omu_ZentroName(cow_String const& name, omu_ZentroNameEnum kind) : name_(name), kind_(kind) {
  if (IsValid(name, kind)) return;
  atr_String text("Invalid name ");
  text << omu_PythonLiteral(name.View())
       << ". Names must be 1-38 characters long, may not begin with a number, may not begin or end with a space or "
          "an underscore, and may not contain double quotes, periods, backward slashes, or non-printable characters.";
  NEX_THROW(omu_ValueErrorException(text));
}
