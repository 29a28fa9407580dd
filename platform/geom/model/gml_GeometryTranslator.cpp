#include "gml_GeometryTranslator.h"

#include <sys/stat.h>

#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>

#include "cax_Body.h"
#include "cax_TranslatorLog.h"
#include "nex_Exception.h"

namespace {
[[noreturn]] void Fail(std::string const& text) { NEX_THROW(nex_TextException(atr_String(text.c_str()))); }

gml_GeometryTranslator::Translation& Last() {
  static gml_GeometryTranslator::Translation last;
  return last;
}

// The bodies of the SAT file, or the reader's failure.
TopoDS_Shape ReadSat(std::string const& sat) {
  TopoDS_Shape const shape = cax_ReadBodyFile(sat);
  if (shape.IsNull()) Fail("Cannot read the SAT file " + sat + ": " + cax_GetErrorString());
  return shape;
}

void Record(char const* format, std::string const& target, int flavor) {
  Last().format = format;
  Last().target = target;
  Last().flavor = flavor;
}
}  // namespace

void gml_GeometryTranslator::CheckLegalFileName(std::string const& name, std::string const& purpose) const {
  auto refuse = [&](char const* why) { Fail("Illegal file name for " + purpose + " \"" + name + "\": " + why); };
  if (name.empty()) refuse("the name is empty");
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) refuse("it holds a control character");
  if (name.back() == '/') refuse("it names a directory");
  std::size_t const slash = name.rfind('/');
  std::string const last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (last.size() > 255) refuse("its last part is longer than 255 characters");
  std::string const directory = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
  struct stat info;
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) refuse("its directory does not exist");
}

void gml_GeometryTranslator::SatToIges(std::string const& target, std::string const& sat, int flavor) const {
  TopoDS_Shape const shape = ReadSat(sat);
  bool const ok = cax_RunGuarded([&] {
    cax_TranslatorLog quiet;
    IGESControl_Controller::Init();
    IGESControl_Writer writer("MM", 0);
    if (!writer.AddShape(shape)) return false;
    writer.ComputeModel();
    return bool(writer.Write(target.c_str()));
  });
  if (!ok) Fail("Cannot write the IGES file " + target);
  Record("IGES", target, flavor);
}

void gml_GeometryTranslator::SatToStep(std::string const& target, std::string const& sat) const {
  TopoDS_Shape const shape = ReadSat(sat);
  if (!cax_WriteStepFile(shape, target)) Fail("Cannot write the STEP file " + target);
  Record("STEP", target, -1);
}

void gml_GeometryTranslator::SatToVda(std::string const& target, std::string const&) const {
  Fail("Cannot write the VDA-FS file " + target + ": no VDA-FS translator is available");
}

gml_GeometryTranslator::Translation const& gml_GeometryTranslator::LastTranslation() { return Last(); }
