#pragma once
// Message keys to texts. A key is looked up in the translation table (the
// key itself when it has no entry) and %1..%3 are replaced by the arguments.
// A placeholder may carry a printf conversion, as in "%1$s" or "%1.4g".
#include "cow_String.h"

#include <functional>
#include <string>

atr_String atr_Translate(char const* key);
atr_String atr_Translate(char const* key, int a1);
atr_String atr_Translate(char const* key, unsigned int a1);
atr_String atr_Translate(char const* key, double a1);
atr_String atr_Translate(char const* key, double a1, double a2);
atr_String atr_Translate(char const* key, char const* a1);
atr_String atr_Translate(char const* key, char const* a1, char const* a2);
atr_String atr_Translate(char const* key, char const* a1, char const* a2, char const* a3);
atr_String atr_Translate(char const* key, int a1, char const* a2);
atr_String atr_Translate(char const* key, unsigned int a1, cow_String a2);

// Registers a translated text for a key (the table behind atr_Translate).
void atr_SetTranslation(char const* key, char const* text);

// The translation of one key, built up argument by argument. Placeholders
// are those of the translated text only: the result is rendered from that
// text in one pass, so an argument's own "%2" is never substituted.
class atr_translate {
public:
  explicit atr_translate(char const* key);
  atr_String Result() const { return text_; }
  // Replaces placeholder %n with a value; a printf conversion after the
  // placeholder formats the value.
  void Substitute(int n, long long value);
  void Substitute(int n, unsigned long long value);
  void Substitute(int n, double value);
  void Substitute(int n, char const* value);
  // A printf conversion found after a placeholder.
  struct Spec;
private:
  using Formatter = std::function<std::string(Spec const&)>;
  void Set(int n, Formatter format);
  std::string format_;
  Formatter args_[9];
  atr_String text_;
};

inline void atr_SubstituteFormat(atr_translate& t, int n, int v) { t.Substitute(n, static_cast<long long>(v)); }
inline void atr_SubstituteFormat(atr_translate& t, int n, unsigned int v) {
  t.Substitute(n, static_cast<unsigned long long>(v));
}
inline void atr_SubstituteFormat(atr_translate& t, int n, double v) { t.Substitute(n, v); }
inline void atr_SubstituteFormat(atr_translate& t, int n, char const* v) { t.Substitute(n, v); }
inline void atr_SubstituteFormat(atr_translate& t, int n, atr_StringBase const& v) { t.Substitute(n, v.Text()); }
