#include "cax_StepEntities.h"

#include <cctype>
#include <unordered_map>

namespace {

// Walks the text one statement (up to its ';') at a time, stepping over
// strings and comments, and counting lines.
class StatementScanner {
public:
  explicit StatementScanner(std::string const& text) : text_(text) {}

  // The next statement's first significant position and its line; false at the end.
  bool Next(std::size_t& start, std::size_t& end, int& line) {
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    start = at_;
    line = line_;
    while (at_ < text_.size() && text_[at_] != ';') {
      char c = text_[at_];
      if (c == '\'') {
        SkipString();
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
        SkipComment();
      } else {
        if (c == '\n') ++line_;
        ++at_;
      }
    }
    end = at_;
    if (at_ < text_.size()) ++at_;
    return true;
  }

private:
  void SkipBlanks() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
        SkipComment();
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (c == '\n') ++line_;
        ++at_;
      } else {
        return;
      }
    }
  }
  void SkipString() {
    ++at_;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '\n') ++line_;
      if (c == '\'') {
        if (at_ < text_.size() && text_[at_] == '\'') {
          ++at_;  // a quote inside the string
          continue;
        }
        return;
      }
    }
  }
  void SkipComment() {
    at_ += 2;
    while (at_ < text_.size() && !(text_[at_] == '*' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
    at_ = at_ < text_.size() ? at_ + 2 : at_;
  }

  std::string const& text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

bool StartsWithKeyword(std::string const& text, std::size_t start, std::size_t end, char const* word) {
  std::size_t i = start;
  for (; *word; ++word, ++i)
    if (i >= end || text[i] != *word) return false;
  return i == end || !(std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
}

}  // namespace

std::string cax_StepEntityFault(std::string const& text) {
  StatementScanner scan(text);
  std::unordered_map<unsigned long long, int> defined;  // entity number -> its line
  bool inData = false;
  std::size_t start, end;
  int line;
  while (scan.Next(start, end, line)) {
    if (!inData) {
      inData = StartsWithKeyword(text, start, end, "DATA");
      continue;
    }
    if (StartsWithKeyword(text, start, end, "ENDSEC")) {
      inData = false;
      continue;
    }
    // "#<digits> = ..."
    std::size_t i = start;
    unsigned long long number = 0;
    bool digits = false, sound = i < end && text[i] == '#';
    for (++i; sound && i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      digits = true;
      if (number > 1000000000000ULL) sound = false;
      number = number * 10 + unsigned(text[i] - '0');
    }
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (!sound || !digits || i >= end || text[i] != '=')
      return "the instance at line " + std::to_string(line) + " does not start with an entity number";
    auto [it, added] = defined.emplace(number, line);
    if (!added)
      return "entity #" + std::to_string(number) + " is defined twice, at lines " + std::to_string(it->second) +
             " and " + std::to_string(line);
  }
  return std::string();
}
