#include "tst_Support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "CAE_Trevlin.h"

namespace {
int libraryCount = 0;
}

void tst_LibraryFixture::SetUpTestSuite() { CAE_Trevlin_initialize(libraryCount); }
void tst_LibraryFixture::TearDownTestSuite() { CAE_Trevlin_finalize(libraryCount); }

// TREVLIN_TEST_DATA moves the data elsewhere; without it the source tree's
// own, so that a test binary run by hand from any directory finds its files.
std::string tst_DataPath(std::string const& name) {
  char const* dir = std::getenv("TREVLIN_TEST_DATA");
  return std::string(dir && *dir ? dir : TST_DATA_DIR) + "/" + name;
}

std::string tst_ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void tst_WriteFile(std::string const& path, std::string const& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string tst_Printed(std::function<void()> const& f) {
  std::fflush(stdout);
  std::FILE* sink = std::tmpfile();
  int saved = ::dup(1);
  ::dup2(::fileno(sink), 1);
  f();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::fseek(sink, 0, SEEK_SET);
  std::string out;
  for (int c; (c = std::fgetc(sink)) != EOF;) out += char(c);
  std::fclose(sink);
  return out;
}

std::string tst_RealDataDir() {
  char const* dir = std::getenv("TREVLIN_REAL_DATA");
  return dir && *dir ? dir : TST_REAL_DATA_DIR;
}

std::string tst_RealDataPath(std::string const& name) {
  std::string path = tst_RealDataDir() + "/" + name;
  return std::ifstream(path).good() ? path : std::string();
}

std::string tst_Identifier(std::string const& text) {
  std::string out;
  bool gap = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      if (gap && !out.empty()) out += '_';
      gap = false;
      out += char(c);
    } else if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      if (!out.empty()) out += '_';
      gap = false;
      out += 'm';
    } else {
      gap = true;
    }
  }
  return out.empty() ? "empty" : out;
}

std::string tst_TempPath(std::string const& name) {
  return ::testing::TempDir() + "trevlin_" + std::to_string(getpid()) + "_" + name;
}
