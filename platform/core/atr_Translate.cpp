#include "atr_Translate.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string>& Table() {
  static std::map<std::string, std::string> table;
  return table;
}

}  // namespace

// A printf conversion after a placeholder: "$" and a full spec, or a
// precision and a conversion letter.
struct atr_translate::Spec {
  std::size_t length = 0;  // characters after "%n"
  std::string flags;       // flags, width and precision
  char conversion = 0;
};

namespace {

using Spec = atr_translate::Spec;

Spec ParseSpec(char const* s) {
  Spec spec;
  std::size_t i = 0;
  bool dollar = s[0] == '$';
  if (dollar)
    i = 1;
  else if (s[0] != '.')
    return spec;
  std::size_t start = i;
  while (s[i] && std::strchr("-+ #0", s[i]) && dollar) ++i;
  while (std::isdigit(static_cast<unsigned char>(s[i])) && dollar) ++i;
  if (s[i] == '.') {
    ++i;
    while (std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  }
  if (s[i] && std::strchr("diouxXfFeEgGaAsc", s[i])) {
    spec.flags.assign(s + start, i - start);
    spec.conversion = s[i];
    spec.length = i + 1;
  }
  return spec;
}

std::string Format(char const* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(char const* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return std::string();
  if (std::size_t(n) < sizeof buf) return std::string(buf, std::size_t(n));
  std::string out(std::size_t(n) + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(&out[0], out.size(), fmt, ap);
  va_end(ap);
  out.resize(std::size_t(n));
  return out;
}

bool IsInteger(char c) { return std::strchr("diouxXc", c) != nullptr; }

}  // namespace

void atr_SetTranslation(char const* key, char const* text) { Table()[key ? key : ""] = text ? text : ""; }

atr_translate::atr_translate(char const* key) {
  auto& t = Table();
  auto it = t.find(key ? key : "");
  format_ = it == t.end() ? std::string(key ? key : "") : it->second;
  text_ = atr_String(std::string_view(format_));
}

// Records the formatter of placeholder n and renders the text again from the
// format: every placeholder with an argument is replaced in one pass, the
// others stay as they stand.
void atr_translate::Set(int n, Formatter format) {
  if (n < 1 || n > 9) return;
  args_[n - 1] = std::move(format);
  std::string const& in = format_;
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9' && args_[in[i + 1] - '1']) {
      Spec spec = ParseSpec(in.c_str() + i + 2);
      out += args_[in[i + 1] - '1'](spec);
      i += 1 + spec.length;
    } else {
      out += in[i];
    }
  }
  text_ = atr_String(std::string_view(out));
}

void atr_translate::Substitute(int n, long long v) {
  Set(n, [v](Spec const& s) {
    if (!s.conversion) return std::to_string(v);
    std::string f = "%" + s.flags;
    if (s.conversion == 's') return Format((f + "s").c_str(), std::to_string(v).c_str());
    if (IsInteger(s.conversion) && s.conversion != 'c') return Format((f + "ll" + s.conversion).c_str(), v);
    if (s.conversion == 'c') return Format((f + "c").c_str(), int(v));
    return Format((f + s.conversion).c_str(), double(v));
  });
}

void atr_translate::Substitute(int n, unsigned long long v) {
  Set(n, [v](Spec const& s) {
    if (!s.conversion) return std::to_string(v);
    std::string f = "%" + s.flags;
    if (s.conversion == 's') return Format((f + "s").c_str(), std::to_string(v).c_str());
    if (IsInteger(s.conversion) && s.conversion != 'c') return Format((f + "ll" + s.conversion).c_str(), v);
    if (s.conversion == 'c') return Format((f + "c").c_str(), int(v));
    return Format((f + s.conversion).c_str(), double(v));
  });
}

void atr_translate::Substitute(int n, double v) {
  Set(n, [v](Spec const& s) {
    if (!s.conversion) return cow_FormatReal(v);
    std::string f = "%" + s.flags;
    if (s.conversion == 's') return Format((f + "s").c_str(), cow_FormatReal(v).c_str());
    if (s.conversion == 'c') return Format((f + "c").c_str(), int(v));
    if (IsInteger(s.conversion)) return Format((f + "lld").c_str(), static_cast<long long>(v));
    return Format((f + s.conversion).c_str(), v);
  });
}

void atr_translate::Substitute(int n, char const* v) {
  std::string text = v ? v : "";
  Set(n, [text](Spec const& s) {
    if (!s.conversion) return text;
    std::string f = "%" + s.flags;
    if (s.conversion == 's') return Format((f + "s").c_str(), text.c_str());
    return text;
  });
}

atr_String atr_Translate(char const* key) { return atr_translate(key).Result(); }

atr_String atr_Translate(char const* key, int a1) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  return t.Result();
}
atr_String atr_Translate(char const* key, unsigned int a1) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  return t.Result();
}
atr_String atr_Translate(char const* key, double a1) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  return t.Result();
}
atr_String atr_Translate(char const* key, double a1, double a2) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  atr_SubstituteFormat(t, 2, a2);
  return t.Result();
}
atr_String atr_Translate(char const* key, char const* a1) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  return t.Result();
}
atr_String atr_Translate(char const* key, char const* a1, char const* a2) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  atr_SubstituteFormat(t, 2, a2);
  return t.Result();
}
atr_String atr_Translate(char const* key, char const* a1, char const* a2, char const* a3) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  atr_SubstituteFormat(t, 2, a2);
  atr_SubstituteFormat(t, 3, a3);
  return t.Result();
}
atr_String atr_Translate(char const* key, int a1, char const* a2) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  atr_SubstituteFormat(t, 2, a2);
  return t.Result();
}
atr_String atr_Translate(char const* key, unsigned int a1, cow_String a2) {
  atr_translate t(key);
  atr_SubstituteFormat(t, 1, a1);
  atr_SubstituteFormat(t, 2, a2);
  return t.Result();
}
