#include "omu_Literal.h"

#include <cstdio>

#include "nex_Exception.h"
#include "omu_CommandException.h"

cow_String omu_PythonLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", u);
          out += buf;
        } else {
          out += c;  // printable ASCII and UTF-8 bytes stand as they are
        }
    }
  }
  out += '\'';
  return cow_String(out);
}

bool omu_IsIdentifier(std::string_view text) {
  static char const* const keywords[] = {
      "False", "None",  "True",  "and",    "as",   "assert", "async",  "await",    "break",
      "class", "continue", "def", "del",   "elif", "else",   "except", "finally",  "for",
      "from",  "global", "if",   "import", "in",   "is",     "lambda", "nonlocal", "not",
      "or",    "pass",  "raise", "return", "try",  "while",  "with",   "yield"};
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  for (char const* k : keywords)
    if (text == k) return false;
  return true;
}

void omu_CheckIdentifier(std::string_view text, char const* what) {
  if (omu_IsIdentifier(text)) return;
  atr_String message("Invalid ");
  message << what << " " << omu_PythonLiteral(text) << ": not an identifier";
  NEX_THROW(omu_ValueErrorException(message));
}
