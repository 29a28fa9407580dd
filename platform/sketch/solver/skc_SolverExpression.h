#pragma once
// Arithmetic expressions of sketch parameters: numbers, names of other
// parameters, + - * / ^ (power), parentheses, pi and the functions sin, cos,
// tan, asin, acos, atan, sqrt, abs, exp, log (angles in radians).
#include <functional>
#include <string>
#include <vector>

class skc_SolverExpression {
public:
  using Lookup = std::function<bool(std::string const& name, double& value)>;

  // Evaluates `text`; false with a message when it is malformed, names an
  // unknown value or gives no finite number.
  static bool Evaluate(std::string const& text, Lookup const& lookup, double& value, std::string& message);
  // Names the expression refers to; false with a message when it is malformed.
  static bool Names(std::string const& text, std::vector<std::string>& names, std::string& message);
};
