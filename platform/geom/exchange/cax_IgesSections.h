#pragma once
// The sections of an IGES file (fixed format: 80 columns, the section
// letter in column 73) against what its terminate section counts: a file
// cut short, or with lines lost or repeated, is told apart before the
// kernel's translator reads a half of it.
#include <string>

// Empty when the counts agree; otherwise what is wrong.
std::string cax_IgesSectionFault(std::string const& text);
