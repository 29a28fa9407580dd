#include "utl_FilePath.h"

#include <string>

utl_FilePath::utl_FilePath(cow_String const& path, cow_String const& defaultExtension) {
  std::string const p = path.Std();
  std::size_t const slash = p.rfind('/');
  std::size_t const nameStart = slash == std::string::npos ? 0 : slash + 1;
  directory_ = cow_String(p.substr(0, nameStart).c_str());
  std::string const name = p.substr(nameStart);
  // A leading dot starts a hidden name, not an extension.
  std::size_t const dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    baseName_ = cow_String(name.c_str());
    extension_ = defaultExtension;
  } else {
    baseName_ = cow_String(name.substr(0, dot).c_str());
    extension_ = cow_String(name.substr(dot).c_str());
  }
}

cow_String utl_FilePath::GetPath() const {
  cow_String out(drive_);
  out << directory_ << baseName_ << extension_;
  return out;
}
