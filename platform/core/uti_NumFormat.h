#pragma once
// A number format: how many significant digits numbers are shown with, and
// the host's named formats ("geometryFormat" for coordinates and
// distances).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "cow_String.h"

class uti_NumFormat {
public:
  explicit uti_NumFormat(int digits = 15) : digits_(digits) {}
  int Digits() const { return digits_; }
  void SetDigits(int digits) {
    if (digits >= 1 && digits <= 17) digits_ = digits;
  }
  // The number as shown with the format's digits (non-finite values as given).
  double FormatDigits(double value) const {
    if (!std::isfinite(value)) return value;
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits_, value);
    return std::strtod(text, nullptr);
  }
  // The number as text with the format's significant digits ("%g" form).
  cow_String Format(double value) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits_, value);
    return cow_String(text);
  }

private:
  int digits_;
};

// The host's number formats by name. "geometryFormat" shows six significant
// digits unless the host changes it.
class uti_FormatMap {
public:
  uti_FormatMap() { formats_.emplace("geometryFormat", uti_NumFormat(6)); }
  static uti_FormatMap& Map() {
    static uti_FormatMap map;
    return map;
  }
  // The format of the name; the default format for an unknown name.
  uti_NumFormat const& ConstGet(char const* name) const {
    auto it = formats_.find(name);
    return it == formats_.end() ? fallback_ : it->second;
  }
  uti_NumFormat& Get(char const* name) { return formats_[name]; }

private:
  std::map<std::string, uti_NumFormat> formats_;
  uti_NumFormat fallback_;
};
