#pragma once
// Stand-ins of the GUI toolkit that procedures name: its string, and a
// command made with a name (and a second, optional one) that procedures
// read back to build their prompts.
#include <string>

#include "cow_String.h"

// A toolkit string holding a copy of its text; a null text gives the empty
// string.
class FXString {
public:
  FXString() = default;
  FXString(char const* text) : text_(text ? text : "") {}  // NOLINT: converts as the toolkit's does
  char const* text() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  bool operator==(FXString const& o) const { return text_ == o.text_; }

private:
  std::string text_;
};

// A GUI command known by the names it was made with.
class GKTCommand {
public:
  explicit GKTCommand(FXString const& name, FXString const& second = FXString()) : name_(name), second_(second) {}
  // The first of the two names.
  cow_String GetName() const { return cow_String(name_.text()); }
  FXString const& SecondName() const { return second_; }

private:
  FXString name_;
  FXString second_;
};
