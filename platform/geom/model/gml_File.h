#pragma once
// Geometry file writers of bodies. gml_SatFile writes the solid-modelling
// text file of the ".sat" names: here the kernel's BREP text, after one
// line that records the file's version ("SAT version <major>.<minor>"),
// which the BREP reader passes over.
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

class gml_File {
public:
  // `purpose` says what the file is for ("export", ...), for messages.
  gml_File(std::string path, std::string purpose) : path_(std::move(path)), purpose_(std::move(purpose)) {}
  virtual ~gml_File() = default;
  gml_File(gml_File const&) = delete;
  gml_File& operator=(gml_File const&) = delete;

  std::string const& Path() const { return path_; }
  std::string const& Purpose() const { return purpose_; }
  void SetBodies(std::vector<TopoDS_Shape> bodies) { bodies_ = std::move(bodies); }
  std::vector<TopoDS_Shape> const& Bodies() const { return bodies_; }
  // Writes the bodies given; false (with the kernel's error state set) when
  // there are none or the file cannot be written.
  virtual bool WriteBodies() = 0;

private:
  std::string path_, purpose_;
  std::vector<TopoDS_Shape> bodies_;
};

class gml_SatFile : public gml_File {
public:
  static constexpr int kDefaultMajor = 7;
  static constexpr int kDefaultMinor = 0;
  gml_SatFile(std::string path, std::string purpose) : gml_File(std::move(path), std::move(purpose)) {}
  void SetVersion(int major, int minor) {
    major_ = major;
    minor_ = minor;
  }
  int MajorVersion() const { return major_; }
  int MinorVersion() const { return minor_; }
  bool WriteBodies() override;
  // The version line of a SAT file, false when the file has none.
  static bool ReadVersion(std::string const& path, int& major, int& minor);

private:
  int major_ = kDefaultMajor, minor_ = kDefaultMinor;
};
