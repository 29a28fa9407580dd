#pragma once
// A number format: how many significant digits numbers are shown with
// (its first word) and the step of the last of them (its second word: 0 or
// 1 any digit, 2 an even one, 5 a multiple of five).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cow_String.h"

class uti_NumFormat {
public:
  explicit uti_NumFormat(int digits = 15, int step = 0) : digits_(digits), step_(step) {}
  int Digits() const { return digits_; }
  void SetDigits(int digits) {
    if (digits >= 1 && digits <= 17) digits_ = digits;
  }
  int Step() const { return step_; }
  void SetStep(int step) { step_ = step >= 0 && step <= 9 ? step : step_; }
  // The number as shown with the format's digits, the last of them rounded
  // to a multiple of the step (non-finite values and 0 as given).
  double FormatDigits(double value) const {
    if (!std::isfinite(value)) return value;
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits_, value);
    double shown = std::strtod(text, nullptr);
    if (step_ <= 1 || shown == 0) return shown;
    // The unit of the last significant digit.
    double unit = std::pow(10.0, std::floor(std::log10(std::abs(shown))) - (digits_ - 1));
    long long const digits = std::llround(std::abs(shown) / unit);
    long long steps = std::llround(double(digits) / step_);
    if (steps == 0) steps = 1;
    double const stepped = std::copysign(double(steps * step_) * unit, shown);
    std::snprintf(text, sizeof text, "%.*g", digits_ + 1, stepped);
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
  int step_;
};

