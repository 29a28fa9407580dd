// The process's command-line words, as the tetrahedral region asks them
// for "noGHS3D".
#include <gtest/gtest.h>

#include "utl_CommandLine.h"

namespace {

TEST(CommandLine, AnswersFromItsWords) {
  utl_CommandLine line;
  ASSERT_FALSE(line.Words().empty()) << "the process's own words";
  EXPECT_FALSE(line.IsMember("noGHS3D"));
  line.SetWords({"python3", "job.py", "noGHS3D"});
  EXPECT_TRUE(line.IsMember("noGHS3D"));
  EXPECT_FALSE(line.IsMember("noGHS3"));
  EXPECT_FALSE(line.IsMember(nullptr));
}

TEST(CommandLine, OneProcessWideInstance) {
  utl_CommandLine* line = thr_GlobalSingleton<utl_CommandLine>::Instance();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line, thr_GlobalSingleton<utl_CommandLine>::Instance());
  EXPECT_FALSE(line->Words().empty());
}

}  // namespace
