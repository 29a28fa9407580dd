#include "modC_PointInput.h"

#include <cstdlib>
#include <string>

bool modC_ReadTypedPoint(cow_String const& text, double lower, double upper, double v[3]) {
  std::string s = text.Std();
  for (char& c : s)
    if (c == ',') c = ' ';
  char const* p = s.c_str();
  int n = 0;
  double read[3] = {0.0, 0.0, 0.0};
  while (true) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    if (n == 3) return false;
    char* end = nullptr;
    double const d = std::strtod(p, &end);
    if (end == p || !(d >= lower && d <= upper)) return false;
    read[n++] = d;
    p = end;
  }
  if (n < 2) return false;
  for (int i = 0; i < 3; ++i) v[i] = read[i];
  return true;
}
