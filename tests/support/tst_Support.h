#pragma once
// Fixtures shared by the tests.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

// Brings the library up for the tests of one suite and down again after.
class tst_LibraryFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
};

// Path of a file under tests/data.
std::string tst_DataPath(std::string const& name);
// The folder of the real CAD parts: ../shared/data/real beside the
// project's root, or the one TREVLIN_REAL_DATA names.
std::string tst_RealDataDir();
// Path of a real CAD part in that folder, or empty when it is absent.
std::string tst_RealDataPath(std::string const& name);
// Declares `path` as the real part's path; skips the test, saying where it
// looked, when the part is absent.
#define TST_REAL_PART_OR_SKIP(path, name)                                             \
  std::string const path = tst_RealDataPath(name);                                    \
  if (path.empty())                                                                   \
  GTEST_SKIP() << "the real part " << (name) << " is not in " << tst_RealDataDir()
// A path in the temporary directory that names this process, so that test
// runs at the same time on one machine never share a file.
std::string tst_TempPath(std::string const& name);

// The bytes of a file (empty when it cannot be read); a file written whole.
std::string tst_ReadFile(std::string const& path);
void tst_WriteFile(std::string const& path, std::string const& bytes);

// The volume of Gmsh's tetrahedral mesh of the CAD file at that element
// size (no sizes from curvature), run in its own Python process so that
// nothing of it reaches this one; -1 when Gmsh fails or is absent.
double tst_GmshVolume(std::string const& path, double size);

// Runs `f` with standard output sent to a file; gives what was printed.
std::string tst_Printed(std::function<void()> const& f);

// Runs `body` and expects a nex_Exception-derived throw of type E whose
// message text is exactly `text`.
#define EXPECT_THROW_TEXT(statement, E, text)                       \
  do {                                                              \
    try {                                                           \
      statement;                                                    \
      ADD_FAILURE() << "expected " #E " from " #statement;          \
    } catch (E const& e_) {                                         \
      EXPECT_EQ(std::string(e_.AsString().Text()), std::string(text)); \
    }                                                               \
  } while (0)

// A test name for a row of a parameter table, from the values that tell the
// row apart: letters and digits stay, any other run of characters becomes
// one underscore, a leading minus sign "m".
std::string tst_Identifier(std::string const& text);
template <class... T>
std::string tst_RowName(T const&... parts) {
  std::ostringstream out;
  out << std::boolalpha;
  char const* sep = "";
  ((out << sep << parts, sep = " "), ...);
  return tst_Identifier(out.str());
}
