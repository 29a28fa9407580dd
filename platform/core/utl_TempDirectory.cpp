#include "utl_TempDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <filesystem>

#include "nex_Exception.h"

utl_TempDirectory::utl_TempDirectory(char const* prefix) {
  char const* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    atr_String text("Cannot create a temporary directory: ");
    text << std::strerror(errno);
    NEX_THROW(nex_TextException(text));
  }
  path_ = buffer.data();
}

utl_TempDirectory::~utl_TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
