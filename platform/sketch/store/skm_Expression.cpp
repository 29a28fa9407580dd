#include "skm_Expression.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {
// Recursive descent over the text, one token at a time.
class Parser {
public:
  Parser(std::string const& t, std::function<bool(std::string const&, double&)> const& lookup)
      : t_(t), lookup_(lookup) {}
  bool Run(double& v, std::string& error) {
    if (!Sum(v, 0)) return error = error_, false;
    Skip();
    if (pos_ != t_.size()) return error = "Unexpected text in expression: " + t_.substr(pos_), false;
    if (!std::isfinite(v)) return error = "Expression has no finite value", false;
    return true;
  }

private:
  void Skip() {
    while (pos_ < t_.size() && std::isspace((unsigned char)t_[pos_])) ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < t_.size() && t_[pos_] == c) return ++pos_, true;
    return false;
  }
  bool Fail(std::string const& e) {
    error_ = e;
    return false;
  }
  bool Sum(double& v, int depth) {
    if (depth > 200) return Fail("Expression is nested too deeply");
    if (!Product(v, depth)) return false;
    for (;;) {
      double r;
      if (Eat('+')) {
        if (!Product(r, depth)) return false;
        v += r;
      } else if (Eat('-')) {
        if (!Product(r, depth)) return false;
        v -= r;
      } else {
        return true;
      }
    }
  }
  bool Product(double& v, int depth) {
    if (!Power(v, depth)) return false;
    for (;;) {
      double r;
      if (Eat('*')) {
        if (!Power(r, depth)) return false;
        v *= r;
      } else if (Eat('/')) {
        if (!Power(r, depth)) return false;
        if (r == 0.0) return Fail("Division by zero in expression");
        v /= r;
      } else {
        return true;
      }
    }
  }
  bool Power(double& v, int depth) {
    if (!Unary(v, depth)) return false;
    if (Eat('^')) {
      double r;
      if (!Power(r, depth + 1)) return false;
      v = std::pow(v, r);
    }
    return true;
  }
  bool Unary(double& v, int depth) {
    if (Eat('-')) {
      if (!Unary(v, depth + 1)) return false;
      v = -v;
      return true;
    }
    if (Eat('+')) return Unary(v, depth + 1);
    return Atom(v, depth);
  }
  bool Atom(double& v, int depth) {
    Skip();
    if (pos_ >= t_.size()) return Fail("Expression ends too early");
    if (Eat('(')) {
      if (!Sum(v, depth + 1)) return false;
      return Eat(')') ? true : Fail("Missing ) in expression");
    }
    char c = t_[pos_];
    if (std::isdigit((unsigned char)c) || c == '.') {
      char const* begin = t_.c_str() + pos_;
      char* end = nullptr;
      v = std::strtod(begin, &end);
      if (end == begin) return Fail("Bad number in expression");
      pos_ += std::size_t(end - begin);
      return true;
    }
    if (std::isalpha((unsigned char)c) || c == '_') {
      std::size_t start = pos_;
      while (pos_ < t_.size() && (std::isalnum((unsigned char)t_[pos_]) || t_[pos_] == '_')) ++pos_;
      std::string name = t_.substr(start, pos_ - start);
      if (Eat('(')) {
        double a;
        if (!Sum(a, depth + 1) || !Eat(')')) return Fail("Bad call of " + name);
        constexpr double kDeg = M_PI / 180.0;
        if (name == "sin") v = std::sin(a * kDeg);
        else if (name == "cos") v = std::cos(a * kDeg);
        else if (name == "tan") v = std::tan(a * kDeg);
        else if (name == "sqrt" && a >= 0) v = std::sqrt(a);
        else if (name == "abs") v = std::fabs(a);
        else return Fail("Unknown function " + name);
        return true;
      }
      if (!lookup_(name, v)) return Fail("Unknown name " + name);
      return true;
    }
    return Fail(std::string("Unexpected character in expression: ") + c);
  }

  std::string const& t_;
  std::function<bool(std::string const&, double&)> const& lookup_;
  std::size_t pos_ = 0;
  std::string error_;
};
}  // namespace

bool skm_EvaluateExpression(std::string const& text, std::function<bool(std::string const&, double&)> const& lookup,
                            double& value, std::string& error) {
  Parser p(text, lookup);
  return p.Run(value, error);
}
