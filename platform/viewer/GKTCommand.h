#pragma once
// Stand-ins of the GUI toolkit that procedures name: its string, a command
// made with a name (and a second, optional one: its object) that
// procedures read back to build their prompts, and the command's keywords,
// the values a dialog edits.
#include <string>
#include <vector>

#include "cow_String.h"
#include "modC_Step.h"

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

class GKTKeyword;

// A GUI command known by the names it was made with, holding the keywords
// made on it (not owned) in the order made.
class GKTCommand : public GKTTarget {
public:
  explicit GKTCommand(FXString const& name, FXString const& second = FXString()) : name_(name), second_(second) {}
  // The first of the two names.
  cow_String GetName() const { return cow_String(name_.text()); }
  FXString const& SecondName() const { return second_; }
  // Values come to the keywords, not to the command.
  void Unpack(omu_Primitive const&) override {}
  std::vector<GKTKeyword*> const& Keywords() const { return keywords_; }
  // The keyword of that name, null when none.
  GKTKeyword* Keyword(cow_String const& name) const;

private:
  friend class GKTKeyword;
  FXString name_;
  FXString second_;
  std::vector<GKTKeyword*> keywords_;
};

// A named value of a command; made on its command, which lists it. The
// command must outlive it or forget nothing of it (the procedure owns both).
class GKTKeyword : public GKTTarget {
public:
  GKTKeyword(GKTCommand* command, char const* name);
  ~GKTKeyword() override;
  GKTKeyword(GKTKeyword const&) = delete;
  GKTKeyword& operator=(GKTKeyword const&) = delete;
  cow_String const& GetName() const { return name_; }
  // A value typed in the dialog, as a number (a Boolean: not zero).
  virtual void SetNumber(double value) = 0;
  virtual double Number() const = 0;

private:
  GKTCommand* command_;
  cow_String name_;
};

class GKTFloatKeyword : public GKTKeyword {
public:
  GKTFloatKeyword(GKTCommand* command, char const* name, int flag, double value)
      : GKTKeyword(command, name), flag_(flag), value_(value) {}
  double getValue() const { return value_; }
  void setValue(double value) { value_ = value; }
  void SetNumber(double value) override { value_ = value; }
  double Number() const override { return value_; }
  void Unpack(omu_Primitive const& value) override;
  int Flag() const { return flag_; }

private:
  int flag_;
  double value_;
};

class GKTIntKeyword : public GKTKeyword {
public:
  GKTIntKeyword(GKTCommand* command, char const* name, int flag, int value, int flag2)
      : GKTKeyword(command, name), flag_(flag), flag2_(flag2), value_(value) {}
  int getValue() const { return value_; }
  void setValue(int value) { value_ = value; }
  void SetNumber(double value) override { value_ = int(value); }
  double Number() const override { return value_; }
  void Unpack(omu_Primitive const& value) override;
  int Flag() const { return flag_; }
  int SecondFlag() const { return flag2_; }

private:
  int flag_;
  int flag2_;
  int value_;
};

class GKTBoolKeyword : public GKTKeyword {
public:
  GKTBoolKeyword(GKTCommand* command, char const* name, int type, int flag, bool value)
      : GKTKeyword(command, name), type_(type), flag_(flag), value_(value) {}
  bool getValue() const { return value_; }
  void setValue(bool value) { value_ = value; }
  void SetNumber(double value) override { value_ = value != 0; }
  double Number() const override { return value_ ? 1.0 : 0.0; }
  void Unpack(omu_Primitive const& value) override;
  int Type() const { return type_; }
  int Flag() const { return flag_; }

private:
  int type_;
  int flag_;
  bool value_;
};
