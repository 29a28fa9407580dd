#pragma once
// A number format: how many significant digits numbers are shown with.
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

private:
  int digits_;
};
