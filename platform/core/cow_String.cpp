#include "cow_String.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

#include "mem_AllocationOperators.h"

namespace {

atr_StringBase::Buffer* NewBuffer(std::size_t capacity) {
  void* raw = mem_OperatorNewThrow(sizeof(atr_StringBase::Buffer) + capacity + 1);
  auto* b = static_cast<atr_StringBase::Buffer*>(raw);
  new (&b->count) std::atomic<int32_t>(1);
  b->length = 0;
  b->capacity = capacity;
  b->Text()[0] = '\0';
  return b;
}

}  // namespace

void atr_StringBase::Delete() {
  mem_Free(buf_);
  buf_ = nullptr;
  text_ = nullptr;
}

void atr_StringBase::Unshare(std::size_t minCapacity) {
  if (buf_ && ShareCount() == 1 && buf_->capacity >= minCapacity && text_ == buf_->Text()) return;
  std::size_t len = Length();
  std::size_t cap = std::max(minCapacity, len);
  if (buf_ && ShareCount() == 1 && cap > buf_->capacity) cap = std::max(cap, buf_->capacity * 2);
  Buffer* nb = NewBuffer(cap);
  if (len) std::memcpy(nb->Text(), Text(), len);
  nb->Text()[len] = '\0';
  nb->length = len;
  Release();
  buf_ = nb;
  text_ = nb->Text();
}

void atr_StringBase::Assign(char const* text, std::size_t n) {
  if (n == 0) {
    Release();
    return;
  }
  Buffer* nb = NewBuffer(n);
  std::memcpy(nb->Text(), text, n);
  nb->Text()[n] = '\0';
  nb->length = n;
  Release();
  buf_ = nb;
  text_ = nb->Text();
}

void atr_StringBase::Reserve(std::size_t n) { Unshare(n); }

void atr_StringBase::append(char const* text, std::size_t n, std::size_t pos, std::size_t count) {
  if (!text) return;
  n = pos < n ? std::min(n - pos, count) : 0;
  if (n == 0) return;
  std::size_t len = Length();
  // The text may live inside our own buffer, which growing would free.
  if (buf_ && text >= text_ && text < text_ + len) {
    std::string copy(text + pos, n);
    Unshare(len + n);
    std::memcpy(text_ + len, copy.data(), n);
  } else {
    Unshare(len + n);
    std::memcpy(text_ + len, text + pos, n);
  }
  text_[len + n] = '\0';
  buf_->length = len + n;
}

void atr_StringBase::Erase(std::size_t pos, std::size_t count) {
  std::size_t len = Length();
  if (pos >= len || count == 0) return;
  count = std::min(count, len - pos);
  if (count == len) {
    Release();
    return;
  }
  Unshare(len);
  std::memmove(text_ + pos, text_ + pos + count, len - pos - count + 1);
  buf_->length = len - count;
}

std::size_t atr_StringBase::Substr(std::size_t pos, std::size_t count) const {
  std::size_t len = Length();
  if (pos >= len) return 0;
  return std::min(count, len - pos);
}

long atr_StringBase::Find(char const* text, std::size_t start) const {
  std::size_t p = View().find(text ? text : "", start);
  return p == std::string_view::npos ? -1 : static_cast<long>(p);
}

void atr_StringBase::LeftTrim(char const* characters) {
  std::size_t p = View().find_first_not_of(characters);
  if (p == std::string_view::npos) {
    Release();
    return;
  }
  Erase(0, p);
}

void atr_StringBase::RightTrim(char const* characters) {
  std::size_t p = View().find_last_not_of(characters);
  if (p == std::string_view::npos) {
    Release();
    return;
  }
  Erase(p + 1, 2147483647);
}

int atr_StringBase::Substitute(char const* oldText, char const* newText, int count) {
  std::string_view from(oldText ? oldText : "");
  std::string_view to(newText ? newText : "");
  if (from.empty() || IsEmpty()) return 0;
  std::string_view src = View();
  std::string out;
  int done = 0;
  std::size_t at = 0;
  while (count <= 0 || done < count) {
    std::size_t p = src.find(from, at);
    if (p == std::string_view::npos) break;
    out.append(src.substr(at, p - at));
    out.append(to);
    at = p + from.size();
    ++done;
  }
  if (done == 0) return 0;
  out.append(src.substr(at));
  Assign(out.data(), out.size());
  return done;
}

int atr_StringBase::Compare(char const* other) const {
  auto const* a = reinterpret_cast<unsigned char const*>(Text());
  auto const* b = reinterpret_cast<unsigned char const*>(other ? other : "");
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

int atr_StringBase::Compare(atr_StringBase const& other) const { return Compare(other.Text()); }

bool operator==(atr_StringBase const& a, char const* b) { return a.Compare(b) == 0; }
bool operator==(atr_StringBase const& a, atr_StringBase const& b) {
  return a.Length() == b.Length() && a.View() == b.View();
}

std::ostream& operator<<(std::ostream& os, atr_StringBase const& s) { return os << s.View(); }

std::string cow_FormatReal(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Python prints 1e16 and above, and below 1e-4, in exponent form with a sign.
  double a = std::fabs(v);
  if (a != 0 && (a >= 1e16 || a < 1e-4)) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    s.assign(buf, r.ptr);
    std::size_t e = s.find('e');
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    char sign = '+';
    if (exp[0] == '-' || exp[0] == '+') {
      sign = exp[0] == '-' ? '-' : '+';
      exp.erase(0, 1);
    }
    while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
    if (exp.size() < 2) exp.insert(0, "0");
    return mant + "e" + sign + exp;
  }
  // The shortest form may still be exponent form ("1e+06"); Python prints it fixed.
  if (s.find('.') == std::string::npos || s.find('e') != std::string::npos) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, r.ptr);
    if (s.find('.') == std::string::npos) s += ".0";
  }
  return s;
}

cow_String::cow_String(atr_String const& s) : atr_StringBase(s) {}
cow_String::cow_String(char const* text) {
  if (text) Assign(text, std::strlen(text));
}
cow_String::cow_String(char const* text, int n) {
  if (text && n > 0) Assign(text, strnlen(text, static_cast<std::size_t>(n)));
}
cow_String::cow_String(int v) : cow_String(static_cast<long long>(v)) {}
cow_String::cow_String(long v) : cow_String(static_cast<long long>(v)) {}
cow_String::cow_String(long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  Assign(buf, static_cast<std::size_t>(r.ptr - buf));
}
cow_String::cow_String(unsigned int v) : cow_String(static_cast<unsigned long>(v)) {}
cow_String::cow_String(unsigned long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  Assign(buf, static_cast<std::size_t>(r.ptr - buf));
}
cow_String::cow_String(float v) {
  std::string s = cow_FormatReal(static_cast<double>(v));
  char buf[64];
  if (std::isfinite(v)) {
    float a = std::fabs(v);
    bool fixed = a == 0 || (a >= 1e-4f && a < 1e16f);
    auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, v);
    std::string f(buf, r.ptr);
    if (f.find_first_of(".e") == std::string::npos) f += ".0";
    s = f;
  }
  Assign(s.data(), s.size());
}
cow_String::cow_String(double v) {
  std::string s = cow_FormatReal(v);
  Assign(s.data(), s.size());
}
cow_String::cow_String(int reserve, PreSizeEnm) {
  if (reserve > 0) Reserve(static_cast<std::size_t>(reserve));
}
cow_String& cow_String::operator=(atr_String const& s) {
  atr_StringBase::operator=(s);
  return *this;
}
cow_String& cow_String::operator=(char const* text) {
  Assign(text ? text : "", text ? std::strlen(text) : 0);
  return *this;
}
cow_String& cow_String::operator<<(char const* text) {
  if (text) append(text, std::strlen(text), 0, 2147483647);
  return *this;
}
cow_String& cow_String::operator<<(atr_StringBase const& s) {
  append(s.Text(), s.Length(), 0, 2147483647);
  return *this;
}
cow_String& cow_String::operator<<(char c) {
  append(&c, 1);
  return *this;
}
cow_String cow_String::SubString(std::size_t pos, std::size_t count) const {
  std::size_t n = Substr(pos, count);
  return n ? cow_String(std::string_view(Text() + pos, n)) : cow_String();
}

atr_String::atr_String(cow_String const& s) : atr_StringBase(s) {}
atr_String::atr_String(char const* text) {
  if (text) Assign(text, std::strlen(text));
}
atr_String::atr_String(int v) : atr_StringBase(cow_String(v)) {}
atr_String& atr_String::operator=(char const* text) {
  Assign(text ? text : "", text ? std::strlen(text) : 0);
  return *this;
}
atr_String& atr_String::operator<<(atr_StringBase const& s) {
  append(s.Text(), s.Length());
  return *this;
}
atr_String& atr_String::operator<<(char const* text) {
  if (text) append(text, std::strlen(text));
  return *this;
}
atr_String& atr_String::AppendNewLine() { return *this << atr_String("\n"); }
atr_String& atr_String::ReplaceNonTranslated(char const* placeholder, char const* value) {
  Substitute(placeholder, value ? value : "", 0);
  return *this;
}

atr_String& atr_String::ReplaceNonTranslated(int index, char const* value) {
  std::string_view src = View();
  int seen = 0;
  for (std::size_t i = 0; i + 1 < src.size(); ++i) {
    if (src[i] != '%') continue;
    char c = src[i + 1];
    if (c == '%') {
      ++i;
      continue;
    }
    if (!std::strchr("sdiufgeEGxX", c)) continue;
    if (seen++ == index) {
      std::string out(src.substr(0, i));
      out += value ? value : "";
      out.append(src.substr(i + 2));
      Assign(out.data(), out.size());
      break;
    }
    ++i;
  }
  return *this;
}

cow_String operator+(cow_String a, char const* b) {
  a << b;
  return a;
}
cow_String operator+(cow_String a, cow_String const& b) {
  a << b;
  return a;
}
atr_String operator+(atr_String a, atr_String const& b) {
  a << b;
  return a;
}
