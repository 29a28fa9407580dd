#pragma once
// Works in a directory while it lives, for code that writes files under
// fixed names into the working directory.
#include <unistd.h>

#include <string>

class mms_WorkDir {
public:
  explicit mms_WorkDir(std::string const& dir) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    ok_ = !previous_.empty() && chdir(dir.c_str()) == 0;
  }
  ~mms_WorkDir() {
    if (ok_ && chdir(previous_.c_str()) != 0) ok_ = false;
  }
  mms_WorkDir(mms_WorkDir const&) = delete;
  mms_WorkDir& operator=(mms_WorkDir const&) = delete;
  bool OK() const { return ok_; }

private:
  std::string previous_;
  bool ok_ = false;
};
