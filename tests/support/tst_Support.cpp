#include "tst_Support.h"

#include <cstdlib>

#include <unistd.h>

#include "CAE_Trevlin.h"

namespace {
int libraryCount = 0;
}

void tst_LibraryFixture::SetUpTestSuite() { CAE_Trevlin_initialize(libraryCount); }
void tst_LibraryFixture::TearDownTestSuite() { CAE_Trevlin_finalize(libraryCount); }

std::string tst_DataPath(std::string const& name) {
  char const* dir = std::getenv("TREVLIN_TEST_DATA");
  return std::string(dir ? dir : "tests/data") + "/" + name;
}

std::string tst_TempPath(std::string const& name) {
  return ::testing::TempDir() + "trevlin_" + std::to_string(getpid()) + "_" + name;
}
