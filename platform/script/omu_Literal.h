#pragma once
// Safe pieces of command text. Every user-given text that enters command
// text is written as a Python string literal by omu_PythonLiteral, so quotes,
// backslashes and line breaks in it never change what the command does.
#include <string_view>

#include "cow_String.h"

// The text as a single-quoted Python string literal ('a\'b').
cow_String omu_PythonLiteral(std::string_view text);

// True when the text is a Python identifier (ASCII letters, digits and
// underscores, not starting with a digit) and not a keyword of the language.
bool omu_IsIdentifier(std::string_view text);

// Throws the scripting value error unless the text is an identifier; `what`
// names the text in the message ("keyword", "member", ...).
void omu_CheckIdentifier(std::string_view text, char const* what);
