#pragma once
// The faults a mesh check finds, by kind: the first three of each kind
// with their details, then how many more, one a line.
#include <map>
#include <sstream>
#include <string>

class mgn_FaultReport {
public:
  void Add(std::string const& kind, std::string const& detail) {
    if (++counts_[kind] <= 3) out_ << kind << ": " << detail << "\n";
  }
  std::string Text() const {
    std::ostringstream s;
    s << out_.str();
    for (auto const& [kind, n] : counts_)
      if (n > 3) s << kind << ": " << (n - 3) << " more\n";
    return s.str();
  }

private:
  std::ostringstream out_;
  std::map<std::string, int> counts_;
};
