// File paths in their four parts, and private temporary directories.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "utl_FilePath.h"
#include "utl_TempDirectory.h"

namespace {

TEST(FilePath, SplitsIntoDirectoryBaseNameAndExtension) {
  struct Row {
    char const* path;
    char const* fallback;
    char const* directory;
    char const* base;
    char const* extension;
  } const rows[] = {
      {"out.step", "", "", "out", ".step"},
      {"/tmp/work/out.step", "", "/tmp/work/", "out", ".step"},
      {"a/b.c.igs", "", "a/", "b.c", ".igs"},
      {"noext", ".sat", "", "noext", ".sat"},
      {"dir.d/noext", "", "dir.d/", "noext", ""},
      {".hidden", "", "", ".hidden", ""},
      {"dir/", "", "dir/", "", ""},
      {"", ".x", "", "", ".x"},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.path);
    utl_FilePath const p(r.path, r.fallback);
    EXPECT_EQ(p.GetDrive().Std(), "");
    EXPECT_EQ(p.GetDirectory().Std(), r.directory);
    EXPECT_EQ(p.GetBaseName().Std(), r.base);
    EXPECT_EQ(p.GetExtension().Std(), r.extension);
    std::string const again = std::string(r.directory) + r.base + r.extension;
    EXPECT_EQ(p.GetPath().Std(), again);
  }
}

TEST(TempDirectory, IsPrivateAndGoesWithWhatItHolds) {
  std::string path;
  {
    utl_TempDirectory const a("utl_test-"), b("utl_test-");
    path = a.Path();
    EXPECT_NE(a.Path(), b.Path());
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(a.File("x.sat")) << "text";
    mkdir((path + "/inner").c_str(), 0700);
    std::ofstream(path + "/inner/y") << "text";
    EXPECT_EQ(access(a.File("x.sat").c_str(), F_OK), 0);
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

}  // namespace
