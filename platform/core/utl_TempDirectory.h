#pragma once
// A private directory for temporary files (made with mkdtemp under $TMPDIR,
// else /tmp, readable by its owner only), removed with whatever it holds
// when the object goes.
#include <string>

class utl_TempDirectory {
public:
  // `prefix` starts the directory's name. Throws nex_TextException when no
  // directory can be made.
  explicit utl_TempDirectory(char const* prefix);
  ~utl_TempDirectory();
  utl_TempDirectory(utl_TempDirectory const&) = delete;
  utl_TempDirectory& operator=(utl_TempDirectory const&) = delete;

  std::string const& Path() const { return path_; }
  // The path of a file of that name inside the directory.
  std::string File(std::string const& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};
