#include "utl_CommandLine.h"

#include <cstring>
#include <fstream>
#include <iterator>

utl_CommandLine::utl_CommandLine() {
  // Linux keeps the arguments, each ended by a zero byte.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    words_.push_back(all.substr(start, end - start));
    start = end + 1;
  }
}

bool utl_CommandLine::IsMember(char const* word) const {
  if (!word) return false;
  for (std::string const& w : words_)
    if (w == word) return true;
  return false;
}
