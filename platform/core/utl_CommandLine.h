#pragma once
// The words of the process's command line (the program's own arguments),
// read once from the system; a host or a test may set them instead.
#include <string>
#include <vector>

#include "omi_Singleton.h"

class utl_CommandLine {
public:
  utl_CommandLine();
  // Whether one of the words is exactly `word`.
  bool IsMember(char const* word) const;
  std::vector<std::string> const& Words() const { return words_; }
  void SetWords(std::vector<std::string> words) { words_ = std::move(words); }

private:
  std::vector<std::string> words_;
};

// The process-wide objects of the platform.
template <class T>
using thr_GlobalSingleton = omi_Singleton<T>;
