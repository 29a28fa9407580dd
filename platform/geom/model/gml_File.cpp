#include "gml_File.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "cax_Body.h"

namespace {
char const kVersionWord[] = "SAT version ";
}

bool gml_SatFile::WriteBodies() {
  if (Bodies().empty()) {
    cax_SetError(cax_FileError, ("No body to write to " + Path()).c_str());
    return false;
  }
  TopoDS_Shape shape = Bodies().front();
  if (Bodies().size() > 1) {
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (TopoDS_Shape const& b : Bodies()) builder.Add(all, b);
    shape = all;
  }
  std::ostringstream text;
  text << kVersionWord << major_ << '.' << minor_ << '\n';
  bool ok = !shape.IsNull() && cax_RunGuarded([&] {
    BRepTools::Write(shape, text);
    return bool(text);
  });
  if (ok) {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    ok = bool(out);
  }
  if (!ok && cax_GetErrorNumber() != cax_OutOfMemoryError)
    cax_SetError(cax_FileError, ("Cannot write the SAT file " + Path()).c_str());
  return ok;
}

bool gml_SatFile::ReadVersion(std::string const& path, int& major, int& minor) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line.compare(0, sizeof kVersionWord - 1, kVersionWord) != 0) return false;
  return std::sscanf(line.c_str() + sizeof kVersionWord - 1, "%d.%d", &major, &minor) == 2;
}
