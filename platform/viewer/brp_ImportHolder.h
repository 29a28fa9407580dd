#pragma once
// The geometry last imported into the session (the body of the last
// geometry file opened), and the scripting object of one opened geometry
// file ("GeometryFile"), which keeps its own body: the commands that build
// from a geometry file take the object's body, not the session's last one.
#include <memory>

#include "cax_Body.h"
#include "cow_String.h"
#include "omu_InterfaceObj.h"

class brp_ImportHolder {
public:
  static brp_ImportHolder& Instance();
  // A body was imported.
  bool OK() const { return body_ != nullptr; }
  std::shared_ptr<cax_Body const> const& Body() const { return body_; }
  cow_String const& FileName() const { return fileName_; }
  void Set(std::shared_ptr<cax_Body const> body, cow_String const& fileName);
  void Clear();

private:
  std::shared_ptr<cax_Body const> body_;
  cow_String fileName_;
};

// Written as the call that opened it: mdb.openGeometryFile(fileName='...').
// Members: fileName.
class brp_AcisIntObj : public omu_InterfaceObj {
public:
  brp_AcisIntObj(std::shared_ptr<cax_Body const> body, cow_String const& fileName);
  static char const* TypeName() { return "GeometryFile"; }
  // Null when the object holds no body.
  cax_Body const* Body() const { return body_.get(); }
  cow_String const& FileName() const { return fileName_; }
  omu_Owned GetFileName();
  cow_String AsString(int = 0) const override;
  cow_String FullRepr() const override { return AsString(); }
  omu_Owned Copy() const override { return std::make_unique<brp_AcisIntObj>(*this); }
  char const* DynTypeId() const override { return "brp_AcisIntObj"; }
  static memberTable const members[];

private:
  std::shared_ptr<cax_Body const> body_;
  cow_String fileName_;
};
