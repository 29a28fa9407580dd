#pragma once
// An environment variable set for a scope and removed after it.
#include <cstdlib>

class tst_ScopedEnv {
public:
  tst_ScopedEnv(char const* name, char const* value) : name_(name) { setenv(name, value, 1); }
  ~tst_ScopedEnv() { unsetenv(name_); }
  tst_ScopedEnv(tst_ScopedEnv const&) = delete;
  tst_ScopedEnv& operator=(tst_ScopedEnv const&) = delete;

private:
  char const* name_;
};
