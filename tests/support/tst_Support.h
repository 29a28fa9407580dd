#pragma once
// Fixtures shared by the tests.
#include <gtest/gtest.h>

#include <string>

// Brings the library up for the tests of one suite and down again after.
class tst_LibraryFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
};

// Path of a file under tests/data.
std::string tst_DataPath(std::string const& name);
// A path in the temporary directory that names this process, so that test
// runs at the same time on one machine never share a file.
std::string tst_TempPath(std::string const& name);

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
