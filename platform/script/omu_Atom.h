#pragma once
// Interned names: an atom stands for one text for the life of the process,
// so that registries can be keyed by it and compared by identity. Creating
// an atom twice gives the same atom; atoms are never removed.
#include "cow_String.h"

class omu_Atom {
public:
  // The empty atom (no text).
  omu_Atom() = default;
  // The atom of the text, made on first use.
  static omu_Atom CreateAtom(char const* text);
  // The atom of the text when one was made, else the empty atom.
  static omu_Atom FindAtom(char const* text);

  bool IsEmpty() const { return text_ == nullptr; }
  char const* Text() const { return text_ ? text_ : ""; }
  bool operator==(omu_Atom const& o) const { return text_ == o.text_; }
  bool operator!=(omu_Atom const& o) const { return text_ != o.text_; }

private:
  explicit omu_Atom(char const* interned) : text_(interned) {}
  char const* text_ = nullptr;
};
