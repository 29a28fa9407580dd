#include "skc_SolverExpression.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Recursive-descent reader over one expression text.
class Reader {
public:
  Reader(std::string const& text, skc_SolverExpression::Lookup const& lookup) : s_(text), lookup_(lookup) {}

  bool Run(double& value, std::string& message) {
    value = Sum();
    Skip();
    if (error_.empty() && pos_ != s_.size()) error_ = "Unexpected text \"" + s_.substr(pos_) + "\" in expression.";
    if (error_.empty() && !std::isfinite(value)) error_ = "Expression does not give a finite number.";
    message = error_;
    return error_.empty();
  }

private:
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Take(char c) {
    Skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Fail(std::string const& m) {
    if (error_.empty()) error_ = m;
  }
  double Sum() {
    double v = Product();
    for (;;) {
      if (Take('+')) v += Product();
      else if (Take('-')) v -= Product();
      else return v;
    }
  }
  double Product() {
    double v = Unary();
    for (;;) {
      if (Take('*')) {
        v *= Unary();
      } else if (Take('/')) {
        double d = Unary();
        if (d == 0.0) Fail("Division by zero in expression.");
        else v /= d;
      } else {
        return v;
      }
    }
  }
  double Unary() {
    if (Take('-')) return -Unary();
    if (Take('+')) return Unary();
    return Power();
  }
  double Power() {
    double b = Primary();
    if (Take('^')) return std::pow(b, Unary());
    return b;
  }
  double Primary() {
    Skip();
    if (++depth_ > 200) {
      Fail("Expression is nested too deeply.");
      return 0.0;
    }
    double v = PrimaryInner();
    --depth_;
    return v;
  }
  double PrimaryInner() {
    if (pos_ >= s_.size()) {
      Fail("Expression ends too early.");
      return 0.0;
    }
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      double v = Sum();
      if (!Take(')')) Fail("Missing \")\" in expression.");
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      char const* begin = s_.c_str() + pos_;
      char* end = nullptr;
      double v = std::strtod(begin, &end);
      if (end == begin) {
        Fail("Bad number in expression.");
        return 0.0;
      }
      pos_ += static_cast<std::size_t>(end - begin);
      return v;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
      std::string name = s_.substr(start, pos_ - start);
      if (Take('(')) {
        double a = Sum();
        if (!Take(')')) Fail("Missing \")\" in expression.");
        return Function(name, a);
      }
      if (name == "pi") return 3.14159265358979323846;
      double v = 0.0;
      if (!lookup_(name, v)) Fail("Unknown name \"" + name + "\" in expression.");
      return v;
    }
    Fail(std::string("Unexpected character \"") + c + "\" in expression.");
    return 0.0;
  }
  double Function(std::string const& f, double a) {
    if (f == "sin") return std::sin(a);
    if (f == "cos") return std::cos(a);
    if (f == "tan") return std::tan(a);
    if (f == "asin") return std::asin(a);
    if (f == "acos") return std::acos(a);
    if (f == "atan") return std::atan(a);
    if (f == "sqrt") return std::sqrt(a);
    if (f == "abs") return std::fabs(a);
    if (f == "exp") return std::exp(a);
    if (f == "log") return std::log(a);
    Fail("Unknown function \"" + f + "\" in expression.");
    return 0.0;
  }

  std::string const& s_;
  skc_SolverExpression::Lookup const& lookup_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
};

}  // namespace

bool skc_SolverExpression::Evaluate(std::string const& text, Lookup const& lookup, double& value, std::string& message) {
  Reader r(text, lookup);
  return r.Run(value, message);
}

bool skc_SolverExpression::Names(std::string const& text, std::vector<std::string>& names, std::string& message) {
  names.clear();
  Lookup collect = [&names](std::string const& n, double& v) {
    names.push_back(n);
    v = 1.0;
    return true;
  };
  double v = 0.0;
  Reader r(text, collect);
  bool ok = r.Run(v, message);
  // Only the syntax matters here: a value such as 1/0 is judged on evaluation.
  if (!ok && (message.rfind("Division", 0) == 0 || message.rfind("Expression does not", 0) == 0)) ok = true;
  if (ok) message.clear();
  return ok;
}
