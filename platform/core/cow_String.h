#pragma once
// Reference-counted strings of the core utilities.
//
// atr_StringBase holds a text pointer and a pointer to a shared, counted
// buffer. Copies share the buffer; every change gives the string a buffer of
// its own first (copy on write). An empty string has no buffer and reads as
// the static empty text. cow_String carries names, keys, paths and command
// text; atr_String carries user-visible messages. Both have this same layout.
// The count is atomic: copies of one string may be made and dropped on
// several threads at once (each string object itself belongs to one thread).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class atr_StringBase {
public:
  enum PreSizeEnm { PreSize };

  // Shared buffer: count, length, capacity, then the characters.
  struct Buffer {
    std::atomic<int32_t> count;
    std::size_t length;
    std::size_t capacity;
    char* Text() { return reinterpret_cast<char*>(this + 1); }
  };

  static char const* EmptyText() { return ""; }

  bool IsEmpty() const { return !buf_ || buf_->length == 0; }
  std::size_t Length() const { return buf_ ? buf_->length : 0; }
  char const* Text() const { return buf_ ? text_ : EmptyText(); }
  operator char const*() const { return Text(); }
  std::string_view View() const { return {Text(), Length()}; }
  std::string Std() const { return std::string(View()); }
  // Number of strings that share this buffer (0 without one).
  int32_t ShareCount() const { return buf_ ? buf_->count.load(std::memory_order_acquire) : 0; }

  // 0 when equal; -1 or 1 by the first differing unsigned byte.
  int Compare(char const* other) const;
  int Compare(atr_StringBase const& other) const;

  // Platform members: they unshare the buffer before changing characters.
  void append(char const* text, std::size_t n, std::size_t pos = 0, std::size_t count = 2147483647);
  void Erase(std::size_t pos, std::size_t count);
  std::size_t Substr(std::size_t pos, std::size_t count) const;  // clamped count
  // Position of `text` at or after `start`, or -1.
  long Find(char const* text, std::size_t start = 0) const;
  void LeftTrim(char const* characters = " \t\r\n");
  void RightTrim(char const* characters = " \t\r\n");
  // Replaces up to `count` occurrences (all when count <= 0); returns how many.
  int Substitute(char const* oldText, char const* newText, int count = 0);
  void Assign(char const* text, std::size_t n);
  void Reserve(std::size_t n);

protected:
  atr_StringBase() = default;
  atr_StringBase(char const* text, std::size_t n) { Assign(text, n); }
  atr_StringBase(atr_StringBase const& o) : text_(o.text_), buf_(o.buf_) {
    if (buf_) buf_->count.fetch_add(1, std::memory_order_relaxed);
  }
  atr_StringBase(atr_StringBase&& o) noexcept : text_(o.text_), buf_(o.buf_) {
    o.text_ = nullptr;
    o.buf_ = nullptr;
  }
  ~atr_StringBase() { Release(); }
  atr_StringBase& operator=(atr_StringBase const& o) {
    char* text = o.text_;
    Buffer* buf = o.buf_;
    if (buf) buf->count.fetch_add(1, std::memory_order_relaxed);  // first, so self-assignment is safe
    Release();
    text_ = text;
    buf_ = buf;
    return *this;
  }
  atr_StringBase& operator=(atr_StringBase&& o) noexcept {
    if (this != &o) {
      Release();
      text_ = o.text_;
      buf_ = o.buf_;
      o.text_ = nullptr;
      o.buf_ = nullptr;
    }
    return *this;
  }
  void Release() {
    if (buf_ && buf_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) Delete();
    text_ = nullptr;
    buf_ = nullptr;
  }
  void Delete();
  void Unshare(std::size_t minCapacity);

  char* text_ = nullptr;
  Buffer* buf_ = nullptr;
};

class atr_String;

class cow_String : public atr_StringBase {
public:
  cow_String() = default;
  cow_String(cow_String const&) = default;
  cow_String(cow_String&&) noexcept = default;
  cow_String(atr_String const& s);
  cow_String(char const* text);
  cow_String(char const* text, int n);
  cow_String(std::string_view text) : atr_StringBase(text.data(), text.size()) {}
  cow_String(std::string const& text) : atr_StringBase(text.data(), text.size()) {}
  explicit cow_String(int value);
  explicit cow_String(unsigned int value);
  explicit cow_String(long value);
  explicit cow_String(unsigned long value);
  explicit cow_String(long long value);
  explicit cow_String(float value);
  explicit cow_String(double value);
  cow_String(int reserve, PreSizeEnm);

  cow_String& operator=(cow_String const&) = default;
  cow_String& operator=(cow_String&&) noexcept = default;
  cow_String& operator=(atr_String const& s);
  cow_String& operator=(char const* text);

  cow_String& operator<<(char const* text);
  cow_String& operator+=(char const* text) { return *this << text; }
  cow_String& operator<<(atr_StringBase const& s);
  cow_String& operator+=(atr_StringBase const& s) { return *this << s; }
  cow_String& operator<<(char c);
  cow_String& operator<<(int v) { return *this << cow_String(v); }
  cow_String& operator<<(long v) { return *this << cow_String(v); }
  cow_String& operator<<(unsigned int v) { return *this << cow_String(v); }
  cow_String& operator<<(std::size_t v) { return *this << cow_String(static_cast<unsigned long>(v)); }
  cow_String& operator<<(double v) { return *this << cow_String(v); }
  cow_String& operator<<(std::string_view v) {
    append(v.data(), v.size());
    return *this;
  }

  cow_String SubString(std::size_t pos, std::size_t count) const;
  cow_String& EraseAll() {
    Erase(0, 2147483647);
    return *this;
  }
  cow_String& TrimLeft(char const* characters = " \t\r\n") {
    LeftTrim(characters);
    return *this;
  }
  cow_String& TrimRight(char const* characters = " \t\r\n") {
    RightTrim(characters);
    return *this;
  }
  cow_String& Replace(char const* oldText, char const* newText, int count = 0) {
    Substitute(oldText, newText, count);
    return *this;
  }
  bool StartsWith(std::string_view prefix) const { return View().substr(0, prefix.size()) == prefix; }
  bool EndsWith(std::string_view suffix) const {
    return Length() >= suffix.size() && View().substr(Length() - suffix.size()) == suffix;
  }
  std::size_t Hash() const { return std::hash<std::string_view>()(View()); }
};

class atr_String : public atr_StringBase {
public:
  atr_String() = default;
  atr_String(atr_String const&) = default;
  atr_String(atr_String&&) noexcept = default;
  atr_String(cow_String const& s);
  atr_String(char const* text);
  atr_String(std::string_view text) : atr_StringBase(text.data(), text.size()) {}
  explicit atr_String(int value);

  atr_String& operator=(atr_String const&) = default;
  atr_String& operator=(atr_String&&) noexcept = default;
  atr_String& operator=(char const* text);

  atr_String& operator<<(atr_StringBase const& s);
  atr_String& operator+=(atr_StringBase const& s) { return *this << s; }
  atr_String& operator<<(char const* text);
  atr_String& AppendNewLine();
  // Replaces every `placeholder` (such as "%NUM") with `value`, untranslated.
  atr_String& ReplaceNonTranslated(char const* placeholder, char const* value);
  atr_String& ReplaceNonTranslated(char const* placeholder, atr_StringBase const& value) {
    return ReplaceNonTranslated(placeholder, value.Text());
  }
  // Replaces the printf placeholder ("%s", "%d", "%f", ...) at position
  // `index` (0 for the first; "%%" is not one) with `value`, untranslated.
  atr_String& ReplaceNonTranslated(int index, char const* value);
};

bool operator==(atr_StringBase const& a, char const* b);
bool operator==(atr_StringBase const& a, atr_StringBase const& b);
inline bool operator!=(atr_StringBase const& a, char const* b) { return !(a == b); }
inline bool operator!=(atr_StringBase const& a, atr_StringBase const& b) { return !(a == b); }
inline bool operator<(cow_String const& a, cow_String const& b) { return a.Compare(b) < 0; }

cow_String operator+(cow_String a, char const* b);
cow_String operator+(cow_String a, cow_String const& b);
atr_String operator+(atr_String a, atr_String const& b);

std::ostream& operator<<(std::ostream& os, atr_StringBase const& s);

// Shortest text that reads back as the same double, in the form Python prints
// ("1.0", "0.1", "1e+20", "inf", "nan").
std::string cow_FormatReal(double value);

namespace std {
template <>
struct hash<cow_String> {
  std::size_t operator()(cow_String const& s) const { return s.Hash(); }
};
}  // namespace std
