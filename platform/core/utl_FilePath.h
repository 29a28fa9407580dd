#pragma once
// A file path in four parts: drive (empty here), directory (with its last
// '/'), base name (without the extension) and extension (with its '.').
// A second text, when the path has no extension, gives the default one.
#include "cow_String.h"

class utl_FilePath {
public:
  utl_FilePath(cow_String const& path, cow_String const& defaultExtension);
  cow_String GetDrive() const { return drive_; }
  cow_String GetDirectory() const { return directory_; }
  cow_String GetBaseName() const { return baseName_; }
  cow_String GetExtension() const { return extension_; }
  // The four parts joined again.
  cow_String GetPath() const;

private:
  cow_String drive_, directory_, baseName_, extension_;
};
